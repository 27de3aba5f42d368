/*
 * Turns the own state text into what the tray shows by comparing it exactly with the client texts
 * of the given base. stateTextOfCaption goes the other way, from a menu caption to the state text
 * that item sends.
 */
#include "traystate.h"

#include "gbk.h"
#include "texts.h"

namespace shell {

int trayIconIndex(bool loggedIn, const QString &state, int base)
{
    if (!loggedIn)
        return 0;
    struct Row { int text; int icon; };
    // The first row whose text equals the state wins; a state that matches none of them gets icon
    // 2.
    static constexpr Row rows[] = {{74, 0}, {73, 4}, {75, 1}, {76, 3}, {77, 2}, {78, 2}, {79, 3}, {80, 2}, {81, 3}};
    for (const Row &row : rows) {
        if (state == texts::text(base, row.text))
            return row.icon;
    }
    return 2;
}

QString trayTooltip(const QString &title, bool loggedIn, const QString &name, const QString &state, int base)
{
    if (!loggedIn)
        return title + texts::text(base, 152);
    return title + QStringLiteral(" -- ") + name + QStringLiteral("（") + state + QStringLiteral("）");
}

QString stateItemName(const QString &state, int base)
{
    if (state == texts::text(base, 74))
        return {};
    if (state == texts::text(base, 73))
        return QStringLiteral("NS9");
    // Ids 75 to 81 give NS1 to NS7, so 77 gives NS3; 73 gives NS9, and anything unmatched gives
    // NS8.
    for (int n = 75; n <= 81; ++n) {
        if (state == texts::text(base, n))
            return QStringLiteral("NS%1").arg(n - 74);
    }
    return QStringLiteral("NS8");
}

QString stateTextOfCaption(const QString &caption)
{
    // Four bytes of the code page: "(&O)".
    QByteArray bytes = gbk::encode(caption.trimmed());
    // A caption of four bytes or fewer becomes empty.
    bytes.chop(4);
    return gbk::decode(bytes);
}

} // namespace shell
