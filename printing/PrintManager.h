#pragma once
// The one way a window prints: hand over what to print and the report
// identifier, and the print manager dialog lets the user choose columns,
// paper and decorations (remembered per identifier), then previews, prints
// or exports the report.
//
//     DatasetPrintSource source(DM->sanad_d);
//     source.setPrintTag(u"BEDH"_s, 1501).setHidden(u"CODE"_s);
//     PrintManager::instance().print(source, {u"ViewDetail"_s, u"عنوان"_s}, this);
#include "printing/PrintSource.h"
#include "printing/ReportBandEvents.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class PrintManagerDialog;

struct PrintRequest {
    QString reportId;        // key of the remembered settings
    QString title;           // the report's title
    QString groupColumn;     // field name whose changes start a group; empty for none
    QStringList headerLines; // right side of the page header, one item a line
    ReportBandEvents bands;
};

class PrintManager {
public:
    static PrintManager &instance();

    // Shows the print manager modally for `source`. An unknown identifier or
    // a source without rows gets a message and shows nothing (false).
    bool print(const PrintSource &source, const PrintRequest &request, QWidget *parent = nullptr);
    // The layout slot (0..5) the next print loads: the main window's print menu.
    void setNextSlot(int slot) { m_nextSlot = slot; }
    int takeNextSlot();

    static bool isKnownReport(const QString &reportId);
    static QString unknownReportText(const QString &reportId);
    static QString emptyReportText();

    // The dialog the next print uses (created on first use when none is installed).
    void setDialog(PrintManagerDialog *dialog);
    PrintManagerDialog *dialog(QWidget *parent);

private:
    int m_nextSlot = 0;
    QPointer<PrintManagerDialog> m_dialog; // gone with its parent window, made again on the next print
};
