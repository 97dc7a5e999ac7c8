/*
 * Checks the spelling of amounts in Persian words from two kinds of input: a double, and a Money
 * with exact cents. Results are compared as whole strings, so the joining words and spaces count
 * too. A number that can't be spelled gives empty text instead of an exception.
 */
#include "shell/NumberWords.h"

#include "tests/shell/QStringPrint.h"

#include <gtest/gtest.h>
#include <cmath>
#include <ostream>

namespace {

struct WordsCase {
    double amount;
    const char *words; // UTF-8
};

// std::fixed keeps a row such as 1e15 readable as plain digits in a failure.
void PrintTo(const WordsCase &c, std::ostream *os) { *os << std::fixed << c.amount; }

class AmountInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, SpellsTheAmount)
{
    const auto c = GetParam();
    EXPECT_EQ(NumberToWords(c.amount), QString::fromUtf8(c.words));
}

// Hundredths are rounded without a carry into the whole part: 2.999 is spelled as two and a
// hundred hundredths, not as three. An empty group is skipped, so 1000001 mentions no thousands.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountInWords,
    ::testing::Values(WordsCase{0, "صفر"}, WordsCase{1000, "يك هزار"}, WordsCase{1000001, "يك ميليون و يك"},
                      WordsCase{123, "يكصد و بيست و سه"}, WordsCase{12.5, "دوازده و پنجاه صدم"},
                      WordsCase{2500000, "دو ميليون و پانصد هزار"}, WordsCase{0.75, "صفر و هفتاد و پنج صدم"},
                      WordsCase{20, "بيست"}, WordsCase{21, "بيست و يك"}, WordsCase{110, "يكصد و ده"},
                      WordsCase{1000000000, "يك ميليارد"}, WordsCase{2.999, "دو و يكصد صدم"},
                      WordsCase{-1250.5, "منفي يك هزار و دويست و پنجاه و پنجاه صدم"},
                      WordsCase{19, "نوزده"}, WordsCase{90, "نود"}, WordsCase{909, "نهصد و نه"},
                      WordsCase{1001000, "يك ميليون و يك هزار"}, WordsCase{0.01, "صفر و يك صدم"},
                      WordsCase{1e15, "يك كاتريليون"}, WordsCase{2e12 + 7, "دو تريليون و هفت"},
                      // A negative amount below one keeps its sign.
                      WordsCase{-0.5, "منفي صفر و پنجاه صدم"}));

TEST(NumberWords, ExactAmountsSpellTheirOwnHundredths)
{
    EXPECT_EQ(NumberToWords(Money::fromCents(125050)), QString::fromUtf8("يك هزار و دويست و پنجاه و پنجاه صدم"));
    EXPECT_EQ(NumberToWords(Money::fromCents(-125050)),
              QString::fromUtf8("منفي يك هزار و دويست و پنجاه و پنجاه صدم"));
    // 0.29 * 100 is slightly below 29 in a double, so cutting it off would say twenty-eight; whole
    // cents avoid that.
    EXPECT_EQ(NumberToWords(Money::fromCents(29)), QString::fromUtf8("صفر و بيست و نه صدم"));
    EXPECT_EQ(NumberToWords(Money()), QString::fromUtf8("صفر"));
    // Sixteen whole digits, the most NUMERIC(18,2) holds.
    EXPECT_EQ(NumberToWords(Money::fromCents(Money::MaxCents)),
              QString::fromUtf8("نه كاتريليون و نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه "
                                "ميليون و نهصد و نود و نه هزار و نهصد و نود و نه و نود و نه صدم"));
}

TEST(NumberWords, NumbersItCannotSpellGiveEmptyText)
{
    EXPECT_TRUE(NumberToWords(std::nan("")).isEmpty());
    EXPECT_TRUE(NumberToWords(INFINITY).isEmpty());
    // The limit lies above 9.9e17 and no higher than 1e18.
    EXPECT_TRUE(NumberToWords(1e18).isEmpty());
    EXPECT_FALSE(NumberToWords(9.9e17).isEmpty());
}

} // namespace
