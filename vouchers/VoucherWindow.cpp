/*
 * Runs the voucher entry window: a header, an editable row grid and a browse list over the shared
 * datasets sanad_m (vouchers) and sanad_d (rows of the current voucher). Dataset observers drive
 * the screen: header changes go through headerChanged(), which settles what is read-only and
 * redraws the totals, and row changes move the grid's current cell and refresh the account names.
 * Row commands test rowEditAllowed() where they change data and pass the work to m_rows. Commands
 * may stop with Abort(), so slots call them inside guarded(). showEvent() loads the layouts with
 * the rights check off, and activated() turns it on.
 */
#include "vouchers/VoucherWindow.h"
#include "vouchers/VoucherHeaderCommands.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/LevelLabels.h"
#include "accounts/LinkList.h"
#include "accounts/NameSearchWindow.h"
#include "accounts/SearchPopupWindow.h"
#include "shell/FrozenColumn.h"
#include "shell/CalculatorDialog.h"
#include "shell/StatisticsDialog.h"
#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "data/forms/DatasetDateField.h"
#include "data/SessionIdentity.h"
#include "data/fb/DatasetModel.h"
#include "data/session/DatasetNavigable.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "printing/VoucherPrint.h"
#include "shell/AppPaths.h"
#include "shell/ColumnChooser.h"
#include "shell/FieldKeysMenu.h"
#include "shell/FormKeys.h"
#include "shell/GridCommands.h"
#include "shell/GridLayouts.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/PickListDialog.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"
#include "vouchers/RecoveryDialog.h"
#include "vouchers/VoucherBrowseModel.h"
#include "vouchers/VoucherColumns.h"
#include "vouchers/VoucherRowModel.h"
#include "vouchers/VoucherWindowGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using voucher::texts::kindOrdinary;
using voucher::texts::kindTransfer;
using voucher::texts::stateDraft;
using voucher::texts::stateTemporary;

using voucherwindow::guarded;

// Fetched again at each use instead of being kept in a member. The destructor goes through
// VoucherRulesOf() instead, which may answer null when the rules are already gone.
voucher::VoucherRules &rules()
{
    return voucher::InstallVoucherRules(*DM);
}

// The order of this list is the order of the grid's columns before a saved layout is applied.
// buildRowGrid() leaves out names the row dataset does not have.
const QStringList &rowColumns()
{
    static const QStringList cols{u"RADF"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s, u"SHRH"_s, u"BEDH"_s,
                                  u"BEST"_s, u"PCOD"_s, u"PDAT"_s, u"VALE"_s, u"TYPZ"_s, u"NERKHARZ"_s, u"BEDZ"_s,
                                  u"BESZ"_s};
    return cols;
}

// The position in this list is the account level: pickForColumn() adds 1 to the index, so KCOD is
// level 1, MCOD 2 and TCOD 3. BCOD is left out because it has a picker of its own.
const QStringList &codeColumns()
{
    static const QStringList cols{u"KCOD"_s, u"MCOD"_s, u"TCOD"_s};
    return cols;
}

// The popup picker on a code-and-name table, no condition yet.
SearchPopupWindow *codeNamePopup(fb::Dataset &source)
{
    SearchPopupWindow *p = searchPopup();
    p->sourceTable = &source;
    p->L_Fld1 = u"Code"_s;
    p->L_Fld2 = u"Name"_s;
    // The third field and the condition are emptied on purpose, so that settings from an earlier
    // use of the popup do not narrow this search.
    p->L_Fld3.clear();
    p->L_Cond = BoundCondition();
    return p;
}

// Shows the popup picker with the voucher group as its tag; the chosen code,
// or nothing when cancelled or empty.
std::optional<QVariant> chooseFromPopup(SearchPopupWindow *p, int tag)
{
    // The tag holds the voucher group while the popup runs and goes back to 0 right after, so a
    // later use that sets no tag is not tied to this voucher's group.
    p->Tag = tag;
    const int result = p->exec();
    p->Tag = 0;
    const QVariant code = p->chosenCode();
    // Result 1 means accepted. An accepted popup without a code is treated like a cancelled one,
    // so callers can write the returned code to the row without testing it again.
    if (result != 1 || !code.isValid() || code.isNull())
        return std::nullopt;
    return code;
}

// The navigator's header: a row cell being typed is part of what the post
// (Ctrl+W, the navigator) saves, and the post is the voucher's save.
class VoucherHeaderNavigable : public DatasetNavigable {
public:
    VoucherHeaderNavigable(fb::Dataset &headers, std::function<void()> beforePost, QObject *parent)
        : DatasetNavigable(headers, parent), m_beforePost(std::move(beforePost))
    {
    }
    void post() override
    {
        m_beforePost();
        rules().header.saveVoucher();
    }

private:
    std::function<void()> m_beforePost;
};

// The row grid's layout file also keeps the colours and fonts of its columns.
const QString kColumnStyles = u"columnStyles"_s;

// A file that is missing, unreadable or not a JSON object gives an empty object, so the caller
// simply finds no stored styles.
QJsonObject readLayoutFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// The order of building matters. The mapper and the header boxes come first because the row grid's
// tab order starts from them, and the menus come last because they attach to the header, the row
// grid and the browse grid. The observers are added after that, since their handlers use these
// widgets as soon as a dataset changes.
VoucherWindow::VoucherWindow(QWidget *parent) : ChildForm(u"H1C"_s, u"سند حسابداري"_s, 131, parent)
{
    setFont(ProgramFont::font());
    setLayoutDirection(Qt::RightToLeft);
    m_rows = std::make_unique<VoucherRowCommands>(*DM, rules());
    m_nav = new VoucherHeaderNavigable(DM->sanad_m, [this] { commitOpenCell(); }, this);

    pages = new QTabWidget(this);
    editPage = new QWidget;
    browsePage = new QWidget;
    pages->setObjectName(u"PageControl1"_s);
    editPage->setObjectName(u"TabSheet1"_s);
    browsePage->setObjectName(u"TabSheet2"_s);
    pages->addTab(editPage, u"ويرايش اسناد"_s);
    pages->addTab(browsePage, u"مرور اسناد"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(pages);

    auto *page = new QVBoxLayout(editPage);
    page->setContentsMargins(2, 2, 2, 2);
    buildHeader(editPage);
    buildRowGrid(editPage);
    buildBrowsePage();
    buildMenus();
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (!s_Main)
            return;
        s_Main->scExcelDataset = nullptr;
        // Index 1 is the browse page, the second tab added above.
        if (i == 1)
            browseGrid->setFilterRowVisible(true);
    });

    // One shot, one second after the header goes from browsing to editing. headerStateChanged()
    // starts it and stops it when the editing ends, and closeEvent() stops it as well, so the
    // check does not run on a closed window.
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(1000);
    connect(m_recoveryTimer, &QTimer::timeout, this, &VoucherWindow::recoveryCheck);

    // The observer ids are kept for the destructor. The datasets belong to the data module, so a
    // callback left behind would call into a destroyed window.
    m_headObserver = DM->sanad_m.addObserver([this](const fb::DatasetChange &c) { headerChanged(int(c.kind)); });
    m_rowObserver = DM->sanad_d.addObserver([this](const fb::DatasetChange &c) {
        // A mere change of state neither moves the grid's cell nor looks the names up again, but
        // the menu is updated for every kind because its items depend on the voucher's state.
        if (c.kind == fb::DatasetChange::CurrentChanged || c.kind == fb::DatasetChange::Reset)
            showCurrentRowInGrid();
        if (c.kind != fb::DatasetChange::StateChanged)
            refreshNames();
        updateRowMenu();
    });
    // The rules reach the window through these two hooks. They capture this window or speak for
    // it, so the destructor sets them back to null.
    rules().env.voucherWindowOpen = [] { return true; };
    rules().env.showTotals = [this] { showTotals(); };
    // Starting from the real state matters when the window opens on a voucher that is already
    // being edited: the first notification is then not taken for the start of an edit.
    m_lastState = int(DM->sanad_m.state());
}

VoucherWindow::~VoucherWindow()
{
    // The data module may be gone before the window at program end, so it is tested before the
    // observers and hooks are taken back.
    if (DM) {
        DM->sanad_m.removeObserver(m_headObserver);
        DM->sanad_d.removeObserver(m_rowObserver);
        if (voucher::VoucherRules *r = voucher::VoucherRulesOf(*DM)) {
            r->env.voucherWindowOpen = nullptr;
            r->env.showTotals = nullptr;
        }
    }
}

NavigableDataset *VoucherWindow::navigatorDataset() const { return m_nav; }

// ---- building ----------------------------------------------------------------

