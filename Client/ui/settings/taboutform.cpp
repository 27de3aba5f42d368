/*
 * Builds the About dialog: a framed, enlarged title, a version line, two information texts and a
 * close button, all with texts looked up by number from the context. When shown, it takes the
 * user's font but keeps the title at the size set in the constructor.
 */
#include "taboutform.h"

#include "clientcore.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(DialogContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(m_context.text(250));
    auto *frame = new QGroupBox(this);
    auto *title = new QLabel(m_context.text(249), frame);
    QFont big = title->font();
    // The title is eight points larger than the default font and bold, so it stands out from the
    // user's font.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // The version label is text 645 followed by the application version. It stays hidden when no
    // version is set, so a bare label never shows.
    auto *version = new QLabel(m_context.text(645) + u' ' + QCoreApplication::applicationVersion(), frame);
    version->setAlignment(Qt::AlignCenter);
    version->setVisible(!QCoreApplication::applicationVersion().isEmpty());
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(title);
    frameLayout->addWidget(version);
    auto *info = new QLabel(m_context.text(251) + u'\n' + m_context.text(252), this);
    info->setWordWrap(true);
    auto *close = new QPushButton(m_context.text(41), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(info);
    layout->addLayout(buttons);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    if (m_context.userFont) {
        // The title keeps its size; the other texts take the user's font.
        QLabel *title = findChild<QGroupBox *>()->findChild<QLabel *>();
        const QFont titleFont = title->font();
        // applyUserFont would also resize the title, so its font is saved first and put back
        // afterwards.
        applyUserFont(this, m_context.userFont());
        title->setFont(titleFont);
    }
    QDialog::showEvent(event);
}
