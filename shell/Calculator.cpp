/*
 * Evaluates a tape of numbers and operators in fixed-point decimal arithmetic, with 128-bit
 * integers counting units of 10^-9. An expression is split into rows by tapeOfExpression() and
 * then takes the same path as a tape: readNumber() parses each row, evaluate() folds it into the
 * running value, and format() turns values back into text. The range check after each row keeps
 * the running value below 10^27 units, which the multiplication and division steps rely on.
 */
#include "shell/Calculator.h"

using namespace Qt::StringLiterals;

namespace {

using Value = Calculator::Value;

constexpr Value pow10(int n)
{
    Value v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

constexpr Value One = pow10(Calculator::Scale);
constexpr Value Limit = pow10(18) * One; // magnitudes at or beyond this are refused

// Works on magnitudes and restores the sign last, so halves round away from zero: 7 / 2 gives 4
// and -7 / 2 gives -4. The divisor must not be zero.
Value roundedDivide(Value a, Value b)
{
    const bool negative = (a < 0) != (b < 0);
    const Value ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    Value q = ua / ub;
    if ((ua % ub) * 2 >= ub)
        ++q;
    return negative ? -q : q;
}

// a × b in units; false on overflow.
bool multiply(Value a, Value b, Value *out)
{
    // Multiplying directly could need 10^54, beyond 128 bits, so a is split at the point. For 2.5
    // × 3, whole 2 gives 6 exactly and part 0.5 gives 1.5, the only piece that is rounded. Both
    // pieces carry the sign of a.
    const Value whole = a / One, part = a % One;
    Value high;
    if (__builtin_mul_overflow(whole, b, &high))
        return false;
    // part < 10^9 and |b| < 10^27: the product fits.
    const Value low = roundedDivide(part * b, One);
    return !__builtin_add_overflow(high, low, out);
}

// Persian and Arabic-Indic digits become '0' to '9'; other characters pass through for
// readNumber() to judge.
QChar latinDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    return c;
}

} // namespace

bool Calculator::readNumber(const QString &text, Value *value)
{
    QString t;
    for (QChar c : text) {
        // Grouping marks and spaces are dropped wherever they stand, so "1 250" and "1,250" both
        // read as 1250.
        if (c == u',' || c == u'٬' || c == u'،' || c.isSpace())
            continue;
        if (c == u'٫')
            c = u'.';
        t += latinDigit(c);
    }
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // "5." and ".5" are accepted, a lone "." or "-" is not. A tenth decimal is refused rather than
    // rounded, and 18 whole digits, leading zeros included, keep the value under Limit. On failure
    // the caller's value is left untouched.
    if ((whole.isEmpty() && frac.isEmpty()) || frac.contains(u'.') || frac.size() > Scale || whole.size() > 18)
        return false;
    Value v = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    v *= One;
    Value f = 0;
    for (QChar c : frac) {
        if (c < u'0' || c > u'9')
            return false;
        f = f * 10 + (c.unicode() - u'0');
    }
    // Pads the fraction to nine digits: ".25" gives 25 × 10^7 = 250000000 units.
    v += f * pow10(Scale - int(frac.size()));
    *value = negative ? -v : v;
    return true;
}

QString Calculator::normalizedOperator(const QString &op, bool *ok)
{
    const QString o = op.trimmed();
    *ok = true;
    if (o.isEmpty() || o == u"+"_s)
        return u"+"_s;
    if (o == u"-"_s || o == u"−"_s)
        return u"-"_s;
    if (o == u"×"_s || o == u"*"_s || o == u"x"_s || o == u"X"_s)
        return u"×"_s;
    if (o == u"÷"_s || o == u"/"_s)
        return u"÷"_s;
    *ok = false;
    return o;
}

