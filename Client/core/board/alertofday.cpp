/*
 * Builds the start-up alert text from the date and weekday, adding lunar year, month, day, solar
 * term and festivals only for the simplified Chinese base.
 */
#include "alertofday.h"

#include "datetimeformat.h"
#include "lunar.h"
#include "texts.h"

#include <QLocale>

namespace {

QString shortWeekday(const QDate &day, int languageBase)
{
    // Texts 1..7 are the weekday names, Sunday first.
    return texts::text(languageBase, day.dayOfWeek() % 7 + 1);
}

} // namespace

DayAlert alertOfTheDay(const QDate &today, int languageBase)
{
    DayAlert alert;
    alert.title = texts::text(languageBase, 46);
    const QString date = clientformat::shortDate(today);
    // Any other language gets only the date, a CRLF and the weekday.
    if (languageBase != texts::SimplifiedChinese) {
        alert.text = date + QStringLiteral("\r\n") + shortWeekday(today, languageBase);
        return alert;
    }
    const lunar::TCBYMd day = lunar::Lunar(today);
    QString text = date + u' ' + shortWeekday(today, languageBase) + QStringLiteral("\r\n");
    text += texts::text(languageBase, 149) + lunar::cyclical(day.Year) + QStringLiteral("\r\n");
    if (day.isLeap)
        text += texts::text(languageBase, 150);
    text += QString::number(day.Month) + texts::text(languageBase, 25) + lunar::FormatLunarDay(day.Day)
        + lunar::GetJQ(today);
    text += QStringLiteral("\r\n") + lunar::GetlFtv(day) + lunar::GetsFtv(today);
    alert.text = text;
    return alert;
}
