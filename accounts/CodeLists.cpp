/*
 * Picks a fixed query for the requested list, runs it and turns its two columns into code-and-name
 * pairs. The order comes from the query alone.
 */
#include "accounts/CodeLists.h"

#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

std::vector<CodeAndName> readCodeList(fb::Attachment &db, CodeList list, int generalAccount)
{
    QString sql;
    QVariantList params;
    switch (list) {
    case CodeList::AccountTypes:
        sql = u"Select Code, Name From GrupDef Order By Code"_s;
        break;
    case CodeList::AccountGroups:
        sql = u"Select Code, Name From Grup Order By Code"_s;
        break;
    case CodeList::GeneralAccounts:
        sql = u"Select KCod, Name From Koll Order By KCod"_s;
        break;
    case CodeList::SubsidiaryAccounts:
        sql = u"Select MCod, Name From Moin Where KCod = ? Order By MCod"_s;
        // The default account 0 is bound like any other value, so it yields the rows whose KCod is
        // 0, not all of them.
        params = {generalAccount};
        break;
    case CodeList::VoucherGroups:
        sql = u"Select Code, Name From GSnd Order By Code"_s;
        break;
    case CodeList::Currencies:
        sql = u"Select Code, Name From Arz Order By Code"_s;
        break;
    case CodeList::DetailKinds:
        sql = u"Select Code, Name From PersonType Order By Code"_s;
        break;
    }
    std::vector<CodeAndName> out;
    // Columns are read by position: a new query must select the code first and the name second.
    for (const QVariantList &r : fb::queryRows(db, sql, params))
        out.push_back({r.value(0), r.value(1).toString().trimmed()});
    return out;
}
