/*
 * Looks for a text in the names of Koll, Moin and Tfsl with a single united query. build puts the
 * statement and its values together from the ticked parts, and run opens the rows with them.
 */
#include "accounts/AccountNameSearch.h"

#include "accounts/NameMatch.h"
#include "accounts/QueryRows.h"

using namespace Qt::StringLiterals;

namespace namesearch {

Statement build(std::array<bool, 3> &ticked, const QString &text)
{
    // The default is written into the caller's own array, so it still holds after the call.
    if (!ticked[General] && !ticked[Subsidiary] && !ticked[SubSubsidiary])
        ticked[Subsidiary] = ticked[SubSubsidiary] = true;
    // Sub-subsidiary codes may have ten digits: a 64-bit integer holds them.
    static const char *const parts[3] = {
        "Select KCod, Cast(0 as SmallInt) as MCod, Cast(0 as BigInt) as TCod, Name From Koll Where ",
        "Select KCod, MCod, Cast(0 as BigInt) as TCod, Name From Moin Where ",
        "Select KCod, MCod, Cast(TCod as BigInt) as TCod, TName as Name From Tfsl Where ",
    };
    Statement st;
    for (int p = General; p <= SubSubsidiary; ++p) {
        if (!ticked[p])
            continue;
        const BoundCondition c = namematch::contains(p == SubSubsidiary ? u"TName"_s : u"Name"_s, text);
        if (!st.sql.isEmpty())
            st.sql += u" Union "_s;
        // Text and values grow in the same pass, so the values keep the order of their conditions.
        st.sql += QLatin1String(parts[p]) + c.text;
        st.params << c.params;
    }
    return st;
}

void run(QueryRows &rows, std::array<bool, 3> &ticked, const QString &text)
{
    const Statement st = build(ticked, text);
    rows.open(st.sql, st.params);
}

} // namespace namesearch
