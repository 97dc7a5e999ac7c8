#pragma once
// The page header and footer of a voucher print: the voucher's date, serial
// (when chosen), description and reference number (when chosen) on the right
// of the header; in the footer the voucher's creator as its preparer and its
// absolute code (when chosen). Every voucher starts its own pages.
#include "printing/ReportBandEvents.h"

#include <QHash>
#include <QString>
#include <functional>

namespace fb {
class Attachment;
}

struct VoucherHeading {
    qint64 code = 0;   // the absolute code
    qint64 serial = 0;
    int date = 0;      // yyyymmdd
    QString description;
    qint64 reference = 0;
    QString creator;   // the name of the user who made the voucher
};

namespace voucherbands {

// The header lines under the print manager's "چاپ سريال" and "شماره عطف".
QStringList headerLines(const VoucherHeading &voucher, const PrintLayoutSettings &settings);
// The headings of the vouchers SANAD_M M meets `condition` for, by serial.
QHash<qint64, VoucherHeading> readHeadings(fb::Attachment &db, const QString &condition, const QVariantList &params);
// The header and footer of a print whose rows belong to the vouchers that
// `voucherOfRow` names; the function and the headings are kept by the bands.
void install(ReportBandEvents &bands, const QHash<qint64, VoucherHeading> &headings,
             std::function<qint64(int row)> voucherOfRow);

} // namespace voucherbands
