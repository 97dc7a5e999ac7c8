#pragma once
// What a report asks of its bands beyond the layout settings: page header
// lines and items that follow the rows (a voucher's own header on each
// voucher's pages, a ledger's account on each account's pages), row
// shading, no-repeat columns shown again when a key changes, a page per
// group, page numbers counted within each group, and the voucher footer's
// preparer and absolute code. Every callback works on values copied when the
// print started: the calling window may be gone by the time pages are laid out.
#include "printing/PrintLayoutSettings.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

// A text placed on the page header band; `rect` in report pixels from the
// band's top-left corner. Texts read right to left and wrap when `wrap`.
struct HeaderItem {
    QString text;
    QRectF rect;
    bool wrap = false;
};

struct ReportBandEvents {
    // Right-side header lines of a page whose first row is `row`, under the
    // print manager's current choices; unset: the request's lines.
    std::function<QStringList(int row, const PrintLayoutSettings &settings)> headerLinesAt;
    // Further header items of a page whose first row is `row`; `width` is the band's.
    std::function<QList<HeaderItem>(int row, double width, const PrintLayoutSettings &settings)> headerItemsAt;
    // The preparer named in the footer of a page whose last row is `row`
    // (a voucher's creator); unset: the logged-in user.
    std::function<QString(int row)> preparerAt;
    // The absolute code of the voucher a page's last row belongs to, printed
    // in the footer when chosen; unset: the report has none.
    std::function<QString(int row)> absoluteCodeAt;
    // Rows painted in the info-background colour.
    std::function<bool(int row)> shadedRow;
    // Fields whose change shows the no-repeat columns' values again.
    QStringList noRepeatResetColumns;
    bool pagePerGroup = false;        // each group starts a page whatever the settings say
    bool pageNumbersPerGroup = false; // "صفحه N از M" counted within each group
    int minHeaderHeightMm = 0;        // the page header at least this high
    int minFooterHeightMm = 0;        // the page footer at least this high
    // Items of the report's last summary band, on a line below its totals
    // (the balance sheet's side totals): the first at the right edge, a
    // second at the left edge.
    QStringList summaryItems;
};
