/*
 * Feeds a trial balance from the database: grouped turnover rows, and account names from the chart
 * tables. Every query runs in one snapshot transaction opened by the constructor, so both passes
 * and the names see the same state of the data. aggregate() loads the name tables before its
 * statement runs, and fillNames() then only looks names up in memory. The turnover query itself
 * carries no names.
 */
#include "reports/TrialBalanceSource.h"

#include "data/fb/CancellableCall.h"
#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "data/results/VoucherRowSource.h"

#include <QStringList>
#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The codes each level sums by.
std::vector<results::TurnoverKey> levelKeys(const TrialBalanceChoice &c)
{
    using K = results::TurnoverKey;
    // These keys must cover the codes that the level's row key in the trial balance uses; a code
    // not summed by reads as 0 there.
    switch (c.level) {
    case TrialLevel::Groups:
        return {K::Group};
    case TrialLevel::General:
        return {K::Group, K::General};
    case TrialLevel::Subsidiary:
        return {K::Group, K::General, K::Subsidiary};
    case TrialLevel::SubSubsidiary:
        return {K::Group, K::General, K::Subsidiary, K::SubSubsidiary};
    case TrialLevel::Detail:
        return {K::Detail};
    case TrialLevel::AccountDetail:
        return {K::Group, K::General, K::Subsidiary, K::SubSubsidiary, K::Detail};
    }
    return {};
}

// NULL or a negative column index gives zero; otherwise the decimal's value and scale are passed
// on, with no detour through floating point.
Money moneyOf(const fb::Statement &st, int column)
{
    if (column < 0 || st.isNull(column))
        return {};
    const fb::Decimal d = st.toDecimal(column);
    return Money::fromScaled(d.value, d.scale);
}

// Codes kept as DOUBLE PRECISION in the voucher rows are whole numbers.
qint64 codeOf(const fb::Statement &st, int column)
{
    if (column < 0 || st.isNull(column))
        return 0;
    const fb::ColumnType type = st.column(column).type;
    // Floating-point codes are floored before conversion, so 1203.0 gives 1203 and a stray 12.7
    // gives 12.
    if (type == fb::ColumnType::Double || type == fb::ColumnType::Float)
        return qint64(std::llround(std::floor(st.toDouble(column))));
    return st.toInt64(column);
}

// The caller passes the main column because it differs by table: TNAME in TFSL, NAME in the
// others. The Latin and remarks columns have the same names everywhere.
QString nameColumn(TrialNames names, const QString &main)
{
    switch (names) {
    case TrialNames::Latin:
        return u"NAM1"_s;
    case TrialNames::Remarks:
        return u"NAM2"_s;
    case TrialNames::Main:
        break;
    }
    return main;
}

} // namespace

// The transaction starts here, so the snapshot dates from construction; a new source is needed to
// see later changes.
TrialBalanceSource::TrialBalanceSource(fb::Attachment &db)
    : m_db(db), m_tr(std::make_unique<fb::Transaction>(db, fb::TransactionOptions::snapshot()))
{
    m_tr->start();
}

TrialBalanceSource::~TrialBalanceSource()
{
    // An exception must not leave a destructor, so a failed commit is swallowed.
    try {
        if (m_tr->isActive())
            m_tr->commit();
    } catch (...) {
        // A read-only transaction that cannot end is rolled back by its object.
    }
}

QString TrialBalanceSource::viewOf(TrialNames names)
{
    switch (names) {
    case TrialNames::Latin:
        return u"V_SANAD2"_s;
    case TrialNames::Remarks:
        return u"V_SANAD3"_s;
    case TrialNames::Main:
        break;
    }
    return u"V_SANAD"_s;
}

results::TurnoverRequest TrialBalanceSource::requestFor(const TrialBalanceChoice &choice,
                                                        const BoundCondition &condition, TrialSums sums)
{
    results::TurnoverRequest r;
    r.keys = levelKeys(choice);
    // Both passes add the currency key, even the one that sums rial, so that their rows meet under
    // the same key when merged.
    if (choice.columns == TrialColumns::RialCurrency)
        r.keys.push_back(results::TurnoverKey::Currency);
    r.condition = condition.text;
    r.params = condition.params;
    r.currencyAmounts = sums == TrialSums::Currency;
    // Names are filled in from memory by fillNames(), so the query need not fetch them with each
    // row.
    r.names = false;
    return r;
}

