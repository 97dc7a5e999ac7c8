/*
 * Builds the trial balance for a chosen voucher range and report shape, shows it in a grid, and
 * leads on to printing or to the vouchers behind a row. The rows live in m_table and m_model
 * presents them, so code that changes the table must refresh the model and then the footers. A
 * grid position is turned into a table row in two steps, first through the grid's proxy and then
 * through the model. build() keeps the choice and conditions it ran with in m_lastChoice,
 * m_lastConditions and m_lastAllYears, and the drill-down reads those, not the controls. Tree
 * commands work only while the grid is not re-sorted.
 */
#include "reports/TrialBalanceWindow.h"
#include "printing/ReportHeaders.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/DbError.h"
#include "reports/AccountDetailWindow.h"
#include "shell/GridRowNavigator.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceSource.h"
#include "shell/GridCommands.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using M = TrialBalanceModel;

namespace {

const QString FooterFormat = u" ###,###,###,###,##0.###;( ###,###,###,###,##0.###); "_s;
// The sixth entry of the account filter, at index 5. It is in the list only while the rial and
// currency column kind is chosen; columnKindChosen() adds and removes it.
const QString CurrencyOnly = u"فقط حسابهاي با گردش ارزي"_s;

} // namespace

// Creates the controls and wires them, but leaves the captions that depend on the detail account's
// name and on ArzActive to the first showEvent(). Most handlers go through RunReportCommand, so a
// new command should be wired the same way.
TrialBalanceWindow::TrialBalanceWindow(QWidget *parent) : ChildForm(u"H31C"_s, u"تراز دوره اي"_s, 1351, parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    topPanel = new QWidget(this);
    topPanel->setObjectName(u"Panel1"_s);
    // Two rows: the range of vouchers with the buttons, then the shape of the report.
    auto *panelLay = new QVBoxLayout(topPanel);
    panelLay->setContentsMargins(0, 0, 0, 0);
    panelLay->setSpacing(2);
    auto *top = new QHBoxLayout;
    range = new ReportRangeControls(topPanel);
    top->addWidget(range, 1);
    const ReportButtons buttons = AddReportButtons(topPanel, top, u"صدور"_s);
    buildButton = buttons.build;
    printButton = buttons.print;
    panelLay->addLayout(top);

    auto *shape = new QHBoxLayout;
    // The item order must follow TrialLevel, because currentChoice() casts the index straight to
    // it. The default index 3 is also the deepest level for which TrialBalance::treeAvailable()
    // allows folding.
    levelChoice = new RadioGroup(u"تهيه تراز در سطح"_s,
                             {u"گروه حسابها"_s, u"كــل"_s, u"معين"_s, u"جزء معين"_s, u"تفصیلی"_s, u"حساب، تفصیلی"_s},
                             3, topPanel); // two rows of three: the window fits a screen 1366 wide
    levelChoice->setObjectName(u"RG_Sath"_s);
    levelChoice->setItemIndex(3);
    shape->addWidget(levelChoice);
    // The index is cast to TrialColumns, so the order matters here too. The currency kind has to
    // stay last, since showEvent() drops it with removeLast() when ArzActive is off.
    columnsChoice = new RadioGroup(u"نوع تراز"_s, {u"4   ستوني"_s, u"8   ستوني"_s, u"12 ستوني"_s, u" ريالي - ارزي"_s}, 2,
                             topPanel);
    columnsChoice->setObjectName(u"RG_Cols"_s);
    columnsChoice->setItemIndex(0);
    shape->addWidget(columnsChoice);
    auto *showBox = new QGroupBox(u"نحوه نمايش حسابها"_s, topPanel);
    auto *showLay = new QHBoxLayout(showBox);
    accountFilterChoice = new QComboBox(showBox);
    accountFilterChoice->setObjectName(u"CB_show"_s);
    // These five entries take indexes 0 to 4 and are cast to TrialShow; index 5 is left for
    // CurrencyOnly.
    accountFilterChoice->addItems({u"تمام حسابها"_s, u"فقط حسابهاي با مانده پايان دوره"_s, u"فقط حسابهاي با مانده طي دوره"_s,
                       u"فقط حسابهاي با مانده بدهکار"_s, u"فقط حسابهاي با مانده بستانکار"_s});
    showLay->addWidget(accountFilterChoice);
    accountNameChoice = new QComboBox(showBox);
    accountNameChoice->setObjectName(u"Combo_Name"_s);
    accountNameChoice->addItems({u"نام اصلي حساب"_s, u"نام لاتين حساب"_s, u"ملاحظات حساب"_s});
    showLay->addWidget(accountNameChoice);
    shape->addWidget(showBox);
    auto *checks = new QGridLayout;
    treeViewCheck = new QCheckBox(u"نمايش درختي"_s, topPanel);
    treeViewCheck->setObjectName(u"CB_Tree"_s);
    treeViewCheck->setChecked(true);
    reverseOrderCheck = new QCheckBox(u"معكوس"_s, topPanel);
    reverseOrderCheck->setObjectName(u"CBBCodRev"_s);
    reverseOrderCheck->setToolTip(u"تغيير سورت حساب، ×"_s);
    // Hidden until levelChosen() sees level 5, the only level that lists accounts and details
    // together and so has an order to reverse.
    reverseOrderCheck->hide();
    remarksCheck = new QCheckBox(u"ملاحظات"_s, topPanel);
    remarksCheck->setObjectName(u"CBCmnt"_s);
    openingBeforePeriodCheck = new QCheckBox(u"درج سند افتتاحيه درگردش قبل ازدوره"_s, topPanel);
    openingBeforePeriodCheck->setObjectName(u"CBEftGhabl"_s);
    openingBeforePeriodCheck->setEnabled(false);
    checks->addWidget(treeViewCheck, 0, 0);
    checks->addWidget(reverseOrderCheck, 0, 1);
    checks->addWidget(remarksCheck, 0, 2);
    checks->addWidget(openingBeforePeriodCheck, 1, 0, 1, 3);
    shape->addLayout(checks);
    shape->addStretch(1);
    panelLay->addLayout(shape);
    lay->addWidget(topPanel);

    m_model = new TrialBalanceModel(m_table, this);
    rowsGrid = MakeResultGrid(this, m_model);
    LetGridTakeEdits(rowsGrid, false); // until the edit right is known
    CommitCellEditOnEnter(rowsGrid);
    lay->addWidget(rowsGrid, 1);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    m_navigator->removeRow = [this](int gridRow) {
        if (!CanDelete)
            return;
        // The grid may be sorted or filtered and the model numbers its rows apart from the table,
        // so the grid row is mapped twice before it can index m_table. A negative result means
        // there is no table row to remove.
        const int t = m_model->tableRow(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(gridRow, 0)).row());
        if (t < 0)
            return;
        m_table.rows().erase(m_table.rows().begin() + t);
        m_model->refresh();
        updateFooters();
    };

    gridMenu = new QMenu(this);
    const auto item = [this](const char *name, const QString &text, void (TrialBalanceWindow::*slot)()) {
        QAction *a = AddGridPopupItem(gridMenu, rowsGrid, name, text, [this, slot] { (this->*slot)(); });
        // The name is the key under which updatePopup(), the options fold and the shortcut code
        // find the action again, so renaming an item here means changing those look-ups as well.
        m_items.insert(QLatin1String(name), a);
        return a;
    };
    item("N2", u"مشاهدة ريز حساب"_s, &TrialBalanceWindow::drillDown);
    item("N1", u"تمام صفحه"_s, &TrialBalanceWindow::toggleFullGrid)->setCheckable(true);
    item("N3", u"ذخيرة ستونبندي"_s, &TrialBalanceWindow::saveLayout);
    item("N4", u"حذف ستونبندي"_s, &TrialBalanceWindow::deleteLayout);
    m_items.insert(u"N6"_s, AddStatisticsItem(gridMenu, rowsGrid, "N6", QKeySequence(Qt::CTRL | Qt::Key_M)));
    gridMenu->addSeparator();
    item("N7", u"محاسبه مجدد مقادير"_s, &TrialBalanceWindow::recomputeBalances);
    gridMenu->addSeparator();
    QAction *n5 = gridMenu->addAction(u"نمايش زير شاخهها"_s);
    n5->setObjectName(u"N5"_s);
    // Qt flips the check mark on each click by itself; updatePopup() sets it again from the
    // current row, so the mark shows the row's state and not the number of clicks.
    n5->setCheckable(true);
    m_items.insert(u"N5"_s, n5);
    connect(n5, &QAction::triggered, this, [this] {
        RunReportCommand([this] {
            const QModelIndex cur = rowsGrid->view()->currentIndex();
            // One item serves two purposes: in the tree column it folds or unfolds the current
            // row's range, and in another column, or with no current cell, it goes to drillDown().
            if (cur.isValid() && rowsGrid->proxy()->mapToSource(cur).column() == M::noshow)
                toggleTreeRow(cur.row());
            else
                drillDown();
        });
    });
    item("N10", u"توسعه همه"_s, &TrialBalanceWindow::unfoldAll);
    item("N11", u"بستن همه"_s, &TrialBalanceWindow::foldAll);
    item("N12", u"بستن تا سطح کل"_s, &TrialBalanceWindow::foldToGeneral);
    item("N13", u"بستن تا سطح معين"_s, &TrialBalanceWindow::foldToSubsidiary);
    item("N14", u"بستن تا سطح جزء معين"_s, &TrialBalanceWindow::foldToSubSubsidiary);
    item("N15", u"بستن تا سطح اشخاص"_s, &TrialBalanceWindow::foldToDetail);
    gridMenu->addSeparator();
    gridcommands::addEditSubmenu(gridMenu, u"N19"_s, [this](gridcommands::EditCommand c) {
        RunReportCommand([this, c] {
            using C = gridcommands::EditCommand;
            switch (c) {
            case C::Cut: gridhelpers::cutSelection(rowsGrid); break;
            case C::Copy: gridhelpers::copySelection(rowsGrid); break;
            case C::Paste:
                gridhelpers::pasteClipboard(rowsGrid);
                updateFooters();
                break;
            case C::Delete:
                gridhelpers::deleteSelection(rowsGrid);
                updateFooters();
                break;
            case C::SelectAll: gridhelpers::selectAll(rowsGrid); break;
            case C::SaveSelection:
                gridcommands::saveSelectedCells(rowsGrid);
                if (rowsGrid->proxy()->rowCount() > 0)
                    rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, M::Name));
                break;
            }
        });
    });

    AttachGridPopup(rowsGrid, gridMenu, [this] { updatePopup(); });
    m_fold = new ReportOptionsFold(this, topPanel, lay, rowsGrid, m_items.value(u"N1"_s));
    connect(rowsGrid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (rowsGrid->proxy()->mapToSource(i).column() == M::noshow)
            RunReportCommand([this, i] { toggleTreeRow(i.row()); });
    });
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // The tree column is left out because its single clicks already toggle the range; a
        // double-click there must not open the detail window on top.
        if (rowsGrid->proxy()->mapToSource(i).column() != M::noshow)
            RunReportCommand([this] { drillDown(); });
    });
    connect(rowsGrid, &PelGrid::sortMarkingChanged, this, [this] {
        RunReportCommand([this] {
            // The tree column's title folds or unfolds everything instead of sorting.
            if (rowsGrid->sortMarkers().marker(M::fieldName(M::noshow)) != SortMarker::None) {
                // The marker is cleared so that the click is not kept as a sort on the tree
                // column, which would otherwise be found again at the next marking change.
                rowsGrid->sortMarkers().clear();
                // The caption doubles as the state: with "-" the click folds everything and the
                // title becomes "+", and the next click unfolds everything and puts "-" back.
                const bool foldNext = m_model->caption(M::noshow) == u"-"_s;
                if (foldNext)
                    foldAll();
                else
                    unfoldAll();
                m_model->setCaption(M::noshow, foldNext ? u"+"_s : u"-"_s);
                return;
            }
            gridhelpers::sortClientDataset(rowsGrid, u"NoPrint"_s);
            // In a sorted grid the rows of a range need not stand below their parent, so
            // treeUsable() refuses the tree commands while this is set. Removing the last sort
            // key, or a new build, allows them again.
            m_resorted = !rowsGrid->proxy()->sortKeys().isEmpty();
        });
    });
    connect(rowsGrid, &PelGrid::filterApplied, this, [this] { RunReportCommand([this] { gridhelpers::applyFilter(rowsGrid); }); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateFooters(); });

    ConnectReportButtons(this, {buildButton, printButton});
    connect(levelChoice, &RadioGroup::clicked, this, [this] { RunReportCommand([this] { levelChosen(); }); });
    // Ctrl+1 .. Ctrl+6 choose a level as its item does; the group's hint names them.
    for (int l = 0; l < levelChoice->items().size(); ++l) {
        auto *a = new QAction(this);
        // Qt's digit keys are consecutive, so l = 0 gives Ctrl+1 and l = 5 gives Ctrl+6. The sum
        // holds for up to nine items.
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + l)));
        // Limits the key to the time when focus is inside this window, so another open window can
        // use the same combination without the two becoming ambiguous. The action must also be
        // added to the window for this to work.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, l] {
            levelChoice->setItemIndex(l);
            RunReportCommand([this] { levelChosen(); });
        });
    }
    levelChoice->setToolTip(u"انتخاب سطح تراز: Ctrl+1 تا Ctrl+%1"_s.arg(levelChoice->items().size()));
    QStringList levelTips;
    for (int l = 0; l < levelChoice->items().size(); ++l)
        levelTips << u"Ctrl+%1"_s.arg(l + 1);
    levelChoice->setItemTips(levelTips);
    // The account's detail from the keyboard too (the popup shows the key).
    if (QAction *detail = m_items.value(u"N2"_s)) {
        detail->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        detail->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(detail);
    }
    connect(reverseOrderCheck, &QCheckBox::clicked, this, [this] { RunReportCommand([this] { levelChosen(); }); });
    connect(columnsChoice, &RadioGroup::clicked, this, [this] { RunReportCommand([this] { columnKindChosen(); }); });
}

