/*
 * Turns a search request into one parameterised select over a table aliased MD, and describes the
 * fields such a search can use. fieldsOf() and fieldsOfTable() list the searchable columns and add
 * the look-up fields, whose names come from joined tables. build() then writes the column list,
 * the joins and the conditions from those fields. Typed values travel as parameters bound by
 * position, so each piece of text with a "?" must add its values in the same order. Names go
 * through fb::checkedIdentifier before they enter the SQL.
 */
#include "accounts/RecordSearch.h"

#include "accounts/NameMatch.h"
#include "data/fb/Dataset.h"
#include "data/fb/Decimal.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "printing/PrintValues.h"
#include "shell/PersianDate.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using fb::ColumnType;

// A text blob is not counted here: build() compares it by pattern only, without the equality test
// these types also get.
bool isText(ColumnType t) { return t == ColumnType::Char || t == ColumnType::VarChar; }
bool isNumber(ColumnType t)
{
    return t == ColumnType::SmallInt || t == ColumnType::Integer || t == ColumnType::BigInt
        || t == ColumnType::Numeric || t == ColumnType::Float || t == ColumnType::Double;
}
bool isDateTime(ColumnType t) { return t == ColumnType::Date || t == ColumnType::Time || t == ColumnType::Timestamp; }

const QChar ArabicYeh(0x064A), PersianYeh(0x06CC), ArabicKaf(0x0643), PersianKaf(0x06A9);

QString column(const QString &field) { return u"MD."_s + fb::checkedIdentifier(field); }

// Text blobs have a type of their own and stay searchable; only binary and unknown columns are
// left out.
bool searchable(ColumnType t) { return t != ColumnType::Blob && t != ColumnType::Unknown; }

