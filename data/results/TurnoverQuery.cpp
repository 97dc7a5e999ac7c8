/*
 * Builds and runs one SQL statement that sums voucher rows by the requested keys and then joins
 * names onto the sums. The key table in keyInfos() drives both the statement and the matching
 * table columns, so the two agree by name. open() reads the company's active year, builds the text
 * with sql() and the values with params(), and returns the stream; appendTo() feeds that stream
 * into a table. The text and the values must come from the same request and the same choice of
 * year limit, or the placeholders and parameters no longer match.
 */
#include "data/results/TurnoverQuery.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/results/StreamToTable.h"
#include "data/results/VoucherRowSource.h"

#include <algorithm>

namespace results {

namespace {

// One row of the key table. The alias in nameJoin must be N_ followed by column, because sql()
// builds the selected name field from that same alias. The join reads the summed rows as t, so it
// can use only columns that are among the keys.
struct KeyInfo {
    TurnoverKey key;
    const char *column;     // in the voucher view
    const char *source;     // where the summing query reads it
    const char *nameColumn; // in the voucher view ("" when none)
    const char *nameJoin;   // LEFT JOIN of the name onto the summed rows (alias N_<column>)
    std::vector<TurnoverKey> needs; // keys the name's lookup needs besides this one
};

const std::vector<KeyInfo> &keyInfos()
{
    // Built once and kept for the life of the program, so the references infoOf() returns stay
    // valid.
    static const std::vector<KeyInfo> infos = {
        {TurnoverKey::Group, "GRUP", "K.GCOD", "GRUP_NAME", "GRUP N_GRUP ON N_GRUP.CODE = t.GRUP", {}},
        {TurnoverKey::AccountType, "GRUPDEF", "G.FTYPE", "GRPDF_NAME",
         "GRUPDEF N_GRUPDEF ON N_GRUPDEF.CODE = t.GRUPDEF", {}},
        {TurnoverKey::General, "KCOD", "D.KCOD", "KOLL_NAME", "KOLL N_KCOD ON N_KCOD.KCOD = t.KCOD", {}},
        {TurnoverKey::Subsidiary, "MCOD", "D.MCOD", "MOIN_NAME",
         "MOIN N_MCOD ON N_MCOD.KCOD = t.KCOD AND N_MCOD.MCOD = t.MCOD", {TurnoverKey::General}},
        {TurnoverKey::SubSubsidiary, "TCOD", "D.TCOD", "TFSL_NAME",
         "TFSL N_TCOD ON N_TCOD.KCOD = t.KCOD AND N_TCOD.MCOD = t.MCOD AND N_TCOD.TCOD = t.TCOD",
         {TurnoverKey::General, TurnoverKey::Subsidiary}},
        {TurnoverKey::Detail, "BCOD", "D.BCOD", "PERSON_NAME", "PERSON N_BCOD ON N_BCOD.CODE = t.BCOD", {}},
        {TurnoverKey::Detail2, "BCOD2", "D.BCOD2", "PERSON2_NAME", "PERSON N_BCOD2 ON N_BCOD2.CODE = t.BCOD2", {}},
        {TurnoverKey::Detail3, "BCOD3", "D.BCOD3", "PERSON3_NAME", "PERSON N_BCOD3 ON N_BCOD3.CODE = t.BCOD3", {}},
        {TurnoverKey::CostCentre, "ZCOD", "D.ZCOD", "MRKZ_NAME", "MRKZ N_ZCOD ON N_ZCOD.CODE = t.ZCOD", {}},
        {TurnoverKey::CostCentre2, "ZCOD2", "D.ZCOD2", "MRKZ2_NAME", "MRKZ N_ZCOD2 ON N_ZCOD2.CODE = t.ZCOD2", {}},
        {TurnoverKey::CostCentre3, "ZCOD3", "D.ZCOD3", "MRKZ3_NAME", "MRKZ N_ZCOD3 ON N_ZCOD3.CODE = t.ZCOD3", {}},
        {TurnoverKey::Currency, "TYPZ", "D.TYPZ", "ARZNAME", "ARZ N_TYPZ ON N_TYPZ.CODE = t.TYPZ", {}},
        {TurnoverKey::Goods, "KALA", "D.KALA", "KALA_NAME", "PART N_KALA ON N_KALA.CODE = t.KALA", {}},
        {TurnoverKey::VoucherGroup, "GSND", "M.GSND", "GSND_NAME", "GSND N_GSND ON N_GSND.CODE = t.GSND", {}},
        {TurnoverKey::Year, "FYEAR", "M.FYEAR", "", "", {}},
    };
    return infos;
}

const KeyInfo &infoOf(TurnoverKey key)
{
    for (const KeyInfo &info : keyInfos())
        if (info.key == key)
            return info;
    throw std::invalid_argument("unknown turnover key");
}

bool hasKey(const TurnoverRequest &r, TurnoverKey key)
{
    return std::find(r.keys.begin(), r.keys.end(), key) != r.keys.end();
}

// Whether a key's name can be looked up from the keys summed by.
bool nameShown(const TurnoverRequest &r, const KeyInfo &info)
{
    if (!r.names || !*info.nameColumn)
        return false;
    // A subsidiary name needs KCOD as well as MCOD. Summed by MCOD alone, t has no KCOD column and
    // the join would not compile, so the name is left out. The order of the keys does not matter
    // here.
    return std::all_of(info.needs.begin(), info.needs.end(), [&](TurnoverKey k) { return hasKey(r, k); });
}

} // namespace

QString turnoverKeyColumn(TurnoverKey key) { return QLatin1String(infoOf(key).column); }
QString turnoverNameColumn(TurnoverKey key) { return QLatin1String(infoOf(key).nameColumn); }

void addTurnoverColumns(ResultTable &table, const TurnoverRequest &request)
{
    // A key listed twice makes addColumn() throw std::logic_error for the repeated name.
    for (TurnoverKey key : request.keys)
        table.addColumn(turnoverKeyColumn(key), ColumnKind::Integer);
    table.addAmountColumn(QStringLiteral("BEDH"));
    table.addAmountColumn(QStringLiteral("BEST"));
    if (request.currencyAmounts) {
        table.addAmountColumn(QStringLiteral("BEDZ"));
        table.addAmountColumn(QStringLiteral("BESZ"));
    }
    table.addColumn(QStringLiteral("ROWS_SUMMED"), ColumnKind::Integer);
    // The same test decides the joins in sql(), so a name column exists here exactly when the
    // statement selects it.
    for (TurnoverKey key : request.keys)
        if (nameShown(request, infoOf(key)))
            table.addColumn(turnoverNameColumn(key), ColumnKind::Text);
}

QString TurnoverQuery::sql(const TurnoverRequest &request, bool activeYear)
{
    QStringList keys;
    for (TurnoverKey key : request.keys)
        keys << QStringLiteral("vs.") + QLatin1String(infoOf(key).column);
    QString sums = QStringLiteral("SUM(vs.BEDH) AS BEDH, SUM(vs.BEST) AS BEST");
    if (request.currencyAmounts)
        sums += QStringLiteral(", SUM(vs.BEDZ) AS BEDZ, SUM(vs.BESZ) AS BESZ");
    sums += QStringLiteral(", COUNT(*) AS ROWS_SUMMED");

    QString summed = QStringLiteral("SELECT ");
    for (const QString &k : keys)
        summed += k + QStringLiteral(", ");
    // The two flags tell the row source that a key needs the general account's group or its
    // account type, even when the condition mentions neither. Only the filter's text is used here,
    // so the 0 goes into no parameter list; params() supplies the real year.
    summed += sums + QStringLiteral(" FROM ")
        + voucherRowSource(request.condition, hasKey(request, TurnoverKey::Group),
                           hasKey(request, TurnoverKey::AccountType))
        + voucherRowFilter(request.condition, request.params, activeYear ? std::optional<qint64>(0) : std::nullopt)
              .where;
    // Without keys the sums run over the whole selection and give one row even when nothing
    // matches: ROWS_SUMMED is then 0 and the sums are NULL.
    if (!keys.isEmpty())
        summed += QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));

    // Names are joined outside the sum, so each is looked up per result row. For the key General
    // alone this gives SELECT t.*, N_KCOD.NAME AS KOLL_NAME FROM (the sums) t LEFT JOIN KOLL
    // N_KCOD ON N_KCOD.KCOD = t.KCOD. The left join keeps a sum whose code is NULL or has no name
    // row.
    QStringList names;
    QStringList joins;
    for (TurnoverKey key : request.keys) {
        const KeyInfo &info = infoOf(key);
        if (!nameShown(request, info))
            continue;
        const QString alias = QStringLiteral("N_") + QLatin1String(info.column);
        // The name field of TFSL is TNAME; the other name tables use NAME.
        const QString nameField = key == TurnoverKey::SubSubsidiary ? QStringLiteral("TNAME") : QStringLiteral("NAME");
        names << QStringLiteral("%1.%2 AS %3").arg(alias, nameField, QLatin1String(info.nameColumn));
        joins << QStringLiteral(" LEFT JOIN ") + QLatin1String(info.nameJoin);
    }
    if (names.isEmpty())
        return summed;
    return QStringLiteral("SELECT t.*, ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + summed
        + QStringLiteral(") t") + joins.join(QString());
}

QVariantList TurnoverQuery::params(const TurnoverRequest &request, std::optional<qint64> activeYear)
{
    return voucherRowFilter(request.condition, request.params, activeYear).params;
}

std::unique_ptr<fb::RowStream> TurnoverQuery::open(fb::Attachment &db, const TurnoverRequest &request,
                                                   fb::Transaction *transaction)
{
    // Read once and passed to both calls, so the year's placeholder and its value are present or
    // absent together. It is read in the caller's transaction when one is given, as the rows are.
    const std::optional<qint64> activeYear = companyActiveYear(db, transaction);
    return std::make_unique<fb::RowStream>(db, sql(request, activeYear.has_value()), params(request, activeYear),
                                           transaction);
}

qint64 TurnoverQuery::appendTo(ResultTable &table, fb::Attachment &db, const TurnoverRequest &request,
                       fb::Transaction *transaction, const fb::RowStream::CancelCheck &cancelled)
{
    // Opening inside the callback means a failure to read the active year or start the statement
    // also clears the table.
    return appendOpenedRows(table, [&] { return open(db, request, transaction); }, cancelled);
}

} // namespace results
