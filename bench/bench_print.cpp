// The print engine on a large report: 10,000 rows of 10 columns laid out
// (with page N of M), written to PDF, and the preview's first page shown.
#include "printing/PreviewWindow.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"

#include "BenchGoals.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::Clock;
using bench::goal;
using bench::peakMemoryMb;
using bench::secondsSince;

// A journal-like table: description, account code, date and seven amount columns.
std::unique_ptr<TablePrintSource> journal(int rows)
{
    QList<PrintColumn> cols;
    // Columns keep the order of these calls, and each row built below must list its cells in the
    // same order. Amounts get two decimals to match the "%1.%2" cells; text leads, while dates and
    // amounts trail.
    const auto column = [&](const QString &name, const QString &caption, PrintColumnKind kind, int width) {
        PrintColumn c;
        c.name = name;
        c.caption = caption;
        c.kind = kind;
        c.displayWidth = width;
        c.scale = kind == PrintColumnKind::Amount ? 2 : 0;
        c.alignment = kind == PrintColumnKind::Text ? Qt::AlignLeading : Qt::AlignTrailing;
        cols << c;
    };
    column(QStringLiteral("SHRH"), QStringLiteral("شرح"), PrintColumnKind::Text, 24);
    column(QStringLiteral("KOD"), QStringLiteral("كد"), PrintColumnKind::Text, 6);
    column(QStringLiteral("TARIKH"), QStringLiteral("تاريخ"), PrintColumnKind::Date, 10);
    const QStringList amounts = {QStringLiteral("بدهكار"), QStringLiteral("بستانكار"), QStringLiteral("مانده"),
                                 QStringLiteral("ارزي"),   QStringLiteral("ماليات"),   QStringLiteral("عوارض"),
                                 QStringLiteral("تخفيف")};
    for (int a = 0; a < amounts.size(); ++a)
        column(QStringLiteral("A%1").arg(a), amounts[a], PrintColumnKind::Amount, 12);
    auto src = std::make_unique<TablePrintSource>(cols);
    for (int r = 0; r < rows; ++r) {
        // The day is r % 29 + 1, so it never passes 29 and exists in every month. Row 0 gives code
        // 100 and 1404/01/01; row 12 gives code 112 and 1404/01/13, so the rows are not in date
        // order.
        QStringList cells = {QStringLiteral("بابت سند شماره %1").arg(r + 1), QString::number(100 + r % 900),
                             QStringLiteral("1404/%1/%2").arg(r % 12 + 1, 2, 10, QLatin1Char('0')).arg(r % 29 + 1, 2, 10, QLatin1Char('0'))};
        for (int a = 0; a < amounts.size(); ++a) {
            // Spreads amounts over 1 to 9876543 cents, never zero, and the same on every run. Row
            // 1, amount 2 gives 104729 + 15838 + 1 = 120568, written "1205.68". The 64-bit product
            // leaves room for far more rows than an int would.
            const qint64 cents = (qint64(r) * 104729 + a * 7919) % 9876543 + 1;
            cells << QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        }
        src->addRow(cells);
    }
    return src;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication because Qt picks its platform plugin in that constructor.
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto src = journal(10000);

    // One request serves both layouts below, so the PDF and the preview show the same report.
    ReportRequest req;
    req.reportId = QStringLiteral("Daftar_روزنامه");
    req.title = QStringLiteral("دفتر روزنامه");
    req.company1 = QStringLiteral("شركت نمونه");
    req.columns = BuildColumnList(src->columns(), {});
    req.settings.setValue(QStringLiteral("Print_Type"), QStringLiteral("1"));
    req.settings.setValue(QStringLiteral("Dist_Bet_Rows"), QStringLiteral("6"));
    req.settings.setFlag(QStringLiteral("TedadSafhe"), true);
    req.settings.setFlag(QStringLiteral("PageSum"), true);

    // This clock runs on through the PDF: it gives the layout time here and the combined time that
    // the first goal judges.
    auto start = Clock::now();
    LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
    const double layout = secondsSince(start);
    if (out.status != LayoutOutcome::Laid) {
        std::printf("layout refused: %s\n", qPrintable(out.message));
        return 1;
    }
    // The folder and its PDF go when main returns, which is why a PDF to be kept has to be copied
    // out.
    QTemporaryDir dir;
    // PEL_BENCH_KEEP_PDF names a file that keeps a copy of the PDF to look at.
    const QString keep = qEnvironmentVariable("PEL_BENCH_KEEP_PDF");
    QString message;
    const auto pdfStart = Clock::now();
    if (!reportexport::writePdf(out.report, dir.filePath(QStringLiteral("bench.pdf")), &message)) {
        std::printf("pdf failed: %s\n", qPrintable(message));
        return 1;
    }
    const double pdf = secondsSince(pdfStart);
    // QFile::copy does not overwrite, so a file already at that path stays as it was. The copy
    // falls after the PDF time is taken but before the total, so keeping the PDF adds to the
    // total.
    if (!keep.isEmpty())
        QFile::copy(dir.filePath(QStringLiteral("bench.pdf")), keep);
    const double total = secondsSince(start);
    const int pages = out.report.pageCount();

    const auto previewStart = Clock::now();
    // Laid out afresh so that the preview time covers everything from the request to the picture;
    // the window then takes this second report over by move.
    LayoutOutcome again = ReportLayoutEngine().layOut(*src, req);
    const double previewLayout = secondsSince(previewStart);
    PreviewWindow preview(std::move(again.report));
    preview.resize(1200, 900);
    preview.show();
    QApplication::processEvents();
    // Grabbing renders the window into a picture, so the painting itself falls inside the measured
    // time, after the pending show and resize events were handled.
    const QImage first = preview.grab().toImage();
    const double previewOpen = secondsSince(previewStart);
    const double peak = peakMemoryMb();

    std::printf("rows: 10000, columns: 10, pages: %d\n", pages);
    std::printf("layout with page count: %.2f s, PDF: %.2f s, together %.2f s (%.0f pages/s)\n", layout, pdf, total,
                pages / total);
    std::printf("preview (layout %.2f s and first page on screen): %.2f s, picture %dx%d\n", previewLayout,
                previewOpen, first.width(), first.height());
    std::printf("peak memory: %.0f MB\n", peak);
    // The last argument is the target. The return value stays 0 whatever the goals say; only a
    // refused layout or a failed PDF returns 1.
    goal("10000 rows laid out, counted and written to PDF", total, " s", 2.0);
    goal("peak memory", peak, " MB", 200);
    goal("preview first page on screen", previewOpen, " s", 0.5);
    return 0;
}
