/*
 * Converts between yyyymmdd integers, day counts, QDate and text by arithmetic on a 33-year leap
 * cycle. daysBeforeYear is the base: conversions to and from Gregorian days combine it with the
 * epoch's Julian day, while day numbers use YearStart, a table built from it at compile time for
 * 1350 to 1500. On the way back from a count to a date, both paths estimate the year, correct it
 * by stepping, and leave month and day to monthDayOfYear. The only changeable state is the
 * installed calendar reader, which IsValidDate consults through JulianDate.
 */
#include "shell/PersianDate.h"

#include "shell/Digits.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Remainders of year mod 33 that make a leap year.
constexpr std::array<int, 8> LeapRemainders{1, 5, 9, 13, 17, 22, 26, 30};
constexpr int CycleYears = 33;
constexpr qint64 CycleDays = 33 * 365 + 8; // 12,053

// Day of year before month m (index m - 1).
constexpr std::array<int, 12> DaysBeforeMonth{0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336};

// Julian day number of 0001/01/01 (= Gregorian 622-03-21).
constexpr qint64 EpochJulianDay = 1948320;

constexpr bool isLeap(qint64 year)
{
    // The % operator keeps the sign, so the cycle is added and reduced again to bring negative
    // years into 0..32: -3 gives 30, a leap remainder. 1403 gives 17, also leap.
    const qint64 r = ((year % CycleYears) + CycleYears) % CycleYears;
    for (int s : LeapRemainders)
        if (s == r)
            return true;
    return false;
}

// leapsUpTo[r] = how many leap remainders lie in 1..r.
constexpr std::array<int, CycleYears> leapsUpToTable()
{
    std::array<int, CycleYears> t{};
    int n = 0;
    for (int r = 0; r < CycleYears; ++r) {
        if (isLeap(r))
            ++n;
        t[r] = n;
    }
    return t;
}
constexpr auto LeapsUpTo = leapsUpToTable();

// Days from the epoch (0001/01/01) to the first day of the year, year >= 1.
constexpr qint64 daysBeforeYear(qint64 year)
{
    const qint64 n = year - 1; // whole years already passed
    // Each full cycle holds 8 leap days and the table adds those of the unfinished one. For 1350,
    // n is 1349: 492,385 plain days, 40 cycles with 320 leap days and 7 more in the remaining 29
    // years, together 492,712.
    return n * 365 + (n / CycleYears) * 8 + LeapsUpTo[n % CycleYears];
}

constexpr int FirstYear = 1350;
constexpr int LastYear = 1500;

// YearStart[i]: days before year 1350 + i counted from 1350/01/01, i = 0..151,
// so the day number of year/mm/dd is YearStart[year - 1350] + day of year.
constexpr std::array<qint64, LastYear - FirstYear + 2> yearStartTable()
{
    // One entry more than there are years: the last is the start of 1501, which bounds the year
    // 1500.
    std::array<qint64, LastYear - FirstYear + 2> t{};
    for (int i = 0; i < int(t.size()); ++i)
        t[i] = daysBeforeYear(FirstYear + i) - daysBeforeYear(FirstYear);
    return t;
}
constexpr auto YearStart = yearStartTable();
static_assert(YearStart[LastYear - FirstYear + 1] == LastDayNumber, "1500/12/29 must be day 55,152");
static_assert(daysBeforeYear(1350) + EpochJulianDay == 2441032, "1350/01/01 must be 1971-03-21");

// Month and day from the 1-based day of the year.
constexpr std::pair<int, int> monthDayOfYear(int dayOfYear)
{
    // The first six months fill days 1 to 186 in steps of 31, the rest go in steps of 30. Day 186
    // gives 6/31, day 187 gives 7/1 and day 366 gives 12/30. The caller keeps the day within the
    // year's length.
    if (dayOfYear <= 186) {
        const int m = (dayOfYear - 1) / 31 + 1;
        return {m, dayOfYear - (m - 1) * 31};
    }
    const int m = (dayOfYear - 187) / 30 + 7;
    return {m, dayOfYear - DaysBeforeMonth[m - 1]};
}

constexpr qint64 makeDate(qint64 y, int m, int d) { return y * 10000 + m * 100 + d; }

bool isEightDigits(qint64 date) { return date >= 10000000 && date <= 99999999; }

bool validPersianParts(qint64 y, int m, int d, qint64 minYear, qint64 maxYear)
{
    if (y < minYear || y > maxYear || m < 1 || m > 12 || d < 1)
        return false;
    return d <= PersianMonthDays(int(y), m);
}

// Date part read from the date's text padded with zeros to eight digits.
// from/len as in the padded text; used only outside 0..99999999.
int paddedPart(qint64 date, int from, int len, int fallback, bool fromEnd)
{
    // The day is taken from the right end and the other parts from the left, so extra digits fall
    // between them: 135001011 reads as year 1350, month 01, day 11.
    QString text = QString::number(std::llabs(date)).rightJustified(8, u'0');
    if (date < 0)
        text.prepend(u'-');
    const QString part = fromEnd ? text.right(len) : text.mid(from, len);
    bool ok = false;
    const int v = part.toInt(&ok);
    return ok ? v : fallback;
}

