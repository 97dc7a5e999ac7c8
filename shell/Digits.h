#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

// Typed text may carry Persian (U+06F0..U+06F9) or Arabic-Indic (U+0660..U+0669)
// digits; the readers of numbers and dates see them as the Latin digits.
QString ToLatinDigits(const QString &text);
// A Persian or Arabic-Indic digit.
bool IsEasternDigit(QChar c);

// What a number box or cell takes: whole numbers (codes), amounts (digits,
// thousands separators, one decimal point, a leading minus) or dates
// (digits and "/"). Persian and Arabic-Indic digits are written as Latin
// ones as they are typed; any other character is refused.
class TypedNumberValidator : public QValidator {
    Q_OBJECT
public:
    enum Kind { Whole, Amount, Date };
    explicit TypedNumberValidator(Kind kind, QObject *parent = nullptr);
    Kind kind() const { return m_kind; }
    State validate(QString &input, int &pos) const override;

private:
    Kind m_kind;
};

// The message beside a box whose typed character was refused.
QString RefusedCharacterText();

// Makes `box` a number box of that kind: the validator above, and a refused
// character shows RefusedCharacterText() beside the box (nothing is lost
// silently). The box is marked "numericField" for the shared keys.
void AcceptTypedNumbers(QLineEdit *box, TypedNumberValidator::Kind kind);

// A typed character or a pasted text the box's validator refuses shows
// RefusedCharacterText() under the box, and the box remembers it until it
// takes an edit.
void TellRefusedInput(QLineEdit *box);
// True when the last thing typed or pasted into the box was refused and the
// box is empty: whatever reads the box must not take it as left blank.
bool RefusedInputLeftBoxEmpty(const QLineEdit *box);
