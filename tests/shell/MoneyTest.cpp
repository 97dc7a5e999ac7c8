/*
 * Table-driven checks of Money, which holds an amount as a whole number of cents, and of the
 * functions that turn numbers into text. A row of a case struct goes in, and the exact cents or
 * the exact string is compared. The paths covered are typed text to Money, a scaled integer to
 * Money, sums with range errors, and the display forms. googletest finds the PrintTo overload
 * beside a struct by its argument type and uses it to describe a failing row.
 */
#include "shell/Money.h"

#include "tests/shell/QStringPrint.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

struct ParseCase {
    const char *text; // UTF-8
    bool ok;
    qint64 cents;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsTypedText)
{
    const auto c = GetParam();
    // Starts as the opposite of the expected flag, so a parse that leaves it unwritten fails the
    // row.
    bool ok = !c.ok;
    const Money m = Money::parse(QString::fromUtf8(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(m.cents(), c.cents);
}

// A third decimal rounds half away from zero: 0.005 becomes 1 cent and 0.00499 becomes 0. The
// largest accepted text gives MaxCents, and 10000000000000000, one cent more, is refused. Spaces
// may surround the number or follow the sign but not split the digits, and a group mark after the
// decimal point is refused. Refused text gives zero cents.
INSTANTIATE_TEST_SUITE_P(
    Texts, MoneyParse,
    ::testing::Values(ParseCase{"1234", true, 123400}, ParseCase{"1,234,567.89", true, 123456789},
                      ParseCase{"  -12.5 ", true, -1250}, ParseCase{"۱۲۳٬۴۵۶٫۷", true, 12345670},
                      ParseCase{"٠٫٠٥", true, 5}, ParseCase{"−3", true, -300}, ParseCase{"- 3", true, -300},
                      ParseCase{".5", true, 50}, ParseCase{"7.", true, 700}, ParseCase{"0.005", true, 1},
                      ParseCase{"0.00499", true, 0}, ParseCase{"-0.005", true, -1}, ParseCase{"-0", true, 0},
                      ParseCase{"9999999999999999.99", true, Money::MaxCents},
                      ParseCase{"10000000000000000", false, 0}, ParseCase{"99999999999999999999999", false, 0},
                      ParseCase{"", false, 0}, ParseCase{"-", false, 0}, ParseCase{".", false, 0},
                      ParseCase{"12a", false, 0}, ParseCase{"1.2.3", false, 0}, ParseCase{"1.2,3", false, 0},
                      ParseCase{"1 234", false, 0}, ParseCase{"--1", false, 0}, ParseCase{"1e3", false, 0}));

// Stands for value / 10^scale: 12345 with scale 2 is 123.45, and 7 with scale -3 is 7000, or
// 700000 cents.
struct ScaledCase {
    qint64 value;
    int scale;
    bool ok;
    qint64 cents;
};

void PrintTo(const ScaledCase &c, std::ostream *os) { *os << c.value << "e-" << c.scale; }

class MoneyFromScaled : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(MoneyFromScaled, RoundsHalfAwayFromZero)
{
    const auto c = GetParam();
    bool ok = !c.ok;
    EXPECT_EQ(Money::fromScaled(c.value, c.scale, &ok).cents(), c.cents);
    EXPECT_EQ(ok, c.ok);
}

// 12350 at scale 4 is 123.5 cents and becomes 124, while -12349 becomes -123. Extreme scales go
// past the powers of ten that qint64 can hold: its largest value at scale 21 is about 0.92 cents
// and rounds to 1, and zero stays valid even at scale -100.
INSTANTIATE_TEST_SUITE_P(
    Values, MoneyFromScaled,
    ::testing::Values(ScaledCase{12345, 2, true, 12345}, ScaledCase{12345, 0, true, 1234500},
                      ScaledCase{12345, 4, true, 123}, ScaledCase{12350, 4, true, 124},
                      ScaledCase{-12350, 4, true, -124}, ScaledCase{-12349, 4, true, -123},
                      ScaledCase{5, 3, true, 1}, ScaledCase{-5, 3, true, -1}, ScaledCase{4, 3, true, 0},
                      ScaledCase{7, -3, true, 700000}, ScaledCase{0, -100, true, 0},
                      ScaledCase{std::numeric_limits<qint64>::max(), 21, true, 1},
                      ScaledCase{std::numeric_limits<qint64>::min(), 21, true, -1},
                      ScaledCase{std::numeric_limits<qint64>::min(), 40, true, 0},
                      ScaledCase{std::numeric_limits<qint64>::max(), 0, false, 0},
                      ScaledCase{10'000'000'000'000'000, 0, false, 0}, ScaledCase{1, -40, false, 0}));

TEST(Money, ArithmeticAndComparisonsAreExact)
{
    // Ten times 0.1 is exactly 1: no floating-point noise in sums.
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += Money::fromCents(10);
    EXPECT_EQ(sum, Money::fromCents(100));

    const Money a = Money::fromCents(150), b = Money::fromCents(-275);
    EXPECT_EQ((a + b).cents(), -125);
    EXPECT_EQ((a - b).cents(), 425);
    EXPECT_EQ((-b).cents(), 275);
    EXPECT_EQ(b.abs().cents(), 275);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a >= Money::fromCents(150));
    EXPECT_TRUE(b.isNegative());
    EXPECT_TRUE(Money().isZero());
    Money c = a;
    c -= a;
    EXPECT_TRUE(c.isZero());
}

TEST(Money, SumsPastTheRangeAreAnErrorAndChangeNothing)
{
    const Money top = Money::fromCents(Money::MaxCents);
    const Money one = Money::fromCents(1);
    Money sum = top;
    EXPECT_THROW(sum += one, AmountOutOfRange);
    EXPECT_EQ(sum, top) << "a refused sum leaves the amount as it was";
    Money low = -top;
    EXPECT_THROW(low -= one, AmountOutOfRange);
    EXPECT_EQ(low, -top);
    EXPECT_THROW(top + top, AmountOutOfRange);
    EXPECT_THROW(-top - top, AmountOutOfRange);
    // Past the 64-bit range itself: no wrap to a small or negative amount.
    const Money huge = Money::fromCents(std::numeric_limits<qint64>::max());
    // With 64-bit wrapping, max + max would be -2 and min - max would be 1, both ordinary amounts,
    // so a range check made on a wrapped result would let them pass.
    EXPECT_THROW(huge + huge, AmountOutOfRange);
    EXPECT_THROW(Money::fromCents(std::numeric_limits<qint64>::min()) - huge, AmountOutOfRange);
    // The edges themselves are amounts.
    EXPECT_EQ((top - one + one), top);
    EXPECT_EQ((-top + top), Money());
    EXPECT_TRUE(Money::inRange(Money::MaxCents));
    EXPECT_FALSE(Money::inRange(Money::MaxCents + 1));
}

// The three forms of one amount differ in sign and zeros: -1 cent is (0.01) in text, -.01 between
// spaces in the footer and -0.01 for editing. Zero shows as 0 except in the footer, which stays
// blank.
struct FormatCase {
    qint64 cents;
    const char *text, *footer, *edit;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.cents; }

class MoneyFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MoneyFormats, ShowsTheProgramsForms)
{
    const auto c = GetParam();
    const Money m = Money::fromCents(c.cents);
    EXPECT_EQ(m.toText(), QString::fromUtf8(c.text));
    EXPECT_EQ(m.toFooterText(), QString::fromUtf8(c.footer));
    EXPECT_EQ(m.toEditText(), QString::fromUtf8(c.edit));
    bool ok = false;
    // The edit form has to read back as the same amount, or an edit that changes nothing would
    // alter it.
    EXPECT_EQ(Money::parse(m.toEditText(), &ok), m);
    EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyFormats,
    ::testing::Values(FormatCase{0, "0", "  ", "0"}, FormatCase{123456789, "1,234,567.89", " 1,234,567.89 ", "1234567.89"},
                      FormatCase{-123456789, "(1,234,567.89)", " -1,234,567.89 ", "-1234567.89"},
                      FormatCase{150, "1.5", " 1.5 ", "1.5"}, FormatCase{5, "0.05", " .05 ", "0.05"},
                      FormatCase{100000, "1,000", " 1,000 ", "1000"}, FormatCase{-1, "(0.01)", " -.01 ", "-0.01"},
                      FormatCase{Money::MaxCents, "9,999,999,999,999,999.99", " 9,999,999,999,999,999.99 ",
                                 "9999999999999999.99"}));

// The number is units / 10^scale. A pattern has up to three sections split by semicolons, for
// positive, negative and zero.
struct PatternCase {
    qint64 units;
    int scale;
    const char *pattern, *text; // UTF-8
};

void PrintTo(const PatternCase &c, std::ostream *os) { *os << c.units << " '" << c.pattern << "'"; }

class NumberPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NumberPatterns, FollowTheDisplayFormats)
{
    const auto c = GetParam();
    EXPECT_EQ(FormatScaledNumber(c.units, c.scale, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text));
}

// The zero section is chosen after rounding: -49 at scale 2 is -0.49, which shows no decimals and
// so takes it. An empty negative section falls back to the first one with a minus sign, as 0;;z
// gives -5. The smallest qint64 has no positive counterpart in 64 bits, so its digits can't come
// from a plain negation.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberPatterns,
    ::testing::Values(
        PatternCase{-123456, 0, "###,###,###,###,##0;(###,###,###,###,##0); ", "(123,456)"},
        PatternCase{0, 0, "###,###,###,###,##0;(###,###,###,###,##0); ", " "},
        PatternCase{-5000, 2, "###,###,###,###;(###,###,###,###);تسويه", "(50)"},
        PatternCase{0, 2, "###,###,###,###;(###,###,###,###);تسويه", "تسويه"},
        PatternCase{-49, 2, "###,###,###,###;(###,###,###,###);تسويه", "تسويه"}, // rounds to zero
        PatternCase{-70000, 2, " ###,###,###,###; ندارد (###,###,###,###);0", " ندارد (700)"},
        PatternCase{150, 2, "###,###,###,###", "2"}, PatternCase{-150, 2, "###,###,###,###", "-2"},
        PatternCase{1234567, 3, "###,###,###.###", "1,234.567"}, PatternCase{1234, 1, "0.000", "123.400"},
        PatternCase{5, 0, "'#'000", "#005"}, PatternCase{-5, 0, "0;;z", "-5"},
        PatternCase{0, 0, "###", ""}, PatternCase{std::numeric_limits<qint64>::min(), 0, "#,##0",
                                                   "-9,223,372,036,854,775,808"}));

} // namespace
