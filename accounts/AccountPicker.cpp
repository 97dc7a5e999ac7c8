/*
 * Keeps a chain of lists in step, from general accounts down to detail accounts. A move in one
 * list reads the list below it again, through the handlers connected in the constructor, and the
 * links of the current account decide which detail lists are offered. prepare sets what is visible
 * before it opens the first list, because the handlers depend on it. choose then collects the
 * codes and names from the rows the lists stand on.
 */
#include "accounts/AccountPicker.h"

#include "accounts/LinkList.h"
#include "accounts/NameMatch.h"
#include "data/FieldMapper.h"
#include "shell/Digits.h"

using namespace Qt::StringLiterals;

namespace {

// The blank row heads the general and detail lists, so that "none" can be chosen.
const QString BlankGeneral = u"Select Cast(0 as SmallInt) as Kcod, Cast(Null as Char(60)) As Name From RDB$Database Union "_s;
// The blank row's code is 0, which codeText turns into an empty text when a choice is made.
const QString BlankDetail =
    u"Select Cast(0 as Double Precision) as Code, Cast(Null as Char(60)) As Name From RDB$Database Union "_s;

// A code typed into a title filter: a whole number, or nothing matches.
void addCodeFilter(QString &sql, QVariantList &params, const QString &column, const QString &typed)
{
    // Text that is not a whole number must not drop the filter: "12a" adds a condition that is
    // never true, while blanks alone add nothing.
    const QString t = ToLatinDigits(typed).trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const qint64 code = t.toLongLong(&ok);
    if (!ok) {
        sql += u" And 1 = 0"_s;
        return;
    }
    // The column name goes into the statement as it stands, so callers pass fixed names; the typed
    // code is bound as a value.
    sql += u" And "_s + column + u" = ?"_s;
    params << code;
}

void addNameFilter(QString &sql, QVariantList &params, const QString &column, const QString &typed)
{
    // The name is not trimmed, so a single space already counts as a filter.
    if (typed.isEmpty())
        return;
    const BoundCondition c = namematch::contains(column, typed);
    sql += u" And "_s + c.text;
    params << c.params;
}

// Null, 0 and negative codes all give an empty text, which is how a result says that nothing was
// chosen.
QString codeText(const QVariant &v)
{
    return v.isValid() && v.toDouble() > 0 ? FieldMapper::plainText(v) : QString();
}

} // namespace

// The names stay as they are, so a reader has to test the code before using the name beside it.
void PickerResult::clearCodes()
{
    LKoll.clear();
    LMoin.clear();
    LTfsl.clear();
    LPerson.clear();
    LBCod2.clear();
    LBCod3.clear();
}

AccountPicker::AccountPicker(fb::Attachment *db, QObject *parent)
    : QObject(parent), general(db), subsidiary(db), subSubsidiary(db)
{
    for (QueryRows *&d : detail)
        d = new QueryRows(db, this);
    // Connected before any list is opened, so that the first read in prepare already reaches the
    // lower levels.
    connect(&general, &QueryRows::currentChanged, this, &AccountPicker::generalMoved);
    connect(&subsidiary, &QueryRows::currentChanged, this, &AccountPicker::subsidiaryMoved);
    connect(&subSubsidiary, &QueryRows::currentChanged, this, &AccountPicker::subSubsidiaryMoved);
}

// A lower level brings the levels above it along. With mask "101000" and the tcod switch on, the
// third level is shown and so are the first two, although the second character is "0"; with the
// switch off only the general list remains.
void AccountPicker::prepare(const QString &mask, const LevelSwitches &levels, int kcod, int mcod,
                            const QVariant &tcod, const std::array<QVariant, 3> &bcod)
{
    m_levels = levels;
    // A mask shorter than six characters counts as filled up with "0": "111" asks for no detail
    // list.
    const auto at = [&](int i) { return i < mask.size() ? mask[i] : QChar(u'0'); };
    for (int n = 0; n < 3; ++n)
        m_visible[3 + n] = at(3 + n) == u'1' && levels.bcod[n];
    const bool withTfsl = at(2) == u'1' && levels.tcod;
    const bool withMoin = withTfsl || at(1) == u'1';
    m_visible[2] = withTfsl;
    m_visible[1] = withMoin;
    m_visible[0] = withMoin || at(0) == u'1' || at(0) == u'2';
    m_generalMovable = m_visible[0] && at(0) == u'1';
    // Emptied before the general list is opened, because that read leads down to
    // readSubSubsidiaries, which would still apply the filter of the previous call.
    m_tfslCode.clear();
    m_tfslName.clear();

    // The join with Moin leaves out general accounts that have no subsidiary; the blank row comes
    // from the first select and is not affected.
    QString sql = BlankGeneral + u"Select Distinct Koll.KCod, Cast(Koll.Name as Char(60)) From Koll, Moin "
                                 "Where Moin.KCod = Koll.KCod"_s;
    QVariantList params;
    // Accounts without a group (GSnd null) are offered to every group.
    if (Tag != 0) {
        sql += u" And (Koll.GSnd = ? or Koll.GSnd Is Null)"_s;
        params << Tag;
    }
    general.open(sql + u" Order By 1"_s, params);

    // The positions are set from the top down: a move in one list reads the next one again, so a
    // position set there earlier would be lost.
    if (kcod > 0)
        general.locate({u"KCOD"_s}, {kcod});
    else
        general.last();
    if (mcod > 0)
        subsidiary.locate({u"KCOD"_s, u"MCOD"_s}, {kcod, mcod});
    else
        subsidiary.last();
    if (subSubsidiary.isOpen()) {
        if (tcod.isValid() && !tcod.isNull() && tcod.toDouble() > 0)
            subSubsidiary.locate({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}, {kcod, mcod, tcod});
        else
            subSubsidiary.last();
    }
    // The detail lists come last because the moves above may have read them again. A null code
    // leaves the list where it is.
    for (int n = 0; n < 3; ++n)
        if (detail[n]->isOpen() && bcod[n].isValid() && !bcod[n].isNull())
            detail[n]->locate({u"CODE"_s}, {bcod[n]});
}

