// The chart of accounts window: building the pages and following the tables.
#include "accounts/ChartWindow.h"

#include "accounts/ChartHooks.h"
#include "accounts/ChartRules.h"
#include "accounts/CodeLists.h"
#include "accounts/DetailKinds.h"
#include "accounts/LevelLabels.h"
#include "data/DataModule.h"
#include "data/DatasetGridLink.h"
#include "data/FieldMapper.h"
#include "data/fb/DatasetModel.h"
#include "data/session/DatasetNavigable.h"
#include "shell/HelpContext.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PelGridCellDelegate.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"
#include "shell/TreeRowNavigator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Indexed by page number, so the order must follow the page constants from the sub-subsidiary page
// to the head groups. buildEditPage() copies the entry into the page's data, and activated()
// passes it to AccessValues when that page is in front.
const int PageNodes[] = {1324, 1323, 1322, 1321, 4039};

// The order is tied to the codes N, Y and X that buildSubsidiaryRelations() binds by position:
// choosing the second item stores Y. Reordering one list without the other would change what the
// stored flags mean.
QStringList relationItems() { return {u"آزاد"_s, u"اجباري"_s, u"غيرممكن"_s}; }

// True for a changed existing row and for a new row alike. Callers use it to see whether moving
// the cursor or leaving a page would disturb unsaved input, and whether an empty table has a row
// in the making.
bool editing(const fb::Dataset &ds)
{
    return ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert;
}

} // namespace

// The order of the steps matters. The menus come first, because the tree page adds one of their
// actions to the window; the edit pages create the tab widget that the tree page then joins as its
// last tab. Page changes are connected only after the tabs exist, since adding the first tab
// already emits currentChanged and would run pageChanged() on a half-built window.
ChartWindow::ChartWindow(QWidget *parent)
    : ChildForm(u"H20C"_s, u"سرفصلهاي حسابداري"_s, 132, parent), m_treeModel(new QStandardItemModel(this))
{
    buildMenus();
    buildPages();
    buildTreePage();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(pages);

    // The rules reach the window through these while it is open.
    ChartWindowHooks &hooks = chartWindowHooks();
    // This hook and the next capture the window itself, so the destructor has to empty them.
    hooks.chartWriteLink1FromTicks = [this] { writeLinkFromTicks(1); };
    // Reports the toggle only while this window is the main window's active child. The empty
    // optional means that the window has no say at the moment, which a caller can tell apart from
    // a plain "not allowed".
    hooks.chartToggleWhenActive = [this]() -> std::optional<bool> {
        if (s_Main && s_Main->activeChild() == this)
            return codeNameEditingAllowed();
        return std::nullopt;
    };
    connect(pages, &QTabWidget::currentChanged, this, &ChartWindow::pageChanged);
    pages->tabBar()->installEventFilter(this);
    resize(900, 620);
}

// Empties the hooks, which would otherwise call into a destroyed window. The print button is taken
// back only if it is still this window's, so a button registered by another window stays in place.
ChartWindow::~ChartWindow()
{
    ChartWindowHooks &hooks = chartWindowHooks();
    hooks.chartWriteLink1FromTicks = nullptr;
    hooks.chartToggleWhenActive = nullptr;
    if (s_Main && s_Main->activePrintButton == printButton)
        s_Main->activePrintButton = nullptr;
}

// ---------------------------------------------------------------- building

void ChartWindow::buildMenus()
{
    pageRowMenu = new QMenu(this);
    pageRowTurnoverAction = pageRowMenu->addAction(u"مشاهدة گردش حساب"_s, this, [this] { openPageRowTurnover(); });
    pageRowLedgerAction = pageRowMenu->addAction(u"گـزارش دفـتر حساب"_s, this, [this] { openPageRowLedger(); });
    allowCodeAndNameChangeAction = pageRowMenu->addAction(u"مجوز تغيير کد و نام حساب"_s);
    allowCodeAndNameChangeAction->setCheckable(true);
    // Qt flips a checkable action before it emits triggered, so toggleNameEditing() already sees
    // the new tick and has to take it back itself when the right is missing.
    connect(allowCodeAndNameChangeAction, &QAction::triggered, this, [this] { toggleNameEditing(); });
    pageRowMenu->setObjectName(u"PMH"_s);
    pageRowTurnoverAction->setObjectName(u"NX1"_s);
    pageRowLedgerAction->setObjectName(u"NX2"_s);
    allowCodeAndNameChangeAction->setObjectName(u"NLicense"_s);
    // The rights and the page can differ between two openings, so both item states are worked out
    // each time. The ledger item is shown for the three account levels and hidden for groups and
    // head groups. The edit boxes' popup emits this signal by hand to get the same update.
    connect(pageRowMenu, &QMenu::aboutToShow, this, [this] {
        allowCodeAndNameChangeAction->setEnabled(CanRight6);
        const int p = currentPage();
        pageRowLedgerAction->setVisible(p == SubSubsidiaryPage || p == SubsidiaryPage || p == GeneralPage);
    });

    treeMenu = new QMenu(this);
    viewDefinitionAction = treeMenu->addAction(u"مشاهدة تعريف حساب"_s, this, [this] { viewDefinition(); });
    sendToVoucherRowAction = treeMenu->addAction(u"انتقال كد حساب به رديف سند حسابداري"_s, this, [this] { sendToVoucherRow(); });
    createItemAction = treeMenu->addAction(u"ايجاد كد ... جديد براي"_s, this, [this] { createItem(); });
    ledgerAction = treeMenu->addAction(u"مشاهدة دفتر حساب"_s, this, [this] { openLedger(); });
    turnoverAction = treeMenu->addAction(u"محاسبة گردش حساب"_s, this, [this] { openTurnover(); });
    rebuildTreeAction = treeMenu->addAction(u"تشكيل مجدد درخت حسابها"_s, this, [this] { rebuildTree(); });
    treeMenu->addSeparator();
    expandAction = treeMenu->addAction(u"گشايش گره"_s, this, [this] { accountTree->expand(accountTree->currentIndex()); });
    collapseAction = treeMenu->addAction(u"بستن گره"_s, this, [this] { accountTree->collapse(accountTree->currentIndex()); });
    expandAllAction = treeMenu->addAction(u"گشايش همه"_s, this, [this] { accountTree->expandAll(); });
    collapseAllAction = treeMenu->addAction(u"بستن همه"_s, this, [this] { accountTree->collapseAll(); });
    treeMenu->setObjectName(u"PopupMenu1"_s);
    viewDefinitionAction->setObjectName(u"N5"_s);
    sendToVoucherRowAction->setObjectName(u"NSend"_s);
    createItemAction->setObjectName(u"NCreate"_s);
    ledgerAction->setObjectName(u"N1"_s);
    turnoverAction->setObjectName(u"N2"_s);
    rebuildTreeAction->setObjectName(u"N6"_s);
    expandAction->setObjectName(u"ExpandNode"_s);
    collapseAction->setObjectName(u"CollapseNode"_s);
    expandAllAction->setObjectName(u"ExpandAll"_s);
    collapseAllAction->setObjectName(u"CollapseAll"_s);
    connect(treeMenu, &QMenu::aboutToShow, this, &ChartWindow::preparePopup);

    // The edit boxes' menu: the focused box's list. Their popup also offers
    // the page's commands below it, so that the keyboard reaches those too.
    auto *editBoxMenu = new QMenu(this);
    editBoxMenu->setObjectName(u"PMMove"_s);
    openListAction = editBoxMenu->addAction(u"گـزينه ها"_s);
    openListAction->setObjectName(u"MMenu"_s);
    openListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    openListAction->setShortcutVisibleInContextMenu(true);
    // One action serves the edit boxes of the different pages: which list opens is decided by the
    // focus at the moment the action fires.
    connect(openListAction, &QAction::triggered, this, [this] { openList(focusWidget()); });
}

