#pragma once
// The figures every print bench reports: elapsed seconds, the peak memory of
// the process and the closing goal lines.
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Windows are drawn off screen unless the caller chose a platform.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// "goal: <what> <measured> <unit> (target <target> <unit>) met|missed"
inline void goal(const char *what, double measured, double target, const char *unit)
{
    std::printf("goal: %s %.2f %s (target %.2f %s) %s\n", what, measured, unit, target, unit,
                measured < target ? "met" : "missed");
}

} // namespace bench
