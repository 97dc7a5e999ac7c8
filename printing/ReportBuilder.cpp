/*
 * Turns chosen columns, conditions, sorting and grouping into one SELECT over a table and its
 * look-up tables. forDataset() gathers the usable fields; build() then resolves each through
 * columnOf(), which collects the joins in a Joins object shared by the whole query. conditionSql()
 * writes "?" marks and appends the values in the same order, so text and parameters must grow
 * together. Typed condition values are bound, while field and table names are checked by
 * plainIdentifier() before they enter the text. A refusal returns early with a message.
 */
#include "printing/ReportBuilder.h"
#include "shell/Digits.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Names cannot be bound as parameters and go into the SQL unquoted, so only a letter followed by
// up to 62 letters, digits, "_" or "$" is accepted.
bool plainIdentifier(const QString &name)
{
    static const QRegularExpression re(u"^[A-Za-z][A-Za-z0-9_$]{0,62}$"_s);
    return re.match(name).hasMatch();
}

// The pieces of a "between" or "values" text: split at "," and "و".
QStringList valueList(const QString &typed)
{
    static const QRegularExpression separators(u"[,،و]"_s);
    QStringList parts = typed.split(separators);
    for (QString &p : parts)
        p = p.trimmed();
    // Empty pieces are kept: "5," gives "5" and an empty text, which lets the "between" check
    // recognise an unfinished range.
    return parts;
}

// A like pattern: the user's "*"/"×" and "?"/"؟" are the wildcards; a "%" or
// "_" typed as such matches itself.
QString likePattern(const QString &typed)
{
    // The backslash put before a literal sign pairs with the ESCAPE clause in conditionSql(). For
    // example, "a*_b" becomes "a%\_b".
    QString out;
    for (QChar ch : typed) {
        if (ch == u'*' || ch == u'×')
            out += u'%';
        else if (ch == u'?' || ch == u'؟')
            out += u'_';
        else if (ch == u'%' || ch == u'_' || ch == u'\\')
            out += u'\\' + QString(ch);
        else
            out += ch;
    }
    return out;
}

} // namespace

ReportBuilder::ReportBuilder(QString table, QList<ReportField> fields)
    : m_table(std::move(table)), m_fields(std::move(fields))
{
}

ReportFieldKind ReportBuilder::kindOf(const fb::FieldDef &field)
{
    switch (field.type) {
    case fb::ColumnType::Char:
    case fb::ColumnType::VarChar:
    case fb::ColumnType::TextBlob:
        return ReportFieldKind::Text;
    case fb::ColumnType::Numeric:
        // A numeric column without decimals counts as a whole number, so valueOf() will refuse a
        // typed fraction for it.
        return field.scale > 0 ? ReportFieldKind::Amount : ReportFieldKind::Number;
    case fb::ColumnType::Integer:
    case fb::ColumnType::BigInt: {
        // Dates are kept as yyyymmdd integers in columns named for them.
        const QString n = field.name.toUpper();
        if (n == u"DAT"_s || n.endsWith(u"DAT"_s) || n == u"FDAY"_s || n == u"TDAY"_s)
            return ReportFieldKind::Date;
        return ReportFieldKind::Number;
    }
    default:
        return ReportFieldKind::Number;
    }
}

// The key and source field lists pair up by position, and deeper accounts need the longer key: a
// TFSL name is found by KCOD, MCOD and TCOD together. Tables other than the two tested below get
// no look-ups.
QList<ReportField> ReportBuilder::lookupFieldsOf(const QString &table)
{
    // The account names the data module's tables show beside their codes.
    const ReportField kollName{u"KOLLNAME"_s, u"نام كل"_s, ReportFieldKind::Text,
                               {u"KOLL"_s, {u"KCOD"_s}, {u"KCOD"_s}, u"NAME"_s}};
    const ReportField moinName{u"MOINNAME"_s, u"نام معين"_s, ReportFieldKind::Text,
                               {u"MOIN"_s, {u"KCOD"_s, u"MCOD"_s}, {u"KCOD"_s, u"MCOD"_s}, u"NAME"_s}};
    const ReportField tfslName{u"TFSLNAME"_s, u"نام جزء"_s, ReportFieldKind::Text,
                               {u"TFSL"_s, {u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}, {u"KCOD"_s, u"MCOD"_s, u"TCOD"_s},
                                u"TNAME"_s}};
    const QString t = table.toUpper();
    if (t == u"PERSON"_s)
        return {moinName, tfslName};
    if (t == u"PERSONTYPE"_s)
        return {kollName, moinName, tfslName};
    return {};
}

