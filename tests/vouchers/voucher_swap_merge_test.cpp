// Swapping two vouchers of a date and merging vouchers into one: what moves,
// what the numbering does, and refusals that leave everything as it was.
#include "tests/vouchers/VoucherToolsFixture.h"

#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherSwap.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Runs the swap and merge tools on the vouchers of a test company and compares what is stored
// before and after. The helpers turn the rows, the serial and the totals of one voucher code into
// plain values, so a test can keep them, run the tool and compare. A code names the stored header,
// while the serial is its running number within the year, which has to stay free of gaps. The
// refusal tests compare the header and row lists of the whole company instead.
QString rowsOf(VoucherTools &t, int code)
{
    QStringList out;
    // SHOM of a row is the code of its voucher, not the serial. A side without an amount stays
    // blank, as in "3/3/1102//25" for a credit of 25.
    for (const QVariantList &r : t.rows("SELECT SRT, RADF, KCOD, BEDH, BEST FROM SANAD_D WHERE SHOM = ? ORDER BY SRT", {code}))
        out << QStringLiteral("%1/%2/%3/%4/%5")
                   .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), amountText(r.value(3)),
                        amountText(r.value(4)));
    return out.join(u' ');
}
qint64 serialOf(VoucherTools &t, int code)
{
    // SHOM of a header is the serial, which can change when other vouchers are added or merged.
    return t.value("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {code}).toLongLong();
}
QString totalsOf(VoucherTools &t, int code)
{
    const auto r = t.rows("SELECT SUMBEDH, SUMBEST FROM SANAD_M WHERE CODE = ?", {code});
    // Empty text means that no header has this code, which is how the merge test sees that a
    // voucher is gone.
    return r.empty() ? QString() : amountText(r.front().value(0)) + u'/' + amountText(r.front().value(1));
}

} // namespace

TEST(VoucherSwap, TwoVouchersOfADateTradePlaces)
{
    VoucherTools t;
    // The earlier voucher takes serial 1, so the four of the 10th get 2 to 5.
    t.addPair(14030501, "1");
    const int a = t.addPair(14030510, "10");
    const int middle = t.addPair(14030510, "15", u"تائيد"_s);
    const int b = t.addPair(14030510, "20");
    const int finalOne = t.addPair(14030510, "25", u"قطعي"_s);
    // Kept before the swap, since afterwards each code holds the rows and totals of the other.
    const QString rowsA = rowsOf(t, a), rowsB = rowsOf(t, b);
    const QString totalsA = totalsOf(t, a), totalsB = totalsOf(t, b);
    const qint64 sa = serialOf(t, a), sb = serialOf(t, b);

    VoucherSwap swap(t.env());
    const auto offered = swap.candidatesFor(a);
    ASSERT_EQ(offered.size(), 2u); // the final voucher is not offered
    // A confirmed voucher is still offered, unlike the final one.
    EXPECT_EQ(offered[0].code, middle);
    EXPECT_EQ(offered[1].code, b);

    const VoucherToolOutcome out = swap.swap(a, b);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    // Each code now holds the other's voucher; the places (code and serial) stay.
    EXPECT_EQ(rowsOf(t, a), rowsB);
    EXPECT_EQ(rowsOf(t, b), rowsA);
    EXPECT_EQ(totalsOf(t, a), totalsB);
    EXPECT_EQ(totalsOf(t, b), totalsA);
    EXPECT_EQ(serialOf(t, a), sa);
    EXPECT_EQ(serialOf(t, b), sb);
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_M").toInt(), 5);
    // Numbering works as before afterwards.
    const int next = t.addPair(14030505, "3");
    // Dated between the first voucher and those of the 10th, the new one takes serial 2 and pushes
    // the others up by one, the final voucher from 5 to 6.
    EXPECT_EQ(serialOf(t, next), 2);
    EXPECT_EQ(serialOf(t, finalOne), 6);
    // The table must still have exactly one lock row for SANAD_M, neither lost nor doubled.
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM LOCKTABLES WHERE TABLENAME = 'SANAD_M'").toInt(), 1);
}

