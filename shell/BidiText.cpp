#include "shell/BidiText.h"

#include <QRegularExpression>

namespace {
constexpr QChar kLri(0x2066);
constexpr QChar kPdi(0x2069);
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
