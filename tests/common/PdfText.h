#pragma once
// The text of a written PDF as poppler's pdftotext reads it back (pages
// `first` to `last`, 0 for the document's ends). Compatibility normalisation
// turns any presentation forms back into letters and the direction marks are
// dropped: PdfRawText gives the text exactly as a user's tools extract it.
// nullopt when pdftotext is missing.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <optional>

inline bool PdfToTextInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

inline std::optional<QString> PdfRawText(const QString &pdf, int first = 0, int last = 0)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QStringList args;
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline std::optional<QString> PdfText(const QString &pdf, int first = 0, int last = 0)
{
    const std::optional<QString> raw = PdfRawText(pdf, first, last);
    if (!raw)
        return raw;
    QString text = raw->normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

// pdftotext may move the blanks, colons and dots around a right-to-left
// line's numbers: a phrase is looked for as its run of words and numbers.
inline QString PdfWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}[\\p{L}\\p{M}\\x{200C}]*|\\p{N}+"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

inline bool HasPhrase(const QString &text, const QString &phrase) { return PdfWords(text).contains(PdfWords(phrase)); }


// Arabic presentation forms (the shaped glyphs' code points) in a text.
inline bool HasPresentationForms(const QString &text)
{
    for (QChar ch : text)
        if ((ch.unicode() >= 0xFB50 && ch.unicode() <= 0xFDFF) || (ch.unicode() >= 0xFE70 && ch.unicode() <= 0xFEFF))
            return true;
    return false;
}