// Creates a labelled edit box, binds it to the field and files it under the field's upper-case
// name, the key fieldEdit() uses. buildEditPage() must have run for the page, because the mapper
// comes from there. A lookup is placed only beside a code box; the wide text fields leave no
// column for one.
QLineEdit *ChartWindow::addField(int page, QGridLayout *grid, int row, const QString &label, const QString &field,
                          QComboBox *lookup)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(field);
    grid->addWidget(new QLabel(label), row, 0);
    // Codes are short boxes with their list beside them; texts take the width.
    const bool text = field == u"NAME"_s || field == u"TNAME"_s || field == u"NAM1"_s || field == u"NAM2"_s;
    if (text) {
        grid->addWidget(edit, row, 1, 1, 3);
    } else {
        edit->setMaximumWidth(130);
        grid->addWidget(edit, row, 1);
        if (lookup)
            grid->addWidget(lookup, row, 2, 1, 2);
    }
    PageData &pd = m_pages[page];
    pd.mapper->bind(edit, field);
    pd.edits.insert(field.toUpper(), edit);
    edit->installEventFilter(this);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &pos) {
        QMenu m;
        m.addAction(openListAction);
        m.addSeparator();
        m.addActions(pageRowMenu->actions());
        // The popup borrows its actions from the menus, which keep owning them. As pageRowMenu
        // itself does not open here, its signal is emitted by hand; otherwise the borrowed items
        // would appear with the enabling and visibility of an earlier opening.
        emit pageRowMenu->aboutToShow();
        m.exec(edit->mapToGlobal(pos));
    });
    return edit;
}

// Binds a combo to the same field as the edit box beside it, with no codes yet; fillLookups()
// supplies names and codes later. Being in editOnly, the combo is disabled while the table is
// merely browsed. The focus moves on at activated, which Qt emits for a user's choice and not for
// index changes made by code, so refilling the list does not move it.
QComboBox *ChartWindow::addLookup(int page, const QString &field)
{
    auto *combo = new QComboBox;
    combo->setObjectName(u"Lookup_"_s + field);
    combo->setMinimumWidth(220);
    combo->setMaximumWidth(360);
    PageData &pd = m_pages[page];
    pd.mapper->bind(combo, field, QStringList());
    pd.lookups.insert(field.toUpper(), combo);
    pd.editOnly << combo;
    // Choosing an item moves on to the next field.
    connect(combo, &QComboBox::activated, this, [this] { focusNextChild(); });
    return combo;
}

namespace {

// Behaves like the base delegate except for the text alignment; buildEditPage() sets it on the
// code columns and leaves the name column as it was.
class CentredCodeDelegate : public PelGridCellDelegate {
public:
    using PelGridCellDelegate::PelGridCellDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills in the option first. Set before this call, the centred alignment
        // could be overwritten by the one the model asks for.
        PelGridCellDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

// Creates what ties a page to its table (mapper, navigator, model, grid and link) and keeps it in
// m_pages; the caller lays out the returned empty widget. It must run before addField() and
// addLookup(), which use the mapper. Entries of gridFields read "FIELD=title": "GCOD=گروه" shows
// the field GCOD under the heading گروه.
QWidget *ChartWindow::buildEditPage(int page, fb::Dataset &ds, const QStringList &gridFields)
{
    PageData &pd = m_pages[page];
    pd.ds = &ds;
    pd.node = PageNodes[page];
    pd.mapper = new FieldMapper(ds, this);
    pd.nav = new DatasetNavigable(ds, this);
    pd.model = new fb::DatasetModel(ds, this);
    QStringList fields;
    for (const QString &f : gridFields)
        fields << f.section(u'=', 0, 0);
    pd.model->setColumns(fields);
    pd.grid = new PelGrid;
    pd.grid->setModel(pd.model);
    for (const QString &f : gridFields) {
        // Only the first "=" splits the entry, so a title may contain another one. The title
        // becomes the field's label only while that label still equals the field's name; a label
        // given elsewhere is kept.
        const QString field = f.section(u'=', 0, 0), title = f.section(u'=', 1);
        pd.grid->setColumnTitle(field, title);
        // Messages about a field name it by its caption.
        if (const int i = ds.fieldIndex(field); i >= 0 && ds.fieldDef(i).label == ds.fieldDef(i).name)
            ds.setFieldLabel(field, title);
    }
    // Codes sit in the middle of their cells, as in the tree: a number
    // aligned to its cell's far side ran into the name beside it.
    for (int c = 0; c < fields.size(); ++c)
        if (fields.at(c) != u"NAME"_s && fields.at(c) != u"TNAME"_s)
            pd.grid->view()->setItemDelegateForColumn(c, new CentredCodeDelegate(pd.grid->view()));
    // The name column takes the grid's free width.
    const int nameColumn = int(std::max(fields.indexOf(u"NAME"_s), fields.indexOf(u"TNAME"_s)));
    // indexOf gives -1 for a missing field, so the larger of the two results is the name column
    // the page really has. A page with neither field has no stretched column.
    if (nameColumn >= 0)
        pd.grid->view()->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    pd.grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pd.grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    pd.grid->setFooterVisible(true);
    pd.link = new DatasetGridLink(pd.grid, ds, this);
    // The footer shows the number of records, so a reset, an insertion and a removal of rows each
    // have to renew it.
    connect(pd.model, &QAbstractItemModel::modelReset, this, [this, page] { updateFooter(page); });
    connect(pd.model, &QAbstractItemModel::rowsInserted, this, [this, page] { updateFooter(page); });
    connect(pd.model, &QAbstractItemModel::rowsRemoved, this, [this, page] { updateFooter(page); });
    connect(pd.mapper, &FieldMapper::stateChanged, this, [this, page] { watchState(page); });
    connect(pd.mapper, &FieldMapper::writeFailed, this, [](QWidget *, const QString &) { QApplication::beep(); });
    auto *w = new QWidget;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint &pos) { pageRowMenu->exec(w->mapToGlobal(pos)); });
    return w;
}