// ---- showing and activation ----------------------------------------------------

void TrialBalanceWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    // Qt sends show events again whenever the window is hidden and shown, but the captions and the
    // initial range need setting up only once.
    m_shownOnce = true;
    range->checkAllStates();
    const QString detail = DetailAccountCaption();
    QStringList levels = levelChoice->items();
    levels[4] = detail;
    levels[5] = u"حساب، "_s + detail;
    // The index is read before setItems() and set again afterwards, so the selection does not
    // depend on what replacing the items does to it.
    const int level = levelChoice->itemIndex();
    levelChoice->setItems(levels);
    levelChoice->setItemIndex(level);
    QStringList kinds = columnsChoice->items();
    if (!ArzActive && kinds.size() == 4)
        kinds.removeLast();
    else if (ArzActive && kinds.size() < 4)
        kinds << u" ريالي - ارزي"_s;
    const int kind = columnsChoice->itemIndex();
    columnsChoice->setItems(kinds);
    // Keeps the index inside a list that may have become shorter: with the currency kind removed,
    // an old index of 3 becomes 2.
    columnsChoice->setItemIndex(std::min(kind, int(kinds.size()) - 1));
    // Must come after the captions are replaced, because reportId() is put together from them.
    announceReportId();
    range->showWorkingDates();
}