// A level that cannot take the focus falls back to the subsidiaries. With mask "211000" and level
// 1 the general list is shown but not movable, so the answer is 1; level 3 with its list hidden
// also gives 1.
int AccountPicker::startFocus(int level)
{
    switch (level) {
    case 1:
        if (general.atEnd())
            general.first();
        return m_generalMovable ? 0 : 1;
    case 2:
        if (subsidiary.atEnd())
            subsidiary.first();
        return 1;
    case 3:
        if (subSubsidiary.atEnd())
            subSubsidiary.first();
        return subSubsidiaryVisible() ? 2 : 1;
    default:
        return -1;
    }
}

void AccountPicker::generalMoved()
{
    const QVariant k = general.value(u"KCOD"_s);
    QString sql = u"Select KCod, MCod, Name, GSnd, Link1, Link2, Link3 From Moin Where KCod = ?"_s;
    // Without a code the value is -1, so the list is read again instead of keeping the
    // subsidiaries of the former account.
    QVariantList params{k.isValid() ? k.toInt() : -1};
    if (Tag != 0) {
        sql += u" And (GSnd Is Null or GSnd = ?)"_s;
        params << Tag;
    }
    subsidiary.open(sql + u" Order By MCod"_s, params);
}

void AccountPicker::subsidiaryMoved()
{
    if (subSubsidiaryVisible())
        readSubSubsidiaries(); // moves onto its first row, which reads its own details
    else
        subSubsidiary.close();
    // If the sub-subsidiary has its own relations, its links have been read by its own handler,
    // and reading the subsidiary's links here would replace them.
    if (subSubsidiary.value(u"HASRELATION"_s).toString().trimmed() != u"Y"_s)
        readDetails(subsidiary.value(u"LINK1"_s).toString(), subsidiary.value(u"LINK2"_s).toString(),
                    subsidiary.value(u"LINK3"_s).toString());
}

// Without a current row the second branch does nothing; the subsidiary's links are then left to
// subsidiaryMoved.
void AccountPicker::subSubsidiaryMoved()
{
    // A sub-subsidiary with its own relations offers its own detail accounts;
    // moving back to one without them offers the subsidiary's again.
    if (subSubsidiary.value(u"HASRELATION"_s).toString().trimmed() == u"Y"_s)
        readDetails(subSubsidiary.value(u"LINK1"_s).toString(), subSubsidiary.value(u"LINK2"_s).toString(),
                    subSubsidiary.value(u"LINK3"_s).toString());
    else if (subSubsidiary.current() >= 0)
        readDetails(subsidiary.value(u"LINK1"_s).toString(), subsidiary.value(u"LINK2"_s).toString(),
                    subsidiary.value(u"LINK3"_s).toString());
}

// Serves both a move to another subsidiary and a new title filter. The filter is kept in members,
// so it goes on applying when the subsidiary changes.
void AccountPicker::readSubSubsidiaries()
{
    QString sql = u"Select KCod, MCod, TCod, TName, GSnd, Link1, Link2, Link3, HasRelation From Tfsl "
                  "Where KCod = ? And MCod = ?"_s;
    QVariantList params;
    if (subsidiary.current() >= 0)
        params << subsidiary.value(u"KCOD"_s) << subsidiary.value(u"MCOD"_s);
    else
        params << -1 << -1;
    // Values must follow the order of the question marks. For subsidiary 5 of account 101 with
    // code filter "12", no name and Tag 3 they are 101, 5, 12, 3.
    addCodeFilter(sql, params, u"TCod"_s, m_tfslCode);
    addNameFilter(sql, params, u"TName"_s, m_tfslName);
    if (Tag != 0) {
        sql += u" And (GSnd Is Null or GSnd = ?)"_s;
        params << Tag;
    }
    subSubsidiary.open(sql + u" Order By TCod"_s, params);
}

