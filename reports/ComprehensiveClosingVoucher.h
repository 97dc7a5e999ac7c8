#pragma once
// The rows of the voucher that brings the comprehensive report's balance
// columns to zero: one row per shown report row carrying an amount, its
// debit side as credit and its credit side as debit, with the row's general,
// subsidiary, sub-subsidiary, detail account and currency. The report must
// have the general and subsidiary levels and be in the two- or four-column
// mode, and every row's accounts must exist in the chart.
#include "reports/ComprehensiveReport.h"

#include <QString>
#include <vector>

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

// The rows in the report's order; the first refusal in `refusal` (then no rows).
std::vector<ClosingVoucherRow> plan(fb::Attachment &db, const ComprehensiveReport &report, QString *refusal);

} // namespace comprehensiveclosing
