/*
 * Switches the keyboard by locking an XKB group on the X server. activate() checks the platform,
 * takes the group number from the settings file and passes it to lockXkbGroup(), which finds the
 * Xlib functions at run time and uses a short-lived display connection of its own.
 */
#include "shell/KeyboardLayout.h"
#include "shell/AppPaths.h"

#include <QGuiApplication>
#include <QSettings>
#include <dlfcn.h>

namespace {
// libX11 is loaded on demand: the program needs no X library on other platforms.
bool lockXkbGroup(int group)
{
    using OpenDisplay = void *(*)(const char *);
    using LockGroup = int (*)(void *, unsigned int, unsigned int);
    using Flush = int (*)(void *);
    using CloseDisplay = int (*)(void *);
    // Tried once per run: the handle is kept for later calls, and so is a failure.
    static void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return false;
    auto open = reinterpret_cast<OpenDisplay>(dlsym(lib, "XOpenDisplay"));
    auto lock = reinterpret_cast<LockGroup>(dlsym(lib, "XkbLockGroup"));
    auto flush = reinterpret_cast<Flush>(dlsym(lib, "XFlush"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(lib, "XCloseDisplay"));
    if (!open || !lock || !flush || !close)
        return false;
    void *dpy = open(nullptr);
    if (!dpy)
        return false;
    constexpr unsigned int kUseCoreKbd = 0x0100;
    const bool ok = lock(dpy, kUseCoreKbd, static_cast<unsigned int>(group)) != 0;
    // XkbLockGroup() only queues its request; the flush sends it to the server.
    flush(dpy);
    close(dpy);
    return ok;
}
} // namespace

int KeyboardLayout::configuredGroup(const QString &layoutName)
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    // Any name other than the English one reads the Persian setting.
    const QString key = layoutName == QLatin1String("00000409") ? QStringLiteral("Keyboard/LatinGroup")
                                                                 : QStringLiteral("Keyboard/PersianGroup");
    bool ok = false;
    const int g = s.value(key, -1).toInt(&ok);
    // Text that is no number converts to 0, a valid group, so ok has to be tested too. XKB has at
    // most four groups, 0 to 3.
    return ok && g >= 0 && g <= 3 ? g : -1;
}

void KeyboardLayout::activate(const QString &layoutName)
{
    // An X display can also be reachable under another platform plugin, so the plugin's name
    // decides, not the display.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const int group = configuredGroup(layoutName);
    // The result is not used: if locking fails, the current layout simply stays.
    if (group >= 0)
        lockXkbGroup(group);
}

void KeyboardLayout::activatePersian() { activate(QStringLiteral("00000429")); }
void KeyboardLayout::activateLatin() { activate(QStringLiteral("00000409")); }
