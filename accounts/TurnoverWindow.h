#pragma once
// The turnover box TurnoverWindow ("گردش"): the debit, credit and balance of one
// account over all rows of the year or over the report period.
#include "accounts/Turnover.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

class TurnoverWindow : public QDialog {
    Q_OBJECT
public:
    explicit TurnoverWindow(QWidget *parent = nullptr);

    // Sets the caption and the rows, then shows the box modally.
    void showFor(const TurnoverQuery &q);
    void setQuery(const TurnoverQuery &q);
    // Runs the sums over all rows or the period and shows them.
    void compute();
    // The choice of rows: 0 all, 1 by the period's dates.
    void setRangeChoice(int index);

    RadioGroup *rangeChoice;
    QLineEdit *startDateEdit;
    QLineEdit *endDateEdit;
    QLabel *startDateLabel;
    QLabel *endDateLabel;
    QLineEdit *debitEdit;
    QLineEdit *creditEdit;
    QLineEdit *balanceEdit;
    QLineEdit *balanceSideEdit;
    QPushButton *exitButton; // exit
    QPushButton *computeButton; // compute

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showDates();
    void datesEdited();
    TurnoverQuery m_query;
};

// Shows the turnover box over the rows; tests replace the shower.
std::function<void(const TurnoverQuery &)> &turnoverShower();
void showTurnover(const TurnoverQuery &q);

// The one turnover box of the program (created on first use when the start-up
// did not make it).
TurnoverWindow *turnoverWindow();
