#pragma once
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace fb {

// An exact decimal number as the database keeps NUMERIC/DECIMAL values:
// value * 10^-scale (scale = digits after the point, 0..18).
// Amounts travel through the program in this form, never through double.
struct Decimal {
    qint64 value = 0;
    int scale = 0;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 v, int s) : value(v), scale(s) {}
    static Decimal fromInt(qint64 v) { return Decimal(v, 0); }

    // Parses "-123.45", "12", ".5"; nullopt for anything else or on overflow.
    static std::optional<Decimal> parse(const QString &text);
    // Plain text with exactly `scale` digits after the point ("0.30", "-5").
    QString toString() const;

    // The same number with another scale. Lowering the scale rounds half away
    // from zero; throws std::overflow_error when the result does not fit.
    Decimal rescaled(int newScale) const;
    // Nearest double, for display or for a floating-point column only.
    double toDouble() const;

    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator-() const;
    // Exact comparison at the larger of the two scales (1.50 == 1.5).
    int compare(const Decimal &o) const;
    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    bool operator!=(const Decimal &o) const { return compare(o) != 0; }
    bool operator<(const Decimal &o) const { return compare(o) < 0; }
    bool operator>(const Decimal &o) const { return compare(o) > 0; }
    bool operator<=(const Decimal &o) const { return compare(o) <= 0; }
    bool operator>=(const Decimal &o) const { return compare(o) >= 0; }
};

} // namespace fb

Q_DECLARE_METATYPE(fb::Decimal)
