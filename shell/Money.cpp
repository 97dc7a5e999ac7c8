/*
 * Converts between decimal text, scaled integers and money held as whole cents, using integer
 * arithmetic throughout so that no binary fraction can creep in. Formatting splits a pattern into
 * sections for positive, negative and zero values, parses the chosen one, rounds the magnitude to
 * the decimals it allows and then lays out the digits. Reading and rescaling go the other way and
 * report failure through an optional flag, returning a default Money. Signs are kept apart from
 * magnitudes, which makes rounding symmetric around zero.
 */
#include "shell/Money.h"

#include "shell/Digits.h"

#include <QStringList>
#include <array>

namespace {

constexpr std::array<quint64, 19> powersOfTen()
{
    // The last entry is 10^18. The final multiplication leaves 10^19 in v, which still fits in 64
    // unsigned bits.
    std::array<quint64, 19> p{};
    quint64 v = 1;
    for (auto &x : p) {
        x = v;
        v *= 10;
    }
    return p;
}
constexpr auto Pow10 = powersOfTen();

// |value| / 10^drop rounded half away from zero.
quint64 roundDrop(quint64 magnitude, int drop)
{
    if (drop <= 0)
        return magnitude;
    // 10^19 is not in the table, so the result is decided by comparing with its half. Formatting
    // drops at most 18 digits; larger drops come from Money::fromScaled.
    if (drop == 19)
        return magnitude >= 5'000'000'000'000'000'000ULL ? 1 : 0;
    if (drop > 19)
        return 0; // every 64-bit magnitude is below half of 10^20
    const quint64 div = Pow10[drop];
    const quint64 q = magnitude / div;
    const quint64 r = magnitude % div;
    return r >= div - r ? q + 1 : q; // r * 2 >= div without overflow
}

// Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude 2^63 has no
// signed counterpart.
quint64 magnitudeOf(qint64 v) { return v < 0 ? quint64(0) - quint64(v) : quint64(v); }

// One section of a number pattern.
struct Section {
    QString prefix, suffix;
    bool hasDigits = false;
    bool thousands = false;
    int minInt = 0; // integer digits always shown
    int maxDec = 0; // decimals shown at most
    int minDec = 0; // decimals always shown
};

// The number runs from the first unquoted 0 or # to the last; text outside becomes prefix and
// suffix, and quoted text inside is skipped. A comma inside turns on grouping by three wherever it
// stands. Example: "#,##0.##" gives thousands, minInt 1, maxDec 2 and minDec 0.
Section parseSection(const QString &text)
{
    // Tokens: the character and whether it was quoted (quoted = literal).
    struct Token {
        QChar c;
        bool literal;
    };
    QList<Token> tokens;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                tokens.append({c, true});
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            tokens.append({c, false});
        }
    }
    auto isPlaceholder = [](const Token &t) { return !t.literal && (t.c == u'0' || t.c == u'#'); };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (isPlaceholder(tokens[i])) {
            if (first < 0)
                first = i;
            last = i;
        }

    Section s;
    // Without a placeholder the section is plain text, which layOut returns without any digits or
    // sign.
    if (first < 0) {
        for (const Token &t : tokens)
            s.prefix += t.c;
        return s;
    }
    s.hasDigits = true;
    for (qsizetype i = 0; i < first; ++i)
        s.prefix += tokens[i].c;
    for (qsizetype i = last + 1; i < tokens.size(); ++i)
        s.suffix += tokens[i].c;
    bool inDecimals = false;
    int intPlaces = 0, firstZero = -1;
    for (qsizetype i = first; i <= last; ++i) {
        const Token &t = tokens[i];
        if (t.literal)
            continue;
        if (t.c == u'.' && !inDecimals) {
            inDecimals = true;
        } else if (t.c == u',') {
            s.thousands = true;
        } else if (isPlaceholder(t)) {
            if (inDecimals) {
                ++s.maxDec;
                if (t.c == u'0')
                    s.minDec = s.maxDec;
            } else {
                if (t.c == u'0' && firstZero < 0)
                    firstZero = intPlaces;
                ++intPlaces;
            }
        }
    }
    // Places from the first 0 rightwards are always shown: "#0#0" has four places with the first 0
    // at index 1, so minInt is 3.
    if (firstZero >= 0)
        s.minInt = intPlaces - firstZero;
    return s;
}

// Writes an already rounded magnitude that has `decimals` decimals.
QString layOut(const Section &s, quint64 magnitude, int decimals, bool minus)
{
    if (!s.hasDigits)
        return s.prefix;
    const quint64 whole = magnitude / Pow10[decimals];
    // Padding on the left restores zeros lost in the remainder: 1205 with two decimals has
    // remainder 5, which must read "05". Padding on the right then fills up to maxDec, and the
    // loop trims zeros down to minDec.
    QString frac = decimals > 0 ? QString::number(magnitude % Pow10[decimals]).rightJustified(decimals, u'0')
                                : QString();
    frac = frac.leftJustified(s.maxDec, u'0');
    while (frac.size() > s.minDec && frac.endsWith(u'0'))
        frac.chop(1);

    // A zero whole part starts out empty, so 0.5 reads ".5" with "#.##" and "0.5" with "0.##".
    QString digits = whole > 0 ? QString::number(whole) : QString();
    digits = digits.rightJustified(s.minInt, u'0');
    if (s.thousands)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');

    QString out = s.prefix;
    if (minus)
        out += u'-';
    out += digits;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out + s.suffix;
}

