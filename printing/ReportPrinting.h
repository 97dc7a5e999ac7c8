#pragma once
// Sending prepared pages to a printer: a page range, copies, and printing
// in the middle of the paper. With no printer on the machine the pages go
// to a PDF file the user names.
#include "printing/PreparedReport.h"

#include <QString>

class QPrinter;
class QWidget;

struct ReportPrintJob {
    int printerIndex = -1; // in the system's printer list; -1: the default printer
    int firstPage = 0;     // 1-based; 0: from the first page
    int lastPage = 0;      // 0: to the last page
    int copies = 1;
    bool centre = false;
    bool landscape = false; // with centre: print across the paper's width
    QString printerName;    // when set, the printer by name (the index is not read)
};

namespace reportprinting {

// The pages a job prints (1-based, inclusive), within the report.
QPair<int, int> pageRange(const ReportPrintJob &job, int pageCount);
// Paints the job's pages on a printer that is set up already.
bool paint(const PreparedReport &report, const ReportPrintJob &job, QPrinter &printer);
// Chooses the printer (a vanished printer gets a message) and prints; false
// when nothing was printed. The job's pages go to CUPS as the report's own
// PDF, copies as the job's; a job centred on the printer's paper is painted
// for that paper.
bool print(const PreparedReport &report, const ReportPrintJob &job, QWidget *parent);

QString noPrinterText();
QString printerGoneText();
QString printFailedText();

} // namespace reportprinting
