#pragma once
// The matched-rows window "مشاهده رديفهاي پاس شده": every voucher row that
// carries one match number, whether they balance, and the commands to show
// a row in the ledger's book or its voucher and to dissolve the match. A
// child window of the main window; each use opens one more.
#include "reports/LedgerMatching.h"
#include "shell/ChildForm.h"
#include "shell/Rights.h"

class GridRowNavigator;
class PelGrid;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;

class MatchedRowsWindow : public ChildForm {
    Q_OBJECT
public:
    // A new window on the rows of `number` (one more window each time),
    // shown in the main window's workspace.
    static MatchedRowsWindow *open(qint64 number);

    MatchedRowsWindow(qint64 number, QWidget *parent = nullptr);

    qint64 number() const { return m_number; }
    const QVector<MatchedVoucherRow> &rows() const { return m_rows; }

    void unlink(); // "لغو ارتباط ايجاد شده بين اقلام" (and the print button)
    void showRowInLedger();     // show the row in the ledger's book
    void showVoucherOfLine();     // show the voucher
    // "مشاهده ضمائم": brings the open voucher window forward with its current
    // row marked, as in the detail views.
    void showVoucherWindowAtCurrentRow();

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QLabel *matchNumberLabel;
    QLabel *differenceLabel;
    PelGrid *rowsGrid;
    QPushButton *unlinkButton;
    QPushButton *printButton; // captioned print, it runs the unlink command (so does the main window's print)
    QMenu *gridMenu;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int currentRow() const;

    qint64 m_number;
    QVector<MatchedVoucherRow> m_rows;
    QStandardItemModel *m_model;
    GridRowNavigator *m_navigator;
    // The matches are the ledger's: the unlink answers to the rights the
    // ledger window had when it opened this one.
    RightsFlags m_ledgerRights;
};
