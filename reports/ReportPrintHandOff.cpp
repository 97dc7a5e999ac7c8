#include "reports/ReportPrintHandOff.h"

#include "shell/MainWindow.h"
#include "shell/MessageDialog.h"

namespace {
QString &preparedId()
{
    static QString id;
    return id;
}
} // namespace

void HandToPrintManager(const ReportPrintRequest &request, bool showDialog)
{
    preparedId() = request.reportId;
    if (showDialog)
        Ts_Main::MsgeC(QStringLiteral("مدير چاپ :\n") + NotAvailableText(), MsgNotice);
}

QString PreparedReportId() { return preparedId(); }
