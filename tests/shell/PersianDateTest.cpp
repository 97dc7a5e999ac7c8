/*
 * Checks the Persian calendar functions, which carry a date as an integer in yyyymmdd form, with 0
 * for no date. One path turns such an integer into a day number counted from 13500101 and back;
 * another converts to and from QDate and Gregorian text; the rest read parts, names and text
 * forms. Table rows pin known dates, and a walk over 1350 to 1500 checks that the paths agree.
 * IsValidDate also depends on a reader installed through SetJulianDateReader, which outlives the
 * test that installs it and so must be removed.
 */
#include "shell/PersianDate.h"

#include "tests/shell/QStringPrint.h"

#include <gtest/gtest.h>
#include <cmath>
#include <ostream>
#include <set>
#include <stdexcept>

namespace {

// Restores Persian mode whatever a test installed.
struct JulianDateReaderGuard {
    // An empty reader switches Gregorian mode off. Left in place, a test's lambda would be called
    // by later tests through references to locals that are gone.
    ~JulianDateReaderGuard() { SetJulianDateReader({}); }
};

struct ValidityCase {
    qint64 date;
    bool valid;
};

void PrintTo(const ValidityCase &c, std::ostream *os) { *os << c.date; }

class PersianValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(PersianValidity, FollowsCalendarRule)
{
    const auto c = GetParam();
    // An upper bound of 0 means no bound; otherwise valid rows such as 14031230 would fail here.
    EXPECT_EQ(IsValidDate(c.date, 0), c.valid) << c.date;
    EXPECT_EQ(IsValidPersianDate(c.date), c.valid) << c.date;
}

// Months 1 to 6 have 31 days, 7 to 11 have 30, and month 12 has 29, or 30 in a leap year, so
// 14000631 passes and 14000731 does not. Years from 1000 to 1500 are accepted, as the rows just
// outside them, 9990101 and 15010101, show. Zero is valid because it stands for no date.
INSTANTIATE_TEST_SUITE_P(
    Dates, PersianValidity,
    ::testing::Values(ValidityCase{0, true}, ValidityCase{1234567, false}, ValidityCase{-1, false},
                      ValidityCase{-1234567, false}, ValidityCase{14031230, true}, ValidityCase{14081230, true},
                      ValidityCase{14041230, false}, ValidityCase{14071230, false}, ValidityCase{14411230, true},
                      ValidityCase{13501230, true}, ValidityCase{14000731, false}, ValidityCase{14000630, true},
                      ValidityCase{14000631, true}, ValidityCase{14000632, false}, ValidityCase{14001301, false},
                      ValidityCase{14000010, false}, ValidityCase{14000100, false}, ValidityCase{9990101, false},
                      ValidityCase{15010101, false}, ValidityCase{10000101, true}, ValidityCase{15001229, true},
                      ValidityCase{15001230, false}, ValidityCase{140301010, false}));

TEST(PersianDate, UpperBoundRefusesLaterDates)
{
    EXPECT_TRUE(IsValidDate(14030101, 14030101));
    EXPECT_FALSE(IsValidDate(14030102, 14030101));
    EXPECT_TRUE(IsValidDate(0, 14030101));
}

TEST(PersianDate, LeapYearsMatchTheListedYears)
{
    // Leap years mostly come four years apart but sometimes five, as from 1370 to 1375 and from
    // 1403 to 1408, so a remainder by 4 can't replace the rule.
    const std::set<int> listed{1350, 1354, 1358, 1362, 1366, 1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399,
                               1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436, 1441, 1445, 1449, 1453,
                               1457, 1461, 1465, 1469, 1474, 1478, 1482, 1486, 1490, 1494, 1498};
    for (int y = 1350; y <= 1500; ++y) {
        EXPECT_EQ(IsPersianLeapYear(y), listed.count(y) == 1) << y;
        EXPECT_EQ(IsValidDate(qint64(y) * 10000 + 1230), listed.count(y) == 1) << y;
    }
}

TEST(PersianDate, DayNumberCheckValues)
{
    // Day 1 is 13500101. The last number follows from the range: 151 years of 365 days plus 37
    // leap days make 55152. Dates outside it give 0.
    EXPECT_EQ(PersianDateToDayNumber(13500101), 1);
    EXPECT_EQ(PersianDateToDayNumber(14030103), 19361);
    EXPECT_EQ(PersianDateToDayNumber(15001229), 55152);
    EXPECT_EQ(PersianDateToDayNumber(13491229), 0);
    EXPECT_EQ(PersianDateToDayNumber(15010101), 0);
    EXPECT_EQ(PersianDateToDayNumber(0), 0);
    EXPECT_EQ(PersianDateToDayNumber(1350101), 0);
    // Parts are not checked: month 13 counts as month 1, day 40 is added as it stands.
    EXPECT_EQ(PersianDateToDayNumber(13501301), 1);
    EXPECT_EQ(PersianDateToDayNumber(13500140), 40);

    EXPECT_EQ(DayNumberToPersianDate(0), 0);
    EXPECT_EQ(DayNumberToPersianDate(55153), 0);
    EXPECT_EQ(DayNumberToPersianDate(-5), 0);
    EXPECT_EQ(DayNumberToPersianDate(std::nan("")), 0);
    EXPECT_EQ(DayNumberToPersianDate(1.4), 13500101);
    EXPECT_EQ(DayNumberToPersianDate(0.6), 13500101);
    EXPECT_EQ(DayNumberToPersianDate(2.5), 13500102); // halves to even
    EXPECT_EQ(DayNumberToPersianDate(PersianDateToDayNumber(14040101) - 1), 14031230);
    EXPECT_EQ(DayNumberToPersianDate(PersianDateToDayNumber(14071229) + 1), 14080101);
}

// Walks every day of 1350..1500 by the month lengths and checks that the day
// numbers, their inverse, the Gregorian day and the weekday all agree.
TEST(PersianDate, WholeRangeRoundTrip)
{
    const QDate first(1971, 3, 21);
    qint64 n = 0;
    for (int y = 1350; y <= 1500; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= PersianMonthDays(y, m); ++d) {
                // Counted by the loop alone, so the expected day number does not come from the
                // function under test. The count relies on PersianMonthDays, whose total is
                // checked against LastDayNumber at the end.
                ++n;
                const qint64 date = qint64(y) * 10000 + m * 100 + d;
                ASSERT_TRUE(IsValidDate(date)) << date;
                ASSERT_EQ(PersianDateToDayNumber(date), n) << date;
                ASSERT_EQ(DayNumberToPersianDate(double(n)), date) << n;
                const QDate g = first.addDays(n - 1);
                ASSERT_EQ(PersianDateToGregorian(date), g) << date;
                ASSERT_EQ(GregorianToPersianDate(g), date) << date;
                // Qt counts Monday as 1 to Sunday as 7, while here Saturday is 0: Friday gives (5
                // + 1) % 7 = 6 and Saturday (6 + 1) % 7 = 0.
                ASSERT_EQ(PersianWeekday(date), (g.dayOfWeek() + 1) % 7) << date;
            }
    EXPECT_EQ(n, LastDayNumber);
}

struct GregorianCase {
    const char *gregorian;
    qint64 persian;
};

void PrintTo(const GregorianCase &c, std::ostream *os) { *os << c.gregorian; }

class KnownGregorianDays : public ::testing::TestWithParam<GregorianCase> {};

TEST_P(KnownGregorianDays, ConvertBothWays)
{
    const auto c = GetParam();
    EXPECT_EQ(GregorianToPersianDate(QString::fromLatin1(c.gregorian)), c.persian);
    EXPECT_EQ(PersianDateToGregorian(c.persian).toString(u"yyyy/MM/dd"), QString::fromLatin1(c.gregorian));
}

// The first day of the year falls on March 20 or 21, depending on the leap years of both
// calendars. 0622/03/21 gives 10101, the start of year 1, so these conversions reach far below the
// years that IsValidDate accepts.
INSTANTIATE_TEST_SUITE_P(Dates, KnownGregorianDays,
                         ::testing::Values(GregorianCase{"2025/03/20", 14031230}, GregorianCase{"2025/03/21", 14040101},
                                           GregorianCase{"1996/03/20", 13750101}, GregorianCase{"2024/01/21", 14021101},
                                           GregorianCase{"2028/03/20", 14070101}, GregorianCase{"2024/03/20", 14030101},
                                           GregorianCase{"2020/03/20", 13990101}, GregorianCase{"1971/03/21", 13500101},
                                           GregorianCase{"0622/03/21", 10101}, GregorianCase{"2025/03/22", 14040102}));

TEST(PersianDate, GregorianTextThatIsNotADateThrows)
{
    // The text needs three parts split by slashes that form a real day; year 0 fails because QDate
    // has none. Missing leading zeros and Persian digits are accepted.
    for (const char *text : {"", "2025/02/30", "2025-03-20", "abc", "2025/03", "2025/3/20/1", "0000/01/01"})
        EXPECT_THROW(GregorianToPersianDate(QString::fromLatin1(text)), std::invalid_argument) << text;
    EXPECT_EQ(GregorianToPersianDate(QStringLiteral("2025/3/21")), 14040101);
    EXPECT_EQ(GregorianToPersianDate(QString::fromUtf8("۲۰۲۵/۰۳/۲۱")), 14040101);
}

TEST(PersianDate, GregorianDaysOutsidePersianYearsGiveZero)
{
    // One day before year 1 begins. A QDate that can't be converted gives 0, where bad text
    // throws.
    EXPECT_EQ(GregorianToPersianDate(QDate(622, 3, 20)), 0);
    EXPECT_EQ(GregorianToPersianDate(QDate()), 0);
    EXPECT_FALSE(PersianDateToGregorian(14041230).isValid());
    EXPECT_FALSE(PersianDateToGregorian(0).isValid());
    EXPECT_FALSE(PersianDateToGregorian(-14030101).isValid());
}

TEST(PersianDate, TodayAgreesWithTheSystemClock)
{
    // The clock is read on both sides of the call, so a run that crosses midnight still finds a
    // match.
    const QDate before = QDate::currentDate();
    const qint64 today = TodayDate();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(today == GregorianToPersianDate(before) || today == GregorianToPersianDate(after));
    EXPECT_TRUE(IsValidDate(today));
    const qint64 g = TodayGregorianDate();
    EXPECT_TRUE(GregorianDateFromInt(g) == before || GregorianDateFromInt(g) == after);
}

TEST(PersianDate, WeekdaysAndFridays)
{
    EXPECT_EQ(PersianWeekday(13500101), 1); // Sunday
    EXPECT_EQ(PersianWeekday(14030103), 6);
    EXPECT_EQ(PersianWeekday(14040101), 6); // 2025-03-21 was a Friday
    EXPECT_EQ(PersianWeekday(14030101), 4); // 2024-03-20 was a Wednesday
    EXPECT_EQ(PersianWeekday(0), -1);
    // The weekday is the day number modulo 7 with Saturday as 0. A negative number must still land
    // in 0 to 6, so -1 gives 6 and not the -1 that % yields in C++.
    EXPECT_EQ(WeekdayOfDayNumber(7), 0);
    EXPECT_EQ(WeekdayOfDayNumber(-1), 6);

    EXPECT_TRUE(IsFriday(14030103));
    EXPECT_TRUE(IsFriday(13500106));
    EXPECT_FALSE(IsFriday(13500107));
    EXPECT_FALSE(IsFriday(0));
    EXPECT_FALSE(IsFriday(13491229));
}

struct PartsCase {
    qint64 date;
    int year, month, day, season;
};

void PrintTo(const PartsCase &c, std::ostream *os) { *os << c.date; }

class DateParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DateParts, ReadFromPaddedText)
{
    const auto c = GetParam();
    EXPECT_EQ(DateYear(c.date), c.year) << c.date;
    EXPECT_EQ(DateMonth(c.date), c.month) << c.date;
    EXPECT_EQ(DateDay(c.date), c.day) << c.date;
    EXPECT_EQ(DateSeason(c.date), c.season) << c.date;
}

