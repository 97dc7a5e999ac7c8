#pragma once
// The ledger window "دفاتر حسابداري" (H32C): the book type and grain, the
// code boxes with their checks, the options, the ledger's range grid rows
// and the report frame's range controls; the book in a grid with footers,
// the drill-down to the voucher or the voucher rows, matching of rows, the
// debit and credit notice, printing under "Daftar_" + the book's item text,
// and the user's grid layouts. Other windows open it on an account through
// showAccount(), showDetailAccount() and showVoucherRowAccount().
#include "reports/LedgerBook.h"
#include "reports/LedgerMatching.h"
#include "reports/ReportPrintHandOff.h"
#include "shell/ChildForm.h"

#include <QHash>
#include <QPointer>
#include <array>
#include <memory>

class GridRowNavigator;
class LedgerHeading;
class PelGrid;
class QAbstractSpinBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QScrollArea;
class QTabWidget;
class RadioGroup;
class ReportRangeControls;
namespace results {
class ResultTableModel;
}

class LedgerWindow : public ChildForm {
    Q_OBJECT
public:
    explicit LedgerWindow(QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // The open ledger window, if any.
    static LedgerWindow *openInstance();

    // ---- opening from another window: fill the boxes, choose the book and
    // run the code checks; the user builds.
    // `position`: 2 general, 3 subsidiary, 4 sub-subsidiary ledger.
    Q_INVOKABLE void showAccount(int kcod, int mcod, qint64 tcod, int position);
    Q_INVOKABLE void showDetailAccount(qint64 bcod);
    // The account of a voucher row: the most detailed code it has chooses the book.
    Q_INVOKABLE void showVoucherRowAccount(int kcod, int mcod, qint64 tcod, qint64 bcod);

    // ---- commands
    bool build();          // the build; false when refused, failed or cancelled
    void print(bool withSender);
    // What the print manager gets: the grid's rows with the page header's
    // ranges and account lines, read from the window now.
    ReportPrintRequest printRequest() const;
    void levelChosen(bool fromClick);
    void checkGeneralCode();
    void checkSubsidiaryCode();
    void checkSubSubsidiaryCode();
    void checkDetailCode();
    // The picker of a code box (1 general .. 3 sub-subsidiary: the account
    // picker; 4: the detail accounts), then on to the next field.
    void pickCode(int level);
    // A spinner's step (1 general .. 4 detail account): the box takes the
    // previous (up) or next account of the chart, the boxes below follow and
    // the code checks run.
    void stepCodeBox(int level, bool up);
    void drillDown();  // the voucher (detailed) or the voucher rows behind the line
    void toggleFullGrid();  // full grid
    void showBalanceNotice(); // debit and credit notice
    void matchDebitFirst();  // automatic matching, debit first
    void matchCreditFirst();  // credit first
    void matchAnyOrder();  // any order
    void matchByTrackingCode();  // by tracking code
    void clearAllMatches(); // clear all matches of the book
    void matchSelectedLines(); // match the selected lines
    void saveMatchNumbers(bool asked); // save the match numbers
    void showMatchedRows(); // the matched-rows window of the current line
    void showAllLines(); // all lines
    void showMatchedLines(); // matched lines
    void showUnmatchedLines(); // unmatched lines
    void searchRows(); // the main window's record search over the book
    void saveSelection(); // the selection to a file; the book then shows its first row
    void saveLayout(); // save the layout
    void deleteLayout(); // delete the layout
    void recomputeBalances(); // recompute the balance column

    // The chosen book type (by its item text); nullopt when none.
    std::optional<LedgerBookType> bookType() const;
    QString itemText() const;
    QString reportId() const;
    QString layoutFileName() const;
    LedgerChoice currentChoice() const;
    LedgerBook &book() { return m_book; }
    LedgerMatching &matching() { return *m_matching; }
    // Table rows of the grid's selection, in the order chosen.
    std::vector<int> selectedTableRows() const;
    int currentTableRow() const;
    // Makes a table row current; false when the grid does not show it.
    bool showTableRow(int row);
    void refreshGrid();

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    QScrollArea *topStrip = nullptr; // holds topPanel
    QGroupBox *bookOptionsGroup;
    RadioGroup *bookKindChoice;
    QComboBox *modeChoice;
    QComboBox *generalCodeBox, *subsidiaryCodeBox, *subSubsidiaryCodeBox, *detailCodeBox;
    QLineEdit *generalNameBox, *subsidiaryNameBox, *subSubsidiaryNameBox, *detailNameBox;
    QLabel *subSubsidiaryCaptionLabel, *detailCaptionLabel;
    std::array<QAbstractSpinBox *, 4> codeSpinners{}; // UpDown1, UpDown2, UpDown3, UpDownBCod
    QPushButton *buildButton;
    QPushButton *printButton;
    QTabWidget *optionTabs;
    QCheckBox *currencyCheck, *separateGroupsCheck, *dividingLinesCheck, *voucherPhraseCheck, *rowsWithoutCodeCheck, *openingRowCheck;
    // The range grid SG1: row 0 the captions; rows 1..9 group, general,
    // subsidiary, sub-subsidiary, detail account, voucher group, tracking
    // code, tracking date, detail kind; columns from, to, starting with.
    QTableWidget *rangeGrid;
    static constexpr int LedgerRangeRows = 10, TrackingCodeRow = 7, TrackingDateRow = 8, DetailKindRow = 9;
    // The picker of a range cell (its double-click, and «گـزينه ها» on the grid).
    void pickRangeCell(int row, int column);
    // The report frame's choice, its range rows taken from the ledger's grid.
    ReportChoice frameChoice() const;
    ReportRangeControls *range;
    PelGrid *rowsGrid;
    QMenu *gridMenu;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void firstActivation();
    void writeRangeCaptions();
    void showColumns();
    void updateFooters();
    void updatePopup();
    void announceReportId();
    void automaticMatch(const QString &question, int (LedgerMatching::*pass)());
    void selectBookByText(const QString &text);
    bool codeCheck(QComboBox *box, QLineEdit *name, ledgerbook::CodeBox which, const QString &message,
                   const QString &allText);
    QString subSubsidiaryCaption() const;
    QString detailCaption() const;
    LedgerHeading pageHeading() const;

    LedgerBook m_book;
    std::unique_ptr<LedgerMatching> m_matching;
    results::ResultTableModel *m_model;
    GridRowNavigator *m_navigator;
    QHash<QString, QAction *> m_items;
    bool m_firstActivation = true;
    bool m_refocusing = false; // a failed code check is putting the focus back on its box
    bool m_allYears = false;
    MatchView m_view = MatchView::All;
    QPointer<QWidget> m_choicesField; // the field «گـزينه ها» was asked for
};
