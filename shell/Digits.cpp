/*
 * Turns eastern digits into Latin ones and limits what number boxes accept. The validator rewrites
 * the input before checking it, and a refusal makes the line edit emit inputRejected, which shows
 * a hint and sets a flag on the box. The next text change clears both, so readers can tell a
 * refused entry from a box left blank.
 */
#include "shell/Digits.h"

#include "shell/BoxHint.h"

#include <QLineEdit>

QString ToLatinDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

bool IsEasternDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669);
}

TypedNumberValidator::TypedNumberValidator(Kind kind, QObject *parent) : QValidator(parent), m_kind(kind) {}

QValidator::State TypedNumberValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    input = ToLatinDigits(input); // same length: the caret stays
    int points = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // isDigit() also accepts digits of other scripts, so the limit of 128 keeps only 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        switch (m_kind) {
        case Whole:
            return Invalid;
        case Amount:
            // The point count rises only on a point, so "1,250.5" passes and "1.2.3" fails at its
            // second point. A minus is taken only at index 0.
            if (c == u',' || (c == u'.' && ++points == 1) || (c == u'-' && i == 0) || c == u' ')
                continue;
            return Invalid;
        case Date:
            if (c == u'/')
                continue;
            return Invalid;
        }
    }
    // Only characters are checked, not the form: empty text, "1403/" or "//" pass too, so whoever
    // reads the box must still parse the value.
    return Acceptable;
}

QString RefusedCharacterText()
{
    return QStringLiteral("مقدار وارد شده صحيح نيست");
}

void AcceptTypedNumbers(QLineEdit *box, TypedNumberValidator::Kind kind)
{
    box->setValidator(new TypedNumberValidator(kind, box));
    box->setProperty("numericField", true);
    TellRefusedInput(box);
}

static constexpr const char *RefusedProperty = "inputRefused";

void TellRefusedInput(QLineEdit *box)
{
    // A second call would connect the signals again, so the box is marked on the first.
    if (box->property("refusalsTold").toBool())
        return;
    box->setProperty("refusalsTold", true);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        box->setProperty(RefusedProperty, true);
        BoxHint::show(box, RefusedCharacterText());
    });
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        box->setProperty(RefusedProperty, false);
        BoxHint::hide(box);
    });
}

bool RefusedInputLeftBoxEmpty(const QLineEdit *box)
{
    // After a letter typed into an empty box this is true; after typing 5 and deleting it, it is
    // false, since the accepted edits cleared the flag.
    return box && box->property(RefusedProperty).toBool() && box->text().isEmpty();
}
