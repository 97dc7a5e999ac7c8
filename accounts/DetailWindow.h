#pragma once
// The detail accounts window DetailAccountsWindow ("حسابهاي تفصيلي"): detail accounts with
// their addresses and kinds on the data module's person and address tables,
// their turnover, ledger, balance and credit, and moving the turnover of
// one detail account onto another.
#include "accounts/KindLists.h"
#include "shell/ChildForm.h"

#include <QHash>

class DatasetGridLink;
class DatasetNavigable;
class FieldMapper;
class PelGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
namespace fb {
class Dataset;
class DatasetModel;
}

class DetailAccountsWindow : public ChildForm {
    Q_OBJECT
public:
    explicit DetailAccountsWindow(QWidget *parent = nullptr);
    ~DetailAccountsWindow() override;

    // ---- what the rules and other windows use
    // Rebuilds the kind check list from PERSONTYPE, then ticks the current account's kinds.
    void reloadKindList();
    void tickAccountKinds();
    // Rewrites BLNK for the current detail account from the ticked kinds.
    void writeTickedKinds();
    bool codeNameEditingAllowed() const;

    void activated() override;
    void rereadTables() override;
    NavigableDataset *navigatorDataset() const override;

    // ---- window menu
    void openTurnover();
    void openLedger();
    void showBalance();
    void toggleNameEditing();
    void mergeAccounts();
    // The merge after the choice of the other account (asks, moves, tells).
    void mergeInto(qint64 target, const QString &targetName);
    void prepareMenu();

    // ---- controls
    QLineEdit *edit(const QString &field) const { return m_edits.value(field.toUpper()); }
    QLineEdit *navigationBox() const { return m_navBox; }
    // Leaving the navigation box: moves to the typed code (a beep when none).
    void navigationLeft();
    // Ticks or unticks a kind of the list (an edit starts when needed).
    bool tickKind(int code, bool on);
    const KindTicks &kindTicks() const { return m_ticks; }
    FieldMapper *mapper() const { return m_mapper; }
    PelGrid *addressGrid() const { return m_addresses; }
    // The shared Ctrl+Enter of the boxes with a list.
    void openList(QWidget *box);
    // The address grid's pick lists (Ctrl+Enter, double-click, "..."): the
    // current column's list when it has one.
    void addressPickList();

    QMenu *commandsMenu;
    QAction *turnoverAction, *ledgerAction, *balanceAction, *allowCodeAndNameChangeAction, *mergeAction;
    QListWidget *kindsList;
    QTabWidget *pages;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QLineEdit *addEdit(class QGridLayout *grid, int row, int col, const QString &label, const QString &field,
                       bool date = false);
    QWidget *buildTop();
    QWidget *buildTabs();
    void stateChanged();
    void rowChanged();
    void fillKindList();
    void fillLookups();
    void setTabWidths();
    void updateNameReadOnly();
    bool editing() const;

    fb::Dataset &m_person;
    FieldMapper *m_mapper;
    DatasetNavigable *m_nav;
    QHash<QString, QLineEdit *> m_edits;
    QLineEdit *m_navBox = nullptr;
    QStackedWidget *m_codeStack = nullptr;
    QComboBox *m_kindList = nullptr;
    QComboBox *m_groupList = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_personality = nullptr;
    PelGrid *m_addresses = nullptr;
    fb::DatasetModel *m_addressModel = nullptr;
    DatasetGridLink *m_addressLink = nullptr;
    KindTicks m_ticks;
    qint64 m_navOnEntry = 0;
    qint64 m_shownCode = -1; // the account whose kinds the list shows
    int m_lastAttr = 0;
    bool m_filling = false;
    bool m_firstActivation = true;
};

// Writes the open detail window's kinds after each save of a detail account
// (bound once to the data module's person table).
void InstallDetailWindowEvents(class DataModule &dm);