// Rounds the magnitude for the section and writes it.
QString formatWith(const Section &s, quint64 magnitude, int scale, bool negative)
{
    const int decimals = qMin(scale, s.maxDec);
    const quint64 m = roundDrop(magnitude, scale - decimals);
    return layOut(s, m, decimals, negative && m != 0);
}

} // namespace

QString FormatScaledNumber(qint64 units, int scale, const QString &pattern)
{
    scale = qBound(0, scale, 18);
    const QStringList parts = pattern.split(u';');
    const Section positive = parseSection(parts.value(0));
    const quint64 magnitude = magnitudeOf(units);

    // Zero is judged after rounding to the first section's decimals, so -4 at scale 3 with
    // "0.##;(0.##)" prints "0", not "(0)".
    const bool roundsToZero = roundDrop(magnitude, scale - qMin(scale, positive.maxDec)) == 0;
    if (roundsToZero || units == 0) {
        if (parts.size() > 2 && !parts[2].isEmpty())
            return layOut(parseSection(parts[2]), 0, 0, false);
        return formatWith(positive, magnitude, scale, false);
    }
    if (units < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return formatWith(parseSection(parts[1]), magnitude, scale, false);
    return formatWith(positive, magnitude, scale, units < 0);
}

// Turns value / 10^scale into cents. Example: 12345 at scale 3 drops one digit and rounds to 1235,
// and 7 at scale 0 becomes 700. A result beyond MaxCents in either direction yields a default
// Money and false in ok, which may be null.
Money Money::fromScaled(qint64 value, int scale, bool *ok)
{
    __int128 cents = value;
    bool fits = true;
    if (value == 0) {
        cents = 0;
    } else if (scale > 2) {
        const quint64 m = roundDrop(magnitudeOf(value), scale - 2);
        cents = value < 0 ? -__int128(m) : __int128(m);
    } else {
        // Stopping at the first value out of range keeps a very negative scale from overflowing
        // 128 bits. Zero would never leave the range, hence its shortcut above.
        for (int i = scale; i < 2 && fits; ++i) {
            cents *= 10;
            fits = cents >= -__int128(MaxCents) && cents <= __int128(MaxCents);
        }
    }
    fits = fits && cents >= -__int128(MaxCents) && cents <= __int128(MaxCents);
    if (ok)
        *ok = fits;
    return fits ? Money(qint64(cents)) : Money();
}

Money Money::parse(const QString &text, bool *ok)
{
    // Set first, so that each early return below already reports failure.
    if (ok)
        *ok = false;
    QString t = ToLatinDigits(text).trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(QChar(0x2212))) {
        negative = true;
        t = t.mid(1).trimmed();
    }

    __int128 whole = 0;
    quint64 fracDigits = 0; // the first two decimals
    int decimals = 0;
    bool roundUp = false, anyDigit = false, inFraction = false;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            anyDigit = true;
            const int d = u - u'0';
            if (!inFraction) {
                whole = whole * 10 + d;
                // Bounds the whole part while digits still arrive, so a long digit string cannot
                // overflow. The margin of 1 leaves the exact limit to the check on cents below.
                if (whole > MaxCents / 100 + 1)
                    return {};
            } else if (decimals < 2) {
                fracDigits = fracDigits * 10 + quint64(d);
                ++decimals;
            } else if (decimals++ == 2) {
                roundUp = d >= 5; // only the third decimal decides: half away from zero
            }
        } else if (!inFraction && (u == u',' || u == 0x066C || u == 0x060C)) {
            continue; // thousands separator
        } else if (!inFraction && (u == u'.' || u == 0x066B)) {
            inFraction = true;
        } else {
            return {};
        }
    }
    if (!anyDigit)
        return {};
    // A single decimal means tenths: "12.5" has collected 5, which must count as 50 cents.
    if (decimals == 1)
        fracDigits *= 10;
    // Rounding may carry into the whole part: "0.995" gives 99 + 1 = 100 cents. The sign is
    // applied last, so "-12.345" becomes -1235.
    __int128 cents = whole * 100 + fracDigits + (roundUp ? 1 : 0);
    if (cents > MaxCents)
        return {};
    if (ok)
        *ok = true;
    return Money(qint64(negative ? -cents : cents));
}

QString Money::format(const QString &pattern) const { return FormatScaledNumber(m_cents, 2, pattern); }

QString Money::toText() const { return format(QStringLiteral("#,##0.##;(#,##0.##)")); }

// With no 0 in the pattern, a zero total shows as blanks alone.
QString Money::toFooterText() const { return format(QStringLiteral(" ###,###,###,###,###.## ")); }

// No grouping and a leading minus instead of parentheses: -123450 cents gives "-1234.5".
QString Money::toEditText() const { return format(QStringLiteral("0.##")); }
