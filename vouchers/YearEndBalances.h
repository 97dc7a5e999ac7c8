#pragma once
// What the year-end vouchers read of a fiscal year, summed in the database:
// the year totals of the accounts of one kind (temporary or permanent general
// accounts), whether temporary sub-subsidiary accounts still carry balances,
// and the rows of the year's closing vouchers.
//
// They read the voucher tables themselves rather than the voucher view: the
// view hides every year but COMPANY.ACTIVEYEAR when that is set and drops rows
// whose general account lacks its group rows, and a year-end voucher must see
// every row of the year.
#include "shell/Money.h"

#include <QString>
#include <compare>
#include <vector>

namespace fb {
class Attachment;
class Transaction;
}

namespace yearend {

// General-account kinds (KOLL.FTYPE) and voucher kinds (SANAD_M.FTYPE).
QString temporaryAccounts(); // "موقت"
QString permanentAccounts(); // "دائم"
QString closingKind();       // "سند اختتاميه"
QString openingKind();       // "سند افتتاحيه"

// An account down to the level a voucher row names: tcod 0 = no
// sub-subsidiary, bcod 0 = no detail account.
struct AccountKey {
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    friend auto operator<=>(const AccountKey &, const AccountKey &) = default;
};

// The year's debit and credit sums of one account.
struct AccountTotal {
    AccountKey key;
    Money debit;
    Money credit;
    Money balance() const { return debit - credit; } // > 0: a debit balance
};

// Totals of every account whose general account is of `kind`, over all
// vouchers of `year` whatever their date or state, one per (general,
// subsidiary, sub-subsidiary) and, with `byDetail`, per detail account too;
// ordered by those codes. An empty `kind`: the accounts of every kind.
std::vector<AccountTotal> yearTotals(fb::Attachment &db, fb::Transaction &tr, int year, const QString &kind,
                                     bool byDetail);

// Whether some temporary account with a sub-subsidiary code has debit and
// credit sums that differ in `year` (the closing voucher waits for them).
bool temporaryBalancesOpen(fb::Attachment &db, fb::Transaction &tr, int year);

// One row of a stored voucher as the opening voucher carries it over.
struct StoredRow {
    AccountKey key;
    Money debit;
    Money credit;
    int currency = 0; // TYPZ, 0 = none
    Money currencyDebit;
    Money currencyCredit;
};

// The rows of every closing voucher of `year`, voucher by voucher in row order.
std::vector<StoredRow> closingVoucherRows(fb::Attachment &db, fb::Transaction &tr, int year);

// How many vouchers of `kind` the year holds.
int vouchersOfKind(fb::Attachment &db, fb::Transaction &tr, int year, const QString &kind);

} // namespace yearend