// Short dates are padded with zeros to eight characters: 140301 is read as 00140301, so year 14,
// month 3, day 1. The parts are not validated: 123456789 gives month 56, and months 0 and 56 both
// fall into season 4.
INSTANTIATE_TEST_SUITE_P(Dates, DateParts,
                         ::testing::Values(PartsCase{14030815, 1403, 8, 15, 3}, PartsCase{14030101, 1403, 1, 1, 1},
                                           PartsCase{14030630, 1403, 6, 30, 2}, PartsCase{14031229, 1403, 12, 29, 4},
                                           PartsCase{0, 0, 0, 0, 4}, PartsCase{140301, 14, 3, 1, 1},
                                           PartsCase{123456789, 1234, 56, 89, 4}, PartsCase{-5, 0, 0, 5, 4}));

TEST(PersianDate, MonthAndSeasonNames)
{
    EXPECT_EQ(PersianMonthName(1), QString::fromUtf8("فروردين"));
    EXPECT_EQ(PersianMonthName(10), QString::fromUtf8("دي"));
    EXPECT_EQ(PersianMonthName(12), QString::fromUtf8("اسفند"));
    EXPECT_TRUE(PersianMonthName(0).isEmpty());
    EXPECT_TRUE(PersianMonthName(13).isEmpty());
    EXPECT_EQ(PersianSeasonName(3), QString::fromUtf8("پائيز"));
    EXPECT_EQ(PersianSeasonName(4), QString::fromUtf8("زمستان"));
    EXPECT_TRUE(PersianSeasonName(0).isEmpty());
    EXPECT_TRUE(PersianSeasonName(5).isEmpty());
    // Arabic yeh (U+064A), as the names are stored and printed.
    EXPECT_TRUE(PersianMonthName(1).contains(QChar(0x064A)));
}

