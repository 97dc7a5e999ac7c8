// Throughput of the calendar's day-number conversions and of amounts in words.
#include "shell/NumberWords.h"
#include "shell/PersianDate.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock never jumps when the system time is adjusted, so the difference cannot turn
// negative.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    // Every date of 1350..1500, in order and then shuffled by a fixed stride so
    // the year look-up is not always the neighbour of the last one.
    std::vector<qint64> dates;
    // Day numbers start at 1 and LastDayNumber is included, so dates[i] holds the date of day i +
    // 1.
    for (qint64 n = 1; n <= LastDayNumber; ++n)
        dates.push_back(DayNumberToPersianDate(double(n)));
    std::vector<qint64> mixed(dates.size());
    // The index wraps round the list: entry 0 takes dates[0] and entry 1 takes dates[7919 % size].
    // As 7919 is prime, each date is used exactly once unless the size is a multiple of it.
    for (size_t i = 0; i < dates.size(); ++i)
        mixed[i] = dates[(i * 7919) % dates.size()];

    const int rounds = 200;
    // Each conversion loop adds its results here and the total is printed at the end, so the
    // compiler cannot drop the calls as unused work.
    qint64 sink = 0;

    auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (qint64 d : mixed)
            sink += PersianDateToDayNumber(d);
    const double toDay = double(rounds) * double(mixed.size()) / secondsSince(start);

    start = Clock::now();
    // The remainder runs from 0 to LastDayNumber - 1, and adding 1 brings it back to the day
    // numbers 1 to LastDayNumber.
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < mixed.size(); ++i)
            sink += DayNumberToPersianDate(double((i * 7919) % LastDayNumber + 1));
    const double toDate = double(rounds) * double(mixed.size()) / secondsSince(start);

    start = Clock::now();
    // This loop makes 20 rounds instead of 200; the rate below divides by the same reduced count,
    // so it stays comparable with the other two.
    for (int r = 0; r < rounds / 10; ++r)
        for (qint64 d : mixed)
            sink += IsValidDate(d) ? 1 : 0;
    const double valid = double(rounds / 10) * double(mixed.size()) / secondsSince(start);

    const int wordsCount = 200000;
    start = Clock::now();
    qint64 chars = 0;
    // The cast makes the product 64-bit: i = 1 gives 791923758 cents, and the last amount is about
    // 1.6e14, far inside the range. The i % 100 term varies the cents.
    for (int i = 0; i < wordsCount; ++i)
        chars += NumberToWords(Money::fromCents(qint64(i) * 7919 * 100003 + i % 100)).size();
    const double words = wordsCount / secondsSince(start);

    std::printf("PersianDateToDayNumber: %.1f million/s\n", toDay / 1e6);
    std::printf("DayNumberToPersianDate: %.1f million/s\n", toDate / 1e6);
    std::printf("IsValidDate:            %.1f million/s\n", valid / 1e6);
    std::printf("NumberToWords:          %.0f thousand/s\n", words / 1e3);
    std::printf("(checksum %lld %lld)\n", static_cast<long long>(sink), static_cast<long long>(chars));
    return 0;
}