// Runs at each activation, not just the first, because the main window's print button, navigator
// and report id have to follow whichever window is active.
void TrialBalanceWindow::activated()
{
    ChildForm::activated();
    HandReportWindowToMain(printButton, m_navigator);
    CanDelete = CanEdit; // deleting result rows needs the edit right
    // The rows take typing under this window's own edit right (read now, not
    // the flags the window before it left); a double-click stays the drill-down.
    m_model->setEditable(CanEdit);
    LetGridTakeEdits(rowsGrid, CanEdit);
    range->showWorkingDates();
    announceReportId();
}

NavigableDataset *TrialBalanceWindow::navigatorDataset() const { return m_navigator; }

void TrialBalanceWindow::closeEvent(QCloseEvent *e)
{
    // A deferred close must leave before the hand-back below, since the window stays open and
    // still needs its navigator and print button connected.
    if (DeferReportWindowClose(this, e))
        return;
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

// ---- level and column kind -----------------------------------------------------

QString TrialBalanceWindow::levelCaption(int level) const
{
    const QStringList items = levelChoice->items();
    return level >= 0 && level < items.size() ? items[level] : QString();
}

// The id is made from the visible captions, "TarazD_" + level + "_" + column kind. Changing a
// caption, including the reversed form of level 5, therefore changes which print layouts belong to
// the report.
QString TrialBalanceWindow::reportId() const
{
    const QStringList kinds = columnsChoice->items();
    const int kind = columnsChoice->itemIndex();
    return u"TarazD_"_s + levelCaption(levelChoice->itemIndex()) + u"_"_s
        + (kind >= 0 && kind < kinds.size() ? kinds[kind] : QString());
}

// The print manager follows the level and the kind, so the main window's
// print popup lists the layouts of the current shape.
void TrialBalanceWindow::announceReportId() { AnnounceReportId(reportId()); }

// Uses indexes and not captions, so a renamed detail account keeps its file: level 3 with column
// kind 0 gives Taraz_3_0.ini. Both orders of level 5 share one file.
QString TrialBalanceWindow::layoutFileName() const
{
    return u"Taraz_%1_%2.ini"_s.arg(levelChoice->itemIndex()).arg(columnsChoice->itemIndex());
}

// Changes only the captions and the announced report id. The rows on screen stay as they are until
// the next build.
void TrialBalanceWindow::levelChosen()
{
    const int level = levelChoice->itemIndex();
    reverseOrderCheck->setVisible(level == 5);
    // Levels 4 and 5 carry the detail account's name, so it is read afresh here, and item 5 puts
    // its two parts in the order the reverse box asks for.
    if (level >= 4) {
        const QString detail = DetailAccountCaption();
        QStringList items = levelChoice->items();
        items[4] = detail;
        items[5] = reverseOrderCheck->isChecked() ? detail + u"، حساب"_s : u"حساب، "_s + detail;
        levelChoice->setItems(items);
        levelChoice->setItemIndex(level);
    }
    announceReportId();
}

void TrialBalanceWindow::columnKindChosen()
{
    const int kind = columnsChoice->itemIndex();
    const bool currency = kind == int(TrialColumns::RialCurrency);
    // These four fields hold the previous period's figures in the other column kinds and currency
    // figures in this one, so the captions must change together with the kind.
    m_model->setCaption(M::GGDD, currency ? u"گردش ارزي دوره بد"_s : u"گردش دوره قبل بد"_s);
    m_model->setCaption(M::GGDC, currency ? u"گردش ارزي دوره بس"_s : u"گردش دوره قبل بس"_s);
    m_model->setCaption(M::mgdd, currency ? u"ماندة ارزي دوره بد"_s : u"ماندة دوره قبل بد"_s);
    m_model->setCaption(M::mgdc, currency ? u"ماندة ارزي دوره بس"_s : u"ماندة دوره قبل بس"_s);
    // The extra entry is taken out first, whatever the kind, so that repeated calls cannot add it
    // twice; showResult() calls this after each build. If it was selected, the choice falls back
    // to index 0 before the entry goes.
    if (accountFilterChoice->count() > 5) {
        if (accountFilterChoice->currentIndex() == 5)
            accountFilterChoice->setCurrentIndex(0);
        accountFilterChoice->removeItem(5);
    }
    if (currency) {
        accountFilterChoice->addItem(CurrencyOnly);
        accountFilterChoice->setCurrentIndex(5);
    }
    const bool eightOrTwelve = kind == int(TrialColumns::Eight) || kind == int(TrialColumns::Twelve);
    openingBeforePeriodCheck->setEnabled(eightOrTwelve);
    // Cleared as well as disabled, so the box does not come back ticked when the eight or twelve
    // column kind is chosen later.
    if (!eightOrTwelve)
        openingBeforePeriodCheck->setChecked(false);
    showColumns();
    announceReportId();
}

// Which fields the grid shows: the level's codes and name, the tree mark,
// the remarks when asked, and the amounts of the column kind.
void TrialBalanceWindow::showColumns()
{
    // A built table decides the code columns, because its rows carry the codes of the level they
    // were built for; the control decides only when there is no result. The column kind is read
    // from the control, so the amounts can be switched without a rebuild.
    const TrialLevel level = m_table.isBuilt() ? m_table.choice().level : TrialLevel(levelChoice->itemIndex());
    const int kind = columnsChoice->itemIndex();
    QSet<int> shown{M::noshow, M::Name};
    switch (level) {
    case TrialLevel::Groups: shown << M::GRUP; break;
    case TrialLevel::General: shown << M::GRUP << M::KCOD; break;
    case TrialLevel::Subsidiary: shown << M::GRUP << M::KCOD << M::MCOD; break;
    case TrialLevel::SubSubsidiary: shown << M::GRUP << M::KCOD << M::MCOD << M::TCOD; break;
    case TrialLevel::Detail: shown << M::BCOD; break;
    case TrialLevel::AccountDetail: shown << M::GRUP << M::KCOD << M::MCOD << M::TCOD << M::BCOD; break;
    }
    if (remarksCheck->isChecked())
        shown << M::Cmnt;
    switch (TrialColumns(kind)) {
    case TrialColumns::Four: shown << M::GTDD << M::GTDC << M::mtdd << M::mtdc; break;
    case TrialColumns::Eight: shown << M::GGDD << M::GGDC << M::GTDD << M::GTDC << M::gpdd << M::gpdc << M::mpdd << M::mpdc; break;
    case TrialColumns::Twelve:
        // Relies on the amount fields being numbered without gaps from GGDD to mpdc. A field
        // inserted between them would appear in this kind and would also shift the footers.
        for (int f = M::GGDD; f <= M::mpdc; ++f)
            shown << f;
        break;
    case TrialColumns::RialCurrency:
        shown << M::GGDD << M::GGDC << M::mgdd << M::mgdc << M::GTDD << M::GTDC << M::mtdd << M::mtdc << M::ArzName;
        break;
    }
    m_model->setCaption(M::BCOD, DetailAccountCaption());
    // Sets every field both ways, so columns shown for an earlier level or kind are hidden again.
    for (int f = 0; f < M::FieldCount; ++f)
        rowsGrid->view()->setColumnHidden(f, !shown.contains(f));
}

// ---- the build ---------------------------------------------------------------------

TrialBalanceChoice TrialBalanceWindow::currentChoice() const
{
    TrialBalanceChoice c;
    // A control with nothing selected reports a negative index; it is raised to 0 so that the cast
    // gives the first item.
    c.level = TrialLevel(std::max(0, levelChoice->itemIndex()));
    // The reverse box may still be ticked from an earlier visit to level 5, so it counts only at
    // that level.
    c.reversed = c.level == TrialLevel::AccountDetail && reverseOrderCheck->isChecked();
    c.columns = TrialColumns(std::max(0, columnsChoice->itemIndex()));
    c.names = TrialNames(std::max(0, accountNameChoice->currentIndex()));
    c.show = TrialShow(std::max(0, accountFilterChoice->currentIndex()));
    c.tree = treeViewCheck->isChecked();
    return c;
}

bool TrialBalanceWindow::build()
{
    ReportChoice frame = range->choice();
    // Asks for the enabled state too, so the option can take effect only with the eight and twelve
    // column kinds.
    frame.openingBeforePeriod = openingBeforePeriodCheck->isEnabled() && openingBeforePeriodCheck->isChecked();
    const QString refusal = reportframe::checkChoice(frame);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return false;
    }
    const TrialBalanceChoice choice = currentChoice();
    // The previous result goes first; a failed or cancelled build shows none.
    m_table.clear();
    m_model->refresh();
    // The old sort must not carry over to the new rows. Clearing the keys, the markers and
    // m_resorted together also makes the tree commands available again.
    rowsGrid->proxy()->setSortKeys({});
    rowsGrid->sortMarkers().clear();
    m_resorted = false;
    bool done = false;
    {
        // The guard and the run object live only in this inner block, so both are finished before
        // showResult() fills the grid.
        LoopGuard guard(this);
        ReportBuildRun run(topPanel);
        ReportYears years;
        if (reportframe::needsYears(frame))
            years = reportframe::readYears(DM->DB, frame);
        // Stored for drillDown(), which must select vouchers by the same conditions as the rows on
        // screen even if the controls have been changed since.
        m_lastConditions = reportframe::build(frame, years);
        m_lastChoice = choice;
        m_lastAllYears = frame.allYears;
        TrialBalanceSource source(DM->DB);
        // ProcessCancelled is tested as well as the outcome, so a build that reached its end with
        // a cancel pending is discarded too and not shown as a result.
        done = m_table.build(source, choice, m_lastConditions, &ReportBuildRun::keepGoing) == TrialBalance::Outcome::Done
            && !ProcessCancelled;
        if (!done)
            m_table.clear();
    }
    showResult();
    return done;
}