TEST(PersianDate, TextFormsOfADate)
{
    EXPECT_EQ(FormatDateInt(14030101), QStringLiteral("1403/01/01"));
    EXPECT_EQ(FormatDateInt(0), QString());
    EXPECT_EQ(MaskDateInt(14030101), QStringLiteral("1403/01/01"));
    EXPECT_EQ(MaskDateInt(0), QStringLiteral("0000/00/00"));
    EXPECT_EQ(MaskDateInt(140301), QStringLiteral("0014/03/01"));

    EXPECT_EQ(DateTextToInt(QStringLiteral("1403/01/01")), 14030101);
    EXPECT_EQ(DateTextToInt(QString::fromUtf8("۱۴۰۳/۰۱/۰۱")), 14030101);
    EXPECT_EQ(DateTextToInt(QString()), 0);
    // A blank input mask counts as no date, and a letter inside a part also gives 0.
    EXPECT_EQ(DateTextToInt(QStringLiteral("    /  /  ")), 0);
    EXPECT_EQ(DateTextToInt(QStringLiteral("14x3/01/01")), 0);
    EXPECT_EQ(DateTextToInt(FormatDateInt(14081230)), 14081230);
}

TEST(PersianDate, StrToPersianDateDefGivesTheGregorianDayOrTheDefault)
{
    const QDate def(2000, 1, 1);
    EXPECT_EQ(StrToPersianDateDef(QStringLiteral("1403/01/01"), def), QDate(2024, 3, 20));
    EXPECT_EQ(StrToPersianDateDef(QStringLiteral("1403/1/1"), def), QDate(2024, 3, 20));
    EXPECT_EQ(StrToPersianDateDef(QString::fromUtf8("۱۴۰۳/۱۲/۳۰"), def), QDate(2025, 3, 20));
    for (const char *bad : {"1404/12/30", "", "1403/01", "1403-01-01", "abcd/01/01", "1403/13/01", "14030101"})
        EXPECT_EQ(StrToPersianDateDef(QString::fromLatin1(bad), def), def) << bad;
}