void VoucherWindow::buildHeader(QWidget *page)
{
    auto *headerPanel = new QWidget(page);
    // buildMenus() finds this panel again by the name Panel2 to give it the header popup, so the
    // two names must stay the same.
    headerPanel->setObjectName(u"Panel2"_s);
    auto *g = new QGridLayout(headerPanel);
    g->setContentsMargins(4, 4, 4, 4);
    dateEdit = new PersianDateEdit(headerPanel);
    dateEdit->setObjectName(u"dp1"_s);
    descriptionEdit = lineEdit(headerPanel, u"DBEdit3"_s);
    numberEdit = lineEdit(headerPanel, u"DBEdit6"_s);
    typeEdit = lineEdit(headerPanel, u"DBEdit5"_s);
    codeEdit = lineEdit(headerPanel, u"DBEdit1"_s);
    groupEdit = lineEdit(headerPanel, u"DBEdit27"_s);
    groupEdit->setMaxLength(2);
    // eventFilter() turns a double click in these two boxes into their pick lists and keeps
    // Ctrl+Enter for their edit buttons.
    descriptionEdit->installEventFilter(this);
    groupEdit->installEventFilter(this);
    groupChoice = new QComboBox(headerPanel);
    groupChoice->setObjectName(u"DBLookupComboBox9"_s);
    // The edit buttons of the description (its pick list) and of the voucher
    // group (its list of names); Ctrl+Enter in the box presses them.
    descriptionListButton = descriptionEdit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                       QLineEdit::TrailingPosition);
    descriptionListButton->setObjectName(u"DBEdit3Button"_s);
    connect(descriptionListButton, &QAction::triggered, this, [this] { guarded([this] { pickHeaderDescription(); }); });
    groupListButton = groupEdit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    groupListButton->setObjectName(u"DBEdit27Button"_s);
    connect(groupListButton, &QAction::triggered, this, [this] { guarded([this] { pickHeaderGroup(); }); });
    // pickHeaderGroup() sets the property before it drops the list down, which tells a choice made
    // through the edit button from one made in the box itself. The button's choice moves on to the
    // next field. The mark is cleared first so that it counts once, and the move waits for the
    // event loop so that the box has finished with the choice.
    connect(groupChoice, &QComboBox::activated, this, [this] {
        if (groupChoice->property("droppedByButton").toBool()) {
            groupChoice->setProperty("droppedByButton", false);
            QTimer::singleShot(0, this, [this] { FormKeys::focusNext(this, true); });
        }
    });
    referenceEdit = lineEdit(headerPanel, u"DBEdit7"_s);
    statusEdit = lineEdit(headerPanel, u"DBEdit4"_s);
    printButton = new QPushButton(u"چــاپ"_s, headerPanel);
    printButton->setObjectName(u"BitPrint"_s);
    connect(printButton, &QPushButton::clicked, this, [this] {
        // The commands object is looked up at the click because it is created after this button,
        // at the end of buildMenus(). Without it the voucher is printed directly.
        if (auto *commands = findChild<VoucherHeaderCommands *>())
            guarded([commands] { commands->print(); });
        else
            voucherprint::printCurrentVoucher(this);
    });

    auto label = [&](const QString &text, int row, int col) { g->addWidget(new QLabel(text, headerPanel), row, col); };
    label(u"تـاريـخ"_s, 0, 0);
    g->addWidget(dateEdit, 0, 1);
    label(u"شـماره"_s, 0, 2);
    g->addWidget(numberEdit, 0, 3);
    label(u"عـطـف"_s, 0, 4);
    g->addWidget(referenceEdit, 0, 5);
    label(u"كد مطلق"_s, 0, 6);
    g->addWidget(codeEdit, 0, 7);
    label(u"وضعيت"_s, 0, 8);
    g->addWidget(statusEdit, 0, 9);
    // The description, the voucher group and the type share the second
    // line: two lines of header leave the rows their height on a screen
    // 768 high.
    label(u"شــرح"_s, 1, 0);
    auto *second = new QHBoxLayout;
    second->addWidget(descriptionEdit, 3);
    descriptionEdit->setMinimumWidth(300);
    second->addWidget(new QLabel(u"گروه سند"_s, headerPanel));
    second->addWidget(groupEdit);
    second->addWidget(groupChoice, 2);
    second->addWidget(new QLabel(u"نـوع سند"_s, headerPanel));
    second->addWidget(typeEdit);
    second->addWidget(printButton);
    // The nested row spans columns 1 to 9, so its widgets do not have to line up with the nine
    // columns of the line above.
    g->addLayout(second, 1, 1, 1, 9);
    // Codes and states are short; the description and the group name take the width.
    for (QWidget *shortBox : {static_cast<QWidget *>(dateEdit), static_cast<QWidget *>(numberEdit),
                              static_cast<QWidget *>(referenceEdit), static_cast<QWidget *>(codeEdit),
                              static_cast<QWidget *>(statusEdit), static_cast<QWidget *>(typeEdit),
                              static_cast<QWidget *>(groupEdit)})
        shortBox->setMaximumWidth(140);
    // The group box takes two characters at most, so it is narrowed further than the 140 the loop
    // has just given it.
    groupEdit->setMaximumWidth(50);
    // Column 10 holds no widget. It takes the spare width, so the boxes of the first line stay
    // next to their labels on a wide screen.
    g->setColumnStretch(10, 1);
    // Enter walks the boxes that are typed: date, description, voucher group,
    // then the rows. The read-only boxes and the print button (Ctrl+P) are
    // reached by the mouse.
    for (QWidget *shown : {static_cast<QWidget *>(numberEdit), static_cast<QWidget *>(typeEdit),
                           static_cast<QWidget *>(codeEdit), static_cast<QWidget *>(referenceEdit),
                           static_cast<QWidget *>(statusEdit), static_cast<QWidget *>(printButton)})
        shown->setFocusPolicy(Qt::ClickFocus);

    m_header = new FieldMapper(DM->sanad_m, this);
    m_header->setAutoEdit(DM->snd_ms.AutoEdit);
    m_header->bind(descriptionEdit, u"SHRH"_s);
    // These five are shown but not typed here. Marking them read-only for good keeps them closed
    // when the mapper opens the other boxes for an edit.
    for (auto [edit, field] : {std::pair{numberEdit, u"SHOM"_s}, std::pair{typeEdit, u"FTYPE"_s},
                               std::pair{codeEdit, u"CODE"_s}, std::pair{referenceEdit, u"SATF"_s},
                               std::pair{statusEdit, u"ATTR"_s}}) {
        m_header->bind(edit, field);
        m_header->setAlwaysReadOnly(edit, true);
    }
    // The typed code and the list of names are bound to the same field, GSND, so the two show one
    // value and either of them can change it.
    m_header->bind(groupEdit, u"GSND"_s);
    m_header->bind(groupChoice, u"GSND"_s);
    // Needs m_header and the binding of the box made just above, since the codes are handed to the
    // mapper.
    fillGroupChoice();
    // The date picker writes DAT as it is typed or picked (yyyymmdd).
    m_header->bind(dateEdit, u"DAT"_s);
    // The cast relies on the constructor having given the page a QVBoxLayout before this method is
    // called. buildRowGrid() relies on the same.
    static_cast<QBoxLayout *>(page->layout())->addWidget(headerPanel);
}

// The group box lists the voucher groups the data module holds, an empty item first.
void VoucherWindow::fillGroupChoice()
{
    // The two lists run in parallel: the name at index i belongs to the code at index i. Both
    // start with an empty entry, which stands for a voucher without a group, so the first group of
    // the table is at index 1.
    QStringList names{QString()}, codes{QString()};
    if (DM->GSnd.isOpen())
        for (int i = 0; i < DM->GSnd.recordCount(); ++i) {
            codes << FieldMapper::plainText(DM->GSnd.valueAt(i, DM->GSnd.fieldIndex(u"CODE"_s)));
            names << DM->GSnd.valueAt(i, DM->GSnd.fieldIndex(u"NAME"_s)).toString();
        }
    // Clearing and refilling the box changes its current index. With the signals blocked this is
    // not taken for a choice by the user, which matters because rereadTables() calls this while a
    // voucher is on screen.
    const QSignalBlocker quiet(groupChoice);
    groupChoice->clear();
    groupChoice->addItems(names);
    m_header->setCodes(groupChoice, codes);
}

// Builds the row grid, the names panel beside it and the line of users and row buttons below. The
// model has to be set before titles, widths and connections, because they refer to its columns and
// to the view's selection model. The header must exist already, as the tab order runs from its
// boxes into the rows.
void VoucherWindow::buildRowGrid(QWidget *page)
{
    fb::Dataset &d = DM->sanad_d;
    rowsGrid = new PelGrid(page);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_rowModel = new VoucherRowModel(d, rules(), this);
    QStringList cols;
    // Fields the dataset lacks get no column, so code that asks for a column by field name must be
    // ready for a negative answer.
    for (const QString &c : rowColumns())
        if (d.fieldIndex(c) >= 0)
            cols << c;
    m_rowModel->setColumns(cols);
    rowsGrid->setModel(m_rowModel);
    // The columns are titled by the row fields' captions; the currency
    // amounts have titles of their own.
    rowsGrid->setColumnTitle(u"BEDZ"_s, u"بدهكار (ارز)"_s);
    rowsGrid->setColumnTitle(u"BESZ"_s, u"بستانكار (ارز)"_s);
    rowsGrid->setFooterVisible(true);
    QTableView *v = rowsGrid->view();
    // Cells rather than whole rows are selected, because the pickers and the copy commands work on
    // the selected column. selectedRows() turns a selection of cells back into rows.
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed);
    // eventFilter() uses this to show and hide the names panel with the focus and to see the keys
    // before the grid does.
    v->installEventFilter(this);
    // Keypad zeros follow the field types of the rows (not a code column).
    v->setProperty("keypadZerosByWindow", true);
    // Down on the last row is the window's (it appends a row).
    v->setProperty("appendOnDown", true);
    rowsGrid->setEditActions(PelGrid::Cut | PelGrid::Copy | PelGrid::Paste | PelGrid::Delete | PelGrid::SelectAll);
    // The tracking-date picker writes into the selected column of the row.
    new DatasetDateField(rowsGrid, d, [this] { return selectedField(); });
    const QHash<QString, int> widths{{u"RADF"_s, 45}, {u"KCOD"_s, 60}, {u"MCOD"_s, 60}, {u"TCOD"_s, 70},
                                     {u"BCOD"_s, 80}, {u"SHRH"_s, 420}, {u"BEDH"_s, 150}, {u"BEST"_s, 150}};
    // A field without an entry in the table starts at 90 pixels. showEvent() loads the user's
    // saved layout later, on top of these widths.
    for (int c = 0; c < rowsGrid->columnCount(); ++c)
        v->setColumnWidth(c, widths.value(rowsGrid->fieldOf(c), 90));
    // The row number stays in sight when the rows scroll sideways.
    if (const int number = rowsGrid->columnOfField(u"RADF"_s); number >= 0)
        new FrozenColumn(v, number);
    // After a failed edit the footer and the names are taken from the dataset again, so the screen
    // does not keep showing what the failed value had led to.
    connect(m_rowModel, &fb::DatasetModel::editFailed, this, [this] {
        showTotals();
        refreshNames();
    });
    connect(m_rowModel, &VoucherRowModel::valueRefused, this,
            [](const QString &text) { MainWindow::showMessage(text, MsgErrorIn); });
    followCurrentRow();
    // The view gets a new selection model whenever a model is set on it, so this connection has to
    // follow setModel() and would be lost if the model were replaced later.
    connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // Moving up or down within one column does not count as leaving it, so the account
                // check runs when the column changes.
                if (!before.isValid() || now.column() == before.column())
                    return;
                // The view's indexes belong to the proxy, which may order the columns differently,
                // so the index is mapped back before the field name is read.
                const QString left = rowsGrid->fieldOf(rowsGrid->proxy()->mapToSource(before).column());
                // When the code is refused the cursor goes back to the column it left. The step
                // back waits for the event loop because the view is still in the middle of
                // changing its current cell. Leaving KCOD with an unknown code thus shows the
                // message first and then selects KCOD again.
                if (!columnExit(left))
                    QTimer::singleShot(0, this, [this, left] { selectField(left); });
                applyReadOnly();
            });
    // The action's enabled state doubles as the permission to pick. It is brought up to date first
    // because it may date from another voucher or state.
    connect(v, &QTableView::doubleClicked, this, [this] {
        updateRowMenu();
        if (pickForColumnAction->isEnabled())
            pickForColumn();
    });

    NamesPanel = new QWidget(page);
    NamesPanel->setObjectName(u"NamesPanel"_s);
    auto *np = new QHBoxLayout(NamesPanel);
    np->setContentsMargins(0, 0, 0, 0);
    // Four rows is the most the panel needs: general, subsidiary and the two optional levels.
    // activated() cuts the number down to the levels in use.
    namesTable = new QTableWidget(4, 2, NamesPanel);
    namesTable->setObjectName(u"SG1"_s);
    namesTable->horizontalHeader()->hide();
    namesTable->verticalHeader()->hide();
    namesTable->horizontalHeader()->setStretchLastSection(true);
    namesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    namesTable->setColumnWidth(0, 110);
    namesTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    namesTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitNamesTable();
    np->addWidget(namesTable);
    NamesPanel->hide();

    auto *usersPanel = new QWidget(page);
    usersPanel->setObjectName(u"Panel4"_s);
    auto *usersRow = new QHBoxLayout(usersPanel);
    usersRow->setContentsMargins(2, 0, 2, 0);
    // These two labels follow the header and are filled in headerChanged(). The row's user below
    // follows the current row and is filled in refreshNames().
    creatorLabel = new QLabel(usersPanel);
    confirmerLabel = new QLabel(usersPanel);
    rowUserLabel = new QLabel(usersPanel);
    usersRow->addWidget(new QLabel(u"ايجاد كننده سند:"_s));
    usersRow->addWidget(creatorLabel);
    usersRow->addSpacing(20);
    usersRow->addWidget(new QLabel(u"تائيـد كننده سند:"_s));
    usersRow->addWidget(confirmerLabel);
    usersRow->addSpacing(20);
    usersRow->addWidget(new QLabel(u"رديف سند توسط:"_s));
    usersRow->addWidget(rowUserLabel);
    usersRow->addStretch(1);

    auto *rowNavigatorPanel = new QWidget(page);
    rowNavigatorPanel->setObjectName(u"DBNavigator2"_s);
    auto *rowNavigatorRow = new QHBoxLayout(rowNavigatorPanel);
    rowNavigatorRow->setContentsMargins(2, 0, 2, 0);
    fb::Dataset *rows = &d;
    // The order counts: the first four buttons move between rows and the last four change them.
    // applyReadOnly() switches off the buttons from index 4 on, so a new moving button belongs
    // before the "+" and a changing one after it.
    const QList<std::pair<QString, std::function<void()>>> buttons{
        {u"|<"_s, [rows] { rows->first(); }},
        {u"<"_s, [rows] { rows->prior(); }},
        {u">"_s, [rows] { rows->next(); }},
        {u">|"_s, [rows] { rows->last(); }},
        // Insert appends at the end.
        {u"+"_s, [rows] { rows->append(); }},
        {u"-"_s, [rows] { rows->remove(); }},
        {u"ثبت"_s, [rows] { rows->post(); }},
        {u"انصراف"_s, [rows] { rows->cancel(); }}};
    for (const auto &b : buttons) {
        auto *t = new QToolButton(rowNavigatorPanel);
        t->setText(b.first);
        // Mouse helpers: the rows' keys do the same, and Enter walking the
        // header must reach the row grid, never these.
        t->setFocusPolicy(Qt::NoFocus);
        // The function is copied into the slot because the list of buttons ends with this method.
        // The row buttons run inside guarded() like the menu commands do.
        connect(t, &QToolButton::clicked, this, [f = b.second] { guarded(f); });
        rowNavigatorRow->addWidget(t);
        m_navigatorButtons << t;
    }
    rowNavigatorRow->addStretch(1);

    QWidget::setTabOrder(dateEdit, descriptionEdit);
    QWidget::setTabOrder(descriptionEdit, groupEdit);
    QWidget::setTabOrder(groupEdit, groupChoice);
    QWidget::setTabOrder(groupChoice, rowsGrid->view());
    auto *l = static_cast<QBoxLayout *>(page->layout());
    // The names stand beside the rows, at their end, and the users and the
    // row buttons share one line below them: the rows keep the window's
    // height on a screen 768 high, names panel up.
    auto *rowsAndNames = new QHBoxLayout;
    rowsAndNames->addWidget(rowsGrid, 1);
    rowsAndNames->addWidget(NamesPanel, 0, Qt::AlignTop);
    NamesPanel->setFixedWidth(360);
    l->addLayout(rowsAndNames, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(usersPanel, 1);
    bottom->addWidget(rowNavigatorPanel);
    l->addLayout(bottom);
}

