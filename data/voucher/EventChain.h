#pragma once
#include "data/fb/Dataset.h"

#include <functional>

namespace voucher {

// Adds a handler after the one already bound to a dataset event.
inline void chain(fb::Dataset::Event &event, std::function<void()> handler)
{
    fb::Dataset::Event previous = event;
    event = [previous, handler](fb::Dataset &ds) {
        if (previous)
            previous(ds);
        handler();
    };
}

} // namespace voucher
