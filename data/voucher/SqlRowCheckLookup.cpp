/*
 * Answers the row check's questions with one query each, sent through the environment's readValue
 * or readRows. Look-ups made inside a ReadScope therefore share its transaction, while outside one
 * each opens its own. The two account look-ups differ in their SQL and meet in accountFlags, which
 * turns the row into flags. The environment is held by reference and must outlive this object.
 */
#include "data/voucher/SqlRowCheckLookup.h"


namespace voucher {

namespace {

int intOf(const QVariant &v)
{
    // No row and a NULL column both become 0, so kollGsnd cannot tell a missing account from one
    // without a group.
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

} // namespace

int SqlRowCheckLookup::kollGsnd(int kcod)
{
    return intOf(m_env.readValue(QStringLiteral("SELECT GSND FROM KOLL WHERE KCOD = ?"), {kcod}));
}

std::optional<AccountFlags> SqlRowCheckLookup::moin(int kcod, int mcod)
{
    return accountFlags(QStringLiteral("SELECT NAME, HASBCOD, HASTFSL, HASCODEPEIGIRI, HASDATEPEIGIRI, GSND, LINK1 "
                                       "FROM MOIN WHERE KCOD = ? AND MCOD = ?"),
                        {kcod, mcod}, false);
}

std::optional<AccountFlags> SqlRowCheckLookup::tfsl(int kcod, int mcod, qint64 tcod)
{
    return accountFlags(QStringLiteral("SELECT TNAME, HASBCOD, HASRELATION, HASCODEPEIGIRI, HASDATEPEIGIRI, GSND, LINK1 "
                                       "FROM TFSL WHERE KCOD = ? AND MCOD = ? AND TCOD = ?"),
                        {kcod, mcod, tcod}, true);
}

// Columns are read by position, so both callers' SELECT lists must keep the same order; only the
// third differs in meaning, and subSubsidiary picks its target.
std::optional<AccountFlags> SqlRowCheckLookup::accountFlags(const QString &sql, const QVariantList &params,
                                                            bool subSubsidiary)
{
    const auto rows = m_env.readRows(sql, params);
    // An unknown account gives nullopt, distinct from a found one whose flags are blank.
    if (rows.empty())
        return std::nullopt;
    const QVariantList &r = rows.front();
    AccountFlags f;
    f.name = r[0].toString();
    f.hasBCod = r[1].toString();
    (subSubsidiary ? f.hasRelation : f.hasTfsl) = r[2].toString();
    f.hasCodePeigiri = r[3].toString();
    f.hasDatePeigiri = r[4].toString();
    f.gsnd = intOf(r[5]);
    f.link1 = r[6].toString();
    return f;
}

std::optional<PersonInfo> SqlRowCheckLookup::person(qint64 code)
{
    const auto rows =
        m_env.readRows(QStringLiteral("SELECT GSND FROM PERSON WHERE CODE = ?"), {code});
    if (rows.empty())
        return std::nullopt;
    PersonInfo p;
    p.gsnd = intOf(rows.front()[0]);
    return p;
}

// With link1 "01, 04,12" the searched text is ",01,04,12,": PTYP 4 matches as ",04,", 12 as
// ",12,", and the enclosing commas keep 2 from matching inside 12.
bool SqlRowCheckLookup::personInKinds(qint64 code, const QString &link1)
{
    // The stored list holds two-digit kind numbers joined by commas ("01,04,12");
    // a kind matches its two-digit or its plain form. The list is a bound text.
    return m_env.readValue(
                          QStringLiteral("SELECT 1 FROM BLNK WHERE CODE = ? AND "
                                         "(POSITION(',' || PTYP || ',' IN ',' || REPLACE(CAST(? AS VARCHAR(255)), ' ', '') || ',') > 0 "
                                         "OR POSITION(',0' || PTYP || ',' IN ',' || REPLACE(CAST(? AS VARCHAR(255)), ' ', '') || ',') > 0) "
                                         "ROWS 1"),
                          {code, link1, link1})
        .isValid();
}

bool SqlRowCheckLookup::trackingCodeUsed(int fyear, int kcod, int mcod, qint64 tcod, const QString &pcod,
                                         int ownShom)
{
    QString sql = QStringLiteral("SELECT FIRST 1 SD.SHOM FROM SANAD_D SD JOIN SANAD_M SM ON SD.SHOM = SM.CODE "
                                 "WHERE SM.FYEAR = ? AND SD.KCOD = ? AND SD.MCOD = ?");
    QVariantList params{fyear, kcod, mcod};
    // Without a positive tcod the condition is dropped, and a use under any TCOD of the account
    // counts.
    if (tcod > 0) {
        sql += QStringLiteral(" AND SD.TCOD = ?");
        params << tcod;
    }
    // Appended last so the placeholders stay in step with params; rows of voucher ownShom itself
    // are not counted as a use.
    sql += QStringLiteral(" AND SD.PCOD = ? AND SD.SHOM <> ?");
    params << pcod << ownShom;
    return m_env.readValue(sql, params).isValid();
}

} // namespace voucher
