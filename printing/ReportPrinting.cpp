/*
 * Sends a prepared report either to a PDF file or to a printer, and tells the user when that
 * fails. print() settles the destination first: with no printer present and none chosen it asks
 * for a file name, otherwise it resolves a printer name and checks it against the CUPS list. An
 * uncentred job then goes out as a temporary PDF, while a centred one is drawn by paint() through
 * QPrinter. Both printer routes take their pages from pageRange(), but the file route writes the
 * report without a range.
 */
#include "printing/ReportPrinting.h"
#include "printing/CupsPrinting.h"
#include "printing/PdfPages.h"
#include "shell/LogCategories.h"
#include "printing/ReportExport.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace reportprinting {

QString noPrinterText()
{
    return u"هيچ چاپگري جهت ويندوز تعريف نشده است ، لازمست كه قبل از ادامه عمليات چاپ از طريق برنامه ويندوز نسبت به تعريف چاپگر اقدام شود"_s;
}

QString printerGoneText() { return u"چاپگر انتخاب شده در دسترس نيست، چاپگر ديگري انتخاب كنيد"_s; }

QString printFailedText() { return u"ارسال گزارش به چاپگر انجام نشد، دوباره سعي كنيد"_s; }

// Clamps both ends to the page count, then lifts the last page to the first if they are reversed.
// With 5 pages, a request for 4 to 2 gives {4, 4}, and 9 to 0 gives {5, 5}.
QPair<int, int> pageRange(const ReportPrintJob &job, int pageCount)
{
    const int first = job.firstPage > 0 ? qMin(job.firstPage, pageCount) : 1;
    const int last = job.lastPage > 0 ? qMin(job.lastPage, pageCount) : pageCount;
    return {first, qMax(first, last)};
}

bool paint(const PreparedReport &report, const ReportPrintJob &job, QPrinter &printer)
{
    if (report.pageCount() == 0)
        return false;
    QSizeF paper = report.paperMm;
    if (job.centre)
        paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The page size is held upright whatever the orientation, so the sides are swapped here to
    // measure the sheet as it will be printed.
    if (job.centre && job.landscape)
        paper = paper.transposed();
    if (!job.centre) {
        // A landscape report is its paper turned: the printer gets the paper
        // upright and the landscape orientation (a standard size given
        // sideways would be taken for the upright paper and cut the page).
        const bool turned = report.paperMm.width() > report.paperMm.height();
        printer.setPageSize(
            QPageSize(turned ? report.paperMm.transposed() : report.paperMm, QPageSize::Millimeter));
        printer.setPageOrientation(turned ? QPageLayout::Landscape : QPageLayout::Portrait);
    } else {
        printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = PreparedReport::scaleFor(printer.resolution());
    // Half the spare paper on each axis, in report units: a report 148 mm wide on 210 mm paper
    // moves right by 31 mm. A report larger than the paper gives a negative shift, which is
    // clamped to 0 when applied.
    const QPointF shift = job.centre ? QPointF((paper.width() - report.paperMm.width()) / 2,
                                               (paper.height() - report.paperMm.height()) / 2)
                                           * PreparedReport::UnitsPerMm
                                     : QPointF();
    const auto [first, last] = pageRange(job, report.pageCount());
    bool firstSheet = true;
    // Copies are made by repeating the whole range, so two copies of pages 3 to 4 come out as 3,
    // 4, 3, 4. A count below 1 still prints once.
    for (int copy = 0; copy < qMax(1, job.copies); ++copy) {
        for (int p = first; p <= last; ++p) {
            // begin() has already opened the first sheet; a newPage() before it would put out a
            // blank one.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;
            painter.save();
            // Scaling comes before the shift, so the shift is read in report units and not in
            // printer dots. The save and restore around each page keep these transforms from
            // piling up.
            painter.scale(scale, scale);
            painter.translate(job.centre ? QPointF(qMax(0.0, shift.x()), job.landscape ? qMax(0.0, shift.y()) : 0)
                                         : QPointF());
            report.paintPage(painter, p - 1);
            painter.restore();
        }
    }
    return painter.end();
}

bool print(const PreparedReport &report, const ReportPrintJob &job, QWidget *parent)
{
    const QStringList printers = cupsprinting::printerNames();
    // A job that names a printer never turns into a PDF file; if the list is empty it ends in the
    // printer-gone message.
    const bool printerChosen = !job.printerName.isEmpty() || job.printerIndex >= 0;
    if (printers.isEmpty() && !printerChosen) {
        // No printer here: the pages go to a PDF file.
        const QString path =
            QFileDialog::getSaveFileName(parent, u"ذخيره گزارش"_s, QString(), u"PDF (*.pdf)"_s);
        if (path.isEmpty())
            return false;
        QString message;
        if (!reportexport::writePdf(report, path, &message)) {
            qCWarning(lcPrinting).noquote() << "writing the PDF file" << path << "failed:" << message;
            programEnvironment().message(message, MsgPlainError);
            return false;
        }
        return true;
    }
    QString name = job.printerName;
    // An index outside the list falls back to the default printer.
    if (name.isEmpty())
        name = job.printerIndex >= 0 && job.printerIndex < printers.size() ? printers[job.printerIndex]
                                                                          : cupsprinting::defaultPrinterName();
    if (name.isEmpty() || !printers.contains(name)) {
        qCWarning(lcPrinting).noquote() << "printer" << name << "not found";
        programEnvironment().message(printerGoneText(), MsgPlainError);
        return false;
    }
    if (!job.centre) {
        // The chosen pages as the report's PDF, whole copies left to the printer.
        QTemporaryFile pdf(QDir::tempPath() + u"/pelmaraan-print-XXXXXX.pdf"_s);
        const auto [first, last] = pageRange(job, report.pageCount());
        if (report.pageCount() == 0 || !pdf.open() || !pdfpages::write(report, pdf, first, last) || !pdf.flush()) {
            programEnvironment().message(printFailedText(), MsgPlainError);
            return false;
        }
        // The file was flushed and is now closed, but stays on disk until pdf is destroyed on
        // return, so CUPS can read it by name.
        pdf.close();
        switch (cupsprinting::printPdf(name, pdf.fileName(), u"Pelmaraan"_s, job.copies)) {
        case cupsprinting::Outcome::Printed:
            return true;
        case cupsprinting::Outcome::PrinterGone:
            programEnvironment().message(printerGoneText(), MsgPlainError);
            return false;
        case cupsprinting::Outcome::Failed:
            programEnvironment().message(printFailedText(), MsgPlainError);
            return false;
        }
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        programEnvironment().message(printerGoneText(), MsgPlainError);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid() || !paint(report, job, printer)) {
        qCWarning(lcPrinting).noquote() << "printing on" << info.printerName() << "failed";
        programEnvironment().message(printerGoneText(), MsgPlainError);
        return false;
    }
    return true;
}

} // namespace reportprinting
