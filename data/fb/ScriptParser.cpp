/*
 * Cuts an SQL script into statements in one forward pass. parseScript() moves a Cursor over the
 * text, lets skipQuotedOrComment() jump over stretches where a terminator does not count, and
 * hands each finished piece to classify(). classify() can change the terminator, so every
 * statement must be classified before the scan goes on: the rest of the script is split by the new
 * one.
 */
#include "data/fb/ScriptParser.h"

#include "data/fb/DbError.h"

#include <QRegularExpression>

namespace fb {

namespace {

// For Q strings: Q'{it's}' ends at }' while a character without a partner closes itself, as in
// Q'!it's!'.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'{': return u'}';
    case u'[': return u']';
    case u'<': return u'>';
    default: return open;
    }
}

// Refers to the script without copying it, so the string must outlive the cursor. Move only
// through step(): it keeps line and col (from 1) in line with pos (from 0).
struct Cursor {
    const QString &s;
    int pos = 0;
    int line = 1;
    int col = 1;

    bool atEnd() const { return pos >= s.size(); }
    // Past the end this gives a null QChar, so looking ahead needs no bounds check. A negative
    // offset is not guarded.
    QChar at(int off = 0) const { return pos + off < s.size() ? s[pos + off] : QChar(); }
    void step(int n = 1)
    {
        for (int i = 0; i < n && pos < s.size(); ++i) {
            if (s[pos] == u'\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
            ++pos;
        }
    }
};

[[noreturn]] void fail(const QString &what, int line, int col)
{
    throw DbError(QStringLiteral("%1 at line %2, column %3").arg(what).arg(line).arg(col));
}

// Skips a comment or quoted text starting at the cursor; false when there is none.
bool skipQuotedOrComment(Cursor &c)
{
    // Kept before moving, so that an error names where the quote or comment opens and not the end
    // of the script.
    const int line = c.line, col = c.col;
    const QChar ch = c.at();
    if (ch == u'-' && c.at(1) == u'-') {
        // The newline is left for the caller. The end of the script closes such a comment without
        // an error.
        while (!c.atEnd() && c.at() != u'\n')
            c.step();
        return true;
    }
    if (ch == u'/' && c.at(1) == u'*') {
        c.step(2);
        while (!c.atEnd() && !(c.at() == u'*' && c.at(1) == u'/'))
            c.step();
        if (c.atEnd())
            fail(QStringLiteral("unterminated comment"), line, col);
        c.step(2);
        return true;
    }
    // The character before must not belong to a word; otherwise the last letter of a name ending
    // in q, directly before a quote, would start a Q string.
    if ((ch == u'q' || ch == u'Q') && c.at(1) == u'\'' && !c.at(2).isNull()
        && (c.pos == 0 || !(c.s[c.pos - 1].isLetterOrNumber() || c.s[c.pos - 1] == u'_'))) {
        const QChar close = closingOf(c.at(2));
        c.step(3);
        while (!c.atEnd() && !(c.at() == close && c.at(1) == u'\''))
            c.step();
        if (c.atEnd())
            fail(QStringLiteral("unterminated string"), line, col);
        c.step(2);
        return true;
    }
    if (ch == u'\'' || ch == u'"') {
        c.step();
        for (;;) {
            if (c.atEnd())
                fail(QStringLiteral("unterminated quoted text"), line, col);
            if (c.at() == ch) {
                // A doubled quote is text: in 'it''s' the pair is stepped over together and the
                // scan goes on to the last quote.
                if (c.at(1) == ch) {
                    c.step(2);
                    continue;
                }
                c.step();
                return true;
            }
            c.step();
        }
    }
    return false;
}

// Expects trimmed text without its terminator, because the patterns are anchored at its start. A
// statement that matches none of them keeps the kind Sql.
void classify(ScriptStatement &st, QString &terminator)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM(?:INATOR)?\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression setTermBare(QStringLiteral("^SET\\s+TERM(?:INATOR)?\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createDb(QStringLiteral("^CREATE\\s+(DATABASE|SCHEMA)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dialect(QStringLiteral("^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The closing \b makes the order of the words harmless: for PLANONLY the shorter PLAN matches
    // first, fails at \b, and the next alternative is tried.
    static const QRegularExpression isqlSet(
        QStringLiteral("^SET\\s+(NAMES|AUTODDL|ECHO|BAIL|LIST|STATS|PLAN|PLANONLY|COUNT|HEADING|WARNINGS|"
                       "WNG|TIME|BLOBDISPLAY|BLOB|ROWCOUNT|SQLDA_DISPLAY|EXEC_PATH_DISPLAY|KEEP_TRAN_PARAMS)\\b"),
        QRegularExpression::CaseInsensitiveOption);

    const QString &t = st.text;
    if (auto m = setTerm.match(t); m.hasMatch()) {
        st.kind = ScriptStatement::Kind::SetTerm;
        // With ";" in force, "SET TERM ^ ;" arrives as "SET TERM ^" and makes "^" the terminator.
        // Later "SET TERM ; ^" arrives as "SET TERM ;" and switches back.
        terminator = m.captured(1);
        return;
    }
    // Must follow the full pattern, which it also matches. What gets here has no terminator or
    // more than one word after TERM.
    if (setTermBare.match(t).hasMatch())
        fail(QStringLiteral("SET TERM needs a terminator"), st.line, st.column);
    if (commit.match(t).hasMatch()) {
        st.kind = ScriptStatement::Kind::Commit;
    } else if (rollback.match(t).hasMatch()) {
        st.kind = ScriptStatement::Kind::Rollback;
    } else if (createDb.match(t).hasMatch()) {
        st.kind = ScriptStatement::Kind::CreateDatabase;
    } else if (auto m = dialect.match(t); m.hasMatch()) {
        if (m.captured(1) != QStringLiteral("3"))
            fail(QStringLiteral("only SQL dialect 3 is supported"), st.line, st.column);
        st.kind = ScriptStatement::Kind::IsqlSetting;
    } else if (isqlSet.match(t).hasMatch()) {
        st.kind = ScriptStatement::Kind::IsqlSetting;
    }
}

} // namespace

std::vector<ScriptStatement> parseScript(const QString &script)
{
    std::vector<ScriptStatement> out;
    QString terminator = QStringLiteral(";");
    Cursor c{script};
    int start = -1; // start of the current statement
    int startLine = 0, startCol = 0;

    // Closes the statement that began at `start`; without one it does nothing, so the call after
    // the loop is harmless when the script ends in blanks or comments.
    auto finish = [&](int end) {
        if (start < 0)
            return;
        ScriptStatement st;
        st.text = script.mid(start, end - start).trimmed();
        st.line = startLine;
        st.column = startCol;
        // The number is the position in `out`, so empty statements use none up, while SET TERM and
        // COMMIT do.
        st.index = int(out.size());
        start = -1;
        if (st.text.isEmpty())
            return;
        classify(st, terminator);
        out.push_back(st);
    };

    while (!c.atEnd()) {
        const QChar ch = c.at();
        const bool comment = (ch == u'-' && c.at(1) == u'-') || (ch == u'/' && c.at(1) == u'*');
        // Between statements, blanks, comments and lone terminators are dropped here, so text and
        // position begin at the first real character. Comments met after that stay in the text.
        if (start < 0) {
            if (ch.isSpace()) {
                c.step();
                continue;
            }
            if (comment) {
                skipQuotedOrComment(c);
                continue;
            }
            if (script.mid(c.pos, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
                c.step(int(terminator.size())); // an empty statement
                continue;
            }
            start = c.pos;
            startLine = c.line;
            startCol = c.col;
        }
        // Tested before quotes and comments, so inside a statement a terminator that begins with
        // such a character still ends it.
        if (script.mid(c.pos, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
            // Taken before the step, which keeps the terminator out of the text.
            const int end = c.pos;
            c.step(int(terminator.size()));
            finish(end);
            continue;
        }
        // Jumps over the whole quoted part or comment at once, so a ";" in 'a;b' is never compared
        // with the terminator.
        if (skipQuotedOrComment(c))
            continue;
        c.step();
    }
    finish(int(script.size()));
    return out;
}

} // namespace fb
