#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The date and time formats of every window: "yyyy-mm-dd" and "hh:mm:ss".
namespace clientformat {

QString shortDate(const QDate &date);
QString shortDate(const QDateTime &when);
QString shortDate(double wireDate);
QString longTime(const QDateTime &when);
QString longTime(double wireDate);
// "yyyy-mm-dd hh:mm:ss"
QString dateTime(double wireDate);

} // namespace clientformat