// The tabs must be added in the order of the page constants, because a tab's index is used
// directly as the page number: it selects the entry in m_pages and PageNodes and is compared with
// the constants throughout the window.
void ChartWindow::buildPages()
{
    pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);
    pages->tabBar()->setExpanding(true);

    // ---- sub-subsidiary accounts
    {
        QWidget *w = buildEditPage(SubSubsidiaryPage, DM->Tfsl, {u"KCOD=كل"_s, u"MCOD=معين"_s, u"TCOD=جزء معين"_s, u"TNAME=نام حساب"_s});
        w->setObjectName(u"TabSheet1"_s);
        auto *grid = new QGridLayout;
        const int p = SubSubsidiaryPage;
        addField(p, grid, 0, u"كد حساب كل"_s, u"KCOD"_s, addLookup(p, u"KCOD"_s));
        addField(p, grid, 1, u"كد حساب معين"_s, u"MCOD"_s, addLookup(p, u"MCOD"_s));
        addField(p, grid, 2, u"كد جزء معين"_s, u"TCOD"_s);
        addField(p, grid, 3, u"نام جزء معين"_s, u"TNAME"_s);
        addField(p, grid, 4, u"امتياز اول دوره"_s, u"EMTZ"_s);
        addField(p, grid, 5, u"گروه سند"_s, u"GSND"_s, addLookup(p, u"GSND"_s));
        addField(p, grid, 6, u"ارز"_s, u"ARZ"_s, addLookup(p, u"ARZ"_s));
        addField(p, grid, 7, u"نام لاتين"_s, u"NAM1"_s)->setLayoutDirection(Qt::LeftToRight);
        addField(p, grid, 8, u"ملاحظات"_s, u"NAM2"_s);
        grid->setColumnStretch(3, 1);
        auto *v = new QVBoxLayout(w);
        v->addLayout(grid);
        v->addWidget(m_pages[p].grid, 1);
        pages->addTab(w, u"جزء معين"_s);
        // The subsidiaries offered follow the general code typed.
        connect(m_pages[p].mapper, &FieldMapper::dataChanged, this, [this] { fillLookups(SubSubsidiaryPage); });
    }
    // ---- subsidiary accounts
    {
        QWidget *w = buildEditPage(SubsidiaryPage, DM->moin, {u"KCOD=كل"_s, u"MCOD=معين"_s, u"NAME=نام حساب"_s});
        w->setObjectName(u"TabSheet2"_s);
        auto *grid = new QGridLayout;
        const int p = SubsidiaryPage;
        addField(p, grid, 0, u"كد حساب كل"_s, u"KCOD"_s, addLookup(p, u"KCOD"_s));
        addField(p, grid, 1, u"كد حساب معين"_s, u"MCOD"_s);
        addField(p, grid, 2, u"نام حساب معين"_s, u"NAME"_s);
        auto *nature = new QComboBox;
        nature->setObjectName(u"ATTR"_s);
        nature->addItems(chartrules::natureTexts());
        nature->setMinimumWidth(nature->sizeHint().width());
        // The codes are derived from the texts through the rules' own conversion, so both lists
        // keep the same length and order and the mapper can pair them by position.
        QStringList natureCodes;
        for (const QString &t : chartrules::natureTexts())
            natureCodes << chartrules::moinATTRSetText(t);
        m_pages[p].mapper->bind(nature, u"ATTR"_s, natureCodes);
        m_pages[p].editOnly << nature;
        // Any stored code other than B to F reads as the first text.
        connect(m_pages[p].mapper, &FieldMapper::rowChanged, nature, [this, nature] {
            // The index is below 0 when the stored code is not among natureCodes, and the rules
            // then name the text to show. The checks for an open, non-empty table keep the field
            // from being read when there is no row behind it.
            if (nature->currentIndex() < 0 && DM->moin.isOpen() && !DM->moin.isEmpty())
                nature->setCurrentIndex(int(chartrules::natureTexts().indexOf(
                    chartrules::moinATTRGetText(DM->moin.asString(u"ATTR"_s)))));
        });
        grid->addWidget(new QLabel(u"ماهيت حساب"_s), 3, 0);
        grid->addWidget(nature, 3, 1, 1, 2);
        addField(p, grid, 4, u"گروه سند"_s, u"GSND"_s, addLookup(p, u"GSND"_s));
        addField(p, grid, 5, u"ارز"_s, u"ARZ"_s, addLookup(p, u"ARZ"_s));
        addField(p, grid, 6, u"نام لاتين"_s, u"NAM1"_s)->setLayoutDirection(Qt::LeftToRight);
        addField(p, grid, 7, u"ملاحظات"_s, u"NAM2"_s);
        grid->setColumnStretch(3, 1);
        // Creates relationPages, so this must come before the layout below takes it in, and after
        // buildEditPage(), whose mapper it binds to.
        buildSubsidiaryRelations(w);
        auto *top = new QHBoxLayout;
        top->addLayout(grid, 1);
        top->addWidget(relationPages, 1);
        relationPages->setMaximumHeight(300);
        auto *v = new QVBoxLayout(w);
        v->addLayout(top);
        v->addWidget(m_pages[p].grid, 1);
        pages->addTab(w, u"  مــعــيــن  "_s);
        connect(m_pages[p].mapper, &FieldMapper::rowChanged, this, &ChartWindow::subsidiaryMoved);
    }
    // ---- general accounts
    {
        QWidget *w = buildEditPage(GeneralPage, DM->koll, {u"KCOD=كل"_s, u"NAME=نام حساب"_s, u"GCOD=گروه"_s, u"FTYPE=نوع"_s});
        w->setObjectName(u"TabSheet3"_s);
        auto *grid = new QGridLayout;
        const int p = GeneralPage;
        addField(p, grid, 0, u"كد گروه"_s, u"GCOD"_s, addLookup(p, u"GCOD"_s));
        addField(p, grid, 1, u"كد حساب كل"_s, u"KCOD"_s);
        addField(p, grid, 2, u"نام حساب كل"_s, u"NAME"_s);
        auto *kind = new QComboBox;
        kind->setObjectName(u"FTYPE"_s);
        kind->addItems({u"دائم"_s, u"موقت"_s});
        m_pages[p].mapper->bind(kind, u"FTYPE"_s);
        m_pages[p].editOnly << kind;
        // A new general account takes its group's kind once the group is known.
        auto kindGroup = std::make_shared<QVariant>();
        // kindGroup remembers the group a kind was last proposed for; it is shared because both
        // connections below copy this lambda. On a new row, entering group 11 proposes its kind
        // and stores 11. If the user then picks another kind, the lambda runs again, finds 11
        // unchanged and leaves the choice alone, while group 12 brings a new proposal. Outside
        // insert state the memory is cleared, so the next new row starts afresh.
        const auto proposeKind = [kindGroup] {
            fb::Dataset &koll = DM->koll;
            if (koll.state() != fb::DatasetState::Insert) {
                *kindGroup = QVariant();
                return;
            }
            const QVariant group = koll.value(u"GCOD"_s);
            if (group.isNull() || group == *kindGroup)
                return; // this group's kind is in place (or the user changed it since)
            *kindGroup = group;
            // The group is already remembered at this point. A failed read is therefore not
            // repeated at each further keystroke, and if setValue() leads to another data change,
            // that call finds the group known and stops.
            try {
                const QString kind = chartrules::defaultKindOfGroup(*DM, group);
                if (!kind.isEmpty() && koll.asString(u"FTYPE"_s).trimmed() != kind)
                    koll.setValue(u"FTYPE"_s, kind);
            } catch (const std::exception &) {
                // No kind proposed: the save fixes it or asks for it.
            }
        };
        connect(m_pages[p].mapper, &FieldMapper::dataChanged, this, proposeKind);
        connect(m_pages[p].mapper, &FieldMapper::stateChanged, this, proposeKind);
        grid->addWidget(new QLabel(u"نوع حساب"_s), 3, 0);
        grid->addWidget(kind, 3, 1);
        addField(p, grid, 4, u"گروه سند"_s, u"GSND"_s, addLookup(p, u"GSND"_s));
        addField(p, grid, 5, u"نام لاتين"_s, u"NAM1"_s)->setLayoutDirection(Qt::LeftToRight);
        addField(p, grid, 6, u"ملاحظات"_s, u"NAM2"_s);
        grid->setColumnStretch(3, 1);
        auto *v = new QVBoxLayout(w);
        v->addLayout(grid);
        v->addWidget(m_pages[p].grid, 1);
        pages->addTab(w, u"   كـــل    "_s);
    }
    // ---- groups
    {
        QWidget *w = buildEditPage(GroupPage, DM->grup, {u"CODE=كد"_s, u"NAME=نام گروه"_s, u"FTYPE=سرگروه"_s});
        w->setObjectName(u"TabSheet4"_s);
        auto *grid = new QGridLayout;
        const int p = GroupPage;
        addField(p, grid, 0, u"كد سرگروه"_s, u"FTYPE"_s, addLookup(p, u"FTYPE"_s));
        addField(p, grid, 1, u"كد گروه"_s, u"CODE"_s);
        addField(p, grid, 2, u"نام گروه"_s, u"NAME"_s);
        addField(p, grid, 3, u"نام لاتين"_s, u"NAM1"_s)->setLayoutDirection(Qt::LeftToRight);
        addField(p, grid, 4, u"ملاحظات"_s, u"NAM2"_s);
        grid->setColumnStretch(3, 1);
        auto *v = new QVBoxLayout(w);
        v->addLayout(grid);
        v->addWidget(m_pages[p].grid, 1);
        pages->addTab(w, u"  گـروه  "_s);
    }
    // ---- head groups (fixed)
    {
        // This page gets no edit boxes, and navigatorDataset() returns null for it. Its grid
        // starts no cell editing either, so the table is here for viewing.
        QWidget *w = buildEditPage(HeadGroupPage, DM->grupdef, {u"CODE=كد"_s, u"NAME=نام سرگروه"_s});
        w->setObjectName(u"TabSheet5"_s);
        auto *note = new QLabel(u"توجه: سرفصلهای تعریف شده در قسمت سرگروه حسابها بصورت ثابت و غیر قابل تغییر می باشد"_s);
        note->setWordWrap(true);
        auto *v = new QVBoxLayout(w);
        v->addWidget(note);
        v->addWidget(m_pages[HeadGroupPage].grid, 1);
        pages->addTab(w, u"سرگروه"_s);
    }
}

