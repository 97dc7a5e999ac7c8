#pragma once
// The identifier-specific lines on the right side of a report's page header:
// the fiscal year, the period and the voucher range a report window was
// built for. A window reads its range controls into a ReportRange when it
// hands its report over, so a window closed before the report is laid out
// or printed changes nothing on the pages.
#include "printing/PrintManager.h"

#include <QString>
#include <QStringList>

class QWidget;

struct ReportRange {
    enum Kind { All = 0, ByDate = 1, ByNumber = 2 };
    int kind = All;
    int fromDate = 0, toDate = 0; // yyyymmdd (the working-date record's period)
    QString fromVoucher, toVoucher;
    QString year;                 // the login fiscal year
    bool allYears = false;        // the trial balance's "all years": no year line

    // The range controls of a report window, by their names: the radio group
    // "RG_Range" and the serial boxes "R_F" and "R_T"; the period and the year
    // are the session's. A control the window lacks reads as empty.
    static ReportRange readFrom(const QWidget *window);
};

namespace reportheaders {

// The header lines of a report identifier for a range; identifiers without
// range lines give none.
QStringList rangeLines(const QString &reportId, const ReportRange &range);
// The items of the report's summary band: for the balance sheet its two
// side totals as its window shows them (the boxes "MaskEdit1" and
// "MaskEdit2"), taken now; none for other identifiers.
QStringList summaryItems(const QString &reportId, const QWidget *window);
// A print request whose header carries the range, taken now.
PrintRequest requestWithRange(const QString &reportId, const QString &title, const ReportRange &range);

} // namespace reportheaders
