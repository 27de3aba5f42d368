/*
 * Applies a skin application-wide: the style sheet always, the font family only when one is named,
 * and nothing without a QApplication.
 */
#include "skinapply.h"

#include <QApplication>
#include <QFont>

void applySkinLook(const settingsdialog::SkinLook &look)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    app->setStyleSheet(look.styleSheet);
    if (!look.fontName.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamily(look.fontName);
        QApplication::setFont(font);
    }
}