void TrialBalanceWindow::showResult()
{
    m_model->refresh();
    // Comes before the saved layout is loaded, because it sets captions and column visibility
    // itself and would otherwise undo what the layout had just set.
    columnKindChosen();
    const bool loaded = m_table.isBuilt()
        && LoadReportLayout(rowsGrid, layoutFileName());
    if (!loaded) {
        showColumns();
        QTableView *view = rowsGrid->view();
        for (int f = 0; f < M::FieldCount; ++f)
            view->setColumnWidth(f, M::isAmount(f) ? 128 : f == M::Name ? 230 : f == M::noshow ? 28 : f == M::Cmnt ? 140 : 60);
    }
    updateFooters();
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, M::Name));
    ReportRowsChanged(m_navigator);
}

void TrialBalanceWindow::updateFooters()
{
    const TrialBalanceTotals t = m_table.totals();
    // The order must match the model's fields from GGDD to mpdc, since f - M::GGDD is the index:
    // GGDD takes values[0], and the twelfth field, mpdc, takes values[11].
    const Money values[] = {t.ggdd, t.ggdc, t.mgdd, t.mgdc, t.gtdd, t.gtdc, t.mtdd, t.mtdc, t.gpdd, t.gpdc, t.mpdd, t.mpdc};
    for (int f = M::GGDD; f <= M::mpdc; ++f)
        rowsGrid->setFooterText(M::fieldName(f), m_table.isBuilt() ? values[f - M::GGDD].format(FooterFormat) : QString());
    rowsGrid->setFooterText(u"Name"_s, u"جمع كل"_s);
}