TEST(VoucherSwap, RefusalsChangeNothing)
{
    VoucherTools t;
    const int alone = t.addPair(14030501, "1");
    const int a = t.addPair(14030510, "10");
    const int finalOne = t.addPair(14030510, "25", u"قطعي"_s);
    VoucherSwap swap(t.env());
    const QStringList before = t.headers();
    const QStringList rows = t.voucherRows();
    // No other voucher has the date of the first code, so the swap is refused although the second
    // code exists on another date.
    EXPECT_EQ(swap.swap(alone, a).message, u"در تاريخ 1403/05/01 سند ديگري جهت جابجائي با سند مورد نظر وجود ندارد"_s);
    EXPECT_FALSE(swap.swap(a, finalOne).done()); // a final one is never taken as the other
    EXPECT_EQ(t.headers(), before);
    EXPECT_TRUE(swap.swap(finalOne, a).done()); // the current voucher may be final itself
    const QStringList swapped = t.headers();
    t.files().execute("UPDATE SAL_MALI SET LOCKED = 'Y' WHERE SAL = 1403");
    // The same pair was swapped a moment ago, so the locked year is what refuses it now.
    EXPECT_EQ(swap.swap(finalOne, a).message, u"سال 1403 توسط مدير سيستم قفل شده است "_s);
    // Compared with the state after the successful swap, which has already changed the headers
    // from the first list.
    EXPECT_EQ(t.headers(), swapped);
    EXPECT_NE(before, swapped);
    EXPECT_EQ(t.voucherRows().size(), rows.size());
}

// The serials start as 1 to 8: three early vouchers, 4 to 7 on the merge date and one later.
// Merging 4, 5 and 7 into 5 removes two headers, so the remaining serials have to end at 6.
TEST(VoucherMerge, ThreeVouchersIntoTheMiddleOne)
{
    VoucherTools t;
    for (int i = 0; i < 3; ++i)
        t.addPair(14030501 + i, "1");
    ToolVoucher four;
    four.rows = {{1101, 1, u"10"_s, {}}, {1102, 1, {}, u"10"_s}};
    const int c4 = t.add(four);
    ToolVoucher five;
    five.rows = {{1101, 1, u"20"_s, {}}, {1101, 1, u"5"_s, {}}, {1102, 1, {}, u"25"_s}};
    const int c5 = t.add(five);
    const int c6 = t.addPair(14030510, "99", u"موقت"_s); // another state: not listed
    ToolVoucher seven;
    // The credit row comes first here, so the merged list shows that rows keep their order within
    // their voucher.
    seven.rows = {{1102, 1, {}, u"7"_s}, {1101, 1, u"7"_s, {}}};
    const int c7 = t.add(seven);
    const int after = t.addPair(14030601, "1");
    ASSERT_EQ(serialOf(t, c4), 4);
    ASSERT_EQ(serialOf(t, c7), 7);

    VoucherMerge merge(t.env());
    const auto listed = merge.vouchersOn(14030510, u"تنظيم"_s, u"سند معمولي"_s);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].code, c4);
    EXPECT_EQ(listed[2].code, c7);
    int steps = 0;
    merge.progress = [&](int) { ++steps; };
    const VoucherToolOutcome out = merge.merge({c4, c5, c7}, c5);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    // Three chosen vouchers give two steps, as many as are merged into the target.
    EXPECT_EQ(steps, 2);
    // The target's rows, then those of 4, then those of 7, numbered 1..n.
    EXPECT_EQ(rowsOf(t, c5), u"1/1/1101/20/ 2/2/1101/5/ 3/3/1102//25 4/4/1101/10/ 5/5/1102//10 6/6/1102//7 7/7/1101/7/"_s);
    // Debits 20 + 5 + 10 + 7 and credits 25 + 10 + 7 both make 42.
    EXPECT_EQ(totalsOf(t, c5), u"42/42"_s);
    EXPECT_TRUE(totalsOf(t, c4).isEmpty());
    EXPECT_TRUE(totalsOf(t, c7).isEmpty());
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_D WHERE SHOM IN (?, ?)", {c4, c7}).toInt(), 0);
    // The serials close up: 5 became 4, the temporary one 5, the later one 6.
    EXPECT_EQ(serialOf(t, c5), 4);
    EXPECT_EQ(serialOf(t, c6), 5);
    EXPECT_EQ(serialOf(t, after), 6);
}

