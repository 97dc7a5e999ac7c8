#pragma once
#include <QString>

// Switching between the Persian ("00000429") and English ("00000409") keyboard
// layouts. Under X the layouts are groups of one keymap: the group numbers are
// settings (Pelmaraan.ini, group "Keyboard": PersianGroup, LatinGroup; -1 or
// missing = not configured). Where nothing is configured, or there is no X
// display, the calls do nothing.
class KeyboardLayout
{
public:
    static void activatePersian();
    static void activateLatin();
    // By the layout names of the windows: "00000429" or "00000409".
    static void activate(const QString &layoutName);
    // The group configured for a layout name, or -1.
    static int configuredGroup(const QString &layoutName);
};
