#pragma once
// The machine's printers as CUPS knows them, and print jobs handed to CUPS
// as PDF (the report's own pages, so the paper shows what the preview and the
// PDF file show). CUPS_SERVER, when set, names the print server.
#include <QString>
#include <QStringList>

namespace cupsprinting {

QStringList printerNames();
// The default printer's name; empty when there is none.
QString defaultPrinterName();

enum class Outcome { Printed, PrinterGone, Failed };
// Sends a PDF file to `printer` as a job of `copies` copies.
Outcome printPdf(const QString &printer, const QString &pdfPath, const QString &title, int copies);

} // namespace cupsprinting