Calculator::Result Calculator::evaluate(const QList<CalculatorRow> &tape)
{
    Result r;
    // An operator acts on the next number, so it waits here for one row. The start is 0 +, and 5
    // +, 3 ×, 2 runs 5, 8, 16.
    QString pending = u"+"_s;
    for (int i = 0; i < tape.size(); ++i) {
        const CalculatorRow &row = tape[i];
        if (row.number.trimmed().isEmpty()) {
            // An empty row still adds a cell, which keeps cells aligned with the tape; its
            // operator is ignored and the pending one stays.
            r.cells << QString();
            continue;
        }
        Value v = 0;
        if (!readNumber(row.number, &v)) {
            r.ok = false;
            r.errorRow = i;
            r.message = u"رقم رديف "_s + QString::number(i + 1) + u" عدد نيست"_s;
            return r;
        }
        r.cells << format(v, Scale);
        ++r.counted;
        Value acc = r.value;
        bool fits = true;
        if (pending == u"+"_s)
            fits = !__builtin_add_overflow(acc, v, &acc);
        else if (pending == u"-"_s)
            fits = !__builtin_sub_overflow(acc, v, &acc);
        else if (pending == u"×"_s)
            fits = multiply(acc, v, &acc);
        else if (pending == u"÷"_s) {
            if (v == 0) {
                r.ok = false;
                r.errorRow = i;
                r.message = u"تقسيم بر صفر امکان پذير نيست"_s;
                return r;
            }
            Value scaled;
            // Scaling first keeps nine decimals in the quotient: 10 ÷ 4 becomes 10^19 / (4 × 10^9)
            // = 2500000000 units, which is 2.5.
            fits = !__builtin_mul_overflow(acc, One, &scaled);
            if (fits)
                acc = roundedDivide(scaled, v);
        }
        if (!fits || acc >= Limit || acc <= -Limit) {
            r.ok = false;
            r.errorRow = i;
            r.message = u"حاصل محاسبه از حد مجاز بزرگتر است"_s;
            return r;
        }
        r.value = acc;
        bool known = false;
        // Checked on the last row too, although no number follows for it to act on.
        pending = normalizedOperator(row.op, &known);
        if (!known) {
            r.ok = false;
            r.errorRow = i;
            r.message = u"عملگر رديف "_s + QString::number(i + 1) + u" نامعتبر است"_s;
            return r;
        }
    }
    return r;
}

QList<CalculatorRow> Calculator::tapeOfExpression(const QString &expression, bool *ok)
{
    QList<CalculatorRow> tape;
    QString number;
    bool good = true;
    auto isOperator = [](QChar c) {
        return c == u'+' || c == u'-' || c == u'−' || c == u'×' || c == u'*' || c == u'÷' || c == u'/'
            || c == u'x' || c == u'X';
    };
    for (QChar c : expression) {
        if (c.isSpace())
            continue;
        // A minus with no number before it is the number's sign.
        if (isOperator(c) && !(c == u'-' && number.trimmed().isEmpty())) {
            // Flagged here because evaluate() would skip a row without a number; "5 + × 3" must
            // fail instead. A trailing operator is caught after the loop for the same reason.
            if (number.isEmpty())
                good = false;
            tape.append({number, QString(c)});
            number.clear();
        } else {
            number += c;
        }
    }
    if (number.isEmpty() && !tape.isEmpty())
        good = false;
    if (!number.isEmpty())
        tape.append({number, QString()});
    if (tape.isEmpty())
        good = false;
    if (ok)
        *ok = good;
    return tape;
}

Calculator::Result Calculator::evaluateExpression(const QString &expression)
{
    bool ok = false;
    const QList<CalculatorRow> tape = tapeOfExpression(expression, &ok);
    if (!ok) {
        Result r;
        r.ok = false;
        r.message = u"عبارت محاسبه قابل خواندن نيست"_s;
        return r;
    }
    return evaluate(tape);
}

// Expects decimals from 0 to Scale. With 3, 12345.5 is first rounded to 12345500 thousandths, then
// split into 12345 and 500, giving "12,345.5". A value that rounds to zero also gives "".
QString Calculator::format(Value value, int decimals)
{
    const Value unit = pow10(Scale - decimals);
    const Value v = roundedDivide(value, unit);
    if (v == 0)
        return {};
    const bool negative = v < 0;
    Value u = negative ? -v : v;
    const Value div = pow10(decimals);
    Value whole = u / div, frac = u % div;
    QString w;
    int n = 0;
    do {
        if (n && n % 3 == 0)
            w.prepend(u',');
        w.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
        ++n;
    } while (whole);
    QString f;
    // A fixed count of digits keeps leading zeros: 0.05 with three decimals gives "050", then "05"
    // once trailing zeros go.
    for (int i = 0; i < decimals; ++i) {
        f.prepend(QChar(u'0' + int(frac % 10)));
        frac /= 10;
    }
    while (f.endsWith(u'0'))
        f.chop(1);
    QString s = negative ? u"-"_s + w : w;
    if (!f.isEmpty())
        s += u'.' + f;
    return s;
}

QString Calculator::plainText(Value value, int decimals) { return format(value, decimals).remove(u','); }
