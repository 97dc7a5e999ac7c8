/*
 * Turns account totals into voucher rows by pure computation. Both closing plans skip zero
 * balances, book the rest on the opposite side, split them into two groups and sort each group by
 * account; the opening rows reverse stored closing rows and keep their order. Plans hold amounts
 * of zero or more, and the side a row is booked on carries the sign.
 */
#include "vouchers/YearEndRows.h"

#include <algorithm>

namespace yearend {

namespace {

// The row that brings an account's balance to zero, `amount` on the other side.
VoucherRowPlan closingRowOf(const AccountKey &key, Money balance, Money amount)
{
    // A debit balance of 300 gives a credit of 300, and a balance of -300 a debit of 300. A zero
    // balance would fall to the debit side, so callers skip it first.
    VoucherRowPlan row;
    row.key = key;
    if (balance > Money())
        row.credit = amount;
    else
        row.debit = amount;
    return row;
}

// The rows of the first group, then those of the second, each in account order.
std::vector<VoucherRowPlan> groupsInAccountOrder(std::vector<VoucherRowPlan> first, std::vector<VoucherRowPlan> second)
{
    // Keys compare by general, subsidiary, sub-subsidiary and then detail code, the order of
    // AccountKey's fields.
    const auto byKey = [](const VoucherRowPlan &a, const VoucherRowPlan &b) { return a.key < b.key; };
    std::stable_sort(first.begin(), first.end(), byKey);
    std::stable_sort(second.begin(), second.end(), byKey);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Works on the absolute cents and puts the sign back at the end, so -1.50 rounds as 1.50 does. For
// 150 cents, units is 1 and rest 50; 1 is odd, so the result is 2.00. For 250 cents, units is 2
// and stays, while 251 cents gives 3.00.
Money roundedToWholeUnits(Money amount)
{
    const qint64 cents = amount.abs().cents();
    qint64 units = cents / 100;
    const qint64 rest = cents % 100;
    if (rest > 50 || (rest == 50 && units % 2 == 1))
        ++units;
    return Money::fromCents(amount.isNegative() ? -units * 100 : units * 100);
}

ClosingPlan temporaryClosingRows(const std::vector<AccountTotal> &totals)
{
    ClosingPlan plan;
    plan.anyAccount = !totals.empty();
    std::vector<VoucherRowPlan> debits, credits;
    for (const AccountTotal &t : totals) {
        const Money balance = t.balance();
        if (balance.isZero())
            continue;
        const VoucherRowPlan row = closingRowOf(t.key, balance, balance.abs());
        (row.debit.isZero() ? credits : debits).push_back(row);
    }
    plan.rows = groupsInAccountOrder(std::move(debits), std::move(credits));
    return plan;
}

ClosingPlan closingRows(const std::vector<AccountTotal> &totals)
{
    ClosingPlan plan;
    plan.anyAccount = !totals.empty();
    std::vector<VoucherRowPlan> first, second;
    for (const AccountTotal &t : totals) {
        const Money balance = t.balance();
        if (balance.isZero())
            continue;
        // The zero test is repeated after rounding: a balance of 0.50 has 0 units, which is even,
        // so it rounds to nothing and must not become an empty row.
        const Money amount = roundedToWholeUnits(balance.abs());
        if (amount.isZero())
            continue;
        // Only a row that has a sub-subsidiary code and is booked as a credit goes to the second
        // group.
        const VoucherRowPlan row = closingRowOf(t.key, balance, amount);
        (t.key.tcod != 0 && row.debit.isZero() ? second : first).push_back(row);
    }
    plan.rows = groupsInAccountOrder(std::move(first), std::move(second));
    return plan;
}

std::vector<VoucherRowPlan> openingRows(const std::vector<StoredRow> &closingRows)
{
    std::vector<VoucherRowPlan> rows;
    // Two passes over the same rows put the debits first without sorting. A closing row with
    // credit 500 gives 500 in the debit pass and -500 in the credit pass, so it is taken once;
    // equal sides give 0 in both and are dropped.
    for (const bool debitPass : {true, false}) {
        for (const StoredRow &s : closingRows) {
            const Money amount = debitPass ? s.credit - s.debit : s.debit - s.credit;
            if (amount <= Money())
                continue;
            VoucherRowPlan row;
            row.key = s.key;
            (debitPass ? row.debit : row.credit) = amount;
            row.currency = s.currency;
            // The currency sides are swapped in either pass, since the whole row is reversed.
            row.currencyDebit = s.currencyCredit;
            row.currencyCredit = s.currencyDebit;
            rows.push_back(row);
        }
    }
    return rows;
}

RowSums sumsOf(const std::vector<VoucherRowPlan> &rows)
{
    RowSums sums;
    for (const VoucherRowPlan &r : rows) {
        sums.debit += r.debit;
        sums.credit += r.credit;
    }
    return sums;
}

} // namespace yearend