// Persian date of a day counted from the epoch (0 = 0001/01/01).
qint64 persianFromEpochDays(qint64 days)
{
    if (days < 0 || days >= daysBeforeYear(10000))
        return 0;
    // The average year length gives an estimate that can miss by a year, and the two loops settle
    // it. Day 7670 is 0022/01/01, but 7670 * 33 / 12053 is 20, so y starts at 21 and the first
    // loop raises it to 22.
    qint64 y = days * CycleYears / CycleDays + 1;
    while (daysBeforeYear(y + 1) <= days)
        ++y;
    while (daysBeforeYear(y) > days)
        --y;
    const auto [m, d] = monthDayOfYear(int(days - daysBeforeYear(y)) + 1);
    return makeDate(y, m, d);
}

// Splits "a/b/c" into three non-negative integers (Persian digits accepted).
bool splitDateText(const QString &text, int parts[3])
{
    const QStringList fields = ToLatinDigits(text.trimmed()).split(u'/');
    if (fields.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const QString &f = fields[i];
        // The length limits keep each part within its own places in makeDate, so a month or day
        // can't carry into the part above it. Whether the parts form a real date is left to the
        // caller.
        if (f.isEmpty() || f.size() > (i == 0 ? 4 : 2))
            return false;
        for (QChar c : f)
            if (c < u'0' || c > u'9')
                return false;
        parts[i] = f.toInt();
    }
    return true;
}

QString slashDigits(QString digits)
{
    // Slashes go in from the right, so short numbers lose year digits first. "13500101" becomes
    // "135001/01" and then "1350/01/01"; the second test counts the slash just added, so "50101"
    // gives "5/01/01" and "101" stops at "1/01".
    if (digits.size() > 2)
        digits.insert(digits.size() - 2, u'/');
    if (digits.size() > 5)
        digits.insert(digits.size() - 5, u'/');
    return digits;
}

std::function<bool()> &julianDateReader()
{
    // Created on the first call, so a reader can be installed however early in the program's
    // start.
    static std::function<bool()> reader;
    return reader;
}

} // namespace

void SetJulianDateReader(std::function<bool()> reader) { julianDateReader() = std::move(reader); }

bool JulianDate()
{
    const auto &reader = julianDateReader();
    if (!reader)
        return false;
    try {
        // The reader is asked on every call and its answer is not kept, so a changed setting takes
        // effect at the next check.
        return reader();
    } catch (...) {
        return false; // an unreadable switch counts as Persian mode
    }
}

bool IsPersianLeapYear(int year) { return isLeap(year); }

int PersianMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeap(year) ? 30 : 29;
}

bool IsValidPersianDate(qint64 date, qint64 upperBound)
{
    if (upperBound == 0)
        upperBound = 999999999;
    // The bound is tested before the rule for 0, so a negative bound refuses even an empty date.
    if (date > upperBound)
        return false;
    if (!isEightDigits(date))
        return date == 0; // 0 = no date; negatives and other lengths are not dates
    return validPersianParts(date / 10000, int(date / 100 % 100), int(date % 100), 1000, LastYear);
}

bool IsValidGregorianDate(qint64 date)
{
    // The eight-digit test limits the years to 1000..9999.
    return isEightDigits(date) && QDate::isValid(int(date / 10000), int(date / 100 % 100), int(date % 100));
}

bool IsValidDate(qint64 date, qint64 upperBound)
{
    return JulianDate() ? IsValidGregorianDate(date) : IsValidPersianDate(date, upperBound);
}

qint64 PersianDateToDayNumber(qint64 date)
{
    if (!isEightDigits(date))
        return 0;
    const qint64 year = date / 10000;
    if (year < FirstYear || year > LastYear)
        return 0;
    int month = int(date / 100 % 100);
    if (month < 1 || month > 12)
        month = 1;
    // For 14030105 the table gives 19,358 days before 1403, the month adds 0 and the day 5, making
    // day 19,363.
    return YearStart[year - FirstYear] + DaysBeforeMonth[month - 1] + date % 100;
}

qint64 DayNumberToPersianDate(double dayNumber)
{
    const double r = std::nearbyint(dayNumber); // default rounding: halves to even
    if (!(r >= 1 && r <= double(LastDayNumber)))
        return 0; // also NaN
    const qint64 n = qint64(r);
    qint64 i = (n - 1) * CycleYears / CycleDays; // off by at most one year
    // The comparison is strict because YearStart counts the days before a year. YearStart[1] is
    // 366, yet day 366 is still 1350/12/30; day 367 is the first of 1351. It also keeps the
    // remainder passed to monthDayOfYear at 1 or more.
    while (i < LastYear - FirstYear && YearStart[i + 1] < n)
        ++i;
    while (YearStart[i] >= n)
        --i;
    const auto [m, d] = monthDayOfYear(int(n - YearStart[i]));
    return makeDate(FirstYear + i, m, d);
}

