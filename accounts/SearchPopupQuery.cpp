/*
 * Turns a table, its field names and a typed text into one parameterised Select for a picker list.
 * sourceFor checks the names first, because table and field names are joined into the SQL as text,
 * while the typed text and the conditions travel as bound values. build then adds text and values
 * side by side, so the n-th question mark always meets the n-th parameter.
 */
#include "accounts/SearchPopupQuery.h"

#include "accounts/NameMatch.h"
#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

namespace searchpopup {

SearchPopupSource sourceFor(const fb::Dataset &source, const QString &codeField, const QString &nameField,
                          const QString &thirdField, const QString &fourthField)
{
    const auto field = [&](const QString &name) -> QString {
        if (name.isEmpty())
            return {};
        // Named by the program, and a column of the table as the data module reads it.
        const QString checked = fb::checkedIdentifier(name);
        // Existence is tested just while the dataset is open; for a closed one the name passes on
        // checkedIdentifier alone.
        if (source.isOpen() && source.fieldIndex(checked) < 0)
            throw fb::DbError(u"no field "_s + checked, source.name());
        return checked;
    };
    SearchPopupSource s;
    s.table = fb::checkedIdentifier(source.table());
    s.codeField = field(codeField);
    s.nameField = field(nameField);
    s.thirdField = field(thirdField);
    s.fourthField = field(fourthField);
    if (s.codeField.isEmpty() || s.nameField.isEmpty())
        throw fb::DbError(u"the code and name fields are required"_s, source.name());
    return s;
}

Statement build(const SearchPopupSource &source, const QString &text)
{
    QStringList list{source.codeField, source.nameField};
    if (!source.thirdField.isEmpty())
        list << source.thirdField;
    // Column order is code, name, third, fourth; without a third field the fourth moves up to
    // index 2.
    if (!source.fourthField.isEmpty())
        list << source.fourthField;
    Statement st;
    st.sql = u"Select "_s + list.join(u", "_s) + u" From "_s + source.table + u" Where "_s;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // A condition that is true for every row keeps the Where valid, so the later parts can
        // each start with And.
        st.sql += u"1 = 1"_s;
    } else {
        // The brackets hold name and third field together; without them a following And would bind
        // to the last Or branch alone.
        const BoundCondition byName = namematch::contains(source.nameField, t);
        st.sql += u"("_s + byName.text;
        st.params << byName.params;
        if (!source.thirdField.isEmpty()) {
            const BoundCondition byThird = namematch::contains(source.thirdField, t);
            st.sql += u" Or "_s + byThird.text;
            st.params << byThird.params;
        }
        st.sql += u")"_s;
    }
    if (!source.condition.text.trimmed().isEmpty()) {
        st.sql += u" And "_s + source.condition.text;
        st.params << source.condition.params;
    }
    // For other tables voucherGroup and securityCondition are ignored, even when the caller has
    // filled them.
    if (source.table == u"PERSON"_s) {
        if (source.voucherGroup != 0) {
            st.sql += u" And (GSnd Is Null or GSnd = ?)"_s;
            st.params << source.voucherGroup;
        }
        if (!source.securityCondition.text.isEmpty()) {
            st.sql += u" And "_s + source.securityCondition.text;
            st.params << source.securityCondition.params;
        }
    }
    st.sql += u" Order By "_s + source.codeField;
    return st;
}

} // namespace searchpopup