TEST(PersianDate, GregorianModeFollowsTheCompanySwitch)
{
    JulianDateReaderGuard guard;
    bool gregorian = true;
    // The lambda holds the flag by reference, and the mode changes below without a new reader
    // being installed, so the answer must be asked for again and not remembered.
    SetJulianDateReader([&] { return gregorian; });
    EXPECT_TRUE(JulianDate());
    EXPECT_TRUE(IsValidDate(20240229));
    EXPECT_FALSE(IsValidDate(20230229));
    EXPECT_FALSE(IsValidDate(0));             // no date is not a date here
    EXPECT_TRUE(IsValidDate(20250101, 1));    // the bound is not applied
    EXPECT_FALSE(IsValidDate(14031230 + 70)); // month 13
    EXPECT_EQ(GregorianDateFromInt(20240229), QDate(2024, 2, 29));
    EXPECT_EQ(GregorianDateInt(QDate(2024, 2, 29)), 20240229);

    gregorian = false;
    EXPECT_FALSE(IsValidDate(20240229));
    EXPECT_TRUE(IsValidDate(0));

    // A reader that throws counts as Persian mode: JulianDate returns false and the exception does
    // not reach the caller.
    SetJulianDateReader([]() -> bool { throw std::runtime_error("no company row"); });
    EXPECT_FALSE(JulianDate());
    EXPECT_TRUE(IsValidDate(14031230));
}

} // namespace
