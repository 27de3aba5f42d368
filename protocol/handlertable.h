#pragma once

#include "wire.h"

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

// The handler of each code arriving in direction D, made from the command list: a handler takes
// Args and the record the list gives its code (only Args where the code carries nothing), so a
// handler for the wrong record does not compile. Both programs dispatch received messages
// through one of these.
template <Direction D, typename... Args>
class HandlerTable
{
public:
    using Handler = std::function<void(Args..., const Message &)>;

    template <Command C, typename F>
    void on(F handler)
    {
        using Record = RecordOf<C, D>;
        static_assert(!std::is_same_v<Record, NoRecord>, "this code never arrives this way");
        if constexpr (std::is_same_v<Record, EmptyRecord>) {
            static_assert(std::is_invocable_v<F, Args...>, "a code that carries nothing takes no record");
            m_handlers[C] = [handler = std::move(handler)](Args... args, const Message &) {
                std::invoke(handler, std::forward<Args>(args)...);
            };
        } else {
            static_assert(std::is_invocable_v<F, Args..., const Record &>,
                          "the handler must take the record the command list gives this code");
            m_handlers[C] = [handler = std::move(handler)](Args... args, const Message &message) {
                std::invoke(handler, std::forward<Args>(args)..., Wire<D>::template read<C>(message));
            };
        }
    }

    // The code's handler; empty when none was registered.
    const Handler &operator[](std::uint8_t code) const { return m_handlers[code]; }

private:
    std::array<Handler, 256> m_handlers;
};
