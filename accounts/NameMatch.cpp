#include "accounts/NameMatch.h"

#include "data/fb/Queries.h"

namespace {

const QChar ArabicYeh(0x064A), PersianYeh(0x06CC), ArabicKaf(0x0643), PersianKaf(0x06A9);

// "Koll.Name" -> "KOLL.NAME", each part a plain identifier.
QString checkedColumn(const QString &column)
{
    QStringList parts;
    for (const QString &p : column.split(QLatin1Char('.')))
        parts << fb::checkedIdentifier(p);
    return parts.join(QLatin1Char('.'));
}

} // namespace

namespace namematch {

QString foldLetters(const QString &text)
{
    QString out = text;
    out.replace(ArabicYeh, PersianYeh);
    out.replace(ArabicKaf, PersianKaf);
    return out;
}

BoundCondition contains(const QString &column, const QString &typed)
{
    // CONTAINING compares literally; the stored name is folded the same way
    // as the typed text before the comparison.
    BoundCondition c;
    c.text = QStringLiteral("(Replace(Replace(%1, ?, ?), ?, ?) Containing ?)").arg(checkedColumn(column));
    c.params = {QString(ArabicYeh), QString(PersianYeh), QString(ArabicKaf), QString(PersianKaf), foldLetters(typed)};
    return c;
}

} // namespace namematch
