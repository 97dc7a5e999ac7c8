#pragma once
#include <functional>
#include <optional>

// What the account rules need of the chart and detail-account windows. The
// windows fill these when they open and clear them when they close; empty
// hooks mean the window is not open.
struct ChartWindowHooks {
    // The chart window's permission toggle ("مجوز تغيير کد و نام حساب") when
    // that window is the active child window; nullopt otherwise.
    std::function<std::optional<bool>()> chartToggleWhenActive;
    // While the chart window is open: writes the ticked kinds of its first
    // check list into the current subsidiary's LINK1.
    std::function<void()> chartWriteLink1FromTicks;

    // The detail-accounts window's toggle ("مجوز تغيير کد و نام شخص") when it
    // is the active child window; nullopt otherwise.
    std::function<std::optional<bool>()> detailToggleWhenActive;
    // Whether the detail-accounts window is open, and opening it (a failed
    // save shows the record in it).
    std::function<bool()> detailWindowOpen;
    std::function<void()> showDetailWindow;
};

ChartWindowHooks &chartWindowHooks();
