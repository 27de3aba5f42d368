/*
 * Sends a plan-details request for a plan id no plan has, then reads until its echo comes back,
 * collecting the messages that came before it.
 */
#include "planbarrier.h"

namespace {

constexpr int kBarrierPlanId = -7777;

} // namespace

QVector<Message> readToPlanBarrier(TestClient &client, int timeoutMs, bool *complete)
{
    TCBPlan barrier{};
    barrier.id = kBarrierPlanId;
    client.send(skPlanInfo, barrier);
    QVector<Message> messages;
    while (const std::optional<Message> message = client.read(timeoutMs)) {
        // Only the echo carrying the barrier id ends the read; other plan-info messages are kept.
        if (message->code == skPlanInfo && toClient::read<skPlanInfo>(*message).CBPlan.id == kBarrierPlanId) {
            if (complete)
                *complete = true;
            return messages;
        }
        messages.append(*message);
    }
    // Reached when a read times out or the connection ends before the echo.
    if (complete)
        *complete = false;
    return messages;
}
