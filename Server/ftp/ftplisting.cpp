/*
 * Formats UNIX-style directory listing lines and MDTM timestamps, always in UTC and never through
 * the locale. Listing lines use fixed placeholder rights, owner and group. Their time column shows
 * either the time of day or the year, depending on how far the file's time lies from now.
 */
#include "ftplisting.h"

#include <cstdio>

namespace {

// Fixed English month names: listings are parsed by clients, so no locale may change them.
constexpr const char *monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Roughly six months (182 days). Entries older than this show the year instead of the time of day.
constexpr time_t halfYearSeconds = 182 * 24 * 3600;

QByteArray listingTime(time_t time, time_t now)
{
    tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    // Recent means no more than one hour in the future and less than 182 days old. A file 2 days
    // old prints month, day and HH:MM, while one 200 days old, or two hours in the future, prints
    // month, day and a four-digit year.
    const bool recent = time <= now + 3600 && now - time < halfYearSeconds;
    if (recent)
        std::snprintf(text, sizeof text, "%s %2d %02d:%02d", monthNames[parts.tm_mon], parts.tm_mday, parts.tm_hour,
                      parts.tm_min);
    else
        std::snprintf(text, sizeof text, "%s %2d  %4d", monthNames[parts.tm_mon], parts.tm_mday, parts.tm_year + 1900);
    return text;
}

} // namespace

QByteArray ftpListingLine(const QByteArray &name, const struct stat &info, time_t now)
{
    char head[96];
    // The size is right-aligned in 12 columns. 'd' marks directories, and every other file type
    // gets '-'.
    std::snprintf(head, sizeof head, "%c---------   1 anonymous all  %12lld ", S_ISDIR(info.st_mode) ? 'd' : '-',
                  static_cast<long long>(info.st_size));
    return QByteArray(head) + listingTime(info.st_mtime, now) + ' ' + name + "\r\n";
}

QByteArray ftpModificationTime(time_t time)
{
    tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}