// Works on the rows already in m_table and runs no new statement, so the folding and the rows
// removed by hand stay as they are.
void TrialBalanceWindow::recomputeBalances()
{
    m_table.computeBalances();
    m_model->refresh();
    updateFooters();
}

// ---- the tree ----------------------------------------------------------------------

bool TrialBalanceWindow::treeUsable() const { return !m_resorted && m_table.treeAvailable(); }

// Gives -1 when there is no current cell, and passes on the model's negative answer for a row
// without a table row. Callers test for a negative value before indexing.
int TrialBalanceWindow::currentTableRow() const
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    if (!cur.isValid())
        return -1;
    return m_model->tableRow(rowsGrid->proxy()->mapToSource(cur).row());
}

void TrialBalanceWindow::afterTreeCommand()
{
    m_model->refresh();
    updateFooters();
}

// Accepts any row of a range, not only its head. At level 3, a click on the row with codes 1, 2, 3
// and TCOD 4 finds the first row sharing 1, 2, 3 and folds or unfolds that one.
void TrialBalanceWindow::toggleTreeRow(int gridRow)
{
    if (!treeUsable())
        return;
    const int t = m_model->tableRow(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(gridRow, 0)).row());
    const int parent = m_table.treeParentOf(t);
    if (!m_table.toggle(t))
        return;
    afterTreeCommand();
    // After folding, the clicked row may be hidden, so the current cell moves to the parent. The
    // parent was looked up before the toggle, and its model row only now, because the refresh may
    // have renumbered the model's rows.
    const int shown = m_model->rowOfTableRow(parent);
    if (shown >= 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_model->index(shown, M::noshow)));
}

