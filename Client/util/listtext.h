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

} // namespace util
