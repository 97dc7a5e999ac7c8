/*
 * Reads voucher headings from the database and gives them to the print bands as functions that
 * find a row's voucher by its serial. The batch print and the single-voucher print both use
 * install() and differ in how they name the voucher of a row.
 */
#include "printing/VoucherPageBands.h"
#include "data/fb/Queries.h"
#include "shell/PersianDate.h"

using namespace Qt::StringLiterals;

namespace voucherbands {

namespace {
// The "########" mask: nothing for 0.
QString number(qint64 n) { return n != 0 ? QString::number(n) : QString(); }
} // namespace

QStringList headerLines(const VoucherHeading &v, const PrintLayoutSettings &s)
{
    // With the serial switched off its line stays, with no number after the caption, while the
    // reference line below is left out altogether: three lines or four.
    QStringList lines{u"تاريخ : "_s + FormatDateInt(v.date),
                      u"شماره : "_s + (s.flag(u"Serial"_s) ? number(v.serial) : QString()), v.description};
    if (s.flag(u"Atf"_s))
        lines << u"عطف : "_s + number(v.reference);
    return lines;
}

QHash<qint64, VoucherHeading> readHeadings(fb::Attachment &db, const QString &condition, const QVariantList &params)
{
    QHash<qint64, VoucherHeading> out;
    // The condition must use the alias M. The outer join keeps a voucher whose user is gone.
    for (const QVariantList &h : fb::queryRows(
             db,
             u"SELECT M.CODE, M.SHOM, M.DAT, M.SHRH, M.SATF, M.USRA, TRIM(U.U_NAME) FROM SANAD_M M "
             "LEFT JOIN USERS U ON U.U_CODE = M.USRA WHERE "_s
                 + condition,
             params)) {
        VoucherHeading v;
        v.code = h.value(0).toLongLong();
        v.serial = h.value(1).toLongLong();
        v.date = h.value(2).toInt();
        v.description = h.value(3).toString().trimmed();
        v.reference = h.value(4).toLongLong();
        // A creator no longer among the users is named by the code.
        v.creator = h.value(6).toString().trimmed();
        if (v.creator.isEmpty() && !h.value(5).isNull())
            v.creator = QString::number(h.value(5).toLongLong());
        // An equal serial would replace the earlier entry, so the condition has to stay within one
        // year or one code.
        out.insert(v.serial, v);
    }
    return out;
}

void install(ReportBandEvents &bands, const QHash<qint64, VoucherHeading> &headings,
             std::function<qint64(int row)> voucherOfRow)
{
    // An unknown serial gives a default heading: an empty creator and the absolute code 0.
    bands.headerLinesAt = [headings, voucherOfRow](int row, const PrintLayoutSettings &s) {
        return headerLines(headings.value(voucherOfRow(row)), s);
    };
    bands.preparerAt = [headings, voucherOfRow](int row) { return headings.value(voucherOfRow(row)).creator; };
    bands.absoluteCodeAt = [headings, voucherOfRow](int row) {
        return QString::number(headings.value(voucherOfRow(row)).code);
    };
    bands.minFooterHeightMm = 16;
}

} // namespace voucherbands
