// The standard form of a voucher: general-account totals per side with the
// rows under them, numbered in the order shown.
#include "tests/vouchers/VoucherToolsFixture.h"

#include "vouchers/VoucherStandardView.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace Qt::StringLiterals;

// Stores a voucher of three rows and builds its standard form at two levels, checking the order of
// the lines, their numbers and which field of a line carries its amount.
TEST(VoucherStandardView, GeneralAndSubSubsidiaryLevels)
{
    VoucherTools t;
    ToolVoucher v;
    // The 1102 row stands between the two 1101 rows, so the build has to gather 1101 under one
    // account line.
    v.rows = {{1101, 1, u"30"_s, {}}, {1102, 1, {}, u"50"_s}, {1101, 1, u"20"_s, {}}};
    v.rows[0].description = u"اول"_s;
    v.rows[2].description = u"دوم"_s;
    const int code = t.add(v);

    const auto general = VoucherStandardView::build(t.dm().DB, code, VoucherStandardView::Level::General);
    ASSERT_EQ(general.size(), 5u);
    EXPECT_EQ(general[0].kcod, 1101);
    EXPECT_FALSE(general[0].srt.has_value());
    // The debits 30 and 20 of the two 1101 rows make 50, or 5000 cents.
    EXPECT_EQ(general[0].debit, Money::fromCents(5000));
    EXPECT_EQ(general[0].name, u"صندوق"_s);
    EXPECT_EQ(general[1].radf, 1);
    EXPECT_EQ(general[1].name, u"     اول"_s);
    EXPECT_EQ(general[1].rowAmount, Money::fromCents(3000));
    // Stored third but shown second, under 1101, so it is numbered 2 and the 1102 row 3.
    EXPECT_EQ(general[2].radf, 2);
    EXPECT_EQ(general[3].kcod, 1102);
    EXPECT_EQ(general[3].side, 1);
    EXPECT_EQ(general[3].credit, Money::fromCents(5000));
    EXPECT_EQ(general[4].radf, 3);

    const auto detailed = VoucherStandardView::build(t.dm().DB, code, VoucherStandardView::Level::SubSubsidiary);
    // 1101, its subsidiary, two rows; 1102, its subsidiary, one row.
    ASSERT_EQ(detailed.size(), 7u);
    EXPECT_EQ(detailed[1].name, u"  صندوق ریالی"_s);
    EXPECT_EQ(detailed[1].subsidiaryAmount, Money::fromCents(5000));
    EXPECT_EQ(detailed[2].name, u"> اول"_s);
    EXPECT_EQ(detailed[6].radf, 3);
}