void AccountPicker::readDetails(const QString &link1, const QString &link2, const QString &link3)
{
    const std::array<QString, 3> links{link1, link2, link3};
    for (int n = 0; n < 3; ++n) {
        // Emptied first, so that filterDetail ignores a level whose list is closed below.
        m_detailSql[n].clear();
        m_detailParams[n].clear();
        const LinkList link = LinkList::parse(links[n]);
        if (!detailVisible(n + 1) || link.isEmpty()) {
            detail[n]->close();
            continue;
        }
        // The remembered statement has neither title filter nor Order By, so filterDetail can
        // append its conditions to it.
        m_detailSql[n] = BlankDetail
            + u"Select Distinct Person.Code, Person.Name From Person, Blnk Where Person.Code = Blnk.Code "
              "and Blnk.PTyp in ("_s
            + linkcond::placeholders(int(link.kinds.size())) + u")"_s;
        for (int k : link.kinds)
            m_detailParams[n] << k;
        if (!personFilter.text.isEmpty()) {
            // The condition is joined directly to "Person.", so its text has to begin with a bare
            // column name.
            m_detailSql[n] += u" And Person."_s + personFilter.text;
            m_detailParams[n] << personFilter.params;
        }
        // Accounts that accept the same kinds share the list: it is read once.
        const QString sql = m_detailSql[n] + u" Order By 1"_s;
        // A list narrowed by filterDetail carries a different statement, so the comparison fails
        // and the full list is read again.
        if (!detail[n]->isOpen() || detail[n]->sql() != sql || detail[n]->params() != m_detailParams[n])
            detail[n]->open(sql, m_detailParams[n]);
    }
}

void AccountPicker::filterGeneral(const QString &code, const QString &name)
{
    QString sql = BlankGeneral + u"Select Distinct Koll.KCod, Koll.Name From Koll, Moin Where Moin.KCod = Koll.KCod"_s;
    QVariantList params;
    // The conditions join only the select after Union, so the blank row stays even when the typed
    // code matches nothing.
    addCodeFilter(sql, params, u"Koll.KCod"_s, code);
    addNameFilter(sql, params, u"Koll.Name"_s, name);
    general.open(sql + u" Order By 1"_s, params);
}

void AccountPicker::filterSubSubsidiary(const QString &code, const QString &name)
{
    m_tfslCode = code;
    m_tfslName = name;
    readSubSubsidiaries();
}

void AccountPicker::filterDetail(int level, const QString &code, const QString &name)
{
    const int n = level - 1;
    if (n < 0 || n > 2 || m_detailSql[n].isEmpty())
        return;
    // Works on copies, so each filter starts from the full list: code 15 typed after code 12 looks
    // for 15 alone.
    QString sql = m_detailSql[n];
    QVariantList params = m_detailParams[n];
    addCodeFilter(sql, params, u"Person.Code"_s, code);
    addNameFilter(sql, params, u"Person.Name"_s, name);
    detail[n]->open(sql + u" Order By 1"_s, params);
}

PickerResult AccountPicker::choose(bool focusInAccountList)
{
    PickerResult r;
    if (general.atEnd() && focusInAccountList)
        general.setCurrent(general.current()); // steps onto the row it shows
    // Without a general row the whole result is empty, whatever the lower lists stand on.
    if (general.atEnd() || general.current() < 0)
        return r;
    const QVariant k = general.value(u"KCOD"_s);
    if (k.toInt() > 0) {
        r.LKoll = codeText(k);
        r.LKollName = general.value(u"NAME"_s).toString().trimmed();
    }
    const QVariant m = subsidiary.value(u"MCOD"_s);
    if (m.toInt() > 0) {
        r.LMoin = codeText(m);
        r.LMoinName = subsidiary.value(u"NAME"_s).toString().trimmed();
    }
    const QVariant t = subSubsidiary.value(u"TCOD"_s);
    // Compared as a double because a ten-digit code such as 9000000001 does not fit the int used
    // for the two levels above.
    if (t.toDouble() > 0) {
        r.LTfsl = codeText(t);
        r.LTfslName = subSubsidiary.value(u"TNAME"_s).toString().trimmed();
    }
    QString *details[3] = {&r.LPerson, &r.LBCod2, &r.LBCod3};
    // readDetails closes the lists that are not offered, so their codes stay empty here.
    for (int n = 0; n < 3; ++n)
        if (detail[n]->isOpen())
            *details[n] = codeText(detail[n]->value(u"CODE"_s));
    return r;
}
