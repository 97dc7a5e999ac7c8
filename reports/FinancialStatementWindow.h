#pragma once
// The balance sheet window "تراز نامه" (H34C) and the income and expense
// statement window "صورت درآمد و هزينه" (H35C): the report frame's range
// controls, the voucher states and the voucher group, the statement's lines
// in a grid, the side totals or the period's result below it, and printing
// through the print manager.
#include "reports/FinancialStatement.h"
#include "reports/ReportPrintHandOff.h"
#include "shell/ChildForm.h"

class GridRowNavigator;
class PelGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ReportRangeControls;
class StatementLinesModel;

class FinancialStatementWindow : public ChildForm {
    Q_OBJECT
public:
    enum class Kind { BalanceSheet, IncomeStatement };
    FinancialStatementWindow(Kind kind, QWidget *parent = nullptr);

    // The build ("صدور"); false when refused.
    bool build();
    void print(bool withSender);
    // What the print hands over: the rows, the range lines of the page header
    // and the balance sheet's side totals for the summary band.
    ReportPrintRequest printRequest() const;

    Kind kind() const { return m_kind; }
    QString reportId() const;
    const BalanceSheet &balanceSheet() const { return m_balanceSheet; }
    const IncomeStatement &incomeStatement() const { return m_incomeStatement; }
    StatementLinesModel *model() const { return m_model; }

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    ReportRangeControls *range;
    QComboBox *voucherGroupChoice; // voucher group
    QPushButton *buildButton;
    QPushButton *printButton;
    PelGrid *rowsGrid;
    QMenu *gridMenu; // the grid's popup: "محاسبه"
    QWidget *totalsPanel;
    QLabel *totalCaption;
    QLineEdit *totalBox;
    QLabel *liabilitiesCaption;
    QLineEdit *liabilitiesTotalBox;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool built() const;
    void announceReportId();

    Kind m_kind;
    BalanceSheet m_balanceSheet;
    IncomeStatement m_incomeStatement;
    StatementLinesModel *m_model;
    GridRowNavigator *m_navigator;
    bool m_shownOnce = false;
};

// The two windows under their own names (the main menu opens them by key).
class BalanceSheetWindow : public FinancialStatementWindow {
    Q_OBJECT
public:
    explicit BalanceSheetWindow(QWidget *parent = nullptr) : FinancialStatementWindow(Kind::BalanceSheet, parent) {}
};

class IncomeStatementWindow : public FinancialStatementWindow {
    Q_OBJECT
public:
    explicit IncomeStatementWindow(QWidget *parent = nullptr)
        : FinancialStatementWindow(Kind::IncomeStatement, parent) {}
};
