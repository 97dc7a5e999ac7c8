/*
 * Measures, cuts and cleans text by Unicode characters instead of UTF-16 units, and words the hint
 * for a full column. length and left step over surrogate pairs by the same rule, so a cut agrees
 * with the count.
 */
#include "shell/ColumnText.h"

#include <algorithm>

namespace ColumnText {

qsizetype length(const QString &text)
{
    qsizetype n = 0;
    // A pair advances i twice but n once; a surrogate without its partner counts as one character.
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QString left(const QString &text, qsizetype characters)
{
    qsizetype i = 0;
    // For a letter, an emoji and a letter, asking for 2 characters stops at i = 3, after the whole
    // pair.
    for (qsizetype n = 0; n < characters && i < text.size(); ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    return text.left(i);
}

QString storable(const QString &text)
{
    auto kept = [](QChar c) {
        return c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r';
    };
    if (std::all_of(text.cbegin(), text.cend(), kept))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (kept(c))
            out += c;
    return out;
}

QString lengthHint(int columnLength, qsizetype charactersNotTaken)
{
    QString hint = QStringLiteral("حداكثر طول اين فيلد %1 حرف است").arg(columnLength);
    if (charactersNotTaken > 0)
        hint += QStringLiteral("؛ %1 حرف آخر متن وارد شده گرفته نشد").arg(charactersNotTaken);
    return hint;
}

} // namespace ColumnText
