/*
 * Builds the condition that picks an account's voucher rows and sums their debit and credit from
 * V_Sanad. forAccount or forDetailAccount prepares condition, values and caption without touching
 * the database; compute runs the query, optionally narrowed to a date range. Condition text and
 * values must grow in the same order, since the placeholders are positional.
 */
#include "accounts/Turnover.h"

#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

QString TurnoverSums::kindText() const
{
    // A zero balance has no side and gives an empty text.
    const Money b = balance();
    if (b.isZero())
        return {};
    return b.isNegative() ? u"بستانكار"_s : u"بدهكار"_s;
}

namespace turnover {

TurnoverQuery forAccount(const AccountRef &a, int year, bool fromPage)
{
    TurnoverQuery q;
    // Lower levels are matched together with the codes above them, so a subsidiary needs both Kcod
    // and Mcod.
    switch (a.level) {
    case AccountNode::SubSubsidiary:
        q.condition = u"Kcod = ? And Mcod = ? And Tcod = ?"_s;
        q.params = {a.kcod, a.mcod, a.tcod};
        q.caption = u"جزء : "_s;
        break;
    case AccountNode::Subsidiary:
        q.condition = u"Kcod = ? And Mcod = ?"_s;
        q.params = {a.kcod, a.mcod};
        q.caption = u"معين : "_s;
        break;
    case AccountNode::General:
        q.condition = u"Kcod = ?"_s;
        q.params = {a.kcod};
        q.caption = u"كل : "_s;
        break;
    case AccountNode::Group:
        q.condition = u"Grup = ?"_s;
        q.params = {a.gcod};
        q.caption = u"گروه : "_s;
        break;
    case AccountNode::HeadGroup:
        q.condition = u"Grupdef = ?"_s;
        q.params = {a.dcod};
        q.caption = fromPage ? u"نوع : "_s : u"سرگروه : "_s;
        break;
    }
    q.caption += a.name;
    if (fromPage) {
        // Draft, confirmed and final vouchers: temporary ones stay out.
        q.condition += u" and Attr in (?, ?, ?)"_s;
        q.params << u"تنظيم"_s << u"تائيد"_s << u"قطعي"_s;
    }
    q.condition += u" And Fyear = ?"_s;
    // The year is bound last. A subsidiary 11/3 for year 1402 from the page binds 11, 3, the three
    // states, 1402.
    q.params << year;
    return q;
}

TurnoverQuery forDetailAccount(qint64 code, const QString &name, int year)
{
    // No state condition here, so vouchers count whatever their Attr.
    return {u"Bcod = ? And Fyear = ?"_s, {code, year}, u"شخص : "_s + name};
}

TurnoverSums compute(fb::Attachment &db, const TurnoverQuery &q, std::optional<std::pair<int, int>> range)
{
    QString sql = u"Select Sum(Bedh) SB, Sum(Best) SC From V_Sanad Where "_s + q.condition;
    QVariantList params = q.params;
    if (range) {
        // Between includes both ends; a range whose first value exceeds its second matches
        // nothing.
        sql += u" And Dat Between ? And ?"_s;
        params << range->first << range->second;
    }
    TurnoverSums s;
    const auto rows = fb::queryRows(db, sql, params);
    if (rows.empty())
        return s;
    // Sum over no rows yields NULL, not zero; a value that gives no decimal becomes an empty
    // Money.
    const auto money = [](const QVariant &v) {
        const std::optional<fb::Decimal> d = fb::toDecimal(v);
        return d ? Money::fromScaled(d->value, d->scale) : Money();
    };
    s.debit = money(rows.front().value(0));
    s.credit = money(rows.front().value(1));
    return s;
}

QString amountText(Money m) { return m.format(u"###,###,###,###; ; "_s); }

} // namespace turnover
