#include "accounts/RecordSearch.h"

#include "accounts/NameMatch.h"
#include "data/fb/Dataset.h"
#include "data/fb/Decimal.h"
#include "data/fb/Queries.h"

using namespace Qt::StringLiterals;

namespace {

using fb::ColumnType;

bool isText(ColumnType t) { return t == ColumnType::Char || t == ColumnType::VarChar; }
bool isNumber(ColumnType t)
{
    return t == ColumnType::SmallInt || t == ColumnType::Integer || t == ColumnType::BigInt
        || t == ColumnType::Numeric || t == ColumnType::Float || t == ColumnType::Double;
}
bool isDateTime(ColumnType t) { return t == ColumnType::Date || t == ColumnType::Time || t == ColumnType::Timestamp; }

const QChar ArabicYeh(0x064A), PersianYeh(0x06CC), ArabicKaf(0x0643), PersianKaf(0x06A9);

QString column(const QString &field) { return u"MD."_s + fb::checkedIdentifier(field); }

// Typed digits (Persian, Arabic) as Latin, separators dropped.
QString latinNumber(const QString &text)
{
    QString out;
    for (QChar c : text.trimmed()) {
        const ushort u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (c == u'٫')
            c = u'.';
        else if (c == u',' || c == u'٬')
            continue;
        out += c;
    }
    return out;
}

std::optional<fb::Decimal> numberOf(const QString &text) { return fb::Decimal::parse(latinNumber(text)); }

// The Like pattern of a typed text: literal characters, each run of blanks
// standing for any text, the whole anywhere in the value.
QString likePattern(const QString &text)
{
    QString p = u"%"_s;
    bool blank = false;
    for (QChar c : namematch::foldLetters(text.trimmed())) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank)
            p += u'%';
        blank = false;
        if (c == u'%' || c == u'_' || c == u'\\')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

// A typed text compared with a shorter column: the parameter takes the
// text's own length instead of the column's, so it is never cut.
QString textParameter(const QString &text) { return u"Cast(? As VarChar(%1))"_s.arg(qMax<qsizetype>(1, text.size())); }

// "<column> [Not] Like <pattern>" over the column with its letters folded.
QString foldedLike(const QString &col, bool negate, const QString &typed, QVariantList &params)
{
    const QString pattern = likePattern(typed);
    params << QString(ArabicYeh) << QString(PersianYeh) << QString(ArabicKaf) << QString(PersianKaf) << pattern;
    return u"(Replace(Replace("_s + col + u", ?, ?), ?, ?)"_s + (negate ? u" Not"_s : QString()) + u" Like "_s
        + textParameter(pattern) + u" Escape '\\')"_s;
}

QString comparison(SearchOperator op)
{
    switch (op) {
    case SearchOperator::Equal: return u" = "_s;
    case SearchOperator::NotEqual: return u" <> "_s;
    case SearchOperator::Greater: return u" > "_s;
    case SearchOperator::Less: return u" < "_s;
    case SearchOperator::Empty: break;
    }
    return {};
}

// A typed number compared with a column of any numeric type: the parameter
// takes the number's own precision, so no column type makes it overflow.
QString numberParameter(const fb::Decimal &n) { return u"Cast(? As Numeric(18, %1))"_s.arg(n.scale); }

const SearchField *findField(const QList<SearchField> &fields, const QString &name)
{
    for (const SearchField &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace

QString searchOperatorText(SearchOperator op)
{
    return op == SearchOperator::Empty ? u"تهي"_s : comparison(op).trimmed();
}

SearchOperator nextSearchOperator(SearchOperator op)
{
    return op == SearchOperator::Empty ? SearchOperator::Equal : SearchOperator(int(op) + 1);
}

namespace recordsearch {

QList<SearchField> fieldsOf(const fb::Dataset &ds)
{
    QList<SearchField> out;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const fb::FieldDef &d = ds.fieldDef(i);
        if (d.column.isEmpty() || d.type == ColumnType::Blob || d.type == ColumnType::Unknown)
            continue;
        out.append({d.name, d.label.isEmpty() ? d.name : d.label, d.type});
    }
    return out;
}

RecordSearchStatement build(const RecordSearchRequest &r)
{
    RecordSearchStatement s;
    QStringList select;
    bool hasYear = false, hasShom = false, hasCode = false;
    for (const SearchField &f : r.fields) {
        select << column(f.name) + u" as "_s + fb::checkedIdentifier(recordsearch::resultColumn(f.name));
        const QString upper = f.name.toUpper();
        hasYear = hasYear || upper == u"FYEAR"_s;
        hasShom = hasShom || upper == u"SHOM"_s;
        hasCode = hasCode || upper == u"CODE"_s;
    }
    QVariantList params;

    // The conditions, each with its connector.
    QString conditions;
    for (int k = 0; k < r.conditions.size(); ++k) {
        const SearchCondition &c = r.conditions[k];
        const SearchField *f = c.field.isEmpty() ? nullptr : findField(r.fields, c.field);
        if (!f || (c.value.isEmpty() && c.op != SearchOperator::Empty))
            continue;
        const QString col = column(f->name);
        const QString w = c.value.trimmed();
        QString text;
        if (c.op == SearchOperator::Empty) {
            text = u"("_s + col + u" Is Null)"_s;
        } else if (f->type == ColumnType::TextBlob) {
            text = foldedLike(col, c.op != SearchOperator::Equal, w, params);
        } else if (isText(f->type)) {
            text = u"("_s + foldedLike(col, c.op != SearchOperator::Equal, w, params);
            text += u" or ("_s + col + (c.op == SearchOperator::Equal ? u" = "_s : u" <> "_s) + textParameter(w) + u"))"_s;
            params << w;
        } else if (isDateTime(f->type)) {
            text = col + comparison(c.op) + u"?"_s;
            params << w;
        } else {
            const auto n = numberOf(c.value);
            if (!n) {
                s.error = u"مقدار "_s + f->label.trimmed() + u" عدد نيست"_s;
                return s;
            }
            text = col + comparison(c.op) + numberParameter(*n);
            params << QVariant::fromValue(*n);
        }
        if (!conditions.isEmpty())
            conditions += c.orWithPrevious ? u" Or "_s : u" And "_s;
        conditions += text;
    }
    if (!conditions.isEmpty())
        conditions = u"("_s + conditions + u")"_s;

    // The text searched in every column.
    QString all;
    if (!r.allColumnsText.isEmpty()) {
        const QString u = r.allColumnsText.trimmed();
        const auto n = numberOf(r.allColumnsText);
        QStringList items;
        for (const SearchField &f : r.fields) {
            const QString col = column(f.name);
            if (f.type == ColumnType::Boolean || isDateTime(f.type))
                continue;
            if (f.type == ColumnType::TextBlob) {
                items << foldedLike(col, false, u, params);
            } else if (isText(f.type)) {
                items << u"("_s + foldedLike(col, false, u, params) + u" or ("_s + col + u" = "_s + textParameter(u) + u"))"_s;
                params << u;
            } else if (isNumber(f.type) && n) {
                const bool integral = n->scale == 0 || n->rescaled(0) == *n;
                const qint64 whole = integral ? n->rescaled(0).value : 0;
                const qint64 magnitude = whole < 0 ? -whole : whole;
                if (f.type == ColumnType::SmallInt && (!integral || magnitude > 32767))
                    continue;
                if (f.type == ColumnType::Integer && (!integral || magnitude > 2100000000))
                    continue;
                if (f.type == ColumnType::BigInt && !integral)
                    continue;
                items << col + u" = "_s + numberParameter(*n);
                params << QVariant::fromValue(*n);
            }
        }
        // Nothing can hold the text: no row is found.
        all = items.isEmpty() ? u"(1=0)"_s : u" ( "_s + items.join(u" Or "_s) + u")"_s;
    }

    QString where;
    QVariantList whereParams;
    if (hasYear) {
        where = u" FYear = ? And "_s;
        whereParams << r.fiscalYear;
    }
    if (conditions.isEmpty() && all.isEmpty())
        where += u"(1=1)"_s;
    else
        where += conditions + (!conditions.isEmpty() && !all.isEmpty() ? u" And "_s : QString()) + all;
    whereParams += params;
    if (!r.windowFilter.text.trimmed().isEmpty()) {
        where += u" And ("_s + r.windowFilter.text + u")"_s;
        whereParams += r.windowFilter.params;
    }
    s.sql = u"Select "_s + select.join(u", "_s) + u" From "_s + fb::checkedIdentifier(r.table) + u" MD Where "_s + where;
    if (hasShom)
        s.sql += u" Order By MD.Shom"_s;
    else if (hasCode)
        s.sql += u" Order By MD.Code"_s;
    s.params = whereParams;
    return s;
}

} // namespace recordsearch
