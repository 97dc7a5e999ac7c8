/*
 * Passes a report to the print manager at one of two levels: recording its identifier alone, or
 * also opening the dialog with the marked columns, title, grouping and header lines. The
 * identifier sits in one function-local string, so the latest call overwrites the one before.
 */
#include "reports/ReportPrintHandOff.h"

#include "printing/PrintManager.h"

#include <QTableView>

namespace {
QString &preparedId()
{
    static QString id;
    return id;
}
// Units digit 1: an amount column, summed in the report.
constexpr int AmountPrintTag = 1;
} // namespace

void HandToPrintManager(const ReportPrintRequest &request, bool showDialog, QWidget *parent)
{
    preparedId() = request.reportId;
    // The identifier is stored before this test, so a request without a model still changes what
    // PreparedReportId() returns.
    if (!showDialog || !request.model)
        return;
    const ModelPrintSource source = PrintSourceOf(request);
    PrintRequest print;
    print.reportId = request.reportId;
    print.title = request.title;
    print.groupColumn = request.groupColumn;
    print.headerLines = request.headerLines;
    print.bands = request.bands;
    PrintManager::instance().print(source, print, parent);
}

// The request must carry a model, as it is dereferenced here; HandToPrintManager() calls this
// after its own null test.
ModelPrintSource PrintSourceOf(const ReportPrintRequest &request)
{
    ModelPrintSource source(*request.model);
    for (int c : request.hiddenColumns)
        source.setHidden(c);
    for (int c : request.amountColumns)
        source.setPrintTag(c, AmountPrintTag);
    for (int c : request.balanceColumns)
        source.setShownOnly(c);
    return source;
}

QString PreparedReportId() { return preparedId(); }

void TakeGridColumns(ReportPrintRequest &request, const QTableView *view, int fieldCount, bool (*isAmount)(int))
{
    for (int f = 0; f < fieldCount; ++f) {
        if (view->isColumnHidden(f))
            request.hiddenColumns << f;
        if (isAmount(f))
            request.amountColumns << f;
    }
}