// Takes a TrialBalance member function, so the commands below share one check and one refresh; a
// new tree command should come through here too.
void TrialBalanceWindow::treeCommand(void (TrialBalance::*command)())
{
    if (!treeUsable())
        return;
    (m_table.*command)();
    afterTreeCommand();
}

void TrialBalanceWindow::unfoldAll() { treeCommand(&TrialBalance::unfoldAll); }
void TrialBalanceWindow::foldAll() { treeCommand(&TrialBalance::foldAll); }
// Folds the parents that have a KCOD and leaves the group rows open, so the general accounts are
// the lowest rows still showing.
void TrialBalanceWindow::foldToGeneral() { treeCommand(&TrialBalance::foldToGeneral); }
// Folds only the parents that have an MCOD, so groups and general accounts stay open down to the
// subsidiary rows.
void TrialBalanceWindow::foldToSubsidiary() { treeCommand(&TrialBalance::foldToSubsidiary); }
void TrialBalanceWindow::foldToSubSubsidiary() { treeCommand(&TrialBalance::foldToSubSubsidiary); }
void TrialBalanceWindow::foldToDetail() { treeCommand(&TrialBalance::foldToDetail); }

void TrialBalanceWindow::updatePopup()
{
    // Everything is switched off first, so the early return below leaves the tree items disabled
    // for a sorted grid or a result without a tree.
    for (const char *n : {"N5", "N10", "N11", "N12", "N13", "N14", "N15"})
        m_items.value(QLatin1String(n))->setEnabled(false);
    if (!treeUsable())
        return;
    const int level = int(m_table.choice().level);
    for (const char *n : {"N5", "N10", "N11"})
        m_items.value(QLatin1String(n))->setEnabled(true);
    // Folding to general accounts needs parents that have a KCOD, which exist from level 2 on;
    // parents with an MCOD exist only at level 3. At level 1 only the group rows head a range.
    m_items.value(u"N12"_s)->setEnabled(level >= 2);
    m_items.value(u"N13"_s)->setEnabled(level == 3);
    const int t = currentTableRow();
    // The mark is off only for a folded row. The test for a negative row comes first, so the rows
    // are not indexed when nothing is current.
    m_items.value(u"N5"_s)->setChecked(t < 0 || m_table.rows()[size_t(t)].noshow != treemark::Folded);
}

