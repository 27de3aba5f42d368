/*
 * Asks for a custom state text through the project's input box and passes on only a non-blank
 * answer, trimmed.
 */
#include "ownstateprompt.h"

#include "clientcore.h"
#include "inputbox.h"

namespace shell {

namespace {

constexpr int kStateRoom = 20;

} // namespace

QWidget *askOwnState(QWidget *parent, const ClientCore &core, std::function<void(const QString &state)> chosen)
{
    return ShowMyInputBox(
        parent, core.text(160), core.text(161), kStateRoom, core.text(24), core.text(91),
        [chosen = std::move(chosen)](const QString &text) {
            // A blank or all-space answer never calls chosen.
            if (!text.trimmed().isEmpty())
                chosen(text.trimmed());
        },
        kStateRoom);
}

} // namespace shell