// No offset is needed: day 1, 1971-03-21, is a Sunday, index 1. The second modulo keeps negative
// numbers in 0..6, so -1 gives 6.
int WeekdayOfDayNumber(qint64 dayNumber) { return int(((dayNumber % 7) + 7) % 7); }

int PersianWeekday(qint64 date)
{
    const qint64 n = PersianDateToDayNumber(date);
    // Day number 0 means no day here, and without this test it would pass for a Saturday.
    return n == 0 ? -1 : WeekdayOfDayNumber(n);
}

bool IsFriday(qint64 date) { return PersianWeekday(date) == 6; }

int DateYear(qint64 date)
{
    if (date >= 0 && date <= 99999999)
        return int(date / 10000);
    return paddedPart(date, 0, 4, -1, false);
}

int DateMonth(qint64 date)
{
    if (date >= 0 && date <= 99999999)
        return int(date / 100 % 100);
    return paddedPart(date, 4, 2, 1, false);
}

int DateDay(qint64 date)
{
    if (date >= 0 && date <= 99999999)
        return int(date % 100);
    return paddedPart(date, 0, 2, -1, true);
}

int DateSeason(qint64 date)
{
    const int m = DateMonth(date);
    if (m >= 1 && m <= 3)
        return 1;
    if (m >= 4 && m <= 6)
        return 2;
    if (m >= 7 && m <= 9)
        return 3;
    return 4;
}

QString PersianMonthName(int month)
{
    static const char16_t *const names[12] = {
        u"فروردين", u"ارديبهشت", u"خرداد", u"تير",  u"مرداد", u"شهريور",
        u"مهر",     u"آبان",     u"آذر",   u"دي",   u"بهمن",  u"اسفند"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

QString PersianSeasonName(int season)
{
    static const char16_t *const names[4] = {u"بهار", u"تابستان", u"پائيز", u"زمستان"};
    if (season < 1 || season > 4)
        return {};
    return QString::fromUtf16(names[season - 1]);
}

qint64 GregorianToPersianDate(const QString &text)
{
    int p[3];
    if (!splitDateText(text, p) || p[0] < 1 || !QDate::isValid(p[0], p[1], p[2]))
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid date");
    // A real Gregorian day before 622-03-21 does not throw; it gives 0 from the overload below.
    return GregorianToPersianDate(QDate(p[0], p[1], p[2]));
}

qint64 GregorianToPersianDate(const QDate &day)
{
    if (!day.isValid())
        return 0;
    return persianFromEpochDays(day.toJulianDay() - EpochJulianDay);
}

QDate PersianDateToGregorian(qint64 date)
{
    if (date <= 0 || date > 99999999)
        return {};
    const qint64 y = date / 10000;
    const int m = int(date / 100 % 100);
    const int d = int(date % 100);
    // Years from 1 are accepted here, where IsValidPersianDate starts at 1000.
    if (!validPersianParts(y, m, d, 1, 9999))
        return {};
    // The day of the month counts from 1, hence the final subtraction: 1350/01/01 is 1948320 +
    // 492712 + 0 + 1 - 1 = 2441032.
    return QDate::fromJulianDay(EpochJulianDay + daysBeforeYear(y) + DaysBeforeMonth[m - 1] + d - 1);
}

qint64 GregorianDateInt(const QDate &day)
{
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return 0;
    return makeDate(day.year(), day.month(), day.day());
}

QDate GregorianDateFromInt(qint64 date)
{
    if (!IsValidGregorianDate(date))
        return {};
    return QDate(int(date / 10000), int(date / 100 % 100), int(date % 100));
}

qint64 TodayDate() { return GregorianToPersianDate(QDate::currentDate()); }

qint64 TodayGregorianDate() { return GregorianDateInt(QDate::currentDate()); }

QString FormatDateInt(qint64 date)
{
    if (date == 0)
        return {};
    // The sign is set aside first, so that slashDigits counts digits alone.
    const QString digits = slashDigits(QString::number(std::llabs(date)));
    return date < 0 ? u'-' + digits : digits;
}

QString MaskDateInt(qint64 date)
{
    const QString digits = slashDigits(QString::number(std::llabs(date)).rightJustified(8, u'0'));
    return date < 0 ? u'-' + digits : digits;
}

qint64 DateTextToInt(const QString &text)
{
    QString digits = ToLatinDigits(text);
    // The places of the slashes are lost, so one-digit parts are not padded: "1403/1/5" becomes
    // 140315. StrToPersianDateDef splits at the slashes instead and reads the same text as
    // 14030105.
    digits.remove(u'/');
    bool ok = false;
    const qint64 v = digits.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

QDate StrToPersianDateDef(const QString &text, const QDate &defaultValue)
{
    int p[3];
    if (!splitDateText(text, p))
        return defaultValue;
    const QDate day = PersianDateToGregorian(makeDate(p[0], p[1], p[2]));
    return day.isValid() ? day : defaultValue;
}