// Creates four tabs: tab 0 holds six relation flags, tabs 1 to 3 hold one flag and one tickable
// kind list per detail level. activated() and applyLevelVisibility() address the tabs by these
// positions, so a tab added in between would shift captions and visibility to the wrong level.
void ChartWindow::buildSubsidiaryRelations(QWidget *page)
{
    relationPages = new QTabWidget(page);
    relationPages->setObjectName(u"PageControl2"_s);
    FieldMapper *mapper = m_pages[SubsidiaryPage].mapper;
    QStringList codes{u"N"_s, u"Y"_s, u"X"_s};

    auto *others = new QWidget;
    others->setObjectName(u"TabSheet7"_s);
    auto *og = new QGridLayout(others);
    const struct {
        const char *field;
        QString title;
    } flags[] = {{"HASTFSL", u"جزء معين"_s},       {"HASMRKZ", u"مركز هزينه 1"_s},
                 {"HASMRKZ2", u"مركز هزينه 2"_s},  {"HASMRKZ3", u"مركز هزينه 3"_s},
                 {"HASCODEPEIGIRI", u"كد پيگيري"_s}, {"HASDATEPEIGIRI", u"تاريخ پيگيري"_s}};
    int i = 0;
    for (const auto &f : flags) {
        auto *r = new RadioGroup(f.title, relationItems(), 1);
        r->setObjectName(QString::fromLatin1(f.field));
        mapper->bind(r, QString::fromLatin1(f.field), codes);
        m_pages[SubsidiaryPage].editOnly << r;
        // Three groups to a row: i = 4 goes to row 1, column 1, and the six flags fill two rows.
        og->addWidget(r, i / 3, i % 3);
        ++i;
    }
    relationPages->addTab(others, u"ارتباط با ساير"_s);

    // n counts from 0 while the field names start without a number: 0 gives HASBCOD, 1 gives
    // HASBCOD2 and 2 gives HASBCOD3. The lists' object names follow the same pattern, and the tabs
    // become TabSheet8 to TabSheet10.
    for (int n = 0; n < 3; ++n) {
        auto *tab = new QWidget;
        tab->setObjectName(u"TabSheet%1"_s.arg(8 + n));
        auto *h = new QHBoxLayout(tab);
        const QString flag = n == 0 ? u"HASBCOD"_s : u"HASBCOD%1"_s.arg(n + 1);
        HasBCod[n] = new RadioGroup(QString(), relationItems(), 1);
        HasBCod[n]->setObjectName(flag);
        mapper->bind(HasBCod[n], flag, codes);
        connect(HasBCod[n], &RadioGroup::clicked, this, [this] { showKindLists(); });
        auto *list = new QListWidget;
        list->setObjectName(n == 0 ? u"CLBTyp"_s : u"CLBTyp%1"_s.arg(n + 1));
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setProperty("checkList", true);
        kindLists[n] = list;
        // Qt emits itemChanged for check states set by code as well as by the user. m_fillingTicks
        // holds the handler back while the lists are filled; without it, merely moving to another
        // row could start an edit and write the link fields.
        connect(list, &QListWidget::itemChanged, this, [this, n](QListWidgetItem *item) {
            if (m_fillingTicks)
                return;
            // The list row doubles as the index into the kinds, so the list has to keep the order
            // in which reloadKindLists() filled it; sorting it would tick the wrong kind.
            m_ticks[n].setTicked(kindLists[n]->row(item), item->checkState() == Qt::Checked);
            writeLinkFromTicks(n + 1);
        });
        m_pages[SubsidiaryPage].editOnly << HasBCod[n] << list;
        h->addWidget(HasBCod[n]);
        h->addWidget(list, 1);
        relationPages->addTab(tab, u"ارتباط با تفصيلي"_s);
    }
}