void VoucherWindow::buildBrowsePage()
{
    auto *l = new QVBoxLayout(browsePage);
    l->setContentsMargins(2, 2, 2, 2);
    fb::Dataset &m = DM->sanad_m;
    // The captions are set on the shared dataset and not just on this grid, so other code that
    // reads the labels of these two fields gets them too.
    m.setFieldLabel(u"SHOM"_s, u"سريال"_s);
    m.setFieldLabel(u"DAT"_s, u"تاريخ"_s);
    browseGrid = new PelGrid(browsePage);
    browseGrid->setObjectName(u"DBGridEh1"_s);
    m_headModel = new VoucherBrowseModel(m, [](int code) { return rules().rows.userName(code); }, this);
    QStringList cols;
    // As in the row grid, a field the dataset does not have is skipped, so every name left in cols
    // has a column when the widths are set below.
    for (const QString &c : {u"SHOM"_s, u"DAT"_s, u"CODE"_s, u"SATF"_s, u"SHRH"_s, u"ATTR"_s, u"FTYPE"_s,
                             u"SUMBEDH"_s, u"SUMBEST"_s, u"FYEAR"_s, u"GSND"_s, u"USRA"_s, u"USRC"_s})
        if (m.fieldIndex(c) >= 0)
            cols << c;
    m_headModel->setColumns(cols);
    browseGrid->setModel(m_headModel);
    for (const QString &c : cols)
        browseGrid->setColumnTitle(c, VoucherBrowseModel::titleOf(c));
    browseGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QHash<QString, int> widths{{u"SHOM"_s, 60}, {u"DAT"_s, 90},      {u"CODE"_s, 80},
                                     {u"SATF"_s, 80}, {u"SHRH"_s, 260},    {u"ATTR"_s, 60},
                                     {u"FTYPE"_s, 100}, {u"SUMBEDH"_s, 130}, {u"SUMBEST"_s, 130},
                                     {u"FYEAR"_s, 60}, {u"GSND"_s, 60},    {u"USRA"_s, 130},
                                     {u"USRC"_s, 130}};
    for (const QString &c : cols)
        browseGrid->view()->setColumnWidth(browseGrid->columnOfField(c), widths.value(c, 90));
    // A double click returns to the editing page on that voucher.
    connect(browseGrid->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The browse grid can be filtered, so a row on screen is not the record's number. If the
        // filter leaves just record 7, it stands in row 0 of the proxy and maps back to 7, which
        // is what moveTo() needs.
        const int row = browseGrid->proxy()->mapToSource(i).row();
        guarded([row] { DM->sanad_m.moveTo(row); });
        pages->setCurrentWidget(editPage);
    });
    l->addWidget(browseGrid);
}

