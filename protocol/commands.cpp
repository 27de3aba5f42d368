/*
 * Answers size and name queries for command codes from the kCommands table, and checks at compile
 * time that no code appears twice in it.
 */
#include "commands.h"

#include "commandtable.h"

namespace {

// Each entry must match only itself, so a duplicate code makes some count 2 and the build fails.
constexpr bool codesAreUnique()
{
    for (const CommandInfo &a : kCommands) {
        int seen = 0;
        for (const CommandInfo &b : kCommands)
            seen += a.code == b.code;
        if (seen != 1)
            return false;
    }
    return true;
}
static_assert(codesAreUnique(), "a code stands twice in kCommands");

} // namespace

int recordSize(std::uint8_t code, Direction direction)
{
    const CommandInfo *info = commandInfo(code);
    if (!info)
        return kNoRecord;
    return direction == Direction::ToServer ? info->toServer : info->toClient;
}

QString commandName(std::uint8_t code)
{
    const CommandInfo *info = commandInfo(code);
    return info ? QString::fromLatin1(info->name) : QStringLiteral("code %1").arg(code);
}
