/*
 * Turns a title-list request into one SQL statement with bound values, reads the accounts and
 * builds the rows, headings included. The level picks the base query, and the helpers append
 * conditions and their values to it side by side. Each row read fills the codes of its own level
 * and of the levels above, and may add headings for those the first time they turn up. Chart rows
 * are then sorted by their codes, which puts a heading in front of what belongs under it. The same
 * codes later give the condition that finds a line's voucher rows.
 */
#include "accounts/AccountTitleList.h"

#include "data/fb/Queries.h"

#include <set>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A statement under construction. The text must already have a Where clause, since each condition
// is joined on with And (hence the Where 1=1 of the base queries). Values must be added in the
// order of their question marks.
struct Query {
    QString sql;
    QVariantList params;
    void add(const QString &condition, const QVariantList &values = {})
    {
        sql += u" And "_s + condition;
        params += values;
    }
};

// Bounds left at 0 add nothing, and those that are set must all hold: from 100, to 199 and
// startsWith 12 leave the codes 120 to 129.
void addRange(Query &q, const QString &column, const CodeRange &r)
{
    if (r.from > 0)
        q.add(column + u" >= ?"_s, {r.from});
    if (r.to > 0)
        q.add(column + u" <= ?"_s, {r.to});
    if (r.startsWith > 0)
        q.add(u"Cast("_s + column + u" As VarChar(20)) Starting With ?"_s, {QString::number(r.startsWith)});
}

// The listed account's voucher group: empty, 0, or inside the range.
void addVoucherGroup(Query &q, const QString &column, const CodeRange &r)
{
    // Without this return the Null-or-0 test would stand alone and drop the accounts that do have
    // a voucher group.
    if (!r.isSet())
        return;
    QStringList inside;
    QVariantList values;
    if (r.from > 0) {
        inside << column + u" >= ?"_s;
        values << r.from;
    }
    if (r.to > 0) {
        inside << column + u" <= ?"_s;
        values << r.to;
    }
    // The alternatives are joined with Or inside one pair of brackets, so they cannot loosen the
    // conditions already in the statement. From 3 and to 5 give (column Is Null Or column = 0 Or
    // (column >= ? And column <= ?)) with the values 3 and 5.
    QString cond = u"("_s + column + u" Is Null Or "_s + column + u" = 0"_s;
    if (!inside.isEmpty())
        cond += u" Or ("_s + inside.join(u" And "_s) + u")"_s;
    if (r.startsWith > 0) {
        cond += u" Or Cast("_s + column + u" As VarChar(20)) Starting With ?"_s;
        values << QString::number(r.startsWith);
    }
    q.add(cond + u")"_s, values);
}

// Tests for voucher rows in a subquery, so an account with many of them is still listed once;
// match ties those rows to the account of the outer query. Dates are yyyymmdd numbers and both
// bounds are bound in either case: a from of 0 lies before any date, and a to of 0 becomes
// 99999999, above any date.
void addTurnover(Query &q, const TitleListRequest &r, const QString &match)
{
    if (r.turnover == TurnoverChoice::All)
        return;
    const QString exists = u"Exists (Select 1 From Sanad_D D Join Sanad_M S On S.Code = D.Shom Where "_s + match
        + u" And S.Dat Between ? And ?)"_s;
    q.add(r.turnover == TurnoverChoice::WithTurnover ? exists : u"Not "_s + exists,
          {r.fromDate, r.toDate > 0 ? r.toDate : 99999999});
}

QString blanks(int n) { return QString(n, u' '); }

int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
// Goes through double, which holds whole numbers exactly up to 2 to the power 53.
qint64 longOf(const QVariant &v) { return v.isNull() ? 0 : qint64(v.toDouble()); }

// Serves both as sort order and as identity of a heading. The detail code is not in it, so detail
// rows would all compare equal.
auto keyOf(const TitleRow &r) { return std::make_tuple(r.type, r.group, r.general, r.subsidiary, r.subSubsidiary); }

} // namespace

