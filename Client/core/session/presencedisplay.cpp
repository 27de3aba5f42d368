/*
 * Builds the tray tooltip, the icon index and the checked state item from the own state text, and
 * builds the state submenu. It works by comparing that text with the language's numbered texts.
 */
#include "presencedisplay.h"

#include "gbk.h"
#include "texts.h"

namespace presence {

namespace {

constexpr int kFirstStateCaption = 288; // NS1 .. NS9 are texts 288 .. 296

} // namespace

int trayIconFor(const QString &state, int languageBase)
{
    // Each check compares the whole state text with one numbered text. The first match wins, and
    // an unmatched state gets icon 2.
    const auto is = [&](int n) { return state == texts::text(languageBase, n); };
    if (is(74))
        return 0;
    if (is(73))
        return 4;
    if (is(75))
        return 1;
    if (is(76) || is(79) || is(81))
        return 3;
    return 2;
}

PresenceDisplay ChangeLblMyStateCaption(const Employee *me, const QString &title, int languageBase)
{
    PresenceDisplay display;
    if (!me) {
        display.toolTip = title + texts::text(languageBase, 152);
        display.iconIndex = 0;
        return display;
    }
    const QString state = me->State.text();
    display.toolTip =
        title + QStringLiteral(" -- ") + me->Name.text() + QStringLiteral("（") + state + QStringLiteral("）");
    display.iconIndex = trayIconFor(state, languageBase);
    display.checkedStateItem = checkedItemFor(state, languageBase);
    return display;
}

QStringList stateMenuCaptions(int languageBase)
{
    QStringList captions;
    for (int item = 0; item < 9; ++item)
        captions << texts::text(languageBase, kFirstStateCaption + item);
    return captions;
}

QString stateForItem(int item, int languageBase)
{
    // Item 7 sends no fixed state, and indices outside 0..8 have none either, so both give an
    // empty string.
    if (item < 0 || item > 8 || item == kOtherStateItem)
        return {};
    // The cut counts GBK bytes, not characters. A trimmed caption of 10 bytes sends its first 6
    // bytes, and one shorter than 4 bytes sends nothing.
    const QByteArray caption = gbk::encode(texts::text(languageBase, kFirstStateCaption + item).trimmed());
    return gbk::decode(caption.left(std::max<qsizetype>(0, caption.size() - 4)));
}

int checkedItemFor(const QString &state, int languageBase)
{
    if (state == texts::text(languageBase, 74))
        return -1;
    if (state == texts::text(languageBase, 73))
        return 8;
    // Texts 75..81 map in order to items 0..6, so text 78 checks item 3.
    for (int n = 75; n <= 81; ++n) {
        if (state == texts::text(languageBase, n))
            return n - 75;
    }
    return kOtherStateItem;
}

} // namespace presence
