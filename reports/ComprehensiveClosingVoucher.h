#pragma once
// The rows of the voucher that brings the comprehensive report's balance
// columns to zero: one row per shown report row carrying an amount, its
// debit side as credit and its credit side as debit, with the row's general,
// subsidiary, sub-subsidiary, detail account and currency. The report must
// have the general and subsidiary levels and be in the two- or four-column
// mode, and every row's accounts must exist in the chart.
//
// The voucher is an ordinary one written into the data module's voucher
// tables and left pending there: the user checks and saves it in the voucher
// window, whose save applies the posting rules and reads the accounts' year
// sums again under the year's lock (changed meanwhile: refused, with the reason).
#include "reports/ComprehensiveReport.h"
#include "vouchers/YearEndRows.h"

#include <QString>
#include <functional>
#include <vector>

class DataModule;
namespace fb {
class Attachment;
}

struct ClosingVoucherRow {
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0; // 0: none
    qint64 bcod = 0; // 0: none
    int typz = 0;    // 0: none
    Money debit, credit, debitZ, creditZ;
};

namespace comprehensiveclosing {

// The rows in the order of `shownRows` (the report rows the grid shows, in
// its order; total rows are passed over); the first refusal in `refusal`
// (then no rows). Without `shownRows`: every row not hidden, in report order.
std::vector<ClosingVoucherRow> plan(fb::Attachment &db, const ComprehensiveReport &report,
                                    const std::vector<int> &shownRows, QString *refusal);
std::vector<ClosingVoucherRow> plan(fb::Attachment &db, const ComprehensiveReport &report, QString *refusal);

// The planned rows as rows of a generated voucher.
std::vector<yearend::VoucherRowPlan> voucherRows(const std::vector<ClosingVoucherRow> &rows);

// A voucher is being entered or edited: it must be saved first (empty when none).
QString pendingVoucherRefusal(DataModule &dm);
// The rows' description is required (empty when given).
QString descriptionRefusal(const QString &description);

enum class Outcome {
    Refused, // a message said why; nothing is left in the voucher tables
    Issued,  // the voucher is pending in the voucher tables
};

// Writes the closing voucher of the report's shown rows dated `date`, with
// `description` on its header and every row, and leaves it unsaved. Every
// refusal and failure shows its message and writes nothing. `progress` is
// called after each row written (rows written, rows to write).
Outcome issue(DataModule &dm, const ComprehensiveReport &report, const std::vector<int> &shownRows, int date,
              const QString &description, const std::function<void(int done, int total)> &progress = {});

} // namespace comprehensiveclosing
