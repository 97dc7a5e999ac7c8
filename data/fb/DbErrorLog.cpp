/*
 * Builds one log line from a database error and masks password literals in it before it is
 * written. The masking is a single pass from left to right that either copies a quoted text whole,
 * replaces the literal after the word, or copies one character. The running statement is masked by
 * itself first and the finished line once more, which changes nothing already masked, since '***'
 * is replaced by '***'.
 */
#include "data/fb/DbErrorLog.h"

#include "shell/LogCategories.h"

#include <algorithm>

namespace fb {

QString withoutPasswords(const QString &text)
{
    // A scan of the statement's own words: PASSWORD outside quoted text,
    // then its literal ('...' with '' inside, or "..."), replaced whole; a
    // literal cut short at the end of the text is replaced too.
    static const QString word = QStringLiteral("PASSWORD");
    QString out;
    out.reserve(text.size());
    int i = 0;
    const int n = int(text.size());
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') { // a quoted text of the statement: copied as it is
            int j = i + 1;
            // A doubled '' is stepped over as one, so 'it''s' is copied as a single text. A double
            // quote ends at the next one; "a""b" is therefore copied as two texts in a row, with
            // the same result.
            while (j < n && !(text.at(j) == c && !(j + 1 < n && text.at(j + 1) == c && c == u'\'')))
                j += (text.at(j) == c) ? 2 : 1;
            j = std::min(j + 1, n);
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        const bool wordStart = (i == 0 || !isWordChar(text.at(i - 1)));
        if (wordStart && QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
            && (i + word.size() >= n || !isWordChar(text.at(i + word.size())))) {
            int j = i + int(word.size());
            while (j < n && text.at(j).isSpace())
                ++j;
            // Without a literal after it, as in PASSWORD = ? or a column of that name, the word
            // falls through and is copied character by character.
            if (j < n && (text.at(j) == u'\'' || text.at(j) == u'"')) {
                const QChar q = text.at(j);
                int k = j + 1;
                while (k < n) {
                    if (text.at(k) == q) {
                        if (q == u'\'' && k + 1 < n && text.at(k + 1) == q) {
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    ++k;
                }
                out += QStringView(text).mid(i, j - i);
                out += QStringLiteral("'***'");
                // When the closing quote is missing k equals n, and min keeps i from passing the
                // end.
                i = std::min(k + 1, n);
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

void logDbError(const DbError &e, const QString &shownAs)
{
    // Not the engine's: the installation settings were not used as written.
    if (e.isSettingsRefusal()) {
        qCWarning(lcSession).noquote() << "installation settings refused:" << e.text().simplified();
        return;
    }
    // The last arg() call fills both places at once, so a percent mark followed by a digit in the
    // engine's text is not taken for a place to fill.
    QString line = QStringLiteral("engine error %1 (SQLCODE %2, SQLSTATE %3): %4")
                       .arg(e.primaryCode())
                       .arg(e.sqlCode())
                       .arg(e.sqlState().isEmpty() ? QStringLiteral("-") : e.sqlState(),
                            QString(e.text()).replace(u'\n', QStringLiteral(" | ")));
    // Masked before the cut to 500 characters, so the quotes are paired over the whole statement.
    if (!e.context().isEmpty())
        line += QStringLiteral(" [") + withoutPasswords(e.context().simplified()).left(500) + u']';
    if (!shownAs.isEmpty())
        line += QStringLiteral(" shown as: ") + shownAs.simplified();
    qCWarning(lcDatabase).noquote() << withoutPasswords(line);
}

} // namespace fb
