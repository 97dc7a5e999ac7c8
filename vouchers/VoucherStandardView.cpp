/*
 * Builds the lines of one voucher's standard form from one grouped statement per account level
 * plus one for the voucher's rows, all inside a single read-only transaction. The results are
 * appended to one list, each line carrying only the codes of its own level. Order comes
 * afterwards: a sort on side, codes and SRT puts totals above what they cover, because an unset
 * code ranks before a set one. Row numbers are given last, since they follow the sorted order.
 */
#include "vouchers/VoucherStandardView.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"

#include <algorithm>
#include <functional>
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
    // A null sum becomes a zero that is present, unlike the amounts a kind of line does not fill,
    // which stay unset.
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
}

// Index order "RSign;Kcod;Mcod;Tcod;BCod;Srt": an empty value first.
auto sortKey(const VoucherStandardLine &l)
{
    // Putting the presence flag first ranks an unset code below any set one, even 0. On one side,
    // the total of account 5 (5, unset) precedes its subsidiary (5, 12, unset), which precedes a
    // row (5, 12, unset, unset, SRT 1).
    auto k = [](const std::optional<qint64> &v) { return std::make_pair(v.has_value(), v.value_or(0)); };
    return std::make_tuple(l.side, k(l.kcod), k(l.mcod), k(l.tcod), k(l.bcod), k(l.srt));
}

} // namespace

std::vector<VoucherStandardLine> VoucherStandardView::build(fb::Attachment &db, int code, Level level)
{
    std::vector<VoucherStandardLine> lines;
    // A null RSIGN fails the test and lands on side 0.
    const QString side = QStringLiteral("(CASE WHEN RSIGN > 0 THEN 1 ELSE 0 END)");
    // Signs are dropped before summing, so rows of -500 and 500 give a turnover of 1000, not 0.
    const QString turnover = QStringLiteral("ABS(COALESCE(BEDH, 0)) + ABS(COALESCE(BEST, 0))");
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // One group of lines: the side and the first `codes` account codes
        // lead each row of the statement, `fill` takes the rest.
        using Fill = std::function<void(VoucherStandardLine &, const QVariantList &)>;
        auto group = [&](const QString &sql, int codes, const Fill &fill) {
            const QString text = QString(sql).replace(QStringLiteral("%1"), side).replace(QStringLiteral("%2"), turnover);
            for (const QVariantList &r : fb::queryRows(db, tr, text, {code})) {
                VoucherStandardLine l;
                l.side = r.value(0).toInt();
                // This order must match the code columns that follow the side in each SELECT, and
                // `codes` may be at most 5. What `fill` reads starts at column codes + 1: with 2
                // codes, the name is in column 3.
                std::optional<qint64> *codeFields[] = {&l.kcod, &l.mcod, &l.tcod, &l.bcod, &l.srt};
                for (int i = 0; i < codes; ++i)
                    *codeFields[i] = codeOf(r.value(1 + i));
                fill(l, r);
                lines.push_back(l);
            }
        };
        group(QStringLiteral("SELECT %1, KCOD, MAX(KOLL_NAME), SUM(BEDH), SUM(BEST) FROM V_SANAD WHERE CODE = ? "
                             "GROUP BY 1, 2"),
              1, [](VoucherStandardLine &l, const QVariantList &r) {
                  l.name = r.value(2).toString().trimmed();
                  l.debit = moneyOf(r.value(3));
                  l.credit = moneyOf(r.value(4));
              });
        const bool detailed = level == Level::SubSubsidiary;
        if (detailed) {
            group(QStringLiteral("SELECT %1, KCOD, MCOD, MAX(MOIN_NAME), SUM(%2) FROM V_SANAD WHERE CODE = ? "
                                 "GROUP BY 1, 2, 3"),
                  2, [](VoucherStandardLine &l, const QVariantList &r) {
                      l.name = QStringLiteral("  ") + r.value(3).toString().trimmed();
                      l.subsidiaryAmount = moneyOf(r.value(4));
                  });
            // Rows without a positive TCOD get no heading here but still appear, since the row
            // statement below has no such filter. The same goes for BCOD in the next group.
            group(QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, MAX(TFSL_NAME) FROM V_SANAD WHERE CODE = ? "
                                 "AND TCOD > 0 GROUP BY 1, 2, 3, 4"),
                  3, [](VoucherStandardLine &l, const QVariantList &r) {
                      l.name = QStringLiteral("    ") + r.value(4).toString().trimmed();
                  });
            group(QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, BCOD, MAX(PERSON_NAME) FROM V_SANAD WHERE CODE = ? "
                                 "AND BCOD > 0 GROUP BY 1, 2, 3, 4, 5"),
                  4, [](VoucherStandardLine &l, const QVariantList &r) {
                      l.personName = r.value(5).toString().trimmed();
                      l.name = QStringLiteral("      ") + l.personName;
                  });
        }
        // SRT is read as the fifth code, and having it set is what marks a line as a voucher row
        // from here on.
        group(QStringLiteral("SELECT %1, KCOD, MCOD, TCOD, BCOD, SRT, SHRH, %2, VALE, PCOD, PDAT, "
                             "CASE WHEN BCOD > 0 THEN PERSON_NAME END FROM V_SANAD WHERE CODE = ?"),
              5, [detailed](VoucherStandardLine &l, const QVariantList &r) {
                  l.name = (detailed ? QStringLiteral("> ") : QStringLiteral("     ")) + r.value(6).toString().trimmed();
                  l.rowAmount = moneyOf(r.value(7));
                  l.personName = r.value(11).toString().trimmed();
                  if (detailed) {
                      l.quantity = codeOf(r.value(8));
                      l.trackingCode = r.value(9).toString().trimmed();
                      l.trackingDate = r.value(10).toInt();
                  }
              });
    });
    // Stability matters for equal keys: a subsidiary group with a null MCOD has the same key as
    // its general account, whose line was added first and so stays above.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const VoucherStandardLine &a, const VoucherStandardLine &b) { return sortKey(a) < sortKey(b); });
    // The count runs on from side 0 into side 1. The test is whether SRT is present, not its
    // value, so a row with SRT 0 is numbered too.
    int counter = 0;
    for (VoucherStandardLine &l : lines)
        if (l.srt)
            l.radf = ++counter;
    return lines;
}
