#include "printing/ReportHeaders.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/PersianDate.h"
#include "shell/RadioGroup.h"

#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

ReportRange ReportRange::readFrom(const QWidget *window)
{
    ReportRange r;
    r.year = Session().Label_Year;
    if (DM) {
        r.fromDate = DM->TD.FDay;
        r.toDate = DM->TD.TDay;
    }
    if (!window)
        return r;
    if (const auto *kind = window->findChild<const RadioGroup *>(u"RG_Range"_s))
        r.kind = kind->itemIndex();
    if (const auto *from = window->findChild<const QLineEdit *>(u"R_F"_s))
        r.fromVoucher = from->text().trimmed();
    if (const auto *to = window->findChild<const QLineEdit *>(u"R_T"_s))
        r.toVoucher = to->text().trimmed();
    return r;
}

namespace reportheaders {

namespace {

QString yearLine(const ReportRange &r) { return u"سال : "_s + r.year; }
QString fromDateLine(const ReportRange &r) { return u"از تاريخ : "_s + FormatDateInt(r.fromDate); }
QString toDateLine(const ReportRange &r) { return u"تا تاريخ : "_s + FormatDateInt(r.toDate); }
QString fromVoucherLine(const ReportRange &r) { return u"از سند : "_s + r.fromVoucher; }
QString toVoucherLine(const ReportRange &r) { return u"تا سند : "_s + r.toVoucher; }
// The two voucher items stand side by side on one line.
QString voucherRangeLine(const ReportRange &r) { return fromVoucherLine(r) + u"    "_s + toVoucherLine(r); }

} // namespace

QStringList rangeLines(const QString &reportId, const ReportRange &r)
{
    if (reportId == u"KTarazM"_s || reportId.startsWith(u"KTarazD_"_s))
        return {yearLine(r), fromDateLine(r), toDateLine(r), voucherRangeLine(r)};
    if (reportId.startsWith(u"TarazD_"_s)) {
        QStringList lines;
        if (!r.allYears)
            lines << yearLine(r);
        if (r.kind == ReportRange::ByDate)
            lines << fromDateLine(r) << toDateLine(r);
        if (r.kind == ReportRange::ByDate || r.kind == ReportRange::ByNumber)
            lines << voucherRangeLine(r);
        return lines;
    }
    if (reportId.startsWith(u"Daftar_"_s) || reportId == u"TarazNameh"_s || reportId == u"DaramadVaHazineh"_s) {
        switch (r.kind) {
        case ReportRange::ByDate: return {fromDateLine(r), toDateLine(r)};
        case ReportRange::ByNumber: return {fromVoucherLine(r), toVoucherLine(r)};
        default: return {yearLine(r)};
        }
    }
    return {};
}

QStringList summaryItems(const QString &reportId, const QWidget *window)
{
    if (reportId != u"TarazNameh"_s || !window)
        return {};
    const auto box = [window](const QString &name) {
        const auto *e = window->findChild<const QLineEdit *>(name);
        return e ? e->text().trimmed() : QString();
    };
    return {u"جمع دارائي : "_s + box(u"MaskEdit1"_s), u"جمع بدهي و سرمايه : "_s + box(u"MaskEdit2"_s)};
}

PrintRequest requestWithRange(const QString &reportId, const QString &title, const ReportRange &range)
{
    PrintRequest request;
    request.reportId = reportId;
    request.title = title;
    request.headerLines = rangeLines(reportId, range);
    return request;
}

} // namespace reportheaders
