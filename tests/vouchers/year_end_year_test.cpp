// A generated year closed and the next opened through the three year-end
// vouchers, each result checked against the balances summed here from the
// voucher rows one by one.
#include "tests/vouchers/YearEndFixture.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"

#include <QElapsedTimer>
#include <iostream>

using namespace yearendtest;
using yearend::ClosingVoucher;
using yearend::OpeningVoucher;
using yearend::TemporaryClosingVoucher;

namespace {

// Takes a large generated year through the full cycle: temporary accounts closed, permanent
// accounts closed, next year opened. The order is binding, since the closing voucher needs the
// temporary one balanced and saved, and the opening voucher reads the stored closing voucher.
// Expected balances are summed from the voucher rows before a step and compared with what the step
// wrote, so the vouchers' own totals are not trusted. A second test closes whole accounts and
// folds the detail balances together to get its expectation.
constexpr int kVouchers = 10000;

QString temporary() { return yearend::temporaryAccounts(); }
QString permanent() { return yearend::permanentAccounts(); }

} // namespace

TEST_F(YearEndTest, GeneratedYearClosedAndNextOpened)
{
    QElapsedTimer clock;
    // The timings are only printed; no check depends on them.
    clock.start();
    generate(1403, kVouchers);
    // These vouchers lie after the opening date. They show that the opening works in a year
    // already in use, and the later comparison leaves them out by stopping at 14040101.
    generate(1404, 40, 11, 201); // next year's own vouchers, from 1404/02/01
    std::cout << "generated " << kVouchers << " vouchers in " << clock.elapsed() << " ms\n";
    const Balances temporaryBefore = balancesFromRows(1403, temporary());
    // With no temporary balances, the checks that they become zero would prove nothing.
    ASSERT_FALSE(temporaryBefore.empty());

    // 1. The temporary-closing voucher: pending, one row per temporary balance.
    ASSERT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("بستن حسابهاي موقت در پايان دوره")),
              TemporaryClosingVoucher::Outcome::Issued)
        << messages.join('|').toStdString();
    fb::Dataset &m = dm().sanad_m;
    ASSERT_EQ(m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(m.asInt("USRA"), 5);
    // The voucher is filed as an ordinary one; only its description says that it closes the
    // temporary accounts.
    EXPECT_EQ(m.asString("FTYPE").trimmed(), QStringLiteral("سند معمولي"));
    EXPECT_EQ(m.asString("SHRH").trimmed(), QStringLiteral("سند بستن حسابهاي موقت"));
    EXPECT_EQ(m.asInt("DAT"), 14031229);
    EXPECT_EQ(dm().sanad_d.recordCount(), int(temporaryBefore.size()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1403"), kVouchers) << "nothing saved yet";
    // Zeroing the temporary accounts generally leaves the voucher unbalanced by the year's result,
    // so it has to be balanced before it can be saved.
    ASSERT_TRUE(balanceAndSavePending()) << messages.join('|').toStdString();
    // An empty result means zero everywhere, because accounts with a zero balance are not in the
    // map.
    EXPECT_TRUE(balancesFromRows(1403, temporary()).empty()) << "every temporary account is zero";

    // 2. The closing voucher, per detail account: saved, every account zero.
    const Balances permanentBefore = balancesFromRows(1403, permanent());
    clock.restart();
    ASSERT_EQ(ClosingVoucher(dm()).issue(14031229, QStringLiteral("نقل به اختتاميه"), true),
              ClosingVoucher::Outcome::Saved)
        << messages.join('|').toStdString();
    std::cout << "closing voucher built and saved in " << clock.elapsed() << " ms\n";
    EXPECT_EQ(messages.last(), QStringLiteral("عمليات صدور سند اختتاميه به پايان رسيد"));
    EXPECT_TRUE(balancesFromRows(1403, permanent()).empty()) << "every permanent account is zero";
    EXPECT_TRUE(balancesFromRows(1403, temporary()).empty());
    const qint64 closing = voucherOfKind(1403, yearend::closingKind());
    ASSERT_NE(closing, 0);
    EXPECT_EQ(value("SELECT USRA FROM SANAD_M WHERE CODE = ?", {closing}).toInt(), 5);
    EXPECT_EQ(value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {closing}).toString().trimmed(),
              QStringLiteral("تنظيم"));
    const std::vector<Row> closingRows = storedRows(closing);
    // Cross-check: each row is the negated balance the test summed itself.
    Balances fromClosing;
    for (const Row &r : closingRows) {
        // Exactly one side is filled: a row with both, or with neither, fails.
        EXPECT_TRUE(r.debit.isZero() != r.credit.isZero());
        EXPECT_EQ(r.user, 5);
        EXPECT_EQ(r.description, QStringLiteral("نقل به اختتاميه"));
        // Credit minus debit undoes the reversal: an account with a debit balance of 500 is closed
        // by a credit of 500, which counts as +500 again and can be compared with the balance
        // before closing.
        fromClosing[r.key] += r.credit - r.debit;
    }
    EXPECT_EQ(fromClosing, permanentBefore);

    // 3. The opening voucher of 1404: the closing voucher reversed row for row.
    switchYear(1404);
    ASSERT_EQ(OpeningVoucher(dm()).issue(14040101, QStringLiteral("1403"), QStringLiteral("نقل از افتتاحيه")),
              OpeningVoucher::Outcome::Saved)
        << messages.join('|').toStdString();
    const qint64 opening = voucherOfKind(1404, yearend::openingKind());
    ASSERT_NE(opening, 0);
    EXPECT_EQ(value("SELECT USRA FROM SANAD_M WHERE CODE = ?", {opening}).toInt(), 5);
    std::vector<Row> openingRows = storedRows(opening);
    // An assertion, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(openingRows.size(), closingRows.size());
    auto reversed = closingRows;
    for (Row &r : reversed)
        std::swap(r.debit, r.credit);
    // The opening voucher puts its debits first, so the two vouchers list their rows in different
    // orders. Sorting both by account and then by amounts pairs them up, even if an account has
    // several rows.
    const auto order = [](const Row &a, const Row &b) {
        return std::tie(a.key, a.debit, a.credit) < std::tie(b.key, b.debit, b.credit);
    };
    std::sort(reversed.begin(), reversed.end(), order);
    std::sort(openingRows.begin(), openingRows.end(), order);
    for (size_t i = 0; i < reversed.size(); ++i) {
        EXPECT_EQ(openingRows[i].key, reversed[i].key) << i;
        EXPECT_EQ(openingRows[i].debit, reversed[i].debit) << i;
        EXPECT_EQ(openingRows[i].credit, reversed[i].credit) << i;
    }
    // The next year starts where the closed one ended.
    EXPECT_EQ(balancesFromRows(1404, permanent(), 14040101), permanentBefore);

    // 4. Second runs write nothing.
    const int vouchers = voucherCount();
    // Taken after all three vouchers are stored; the refused runs below must leave both counts
    // unchanged.
    const int rows = rowCount();
    messages.clear();
    EXPECT_EQ(OpeningVoucher(dm()).issue(14040101, QStringLiteral("1403"), QStringLiteral("نقل از افتتاحيه")),
              OpeningVoucher::Outcome::Refused);
    EXPECT_EQ(messages, QStringList{QStringLiteral(" سند افتتاحيه سال 1404 قبلا صادر شده است ، صدور مجدد آن مقدور نيست ")});
    // The other two commands work on the login year, so it goes back to 1403.
    switchYear(1403);
    messages.clear();
    EXPECT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("بستن")),
              TemporaryClosingVoucher::Outcome::NoVoucher);
    // Refused because the year's closing voucher exists, not because the balances happen to be zero.
    EXPECT_EQ(ClosingVoucher(dm()).issue(14031229, QStringLiteral("نقل به اختتاميه"), true),
              ClosingVoucher::Outcome::Refused);
    // The first text says a voucher is not needed, since temporary accounts exist but are all
    // zero. The second shows that an existing closing voucher is reported before the zero balances
    // are.
    EXPECT_EQ(messages, (QStringList{QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند لازم نيست "),
                                     QStringLiteral(" سند اختتاميه سال 1403 قبلا صادر شده است ، صدور مجدد آن مقدور نيست ")}));
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
}

