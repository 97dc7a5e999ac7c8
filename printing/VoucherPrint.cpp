/*
 * Prints the voucher the data module holds. currentVoucherRequest() checks the header dataset and
 * builds the request; printCurrentVoucher() adds the rows of sanad_d and hides the fields that are
 * not offered for print.
 */
#include "printing/VoucherPrint.h"
#include "data/DataModule.h"
#include "printing/DatasetPrintSource.h"
#include "printing/PrintManager.h"
#include "printing/VoucherPageBands.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

using namespace Qt::StringLiterals;

namespace voucherprint {

std::optional<PrintRequest> currentVoucherRequest()
{
    if (!DM)
        return std::nullopt;
    fb::Dataset &head = DM->sanad_m;
    if (head.state() == fb::DatasetState::Edit || head.state() == fb::DatasetState::Insert) {
        programEnvironment().message(u"چاپ سند در حال ويرايش امكانپذير نيست"_s, MsgPlainError);
        return std::nullopt;
    }
    // Open and not empty are tested before CODE is read; a code of 0 counts as no voucher.
    if (!head.isOpen() || head.isEmpty() || head.asInt(u"CODE"_s) == 0) {
        programEnvironment().message(u"سند حسابداری جهت چاپ وجود ندارد"_s, MsgPlainError);
        return std::nullopt;
    }
    PrintRequest request;
    request.reportId = u"Sanad_Sadeh"_s;
    request.title = u"سند حسابداري"_s;
    // Every row is the one voucher's: its heading as stored.
    const QHash<qint64, VoucherHeading> heading =
        voucherbands::readHeadings(DM->DB, u"M.CODE = ?"_s, {head.asInt(u"CODE"_s)});
    // The heading was asked for by code, so its key is the serial for all rows. When none was
    // found, 0 leads the bands to a default heading.
    const qint64 serial = heading.isEmpty() ? 0 : heading.begin().key();
    voucherbands::install(request.bands, heading, [serial](int) { return serial; });
    return request;
}

void printCurrentVoucher(QWidget *parent)
{
    const std::optional<PrintRequest> request = currentVoucherRequest();
    if (!request)
        return;
    DatasetPrintSource rows(DM->sanad_d);
    // The row's accounts, description and amounts; the bookkeeping fields stay out.
    static const QStringList offered = {u"RADF"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s,
                                        u"PCOD"_s, u"SHRH"_s, u"BEDH"_s, u"BEST"_s};
    // Hiding what is not listed keeps a field added to sanad_d out of the print until it is listed
    // too.
    for (int f = 0; f < DM->sanad_d.fieldCount(); ++f) {
        const QString name = DM->sanad_d.fieldDef(f).name.toUpper();
        if (!offered.contains(name))
            rows.setHidden(name);
    }
    // The same tag that the batch print gives its Amount columns.
    rows.setPrintTag(u"BEDH"_s, 1501).setPrintTag(u"BEST"_s, 1501);
    PrintManager::instance().print(rows, *request, parent);
}

} // namespace voucherprint
