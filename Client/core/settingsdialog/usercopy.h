#pragma once

#include <QString>

namespace settingsdialog {

// Copies a chosen file (a sound, a picture) into one of the user's folders and returns the name
// it has there; empty when it could not be copied. A file already there under that name is
// reused when it holds the same bytes; a different one is never overwritten: the copy then
// takes the first free name "name-2.ext", "name-3.ext", ...
QString copyIntoFolder(const QString &source, const QString &folder);

} // namespace settingsdialog
