#pragma once
// The closing lines every benchmark prints, its clock, and the process's peak memory.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace bench {

// "goal: <what> <measured> (target <target>) met" or "... missed".
inline void goal(const char *what, double measured, const char *unit, double target, bool lowerIsBetter = true)
{
    const bool met = lowerIsBetter ? measured <= target : measured >= target;
    std::printf("goal: %s %.2f%s (target %.2f%s) %s\n", what, measured, unit, target, unit, met ? "met" : "missed");
}

// The same line with the figures already written out and the verdict given.
inline void goal(const QString &what, const QString &measured, const QString &target, bool met)
{
    std::printf("goal: %s %s (target %s) %s\n", qPrintable(what), qPrintable(measured), qPrintable(target),
                met ? "met" : "missed");
}

// The peak resident memory of this process (VmHWM), in MB.
inline double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Windows are drawn off screen unless the caller chose a platform.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
