#include "pathfield.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

PathField::PathField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
}

void PathField::setPath(const QString &path)
{
    m_path = path;
    setToolTip(path);
    showPath();
}

void PathField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    showPath();
}

void PathField::showPath()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect text = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The line edit keeps a few pixels of its own margin inside the contents rectangle.
    const int room = text.width() - textMargins().left() - textMargins().right() - 4;
    setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, room));
    setCursorPosition(0);
}
