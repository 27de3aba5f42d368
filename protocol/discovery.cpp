/*
 * Builds the UDP server-search datagrams and picks the server's response from the first byte of
 * what arrived.
 */
#include "discovery.h"

#include "commands.h"
#include "framing.h"
#include "records.h"
#include "wire.h"

namespace discovery {

QByteArray probe()
{
    return frame(skServer, nullptr, 0);
}

QByteArray answer()
{
    return frame(skServer, nullptr, 0);
}

QByteArray refusal(const QString &text)
{
    TCBLoginResult result{};
    result.Reserved = 1;
    result.IsLogin = 0;
    result.Result.set(text);
    return toClient::frame<skLoginResult>(result);
}

QByteArray reply(QByteArrayView datagram, const QString &refusalText)
{
    if (datagram.isEmpty())
        return {};
    switch (static_cast<std::uint8_t>(datagram[0])) {
    case skServer: return answer();
    // A datagram starting with skStateChanged gets a refused login result carrying refusalText
    // instead of the answer.
    case skStateChanged: return refusal(refusalText);
    default: return {};
    }
}

} // namespace discovery