namespace titlelist {

QString levelCaption(TitleLevel level)
{
    switch (level) {
    case TitleLevel::Types: return u"سرگروه حسابها"_s;
    case TitleLevel::Groups: return u"گروه حسابها"_s;
    case TitleLevel::General: return u"كــل"_s;
    case TitleLevel::Subsidiary: return u"معين"_s;
    case TitleLevel::SubSubsidiary: return u"جزء معين"_s;
    case TitleLevel::Detail: return u"تفصيلي"_s;
    }
    return {};
}

QString noSubSubsidiaryName() { return u"                  #< حساب جزء معين ندارد #>"_s; }

QList<TitleRow> build(fb::Attachment &db, const TitleListRequest &r)
{
    const int level = int(r.level);
    // A heading makes sense only above the listed level: types from Groups down, groups from
    // General down. The window's fillModel() repeats both tests to choose its columns, so the two
    // places have to change together.
    const bool typeOn = r.typeHeadings && level >= 1 && level <= 4;
    const bool groupOn = r.groupHeadings && level >= 2 && level <= 4;
    Query q;
    switch (r.level) {
    case TitleLevel::Types:
        q.sql = u"Select Code, Name From GrupDef Where 1=1"_s;
        break;
    case TitleLevel::Groups:
        q.sql = u"Select G.FType, G.Code, G.Name, D.Name From Grup G Left Join GrupDef D On D.Code = G.FType Where 1=1"_s;
        break;
    case TitleLevel::General:
    case TitleLevel::Subsidiary:
    case TitleLevel::SubSubsidiary: {
        // The rows are read by position: these columns are 0 to 6, M.MCod and M.Name become 7 and
        // 8, T.TCod and T.TName 9 and 10. A column put in between would shift the reading below.
        q.sql = u"Select G.FType, K.GCod, K.KCod, K.Name, K.FType, G.Name, D.Name"_s;
        QString from = u" From Koll K Join Grup G On G.Code = K.GCod Left Join GrupDef D On D.Code = G.FType"_s;
        if (level >= 3) {
            q.sql += u", M.MCod, M.Name"_s;
            from += u" Join Moin M On M.KCod = K.KCod"_s;
        }
        if (level == 4) {
            q.sql += u", T.TCod, T.TName"_s;
            // Every subsidiary, with no sub-subsidiary when it has none (all items only).
            from += r.turnover == TurnoverChoice::All ? u" Left Join Tfsl T On T.KCod = M.KCod And T.MCod = M.MCod"_s
                                                       : u" Join Tfsl T On T.KCod = M.KCod And T.MCod = M.MCod"_s;
        }
        q.sql += from + u" Where 1=1"_s;
        addRange(q, u"K.GCod"_s, r.group);
        addRange(q, u"K.KCod"_s, r.general);
        if (level >= 3)
            addRange(q, u"M.MCod"_s, r.subsidiary);
        // A range here also drops the subsidiaries without sub-subsidiaries, since no comparison
        // with the outer join's Null is true.
        if (level == 4)
            addRange(q, u"T.TCod"_s, r.subSubsidiary);
        // The voucher group is that of the listed level; a sub-subsidiary without one of its own
        // uses its subsidiary's.
        addVoucherGroup(q, level == 2 ? u"K.Gsnd"_s : level == 3 ? u"M.Gsnd"_s : u"Coalesce(T.Gsnd, M.Gsnd)"_s,
                        r.voucherGroup);
        if (level == 3)
            addTurnover(q, r, u"D.KCod = M.KCod And D.MCod = M.MCod"_s);
        if (level == 4)
            addTurnover(q, r, u"D.KCod = T.KCod And D.MCod = T.MCod And D.TCod = T.TCod"_s);
        break;
    }
    case TitleLevel::Detail:
        q.sql = u"Select P.Code, P.Name From Person P Where 1=1"_s;
        addRange(q, u"P.Code"_s, r.detail);
        if (r.detailKind > 0)
            q.add(u"P.Attr = ?"_s, {r.detailKind});
        if (!r.detailAccess.text.isEmpty())
            q.add(u"("_s + r.detailAccess.text + u")"_s, r.detailAccess.params);
        addVoucherGroup(q, u"P.Gsnd"_s, r.voucherGroup);
        addTurnover(q, r, u"D.BCod = P.Code"_s);
        q.sql += u" Order By P.Code"_s;
        break;
    }
    const std::vector<QVariantList> read = fb::queryRows(db, q.sql, q.params);

    QList<TitleRow> rows;
    // Keys of the headings made so far. The chart queries have no Order By, so rows of one group
    // may arrive scattered, and comparing with the previous row alone would not catch repeats.
    std::set<std::tuple<int, int, int, int, qint64>> headings;
    // Five blanks for each kind of heading switched on. With both on, general accounts are
    // indented by 10, subsidiaries by 15 and sub-subsidiaries by 20.
    const int prefix2 = (typeOn ? 5 : 0) + (groupOn ? 5 : 0);
    auto addHeading = [&](const TitleRow &h) {
        if (headings.count(keyOf(h)))
            return;
        headings.insert(keyOf(h));
        rows.append(h);
    };
    for (const QVariantList &v : read) {
        TitleRow row;
        switch (r.level) {
        case TitleLevel::Types:
            row.type = intOf(v[0]);
            row.name = v[1].toString().trimmed();
            break;
        case TitleLevel::Groups:
            row.type = typeOn ? intOf(v[0]) : 0;
            row.group = intOf(v[1]);
            row.name = blanks(typeOn ? 5 : 0) + v[2].toString().trimmed();
            if (typeOn)
                addHeading({row.type, 0, 0, 0, 0, 0, v[3].toString().trimmed(), {}, {}, true});
            break;
        case TitleLevel::General:
        case TitleLevel::Subsidiary:
        case TitleLevel::SubSubsidiary: {
            // A level whose headings are off keeps code 0 and so has no effect on the order: with
            // both off, general accounts follow their own codes alone.
            row.type = typeOn ? intOf(v[0]) : 0;
            row.group = groupOn ? intOf(v[1]) : 0;
            row.general = intOf(v[2]);
            row.kind = v[4].toString().trimmed();
            row.groupName = v[5].toString().trimmed();
            const QString generalName = v[3].toString().trimmed();
            if (typeOn)
                addHeading({row.type, 0, 0, 0, 0, 0, v[6].toString().trimmed(), {}, {}, true});
            if (groupOn)
                addHeading({row.type, row.group, 0, 0, 0, 0, blanks(typeOn ? 4 : 0) + row.groupName, {}, {}, true});
            // The break leaves the switch, not the loop, so the row still reaches the append
            // below. The general account is the listed item here, not a heading.
            if (level == 2) {
                row.name = blanks(prefix2) + generalName;
                break;
            }
            addHeading({row.type, row.group, row.general, 0, 0, 0, blanks(prefix2) + generalName, {}, {}, true});
            row.subsidiary = intOf(v[7]);
            const QString subsidiaryName = v[8].toString().trimmed();
            if (level == 3) {
                row.name = blanks(prefix2 + 5) + subsidiaryName;
                break;
            }
            addHeading({row.type, row.group, row.general, row.subsidiary, 0, 0, blanks(prefix2 + 5) + subsidiaryName, {}, {}, true});
            if (v[9].isNull())
                continue; // a subsidiary without sub-subsidiaries shows as its heading alone
            row.subSubsidiary = longOf(v[9]);
            row.name = blanks(prefix2 + 10) + v[10].toString().trimmed();
            break;
        }
        case TitleLevel::Detail:
            row.detail = longOf(v[0]);
            row.name = v[1].toString().trimmed();
            break;
        }
        rows.append(row);
    }
    // A missing code is 0 and sorts first: the group heading (1, 10, 0, 0, 0) comes before the
    // general account (1, 10, 101, 0, 0), and that before its subsidiary (1, 10, 101, 5, 0).
    // Detail rows arrive already ordered by the database.
    if (r.level != TitleLevel::Detail)
        std::stable_sort(rows.begin(), rows.end(), [](const TitleRow &a, const TitleRow &b) { return keyOf(a) < keyOf(b); });
    return rows;
}

} // namespace titlelist

namespace titlelist {

// A row with general 101 and subsidiary 5 in year 1402 gives vs.FYEAR = ? And vs.KCOD = ? And
// vs.MCOD = ? with the values 1402, 101 and 5. Codes of 0 set no limit, so a heading covers
// everything below it.
BoundCondition voucherRowsCondition(const TitleRow &row, int fiscalYear)
{
    BoundCondition c{u"vs.FYEAR = ?"_s, {fiscalYear}};
    if (row.type > 0) {
        c.text += u" And vs.GRUP In (Select Code From Grup Where FType = ?)"_s;
        c.params << row.type;
    }
    const std::pair<const char *, qint64> codes[] = {{"GRUP", row.group},          {"KCOD", row.general},
                                                     {"MCOD", row.subsidiary},     {"TCOD", row.subSubsidiary},
                                                     {"BCOD", row.detail}};
    for (const auto &[column, value] : codes)
        if (value > 0) {
            c.text += u" And vs."_s + QLatin1String(column) + u" = ?"_s;
            c.params << value;
        }
    return c;
}

} // namespace titlelist
