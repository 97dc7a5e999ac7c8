#include "reports/ReportPrintHandOff.h"

#include "printing/ModelPrintSource.h"
#include "printing/PrintManager.h"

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
    if (!showDialog || !request.model)
        return;
    ModelPrintSource source(*request.model);
    for (int c : request.hiddenColumns)
        source.setHidden(c);
    for (int c : request.amountColumns)
        source.setPrintTag(c, AmountPrintTag);
    PrintRequest print;
    print.reportId = request.reportId;
    print.title = request.title;
    print.groupColumn = request.groupColumn;
    print.headerLines = request.headerLines;
    print.bands.summaryItems = request.summaryItems;
    PrintManager::instance().print(source, print, parent);
}

QString PreparedReportId() { return preparedId(); }
