#pragma once
// The account review window "بررسي حسابها" (H38C): the range of vouchers and
// the account filter, a button per level of the chart, the path taken in a
// small grid and the current level's lines in the result grid. Choosing lines
// and another level narrows that level to them; back and start walk the path
// back without asking the database again; the voucher rows of the chosen
// lines open in the account detail view; the level prints under "KTarazM".
#include "reports/AccountReview.h"
#include "shell/ChildForm.h"

#include <array>
#include <optional>

class AccountReviewLinesModel;
class GridRowNavigator;
class PelGrid;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolBar;
class ReportRangeControls;

class AccountReviewWindow : public ChildForm {
    Q_OBJECT
public:
    explicit AccountReviewWindow(QWidget *parent = nullptr);

    // One level deeper, narrowed to the chosen lines (none chosen: the
    // current line). A level already on the path changes nothing; a level
    // without lines is left at once with the notice. True when shown.
    bool drillTo(ReviewLevel level);
    // The next level of the chart below the current one that is not yet on
    // the path (Enter in the grid).
    bool drillToNextLevel();
    // One step back, positioned on the line drilled from; false at the start.
    bool stepBack();
    void backToStart();
    // The current level again with the controls as they are now; the path
    // and its selections stay. Nothing at the start.
    bool refresh();
    // "به لحظه رسانی" (F9): the refresh, with a notice when no level is chosen yet.
    bool build();
    // The voucher rows of the chosen lines in the account detail view.
    void showVoucherRows();
    void print(bool withSender);
    void saveLayout();
    void deleteLayout();

    ReviewAccountFilter accountFilter() const;
    const AccountReviewPath &path() const { return m_path; }
    AccountReviewLinesModel *model() const { return m_model; }
    QAction *levelButton(ReviewLevel level) const { return m_levelButtons[size_t(level)]; }
    // The path grid's rows 1.. as level, codes, description.
    QList<QStringList> pathRows() const;

    static QString reportId();
    static QString layoutFileName();

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    ReportRangeControls *range;
    QComboBox *accountFilterChoice;
    QPushButton *refreshButton; // "به لحظه رسانی"
    QPushButton *printButton;
    QToolBar *commandBar;
    QAction *voucherRowsCommand; // "ريز اسناد"
    QAction *stepBackCommand; // "قبلی"
    QAction *backToStartCommand; // "ابتدا "
    QTableWidget *pathGrid;    // the path
    PelGrid *rowsGrid;
    QMenu *gridMenu;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows of the range; the refusal is shown and nothing given when the
    // controls cannot be reported.
    std::optional<BoundCondition> period() const;
    bool allYears() const;
    // Lines chosen in the grid (the current one when none is selected).
    std::vector<int> chosenLines() const;
    int currentLine() const;
    // After every change of the path: the grid, its footers, the path grid
    // and the level buttons.
    void showLevel();
    void showPath();
    // Makes the line the path left this level from current and selected.
    void showReturnRow();
    void updateFooters();
    void clearGridFilter();
    void refreshFromControls();
    bool levelAvailable(ReviewLevel level) const;
    template <typename Change> auto changePath(Change &&change);

    AccountReviewPath m_path;
    AccountReviewLinesModel *m_model;
    GridRowNavigator *m_navigator;
    std::array<QAction *, ReviewLevelCount> m_levelButtons{};
    bool m_shownOnce = false;
};