TEST_F(YearEndTest, ClosingWithoutDetailAccountsClosesEachAccountAsAWhole)
{
    generate(1403, 300);
    ASSERT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("بستن")),
              TemporaryClosingVoucher::Outcome::Issued);
    ASSERT_TRUE(balanceAndSavePending());
    // Summed after the temporary-closing voucher is saved, because balancing that voucher may
    // change permanent accounts.
    const Balances before = balancesFromRows(1403, permanent());
    ASSERT_EQ(ClosingVoucher(dm()).issue(14031229, QStringLiteral("نقل به اختتاميه"), false),
              ClosingVoucher::Outcome::Saved)
        << messages.join('|').toStdString();
    Balances wholeAccounts;
    // Setting the detail code to 0 adds an account's details into one balance: details of +500 and
    // -200 become a single +300.
    for (const auto &[key, balance] : before)
        wholeAccounts[{key.kcod, key.mcod, key.tcod, 0}] += balance;
    Balances fromClosing;
    for (const Row &r : storedRows(voucherOfKind(1403, yearend::closingKind()))) {
        EXPECT_EQ(r.key.bcod, 0);
        fromClosing[r.key] += r.credit - r.debit;
    }
    // Details can cancel out, for example +500 and -500, and such an account gets no closing row,
    // so zero sums are removed from the expectation.
    EXPECT_EQ(fromClosing, dropZeros(wholeAccounts));
}
