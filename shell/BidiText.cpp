#include "shell/BidiText.h"

#include <QRegularExpression>

namespace {
constexpr QChar kLri(0x2066);
constexpr QChar kPdi(0x2069);
constexpr QChar kWordJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);

// A number or a date (digits and their separators) is no path.
bool looksLikePath(QStringView run)
{
    for (const QChar c : run)
        if (!c.isDigit() && !QStringView(u",./:-").contains(c))
            return true;
    return false;
}

// Each isolated run of the text: its start and end inside the marks.
template <typename Visit>
void forEachIsolate(const QString &text, Visit visit)
{
    qsizetype from = 0;
    while ((from = text.indexOf(kLri, from)) >= 0) {
        const qsizetype end = text.indexOf(kPdi, from + 1);
        if (end < 0)
            return;
        visit(from + 1, end);
        from = end + 1;
    }
}
} // namespace

QString LeftToRightIsolate(const QString &value)
{
    return kLri + value + kPdi;
}

QString IsolateLeftToRightRuns(const QString &text)
{
    // A path: starts a word with "/" or "\", a drive ("C:\") or a server
    // ("host:/"), and runs to the next space. A number: an optional minus,
    // Latin or Persian digits with their separators; the punctuation that
    // ends a sentence stays outside.
    static const QRegularExpression runs(QStringLiteral(
        R"((?<![^\s(«])(?:[A-Za-z0-9._-]+:)?[/\\]\S*?(?=[.,،؛:!؟)]*(?:\s|$))|(?<![\w/\\.-])-?[0-9\x{06F0}-\x{06F9}](?:[0-9\x{06F0}-\x{06F9},./:]*[0-9\x{06F0}-\x{06F9}])?)"));
    if (text.contains(kLri))
        return text; // isolated by its writer already
    QString out;
    out.reserve(text.size() + 16);
    qsizetype at = 0;
    for (auto it = runs.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += LeftToRightIsolate(m.captured());
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString KeepIsolatedPathsWhole(const QString &text)
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype at = 0;
    forEachIsolate(text, [&](qsizetype start, qsizetype end) {
        const QStringView run = QStringView(text).mid(start, end - start);
        if (!looksLikePath(run))
            return;
        out += QStringView(text).mid(at, start - at);
        // A joiner on each side of every separator leaves the line breaker
        // no place inside the path; a space inside it does not break either.
        for (qsizetype i = 0; i < run.size(); ++i) {
            const QChar c = run[i];
            const bool separator = !c.isLetterOrNumber();
            if (separator && i > 0 && run[i - 1].isLetterOrNumber())
                out += kWordJoiner;
            out += c == u' ' ? kNoBreakSpace : c;
            if (separator && i + 1 < run.size())
                out += kWordJoiner;
        }
        at = end;
    });
    out += QStringView(text).mid(at);
    return out;
}

QStringList IsolatedPaths(const QString &text)
{
    QStringList paths;
    forEachIsolate(text, [&](qsizetype start, qsizetype end) {
        QString run = text.mid(start, end - start);
        run.remove(kWordJoiner);
        run.replace(kNoBreakSpace, u' ');
        if (looksLikePath(run))
            paths << run;
    });
    return paths;
}
