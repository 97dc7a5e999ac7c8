#pragma once
// The account detail view "ريز حساب" (View_DetailC): the voucher rows behind
// a figure of a report, with running balances, opened and refilled by the
// report windows' drill-down.
#include "reports/AccountDetail.h"
#include "reports/AccountDetailModel.h"
#include "reports/ReportPrintHandOff.h"
#include "shell/ChildForm.h"

class GridRowNavigator;
class PelGrid;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class RecordNavigator;

class AccountDetailWindow : public ChildForm {
    Q_OBJECT
public:
    explicit AccountDetailWindow(QWidget *parent = nullptr);

    // Opens the one detail view (or reuses the open one) and fills it.
    // Database errors pass to the caller; the view is shown whatever happens.
    static AccountDetailWindow *openFilled(const AccountDetailRequest &request);

    // The filling; false when cancelled.
    bool fill(const AccountDetailRequest &request);

    const AccountDetail &detail() const { return m_detail; }
    AccountDetailModel *model() const { return m_model; }

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    // Popup commands.
    void showVoucherOfLine(); // show the voucher of the current line
    // The item "مشاهده ضمائم" shows no attachments: it restores the open voucher
    // window with its current row marked, as the program always did.
    void showVoucherWindowAtCurrentRow();
    void saveLayout(); // save the layout
    void deleteLayout(); // delete the layout
    void recomputeTotals(); // totals and running balances again, in the grid's order
    void print(bool withSender);
    // What the print hands over: the rows shown, under "ViewDetail".
    ReportPrintRequest printRequest() const;

    PelGrid *rowsGrid;
    QWidget *progressPanel;
    QPushButton *cancelButton;
    QPushButton *printButton;
    QPushButton *printCommandButton;
    // "مشاهده جمع اقلام" (the view without running columns only): the
    // debit, credit and quantity footers show the sums of the lines shown.
    QCheckBox *itemsSumCheck = nullptr;
    RecordNavigator *rowNavigator; // DBNavigator1 over the grid's rows
    QMenu *gridMenu;

protected:
    // A view under another registration key and layout file; without the
    // running columns it shows the rows as read, with no recompute command.
    AccountDetailWindow(const QString &key, const QString &layoutFile, bool runningColumns, QWidget *parent);

    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setFooters(const AccountDetailTotals &t);
    void showItemSums();
    std::vector<int> shownOrder() const;

    QString m_layoutFile;
    bool m_runningColumns = true;
    AccountDetailModel::View heldView() const
    {
        return m_runningColumns ? AccountDetailModel::View::Running : AccountDetailModel::View::Rows;
    }
    AccountDetail m_detail;
    AccountDetailModel *m_model;
    GridRowNavigator *m_navigator;
    bool m_shownOnce = false;
};
