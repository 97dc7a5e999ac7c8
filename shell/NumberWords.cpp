/*
 * Spells amounts as Persian words. Both overloads split the amount into sign, whole part and
 * hundredths; one shared function spells the two numbers with the same three-digit group routine
 * and joins them. The double overload has to refuse 1e18 and more, as the word table has no scale
 * for a seventh group.
 */
#include "shell/NumberWords.h"

#include <cmath>

namespace {

// Words 1..41: units 1-9, 10-19, tens 20-90 (20-27), hundreds 100-900 (28-36),
// scales 10^3..10^15 (37-41). Index 0 is unused.
const char16_t *const Words[42] = {
    u"",
    u"يك", u"دو", u"سه", u"چهار", u"پنج", u"شش",
    u"هفت", u"هشت", u"نه", u"ده", u"يازده", u"دوازده",
    u"سيزده", u"چهارده", u"پانزده", u"شانزده", u"هفده", u"هجده",
    u"نوزده", u"بيست", u"سي", u"چهل", u"پنجاه", u"شصت",
    u"هفتاد", u"هشتاد", u"نود", u"يكصد", u"دويست", u"سيصد",
    u"چهارصد", u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد",
    u"هزار", u"ميليون", u"ميليارد", u"تريليون", u"كاتريليون",
};
constexpr char16_t Zero[] = u"صفر";
constexpr char16_t Joiner[] = u" و ";
constexpr char16_t Negative[] = u"منفي";
constexpr char16_t Hundredths[] = u" صدم";

QString word(int index) { return QString::fromUtf16(Words[index]); }

// Words of a whole number of up to eighteen digits (six groups of three).
QString wholeWords(quint64 whole)
{
    if (whole == 0)
        return QString::fromUtf16(Zero);
    const QString joiner = QString::fromUtf16(Joiner);
    QString digits = QString::number(whole);
    // Pads with zeros on the left to a multiple of three, so the groups line up: 1250 becomes
    // "001250", two groups.
    digits = digits.rightJustified((digits.size() + 2) / 3 * 3, u'0');
    const int groups = int(digits.size() / 3);
    QString out;
    for (int g = 0; g < groups; ++g) {
        const int k = groups - 1 - g; // groups after this one
        const int value = digits.mid(g * 3, 3).toInt();
        const int h = value / 100;
        const int lastTwo = value % 100;
        if (h > 0)
            out += joiner + word(27 + h);
        // From 21 up, tens and unit are separate words: 50 gives index 18 + 5 = 23. Exactly 20 is
        // an index of its own and takes the branch below.
        if (lastTwo >= 21) {
            out += joiner + word(18 + lastTwo / 10);
            if (lastTwo % 10 > 0)
                out += joiner + word(lastTwo % 10);
        } else if (lastTwo >= 1) {
            out += joiner + word(lastTwo);
        }
        // Words bring their joiner in front, so the first word of the text has one too many.
        if (out.startsWith(joiner))
            out.remove(0, joiner.size());
        // A group of zeros gets no scale word: 1,000,005 reads as a million and five, with no
        // thousand.
        if (k > 0 && value != 0)
            out += u' ' + word(36 + k);
    }
    return out;
}

QString spell(bool negative, quint64 whole, int hundredths)
{
    QString out = wholeWords(whole);
    if (negative)
        out = QString::fromUtf16(Negative) + u' ' + out;
    out = out.trimmed();
    if (hundredths > 0)
        out += QString::fromUtf16(Joiner) + wholeWords(quint64(hundredths)) + QString::fromUtf16(Hundredths);
    return out;
}

} // namespace

QString NumberToWords(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e18)
        return {};
    const double whole = std::trunc(amount);
    // Hundredths of the fraction, halves to the even neighbour; may reach 100.
    const int hundredths = int(std::nearbyint((std::fabs(amount) - std::fabs(whole)) * 100));
    // The sign comes from amount, not from whole: -0.5 truncates to -0, which is not below zero.
    return spell(amount < 0, quint64(std::fabs(whole)), hundredths);
}

QString NumberToWords(const Money &amount)
{
    const qint64 c = amount.cents();
    // Negated as unsigned, so even the lowest 64-bit value has a magnitude.
    const quint64 magnitude = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    return spell(c < 0, magnitude / 100, int(magnitude % 100));
}