// Typed digits (Persian, Arabic) as Latin, separators dropped.
QString latinNumber(const QString &text)
{
    // For example "۱٬۲۵۰٫۵" becomes "1250.5". Other characters are kept, so text that is no number
    // still fails in the parser instead of being shortened into one.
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


// The Like pattern of a typed text: literal characters, each run of blanks
// standing for any text, the whole anywhere in the value.
QString likePattern(const QString &text)
{
    // "ab  c_1" becomes "%ab%c\_1%": the two blanks give one wildcard and the underscore is
    // escaped to stand for itself. The backslash must stay the character named in the Escape
    // clause of foldedLike().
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
    // The four letters and the pattern are added in the order of their question marks. The column
    // is folded by the database and the pattern by likePattern(), so both sides use the Persian
    // forms.
    const QString pattern = likePattern(typed);
    params << QString(ArabicYeh) << QString(PersianYeh) << QString(ArabicKaf) << QString(PersianKaf) << pattern;
    return u"(Replace(Replace("_s + col + u", ?, ?), ?, ?)"_s + (negate ? u" Not"_s : QString()) + u" Like "_s
        + textParameter(pattern) + u" Escape '\\')"_s;
}

QString comparison(SearchOperator op)
{
    // Empty has no sign of its own; build() handles it before asking for one.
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

// The look-up fields of the program, by searched table.
struct LookupDef {
    const char16_t *table;
    const char16_t *name;
    const char16_t *label;
    SearchLookup lookup;
};

const QList<LookupDef> &lookupDefs()
{
    // Each key pair names the look-up table's column first and the searched table's column second,
    // so for PERSON the join reads CODE = MD.ATTR. A sub-subsidiary account needs two pairs, as
    // its subsidiary code is unique only together with the general one.
    static const QList<LookupDef> defs = {
        {u"PERSON", u"KIND_NAME", u"نام نوع تفصيلي", {u"PERSONTYPE"_s, u"NAME"_s, {{u"CODE"_s, u"ATTR"_s}}}},
        {u"SANAD_M", u"GSND_NAME", u"نام گروه سند", {u"GSND"_s, u"NAME"_s, {{u"CODE"_s, u"GSND"_s}}}},
        {u"KOLL", u"GRUP_NAME", u"نام گروه", {u"GRUP"_s, u"NAME"_s, {{u"CODE"_s, u"GCOD"_s}}}},
        {u"MOIN", u"KOLL_NAME", u"نام حساب كل", {u"KOLL"_s, u"NAME"_s, {{u"KCOD"_s, u"KCOD"_s}}}},
        {u"TFSL", u"MOIN_NAME", u"نام حساب معين", {u"MOIN"_s, u"NAME"_s, {{u"KCOD"_s, u"KCOD"_s}, {u"MCOD"_s, u"MCOD"_s}}}},
    };
    return defs;
}

// Each look-up field placed after the last searched column it is keyed by.
QList<SearchField> withLookups(const QString &table, QList<SearchField> fields)
{
    // With the columns KCOD, MCOD, TCOD, the field MOIN_NAME is keyed by the first two, so the
    // last match is index 1 and it goes in at 2. A look-up with none of its key columns present is
    // dropped.
    for (const SearchField &l : recordsearch::lookupFieldsOf(table)) {
        int at = -1;
        for (const auto &[key, own] : l.lookup->keys) {
            for (int i = 0; i < fields.size(); ++i)
                if (!fields[i].lookup && fields[i].name.compare(own, Qt::CaseInsensitive) == 0)
                    at = qMax(at, i);
        }
        if (at >= 0)
            fields.insert(at + 1, l);
    }
    return fields;
}

const SearchField *findField(const QList<SearchField> &fields, const QString &name)
{
    // The pointer leads into the caller's list and holds only as long as that list is unchanged.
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
    // Stepping by number relies on the operators having consecutive values with Empty as the last;
    // an operator added after it would not be reached.
    return op == SearchOperator::Empty ? SearchOperator::Equal : SearchOperator(int(op) + 1);
}

namespace recordsearch {

// Gives nothing when the text is not a number, which build() reports as an error for a condition
// but merely skips in the all-columns search.
std::optional<fb::Decimal> typedNumber(const QString &text) { return fb::Decimal::parse(latinNumber(text)); }

bool isDateField(const SearchField &f)
{
    // The program's date columns hold the calendar's yyyymmdd integers.
    static const QStringList dates = {u"DAT"_s, u"PDAT"_s, u"SDAT"_s, u"EDAT"_s, u"BDAT"_s, u"IDAT"_s, u"GVDT"_s};
    // Both the type and the name must fit: a text column called DAT is not treated as a date, nor
    // is an integer column with another name.
    return !f.lookup && (f.type == ColumnType::Integer || f.type == ColumnType::BigInt) && dates.contains(f.name.toUpper());
}

bool isNumberField(const SearchField &f) { return !f.lookup && isNumber(f.type); }

std::function<QString(const QVariant &)> displayOf(const SearchField &f)
{
    // An empty function means the default plain text, so callers have to test it before calling.
    // Look-ups, whole numbers and text take that path.
    if (f.lookup)
        return {};
    if (isDateField(f))
        return [](const QVariant &v) { return v.isNull() ? QString() : FormatDateInt(v.toLongLong()); };
    if (f.type == ColumnType::Numeric && f.scale != 0)
        return [](const QVariant &v) { return v.isNull() ? QString() : printvalues::amountText(printvalues::exactValue(v)); };
    return {};
}

QString notANumberText(const SearchField &field) { return u"مقدار "_s + field.label.trimmed() + u" عدد نيست"_s; }

QList<SearchField> lookupFieldsOf(const QString &table)
{
    QList<SearchField> out;
    // Look-ups are typed as VarChar, so their conditions take the text branch in build().
    for (const LookupDef &d : lookupDefs())
        if (table.compare(QStringView(d.table), Qt::CaseInsensitive) == 0)
            out.append({QString::fromUtf16(d.name), QString::fromUtf16(d.label), ColumnType::VarChar, d.lookup});
    return out;
}

QList<SearchField> fieldsOf(const fb::Dataset &ds)
{
    QList<SearchField> out;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const fb::FieldDef &d = ds.fieldDef(i);
        // Fields without a database column behind them cannot be named in a select and are left
        // out.
        if (d.column.isEmpty() || !searchable(d.type))
            continue;
        out.append({d.name, d.label.isEmpty() ? d.name : d.label, d.type, {}, d.scale});
    }
    return withLookups(ds.table(), out);
}

QList<SearchField> fieldsOfTable(fb::Attachment &db, fb::Transaction &tr, const QString &table,
                                 const fb::Dataset *labelsFrom)
{
    // Described, not read: the statement is prepared only.
    fb::Statement st(db, tr, u"Select * From "_s + fb::checkedIdentifier(table));
    QList<SearchField> out;
    for (int i = 0; i < st.columnCount(); ++i) {
        const fb::ColumnInfo &c = st.column(i);
        if (!searchable(c.type))
            continue;
        QString label = c.name;
        // Labels are borrowed from the dataset by column name; without a dataset, a match or a
        // label there, the column name itself is shown.
        const int f = labelsFrom ? labelsFrom->fieldIndex(c.name) : -1;
        if (f >= 0 && !labelsFrom->fieldDef(f).label.isEmpty())
            label = labelsFrom->fieldDef(f).label;
        out.append({c.name, label, c.type, {}, c.scale});
    }
    return withLookups(table, out);
}

RecordSearchStatement build(const RecordSearchRequest &r)
{
    // On success sql and params are filled; a value that cannot be read as a number returns early
    // with only error set, so callers check that first.
    RecordSearchStatement s;
    QStringList select;
    QString joins;
    QList<SearchLookup> joined;
    QHash<QString, QString> expressions; // field name (upper) -> its column expression
    // These flags come from the requested fields, not from the table itself: the year restriction
    // and the sort order apply only when their column is among them.
    bool hasYear = false, hasShom = false, hasCode = false;
    for (const SearchField &f : r.fields) {
        QString expr;
        if (f.lookup) {
            // One join per look-up table and key, aliased L1, L2...
            qsizetype n = joined.indexOf(*f.lookup);
            // Fields sharing a look-up reuse its alias; the first gets L1, the next different one
            // L2. The join is a left one, so a row whose code has no partner is still found, with
            // a null name.
            if (n < 0) {
                joined << *f.lookup;
                n = joined.size() - 1;
                const QString alias = u"L"_s + QString::number(n + 1);
                QStringList on;
                for (const auto &[key, own] : f.lookup->keys)
                    on << alias + u"."_s + fb::checkedIdentifier(key) + u" = "_s + column(own);
                joins += u" Left Join "_s + fb::checkedIdentifier(f.lookup->table) + u" "_s + alias + u" on "_s
                    + on.join(u" and "_s);
            }
            expr = u"L"_s + QString::number(n + 1) + u"."_s + fb::checkedIdentifier(f.lookup->column);
        } else {
            expr = column(f.name);
            const QString upper = f.name.toUpper();
            hasYear = hasYear || upper == u"FYEAR"_s;
            hasShom = hasShom || upper == u"SHOM"_s;
            hasCode = hasCode || upper == u"CODE"_s;
        }
        expressions.insert(f.name.toUpper(), expr);
        select << expr + u" as "_s + fb::checkedIdentifier(recordsearch::resultColumn(f.name));
    }
    QVariantList params;

    // The conditions, each with its connector.
    QString conditions;
    for (int k = 0; k < r.conditions.size(); ++k) {
        const SearchCondition &c = r.conditions[k];
        const SearchField *f = c.field.isEmpty() ? nullptr : findField(r.fields, c.field);
        // Rows of the search form that are not filled in are passed over. Only Empty works without
        // a value.
        if (!f || (c.value.isEmpty() && c.op != SearchOperator::Empty))
            continue;
        // Taken from the map because a look-up field lives under its join alias, not under MD.
        const QString col = expressions.value(f->name.toUpper());
        const QString w = c.value.trimmed();
        QString text;
        if (c.op == SearchOperator::Empty) {
            text = u"("_s + col + u" Is Null)"_s;
        } else if (f->type == ColumnType::TextBlob) {
            // Operators other than "=" all mean "does not contain" here, as order has no use in a
            // long text. A null column satisfies neither form.
            text = foldedLike(col, c.op != SearchOperator::Equal, w, params);
        } else if (isText(f->type)) {
            text = u"("_s + foldedLike(col, c.op != SearchOperator::Equal, w, params);
            // "=": contains or equals; any other operator: neither.
            const bool equal = c.op == SearchOperator::Equal;
            text += (equal ? u" or ("_s : u" and ("_s) + col + (equal ? u" = "_s : u" <> "_s) + textParameter(w) + u"))"_s;
            // Added after foldedLike() has added its five values, since this question mark comes
            // last in the text.
            params << w;
        } else if (isDateTime(f->type)) {
            text = col + comparison(c.op) + u"?"_s;
            params << w;
        } else {
            // A date is typed as the calendar's text or as its number.
            const auto n = recordsearch::typedNumber(recordsearch::isDateField(*f) ? QString(c.value).remove(u'/') : c.value);
            // A date typed as 1402/05/17 has lost its slashes by now and is compared as 14020517;
            // in other number fields a slash is kept.
            if (!n) {
                s.error = recordsearch::notANumberText(*f);
                return s;
            }
            text = col + comparison(c.op) + numberParameter(*n);
            params << QVariant::fromValue(*n);
        }
        // The first condition that is used drops its connector. The rest are joined without inner
        // brackets, so And binds tighter than Or: "a Or b And c" holds for a alone, or for b and c
        // together.
        if (!conditions.isEmpty())
            conditions += c.orWithPrevious ? u" Or "_s : u" And "_s;
        conditions += text;
    }
    // The brackets keep an Or inside the conditions from escaping the year, the all-columns text
    // and the window filter that are joined with And.
    if (!conditions.isEmpty())
        conditions = u"("_s + conditions + u")"_s;

    // The text searched in every column.
    QString all;
    if (!r.allColumnsText.isEmpty()) {
        const QString u = r.allColumnsText.trimmed();
        // The text may serve both ways: "120" is looked for inside text columns and as the value
        // 120 in number columns. Without a number the latter are skipped.
        const auto n = recordsearch::typedNumber(r.allColumnsText);
        QStringList items;
        for (const SearchField &f : r.fields) {
            const QString col = column(f.name);
            // Look-up names, yes/no values and dates take no part in this search. Every skip in
            // this loop comes before a parameter is added, or the later values would shift.
            if (f.lookup || f.type == ColumnType::Boolean || isDateTime(f.type))
                continue;
            if (f.type == ColumnType::TextBlob) {
                items << foldedLike(col, false, u, params);
            } else if (isText(f.type)) {
                items << u"("_s + foldedLike(col, false, u, params) + u" or ("_s + col + u" = "_s + textParameter(u) + u"))"_s;
                params << u;
            } else if (isNumber(f.type) && n) {
                // 12.0 counts as whole because nothing is lost at scale 0, while 12.5 does not and
                // is compared only with Numeric, Float and Double columns.
                const bool integral = n->scale == 0 || n->rescaled(0) == *n;
                const qint64 whole = integral ? n->rescaled(0).value : 0;
                const qint64 magnitude = whole < 0 ? -whole : whole;
                // A number the column cannot hold is not compared with it: 40000 is left out for a
                // SmallInt column but still tried on an Integer one.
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
        where = u" MD.FYear = ? And "_s;
        whereParams << r.fiscalYear;
    }
    // The year text ends in "And", so something must follow it; (1=1) fills the place when nothing
    // was typed.
    if (conditions.isEmpty() && all.isEmpty())
        where += u"(1=1)"_s;
    else
        where += conditions + (!conditions.isEmpty() && !all.isEmpty() ? u" And "_s : QString()) + all;
    // The values follow the order of the where text: the year, the conditions, the all-columns
    // text, and last the window filter. The column list and the joins hold no question marks, so
    // nothing comes before the year.
    whereParams += params;
    // The filter's text enters the SQL as written, so its own question marks must match its params
    // in number and order. Its brackets keep an Or inside it from widening the search.
    if (!r.windowFilter.text.trimmed().isEmpty()) {
        where += u" And ("_s + r.windowFilter.text + u")"_s;
        whereParams += r.windowFilter.params;
    }
    s.sql = u"Select "_s + select.join(u", "_s) + u" From "_s + fb::checkedIdentifier(r.table) + u" MD"_s + joins + u" Where "_s
        + where;
    // SHOM takes precedence over CODE when both are present; with neither, the rows come in
    // whatever order the database gives.
    if (hasShom)
        s.sql += u" Order By MD.Shom"_s;
    else if (hasCode)
        s.sql += u" Order By MD.Code"_s;
    s.params = whereParams;
    return s;
}

} // namespace recordsearch
