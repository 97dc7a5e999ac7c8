/*
 * Turns the cells typed into a filter row into conditions and tests grid values against them.
 * build() sends each cell through parseTyped() and stores a condition twice: as fields that
 * matches() evaluates, and as expression text that GridFilter::text() joins with And. Numbers are
 * compared as strings of decimal digits rather than as doubles, so long integers keep all their
 * digits; parseDecimal() brings both sides to one form first.
 */
#include "shell/GridFilter.h"

#include "shell/Digits.h"

#include <QRegularExpression>
#include <cmath>

namespace {

QString quoted(const QString &s)
{
    // Doubling the quotes keeps a value such as O'Neil inside its literal: 'O''Neil'.
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString opText(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal: return QStringLiteral("=");
    case FilterOp::NotEqual: return QStringLiteral("<>");
    case FilterOp::Less: return QStringLiteral("<");
    case FilterOp::LessEqual: return QStringLiteral("<=");
    case FilterOp::Greater: return QStringLiteral(">");
    case FilterOp::GreaterEqual: return QStringLiteral(">=");
    case FilterOp::Contains: return QStringLiteral("~");
    case FilterOp::NotContains: return QStringLiteral("!~");
    }
    return {};
}

// Sign, integer digits without leading zeros, fraction digits without
// trailing zeros; false when the text is not a plain decimal number.
struct Decimal {
    bool negative = false;
    QString whole;
    QString frac;
};

bool parseDecimal(QString t, Decimal &d)
{
    // Digits are converted first because \d in these patterns matches only 0 to 9. Commas go too,
    // so 1,234.50 ends as whole 1234 and fraction 5.
    t = ToLatinDigits(t).trimmed();
    t.remove(QLatin1Char(','));
    // A date typed as yyyy/mm/dd stands for the integer yyyymmdd.
    static const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2}$"));
    if (date.match(t).hasMatch()) {
        const QStringList p = t.split(QLatin1Char('/'));
        // Padding month and day keeps the result at eight digits: 1403/5/7 becomes 14030507.
        t = p[0] + p[1].rightJustified(2, QLatin1Char('0')) + p[2].rightJustified(2, QLatin1Char('0'));
    }
    static const QRegularExpression num(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = num.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    d.negative = m.captured(1) == QLatin1String("-");
    d.whole = m.captured(2);
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    d.frac = m.captured(3);
    while (d.frac.endsWith(QLatin1Char('0')))
        d.frac.chop(1);
    if (d.whole.isEmpty() && d.frac.isEmpty())
        d.negative = false; // -0 is 0
    return true;
}

int compareMagnitude(const Decimal &a, const Decimal &b)
{
    // Relies on parseDecimal() having removed leading zeros: the longer whole part is then the
    // larger, and equal lengths compare digit by digit. Fractions are padded to one length, so 1.5
    // against 1.25 compares 50 with 25.
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int c = a.whole.compare(b.whole))
        return c < 0 ? -1 : 1;
    const int n = std::max(a.frac.size(), b.frac.size());
    const QString fa = a.frac.leftJustified(n, QLatin1Char('0'));
    const QString fb = b.frac.leftJustified(n, QLatin1Char('0'));
    const int c = fa.compare(fb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool opHolds(FilterOp op, int cmp)
{
    switch (op) {
    case FilterOp::Equal: return cmp == 0;
    case FilterOp::NotEqual: return cmp != 0;
    case FilterOp::Less: return cmp < 0;
    case FilterOp::LessEqual: return cmp <= 0;
    case FilterOp::Greater: return cmp > 0;
    case FilterOp::GreaterEqual: return cmp >= 0;
    // Contains and NotContains have no ordering; matches() settles them before it gets here.
    default: return false;
    }
}

bool isNullCell(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

QString GridFilter::text() const
{
    QStringList parts;
    for (const FilterCondition &c : conditions)
        parts << c.text;
    return parts.join(QStringLiteral(" And "));
}

namespace gridfilter {

ParsedFilterText parseTyped(const QString &typed)
{
    // The two-character operators must stand before their one-character beginnings, or >=5 would
    // be read as > with the value =5.
    static const struct { const char *text; FilterOp op; } ops[] = {
        {">=", FilterOp::GreaterEqual}, {"<=", FilterOp::LessEqual}, {"<>", FilterOp::NotEqual},
        {"!=", FilterOp::NotEqual},     {"!~", FilterOp::NotContains}, {"=", FilterOp::Equal},
        {">", FilterOp::Greater},       {"<", FilterOp::Less},        {"~", FilterOp::Contains},
    };
    ParsedFilterText r;
    QString t = typed.trimmed();
    for (const auto &o : ops) {
        const QLatin1String s(o.text);
        if (t.startsWith(s)) {
            r.op = o.op;
            t = t.mid(s.size()).trimmed();
            break;
        }
    }
    // Quotes let a value begin with an operator sign: '<5' is the value <5. The length test leaves
    // a lone quote as it is, since it would count as both the opening and the closing one.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    r.value = t;
    return r;
}

GridFilter build(const QList<FilterCell> &cells)
{
    GridFilter f;
    for (const FilterCell &cell : cells) {
        FilterCondition c;
        c.field = cell.field;
        // Tested on the raw text, so 'NULL' in quotes still searches for the word itself.
        if (cell.typed.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            c.kind = FilterCondition::IsNull;
            c.text = cell.field + QStringLiteral(" Is Null ");
            f.conditions << c;
            continue;
        }
        const ParsedFilterText p = parseTyped(cell.typed);
        // A blank cell, or an operator with nothing after it, sets no condition.
        if (p.value.isEmpty())
            continue;
        if (cell.isString) {
            c.kind = FilterCondition::TextMatch;
            c.value = p.value;
            // The pattern loses its percent signs while the value keeps them: a%b gives Like
            // '%ab%' or = 'a%b'. A lone % leaves an empty pattern, which matches every cell that
            // is not null.
            c.pattern = QString(p.value).remove(QLatin1Char('%'));
            c.text = QStringLiteral("((") + cell.field + QStringLiteral(" Like ")
                     + quoted(QLatin1Char('%') + c.pattern + QLatin1Char('%')) + QStringLiteral(") or (")
                     + cell.field + QStringLiteral(" = ") + quoted(c.value) + QStringLiteral("))");
            f.conditions << c;
            continue;
        }
        c.kind = FilterCondition::Compare;
        c.op = p.op;
        c.value = p.value;
        Decimal d;
        if (c.op != FilterOp::Contains && c.op != FilterOp::NotContains && !parseDecimal(c.value, d)) {
            // Only the first unusable cell is reported. The loop goes on, so the result can hold
            // conditions and an error together; callers must look at the error first.
            if (f.error.isEmpty()) {
                f.error = QStringLiteral("مقدار وارد شده با فيلد مطابقت ندارد");
                f.errorField = cell.field;
            }
            continue;
        }
        c.text = c.op == FilterOp::Equal ? cell.field + QStringLiteral(" = ") + c.value
                                         : cell.field + opText(c.op) + c.value;
        f.conditions << c;
    }
    return f;
}

QString decimalTextOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        // Leaves 15 significant digits for values from 1 up, which hides binary rounding noise:
        // 1234.5 gets 14 - 3 = 11 decimals, and 0.1 + 0.2 becomes 0.30000000000000, equal to a
        // typed 0.3. Infinity and NaN give empty text, which does not parse as a number.
        return QString::number(d, 'f', std::max(0, 14 - int(std::floor(std::log10(std::max(1.0, std::fabs(d)))))));
    }
    default:
        return v.toString();
    }
}

int compareDecimalText(const QString &a, const QString &b)
{
    Decimal x, y;
    // 2 means that one side is not a number; callers must check for it before using the sign of
    // the result.
    if (!parseDecimal(a, x) || !parseDecimal(b, y))
        return 2;
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int m = compareMagnitude(x, y);
    return x.negative ? -m : m;
}

bool matches(const FilterCondition &c, const QVariant &cell)
{
    if (c.kind == FilterCondition::IsNull)
        return isNullCell(cell);
    // A null cell fails every other condition, even <> and !~.
    if (isNullCell(cell))
        return false;
    if (c.kind == FilterCondition::TextMatch) {
        const QString s = cell.toString().trimmed();
        // The part match ignores case, but the match on the whole value does not.
        return s.contains(c.pattern, Qt::CaseInsensitive) || s == c.value;
    }
    if (c.op == FilterOp::Contains || c.op == FilterOp::NotContains) {
        const bool has = cell.toString().contains(c.value, Qt::CaseInsensitive);
        return c.op == FilterOp::Contains ? has : !has;
    }
    const int cmp = compareDecimalText(decimalTextOf(cell), c.value);
    // Without the test for 2, a cell that is not a number would pass as greater and as not equal.
    return cmp != 2 && opHolds(c.op, cmp);
}

} // namespace gridfilter