// Builds the row popup and the header popup together with their keys. The header commands are
// created last because they put their own item into a popup that has to be filled by then.
void VoucherWindow::buildMenus()
{
    rowMenu = new QMenu(this);
    rowMenu->setObjectName(u"PM1"_s);
    // Makes a menu item that also works by key. Adding the action to the window as well as to the
    // menu is what lets the shortcut fire while the menu is closed, with the focus anywhere inside
    // the window. The slot runs inside guarded(), so a command may stop with Abort().
    auto add = [this](QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                      void (VoucherWindow::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
        addAction(a);
        return a;
    };
    pickForColumnAction = add(rowMenu, "N1", u"جستجوي حساب"_s, QKeySequence(Qt::CTRL | Qt::Key_Return), &VoucherWindow::pickForColumn);
    // Qt tells the main Return key from the keypad's Enter. setShortcuts() replaces the single key
    // given above, so both have to be listed.
    pickForColumnAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    searchByNameAction = add(rowMenu, "N64", u"جستجوي حساب بر حسب نام"_s, QKeySequence(Qt::CTRL | Qt::Key_Backspace),
                             &VoucherWindow::searchAccountByName);
    pickFromChartTreeAction = add(rowMenu, "NTreeSearch", u"جستجو برحسب درخت حسابها"_s, QKeySequence(Qt::ALT | Qt::Key_C),
                                  &VoucherWindow::pickAccountFromChartTree);
    // The balance notice (F5) comes here, before the ledger: the header
    // commands put it in when they attach to the window.
    // The ledger of the row's account: the ledger window gets the row's codes.
    QAction *ledger = rowMenu->addAction(u"مشاهده دفتر حساب"_s);
    ledger->setObjectName(u"N40"_s);
    ledger->setShortcut(QKeySequence(Qt::Key_F6));
    ledger->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ledger->setShortcutVisibleInContextMenu(true);
    addAction(ledger);
    connect(rowMenu, &QMenu::aboutToShow, this, [ledger] {
        // The item follows the main window's own action: where that one is disabled or there is no
        // main window, the ledger cannot be opened from here either.
        const QAction *item = s_Main ? s_Main->action(u"Action_M133"_s) : nullptr;
        ledger->setEnabled(item && item->isEnabled());
    });
    connect(ledger, &QAction::triggered, this, [] {
        guarded([] {
            fb::Dataset &d = DM->sanad_d;
            if (!s_Main || !d.isOpen() || d.isEmpty())
                return;
            const int kcod = int(d.asInt(u"KCOD"_s)), mcod = int(d.asInt(u"MCOD"_s));
            const qint64 tcod = qint64(d.asDouble(u"TCOD"_s)), bcod = qint64(d.asDouble(u"BCOD"_s));
            // A row with neither a general account nor a detail account has no ledger to show. One
            // of the two is enough: KCOD 0 with BCOD 25 still goes on.
            if (kcod <= 0 && bcod <= 0)
                return;
            // The method is called by name, so this code needs no knowledge of the ledger window's
            // class. The name and the argument types int, int, qint64, qint64 must match the
            // invokable method there, since the compiler does not check them.
            if (QWidget *w = s_Main->openChild(u"H32C"_s))
                QMetaObject::invokeMethod(w, "showVoucherRowAccount", Q_ARG(int, kcod), Q_ARG(int, mcod),
                                          Q_ARG(qint64, tcod), Q_ARG(qint64, bcod));
        });
    });
    rowMenu->addSeparator();
    swapDebitCreditAction = add(rowMenu, "N2", u"جابجايي رقم بدهكار / بستانكار"_s, QKeySequence(Qt::CTRL | Qt::Key_N),
                                &VoucherWindow::swapDebitAndCredit);
    copyLastLeftAction = add(rowMenu, "N4", u"كپي از رديف پیشین به رديف فعلي"_s, QKeySequence(Qt::ALT | Qt::Key_Space),
                             &VoucherWindow::copyFromRowLastLeft);
    copyAboveAction = add(rowMenu, "N42", u"كپي از رديف بالا به رديف فعلي"_s, QKeySequence(Qt::ALT | Qt::Key_Insert),
                          &VoucherWindow::copyFromRowAbove);
    insertRowAction = add(rowMenu, "N6", u"درج رديف"_s, QKeySequence(Qt::CTRL | Qt::Key_D), &VoucherWindow::insertRowHere);
    balancingAmountAction = add(rowMenu, "N41", u"تراز نمودن سند"_s, QKeySequence(Qt::Key_F7), &VoucherWindow::fillBalancingAmount);
    rowMenu->addSeparator();
    saveRowsToFileAction = add(rowMenu, "N49", u"ذخيره رديفهاي سند در فايل"_s, {}, &VoucherWindow::saveRowsToFile);
    loadRowsFromFileAction = add(rowMenu, "N50", u"بازيابي رديفهاي ذخيره شده از فايل"_s, {}, &VoucherWindow::loadRowsFromFile);
    rowMenu->addSeparator();
    copyRowsAction = add(rowMenu, "N8", u"ذخيره رديفهاي بلوك شده (Copy)"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                         &VoucherWindow::copySelectedRows);
    cutRowsAction = add(rowMenu, "n12", u"ذخيره و حذف رديفهاي بلوك شده (Cut)"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
                        &VoucherWindow::cutSelectedRows);
    deleteRowsAction = add(rowMenu, "N10", u"حذف رديفهاي بلوك شده (Del)"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
                           &VoucherWindow::deleteSelectedRows);
    pasteRowsAction = add(rowMenu, "N9", u"ايجاد رديفهاي ذخيره شده (Paste)"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
                          &VoucherWindow::pasteRows);
    insertClipboardRowsAction = add(rowMenu, "N21", u" درج رديفهاي ذخيره شده "_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
                                    &VoucherWindow::insertClipboardRowsHere);
    rowMenu->addSeparator();
    columnColourAction = add(rowMenu, "N23", u"تغيير رنگ ستون ..."_s, {}, &VoucherWindow::chooseColumnColour);
    columnFontAction = add(rowMenu, "N24", u"تغيير قـلـم ، فونت ستون"_s, {}, &VoucherWindow::chooseColumnFont);
    chooseColumnsAction = add(rowMenu, "N32", u"انتخاب ستونهاي قابل مشاهدة سند حسابداري"_s, {}, &VoucherWindow::chooseColumns);
    saveRowLayoutAction = add(rowMenu, "N5", u"ذخیره ستون بندی"_s, {}, &VoucherWindow::saveRowGridLayout);
    deleteRowLayoutAction = add(rowMenu, "N36", u"حذف ستون بندي"_s, {}, &VoucherWindow::deleteRowGridLayout);
    statisticsAction = add(rowMenu, "N39", u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M), &VoucherWindow::showColumnStatistics);
    // The grid's own editing items, as every grid of the program offers them.
    gridEditMenu = gridcommands::addEditSubmenu(rowMenu, u"N61"_s, [this](gridcommands::EditCommand c) {
        using C = gridcommands::EditCommand;
        // A command that is none of the five named here ends at saveSelectedCells, so a new kind
        // added to the enum would land there until it gets a branch of its own.
        void (*command)(QObject *) = c == C::Cut         ? &gridcommands::cutSelectedCells
                                     : c == C::Copy      ? &gridcommands::copySelectedCells
                                     : c == C::Paste     ? &gridcommands::pasteCells
                                     : c == C::Delete    ? &gridcommands::deleteSelectedCells
                                     : c == C::SelectAll ? &gridcommands::selectAllCells
                                                         : &gridcommands::saveSelectedCells;
        guarded([this, command] { command(rowsGrid); });
    });
    zoomInAction = add(rowMenu, "NZoomIn1", u"بزرگ نمايي"_s, {}, &VoucherWindow::zoomIn);
    zoomOutAction = add(rowMenu, "NZoomOut1", u"کوچک نمايي"_s, {}, &VoucherWindow::zoomOut);
    // The selection and the voucher's state change without the menu hearing of it, so its items
    // are enabled or disabled each time it is about to open.
    connect(rowMenu, &QMenu::aboutToShow, this, &VoucherWindow::updateRowMenu);
    rowsGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rowsGrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { rowMenu->popup(rowsGrid->view()->viewport()->mapToGlobal(p)); });
    // The grid's indicator title (the corner over the row numbers) opens the
    // same popup instead of selecting every cell.
    if (auto *corner = rowsGrid->view()->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The corner is the button that is a direct child of the table view. Its link to
        // selectAll() is cut before the new one is made, otherwise a click would open the popup
        // and select the whole grid at once.
        corner->setObjectName(u"IndicatorTitle"_s);
        QObject::disconnect(corner, SIGNAL(clicked()), rowsGrid->view(), SLOT(selectAll()));
        connect(corner, &QAbstractButton::clicked, this,
                [this, corner] { rowMenu->popup(corner->mapToGlobal(corner->rect().bottomLeft())); });
    }

    headerMenu = new QMenu(this);
    headerMenu->setObjectName(u"PM2"_s);
    recoveryAction = headerMenu->addAction(u"بازيابي اطلاعات از دست رفته و ثبت نشده"_s);
    recoveryAction->setObjectName(u"N52"_s);
    connect(recoveryAction, &QAction::triggered, this, [this] { guarded([this] { offerRecovery(0); }); });
    saveBrowseLayoutAction = add(headerMenu, "N65", u"ذخیره ستون بندی مرور اسناد"_s, {}, &VoucherWindow::saveBrowseGridLayout);
    deleteBrowseLayoutAction = add(headerMenu, "N66", u"حذف ستون بندی مرور اسناد"_s, {}, &VoucherWindow::deleteBrowseGridLayout);
    connect(headerMenu, &QMenu::aboutToShow, this, [this] {
        // Both layout items act on the browse grid, while this popup also opens over the header on
        // the editing page. They are usable only when the browse page is in front.
        saveBrowseLayoutAction->setEnabled(pages->currentWidget() == browsePage);
        deleteBrowseLayoutAction->setEnabled(saveBrowseLayoutAction->isEnabled());
    });
    // The header editors' and the print button's popup: the keys that move
    // between the header's controls.
    QMenu *moveMenu = FieldKeysMenu::make(this, u"PMMove"_s,
                                          {{u"NextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Return)},
                                           {u"PriorField"_s, u"فيلد قبـلي"_s, QKeySequence(Qt::Key_Up)},
                                           {u"NextItem"_s, u"آيتم بعدي"_s, QKeySequence(Qt::Key_Down)}});
    FieldKeysMenu::showOver(moveMenu, {dateEdit->lineEdit(), descriptionEdit, numberEdit, typeEdit, codeEdit, groupEdit,
                                       groupChoice, referenceEdit, statusEdit, printButton});
    // The popup's position arrives in the coordinates of the widget clicked, so the widget is
    // captured along with the window to map the point to the screen.
    for (QWidget *w : {static_cast<QWidget *>(browseGrid->view()), findChild<QWidget *>(u"Panel2"_s)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &p) { headerMenu->popup(w->mapToGlobal(p)); });
    }
    new VoucherHeaderCommands(*this); // the commands on the voucher as a whole
}

// ---- life cycle --------------------------------------------------------------

void VoucherWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    // Spontaneous events come from the window system, such as when a minimised window is restored.
    // Going on would empty the row clipboard and load the layouts over the columns the user has
    // just arranged.
    if (e->spontaneous())
        return;
    guarded([] {
        if (DM->koll.isOpen())
            DM->koll.refresh();
        if (!DM->sanad_m.isOpen())
            DM->sanad_m.open();
        // Rows stay in row-number order, also a row inserted between others.
        if (DM->sanad_d.isOpen() && DM->sanad_d.state() == fb::DatasetState::Browse)
            DM->sanad_d.setSort({u"RADF"_s});
    });
    m_rows->clipboard.clear();
    const QString user = userName();
    gridlayouts::loadLayout(rowsGrid, user, u"SanadSEH.ini"_s);
    // The styles sit in the same file as the layout but under a key of their own, which
    // loadLayout() is not asked for. They are therefore read separately and given to the model.
    m_rowModel->setColumnStyles(
        readLayoutFile(gridlayouts::layoutFile(user, u"SanadSEH.ini"_s)).value(kColumnStyles).toObject());
    gridlayouts::loadLayout(browseGrid, user, u"SanadMoroorEH.ini"_s);
    // Has to follow the loading: a layout saved while an account level or the currency columns
    // were in use could bring their columns back.
    applyColumnVisibility();
    // Turns off the rights check of headerStateChanged() while the window is being set up.
    // activated() turns it on again.
    m_guard = false;
    pages->setCurrentWidget(editPage);
    // Called by hand with a reset so that the header, the totals and the read-only state are drawn
    // at once, without waiting for the dataset to change.
    headerChanged(fb::DatasetChange::Reset);
    // The offer is made once in the life of the window object, also when it is hidden and shown
    // again. The timer lets the window appear before a question is put to the user.
    if (!m_keptNewOffered) {
        m_keptNewOffered = true;
        QTimer::singleShot(0, this, [this] { guarded([this] { offerKeptNewVoucher(); }); });
    }
}

void VoucherWindow::rereadTables()
{
    // The accounts the row checks look up, the groups of the group box, and
    // the vouchers (the header's re-read brings the current voucher's rows).
    for (fb::Dataset *ds : {&DM->koll, &DM->moin, &DM->Tfsl, &DM->person, &DM->sanad_m})
        ds->refreshIfIdle();
    // The group box holds its own copy of the names and codes, so a re-read of the table must be
    // followed by filling the box again. When the table was not re-read the copy still matches.
    if (DM->GSnd.refreshIfIdle())
        fillGroupChoice();
}

