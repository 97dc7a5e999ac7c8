#pragma once
// The turnover of some general accounts in a selection of vouchers, summed in
// the database, for the balance sheet and the income statement.
//
// Summing the voucher rows joined to their headers costs a header look-up
// per voucher and a record of the join per row. When the selection asks
// only about the vouchers' headers (period, states, year, kind, group), the
// same sums come cheaper from the rows alone: the rows of every voucher whose
// internal code lies between the first and the last selected one, less the
// rows of the vouchers in that span that the selection leaves out (usually
// none). Both parts are read in one snapshot, so they describe the same
// vouchers; amounts are added exactly. When many vouchers in the span are
// left out, the selection asks about rows, or the company file lacks the
// rows' key to their headers, the joined sum is made instead.
#include "accounts/LinkList.h"
#include "shell/Money.h"

#include <QString>
#include <vector>

namespace fb {
class Attachment;
}

struct GeneralAccountSum {
    int kcod = 0;
    Money debit;
    Money credit;
    qint64 rows = 0; // voucher rows summed
};

// A run of general account codes with no other chart account between them.
struct AccountCodeRun {
    int first = 0;
    int last = 0;
    bool operator==(const AccountCodeRun &) const = default;
};

namespace generalturnover {

// The turnover of `accounts` (codes of the chart) in the voucher rows that
// `selection` (written over the voucher view as `vs`, as the report frame
// writes it) selects, by account, in code order; accounts without rows are
// left out. Errors are DbError.
std::vector<GeneralAccountSum> sum(fb::Attachment &db, const BoundCondition &selection, const std::vector<int> &accounts);

// ---- pieces open to tests
// The wanted codes as runs over the chart's codes (both in any order): a
// "between" of a run meets no chart account outside `wanted`.
std::vector<AccountCodeRun> codeRuns(const std::vector<int> &wanted, const std::vector<int> &chart);
// Whether a selection names only header columns of the voucher view.
bool asksHeadersOnly(const QString &selection);
// How the sum is made.
enum class Plan { RowsOfTheSpan, JoinedRows };
Plan choosePlan(qint64 selectedVouchers, qint64 vouchersInSpan, bool headersOnly);

} // namespace generalturnover
