// Batch printing of vouchers: 1,000 vouchers of 10 rows read for a serial
// range, laid out a voucher a page (summary and standard layouts) and
// written to PDF.
#include "BenchCompany.h"
#include "BenchGoals.h"
#include "printing/ColumnSpec.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "printing/VoucherBatchPrint.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::Clock;
using bench::goal;
using bench::peakMemoryMb;
using bench::secondsSince;

// Reads, lays out and writes one layout; the seconds it took, -1 on failure.
double run(fb::Attachment &db, VoucherBatchLayout layout, const QString &pdf, int *pages)
{
    // The clock starts before the vouchers are read and is read again after the PDF is written, so
    // the result covers reading, layout and writing together. Each failed stage prints its message
    // and returns -1, which main recognises as a time below zero.
    const auto start = Clock::now();
    VoucherBatchRange range;
    range.fromSerial = QStringLiteral("1");
    // The range has to follow the 1000 vouchers main asks bigCompany for; changing one without the
    // other measures a different number of vouchers than the goal lines name.
    range.toSerial = QStringLiteral("1000");
    const VoucherBatch batch = VoucherBatchPrint(db, nullptr).prepare(range, layout, bench::kYear);
    if (!batch.ok) {
        std::printf("refused: %s\n", qPrintable(batch.message));
        return -1;
    }
    ReportRequest req;
    req.reportId = batch.request.reportId;
    req.title = batch.request.title;
    req.company1 = QStringLiteral("شركت نمونه");
    req.groupColumn = batch.request.groupColumn;
    req.bands = batch.request.bands;
    // The columns come from the batch's own row source, which layOut reads again below, so batch
    // must stay alive until the layout is finished.
    req.columns = BuildColumnList(batch.source->columns(), {});
    req.settings.setValue(QStringLiteral("Dist_Bet_Rows"), QStringLiteral("6"));
    req.settings.setFlag(QStringLiteral("ChapSafhe"), true);
    req.settings.setFlag(QStringLiteral("TedadSafhe"), true);
    for (const char *sign : {"E_Sign1", "E_Sign2", "E_Sign3"})
        req.settings.setValue(QString::fromLatin1(sign), QString());
    req.settings.setValue(QStringLiteral("E_Sign1"), QStringLiteral("تنظيم كننده"));
    req.settings.setValue(QStringLiteral("E_Sign2"), QStringLiteral("بازبين كننده"));
    req.settings.setValue(QStringLiteral("E_Sign3"), QStringLiteral("تائيد كننده"));
    // The print manager asks when the paper is narrow; the bench goes on with what fits.
    bool narrow = false;
    // The lambda does two things in one expression: the assignment records that the question was
    // asked, and its value, true, is the answer handed back to the engine.
    LayoutOutcome out = ReportLayoutEngine().layOut(*batch.source, req, [&] { return narrow = true; });
    if (narrow)
        std::printf("%s: the paper is narrower than the columns; the last columns are left out\n",
                    qPrintable(batch.request.reportId));
    if (out.status != LayoutOutcome::Laid) {
        std::printf("layout refused: %s\n", qPrintable(out.message));
        return -1;
    }
    QString message;
    // The page count is stored only after the PDF has been written, so on any failure the caller's
    // variable keeps the 0 it started with.
    if (!reportexport::writePdf(out.report, pdf, &message)) {
        std::printf("pdf failed: %s\n", qPrintable(message));
        return -1;
    }
    *pages = out.report.pageCount();
    std::printf("%s: %d vouchers, %d lines, %d pages\n", qPrintable(batch.request.reportId), batch.vouchers,
                batch.source->rowCount(), *pages);
    return secondsSince(start);
}

} // namespace

int main(int argc, char **argv)
{
    // This comes before QApplication is constructed because Qt chooses its platform plugin in that
    // constructor; a later change would have no effect.
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    fb::prepareEngine();
    const bench::BigCompany company = bench::bigCompany(1000, 10);
    fb::Attachment db;
    db.attach(company.path);
    CanPrint = true;
    // QTemporaryDir removes its folder when main returns, so PDFs written there disappear with it,
    // while a folder named by the variable is left alone.
    QTemporaryDir dir;
    // PEL_BENCH_KEEP_PDF names a folder that keeps the PDFs to look at.
    const QString keep = qEnvironmentVariable("PEL_BENCH_KEEP_PDF");
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    int summaryPages = 0, standardPages = 0;
    // Both layouts use the same attachment and run one after the other, summary first, so the
    // standard run may find data already cached by the first. A failed summary does not stop the
    // standard run; the two results are checked together after the detach.
    const double summary = run(db, VoucherBatchLayout::Summary, folder + QStringLiteral("/summary.pdf"), &summaryPages);
    const double standard =
        run(db, VoucherBatchLayout::StandardBySubsidiary, folder + QStringLiteral("/standard.pdf"), &standardPages);
    db.detach();
    if (summary < 0 || standard < 0)
        return 1;
    // Taken after both runs, the peak belongs to the whole process and cannot be split between the
    // two layouts.
    const double peak = peakMemoryMb();
    std::printf("summary layout: %.2f s, standard layout: %.2f s, peak memory %.0f MB\n", summary, standard, peak);
    goal("1000 vouchers to PDF, summary layout", summary, " s", 10);
    goal("1000 vouchers to PDF, standard layout", standard, " s", 10);
    goal("peak memory", peak, " MB", 300);
    return 0;
}