void VoucherWindow::activated()
{
    ChildForm::activated();
    applyReadOnly();
    printButton->setEnabled(CanPrint);
    if (s_Main) {
        // The main window gets the button its print command should use. Without the print right it
        // gets null, so the command does not reach the button of the window active before.
        s_Main->activePrintButton = CanPrint ? printButton : nullptr;
        s_Main->scExcelDataset = nullptr;
    }
    // From here on headerStateChanged() enforces the edit and insert rights.
    m_guard = true;
    // The account levels and the currency setting may have changed while another window was in
    // front, so the columns are hidden again and the names table below is laid out anew.
    applyColumnVisibility();
    // Names panel captions and the rows of the optional levels.
    namesTable->setRowCount(2 + (TcodLevelActive ? 1 : 0) + (BcodLevelActive ? 1 : 0));
    namesTable->setItem(0, 0, new QTableWidgetItem(u"کل"_s));
    namesTable->setItem(1, 0, new QTableWidgetItem(u"معين"_s));
    int next = 2;
    // Zero means that the level has no row, which works because row 0 belongs to the general
    // account. With only the BCOD level active the table has three rows, m_tfslRow stays 0 and
    // m_bcodRow becomes 2.
    m_tfslRow = m_bcodRow = 0;
    if (TcodLevelActive) {
        m_tfslRow = next++;
        namesTable->setItem(m_tfslRow, 0, new QTableWidgetItem(DM->sanad_d.fieldDef(DM->sanad_d.fieldIndex(u"TCOD"_s)).label));
    }
    if (BcodLevelActive) {
        m_bcodRow = next++;
        namesTable->setItem(m_bcodRow, 0, new QTableWidgetItem(rules().rows.bcodLabel()));
    }
    fitNamesTable();
    refreshNames();
}

// The names panel shows every level's row whole, the detail account's
// included: it is as tall as its rows, never a scroll bar over the last one.
void VoucherWindow::fitNamesTable()
{
    // The height is added up from the rows and the frame. With a font 16 high each row gets 20, so
    // four rows inside a frame of 1 come to 82. It has to be worked out again whenever the number
    // of rows changes, which is why activated() calls this after filling the table.
    const int rowHeight = namesTable->fontMetrics().height() + 4;
    int height = 2 * namesTable->frameWidth();
    for (int r = 0; r < namesTable->rowCount(); ++r) {
        namesTable->setRowHeight(r, rowHeight);
        height += rowHeight;
    }
    namesTable->setFixedHeight(height);
}

void VoucherWindow::closeEvent(QCloseEvent *e)
{
    fb::Dataset &m = DM->sanad_m;
    const bool askedByCompanyClose = s_Main && s_Main->closingCompany();
    if (m.state() == fb::DatasetState::Edit || m.state() == fb::DatasetState::Insert) {
        // When the whole company is being closed the question is skipped and the answer taken as
        // yes. Otherwise a "no" ignores the event and returns before anything has been cancelled
        // or unregistered, so the window goes on as it was.
        const int answer = askedByCompanyClose ? int(MsgYes) : MainWindow::showMessage(
            u"سند حسابداري ثبت نشده وجود دارد ، در صورت خروج تغييرات اعمال شده در اسناد ثبت نخواهد شد ، خروج از پنجره سند حسابداري ؟"_s,
            MsgWarningAsk);
        if (answer == MsgNo) {
            e->ignore();
            return;
        }
        // Leaving discards the edit: the stored voucher comes back and
        // nothing stays pending or being edited.
        cancelHeaderQuietly();
    }
    // Read after the cancel above, so the code kept is that of the voucher the dataset came back
    // to and not of an edit just dropped. It is 0 when the dataset is closed.
    LastSanadCode = int(m.isOpen() ? m.asInt(u"CODE"_s) : 0);
    m_recoveryTimer->stop();
    if (s_Main)
        s_Main->unregisterChild(this);
    m_rows->clipboard.clear();
    const QString folder = gridlayouts::userFolder(userName());
    // A folder that cannot be made is reported, but the window still closes.
    if (!AppPaths::ensureDir(folder))
        MainWindow::showMessage(gridlayouts::folderFailureMessage(folder), MsgErrorIn);
    ChildForm::closeEvent(e);
}

QString VoucherWindow::userName() const
{
    return Session().Label_User;
}

// ---- header ------------------------------------------------------------------

bool VoucherWindow::headerEditing() const
{
    // Covers both a stored voucher being edited and a new one not yet saved; most commands here do
    // not need to tell the two apart.
    const auto s = DM->sanad_m.state();
    return s == fb::DatasetState::Edit || s == fb::DatasetState::Insert;
}

void VoucherWindow::cancelHeaderQuietly()
{
    // While the flag is set, headerStateChanged() leaves the rights alone, so a cancel made
    // because of a missing right does not set off another one. The flag and the tag on snd_ms hold
    // just for the cancel and are both put back after it.
    m_cancelling = true;
    DM->snd_ms.Tag = -1;
    guarded([] { DM->sanad_m.cancel(); });
    DM->snd_ms.Tag = 0;
    m_cancelling = false;
}

// Receives the dataset's change kind as an int. The state is also compared with the last one seen,
// so a change of state that arrives under another kind is still noticed. During a save these
// changes are passed over and m_lastState stays as it was: after an edit is saved, the next
// notification finds Browse against the remembered Edit and runs headerStateChanged() then.
void VoucherWindow::headerChanged(int kind)
{
    fb::Dataset &m = DM->sanad_m;
    // A save moves the header through its cache and back: the window shows
    // the saved voucher after the commit, or the voucher still being edited.
    if ((kind == fb::DatasetChange::StateChanged || int(m.state()) != m_lastState) && !rules().header.saving()) {
        headerStateChanged();
    }
    if (kind != fb::DatasetChange::StateChanged) {
        // A record change or a change of its values.
        const qint64 date = m.isOpen() ? m.asInt(u"DAT"_s) : 0;
        QPalette pal = dateEdit->lineEdit()->palette();
        // A date is a holiday when it is a Friday or is listed in the Tatil table; an empty date,
        // 0, is not. The table is read by row index, so the search does not move its current
        // record.
        const bool holiday = date != 0
            && (IsFriday(date) || (DM->Tatil.isOpen() && DM->Tatil.recordCount() > 0
                                   && [&] {
                                          for (int i = 0; i < DM->Tatil.recordCount(); ++i)
                                              if (DM->Tatil.valueAt(i, DM->Tatil.fieldIndex(u"DAT"_s)).toLongLong() == date)
                                                  return true;
                                          return false;
                                      }()));
        pal.setColor(QPalette::Text, holiday ? Qt::red : Qt::black);
        dateEdit->lineEdit()->setPalette(pal);
        // A change of values inside the record does not touch the two user labels. They are looked
        // up when another voucher becomes current or the dataset is reset.
        if (kind != fb::DatasetChange::RowChanged && m.isOpen() && !m.isEmpty()) {
            creatorLabel->setText(rules().rows.userName(int(m.asInt(u"USRA"_s))));
            confirmerLabel->setText(rules().rows.userName(int(m.asInt(u"USRC"_s))));
        }
        applyReadOnly();
        showTotals();
    }
}

void VoucherWindow::headerStateChanged()
{
    fb::Dataset &m = DM->sanad_m;
    const auto state = m.state();
    // The former state is taken and the new one stored before anything else happens, because the
    // steps below can change the dataset or the pages and lead back into this method.
    const auto before = fb::DatasetState(m_lastState);
    m_lastState = int(state);
    // The rights are enforced by the window in front. Without a main window to ask, Qt's own
    // active window decides.
    const bool active = s_Main ? s_Main->activeChild() == this : isActiveWindow();
    if (m_guard && active && !m_cancelling) {
        // Rights: an edit without the edit right is undone with a message, an
        // insert without the insert right silently.
        // A new voucher edited again after a failed save is still an insert.
        const bool newVoucher = m.currentRowStatus() == fb::RowStatus::Inserted;
        if (state == fb::DatasetState::Edit && before != fb::DatasetState::Edit && !CanEdit && !newVoucher) {
            // The cancel is put off because this code runs inside the dataset's own notification.
            // The state is tested again when the timer fires, as the edit may have ended by then
            // and there would be nothing left to undo.
            QTimer::singleShot(0, this, [this] {
                if (DM->sanad_m.state() != fb::DatasetState::Edit)
                    return;
                MainWindow::showMessage(u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s, MsgErrorIn);
                cancelHeaderQuietly();
            });
        } else if (state == fb::DatasetState::Insert && before != fb::DatasetState::Insert && !CanInsert) {
            QTimer::singleShot(0, this, [this] {
                if (DM->sanad_m.state() == fb::DatasetState::Insert)
                    cancelHeaderQuietly();
            });
        }
    }
    const bool editingNow = headerEditing();
    dateEdit->setEnabled(editingNow);
    descriptionListButton->setEnabled(editingNow);
    groupListButton->setEnabled(editingNow);
    if (editingNow) {
        // The editing page is brought forward before the browse tab is hidden further down, so the
        // tab that disappears is not the one on screen. Hiding it keeps the user on the voucher
        // being edited until the edit ends.
        pages->setCurrentWidget(editPage);
        if (state == fb::DatasetState::Insert && before != fb::DatasetState::Insert && isVisible())
            descriptionEdit->setFocus();
        // An edit enters the rows where a new voucher does: row 1's account
        // code, not the cell last used (an amount typed after the usual
        // Returns must land in an amount column).
        if (state == fb::DatasetState::Edit && before == fb::DatasetState::Browse)
            enterRowsAtFirstAccount();
    }
    // The second tab comes back as soon as the header is neither in edit nor in insert.
    pages->setTabVisible(1, !editingNow);
    applyReadOnly();
    showTotals();
    // The recovery check is for an edit begun on a stored voucher, so going from Browse to Insert
    // does not start it. When editing ends, the note of what has been offered is set back to -1,
    // and the next edit starts afresh.
    if (state == fb::DatasetState::Edit && before == fb::DatasetState::Browse) {
        m_recoveryTimer->start();
    } else if (!editingNow) {
        m_recoveryTimer->stop();
        m_recoveryOffered = -1;
    }
}

// Read-only by kind and state; without the edit right always read-only.
void VoucherWindow::applyReadOnly()
{
    // Each test can only close the grid, not open it again, so the voucher must pass all of them.
    // A draft transfer voucher in edit is open with the right to edit; the same voucher while
    // merely browsed is read-only. Row commands are stricter: rowEditAllowed() accepts the
    // ordinary kind alone.
    fb::Dataset &m = DM->sanad_m;
    bool readOnly = !CanEdit && !CanInsert;
    if (m.isOpen() && !m.isEmpty()) {
        const QString kind = m.asString(u"FTYPE"_s).trimmed();
        const QString attr = m.asString(u"ATTR"_s).trimmed();
        if (kind != kindOrdinary() && kind != kindTransfer())
            readOnly = true;
        else if (attr != stateDraft() && attr != stateTemporary())
            readOnly = true;
    }
    if (!headerEditing())
        readOnly = true;
    m_rowModel->setReadOnly(readOnly);
    // The date follows the rows: editable only for a draft or temporary
    // ordinary or transfer voucher being edited.
    dateEdit->setEnabled(!readOnly);
    // The first four buttons merely move between rows, so they stay usable on a read-only voucher.
    for (QToolButton *b : m_navigatorButtons.mid(4))
        b->setEnabled(!readOnly);
}

