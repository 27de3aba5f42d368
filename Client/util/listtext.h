#pragma once

#include <QString>

// Cutting names out of list texts.
namespace util {

// "用户A(在线)" gives "用户A"; a text without "(" is returned whole.
QString GetUserName(const QString &listText);

// The text before the first "/", or the whole text.
QString GetJobName(const QString &listText);

// Counted in GBK bytes: a text shorter than n bytes stays; otherwise only its last n / 2
// bytes remain, never starting with half of a double-byte character.
QString SubStr(const QString &text, int n);

// The name an attachment or shared file is known by: the file's name without its folder,
// shortened by SubStr with limit 30 so that a long name keeps its end (the extension).
QString attachmentName(const QString &localPath);

} // namespace util
