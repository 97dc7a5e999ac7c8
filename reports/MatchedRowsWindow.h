#pragma once
// The matched-rows window "مشاهده رديفهاي پاس شده": every voucher row that
// carries one match number, whether they balance, and the commands to show
// a row in the ledger's book or its voucher and to dissolve the match.
#include "reports/LedgerMatching.h"

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

class MatchedRowsWindow : public QWidget {
    Q_OBJECT
public:
    // A new window on the rows of `number` (one more window each time).
    static MatchedRowsWindow *open(qint64 number);

    MatchedRowsWindow(qint64 number, QWidget *parent = nullptr);

    qint64 number() const { return m_number; }
    const QVector<MatchedVoucherRow> &rows() const { return m_rows; }

    void unlink(); // "لغو ارتباط ايجاد شده بين اقلام" (and the print button)
    void showRowInLedger();     // show the row in the ledger's book
    void showVoucherOfLine();     // show the voucher

    QLabel *matchNumberLabel;
    QLabel *differenceLabel;
    QTableWidget *rowsGrid;
    QPushButton *unlinkButton;
    QPushButton *printButton; // captioned print, it runs the unlink command (so does the main window's print)
    QMenu *gridMenu;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int currentRow() const;

    qint64 m_number;
    QVector<MatchedVoucherRow> m_rows;
};
