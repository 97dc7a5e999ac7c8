#pragma once
// The one way the report windows reach the print manager: the report's
// identifier (the key of its saved layouts), its title, the rows to print (a
// grid model whose amount cells carry exact decimals) and the columns never
// offered.
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

struct ReportPrintRequest {
    QString reportId;
    QString title;
    const QAbstractItemModel *model = nullptr;
    QList<int> hiddenColumns;      // model columns never offered
    QList<int> amountColumns;      // model columns carrying the amount print mark
    QString groupColumn;           // field whose changes start a group; empty: none
    QStringList headerLines;       // the page header's range lines, taken when the print starts
    QStringList summaryItems;      // the last summary band's items, taken when the print starts
};

// Prepares the print manager under the request's identifier; shows its
// dialog only when `showDialog` (a print button), not for the main window's
// print popup, which only asks for the identifier.
void HandToPrintManager(const ReportPrintRequest &request, bool showDialog, QWidget *parent = nullptr);
// The identifier the print manager was last prepared with.
QString PreparedReportId();
