/*
 * Builds the tables and reports that the print tests share, each cell computed from its row and
 * column number so that every run gives the same text. LedgerLikeReport hands such a table
 * straight to the layout engine, with no dialog or database between.
 */
#include "PrintFixtures.h"
#include "printing/ColumnSpec.h"
#include "printing/ReportLayout.h"

std::unique_ptr<TablePrintSource> LedgerLikeSource(int rows, int amountColumns)
{
    QList<PrintColumn> cols = {textColumn(QStringLiteral("SHRH"), QStringLiteral("شرح سند"), 30),
                               textColumn(QStringLiteral("CODE"), QStringLiteral("كد حساب"), 8)};
    const QStringList captions = {QStringLiteral("بدهكار"), QStringLiteral("بستانكار"), QStringLiteral("مانده"),
                                  QStringLiteral("مبلغ ارزي"), QStringLiteral("مبلغ ريالي"), QStringLiteral("ماليات"),
                                  QStringLiteral("عوارض"), QStringLiteral("تخفيف")};
    for (int a = 0; a < amountColumns; ++a)
        cols << amountColumn(QStringLiteral("AMT%1").arg(a), captions.value(a % captions.size()));
    auto src = std::make_unique<TablePrintSource>(cols);
    for (int r = 0; r < rows; ++r) {
        QStringList cells = {QStringLiteral("دريافت وجه نقد از مشتري شماره %1 بابت فاكتور").arg(r + 1),
                             QString::number(1000 + r % 97)};
        for (int a = 0; a < amountColumns; ++a) {
            // The 1 added keeps an amount from being zero. Row 1 of the first amount column gives
            // 7919 + 1 = 7920 cents, written as 79.20.
            const qint64 cents = (qint64(r) * 7919 + a * 104729) % 98765431 + 1;
            const bool negative = (r + a) % 13 == 0;
            // The sign is written apart because a negative amount below 1.00 would lose it in the
            // division: row 0 gives -0.01.
            cells << QStringLiteral("%1%2.%3")
                         .arg(negative ? QStringLiteral("-") : QString())
                         .arg(cents / 100)
                         .arg(cents % 100, 2, 10, QLatin1Char('0'));
        }
        src->addRow(cells);
    }
    return src;
}

PreparedReport LedgerLikeReport(int rows)
{
    const auto src = LedgerLikeSource(rows);
    ReportRequest req;
    req.columns = BuildColumnList(src->columns(), {});
    return ReportLayoutEngine().layOut(*src, req).report;
}