ReportBuilder ReportBuilder::forDataset(const fb::Dataset &dataset)
{
    QList<ReportField> fields;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const fb::FieldDef &f = dataset.fieldDef(i);
        // Binary blobs and names that could not stand unquoted in the SQL are not offered as
        // fields.
        if (f.type == fb::ColumnType::Blob || !plainIdentifier(f.name))
            continue;
        fields.append({f.name, f.label.isEmpty() ? f.name : f.label, kindOf(f), {}});
    }
    for (const ReportField &l : lookupFieldsOf(dataset.table())) {
        bool keysShown = true;
        // The join compares each source field, so a look-up is offered only when the dataset has
        // all of them.
        for (const QString &k : l.lookup.sourceFields)
            keysShown = keysShown && dataset.fieldIndex(k) >= 0;
        if (keysShown)
            fields.append(l);
    }
    ReportBuilder b(dataset.table(), fields);
    // The condition and its parameters travel together, because build() appends both to limit the
    // report by the dataset's server filter.
    b.setSourceFilter(dataset.serverFilter(), dataset.serverFilterParams());
    return b;
}

// Gives the qualified SQL name of a field, adding a join to `joins` when a look-up first needs it.
// An empty result means a bad index or an unusable name, and callers must test for it.
QString ReportBuilder::columnOf(int index, Joins *joins) const
{
    if (index < 0 || index >= m_fields.size())
        return {};
    const ReportField &f = m_fields[index];
    if (!f.isLookup())
        return plainIdentifier(f.name) ? m_table + u'.' + f.name : QString();
    const ReportLookup &l = f.lookup;
    bool plain = plainIdentifier(l.table) && plainIdentifier(l.resultField) && !l.keyFields.isEmpty()
                 && l.keyFields.size() == l.sourceFields.size();
    for (const QString &k : l.keyFields + l.sourceFields)
        plain = plain && plainIdentifier(k);
    if (!plain)
        return {};
    // Look-ups with the same table and key fields share one join, whatever result field they read.
    // A second, different join gets ALIAS_2.
    const QString key = l.table.toUpper() + u'|' + l.keyFields.join(u',').toUpper() + u'|'
                        + l.sourceFields.join(u',').toUpper();
    qsizetype n = joins->keys.indexOf(key);
    if (n < 0) {
        joins->keys << key;
        n = joins->keys.size() - 1;
        const QString alias = u"ALIAS_"_s + QString::number(n + 1);
        QStringList pairs;
        for (qsizetype k = 0; k < l.keyFields.size(); ++k)
            pairs << alias + u'.' + l.keyFields[k] + u" = "_s + m_table + u'.' + l.sourceFields[k];
        // A LEFT JOIN keeps rows whose code has no match, with a null name. The clause starts with
        // a blank because the clauses are strung together directly behind the table name.
        joins->clauses << u" LEFT JOIN "_s + l.table + u' ' + alias + u" ON "_s + pairs.join(u" AND "_s);
    }
    return u"ALIAS_"_s + QString::number(n + 1) + u'.' + l.resultField;
}

// When labels repeat, the first field wins. The -1 for an unknown label is passed on to
// columnOf(), which answers it with an empty name.
int ReportBuilder::fieldByLabel(const QString &label) const
{
    const QString wanted = label.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].label.trimmed() == wanted)
            return i;
    return -1;
}

void ReportBuilder::setSourceFilter(const QString &condition, const QVariantList &params)
{
    m_filter = condition.trimmed();
    m_filterParams = params;
}

QStringList ReportBuilder::relations()
{
    return {u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s, u"<>"_s, u"شامل"_s, u"شروع با"_s,
            u"مقادير"_s, u"بين"_s, u"شبيه"_s, u"تهي"_s};
}

QString ReportBuilder::notFoundText() { return u"اطلاعات مورد نظر پيدا نشد"_s; }

QString ReportBuilder::badConditionsText()
{
    return u"در شرايط تعريف شده اشكال وجود دارد يا نرم افزار قادر به پردازش شرايط داده شده نيست"_s;
}