// Builds the tree view with its status panels and print button. The model gets just its headings
// here; pageChanged() calls RefreshTree() when the page is turned to, so opening the window on
// another page does not need the tree's rows.
void ChartWindow::buildTreePage()
{
    auto *w = new QWidget;
    w->setObjectName(u"TabSheet6"_s);
    accountTree = new QTreeView;
    accountTree->setObjectName(u"DBGridEh1"_s);
    accountTree->setModel(m_treeModel);
    m_treeNavigator = new TreeRowNavigator(accountTree, this);
    accountTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accountTree->setContextMenuPolicy(Qt::CustomContextMenu);
    accountTree->setAlternatingRowColors(true);
    connect(accountTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { treeMenu->exec(accountTree->viewport()->mapToGlobal(pos)); });
    // A double click hands the account over only after openedBy() has found the voucher as the
    // opener; otherwise this handler does nothing.
    connect(accountTree, &QTreeView::doubleClicked, this, [this] {
        if (m_fromVoucher)
            sendToVoucherRow();
    });
    m_treeModel->setHorizontalHeaderLabels(
        {u"نام حساب"_s, u"نوع"_s, u"سرگروه"_s, u"گروه"_s, u"کل"_s, u"معين"_s, u"جزء معين"_s});
    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Setting another model later would leave treeMoved() connected to the old selection.
    connect(accountTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &ChartWindow::treeMoved);

    statusLine = new QStatusBar;
    statusLine->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel;
        statusLine->addWidget(m_status[i], i == 0 ? 2 : 1);
    }
    printButton = new QPushButton(u"چــاپ"_s);
    printButton->setObjectName(u"BitPrint"_s);
    connect(printButton, &QPushButton::clicked, this, &ChartWindow::printTree);
    statusLine->addPermanentWidget(printButton);

    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(accountTree, 1);
    v->addWidget(statusLine);
    pages->addTab(w, u"درختواره حسابها"_s);
    addAction(sendToVoucherRowAction); // its shortcut works while the window has the focus
}

// ---------------------------------------------------------------- activation

int ChartWindow::currentPage() const { return pages->currentIndex(); }

// The five table pages have an entry; the tree page and the index -1 of a tab widget without a
// current page give null, so callers must test the result. mapperOf(), fieldEdit() and lookupOf()
// keep to the same range.
fb::Dataset *ChartWindow::tableOf(int page) const { return page >= 0 && page <= HeadGroupPage ? m_pages[page].ds : nullptr; }

FieldMapper *ChartWindow::mapperOf(int page) const
{
    return page >= 0 && page <= HeadGroupPage ? m_pages[page].mapper : nullptr;
}

// The name is upper-cased to match the key addField() stored. A field without an edit box on this
// page gives null, as a page outside the range does.
QLineEdit *ChartWindow::fieldEdit(int page, const QString &field) const
{
    return page >= 0 && page <= HeadGroupPage ? m_pages[page].edits.value(field.toUpper()) : nullptr;
}

QComboBox *ChartWindow::lookupOf(int page, const QString &field) const
{
    return page >= 0 && page <= HeadGroupPage ? m_pages[page].lookups.value(field.toUpper()) : nullptr;
}

// The tick of the popup item is itself the stored permission, so it holds for the edit pages
// together and not for one page alone.
bool ChartWindow::codeNameEditingAllowed() const { return allowCodeAndNameChangeAction->isChecked(); }

// The bound is strict here, unlike in tableOf(): the head group page gives null too, and only the
// four editable tables are offered for navigation.
NavigableDataset *ChartWindow::navigatorDataset() const
{
    const int p = currentPage();
    return p >= 0 && p < HeadGroupPage ? m_pages[p].nav : nullptr;
}

void ChartWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_activePage >= 0)
        return;
    // The page of a table being edited comes first.
    int page = GeneralPage;
    // Only the first show picks a page. With several tables in edit the groups win; a pending
    // subsidiary edit counts only while no general account is being edited, because in that case
    // the general page, also the default, is the one to open.
    if (editing(DM->grup))
        page = GroupPage;
    else if (editing(DM->moin) && !editing(DM->koll))
        page = SubsidiaryPage;
    m_activePage = page;
    showPage(page);
    // showPage() returns early if the tab is already current, so this direct call makes sure that
    // the lists and rights of the first page are loaded in that case as well.
    pageChanged(page);
}

// Reads the tables again and then the current page's lists, which come from the database
// separately. The tree is not rebuilt here; that happens when its page is turned to.
void ChartWindow::rereadTables()
{
    for (fb::Dataset *ds : {&DM->grupdef, &DM->grup, &DM->koll, &DM->moin, &DM->Tfsl})
        ds->refreshIfIdle();
    // The code boxes' lists too, as a page change reads them.
    if (const int page = currentPage(); page >= 0 && page <= HeadGroupPage)
        fillLookups(page);
}

