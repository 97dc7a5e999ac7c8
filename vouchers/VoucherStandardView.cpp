#include "vouchers/VoucherStandardView.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"

#include <algorithm>
#include <tuple>

namespace {

std::optional<qint64> codeOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

Money moneyOf(const QVariant &v)
{
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
}

// Index order "RSign;Kcod;Mcod;Tcod;BCod;Srt": an empty value first.
auto sortKey(const VoucherStandardLine &l)
{
    auto k = [](const std::optional<qint64> &v) { return std::make_pair(v.has_value(), v.value_or(0)); };
    return std::make_tuple(l.side, k(l.kcod), k(l.mcod), k(l.tcod), k(l.bcod), k(l.srt));
}

} // namespace

std::vector<VoucherStandardLine> VoucherStandardView::build(fb::Attachment &db, int code, Level level)
{
    std::vector<VoucherStandardLine> lines;
    const QString side = QStringLiteral("(CASE WHEN RSIGN > 0 THEN 1 ELSE 0 END)");
    const QString turnover = QStringLiteral("ABS(COALESCE(BEDH, 0)) + ABS(COALESCE(BEST, 0))");
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(
                 db, tr,
                 QStringLiteral("SELECT %1, KCOD, MAX(KOLL_NAME), SUM(BEDH), SUM(BEST) FROM V_SANAD WHERE CODE = ? "
                                "GROUP BY 1, 2")
                     .arg(side),
                 {code})) {
            VoucherStandardLine l;
            l.side = r.value(0).toInt();
            l.kcod = codeOf(r.value(1));
            l.name = r.value(2).toString().trimmed();
            l.debit = moneyOf(r.value(3));
            l.credit = moneyOf(r.value(4));
            lines.push_back(l);
        }
        const bool detailed = level == Level::SubSubsidiary;
        if (detailed) {
            for (const QVariantList &r : fb::queryRows(
                     db, tr,
                     QStringLiteral("SELECT %1, KCOD, MCOD, MAX(MOIN_NAME), SUM(%2) FROM V_SANAD WHERE CODE = ? "
                                    "GROUP BY 1, 2, 3")
                         .arg(side, turnover),
                     {code})) {
                VoucherStandardLine l;
                l.side = r.value(0).toInt();
                l.kcod = codeOf(r.value(1));
                l.mcod = codeOf(r.value(2));
                l.name = QStringLiteral("  ") + r.value(3).toString().trimmed();
                l.subsidiaryAmount = moneyOf(r.value(4));
                lines.push_back(l);
            }
            for (const QVariantList &r : fb::queryRows(
                     db, tr,
                     QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, MAX(TFSL_NAME) FROM V_SANAD WHERE CODE = ? "
                                    "AND TCOD > 0 GROUP BY 1, 2, 3, 4")
                         .arg(side),
                     {code})) {
                VoucherStandardLine l;
                l.side = r.value(0).toInt();
                l.kcod = codeOf(r.value(1));
                l.mcod = codeOf(r.value(2));
                l.tcod = codeOf(r.value(3));
                l.name = QStringLiteral("    ") + r.value(4).toString().trimmed();
                lines.push_back(l);
            }
            for (const QVariantList &r : fb::queryRows(
                     db, tr,
                     QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, BCOD, MAX(PERSON_NAME) FROM V_SANAD WHERE CODE = ? "
                                    "AND BCOD > 0 GROUP BY 1, 2, 3, 4, 5")
                         .arg(side),
                     {code})) {
                VoucherStandardLine l;
                l.side = r.value(0).toInt();
                l.kcod = codeOf(r.value(1));
                l.mcod = codeOf(r.value(2));
                l.tcod = codeOf(r.value(3));
                l.bcod = codeOf(r.value(4));
                l.name = QStringLiteral("      ") + r.value(5).toString().trimmed();
                lines.push_back(l);
            }
        }
        for (const QVariantList &r : fb::queryRows(
                 db, tr,
                 QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, BCOD, SRT, SHRH, %2, VALE, PCOD, PDAT FROM V_SANAD "
                                "WHERE CODE = ?")
                     .arg(side, turnover),
                 {code})) {
            VoucherStandardLine l;
            l.side = r.value(0).toInt();
            l.kcod = codeOf(r.value(1));
            l.mcod = codeOf(r.value(2));
            l.tcod = codeOf(r.value(3));
            l.bcod = codeOf(r.value(4));
            l.srt = codeOf(r.value(5));
            l.name = (detailed ? QStringLiteral("> ") : QStringLiteral("     ")) + r.value(6).toString().trimmed();
            l.rowAmount = moneyOf(r.value(7));
            if (detailed) {
                l.quantity = codeOf(r.value(8));
                l.trackingCode = r.value(9).toString().trimmed();
                l.trackingDate = r.value(10).toInt();
            }
            lines.push_back(l);
        }
    });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const VoucherStandardLine &a, const VoucherStandardLine &b) { return sortKey(a) < sortKey(b); });
    int counter = 0;
    for (VoucherStandardLine &l : lines)
        if (l.srt)
            l.radf = ++counter;
    return lines;
}