// This hides columns and does not show them: a column whose level has been switched on stays
// hidden until a layout or the column chooser shows it.
void VoucherWindow::applyColumnVisibility()
{
    QTableView *v = rowsGrid->view();
    for (const QString &field : lockedRowColumns(TcodLevelActive, BcodLevelActive, ArzActive))
        if (const int c = rowsGrid->columnOfField(field); c >= 0)
            v->setColumnHidden(c, true);
}

// The sums come from the header's own fields and not from adding up the grid, so a filter on the
// rows does not change them. Without a voucher both amounts are zero, and the text and colours are
// those BalanceStateOf() gives for zero against zero.
void VoucherWindow::showTotals()
{
    fb::Dataset &m = DM->sanad_m;
    Money debit, credit;
    if (m.isOpen() && !m.isEmpty()) {
        debit = voucher::amountOf(m, u"SUMBEDH"_s);
        credit = voucher::amountOf(m, u"SUMBEST"_s);
    }
    rowsGrid->setFooterText(u"BEDH"_s, debit.toFooterText());
    rowsGrid->setFooterText(u"BEST"_s, credit.toFooterText());
    const VoucherBalanceState s = BalanceStateOf(debit, credit);
    rowsGrid->setFooterText(u"SHRH"_s, s.text);
    rowsGrid->setFooterColor(u"SHRH"_s, s.textColor);
    rowsGrid->setFooterColor(u"BEDH"_s, s.debitColor);
    rowsGrid->setFooterColor(u"BEST"_s, s.creditColor);
}

// ---- opening on a voucher ----------------------------------------------------

bool VoucherWindow::showVoucherByCode(qint64 code, int row)
{
    // Refuses while a voucher is being edited, since moving to another record would disturb the
    // edit. A row number of 0 or less means no particular row. A row that is not found does not
    // count as failure: the voucher is shown and the result is true.
    fb::Dataset &m = DM->sanad_m;
    if (m.state() != fb::DatasetState::Browse || !m.locate(u"CODE"_s, code))
        return false;
    if (row > 0)
        DM->sanad_d.locate(u"RADF"_s, row);
    markCurrentRowSelected();
    return true;
}

bool VoucherWindow::showVoucher(int serial, int row)
{
    // A serial number is looked up within the session's year, so both fields go into the search.
    // Once the voucher is found, its code is passed on and the selecting of the row is left to
    // showVoucherByCode().
    fb::Dataset &m = DM->sanad_m;
    if (m.state() != fb::DatasetState::Browse
        || !m.locate(QStringList{u"FYEAR"_s, u"SHOM"_s}, {Session().year(), serial}))
        return false;
    return showVoucherByCode(m.asInt(u"CODE"_s), row);
}

void VoucherWindow::markCurrentRowSelected()
{
    // Inside the main window's workspace the parent is the sub-window, which may be minimised;
    // showNormal() brings it back to size before the row is selected.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->showNormal();
    pages->setCurrentWidget(editPage);
    const int r = DM->sanad_d.recNo();
    // A voucher without rows has no current record, so there is nothing to select.
    if (r < 0)
        return;
    // If the grid has no KCOD column the first column is used, since a negative column would not
    // give a valid index.
    const QModelIndex i = rowsGrid->proxy()->mapFromSource(m_rowModel->index(r, std::max(0, rowsGrid->columnOfField(u"KCOD"_s))));
    // Making the cell current also sets the selection to that one cell, so the whole row is
    // selected afterwards and not before.
    rowsGrid->view()->setCurrentIndex(i);
    rowsGrid->view()->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- row grid ----------------------------------------------------------------

QString VoucherWindow::selectedField() const
{
    // The current cell is a proxy index and is mapped back to the model for its field name.
    // Callers get an empty string when no cell is current and must allow for it.
    const QModelIndex i = rowsGrid->view()->currentIndex();
    return i.isValid() ? rowsGrid->fieldOf(rowsGrid->proxy()->mapToSource(i).column()) : QString();
}

void VoucherWindow::selectField(const QString &field)
{
    const int c = rowsGrid->columnOfField(field);
    // A record number of -1, for no current record, is raised to 0 so that the model is not asked
    // for a negative row.
    const int r = std::max(0, DM->sanad_d.recNo());
    if (c < 0)
        return;
    rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_rowModel->index(r, c)));
}

QList<int> VoucherWindow::selectedRows() const
{
    QList<int> rows;
    // The selection is made of cells, so one row can turn up several times. Rows are mapped back
    // to the dataset, taken once and sorted: cells in rows 5, 2 and 2 give 2, 5. The commands thus
    // get the dataset's order, whatever the order on screen.
    const QModelIndexList sel = rowsGrid->view()->selectionModel()->selectedIndexes();
    for (const QModelIndex &i : sel) {
        const int r = rowsGrid->proxy()->mapToSource(i).row();
        if (!rows.contains(r))
            rows << r;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool VoucherWindow::eventFilter(QObject *o, QEvent *e)
{
    // Returning true keeps the double click from the line edit, which would otherwise select the
    // word under the mouse.
    if (o == descriptionEdit && e->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { pickHeaderDescription(); });
        return true;
    }
    if (o == groupEdit && e->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { pickHeaderGroup(); });
        return true;
    }
    if ((o == descriptionEdit || o == groupEdit) && e->type() == QEvent::ShortcutOverride) {
        // Ctrl+Enter is the box's edit button (the form's keys make it the
        // box's double click), not the row picker's key.
        auto *k = static_cast<QKeyEvent *>(e);
        // Accepting the override tells Qt to send the key to the box as an ordinary key press,
        // where the window's Ctrl+Enter shortcut would otherwise take it. The keypad flag is
        // masked out because the Enter key of the keypad carries it along with Ctrl.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
            e->accept();
    }
    // The header boxes get this filter before the grid is built, so events can arrive while there
    // is no grid yet.
    if (rowsGrid && o == rowsGrid->view()) {
        if (e->type() == QEvent::FocusIn) {
            NamesPanel->show();
            applyReadOnly();
            refreshNames();
        } else if (e->type() == QEvent::FocusOut) {
            // Opening the popup takes the focus from the grid. The names stay up in that case,
            // since the user is still working on the row.
            if (!rowMenu->isVisible())
                NamesPanel->hide();
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            fb::Dataset &d = DM->sanad_d;
            // The window's own row keys come first; a key they take goes no further, neither to
            // the keypad handling below nor to the grid.
            if (rowGridKey(k))
                return true;
            // Keypad "*" types three zeros and "/" two in a number column.
            if ((k->modifiers() & Qt::KeypadModifier) && (k->key() == Qt::Key_Asterisk || k->key() == Qt::Key_Slash)) {
                const QString f = selectedField();
                const int idx = d.fieldIndex(f);
                const int zeros = keypadZeros(f, idx >= 0 ? d.fieldDef(idx).type : fb::ColumnType::Unknown, k->key());
                // The first zero opens the cell's editor; the others go to it.
                for (int i = 0; i < zeros; ++i) {
                    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : rowsGrid->view();
                    QKeyEvent z(QEvent::KeyPress, Qt::Key_0, Qt::KeypadModifier, u"0"_s);
                    QApplication::sendEvent(target, &z);
                }
                return true;
            }
        }
    }
    return ChildForm::eventFilter(o, e);
}

// Checks the account code in the column being left. False means the code was refused with a
// message and the cursor should go back; other columns, an empty dataset and a code of 0 pass. A
// changed upper code also drops lower codes that no longer fit. If KCOD goes from 11 to 12 and
// subsidiary 3 exists under 11 alone, leaving KCOD finds 12, misses the pair 12 and 3, empties
// MCOD and TCOD without a message and returns true.
bool VoucherWindow::columnExit(const QString &field)
{
    fb::Dataset &d = DM->sanad_d;
    if (!d.isOpen() || d.isEmpty())
        return true;
    const QString f = field.toUpper();
    if (!QStringList{u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s}.contains(f))
        return true;
    // Rows outside the table are ignored, so a level that is switched off needs no extra test
    // here.
    auto cell = [this](int row, const QString &text) {
        if (row >= 0 && row < namesTable->rowCount())
            namesTable->setItem(row, 1, new QTableWidgetItem(text));
    };
    const qint64 kcod = d.asInt(u"KCOD"_s), mcod = d.asInt(u"MCOD"_s), tcod = d.asInt(u"TCOD"_s);
    // BCOD's name is left standing, because that account is looked up by its own code and does not
    // depend on the general one.
    auto clearNames = [&] {
        cell(0, {});
        cell(1, {});
        if (m_tfslRow)
            cell(m_tfslRow, {});
    };
    auto refuse = [&](const QString &text) {
        MainWindow::showMessage(text, MsgErrorIn);
        return false;
    };
    if (f == u"KCOD"_s) {
        if (kcod == 0) {
            clearNames();
        } else if (!fb::locateOrReread(DM->koll, {u"KCOD"_s}, {kcod})) {
            clearNames();
            return refuse(u"كد حساب كل صحيح نيست !"_s);
        }
    }
    // Codes are taken out only while the row is in edit or insert. Walking the cursor across a
    // stored row therefore clears a name on the panel at most and leaves the row's values alone.
    const bool editable = d.state() == fb::DatasetState::Edit || d.state() == fb::DatasetState::Insert;
    if (f == u"KCOD"_s || f == u"MCOD"_s) {
        // A subsidiary is known by its general account and its own code together, so the same MCOD
        // may be right under one KCOD and wrong under another. Zero means not yet typed and is no
        // error.
        const bool found = mcod != 0 && fb::locateOrReread(DM->moin, {u"KCOD"_s, u"MCOD"_s}, {kcod, mcod});
        if (mcod != 0 && !found) {
            cell(1, {});
            if (m_tfslRow)
                cell(m_tfslRow, {});
            // The message is for the user who typed the subsidiary code itself. When KCOD is the
            // column being left, the misfit follows from the new general account, so the lower
            // codes are cleared instead.
            if (f == u"MCOD"_s)
                return refuse(u"كد حساب معين صحيح نيست !"_s);
            // The subsidiary does not belong to the changed general account.
            if (editable)
                guarded([&d] {
                    d.setNull(u"MCOD"_s);
                    d.setNull(u"TCOD"_s);
                });
        }
    }
    if (f != u"BCOD"_s && TcodLevelActive) {
        // Read again instead of using the values taken at the top, because the step before may
        // just have emptied MCOD and TCOD. A code that is already gone then counts as 0 and raises
        // no message.
        const qint64 t = d.asInt(u"TCOD"_s);
        const bool found = t != 0 && fb::locateOrReread(DM->Tfsl, {u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}, {d.asInt(u"KCOD"_s), d.asInt(u"MCOD"_s), t});
        if (t != 0 && !found) {
            if (m_tfslRow)
                cell(m_tfslRow, {});
            if (f == u"TCOD"_s)
                return refuse(u"كد حساب جزء صحيح نيست !"_s);
            if (editable)
                guarded([&d] { d.setNull(u"TCOD"_s); });
        }
    }
    Q_UNUSED(tcod);
    if (f == u"BCOD"_s) {
        // The check here is that the detail account exists. Whether its kind is linked to the
        // row's subsidiary is a matter for the picker, which limits its list by LINK1.
        const qint64 b = d.asInt(u"BCOD"_s);
        if (b != 0 && !fb::locateOrReread(DM->person, {u"CODE"_s}, {b})) {
            if (m_bcodRow)
                cell(m_bcodRow, {});
            return refuse(u"كد "_s + rules().rows.bcodLabel() + u" صحيح نيست !"_s);
        }
    }
    refreshNames();
    return true;
}

