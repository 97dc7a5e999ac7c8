#pragma once
// The calculator's tape: rows of a number and the operator that follows it,
// evaluated strictly left to right without precedence (5 + 3 × 2 = 16).
// Numbers are exact decimals with up to nine digits after the point; a
// division rounds half away from zero at the ninth digit. Text that is not a
// number, a division by zero and a result beyond 10^18 stop the evaluation
// with a message instead of giving a wrong figure.
#include <QList>
#include <QString>

struct CalculatorRow {
    QString number;
    QString op;   // "+", "-", "×", "÷" (also "*", "/", "x"); empty adds
};

class Calculator
{
public:
    static constexpr int Scale = 9;
    using Value = __int128;   // units of 10^-Scale

    struct Result {
        bool ok = true;
        QString message;       // why it stopped, in the program's words
        int errorRow = -1;     // the tape row at fault
        Value value = 0;
        int counted = 0;       // rows with a number
        QStringList cells;     // each row's number cell rewritten ("" for an empty row)
    };

    static Result evaluate(const QList<CalculatorRow> &tape);
    // A typed expression ("1,250 × 3 - 7.5 ÷ 2") split into a tape first.
    static Result evaluateExpression(const QString &expression);
    static QList<CalculatorRow> tapeOfExpression(const QString &expression, bool *ok = nullptr);

    // "12,345.5" with up to `decimals` digits after the point (rounded); 0 gives "".
    static QString format(Value value, int decimals);
    // The result as the calculator's box shows it (three decimals).
    static QString resultText(Value value) { return format(value, 3); }
    // Plain text for writing into a field: no separators; 0 gives "".
    static QString plainText(Value value, int decimals = 3);

    static bool readNumber(const QString &text, Value *value);
    static QString normalizedOperator(const QString &op, bool *ok);
};