// Brings the main window in line with the current page: navigator source, rights, and for the tree
// also the print button and the export source. pageChanged() ends with this call because these
// belong to a page, not to the window. Afterwards captions, kind lists and visibility are renewed,
// so that level settings changed in the meantime show up.
void ChartWindow::activated()
{
    // Done once, so that a window the user has moved stays where it was put on later activations.
    if (!m_placed) {
        // Near the top, centred over the main window's work area.
        m_placed = true;
        // qMax keeps the left edge inside the area: a window of 1000 pixels in an area of 800
        // would otherwise start at -100.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
            sub->move(qMax(0, (sub->mdiArea()->viewport()->width() - sub->width()) / 2), 20);
    }
    const int page = currentPage();
    if (s_Main) {
        s_Main->registerActiveChild(this);
        if (page == TreePage) {
            // The tree is browsed, printed and exported through the main window.
            AccessValues(1322);
            s_Main->activePrintButton = printButton;
            s_Main->scExcelDataset = m_treeNavigator;
            s_Main->setNavigatorSource(m_treeNavigator);
            s_Main->action1Update();
        } else if (page == HeadGroupPage) {
            // Head groups are read only whatever the rights say.
            RightsFlags f = CurrentRights();
            f.CanAccess = true;
            f.CanInsert = f.CanEdit = f.CanDelete = f.CanRight6 = false;
            SetCurrentRights(f);
        } else {
            s_Main->setNavigatorSource(m_pages[page].nav);
            AccessValues(m_pages[page].node);
        }
    } else if (page >= 0 && page < HeadGroupPage) {
        AccessValues(m_pages[page].node);
    }
    // Level n + 1 sits on tab n + 1, because tab 0 holds the other relations. A level without a
    // label keeps the caption it already has.
    for (int n = 0; n < 3; ++n) {
        const QString label = levelLabel(n + 1);
        if (!label.isEmpty())
            relationPages->setTabText(1 + n, u"ارتباط با "_s + label);
    }
    reloadKindLists();
    applyLevelVisibility();
    // The four editable pages are brought up to date together, since the name permission holds for
    // them all and a table can change state while its page is hidden.
    for (int p = SubSubsidiaryPage; p < HeadGroupPage; ++p) {
        updateEditOnly(p);
        updateNameReadOnly(p);
    }
}

void ChartWindow::applyLevelVisibility()
{
    // Cost-centre levels are never in use: their choices stay hidden.
    relationPages->setTabVisible(0, TcodLevelActive);
    // Hiding a tab does not renumber the others, so the fixed positions stay valid whichever
    // levels are switched on.
    relationPages->setTabVisible(1, BcodLevelActive);
    relationPages->setTabVisible(2, Bcod2LevelActive);
    relationPages->setTabVisible(3, Bcod3LevelActive);
    for (const char *f : {"HASMRKZ", "HASMRKZ2", "HASMRKZ3"})
        if (auto *r = relationPages->findChild<RadioGroup *>(QString::fromLatin1(f)))
            r->setVisible(false);
    if (auto *r = relationPages->findChild<RadioGroup *>(u"HASTFSL"_s))
        r->setVisible(TcodLevelActive);
    pages->setTabVisible(SubSubsidiaryPage, TcodLevelActive);
    showKindLists();
    // Has to come after the visibility changes, because the widths are shared out among the tabs
    // that are visible at that moment.
    setPageWidths();
}

void ChartWindow::setPageWidths()
{
    // The pages share the control's width equally (so do the relation pages).
    const auto share = [](QTabWidget *tabs, int margin) {
        int visible = 0;
        for (int i = 0; i < tabs->count(); ++i)
            visible += tabs->isTabVisible(i) ? 1 : 0;
        // With six visible tabs in 904 pixels and a margin of 4, w is 150 and each tab is set to
        // 148; with one tab hidden it is 180 and 178. No visible tab would mean a division by
        // zero, so the full width is used then. Below 40 pixels the tabs stop shrinking.
        const int w = visible ? (tabs->width() - margin) / visible : tabs->width() - margin;
        tabs->tabBar()->setStyleSheet(u"QTabBar::tab { width: %1px; }"_s.arg(qMax(40, w - 2)));
    };
    share(pages, 4);
    share(relationPages, 6);
}

void ChartWindow::resizeEvent(QResizeEvent *e)
{
    ChildForm::resizeEvent(e);
    // The style sheet holds fixed pixel widths, which do not follow the window by themselves.
    setPageWidths();
}

// The voucher counts as the opener if the sender, or the window it sits in, has the object name
// H1C. A null sender, or one that is not a widget, counts as another opener. The answer is kept
// for the tree's double click and also decides the Return shortcut, so a later call from elsewhere
// takes that shortcut away again.
void ChartWindow::openedBy(QObject *sender)
{
    const auto *w = qobject_cast<QWidget *>(sender);
    const bool fromVoucher = w && (w->objectName() == u"H1C"_s || (w->window() && w->window()->objectName() == u"H1C"_s));
    m_fromVoucher = fromVoucher;
    sendToVoucherRowAction->setShortcut(fromVoucher ? QKeySequence(Qt::Key_Return) : QKeySequence());
    if (fromVoucher)
        showPage(TreePage);
}

// ---------------------------------------------------------------- pages

void ChartWindow::showPage(int page)
{
    if (page == currentPage())
        return;
    // setCurrentIndex() emits currentChanged before it returns. The flag makes pageChanged()
    // ignore that call, so that the lists are read and the rights set once, by the direct call
    // below.
    m_changingPage = true;
    pages->setCurrentIndex(page);
    m_changingPage = false;
    pageChanged(page);
}

// Changes the page at the user's request. The question about unsaved edits comes first; if the
// user keeps them, the page stays and the result is false. moveDown() follows the question,
// because it skips a table still in edit, and precedes showPage(), so that the new page is
// activated with its table already on the matching row.
bool ChartWindow::userChangePage(int page)
{
    const int from = currentPage();
    if (page == from)
        return true;
    if (!mayLeavePendingEdits())
        return false;
    moveDown(from, page);
    showPage(page);
    return true;
}

// True means that the request concerned this window's pages and was dealt with, even if the user
// then chose to stay. For another tab widget nothing is done and false is returned.
bool ChartWindow::turnPageTo(QWidget *tabs, int index)
{
    if (tabs != pages)
        return false;
    userChangePage(index);
    return true;
}

void ChartWindow::moveDown(int from, int to)
{
    // Straight from a parent's page to its children's: the child table goes to
    // the first child of the parent's row, or to its first row.
    const auto place = [](fb::Dataset &child, const QStringList &fields, const QVariantList &values) {
        // A closed table has no row to find, and a table in edit is left alone so that the cursor
        // does not move away from unsaved input.
        if (!child.isOpen() || editing(child))
            return;
        if (!child.locate(fields, values))
            child.first();
    };
    // Only a step to the next lower level moves the child table. Going from general account 101 to
    // the subsidiaries looks for the first row with KCOD 101. Steps upward, steps that skip a
    // level and the tree page match no branch and leave the rows where they are.
    if (from == GroupPage && to == GeneralPage)
        place(DM->koll, {u"GCOD"_s}, {DM->grup.value(u"CODE"_s)});
    else if (from == GeneralPage && to == SubsidiaryPage)
        place(DM->moin, {u"KCOD"_s}, {DM->koll.value(u"KCOD"_s)});
    else if (from == SubsidiaryPage && to == SubSubsidiaryPage)
        place(DM->Tfsl, {u"KCOD"_s, u"MCOD"_s}, {DM->moin.value(u"KCOD"_s), DM->moin.value(u"MCOD"_s)});
    else if (from == HeadGroupPage && to == GroupPage)
        place(DM->grup, {u"FTYPE"_s}, {DM->grupdef.value(u"CODE"_s)});
}