void VoucherWindow::refreshNames()
{
    // The row observer calls this on changes of the rows, also when the dataset is being closed,
    // so an open dataset cannot be taken for granted.
    if (!namesTable || !DM->sanad_d.isOpen())
        return;
    fb::Dataset &d = DM->sanad_d;
    const bool any = !d.isEmpty();
    const auto n = any ? rules().rows.names() : voucher::VoucherRowRules::Names();
    auto cell = [this](int row, const QString &text) {
        if (row >= 0 && row < namesTable->rowCount())
            namesTable->setItem(row, 1, new QTableWidgetItem(text));
    };
    cell(0, n.koll);
    // A lower name is shown when the codes above it are set as well. A row with KCOD 11 and MCOD 0
    // shows the general name and leaves the subsidiary and the TCOD line empty. BCOD's name has no
    // such condition.
    cell(1, any && d.asInt(u"KCOD"_s) && d.asInt(u"MCOD"_s) ? n.moin : QString());
    if (m_tfslRow)
        cell(m_tfslRow, any && d.asInt(u"KCOD"_s) && d.asInt(u"MCOD"_s) && d.asInt(u"TCOD"_s) ? n.tfsl : QString());
    if (m_bcodRow)
        cell(m_bcodRow, n.bcod);
    rowUserLabel->setText(any ? rules().rows.userName(int(d.asInt(u"USR"_s))) : QString());
}

// ---- row commands ------------------------------------------------------------

bool VoucherWindow::rowEditAllowed() const
{
    // Tells whether the voucher is of a kind and state whose rows may be changed: ordinary, and
    // draft or temporary. It does not ask that the header is being edited, so it is also true
    // while such a voucher is browsed; pickForColumn() tests headerEditing() besides.
    fb::Dataset &m = DM->sanad_m;
    if (!m.isOpen() || m.isEmpty())
        return false;
    const QString attr = m.asString(u"ATTR"_s).trimmed();
    if (attr != stateDraft() && attr != stateTemporary())
        return false;
    if (m.asString(u"FTYPE"_s).trimmed() != kindOrdinary())
        return false;
    // The right asked for depends on the state: CanEdit for a stored voucher in edit, CanInsert
    // for a new one. While browsing neither is asked.
    if (m.state() == fb::DatasetState::Edit && !CanEdit)
        return false;
    if (m.state() == fb::DatasetState::Insert && !CanInsert)
        return false;
    return true;
}

void VoucherWindow::updateRowMenu()
{
    // Until buildMenus() has made the actions there is nothing to update.
    if (!pickForColumnAction)
        return;
    const bool on = rowEditAllowed();
    pickForColumnAction->setEnabled(on);
    for (QAction *a : {swapDebitCreditAction, copyLastLeftAction, insertRowAction, pasteRowsAction, insertClipboardRowsAction, pickFromChartTreeAction})
        a->setEnabled(on);
    // Copying just reads the rows, so it needs a selection but no permission and works on a locked
    // voucher too. Deleting and cutting need both, which is why they build on the copy action's
    // state.
    copyRowsAction->setEnabled(!selectedRows().isEmpty());
    deleteRowsAction->setEnabled(on && copyRowsAction->isEnabled());
    cutRowsAction->setEnabled(on && copyRowsAction->isEnabled());
}

// Moves the cursor to the next visible column. Past the last one it appends a row and starts at
// its first column when the voucher can be changed, and otherwise goes back to KCOD. It thus
// changes data at the end of a row, which callers should keep in mind.
void VoucherWindow::advanceColumn()
{
    QTableView *v = rowsGrid->view();
    const QModelIndex cur = v->currentIndex();
    int col = cur.isValid() ? cur.column() : 0;
    const int count = rowsGrid->proxy()->columnCount();
    // Hidden columns are stepped over, and two rounds over all columns is the limit, so the loop
    // also ends when every column is hidden.
    for (int guard = 0; guard < count * 2; ++guard) {
        if (col + 1 < count) {
            ++col;
        } else if (m_rowModel->isReadOnly() || !headerEditing()) {
            // Row 0 serves only to build an index for the mapping; what is wanted is the column's
            // number in the proxy.
            col = rowsGrid->proxy()->mapFromSource(m_rowModel->index(0, rowsGrid->columnOfField(u"KCOD"_s))).column();
        } else {
            guarded([] { DM->sanad_d.append(); });
            col = 0;
        }
        if (!v->isColumnHidden(col)) {
            // Taken after a possible append, so the cursor lands on the new row and not on the one
            // it came from.
            const int r = std::max(0, DM->sanad_d.recNo());
            v->setCurrentIndex(rowsGrid->proxy()->index(r, col));
            return;
        }
    }
}

void VoucherWindow::selectColumnAfterAccount()
{
    // Steps until the cursor is out of the three account columns. With all columns visible, KCOD
    // needs three steps, over MCOD and TCOD to BCOD; with TCOD hidden it needs two.
    for (int i = 0; i < 4 && codeColumns().contains(selectedField()); ++i)
        advanceColumn();
    // If the steps have ended on an account column again, for instance by wrapping round to KCOD,
    // the cursor is put on the detail account, or on the description when that column is hidden or
    // absent.
    if (codeColumns().contains(selectedField()) || selectedField().isEmpty()) {
        const int c = rowsGrid->columnOfField(u"BCOD"_s);
        selectField(c >= 0 && !rowsGrid->view()->isColumnHidden(c) ? u"BCOD"_s : u"SHRH"_s);
    }
    refreshNames();
    focusRowGridLater();
}

void VoucherWindow::pickForColumn()
{
    // Opens the picker that fits the selected column and writes the choice into the current row.
    // The detail account, description, currency and amount branches put the row into edit after
    // the dialog has been accepted, so cancelling there leaves the row untouched.
    fb::Dataset &m = DM->sanad_m;
    if (!headerEditing()) {
        MainWindow::showMessage(u"اطلاعات در وضعيت ويرايش نيست"_s, MsgErrorIn);
        Abort();
    }
    if (!rowEditAllowed())
        Abort();
    fb::Dataset &d = DM->sanad_d;
    QString field = selectedField();
    // With no cell selected the command starts with the general account.
    if (field.isEmpty())
        field = u"KCOD"_s;
    if (codeColumns().contains(field)) {
        const int level = codeColumns().indexOf(field) + 1;
        const int gsnd = int(m.asInt(u"GSND"_s));
        // The picker gets the voucher group for this one use, and the tag goes back to 0 as soon
        // as it returns.
        accountPicker()->Tag = gsnd;
        if (s_Main)
            s_Main->pickAccount(u"111111"_s, level, int(d.asInt(u"KCOD"_s)), int(d.asInt(u"MCOD"_s)), d.value(u"TCOD"_s),
                            d.value(u"BCOD"_s), {}, {});
        accountPicker()->Tag = 0;
        const PickerResult &r = accountPicker()->result();
        // The row must be in edit before its fields are set. A level the picker left empty keeps
        // the code already in the row, since only texts that are not empty are written.
        m_rows->editRow();
        // Text that is not a whole number becomes 0 instead of stopping the command halfway
        // through the levels.
        auto number = [](const QString &t) {
            bool ok = false;
            const qint64 v = t.trimmed().toLongLong(&ok);
            return ok ? v : 0;
        };
        if (!r.LKoll.isEmpty())
            d.setValue(u"KCOD"_s, number(r.LKoll));
        if (!r.LMoin.isEmpty())
            d.setValue(u"MCOD"_s, number(r.LMoin));
        if (!r.LTfsl.isEmpty())
            d.setValue(u"TCOD"_s, number(r.LTfsl));
        if (!r.LPerson.isEmpty())
            d.setValue(u"BCOD"_s, number(r.LPerson));
        selectColumnAfterAccount();
        return;
    }
    if (field == u"BCOD"_s) {
        // Only detail accounts of the kinds linked to the row's subsidiary.
        SearchPopupWindow *p = codeNamePopup(DM->person);
        const qint64 kcod = d.asInt(u"KCOD"_s), mcod = d.asInt(u"MCOD"_s);
        // The list is narrowed when the row has a subsidiary that can be found. Without one all
        // detail accounts are offered. A subsidiary that is found but linked to no kind stops the
        // command with a message, since no account could fit it.
        if (kcod > 0 && mcod > 0 && DM->moin.locate(QStringList{u"KCOD"_s, u"MCOD"_s}, {kcod, mcod})) {
            const QString link = DM->moin.asString(u"LINK1"_s).trimmed();
            if (link.isEmpty()) {
                MainWindow::showMessage(
                    u"حساب معين مشخص شده در رديف سند با هيچيک از انواع حسابهاي تفصيلي اشخاص مرتبط نشده است، براي ايجاد ارتباط به قسمت ارتباط با حساب اشخاص تعاريف حسابهاي معين مراجعه نمائيد"_s,
                    MsgErrorIn);
                Abort();
            }
            p->L_Cond = linkcond::detailAccountsOfKinds(link);
        }
        // The search starts from the name of the detail account already in the row.
        p->filterEdit->setText(rules().rows.names().bcod);
        if (const auto code = chooseFromPopup(p, int(m.asInt(u"GSND"_s)))) {
            m_rows->editRow();
            d.setValue(u"BCOD"_s, *code);
        }
        focusRowGridLater();
        return;
    }
    if (field == u"SHRH"_s) {
        PickListDialog *p = pickListDialog();
        p->Label_Type->setText(u"Sanad"_s);
        p->Edit_Text->setText(d.asString(u"SHRH"_s));
        if (p->exec() == 1) {
            m_rows->editRow();
            d.setValue(u"SHRH"_s, p->Edit_Text->text() + u" "_s);
            // The cell opens with the cursor after the text.
            rowsGrid->view()->edit(rowsGrid->view()->currentIndex());
        }
        return;
    }
    if (field == u"PDAT"_s) {
        // The main window's date picker does the writing here, into the grid's selected column, so
        // the row is not put into edit at this point.
        if (s_Main)
            s_Main->pickDateInto(rowsGrid);
        return;
    }
    if (field == u"TYPZ"_s) {
        SearchPopupWindow *p = codeNamePopup(DM->Arz);
        p->filterEdit->setText(d.isEmpty() || d.isNull(u"TYPZ"_s) ? QString() : d.asString(u"TYPZ"_s).trimmed());
        // Currencies do not depend on the voucher group, so the tag passed is 0. A choice moves on
        // to the next column, while a cancel leaves the cursor where it was.
        if (const auto code = chooseFromPopup(p, 0)) {
            m_rows->editRow();
            d.setValue(u"TYPZ"_s, *code);
            advanceColumn();
        }
        focusRowGridLater();
        return;
    }
    if (field == u"BEDH"_s || field == u"BEST"_s || field == u"VALE"_s) {
        fb::Dataset &d = DM->sanad_d;
        const QString current = d.isEmpty() || d.isNull(field) ? QString() : d.asString(field).trimmed();
        // No result means the calculator was cancelled. The test comes before editRow(), so the
        // row does not enter edit for nothing.
        const auto result = EditThroughCalculator(current);
        if (!result)
            return;
        m_rows->editRow();
        // Amounts go through the amount entry so that the totals follow.
        if (field == u"BEDH"_s)
            rules().rows.setDebitText(*result);
        else if (field == u"BEST"_s)
            rules().rows.setCreditText(*result);
        else
            d.setValue(field, *result);
    }
}

