#pragma once
// The calculator dialog ("CalculatorC"): a two-column tape (number, operator
// that follows it), the result and the count of rows. The program keeps one
// and reuses its tape while the edited field still holds the last result.
#include "shell/Calculator.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CalculatorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget *parent = nullptr);

    // Prepares the tape for a field holding `current` (see the class comment).
    void prepare(const QString &current);
    // Recalculates from the tape; false (after the message) when it cannot.
    bool recalculate();
    // The tape as rows (number, operator).
    QList<CalculatorRow> tape() const;
    // The result without separators ("" for none).
    QString resultPlain() const;
    // Handles one key typed into the tape; true when consumed.
    bool tapeKey(int key, const QString &text);

    QTableWidget *tapeGrid = nullptr;
    QLineEdit *resultBox = nullptr;   // result
    QLineEdit *rowCountBox = nullptr;   // rows counted
    QLabel *LabelVal = nullptr;   // the caller's starting value
    QPushButton *acceptButton = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
};

CalculatorDialog *calculatorDialog();
// Edits a field's value through the calculator: the new value as plain text,
// or nothing when the user left with Esc or the result is empty.
std::optional<QString> EditThroughCalculator(const QString &current);
