#pragma once
// The rows of the year-end vouchers, computed from the year totals of the
// accounts (YearEndBalances.h) without the database: each account's balance
// booked on the opposite side, and the opening rows as the reverse of the
// closing voucher's rows.
#include "vouchers/YearEndBalances.h"

#include <vector>

namespace yearend {

// One row of a voucher to write: exactly one of debit and credit is above 0.
struct VoucherRowPlan {
    AccountKey key;
    Money debit;
    Money credit;
    int currency = 0;
    Money currencyDebit;
    Money currencyCredit;
    friend bool operator==(const VoucherRowPlan &, const VoucherRowPlan &) = default;
};

// The rows of a closing voucher, and whether any account of the kind had
// vouchers in the year (no account: the voucher is not possible; accounts but
// no row: every balance is zero).
struct ClosingPlan {
    bool anyAccount = false;
    std::vector<VoucherRowPlan> rows;
};

// Temporary-closing rows: every account with a balance booked on the other
// side at its exact amount; all debit rows first, then all credit rows, each
// in account order.
ClosingPlan temporaryClosingRows(const std::vector<AccountTotal> &totals);

// Closing rows of the permanent accounts: every balance on the other side,
// rounded to whole units (a half to the even unit); a balance that rounds to
// nothing gives no row. First the subsidiary rows without a sub-subsidiary
// code (either side) and the sub-subsidiary rows booked as debits, then the
// sub-subsidiary rows booked as credits, each in account order.
ClosingPlan closingRows(const std::vector<AccountTotal> &totals);

// Opening rows: each closing row reversed (its debit becomes a credit, its
// currency amounts swapped alike), all debit rows first, then all credit
// rows, each in the closing rows' order; rows whose debit and credit are
// equal are left out.
std::vector<VoucherRowPlan> openingRows(const std::vector<StoredRow> &closingRows);

// An amount rounded to whole units, a half to the even unit.
Money roundedToWholeUnits(Money amount);

// Debit and credit sums of rows.
struct RowSums {
    Money debit;
    Money credit;
};
RowSums sumsOf(const std::vector<VoucherRowPlan> &rows);

} // namespace yearend
