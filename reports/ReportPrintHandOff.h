#pragma once
// The one way the report windows reach the print manager: the report's
// identifier (the key of its saved layouts), its title, the rows to print (a
// grid model whose amount cells carry exact decimals) and the columns never
// offered.
#include "printing/ModelPrintSource.h"
#include "printing/ReportBandEvents.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QTableView;
class QWidget;

struct ReportPrintRequest {
    QString reportId;
    QString title;
    const QAbstractItemModel *model = nullptr;
    QList<int> hiddenColumns;      // model columns never offered
    QList<int> amountColumns;      // model columns carrying the amount print mark
    QList<int> balanceColumns;     // model columns printed as shown, never summed
    QString groupColumn;           // field whose changes start a group; empty: none
    QStringList headerLines;       // the page header's range lines, taken when the print starts
    ReportBandEvents bands;        // the identifier's own header items and band heights
};

// Takes a grid's columns into the request: those hidden in `view` stay out of
// the print, those `isAmount` names carry the amount mark.
void TakeGridColumns(ReportPrintRequest &request, const QTableView *view, int fieldCount, bool (*isAmount)(int));

// Prepares the print manager under the request's identifier; shows its
// dialog only when `showDialog` (a print button), not for the main window's
// print popup, which only asks for the identifier.
void HandToPrintManager(const ReportPrintRequest &request, bool showDialog, QWidget *parent = nullptr);
// The rows the print manager is handed: the request's model with its hidden,
// amount and balance columns marked.
ModelPrintSource PrintSourceOf(const ReportPrintRequest &request);
// The identifier the print manager was last prepared with.
QString PreparedReportId();
