#pragma once
// The chart of accounts window ChartWindow ("سرفصلهاي حسابداري"): pages for the
// sub-subsidiary, subsidiary, general, group and head-group tables of the
// data module, and the account tree. The pages edit the data module's tables
// directly, so every save passes the chart rules bound to them.
#include "accounts/AccountTree.h"
#include "accounts/KindLists.h"
#include "shell/ChildForm.h"

#include <QHash>
#include <QList>
#include <array>

class TreeRowNavigator;
class DatasetGridLink;
class DatasetNavigable;
class FieldMapper;
class PelGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class QTreeView;
class RadioGroup;
struct TurnoverQuery;
namespace fb {
class DatasetModel;
class Dataset;
}

class ChartWindow : public ChildForm {
    Q_OBJECT
public:
    // Pages in their order in the page control.
    enum Page { SubSubsidiaryPage = 0, SubsidiaryPage, GeneralPage, GroupPage, HeadGroupPage, TreePage };

    explicit ChartWindow(QWidget *parent = nullptr);
    ~ChartWindow() override;

    // ---- what the rules and other windows use
    bool codeNameEditingAllowed() const;
    // Reloads the account tree from the database.
    void RefreshTree();
    // Whether pending edits may be left: each table in edit or insert state
    // asks whether to drop its changes (No keeps them and gives false).
    bool mayLeavePendingEdits();
    void reloadKindLists();
    void tickLinkedKinds();

    void activated() override;
    void rereadTables() override;
    NavigableDataset *navigatorDataset() const override;
    void openedBy(QObject *sender) override;

    // ---- pages
    int currentPage() const;
    // A page change the user asks for (a tab click): pending edits are asked
    // about first and the child table moves under its parent's row. False
    // when the user kept the pending edits.
    bool userChangePage(int page);
    // Ctrl+Tab and Ctrl+Shift+Tab on the main pages change them as a tab click does.
    Q_INVOKABLE bool turnPageTo(QWidget *tabs, int index);
    // Shows a page the way the program does (no question).
    void showPage(int page);
    fb::Dataset *tableOf(int page) const;
    FieldMapper *mapperOf(int page) const;
    // The edit box of a field of a page (nullptr when none).
    QLineEdit *fieldEdit(int page, const QString &field) const;
    QComboBox *lookupOf(int page, const QString &field) const;

    // ---- the tree
    const QList<AccountNode> &treeNodes() const { return m_nodes; }
    // The node under the tree's cursor; nullptr when the tree is empty.
    const AccountNode *currentNode() const;
    // Puts the tree's cursor on a node; false when it is not in the tree.
    bool selectNode(qint64 id);
    // Enables and captions the tree's popup items for the current node.
    void preparePopup();
    void viewDefinition();     // view the account's definition
    void sendToVoucherRow();  // send the account to the voucher row being edited
    void createItem();
    void openLedger();     // ledger
    void openTurnover();     // turnover
    void rebuildTree();     // rebuild the tree
    void openPageRowTurnover();    // turnover of the page's row
    void openPageRowLedger();    // ledger of the page's row
    void toggleNameEditing();
    void printTree();
    QString statusText(int panel) const;

    QTabWidget *pages;
    QTabWidget *relationPages; // relations of a subsidiary
    QTreeView *accountTree;
    QStatusBar *statusLine;
    std::array<QListWidget *, 3> kindLists{};
    std::array<RadioGroup *, 3> HasBCod{};
    QMenu *treeMenu;
    QMenu *pageRowMenu;
    QAction *viewDefinitionAction, *sendToVoucherRowAction, *createItemAction, *ledgerAction, *turnoverAction, *rebuildTreeAction, *expandAction, *collapseAction, *expandAllAction, *collapseAllAction;
    QAction *pageRowTurnoverAction, *pageRowLedgerAction, *allowCodeAndNameChangeAction, *openListAction;
    QPushButton *printButton;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    struct PageData {
        fb::Dataset *ds = nullptr;
        int node = 0;
        FieldMapper *mapper = nullptr;
        PelGrid *grid = nullptr;
        fb::DatasetModel *model = nullptr;
        DatasetGridLink *link = nullptr;
        DatasetNavigable *nav = nullptr;
        QList<QWidget *> editOnly; // enabled only while the table is edited
        QHash<QString, QLineEdit *> edits;
        QHash<QString, QComboBox *> lookups;
    };
    // Building
    void buildPages();
    QWidget *buildEditPage(int page, fb::Dataset &ds, const QStringList &gridFields);
    void buildSubsidiaryRelations(QWidget *page);
    void buildTreePage();
    void buildMenus();
    QLineEdit *addField(int page, class QGridLayout *grid, int row, const QString &label, const QString &field,
                        QComboBox *lookup = nullptr);
    QComboBox *addLookup(int page, const QString &field);
    void fillLookups(int page);

    // Following the tables
    void watchState(int page);
    void updateEditOnly(int page);
    void updateNameReadOnly(int page);
    void subsidiaryMoved();
    void showKindLists();
    // Writes the ticked kinds of a check list into the current subsidiary's link list.
    void writeLinkFromTicks(int level);
    void updateFooter(int page);
    void pageChanged(int page);
    void moveDown(int from, int to);
    void setPageWidths();
    void applyLevelVisibility();

    // Code fields
    void codeEntered(int page, const QString &field, QLineEdit *edit);
    void codeLeft(int page, const QString &field, QLineEdit *edit);
    void propose(int page, const QString &field, QLineEdit *edit);
    bool jump(int page, const QString &field, const QVariant &typed);
    void openList(QWidget *focused);

    // Tree
    void treeMoved();
    bool locateNode(const AccountNode &n);
    void sendToLedger(int kcod, int mcod, qint64 tcod, int type);

    std::array<PageData, 5> m_pages;
    QStandardItemModel *m_treeModel;
    TreeRowNavigator *m_treeNavigator = nullptr; // the main window's navigator on the tree page
    QList<AccountNode> m_nodes;
    std::array<KindTicks, 3> m_ticks;
    std::array<QLabel *, 3> m_status{};
    QHash<QString, qint64> m_codeOnEntry;  // "page.field" -> value when the field was entered
    std::array<qint64, 5> m_parentOnEntry{}; // per page: the parent field's value when entered
    int m_lastPage = -1;
    int m_activePage = -1; // the page shown first; -1 until the window is shown
    bool m_fillingTicks = false;
    bool m_changingPage = false;
    bool m_fromVoucher = false;
    bool m_placed = false;
};
