/*
 * Turns the lines of the standard voucher view into a print job. prepare() takes the request for
 * the current voucher, puts in the report id that belongs to the level, and fills a table source
 * with one row per line, in the order given. print() hands that pair to the print manager and does
 * nothing when prepare() returns no job. Row shading is looked up by row index, so the source rows
 * and the shading list must grow together.
 */
#include "vouchers/VoucherViewPrint.h"

#include "data/DataModule.h"
#include "printing/PrintValues.h"
#include "printing/VoucherBatchPrint.h"
#include "printing/VoucherPrint.h"
#include "shell/PersianDate.h"

using namespace Qt::StringLiterals;

namespace voucherviewprint {

namespace {

// Zero and negative codes print as blank, the same as a missing one.
QString code(const std::optional<qint64> &v) { return v && *v > 0 ? QString::number(*v) : QString(); }

// The cents are the digits and 2 is the number of decimals: 12345 cents become 123.45.
fb::Decimal decimalOf(const Money &m) { return fb::Decimal(m.cents(), 2); }

// A partial amount as the standard form prints it: nothing for none or zero.
QString part(const std::optional<Money> &m) { return m && !m->isZero() ? printvalues::amountText(decimalOf(*m)) : QString(); }

} // namespace

QString reportIdOf(VoucherStandardView::Level level)
{
    return VoucherBatchPrint::reportIdOf(level == VoucherStandardView::Level::SubSubsidiary
                                             ? VoucherBatchLayout::StandardBySubsidiary
                                             : VoucherBatchLayout::StandardByGeneral);
}

std::optional<Prepared> prepare(const std::vector<VoucherStandardLine> &lines, VoucherStandardView::Level level)
{
    std::optional<PrintRequest> request = voucherprint::currentVoucherRequest();
    if (!request)
        return std::nullopt;
    Prepared out;
    out.request = *request;
    out.request.reportId = reportIdOf(level);
    out.source = std::make_shared<TablePrintSource>(VoucherBatchPrint::standardColumns());
    const QString serial = QString::number(DM->sanad_m.asInt(u"SHOM"_s));
    int counter = 0;
    QList<bool> shaded;
    for (const VoucherStandardLine &l : lines) {
        // The voucher's own rows are numbered in the order shown; account lines are not.
        const bool numbered = l.srt.has_value();
        if (numbered)
            ++counter;
        const Money debit = l.debit.value_or(Money()), credit = l.credit.value_or(Money());
        shaded << (debit > Money() || credit > Money());
        // Cells are matched to standardColumns() by position, so columns this form leaves empty
        // still need their blank string here.
        out.source->addRow({serial, QString::number(l.side), numbered ? QString::number(counter) : QString(),
                            code(l.kcod), code(l.mcod), code(l.tcod), code(l.bcod), l.name, part(l.rowAmount),
                            part(l.subsidiaryAmount), decimalOf(debit).toString(), decimalOf(credit).toString(),
                            QString(), code(l.quantity), l.trackingCode.trimmed(),
                            l.trackingDate > 0 ? FormatDateInt(l.trackingDate) : QString(), QString(), QString(),
                            QString(), QString(), QString()});
    }
    // The list is captured by value because the request outlives this function; value() answers
    // false for a row past the end.
    out.request.bands.shadedRow = [shaded](int row) { return shaded.value(row); };
    out.request.bands.noRepeatResetColumns = {u"RSign"_s, u"Shom"_s};
    return out;
}

void print(const std::vector<VoucherStandardLine> &lines, VoucherStandardView::Level level, QWidget *parent)
{
    const std::optional<Prepared> prepared = prepare(lines, level);
    if (prepared)
        PrintManager::instance().print(*prepared->source, prepared->request, parent);
}

} // namespace voucherviewprint
