#pragma once
// The comprehensive report window "گزارش جامع حسابها" (H37C): the range of
// vouchers, the report levels as a check list reordered by dragging, the
// column mode and the age settings, the account filter; the tree in a grid
// folded and unfolded by double-click, with a filter row, total rows and
// column statistics, the drill-down into a row's voucher rows, per-user
// layouts and printing under "KTarazD_" + the mode's caption.
#include "reports/ComprehensiveReport.h"
#include "shell/ChildForm.h"

class ComprehensiveReportModel;
class GridRowNavigator;
class PelGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class ReportRangeControls;

class ComprehensiveReportWindow : public ChildForm {
    Q_OBJECT
public:
    explicit ComprehensiveReportWindow(QWidget *parent = nullptr);

    // The build ("صدور"); false when refused or cancelled.
    bool build();
    void print(bool withSender);
    void drillDown();  // drill-down
    void unfoldAll(); // unfold all
    void foldAll(); // fold all
    // "محاسبه مجدد مقادير": a blank row and a "جمع كل" row with the sums of
    // the report rows the grid shows (its filter row applied).
    void appendTotalRows();
    // The grid's filter row becomes the filter of the shown rows; a cell that
    // cannot be used gets its message and the filter stays as it was.
    void applyGridFilter();
    void showColumnStatistics();
    void saveLayout();
    void deleteLayout();
    // "تمام صفحه": the grid fills the window (the top panel hidden) while checked.
    void toggleFullGrid();
    // The report rows the grid shows, in its order.
    std::vector<int> gridReportRows() const;
    // The closing voucher of the shown rows, left pending in the voucher
    // window; the description is asked first. False when refused.
    bool issueClosingVoucher();
    // Folds or unfolds the report row shown on a grid row.
    void toggleRow(int gridRow);
    // The selection of a result row's voucher rows.
    BoundCondition drillDownSelection(int reportRow) const;

    // The checked levels in list order.
    std::vector<ComprehensiveLevel> chosenLevels() const;
    // Moves a level item to another place in the list (what a drag does).
    void moveLevel(int from, int to);
    void setLevelChecked(ComprehensiveLevel level, bool on);

    QString reportId() const;
    QString layoutFileName() const;
    const ComprehensiveReport &report() const { return m_report; }
    ComprehensiveReportModel *model() const { return m_model; }

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    ReportRangeControls *range;
    QListWidget *levelsList;
    QComboBox *columnsChoice;
    QCheckBox *currencyCheck;
    QLineEdit *ageDaysBox;
    QLineEdit *agePeriodsBox;
    QLineEdit *referenceDateBox;
    QCheckBox *ageFromTrackingCheck;
    QList<QLabel *> ageLabels; // captions of the age settings, shown with them
    QComboBox *accountFilterChoice;
    QPushButton *buildButton;
    QPushButton *printButton;
    PelGrid *rowsGrid;
    QMenu *gridMenu;
    QAction *showSubtree; // "نمايش زير شاخهها": state of the current row only

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void columnModeChosen();
    void showResult();
    void showFooterTotals();
    void popupShown();
    int currentReportRow() const;

    ComprehensiveReport m_report;
    ComprehensiveReportModel *m_model;
    GridRowNavigator *m_navigator;
    BoundCondition m_lastPeriod;
    bool m_lastAllYears = false;
    bool m_shownOnce = false;
};
