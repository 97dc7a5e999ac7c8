#pragma once
// The trial balance window "تراز دوره اي" (H31C): the range controls of the
// report frame, the level, the kind of columns and the display filter; the
// result in a grid with footers, the tree commands, the drill-down into the
// voucher rows, printing under an identifier of the level and the kind, and
// the user's grid layouts.
#include "reports/ReportConditions.h"
#include "reports/TrialBalance.h"
#include "shell/ChildForm.h"

#include <QHash>

class GridRowNavigator;
class PelGrid;
class QCheckBox;
class QComboBox;
class QMenu;
class QAction;
class QPushButton;
class RadioGroup;
class ReportOptionsFold;
class ReportRangeControls;
class TrialBalanceModel;

class TrialBalanceWindow : public ChildForm {
    Q_OBJECT
public:
    explicit TrialBalanceWindow(QWidget *parent = nullptr);

    // The build ("صدور"); false when refused or cancelled.
    bool build();
    // Print hand-off; with a sender the print dialog opens.
    void print(bool withSender);
    void levelChosen();
    void columnKindChosen();
    // Tree: a click on the tree column of a grid row.
    void toggleTreeRow(int gridRow);
    void drillDown();  // drill-down into the current row
    void recomputeBalances();  // the balance step
    void unfoldAll(); // unfold all
    void foldAll(); // fold all
    void foldToGeneral(); // fold to general accounts
    void foldToSubsidiary(); // fold to subsidiaries
    void foldToSubSubsidiary(); // fold to sub-subsidiaries
    void foldToDetail(); // fold to detail accounts
    void saveLayout();  // save the layout
    void deleteLayout();  // delete the layout
    void toggleFullGrid();  // full grid

    // "TarazD_" + level caption + "_" + column kind caption.
    QString reportId() const;
    QString layoutFileName() const;
    const TrialBalance &table() const { return m_table; }
    TrialBalanceModel *model() const { return m_model; }
    // The selection of the last build (the drill-down reads it).
    const ReportConditions &lastConditions() const { return m_lastConditions; }

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    ReportRangeControls *range;
    RadioGroup *levelChoice;
    RadioGroup *columnsChoice;
    QComboBox *accountFilterChoice;
    QCheckBox *treeViewCheck;
    QCheckBox *reverseOrderCheck;
    QComboBox *accountNameChoice;
    QCheckBox *remarksCheck;
    QCheckBox *openingBeforePeriodCheck;
    QPushButton *buildButton;
    QPushButton *printButton;
    PelGrid *rowsGrid;
    QMenu *gridMenu;
    ReportOptionsFold *m_fold;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    TrialBalanceChoice currentChoice() const;
    void showResult();
    void showColumns();
    void updateFooters();
    void updatePopup();
    bool treeUsable() const;
    void afterTreeCommand();
    void announceReportId();
    void treeCommand(void (TrialBalance::*command)());
    int currentTableRow() const;
    void fillPageHeaderRange();
    QString levelCaption(int level) const;

    TrialBalance m_table;
    TrialBalanceModel *m_model;
    GridRowNavigator *m_navigator;
    ReportConditions m_lastConditions;
    TrialBalanceChoice m_lastChoice;
    bool m_lastAllYears = false;
    bool m_resorted = false;
    bool m_shownOnce = false;
    QHash<QString, QAction *> m_items;
};