// Converts typed text to the type that is bound for the field. False means it does not parse,
// which includes an empty number or date.
bool ReportBuilder::valueOf(const ReportField &f, const QString &typed, QVariant *out) const
{
    if (f.kind == ReportFieldKind::Text) {
        *out = typed; // text as typed, blanks and all
        return true;
    }
    QString t = ToLatinDigits(typed.trimmed());
    // Dates are compared as whole numbers: "1403/05/12" becomes 14030512.
    if (f.kind == ReportFieldKind::Date)
        t.remove(u'/');
    if (f.kind == ReportFieldKind::Amount) {
        // Thousands separators go before parsing, so "1,250.5" is read as 1250.5.
        t.remove(u',').remove(u'٬');
        const auto d = fb::Decimal::parse(t);
        if (!d)
            return false;
        *out = QVariant::fromValue(*d);
        return true;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return false;
    *out = n;
    return true;
}

// Writes one condition into `sql` and appends a value for each "?" in it, left to right. On false,
// `message` holds the reason and build() gives up the query.
bool ReportBuilder::conditionSql(const ReportCondition &c, Joins *joins, QString *sql, QVariantList *params,
                                 QString *message) const
{
    const int fi = fieldByLabel(c.fieldLabel);
    const QString column = columnOf(fi, joins);
    if (column.isEmpty()) {
        *message = u"فيلد \""_s + c.fieldLabel.trimmed().left(60) + u"\" در جدول گزارش وجود ندارد"_s;
        return false;
    }
    const ReportField &f = m_fields[fi];
    const QString rel = c.relation.trimmed();
    // Converts and appends a single value, so a text that does not fit the field's kind stops the
    // condition before anything is run.
    const auto one = [&](const QString &typed) {
        QVariant v;
        if (!valueOf(f, typed, &v)) {
            *message = badConditionsText();
            return false;
        }
        params->append(v);
        return true;
    };
    static const QStringList comparisons = {u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s, u"<>"_s};
    if (comparisons.contains(rel)) {
        *sql = column + u' ' + rel + u" ?"_s;
        return one(c.value);
    }
    if (rel == u"تهي"_s) {
        *sql = column + u" IS NULL"_s;
        return true;
    }
    // The value is bound as text even for number fields, skipping valueOf(). In Firebird
    // CONTAINING ignores case, while STARTING WITH respects it.
    if (rel == u"شامل"_s || rel == u"شروع با"_s) {
        *sql = column + (rel == u"شامل"_s ? u" CONTAINING ?"_s : u" STARTING WITH ?"_s);
        params->append(c.value);
        return true;
    }
    if (rel == u"شبيه"_s) {
        // Fixed-width text carries trailing blanks a pattern would have to match.
        *sql = u"TRIM(TRAILING FROM CAST("_s + column + u" AS VARCHAR(400))) LIKE ? ESCAPE '\\'"_s;
        params->append(likePattern(f.kind == ReportFieldKind::Text ? c.value : c.value.trimmed()));
        return true;
    }
    if (rel == u"بين"_s || rel == u"مقادير"_s) {
        const QStringList parts = valueList(c.value);
        if (rel == u"بين"_s) {
            // The tests tell three mistakes apart: "5," lacks its second value, "1,2,3" has too
            // many and "5" has no separator.
            if (parts.size() == 2 && parts.last().isEmpty()) {
                *message = u"مقادير وارد شده جهت شرط 'بين' صحيح نيست"_s;
                return false;
            }
            if (parts.size() > 2) {
                *message = u"در شرط داراي عبارت 'بين' بيش از دومقدار وارد شده است"_s;
                return false;
            }
            if (parts.size() < 2) {
                *message = u"براي شرط بين بايد دومقدار كه با ويرگول متمايز شده باشند وارد گردد "_s;
                return false;
            }
            if (parts.first().isEmpty()) {
                *message = u"مقادير وارد شده جهت شرط 'بين' صحيح نيست"_s;
                return false;
            }
            *sql = column + u" BETWEEN ? AND ?"_s;
            // The lower bound must be appended first, as it belongs to the first mark; && keeps
            // that order and stops at a bad value.
            return one(parts[0]) && one(parts[1]);
        }
        QStringList marks;
        for (const QString &p : parts) {
            // Stray separators do no harm: "1,,3" gives IN (?, ?) with the values 1 and 3.
            if (p.isEmpty())
                continue;
            if (!one(p))
                return false;
            marks << u"?"_s;
        }
        // Only separators were typed. An empty IN () is not valid SQL, so it is refused here.
        if (marks.isEmpty()) {
            *message = badConditionsText();
            return false;
        }
        *sql = column + u" IN ("_s + marks.join(u", "_s) + u')';
        return true;
    }
    *message = badConditionsText();
    return false;
}

// Works in the order columns, conditions, select list, sort order, and puts the text together
// last, since each of the first, second and fourth steps may add joins.
ReportBuilderQuery ReportBuilder::build(const QList<ReportColumnChoice> &columns,
                                        const QList<ReportCondition> &conditions, const QList<int> &sortFields,
                                        const QList<int> &groupOrder) const
{
    ReportBuilderQuery q;
    if (!plainIdentifier(m_table) || columns.isEmpty()) {
        q.message = badConditionsText();
        return q;
    }
    // The chosen columns number the look-up tables first, in list order.
    Joins joins;
    QStringList columnExprs;
    // An unusable column leaves an empty entry, so columnExprs keeps the same indexes as
    // `columns`; the select loop refuses it later.
    for (const ReportColumnChoice &c : columns)
        columnExprs << columnOf(c.field, &joins);
    // Conditions: they may refuse before anything is run.
    QString where;
    int used = 0, open = 0, close = 0;
    for (const ReportCondition &c : conditions) {
        if (c.fieldLabel.trimmed().isEmpty())
            continue;
        // A condition without a value is skipped as not filled in, except the null test, which
        // needs none.
        if (c.value.isEmpty() && c.relation.trimmed() != u"تهي"_s)
            continue;
        ++used;
        const QString conj = c.conjunction.trimmed();
        QString keyword;
        // The first condition used has nothing before it, so its conjunction is ignored. `used`
        // skips unfilled rows, and so does the row number in the message.
        if (used > 1) {
            if (conj == u"و"_s)
                keyword = u" AND "_s;
            else if (conj == u"يا"_s || conj == u"یا"_s)
                keyword = u" OR "_s;
            else {
                q.message = u"رديف "_s + QString::number(used) + u" عبارت عطف تعريف نشده است"_s;
                return q;
            }
        }
        // Brackets are counted, never copied: only "(" and ")" are taken.
        const int o = int(c.openBrackets.count(u'(')), cl = int(c.closeBrackets.count(u')'));
        open += o;
        close += cl;
        QString one;
        if (!conditionSql(c, &joins, &one, &q.params, &q.message))
            return q;
        where += keyword + (c.negated ? u"NOT "_s : QString()) + QString(o, u'(') + one + QString(cl, u')');
    }
    // Only the totals are compared, because a bracket may open in one condition and close in a
    // later one.
    if (open != close) {
        q.message = u"تعداد پرانتزهاي باز و بسته مساوي نيست"_s;
        return q;
    }
    // One grouped column turns the whole query into a grouped one; without any, the aggregates
    // chosen for the columns have no effect.
    bool grouping = false;
    for (const ReportColumnChoice &c : columns)
        grouping = grouping || c.grouped;
    QStringList select, groupBy;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ReportColumnChoice &c = columns[i];
        const QString &column = columnExprs[i];
        if (column.isEmpty()) {
            q.message = badConditionsText();
            return q;
        }
        QString expr = column;
        ReportFieldKind kind = m_fields[c.field].kind;
        // In a grouped query each column must either be in GROUP BY or be aggregated.
        if (grouping && c.grouped)
            groupBy << column;
        else if (grouping) {
            switch (c.aggregate) {
            case ReportAggregate::Sum:
                expr = u"SUM("_s + column + u')';
                if (kind == ReportFieldKind::Date) // a sum of dates is no date
                    kind = ReportFieldKind::Number;
                break;
            case ReportAggregate::Maximum: expr = u"MAX("_s + column + u')'; break;
            case ReportAggregate::Minimum: expr = u"MIN("_s + column + u')'; break;
            case ReportAggregate::Count:
                expr = u"COUNT("_s + column + u')';
                kind = ReportFieldKind::Number;
                break;
            }
        }
        // The alias carries the field's index, so field 3 comes back as FLD3. resultFields and
        // resultKinds get one entry per selected column, in the same order.
        select << expr + u" AS FLD"_s + QString::number(c.field);
        q.resultFields << c.field;
        q.resultKinds << kind;
    }
    QStringList order;
    // Grouped queries ignore sortFields. With groups A and B and only B named in groupOrder, the
    // order is B, A; the contains() tests keep a column from appearing twice.
    if (grouping) {
        // The groups in the order asked for; grouped columns not named there follow.
        for (int f : groupOrder)
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns[i].field == f && columns[i].grouped && !order.contains(columnExprs[i]))
                    order << columnExprs[i];
        for (const QString &g : groupBy)
            if (!order.contains(g))
                order << g;
    } else {
        // This has to run before the SQL is put together below, or a join added for sorting would
        // be missing from it.
        for (int f : sortFields) // a look-up field sorted on joins its table too
            if (const QString column = columnOf(f, &joins); !column.isEmpty())
                order << column;
    }
    // The brackets around the conditions keep an OR among them from bypassing the source filter
    // added next. With no conditions, "1 = 1" leaves a valid WHERE for that AND to follow.
    q.sql = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + m_table + joins.clauses.join(QString())
            + u" WHERE "_s + (where.isEmpty() ? u"1 = 1"_s : u'(' + where + u')');
    if (!m_filter.isEmpty()) {
        q.sql += u" AND ("_s + m_filter + u')';
        // The filter's marks come after those of the conditions in the text, so its values are
        // appended last.
        q.params += m_filterParams;
    }
    if (grouping)
        q.sql += u" GROUP BY "_s + groupBy.join(u", "_s);
    if (!order.isEmpty())
        q.sql += u" ORDER BY "_s + order.join(u", "_s);
    q.ok = true;
    return q;
}
