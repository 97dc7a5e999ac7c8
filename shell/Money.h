#pragma once
// Exact amounts. The database keeps amounts as NUMERIC(18,2); here an amount
// is a signed 64-bit count of hundredths, so sums and comparisons are exact.
// Every amount the program shows is formatted here.
#include <QString>
#include <QtGlobal>
#include <compare>
#include <stdexcept>

// A sum or difference of amounts beyond what NUMERIC(18,2) holds. The
// arithmetic of Money throws it instead of wrapping, so the caller reports
// the amount instead of storing a wrong one.
class AmountOutOfRange : public std::range_error
{
public:
    AmountOutOfRange() : std::range_error("amount out of range") {}
};

class Money
{
public:
    // Largest magnitude NUMERIC(18,2) holds: 9,999,999,999,999,999.99.
    static constexpr qint64 MaxCents = 999'999'999'999'999'999;

    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // value / 10^scale (scale may be negative), rounded half away from zero to
    // hundredths. Out of range: *ok false and 0.
    static Money fromScaled(qint64 value, int scale, bool *ok = nullptr);
    // Typed text: Latin or Persian digits, thousands separators ("," "٬" "،"),
    // decimal point "." or "٫", an optional leading minus. More than two
    // decimals are rounded half away from zero. Bad or empty text, or an
    // amount beyond NUMERIC(18,2): *ok false and 0.
    static Money parse(const QString &text, bool *ok = nullptr);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }

    constexpr Money operator-() const { return Money(-m_cents); }
    static constexpr bool inRange(qint64 cents) { return cents >= -MaxCents && cents <= MaxCents; }

    // Past +-MaxCents (or the 64-bit range) these throw AmountOutOfRange and
    // leave the amount as it was.
    constexpr Money &operator+=(Money o)
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(m_cents, o.m_cents, &sum) || !inRange(sum))
            throw AmountOutOfRange();
        m_cents = sum;
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        qint64 difference = 0;
        if (__builtin_sub_overflow(m_cents, o.m_cents, &difference) || !inRange(difference))
            throw AmountOutOfRange();
        m_cents = difference;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) = default;

    // Number pattern of the display formats ("###,###,##0.##;(###,###,##0.##); "):
    // see FormatScaledNumber.
    QString format(const QString &pattern) const;
    // Thousands separators, up to two decimals, negatives in parentheses:
    // "1,234.5", "(1,234.5)", "0".
    QString toText() const;
    // Grid footer totals: " ###,###,###,###,###.## " (0 gives two blanks).
    QString toFooterText() const;
    // Plain form for editing and storing as text: "-1234.5", "0".
    QString toEditText() const;

private:
    explicit constexpr Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// Formats units / 10^scale (scale 0..18) with a number pattern of up to three
// sections "positive;negative;zero":
//   '0' a digit always shown, '#' a digit shown when significant, the first
//   '.' the decimal point, ',' anywhere: thousands separators; text before the
//   first and after the last digit placeholder is kept as written ('...' or
//   "..." quotes text). Decimals beyond the pattern are rounded half away from
//   zero. A missing or empty negative section formats the magnitude with the
//   first section after a minus; a missing or empty zero section uses the
//   first section. A value that rounds to zero takes the zero section.
QString FormatScaledNumber(qint64 units, int scale, const QString &pattern);