void ChartWindow::pageChanged(int page)
{
    // Set while showPage() switches the tab; showPage() makes its own call afterwards.
    if (m_changingPage)
        return;
    // The tab widget reports only the new page, so m_lastPage tells that the tree was left. The
    // print button and the export source are withdrawn only where they are still this window's,
    // and before activated() registers what the new page needs.
    if (m_lastPage == TreePage && page != TreePage && s_Main) {
        if (s_Main->activePrintButton == printButton)
            s_Main->activePrintButton = nullptr;
        if (s_Main->scExcelDataset == m_treeNavigator)
            s_Main->scExcelDataset = nullptr;
    }
    m_lastPage = page;
    if (page == TreePage) {
        RefreshTree();
    } else if (page >= 0 && page <= HeadGroupPage) {
        fillLookups(page);
        updateFooter(page);
    }
    activated();
}

// Asks separately for each table with unsaved changes: yes cancels that table's edit, any other
// answer keeps it and turns the result to false. Both a page change and closing the window pass
// through here, so true means that none of the four tables was left in edit by a refusal.
bool ChartWindow::mayLeavePendingEdits()
{
    struct Ask {
        fb::Dataset &ds;
        QString text;
    };
    const Ask asks[] = {
        {DM->grup, u"در صورت خروج تغييرات ثبت نشده در گروه حسابها از بين خواهد رفت ، ادامه ؟"_s},
        {DM->koll, u"در صورت خروج تغييرات ثبت نشده در حسابهاي كل از بين خواهد رفت ، ادامه ؟"_s},
        {DM->moin, u"در صورت خروج تغييرات ثبت نشده در حسابهاي معين از بين خواهد رفت ، ادامه ؟"_s},
        {DM->Tfsl, u"در صورت خروج تغييرات ثبت نشده در حسابهاي جزء معين از بين خواهد رفت ، ادامه ؟"_s},
    };
    bool result = true;
    for (const Ask &a : asks) {
        if (!editing(a.ds))
            continue;
        if (MainWindow::showMessage(a.text, MsgConfirmAsk, QString()) == MsgYes) {
            a.ds.cancel();
        } else {
            // The remaining questions still follow. If the user keeps the group edit but gives up
            // the general account's, the latter is cancelled and the page stays all the same.
            result = false;
            if (&a.ds == &DM->Tfsl)
                return false;
        }
    }
    return result;
}

void ChartWindow::closeEvent(QCloseEvent *e)
{
    // Settled before anything is released, so a refused close leaves the window open with its
    // print button still registered.
    if (!mayLeavePendingEdits()) {
        e->ignore();
        return;
    }
    if (s_Main && s_Main->activePrintButton == printButton)
        s_Main->activePrintButton = nullptr;
    ChildForm::closeEvent(e);
}

// ---------------------------------------------------------------- following the tables

void ChartWindow::watchState(int page)
{
    fb::Dataset &ds = *m_pages[page].ds;
    // The rights in force are those set for the current page, so they are compared with this table
    // only when its page is in front. An edit is not prevented but undone: the table has already
    // changed state when this runs, and a missing right ends in a message and cancel().
    if (page == currentPage()) {
        if (ds.state() == fb::DatasetState::Edit && !CanEdit) {
            MainWindow::showMessage(u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s, MsgErrorIn, QString());
            ds.cancel();
        } else if (ds.state() == fb::DatasetState::Insert && !CanInsert) {
            MainWindow::showMessage(u"مجوز ايجاد توسط مدير سيستم داده نشده است"_s, MsgErrorIn, QString());
            ds.cancel();
        }
    }
    // The state is read again here, because the branch above may just have cancelled the insert;
    // the page must not come forward for a row that no longer exists.
    if (ds.state() == fb::DatasetState::Insert && page != HeadGroupPage) {
        // A new row brings its page forward with the focus on its first field.
        showPage(page);
        // Indexed by page, with entries for the four editable pages only, which is why the head
        // group page is excluded above. Each entry is the code of the parent level, the first
        // thing a new row needs.
        static const char *first[] = {"KCOD", "KCOD", "GCOD", "FTYPE"};
        if (QLineEdit *e = fieldEdit(page, QString::fromLatin1(first[page])))
            e->setFocus();
    }
    updateEditOnly(page);
    updateNameReadOnly(page);
}

// Combos, radio groups and check lists have no read-only mode as a line edit has, so they are
// disabled unless a row is being changed or added.
void ChartWindow::updateEditOnly(int page)
{
    const bool on = editing(*m_pages[page].ds);
    for (QWidget *w : m_pages[page].editOnly)
        w->setEnabled(on);
}

void ChartWindow::updateNameReadOnly(int page)
{
    // A name is typed on a new row, or with the permission toggle on.
    const QString field = page == SubSubsidiaryPage ? u"TNAME"_s : u"NAME"_s;
    // The row's state and the toggle change independently, so this runs after each state change
    // and again when the toggle is clicked. Only the name box is handled here; a page without one
    // is skipped.
    if (QLineEdit *e = fieldEdit(page, field))
        m_pages[page].mapper->setAlwaysReadOnly(
            e, !(m_pages[page].ds->state() == fb::DatasetState::Insert || codeNameEditingAllowed()));
}

void ChartWindow::updateFooter(int page)
{
    PageData &pd = m_pages[page];
    const QString field = page == SubSubsidiaryPage ? u"TNAME"_s : u"NAME"_s;
    // A closed table is not asked for its count but shown as 0.
    pd.grid->setFooterText(field, u"تعداد حساب تعریف شده: %1"_s.arg(pd.ds->isOpen() ? pd.ds->recordCount() : 0));
}

