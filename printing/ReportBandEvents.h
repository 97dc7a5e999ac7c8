#pragma once
// What a report asks of its bands beyond the layout settings: page header
// lines that follow the rows (a voucher's own header on each voucher's
// pages), row shading, no-repeat columns shown again when a key changes,
// a page per group and page numbers counted within each group.
#include <QString>
#include <QStringList>
#include <functional>

struct ReportBandEvents {
    // Header lines of a page whose first row is `row`; unset: the request's lines.
    std::function<QStringList(int row)> headerLinesAt;
    // Rows painted in the info-background colour.
    std::function<bool(int row)> shadedRow;
    // Fields whose change shows the no-repeat columns' values again.
    QStringList noRepeatResetColumns;
    bool pagePerGroup = false;        // each group starts a page whatever the settings say
    bool pageNumbersPerGroup = false; // "صفحه N از M" counted within each group
    // Items of the report's last summary band, on a line below its totals
    // (the balance sheet's side totals): the first at the right edge, a
    // second at the left edge.
    QStringList summaryItems;
};