// ---- drill-down, printing, layouts -------------------------------------------------

void TrialBalanceWindow::drillDown()
{
    const int t = currentTableRow();
    if (t < 0 || !m_table.isBuilt())
        return;
    const TrialBalanceRow &r = m_table.rows()[size_t(t)];
    AccountDetailRequest request;
    request.view = TrialBalanceSource::viewOf(m_lastChoice.names);
    request.selection = m_lastConditions.period;
    // A code below 1 adds no condition, so a parent row opens the vouchers of its whole range.
    // With GRUP 1, KCOD 12 and the rest 0, the text gains conditions on GRUP and KCOD and the
    // parameters gain 1 and 12. Text and value are appended together to keep the placeholders in
    // step with the parameters.
    const auto equal = [&](const char *column, qint64 v) {
        if (v >= 1) {
            request.selection.text += u" And vs."_s + QLatin1String(column) + u" = ?"_s;
            request.selection.params << v;
        }
    };
    equal("GRUP", r.grup);
    equal("KCOD", r.kcod);
    equal("MCOD", r.mcod);
    equal("TCOD", r.tcod);
    equal("BCOD", r.bcod);
    request.allYears = m_lastAllYears;
    request.currencyColumns = m_lastChoice.columns == TrialColumns::RialCurrency;
    AccountDetailWindow::openFilled(request);
}

