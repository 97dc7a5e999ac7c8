#include "printing/ReportBuilder.h"
#include "shell/Digits.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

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
    return parts;
}

// A like pattern: the user's "*"/"×" and "?"/"؟" are the wildcards; a "%" or
// "_" typed as such matches itself.
QString likePattern(const QString &typed)
{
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

ReportBuilder ReportBuilder::forDataset(const fb::Dataset &dataset)
{
    QList<ReportField> fields;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const fb::FieldDef &f = dataset.fieldDef(i);
        if (f.type == fb::ColumnType::Blob || !plainIdentifier(f.name))
            continue;
        fields.append({f.name, f.label.isEmpty() ? f.name : f.label, kindOf(f)});
    }
    ReportBuilder b(dataset.table(), fields);
    b.setSourceFilter(dataset.serverFilter(), dataset.serverFilterParams());
    return b;
}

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

bool ReportBuilder::valueOf(const ReportField &f, const QString &typed, QVariant *out) const
{
    if (f.kind == ReportFieldKind::Text) {
        *out = typed; // text as typed, blanks and all
        return true;
    }
    QString t = ToLatinDigits(typed.trimmed());
    if (f.kind == ReportFieldKind::Date)
        t.remove(u'/');
    if (f.kind == ReportFieldKind::Amount) {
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

bool ReportBuilder::conditionSql(const ReportCondition &c, QString *sql, QVariantList *params, QString *message) const
{
    const int fi = fieldByLabel(c.fieldLabel);
    if (fi < 0 || !plainIdentifier(m_fields[fi].name)) {
        *message = u"فيلد \""_s + c.fieldLabel.trimmed().left(60) + u"\" در جدول گزارش وجود ندارد"_s;
        return false;
    }
    const ReportField &f = m_fields[fi];
    const QString column = m_table + u'.' + f.name;
    const QString rel = c.relation.trimmed();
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
            return one(parts[0]) && one(parts[1]);
        }
        QStringList marks;
        for (const QString &p : parts) {
            if (p.isEmpty())
                continue;
            if (!one(p))
                return false;
            marks << u"?"_s;
        }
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

ReportBuilderQuery ReportBuilder::build(const QList<ReportColumnChoice> &columns,
                                        const QList<ReportCondition> &conditions, const QList<int> &sortFields) const
{
    ReportBuilderQuery q;
    if (!plainIdentifier(m_table) || columns.isEmpty()) {
        q.message = badConditionsText();
        return q;
    }
    // Conditions first: they may refuse before anything is built.
    QString where;
    int used = 0, open = 0, close = 0;
    for (const ReportCondition &c : conditions) {
        if (c.fieldLabel.trimmed().isEmpty())
            continue;
        if (c.value.isEmpty() && c.relation.trimmed() != u"تهي"_s)
            continue;
        ++used;
        const QString conj = c.conjunction.trimmed();
        QString keyword;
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
        if (!conditionSql(c, &one, &q.params, &q.message))
            return q;
        where += keyword + (c.negated ? u"NOT "_s : QString()) + QString(o, u'(') + one + QString(cl, u')');
    }
    if (open != close) {
        q.message = u"تعداد پرانتزهاي باز و بسته مساوي نيست"_s;
        return q;
    }
    bool grouping = false;
    for (const ReportColumnChoice &c : columns)
        grouping = grouping || c.grouped;
    QStringList select, groupBy;
    for (const ReportColumnChoice &c : columns) {
        if (c.field < 0 || c.field >= m_fields.size() || !plainIdentifier(m_fields[c.field].name)) {
            q.message = badConditionsText();
            return q;
        }
        const QString column = m_table + u'.' + m_fields[c.field].name;
        QString expr = column;
        if (grouping && c.grouped)
            groupBy << column;
        else if (grouping) {
            switch (c.aggregate) {
            case ReportAggregate::Sum: expr = u"SUM("_s + column + u')'; break;
            case ReportAggregate::Maximum: expr = u"MAX("_s + column + u')'; break;
            case ReportAggregate::Minimum: expr = u"MIN("_s + column + u')'; break;
            case ReportAggregate::Count: expr = u"COUNT("_s + column + u')'; break;
            }
        }
        select << expr + u" AS FLD"_s + QString::number(c.field);
        q.resultFields << c.field;
    }
    q.sql = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + m_table + u" WHERE "_s
            + (where.isEmpty() ? u"1 = 1"_s : u'(' + where + u')');
    if (!m_filter.isEmpty()) {
        q.sql += u" AND ("_s + m_filter + u')';
        q.params += m_filterParams;
    }
    if (grouping)
        q.sql += u" GROUP BY "_s + groupBy.join(u", "_s);
    else {
        QStringList order;
        for (int f : sortFields)
            if (f >= 0 && f < m_fields.size() && plainIdentifier(m_fields[f].name))
                order << m_table + u'.' + m_fields[f].name;
        if (!order.isEmpty())
            q.sql += u" ORDER BY "_s + order.join(u", "_s);
    }
    q.ok = true;
    return q;
}
