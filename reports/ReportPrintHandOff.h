#pragma once
// The one way the report windows reach the print manager: the report's
// identifier (the key of its saved layouts), the rows to print (a grid model
// whose amount cells carry exact decimals) and the print manager's options.
#include <QList>
#include <QString>

class QAbstractItemModel;

struct ReportPrintRequest {
    QString reportId;
    const QAbstractItemModel *model = nullptr;
    QList<int> hiddenColumns;      // model columns never offered
    QList<int> amountColumns;      // model columns summed as amounts
    QString groupCaption;          // empty: no grouping
    bool newPagePerGroup = false;
    bool detailBand = false;
};

// Prepares the print manager; shows its dialog only when `showDialog`
// (a print button), not for the main window's print popup. While the print
// manager is not part of the program it says so when asked to print.
void HandToPrintManager(const ReportPrintRequest &request, bool showDialog);
// The identifier the print manager holds (the last request's).
QString PreparedReportId();