// Completes the voucher range before printing by working out the side the user did not enter:
// dates give numbers, numbers give dates, and the full range gives both. When a needed date or
// number is not filled in, nothing is changed.
void TrialBalanceWindow::fillPageHeaderRange()
{
    if (!DM)
        return;
    const int kind = range->rangeKindChoice->itemIndex();
    // An absent number empties its box, so a span without vouchers does not leave the numbers of
    // an earlier one standing.
    const auto showNumbers = [&](const VoucherSpan &span) {
        range->fromNumberBox->setText(span.firstNumber ? QString::number(*span.firstNumber) : QString());
        range->toNumberBox->setText(span.lastNumber ? QString::number(*span.lastNumber) : QString());
    };
    if (kind == int(ReportRangeKind::All)) {
        const VoucherSpan span = reportframe::yearSpan(DM->DB, Session().year());
        showNumbers(span);
        DM->TD.FDay = span.firstDate;
        DM->TD.TDay = span.lastDate;
        // Called after both dates are set, so whoever listens sees a matching pair.
        DM->TD.notify();
    } else if (kind == int(ReportRangeKind::ByDate) && DM->TD.FDay > 0 && DM->TD.TDay > 0) {
        showNumbers(reportframe::spanBetweenDates(DM->DB, Session().year(), DM->TD.FDay, DM->TD.TDay));
    } else if (kind == int(ReportRangeKind::ByNumber) && !range->fromNumberBox->text().isEmpty() && !range->toNumberBox->text().isEmpty()) {
        const VoucherSpan span = reportframe::spanBetweenNumbers(DM->DB, Session().year(), range->fromNumberBox->text().toLongLong(),
                                                                 range->toNumberBox->text().toLongLong());
        DM->TD.FDay = span.firstDate;
        DM->TD.TDay = span.lastDate;
        DM->TD.notify();
    }
}

void TrialBalanceWindow::print(bool withSender)
{
    if (!m_table.isBuilt() || m_model->rowCount() == 0) {
        RefuseUnbuiltReport();
    }
    // Has to run before ReportRange::readFrom(this), because it may fill in numbers and dates of
    // the range that the header lines describe.
    fillPageHeaderRange();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    ReportRange printed = ReportRange::readFrom(this);
    printed.allYears = range->allYearsCheck->isChecked();
    r.headerLines = reportheaders::rangeLines(r.reportId, printed);
    // The proxy is handed over, not the model, so the printout has the sorting and filtering seen
    // in the grid.
    r.model = rowsGrid->proxy();
    TakeGridColumns(r, rowsGrid->view(), M::FieldCount, &M::isAmount);
    // Rows marked not to print stay out while the print manager reads the grid.
    struct PrintFilter {
        TrialBalanceModel *m;
        PrintFilter(TrialBalanceModel *model) : m(model) { m->setPrintFilter(true); }
        // The destructor switches the filter off at the end of print(), including when the
        // hand-over leaves by an exception, so the marked rows come back to the grid.
        ~PrintFilter() { m->setPrintFilter(false); }
    } filter(m_model);
    HandToPrintManager(r, withSender, this);
}

void TrialBalanceWindow::saveLayout() { SaveReportLayout(rowsGrid, layoutFileName()); }

void TrialBalanceWindow::deleteLayout() { DeleteReportLayout(layoutFileName()); }

void TrialBalanceWindow::toggleFullGrid()
{
    // The action is checkable and Qt has already flipped it when this runs, so isChecked() is the
    // state now wanted and needs no inversion.
    m_fold->setFolded(m_items.value(u"N1"_s)->isChecked());
}
