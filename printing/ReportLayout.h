#pragma once
// The run-time layout of a report: the chosen columns of a print source,
// placed from the right edge of the page to the left in column stacks,
// under a page header and column header, with totals of the amount columns
// (summary, page and running totals), grouping with a page per group, page
// N of M and rows that never split across pages. No window is needed.
#include "printing/ColumnSpec.h"
#include "printing/PreparedReport.h"
#include "printing/ReportBandEvents.h"
#include "printing/PrintLayoutSettings.h"
#include "printing/PrintSource.h"

#include <QImage>
#include <functional>

// The colour of a column's colour-box index (black for none).
QRgb ColumnColourOf(int index);

struct ReportRequest {
    QString reportId;
    QString title;
    QString company1, company2;
    QString userName;
    QString dateText; // the working date, yyyy/mm/dd
    QString timeText;
    QString groupColumn; // field name of the grouping; empty for none
    QStringList headerLines; // items on the right side of the page header (a voucher's date, number...)
    QImage logo;
    PrintLayoutSettings settings = PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::Database);
    QList<ColumnSpec> columns; // the column list; only checked entries print
    ReportBandEvents bands;
};

struct LayoutOutcome {
    enum Status { Laid, Cancelled, Refused };
    Status status = Laid;
    QString message; // Refused: why, in the program's words
    PreparedReport report;
    // Exact totals of the amount columns, by field index (the summary band's figures).
    QHash<int, fb::Decimal> totals;
};

// Paper of a paper type and orientation, in millimetres (width, length).
QSizeF PaperSizeMm(int paperType, bool landscape, int userLength, int userWidth);

class ReportLayoutEngine {
public:
    // Asked when the chosen columns are wider than the paper; true goes on
    // with the columns that fit.
    using NarrowPaperQuestion = std::function<bool()>;
    // When even the smallest readable fonts and wrapped text columns leave
    // columns off the paper: told the captions of the columns that would go,
    // the user prints without them, prints the columns on pages side by
    // side, or cancels.
    enum class NarrowPaperChoice { Cancel, DropColumns, PagesAcross };
    using NarrowPaperChooser = std::function<NarrowPaperChoice(const QStringList &droppedColumns)>;

    static QString narrowPaperQuestionText();
    static QString narrowPaperQuestionText(const QStringList &droppedColumns);
    static QString droppedColumnsText();
    static QString pagesAcrossQuestionText();
    static QString marginsTooLargeText();
    static QString noColumnText();

    LayoutOutcome layOut(const PrintSource &source, const ReportRequest &request,
                         const NarrowPaperQuestion &askNarrow = {}) const;
    LayoutOutcome layOut(const PrintSource &source, const ReportRequest &request,
                         const NarrowPaperChooser &choose) const;
};
