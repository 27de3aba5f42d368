#pragma once

#include <QColor>
#include <QFont>
#include <QSettings>
#include <QString>

// Fonts and colours kept as texts under the FormStore key of the client's settings.
namespace util {

// Group of the client's settings (rooted at its Software key) that holds window appearance.
inline constexpr char formStoreGroup[] = "FormStore";

// The stored font text of that name applied without colour; font unchanged when empty.
QFont SetObjFont(const QSettings &settings, const QString &valueName, QFont font);

// The stored colour of that name, or defaultColor when empty or unreadable.
QColor SetObjColor(const QSettings &settings, const QString &valueName, const QColor &defaultColor);

} // namespace util