TEST(VoucherMerge, UnbalancedDraftTargetIsRefusedAndRolledBack)
{
    VoucherTools t;
    const int a = t.addPair(14030510, "10");
    ToolVoucher half;
    half.rows = {{1101, 1, u"4"_s, {}}};
    const int b = t.add(half); // stored unbalanced, as an older program left it
    const QStringList before = t.headers();
    const QStringList rows = t.voucherRows();
    VoucherMerge merge(t.env());
    // The target's 10/10 and the other's 4/0 would make 14/10, which a draft may not be saved
    // with.
    const VoucherToolOutcome out = merge.merge({a, b}, a);
    ASSERT_FALSE(out.done());
    EXPECT_TRUE(out.message.contains(QStringLiteral("با کد مطلق %1").arg(a))) << out.message.toStdString();
    // The lists cover both vouchers, so b must also still have its own header and row.
    EXPECT_EQ(t.headers(), before);
    EXPECT_EQ(t.voucherRows(), rows);

    // Temporary vouchers merge whatever their balance.
    t.files().execute("UPDATE SANAD_M SET ATTR = 'موقت'");
    ASSERT_TRUE(merge.merge({a, b}, a).done());
    EXPECT_EQ(totalsOf(t, a), u"14/10"_s);
}

TEST(VoucherMerge, BadSelectionsAreRefused)
{
    VoucherTools t;
    const int a = t.addPair(14030510, "10");
    const int b = t.addPair(14030510, "20");
    VoucherMerge merge(t.env());
    const QStringList before = t.headers();
    EXPECT_EQ(merge.merge({a}, a).message, u"جهت ادغام بايد حداقل دو سند انتخاب شوند"_s);
    // Code 0 means that no target was chosen, and has another message than a target outside the
    // selection, such as 12345 below.
    EXPECT_EQ(merge.merge({a, b}, 0).message, u"ابتدا سند مورد نظر را انتخاب نمائيد"_s);
    EXPECT_EQ(merge.merge({a, b}, 12345).message, u"سند مورد نظر انتخاب نشده است"_s);
    t.files().execute("UPDATE SAL_MALI SET LOCKED = 'Y' WHERE SAL = 1403");
    EXPECT_EQ(merge.merge({a, b}, a).message, u"سال 1403 توسط مدير سيستم قفل شده است "_s);
    EXPECT_EQ(t.headers(), before);
    // The next date with two vouchers of the kind.
    t.files().execute("UPDATE SAL_MALI SET LOCKED = 'N' WHERE SAL = 1403");
    t.addPair(14030520, "1");
    t.addPair(14030601, "1");
    t.addPair(14030601, "2");
    // 14030520 has one voucher only and is passed over for 14030601, which has two. The start date
    // itself does not count, so searching from 14030601 gives 0.
    EXPECT_EQ(merge.nextDateWithTwo(14030510, 1403, u"تنظيم"_s, u"سند معمولي"_s), 14030601);
    EXPECT_EQ(merge.nextDateWithTwo(14030601, 1403, u"تنظيم"_s, u"سند معمولي"_s), 0);
    EXPECT_EQ(VoucherMerge::emptyListHint(14030601),
              u"در تاريخ 1403/06/01 سند حسابداري نوع معمولي و تائيد نشده جهت ادغام وجود ندارد"_s);
}