// Name tables held in memory, keyed as the chart is: general accounts by KCOD alone, subsidiaries
// by KCOD and MCOD, sub-subsidiaries by all three codes.
struct TrialBalanceSource::RowNames {
    QHash<int, QString> groups, generals;
    QHash<QPair<int, int>, QString> subsidiaries;
    std::map<std::tuple<int, int, qint64>, QString> subSubsidiaries;
    QHash<qint64, QString> details;
};

// The names the voucher view of the name source gives: groups, general
// accounts and subsidiaries by NAME; sub-subsidiaries and detail accounts by
// TNAME/NAME, NAM1 or NAM2.
const TrialBalanceSource::RowNames &TrialBalanceSource::rowNames(const TrialBalanceChoice &choice)
{
    // Loaded once, for the level and name column of the first call. Later calls return the same
    // tables whatever their choice, so one source object serves one choice.
    if (m_names)
        return *m_names;
    m_names = std::make_unique<RowNames>();
    const int level = int(choice.level);
    // Each level loads only the names its rows can show. Level 3 also needs the subsidiaries,
    // whose name stands in when a sub-subsidiary has none.
    if (level == 0 || level == 5)
        m_names->groups = groupNames(TrialNames::Main);
    if (level == 1 || level == 5)
        m_names->generals = generalNames(TrialNames::Main);
    if (level == 2 || level == 3 || level == 5)
        m_names->subsidiaries = subsidiaryNames(TrialNames::Main);
    if (level == 3 || level == 5)
        for (const QVariantList &r : fb::queryRows(
                 m_db, *m_tr, u"Select KCOD, MCOD, TCOD, "_s + nameColumn(choice.names, u"TNAME"_s) + u" From TFSL"_s)) {
            const std::optional<fb::Decimal> t = fb::toDecimal(r.value(2));
            // The code is brought to scale 0 to match the whole-number tcod of the turnover rows;
            // one that cannot be read is stored under 0.
            m_names->subSubsidiaries[{r.value(0).toInt(), r.value(1).toInt(), t ? t->rescaled(0).value : 0}] =
                r.value(3).toString().trimmed();
        }
    if (level == 4 || level == 5)
        for (const QVariantList &r :
             fb::queryRows(m_db, *m_tr, u"Select CODE, "_s + nameColumn(choice.names, u"NAME"_s) + u" From PERSON"_s)) {
            const std::optional<fb::Decimal> code = fb::toDecimal(r.value(0));
            // A person without a readable code is skipped, as no turnover row could be matched to
            // it.
            if (code)
                m_names->details.insert(code->rescaled(0).value, r.value(1).toString().trimmed());
        }
    return *m_names;
}

