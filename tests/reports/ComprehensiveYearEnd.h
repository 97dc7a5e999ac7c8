#pragma once
// The comprehensive report's closing voucher of a generated year (see
// tests/vouchers/YearEndWorkstations.h): the report of year 1403 down to the
// detail accounts, two-column, every row shown, turned into the voucher that
// brings its balances to zero and left pending in the voucher tables.
#include "data/DataModule.h"
#include "reports/ComprehensiveClosingVoucher.h"
#include "reports/ComprehensiveReport.h"
#include "reports/ReportConditions.h"

#include <QString>

namespace yearendtest {

inline bool issueComprehensiveClosing(DataModule &dm)
{
    ReportChoice frame;
    frame.range = ReportRangeKind::ByDate;
    frame.fromDate = 14030101;
    frame.toDate = 14031230;
    frame.loginYear = 1403;
    ComprehensiveChoice choice;
    choice.levels = {ComprehensiveLevel::General, ComprehensiveLevel::Subsidiary, ComprehensiveLevel::SubSubsidiary,
                     ComprehensiveLevel::Detail};
    choice.columns = ComprehensiveColumns::TwoColumns;
    choice.fromDate = frame.fromDate;
    choice.toDate = frame.toDate;
    ComprehensiveReport report;
    if (report.build(dm.DB, choice, reportframe::build(frame).period) != ComprehensiveReport::Outcome::Done)
        return false;
    return comprehensiveclosing::issue(dm, report, report.shownRows(), 14031229, QStringLiteral("بستن حسابها"))
        == comprehensiveclosing::Outcome::Issued;
}

} // namespace yearendtest
