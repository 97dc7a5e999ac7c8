/*
 * Exact arithmetic on a 64-bit integer and a count of digits after the point. Operands of
 * different scales are first brought to the larger one, and a result outside 64 bits throws
 * instead of wrapping. Parsing reports bad or oversized text by an empty optional, not by an
 * exception.
 */
#include "data/fb/Decimal.h"

#include <stdexcept>

namespace fb {

namespace {

constexpr int kMaxScale = 18;

// n must be 0 to 18: 10^18 fits in 64 bits, 10^19 does not.
qint64 pow10(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

// A decimal held in a QVariant (a report model's cell) reads as its plain
// text, exactly: the grids' filter row and sorting compare cells that way.
const bool s_textConverter = QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);

} // namespace

// Trailing zeros count towards the scale: "1.50" gives value 150 and scale 2, "1.5" gives 15 and
// 1. The digits must be 0 to 9; digits of other scripts are refused.
std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 v = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (point && scale == kMaxScale)
            return std::nullopt;
        if (__builtin_mul_overflow(v, qint64(10), &v) || __builtin_add_overflow(v, qint64(c.unicode() - u'0'), &v))
            return std::nullopt;
        digits = true;
        if (point)
            ++scale;
    }
    // Catches a lone sign or point, such as "-" or ".".
    if (!digits)
        return std::nullopt;
    return Decimal(negative ? -v : v, scale);
}

QString Decimal::toString() const
{
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so INT64_MIN prints correctly.
    quint64 mag = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(mag);
    if (scale > 0) {
        // Pads so that at least one digit stands before the point: value 5 with scale 2 becomes
        // "005", then "0.05".
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

Decimal Decimal::rescaled(int newScale) const
{
    if (newScale < 0 || newScale > kMaxScale)
        throw std::invalid_argument("decimal scale out of range");
    if (newScale == scale)
        return *this;
    // Raising the scale only appends zeros: 15 at scale 1 becomes 1500 at scale 3.
    if (newScale > scale)
        return Decimal(checkedMul(value, pow10(newScale - scale)), newScale);
    const qint64 div = pow10(scale - newScale);
    qint64 q = value / div;
    const qint64 r = value % div;
    // Half away from zero: compare the remainder's magnitude with half the divisor.
    const quint64 absR = r < 0 ? quint64(0) - quint64(r) : quint64(r);
    // Division truncates towards zero, so the step goes away from it. For -1.25 to scale 1, -125 /
    // 10 gives -12 with remainder -5; 5 * 2 reaches 10, and the result is -13, that is -1.3.
    if (absR * 2 >= quint64(div))
        q += value < 0 ? -1 : 1;
    return Decimal(q, newScale);
}

double Decimal::toDouble() const
{
    // Going through the text rounds once, where converting the value and then dividing could round
    // twice.
    return toString().toDouble();
}

Decimal Decimal::operator+(const Decimal &o) const
{
    // 1.5 + 0.25 becomes 150 + 25 at scale 2, giving 1.75. The rescaling itself can also throw on
    // overflow.
    const int s = std::max(scale, o.scale);
    return Decimal(checkedAdd(rescaled(s).value, o.rescaled(s).value), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

Decimal Decimal::operator-() const
{
    // The smallest 64-bit value has no positive counterpart.
    if (value == std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal overflow");
    return Decimal(-value, scale);
}

int Decimal::compare(const Decimal &o) const
{
    // Compare as 128-bit integers so differing scales never overflow.
    const int s = std::max(scale, o.scale);
    // At most about 9.2e18 * 1e18, far below the 128-bit limit of about 1.7e38.
    const __int128 a = __int128(value) * pow10(s - scale);
    const __int128 b = __int128(o.value) * pow10(s - o.scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace fb
