/*
 * Lists the CUPS destinations and submits PDF files as jobs. The two name queries walk a
 * destination list fetched anew for each call; printPdf looks its printer up first and then sorts
 * a failed submission into a lost printer or another failure.
 */
#include "printing/CupsPrinting.h"

#include <cups/cups.h>

namespace cupsprinting {

namespace {

// The destinations of the print server, freed when done.
class Destinations {
public:
    // The count and the array come from the same call and are both needed to free it.
    Destinations() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    // A copy would free the same array twice.
    Destinations(const Destinations &) = delete;
    Destinations &operator=(const Destinations &) = delete;
    const cups_dest_t *begin() const { return m_dests; }
    const cups_dest_t *end() const { return m_dests + m_count; }

private:
    cups_dest_t *m_dests = nullptr;
    int m_count = 0;
};

} // namespace

QStringList printerNames()
{
    QStringList names;
    // The temporary lives until the loop ends. Destinations with an instance are further option
    // sets of a printer, so skipping them avoids repeated names.
    for (const cups_dest_t &d : Destinations())
        if (!d.instance)
            names << QString::fromUtf8(d.name);
    return names;
}

QString defaultPrinterName()
{
    for (const cups_dest_t &d : Destinations())
        if (d.is_default)
            return QString::fromUtf8(d.name);
    return {};
}

Outcome printPdf(const QString &printer, const QString &pdfPath, const QString &title, int copies)
{
    const QByteArray name = printer.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return Outcome::PrinterGone;
    // The lookup only proves that the printer exists; the job is sent by name.
    cupsFreeDests(1, dest);
    cups_option_t *options = nullptr;
    // cupsAddOption returns the new option count, which the next call must receive. Zero or
    // negative copies become 1.
    int count = cupsAddOption("copies", QByteArray::number(qMax(1, copies)).constData(), 0, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), pdfPath.toLocal8Bit().constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job > 0)
        return Outcome::Printed;
    // The printer can also vanish between the lookup and the submission, so these two statuses
    // count as gone too.
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE ? Outcome::PrinterGone
                                                                                          : Outcome::Failed;
}

} // namespace cupsprinting