void ChartWindow::fillLookups(int page)
{
    // Pages can be shown before a database is attached; the lists then keep what they have.
    if (!DM || !DM->DB.isAttached())
        return;
    PageData &pd = m_pages[page];
    const auto fill = [&](const QString &field, CodeList list, int generalAccount = 0) {
        QComboBox *combo = pd.lookups.value(field);
        if (!combo)
            return;
        // Codes and names are paired by position, and both begin with an empty entry so that a
        // blank field has an item of its own. With the codes "", "10" and "20", choosing the third
        // name means 20. A row added to one list and not to the other would shift the choices that
        // follow.
        QStringList codes{QString()};
        QStringList names{QString()};
        for (const CodeAndName &r : readCodeList(DM->DB, list, generalAccount)) {
            codes << FieldMapper::plainText(r.code);
            names << r.name;
        }
        combo->clear();
        combo->addItems(names);
        pd.mapper->setCodes(combo, codes);
    };
    switch (page) {
    case SubSubsidiaryPage:
        fill(u"KCOD"_s, CodeList::GeneralAccounts);
        // The subsidiaries depend on the general code in the current row: with KCOD 101 those of
        // 101 are read. Without a row, -1 is passed instead of a code. The editing test is needed
        // because a new row in an empty table already has a KCOD to go by.
        fill(u"MCOD"_s, CodeList::SubsidiaryAccounts,
             DM->Tfsl.isOpen() && (!DM->Tfsl.isEmpty() || editing(DM->Tfsl)) ? DM->Tfsl.asInt(u"KCOD"_s) : -1);
        fill(u"GSND"_s, CodeList::VoucherGroups);
        fill(u"ARZ"_s, CodeList::Currencies);
        break;
    case SubsidiaryPage:
        fill(u"KCOD"_s, CodeList::GeneralAccounts);
        fill(u"GSND"_s, CodeList::VoucherGroups);
        fill(u"ARZ"_s, CodeList::Currencies);
        break;
    case GeneralPage:
        fill(u"GCOD"_s, CodeList::AccountGroups);
        fill(u"GSND"_s, CodeList::VoucherGroups);
        break;
    case GroupPage:
        fill(u"FTYPE"_s, CodeList::AccountTypes);
        break;
    default:
        break;
    }
}

// Runs when the mapper reports another row: the ticks are taken from its link fields and then its
// flags decide which lists are visible.
void ChartWindow::subsidiaryMoved()
{
    tickLinkedKinds();
    showKindLists();
}

void ChartWindow::showKindLists()
{
    // A kind list shows while its level is not "not allowed".
    const bool row = DM->moin.isOpen() && (!DM->moin.isEmpty() || editing(DM->moin));
    for (int n = 0; n < 3; ++n) {
        const QString flag = n == 0 ? u"HASBCOD"_s : u"HASBCOD%1"_s.arg(n + 1);
        // Without a row the lists are shown. With one, HASBCOD2 = X hides the second list, while
        // N, Y or an empty flag keeps it. The flag is trimmed because a value padded with spaces
        // would not equal X.
        kindLists[n]->setVisible(!row || DM->moin.asString(flag).trimmed() != u"X"_s);
    }
}

// ---------------------------------------------------------------- kind check lists

void ChartWindow::reloadKindLists()
{
    // Without a data module or an attached database there are no kinds, and the lists end up
    // empty.
    const QList<KindRow> kinds = DM && DM->DB.isAttached() ? kindlists::load(DM->DB) : QList<KindRow>();
    const std::array<bool, 3> inUse{BcodLevelActive, Bcod2LevelActive, Bcod3LevelActive};
    m_fillingTicks = true;
    for (int n = 0; n < 3; ++n) {
        // A level that is not in use gets no kinds. The list is then filled from m_ticks and not
        // from the loaded rows, so that a list row and a tick index mean the same kind.
        m_ticks[n].reset(inUse[n] ? kinds : QList<KindRow>());
        kindLists[n]->clear();
        for (const KindRow &k : m_ticks[n].kinds) {
            auto *item = new QListWidgetItem(detailkinds::chartKindItem(k.code, k.name), kindLists[n]);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // The flag is a plain bool, not a counter. tickLinkedKinds() raises and lowers it for itself,
    // so it is called after this loop has finished with the flag.
    m_fillingTicks = false;
    tickLinkedKinds();
}

// Carries the stored row to the screen: the text of LINK1 to LINK3 sets the ticks, and the ticks
// set the check boxes. writeLinkFromTicks() goes the other way.
void ChartWindow::tickLinkedKinds()
{
    const bool row = DM->moin.isOpen() && (!DM->moin.isEmpty() || editing(DM->moin));
    m_fillingTicks = true;
    for (int n = 0; n < 3; ++n) {
        const QString link = u"LINK%1"_s.arg(n + 1);
        // Without a row an empty link text is passed, so ticks of an earlier row do not stay on.
        kindlists::tickFromLink(m_ticks[n], row ? DM->moin.asString(link) : QString());
        for (int i = 0; i < kindLists[n]->count(); ++i)
            kindLists[n]->item(i)->setCheckState(m_ticks[n].ticked.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_fillingTicks = false;
}

// Turns the ticks of one level into the text of its link field; it is called for a tick by the
// user and, for level 1, through the hook. Levels count from 1 and the arrays from 0, so level 2
// reads m_ticks[1] and writes LINK2.
void ChartWindow::writeLinkFromTicks(int level)
{
    // Only a list that was filled for a level in use speaks for its link list.
    const std::array<bool, 3> inUse{BcodLevelActive, Bcod2LevelActive, Bcod3LevelActive};
    const KindTicks &ticks = m_ticks[level - 1];
    fb::Dataset &moin = DM->moin;
    // An unused or unfilled list has no ticks, and writing it would replace a stored link with
    // null.
    if (!inUse[level - 1] || ticks.kinds.isEmpty() || !moin.isOpen() || (moin.isEmpty() && !editing(moin)))
        return;
    try {
        // Ticking a box on a browsed row starts the edit by itself. A row already in edit or
        // insert state is used as it is, so other unsaved entries stay.
        if (moin.state() == fb::DatasetState::Browse)
            moin.edit();
        // With nothing ticked the field becomes null and not an empty text.
        const QString link = kindlists::linkFromTicks(ticks);
        moin.setValue(u"LINK%1"_s.arg(level), link.isEmpty() ? QVariant() : QVariant(link));
    } catch (const std::exception &) {
        tickLinkedKinds(); // the edit did not start: the ticks show the stored list again
    }
}

// ---------------------------------------------------------------- permission toggle

void ChartWindow::toggleNameEditing()
{
    // The right is tested again at the click, since the item's enabling dates from when the menu
    // was opened. setChecked() emits toggled but not triggered, so taking the tick back does not
    // call this method again.
    if (!CanRight6) {
        allowCodeAndNameChangeAction->setChecked(false);
        return;
    }
    // The tick applies at once to the four editable pages; head groups have no name box to unlock.
    for (int p = SubSubsidiaryPage; p < HeadGroupPage; ++p)
        updateNameReadOnly(p);
    focusNextChild();
}