bool TrialBalanceSource::aggregate(const TrialBalanceChoice &choice, const BoundCondition &condition, TrialSums sums,
                                   const std::function<bool(const TrialAggregateRow &)> &take,
                                   const std::function<bool()> &keepGoing)
{
    // Must come first: fillNames() is const and cannot load anything when `take` calls it during
    // the fetch.
    rowNames(choice);
    if (!m_activeYearRead) {
        // The voucher view's limit to one fiscal year, read once and bound.
        m_activeYear = results::companyActiveYear(m_db, m_tr.get());
        m_activeYearRead = true;
    }
    // One execution for the whole pass. The engine sums it before its first
    // row arrives: a cancel meanwhile stops the statement in the engine.
    const results::TurnoverRequest request = requestFor(choice, condition, sums);
    fb::Statement st(m_db, *m_tr, results::TurnoverQuery::sql(request, m_activeYear.has_value()));
    const bool currency = sums == TrialSums::Currency;
    // Columns are found by name because the set of keys varies with the level. The currency pass
    // reads BEDZ and BESZ, the rial pass BEDH and BEST.
    const int cGrup = st.columnIndex(u"GRUP"_s), cKcod = st.columnIndex(u"KCOD"_s),
              cMcod = st.columnIndex(u"MCOD"_s), cTcod = st.columnIndex(u"TCOD"_s),
              cBcod = st.columnIndex(u"BCOD"_s), cTypz = st.columnIndex(u"TYPZ"_s),
              cDebit = st.columnIndex(currency ? u"BEDZ"_s : u"BEDH"_s),
              cCredit = st.columnIndex(currency ? u"BESZ"_s : u"BEST"_s);
    // One row object is reused for the whole pass, so `take` must copy whatever it wants to keep.
    TrialAggregateRow r;
    {
        // The year goes last, after the condition's own values, and is bound only when the
        // statement was built with a place for it.
        QVariantList params = condition.params;
        if (m_activeYear)
            params << *m_activeYear;
        // keepGoing is consulted only while the statement executes; once rows arrive, a stop comes
        // through the result of `take`.
        if (!fb::runCancellable(m_db, [&] { st.execute(params); }, keepGoing))
            return false;
        while (st.fetch()) {
            r.grup = int(codeOf(st, cGrup));
            r.kcod = int(codeOf(st, cKcod));
            r.mcod = int(codeOf(st, cMcod));
            r.tcod = codeOf(st, cTcod);
            r.bcod = codeOf(st, cBcod);
            r.currency = int(codeOf(st, cTypz));
            r.debit = moneyOf(st, cDebit);
            r.credit = moneyOf(st, cCredit);
            if (!take(r)) {
                st.closeCursor();
                return false;
            }
        }
    }
    return true;
}

// Does nothing until the names are loaded. A code missing from the chart, or a table not loaded
// for the level, gives an empty name.
void TrialBalanceSource::fillNames(TrialAggregateRow &r) const
{
    if (!m_names)
        return;
    const RowNames &names = *m_names;
    r.grupName = names.groups.value(r.grup);
    r.kollName = names.generals.value(r.kcod);
    r.moinName = names.subsidiaries.value({r.kcod, r.mcod});
    const auto t = names.subSubsidiaries.find({r.kcod, r.mcod, r.tcod});
    r.tfslName = t == names.subSubsidiaries.end() ? QString() : t->second;
    r.personName = names.details.value(r.bcod);
}

// Expects the code in the first column and the name in the second. Names are trimmed so that
// stored blanks do not disturb the indents added later; if a code repeats, its last row wins.
QHash<int, QString> TrialBalanceSource::namesByCode(const QString &sql)
{
    QHash<int, QString> map;
    for (const QVariantList &r : fb::queryRows(m_db, *m_tr, sql))
        map.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
    return map;
}

// Serves two callers: rowNames() with the main names, and the tree's parent rows with the chosen
// name column.
QHash<int, QString> TrialBalanceSource::groupNames(TrialNames names)
{
    return namesByCode(u"Select CODE, "_s + nameColumn(names, u"NAME"_s) + u" From GRUP"_s);
}

QHash<int, QString> TrialBalanceSource::generalNames(TrialNames names)
{
    return namesByCode(u"Select KCOD, "_s + nameColumn(names, u"NAME"_s) + u" From KOLL"_s);
}

// Keyed by both codes, because an MCOD identifies a subsidiary only together with its KCOD.
QHash<QPair<int, int>, QString> TrialBalanceSource::subsidiaryNames(TrialNames names)
{
    QHash<QPair<int, int>, QString> map;
    for (const QVariantList &r :
         fb::queryRows(m_db, *m_tr, u"Select KCOD, MCOD, "_s + nameColumn(names, u"NAME"_s) + u" From MOIN"_s))
        map.insert({r.value(0).toInt(), r.value(1).toInt()}, r.value(2).toString().trimmed());
    return map;
}

QHash<int, QString> TrialBalanceSource::currencyNames()
{
    // The cast delivers CODE as an integer, the form in which namesByCode() keys its map.
    return namesByCode(u"Select Cast(CODE As Integer), NAME From ARZ"_s);
}
