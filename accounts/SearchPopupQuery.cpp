#include "accounts/SearchPopupQuery.h"

#include "accounts/NameMatch.h"
#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

namespace searchpopup {

SearchPopupSpec specFor(const fb::Dataset &source, const QString &codeField, const QString &nameField,
                        const QString &thirdField, const QString &fourthField)
{
    const auto field = [&](const QString &name) -> QString {
        if (name.isEmpty())
            return {};
        // Named by the program, and a column of the table as the data module reads it.
        const QString checked = fb::checkedIdentifier(name);
        if (source.isOpen() && source.fieldIndex(checked) < 0)
            throw fb::DbError(u"no field "_s + checked, source.name());
        return checked;
    };
    SearchPopupSpec s;
    s.table = fb::checkedIdentifier(source.table());
    s.codeField = field(codeField);
    s.nameField = field(nameField);
    s.thirdField = field(thirdField);
    s.fourthField = field(fourthField);
    if (s.codeField.isEmpty() || s.nameField.isEmpty())
        throw fb::DbError(u"the code and name fields are required"_s, source.name());
    return s;
}

Statement build(const SearchPopupSpec &spec, const QString &text)
{
    QStringList list{spec.codeField, spec.nameField};
    if (!spec.thirdField.isEmpty())
        list << spec.thirdField;
    if (!spec.fourthField.isEmpty())
        list << spec.fourthField;
    Statement st;
    st.sql = u"Select "_s + list.join(u", "_s) + u" From "_s + spec.table + u" Where "_s;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        st.sql += u"1 = 1"_s;
    } else {
        const BoundCondition byName = namematch::contains(spec.nameField, t);
        st.sql += u"("_s + byName.text;
        st.params << byName.params;
        if (!spec.thirdField.isEmpty()) {
            const BoundCondition byThird = namematch::contains(spec.thirdField, t);
            st.sql += u" Or "_s + byThird.text;
            st.params << byThird.params;
        }
        st.sql += u")"_s;
    }
    if (!spec.condition.text.trimmed().isEmpty()) {
        st.sql += u" And "_s + spec.condition.text;
        st.params << spec.condition.params;
    }
    if (spec.table == u"PERSON"_s) {
        if (spec.voucherGroup != 0) {
            st.sql += u" And (GSnd Is Null or GSnd = ?)"_s;
            st.params << spec.voucherGroup;
        }
        if (!spec.securityCondition.text.isEmpty()) {
            st.sql += u" And "_s + spec.securityCondition.text;
            st.params << spec.securityCondition.params;
        }
    }
    st.sql += u" Order By "_s + spec.codeField;
    return st;
}

} // namespace searchpopup
