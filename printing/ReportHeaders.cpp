/*
 * Produces the texts above and around a printed report. ReportRange::readFrom gathers the year,
 * dates and voucher limits from the session, the data module and the window; rangeLines picks from
 * them by report id, and requestWithRange puts the result into a PrintRequest. Ledgers and notices
 * instead supply a callback that returns positioned items. For a ledger, addRow must be called
 * once per row in row order before the LedgerHeading is given to ledgerBands, since the callback
 * finds its heading by row number.
 */
#include "printing/ReportHeaders.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/PersianDate.h"
#include "shell/RadioGroup.h"

#include <QLineEdit>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

// Without a window the result has only year and dates, and a control that isn't found leaves its
// field at the default. The criteria and allYears are not filled here; rangeLines uses both, so a
// caller that needs them sets them afterwards.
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
// "level:codes:description" for each step of the path while a step has codes.
QStringList criteriaLines(const ReportRange &r)
{
    QStringList lines;
    for (const QStringList &row : r.criteria) {
        // The first step without codes ends the list even if later ones have some: codes 11,
        // blank, 03 give one line. value() returns an empty string past the end, so a short row
        // ends it too.
        if (row.value(1).trimmed().isEmpty())
            break;
        lines << row.value(0) + u':' + row.value(1) + u':' + row.value(2);
    }
    return lines;
}

} // namespace

// Ids are matched exactly or by prefix, and an id that fits no branch gets no lines.
QStringList rangeLines(const QString &reportId, const ReportRange &r)
{
    if (reportId == u"KTarazM"_s)
        return QStringList{yearLine(r), fromDateLine(r), toDateLine(r), voucherRangeLine(r)} + criteriaLines(r);
    if (reportId == u"ViewDetail"_s)
        return criteriaLines(r);
    if (reportId.startsWith(u"KTarazD_"_s))
        return {yearLine(r), fromDateLine(r), toDateLine(r), voucherRangeLine(r)};
    // The lines add up here: a date range within one year gives year, both dates and the voucher
    // line, a number range gives year and vouchers, and other kinds leave just the year. With
    // allYears the year line drops out.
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
        // Here the kinds exclude each other: the year shows only when neither dates nor numbers
        // limit the report, and the voucher limits take two lines instead of one.
        switch (r.kind) {
        case ReportRange::ByDate: return {fromDateLine(r), toDateLine(r)};
        case ReportRange::ByNumber: return {fromVoucherLine(r), toVoucherLine(r)};
        default: return {yearLine(r)};
        }
    }
    return {};
}

// Takes the totals from the window's edit boxes as they stand at the time of the call. A box that
// isn't found leaves its caption with nothing after it.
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

QString ledgerTitle(const QString &bookCaption) { return u"دفتر "_s + bookCaption; }

ReportBandEvents ledgerBands(LedgerHeading heading)
{
    ReportBandEvents bands;
    // The callback owns the heading, so the caller's object needn't outlive printing, but rows
    // added elsewhere later don't reach it. NewPageGroup is read on each call and so follows the
    // settings passed in.
    bands.headerItemsAt = [heading = std::move(heading)](int row, double, const PrintLayoutSettings &s) {
        return heading.itemsAt(row, s.flag(u"NewPageGroup"_s));
    };
    bands.minHeaderHeightMm = 27;
    bands.minFooterHeightMm = 16;
    return bands;
}

QString noticeTitle() { return u"اعلاميه بدهکاري / بستانکاري"_s; }

ReportBandEvents noticeBands(const QString &date, const QString &addressee, const QString &sentence)
{
    ReportBandEvents bands;
    // The row is ignored, so the same three items come back each time. They follow the width: at w
    // = 700 the date runs from 540 to 690 and the other two from 10 to 690, leaving 10 on the
    // right.
    bands.headerItemsAt = [date, addressee, sentence](int, double w, const PrintLayoutSettings &) {
        return QList<HeaderItem>{{u"تاريخ: "_s + date, QRectF(w - 160, 5, 150, 20)},
                                 {u"به: "_s + addressee, QRectF(10, 80, w - 20, 20)},
                                 {sentence, QRectF(10, 105, w - 20, 80), true}};
    };
    bands.minHeaderHeightMm = 30;
    bands.minFooterHeightMm = 16;
    return bands;
}

} // namespace reportheaders

// Compares only with the last entry, so runs share one and a heading that returns is stored again:
// rows A, A, B, A store A, B, A with the indexes 0, 0, 1, 2.
void LedgerHeading::addRow(const LedgerHeadingRow &row)
{
    if (m_distinct.isEmpty() || !(m_distinct.last() == row))
        m_distinct.append(row);
    m_rowEntry.push_back(int(m_distinct.size()) - 1);
}

QList<HeaderItem> LedgerHeading::itemsAt(int row, bool newPagePerGroup) const
{
    // Only the row needs checking: addRow stores an index for an entry that already exists, so the
    // lookup in m_distinct can't miss.
    if (row < 0 || row >= int(m_rowEntry.size()))
        return {};
    return items(m_distinct[m_rowEntry[row]], newPagePerGroup);
}

QList<HeaderItem> LedgerHeading::items(const LedgerHeadingRow &r, bool newPage) const
{
    // Each line shows when its code box holds a code, or with a page per
    // group when the book's level reaches it.
    const auto bookIn = [this](std::initializer_list<Book> books) {
        return std::find(books.begin(), books.end(), book) != books.end();
    };
    const auto line = [](const QString &caption, const QString &code, const QString &name) {
        return caption + code + u" . "_s + name;
    };
    // Positions are fixed per line, so a line left out leaves a gap and the others don't move up.
    // With no codes in the boxes and a page per group, a Subsidiary book gets lines at 3 and 21, a
    // Detail book just the one at 80.
    QList<HeaderItem> out;
    if (book == Book::Journal && newPage) {
        // Voucher number 0 counts as none and leaves the caption alone.
        out.append({u"سند : "_s + (r.voucher != 0 ? QString::number(r.voucher) : QString()), QRectF(5, 3, 200, 20)});
        out.append({u"تاريخ : "_s + FormatDateInt(r.date), QRectF(5, 21, 200, 20)});
    }
    if (codeBoxes[0] || (newPage && bookIn({Book::General, Book::Subsidiary, Book::SubSubsidiary, Book::AccountAndDetail})))
        out.append({line(u"كل : "_s, r.general, r.generalName), QRectF(5, 3, 200, 20)});
    if (codeBoxes[1] || (newPage && bookIn({Book::Subsidiary, Book::SubSubsidiary, Book::AccountAndDetail})))
        out.append({line(u"معين : "_s, r.subsidiary, r.subsidiaryName), QRectF(5, 21, 200, 20)});
    if (codeBoxes[2] || (newPage && bookIn({Book::SubSubsidiary, Book::AccountAndDetail})))
        out.append({line(subSubsidiaryLabel + u": "_s, r.subSubsidiary, r.subSubsidiaryName), QRectF(5, 39, 200, 20)});
    if (codeBoxes[3] || (newPage && bookIn({Book::Detail, Book::AccountAndDetail})))
        out.append({line(detailLabel + u": "_s, r.detail, r.detailName), QRectF(5, 80, 300, 20)});
    return out;
}