void VoucherWindow::showColumnStatistics() { ShowColumnStatistics(rowsGrid); }

void VoucherWindow::pickHeaderDescription()
{
    // This is reached by the edit button and by a double click, and the latter works outside an
    // edit too, so the state is tested here and not left to the disabled button.
    if (!headerEditing()) {
        MainWindow::showMessage(u"اطلاعات در وضعيت ويرايش نيست"_s, MsgErrorIn);
        return;
    }
    PickListDialog *p = pickListDialog();
    p->Label_Type->setText(u"SanadTitle"_s);
    p->Edit_Text->setText(DM->sanad_m.asString(u"SHRH"_s));
    // Written to the header's field and not to the box, which is bound to that same field.
    if (p->exec() == 1)
        DM->sanad_m.setValue(u"SHRH"_s, p->Edit_Text->text());
}

// The voucher group's edit button: the list of group names drops down;
// choosing from it moves on to the next field.
void VoucherWindow::pickHeaderGroup()
{
    if (!headerEditing()) {
        MainWindow::showMessage(u"اطلاعات در وضعيت ويرايش نيست"_s, MsgErrorIn);
        return;
    }
    groupChoice->setFocus(Qt::OtherFocusReason);
    // Set before the list opens, because the handler in buildHeader() looks at the property at the
    // moment of the choice to decide whether to move on.
    groupChoice->setProperty("droppedByButton", true);
    groupChoice->showPopup();
}

void VoucherWindow::swapDebitAndCredit()
{
    if (!rowEditAllowed())
        Abort();
    m_rows->swapAmounts();
}

void VoucherWindow::copyFromRowLastLeft()
{
    if (!rowEditAllowed())
        Abort();
    // Just the selected field is passed on, and the cursor then steps to the next column, so
    // pressing the key again and again goes through the row column by column.
    m_rows->copyFromRowLeft(selectedField());
    advanceColumn();
}

void VoucherWindow::insertRowHere()
{
    if (!rowEditAllowed())
        Abort();
    // The cursor goes to the general account afterwards, because an inserted row is filled in from
    // there.
    m_rows->insertRowHere();
    selectField(u"KCOD"_s);
}

void VoucherWindow::fillBalancingAmount()
{
    // An amount still being typed has to be in the row before the balancing figure is worked out,
    // otherwise the figure would leave it out.
    commitOpenCell();
    m_rows->balanceRow();
}

void VoucherWindow::copySelectedRows()
{
    // No permission test, as in updateRowMenu(): copying leaves the voucher as it is.
    m_rows->copyRows(selectedRows());
}

void VoucherWindow::cutSelectedRows()
{
    if (!rowEditAllowed())
        Abort();
    // The selected rows are passed as dataset rows in ascending order, not as rows of a sorted or
    // filtered grid.
    m_rows->cutRows(selectedRows());
}

void VoucherWindow::deleteSelectedRows()
{
    if (!rowEditAllowed())
        Abort();
    m_rows->deleteRows(selectedRows());
}

void VoucherWindow::pasteRows()
{
    if (!rowEditAllowed())
        Abort();
    // The rows come from m_rows->clipboard, which stays filled when another voucher becomes
    // current. Showing and closing the window empty it, so rows can be carried between vouchers as
    // long as the window stays open.
    m_rows->pasteRows();
}

void VoucherWindow::insertClipboardRowsHere()
{
    if (!rowEditAllowed())
        Abort();
    m_rows->insertClipboardRows();
}

// ---- layouts -----------------------------------------------------------------

void VoucherWindow::saveRowGridLayout()
{
    // The order matters: saveLayout() writes the file first, then the file is read back, the
    // column styles are added to it and the whole is written again. The other way round, the
    // styles would depend on saveLayout() keeping a key it knows nothing of.
    gridlayouts::saveLayout(rowsGrid, userName(), u"SanadSEH.ini"_s, userName());
    const QString path = gridlayouts::layoutFile(userName(), u"SanadSEH.ini"_s);
    QJsonObject layout = readLayoutFile(path);
    layout[kColumnStyles] = m_rowModel->columnStyles();
    // QSaveFile writes to a temporary file and replaces the real one at commit(). If the writing
    // fails, the layout saved a moment ago stays in place, just without the new styles.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(layout).toJson()) < 0 || !f.commit())
        MainWindow::showMessage(u"سيستم در هنگام ذخيره  ستون بندي با مشكل مواجه شد"_s, MsgErrorIn);
}

void VoucherWindow::deleteRowGridLayout()
{
    // The column colours and fonts live under the same file name, so they go together with the
    // layout.
    gridlayouts::deleteLayout(userName(), u"SanadSEH.ini"_s);
}

void VoucherWindow::saveBrowseGridLayout()
{
    gridlayouts::saveLayout(browseGrid, userName(), u"SanadMoroorEH.ini"_s, userName());
}

void VoucherWindow::deleteBrowseGridLayout()
{
    gridlayouts::deleteLayout(userName(), u"SanadMoroorEH.ini"_s);
}

void VoucherWindow::chooseColumns()
{
    // The chooser gets the same list of locked columns that applyColumnVisibility() hides, so both
    // agree on which columns are out of use.
    columnChooser()->chooseFor(rowsGrid, u"انتخاب ستونهاي سند حسابداري"_s,
                         lockedRowColumns(TcodLevelActive, BcodLevelActive, ArzActive));
    // The detail column's captions again from the level table.
    if (const QString label = levelLabel(1); !label.isEmpty()) {
        DM->sanad_d.setFieldLabel(u"BCOD"_s, label);
        DM->sanad_d.setFieldLabel(u"bcodname"_s, u"نام "_s + label);
    }
    // The captions were changed on the dataset, which the view does not notice by itself, so the
    // model announces new titles. The test keeps the range 0 to count - 1 from ending at -1 when
    // there are no columns.
    if (m_rowModel->columnCount() > 0)
        emit m_rowModel->headerDataChanged(Qt::Horizontal, 0, m_rowModel->columnCount() - 1);
}

void VoucherWindow::chooseColumnColour()
{
    const QString f = selectedField();
    if (f.isEmpty())
        return;
    // Stands in for the main window's colour dialog.
    QColorDialog dlg(this);
    dlg.setObjectName(u"ColorDialog1"_s);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // A column without a colour of its own gives an invalid colour, and the dialog then starts
    // from the grid's normal background.
    const QColor now = m_rowModel->columnColor(f);
    dlg.setCurrentColor(now.isValid() ? now : rowsGrid->view()->palette().color(QPalette::Base));
    // The colour goes to the model and is seen at once, but it lasts beyond this window only if
    // saveRowGridLayout() writes it to the layout file.
    if (dlg.exec() == QDialog::Accepted)
        m_rowModel->setColumnColor(f, dlg.selectedColor());
}

void VoucherWindow::chooseColumnFont()
{
    const QString f = selectedField();
    if (f.isEmpty())
        return;
    // Stands in for the print manager's font dialog.
    QFontDialog dlg(this);
    dlg.setObjectName(u"FontDialog1"_s);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    // A column without a font of its own starts from the grid's font. As with the colour, the
    // choice is stored when the layout is saved.
    dlg.setCurrentFont(m_rowModel->columnFont(f).value_or(rowsGrid->view()->font()));
    if (dlg.exec() == QDialog::Accepted)
        m_rowModel->setColumnFont(f, dlg.selectedFont());
}

void VoucherWindow::zoomIn()
{
    // Works from the grid's present size, so repeated zooming adds up. The browse grid keeps its
    // own font.
    QFont font = rowsGrid->font();
    font.setPointSize(zoomedInSize(font.pointSize()));
    rowsGrid->setFont(font);
}

void VoucherWindow::zoomOut()
{
    QFont font = rowsGrid->font();
    font.setPointSize(zoomedOutSize(font.pointSize()));
    rowsGrid->setFont(font);
}

void VoucherWindow::searchAccountByName()
{
    NameSearchWindow *search = nameSearchWindow();
    search->exec();
    const NameSearchResult r = search->result();
    fb::Dataset &d = DM->sanad_d;
    // The data module refuses a row edit while the header is not being edited.
    m_rows->editRow();
    // The codes are written from the general account downwards. A level the search left empty is
    // skipped and keeps its present code, and a text that is not a number would be written as 0.
    for (const auto &[text, field] : {std::pair{r.LKoll, u"KCOD"_s}, std::pair{r.LMoin, u"MCOD"_s},
                                      std::pair{r.LTfsl, u"TCOD"_s}})
        if (!text.isEmpty())
            d.setValue(field, text.toLongLong());
    // Moves on past the account columns in the same way as after the account picker, and refreshes
    // the names panel.
    selectColumnAfterAccount();
}
