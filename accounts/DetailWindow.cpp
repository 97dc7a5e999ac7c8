/*
 * Shows a detail account from DM->person as a form, with its addresses in a grid and its kinds as
 * a checkable list. FieldMapper joins the boxes to the record, and its signals drive the window: a
 * change of state decides what is enabled, a change of row or data brings the kinds up to date.
 * The kinds are not a field of the record; they are kept in m_ticks, index for index with the
 * list's items, and written by a handler that runs after the record is posted. That handler finds
 * the window through openWindow, so it also works after the window has been closed and opened
 * again. Check marks set by code are set under m_filling, so that the list's own handler does not
 * take them for the user's.
 */
#include "accounts/DetailWindow.h"

#include "accounts/ChartHooks.h"
#include "accounts/CodeLists.h"
#include "accounts/DetailAccounts.h"
#include "accounts/DetailKinds.h"
#include "accounts/DetailRules.h"
#include "accounts/SearchPopupWindow.h"
#include "accounts/Turnover.h"
#include "accounts/TurnoverWindow.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/DatasetGridLink.h"
#include "data/FieldMapper.h"
#include "data/SessionIdentity.h"
#include "data/fb/DatasetModel.h"
#include "data/session/DatasetNavigable.h"
#include "shell/PopupPlacement.h"
#include "shell/ChoiceListDelegate.h"
#include "shell/FieldKeysMenu.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PelGridCellDelegate.h"
#include "shell/PersianDate.h"
#include "shell/PickListDialog.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QScreen>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString notEditingText() { return u"اطلاعات در وضعيت ويرايش نيست"_s; }

// Dates: 0 or empty shows blank; a complete valid date is written as yyyymmdd.
QString dateText(const QVariant &v) { return v.toLongLong() > 0 ? FormatDateInt(v.toLongLong()) : QString(); }

// Gives three different answers: a null QVariant empties the field, an int is a finished date to
// store, and nullopt means the text cannot be stored yet. The first two must stay apart from the
// third, or a half-typed date would be taken for a cleared one.
std::optional<QVariant> dateValue(const QString &text)
{
    const qint64 v = DateTextToInt(text);
    if (v == 0)
        return QVariant();
    if (IsValidDate(v))
        return QVariant(int(v));
    return std::nullopt; // not a date yet
}

// The window while it is open (one at a time).
QPointer<DetailAccountsWindow> openWindow;

bool personEditing() { return DM->person.state() == fb::DatasetState::Edit || DM->person.state() == fb::DatasetState::Insert; }

// Enter in the address grid: the next visible column; after the last one a
// new address starts while the detail account is being edited.
void addressEnter(PelGrid *grid)
{
    QTableView *v = grid->view();
    QAbstractItemModel *model = grid->sourceModel();
    const QList<int> cols = grid->visibleColumns();
    // A position among the visible columns, not a column number of the model. With columns 0, 2
    // and 3 visible and the cursor in 2, it is 1, so Enter goes to cols[2], which is column 3.
    // With no current cell it is -1, and Enter goes on to the new-address branch.
    const int at = int(cols.indexOf(grid->proxy()->mapToSource(v->currentIndex()).column()));
    if (at >= 0 && at + 1 < cols.size())
        v->setCurrentIndex(grid->proxy()->mapFromSource(
            model->index(model->rowCount() ? qMax(0, DM->address.recNo()) : 0, cols[at + 1])));
    else if (personEditing())
        runCommand([] { DM->address.append(); });
}

// A cell with a pick list of its own: its editor carries the "..." button
// that opens the list (as Ctrl+Enter does), with what was typed kept.
template <typename Base> class WithPickButton : public Base {
public:
    // The pick action comes first and the remaining arguments go unchanged to the base delegate,
    // so the same wrapper fits delegates with different constructors.
    template <typename... Args>
    explicit WithPickButton(std::function<void()> pick, Args &&...args)
        : Base(std::forward<Args>(args)...), m_pick(std::move(pick))
    {
    }

    // Lets the base delegate make its usual editor and then lays the button inside that editor's
    // line edit. The returned widget is still the base's own, so the base goes on reading and
    // writing the value as before.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = Base::createEditor(parent, option, index);
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            box = combo->lineEdit();
        // An editor that is neither a line edit nor an editable combo box has nowhere to put the
        // button: QComboBox::lineEdit() is null for a combo box that cannot be typed in. Such an
        // editor is returned as it is.
        if (!box)
            return editor;
        auto *more = new QToolButton(box);
        more->setObjectName(u"PickButton"_s);
        more->setText(u"..."_s);
        // Without focus of its own, the button leaves the cursor in the text box when it is
        // clicked.
        more->setFocusPolicy(Qt::NoFocus);
        more->setCursor(Qt::ArrowCursor);
        const int width = box->fontMetrics().horizontalAdvance(u"..."_s) + 10;
        more->setFixedWidth(width);
        auto *lay = new QHBoxLayout(box); // the button at the box's far end
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addStretch();
        lay->addWidget(more);
        // Keeps typed text from running under the button. The stretch pushes the button to the
        // trailing end, which is the left side in a right-to-left box, so the margin has to change
        // sides with it.
        if (box->isRightToLeft())
            box->setTextMargins(width, 0, 0, 0);
        else
            box->setTextMargins(0, 0, width, 0);
        // createEditor() is const, while the delegate's signals and a queued call need a non-const
        // object.
        auto *self = const_cast<WithPickButton *>(this);
        QObject::connect(more, &QToolButton::clicked, editor, [self, editor] {
            // The order matters: the typed text is committed to the model while the editor still
            // exists, and only then is the editor closed. The list opened afterwards can therefore
            // start from what was typed.
            emit self->commitData(editor);
            emit self->closeEditor(editor);
            // Queued, so the pick action starts only after this click has been handled. The button
            // belongs to the editor being closed, and a dialog run directly from here would keep
            // the click handler of a closing widget on the stack.
            QMetaObject::invokeMethod(self, self->m_pick, Qt::QueuedConnection);
        });
        return editor;
    }

private:
    std::function<void()> m_pick;
};

// A menu item that shows its key; the key itself is the window's (or the
// shared key handling's), so the item runs the command only when chosen.
QAction *addKeyedItem(QMenu *menu, const QString &text, const QKeySequence &key, const std::function<void()> &command)
{
    QAction *a = menu->addAction(text);
    a->setShortcut(key);
    // Limits the shortcut to the menu widget itself. With the default window-wide context it would
    // compete with the window's own handling of the same key.
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setShortcutVisibleInContextMenu(true);
    QObject::connect(a, &QAction::triggered, menu, [command] { runCommand(command); });
    return a;
}


} // namespace

// Builds the window from the outside in: the menu first, since the boxes offer it, then the boxes
// and tabs, then the address grid. Until m_addresses is set, eventFilter() passes events straight
// to the base class, because the boxes already have their filter by then. The last calls fill the
// lists and run the state and row handlers once, as the mapper's signals report only later
// changes.
DetailAccountsWindow::DetailAccountsWindow(QWidget *parent)
    : ChildForm(u"B11C"_s, u"حسابهاي تفصيلي"_s, 121, parent), m_person(DM->person),
      m_mapper(new FieldMapper(DM->person, this)), m_nav(new DatasetNavigable(DM->person, this))
{
    commandsMenu = new QMenu(this);
    turnoverAction = commandsMenu->addAction(u"مشاهده گردش حساب"_s, this, [this] { openTurnover(); });
    ledgerAction = commandsMenu->addAction(u"مشاهده دفتر حساب"_s, this, [this] { openLedger(); });
    balanceAction = commandsMenu->addAction(u"مشاهده مانده اعتبار"_s, this, [this] { showBalance(); });
    allowCodeAndNameChangeAction = commandsMenu->addAction(u"مجوز تغيير کد و نام شخص"_s);
    allowCodeAndNameChangeAction->setCheckable(true);
    // A checkable action has already changed its check mark when triggered is emitted, so
    // toggleNameEditing() reads the new state.
    connect(allowCodeAndNameChangeAction, &QAction::triggered, this, [this] { toggleNameEditing(); });
    mergeAction = commandsMenu->addAction(u"ادغام گردش در حساب ديگر"_s, this, [this] { mergeAccounts(); });
    commandsMenu->setObjectName(u"WindowMenu"_s);
    turnoverAction->setObjectName(u"Turnover"_s);
    ledgerAction->setObjectName(u"Ledger"_s);
    balanceAction->setObjectName(u"BalanceAndCredit"_s);
    allowCodeAndNameChangeAction->setObjectName(u"NLicense"_s);
    mergeAction->setObjectName(u"MergeTurnover"_s);
    connect(commandsMenu, &QMenu::aboutToShow, this, &DetailAccountsWindow::prepareMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { commandsMenu->exec(mapToGlobal(p)); });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(buildTop());
    lay->addWidget(buildTabs(), 2);

    // Addresses of the detail account.
    m_addressModel = new fb::DatasetModel(DM->address, this);
    // Each entry is FIELD=title, split at the first "=". The order fixes the column numbers used
    // below: 0 is FTYPE, 1 OSTAN, 2 SHAHR and 3 ADDR. A column inserted before these shifts the
    // width and the delegates to the wrong fields unless the numbers follow.
    const QStringList columns{u"FTYPE=محل"_s,     u"OSTAN=استان"_s,   u"SHAHR=شهر"_s,      u"ADDR=آدرس"_s,
                              u"TEL1=تلفن 1"_s,   u"TEL2=تلفن 2"_s,   u"FAX=فاکس"_s,       u"MOBILE=موبايل"_s,
                              u"PCOD=کد پستي"_s, u"EMAIL=پست الکترونيک"_s, u"TLX=تلکس"_s};
    QStringList fields;
    for (const QString &c : columns)
        fields << c.section(u'=', 0, 0);
    m_addressModel->setColumns(fields);
    m_addresses = new PelGrid;
    m_addresses->setObjectName(u"DBGrid1"_s);
    m_addresses->setModel(m_addressModel);
    for (const QString &c : columns)
        m_addresses->setColumnTitle(c.section(u'=', 0, 0), c.section(u'=', 1));
    m_addresses->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    m_addresses->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_addresses->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_addresses->view()->setColumnWidth(3, 260);
    // The place of an address: the usual ones offered, any other typed (or picked from "AddressType").
    // Place, province and city also open their pick lists from a "..." button.
    const auto pick = [this] { addressPickList(); };
    m_addresses->view()->setItemDelegateForColumn(
        0, new WithPickButton<ChoiceListDelegate>(
               pick, QStringList{u"دفتر مركزي"_s, u"كارخانه"_s, u"دفتر فروش"_s, u"محل تحويل كالا"_s}, m_addresses));
    for (int column : {1, 2})
        m_addresses->view()->setItemDelegateForColumn(column, new WithPickButton<PelGridCellDelegate>(pick, m_addresses));
    // Both are watched because Qt sends mouse events of a table to its viewport, but key presses
    // to the view that holds the focus.
    m_addresses->view()->installEventFilter(this);
    m_addresses->view()->viewport()->installEventFilter(this);
    m_addresses->setMinimumHeight(150);
    m_addressLink = new DatasetGridLink(m_addresses, DM->address, this);
    // The address grid's menu: the column's pick list, and on to the next column.
    QMenu *addressMenu = gridPopup(m_addresses);
    addressMenu->setObjectName(u"AddressGridMenu"_s);
    addKeyedItem(addressMenu, u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { addressPickList(); })
        ->setObjectName(u"AddressPickList"_s);
    addKeyedItem(addressMenu, u"حركت"_s, QKeySequence(Qt::Key_Return), [this] { addressEnter(m_addresses); })
        ->setObjectName(u"AddressNextColumn"_s);
    // The selection model exists only once the grid has its model, so this connection has to come
    // after setModel(). A new model would bring a new selection model and lose it.
    connect(m_addresses->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        // An address needs a stored detail account: a new one with no code yet is saved first.
        if (editing() && m_person.isNull(u"CODE"_s))
            runCommand([this] {
                // Posting ends the edit, so it is opened again at once and the user can go on
                // typing the same account and its addresses. If the post throws, edit() is not
                // reached.
                m_person.post();
                m_person.edit();
            });
    });
    lay->addWidget(m_addresses, 1);

    // The other boxes offer the window's menu.
    for (QLineEdit *box : std::as_const(m_edits)) {
        // These three boxes carry a pick list and get the list menu below instead of the window's
        // menu.
        if (box->objectName() == u"ATTR"_s || box->objectName() == u"GSND"_s || box->objectName() == u"NFLT"_s)
            continue;
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint &p) { commandsMenu->exec(box->mapToGlobal(p)); });
    }
    // The menu of the boxes with a list: that box's list (as Ctrl+Enter).
    FieldKeysMenu::showOver(FieldKeysMenu::make(this, u"FieldListMenu"_s,
                                                {{u"OpenList"_s, u"انتخاب گزينه ها"_s, QKeySequence(Qt::CTRL | Qt::Key_Return)}}),
                            {edit(u"ATTR"_s), m_personality, edit(u"GSND"_s), m_status, edit(u"NFLT"_s)});

    connect(m_mapper, &FieldMapper::stateChanged, this, &DetailAccountsWindow::stateChanged);
    connect(m_mapper, &FieldMapper::rowChanged, this, &DetailAccountsWindow::rowChanged);
    // Runs on changes of the record's data and compares ATTR with m_lastAttr, so that typing in
    // another field does not read the kinds again. In the Edit state the ticks are left alone,
    // since they may hold choices not yet saved.
    connect(m_mapper, &FieldMapper::dataChanged, this, [this] {
        // A new main kind ticks its item while browsing or inserting.
        const int attr = int(m_person.asInt(u"ATTR"_s));
        if (attr != m_lastAttr && m_person.state() != fb::DatasetState::Edit)
            tickAccountKinds();
        m_lastAttr = attr;
        // The ticks belong to the record being typed, whatever code it takes.
        if (editing())
            m_shownCode = qint64(m_person.asDouble(u"CODE"_s));
    });

    ChartWindowHooks &hooks = chartWindowHooks();
    // Answers only while this window is the active child of the main window. An empty optional
    // tells the caller that this window has no say, which is different from false, meaning that
    // changing is not allowed.
    hooks.detailToggleWhenActive = [this]() -> std::optional<bool> {
        if (s_Main && s_Main->activeChild() == this)
            return codeNameEditingAllowed();
        return std::nullopt;
    };
    hooks.detailWindowOpen = [] { return true; };
    openWindow = this;
    // Can be called for each new window, as it adds its handler just once per data module.
    InstallDetailWindowEvents(*DM);
    resize(900, 640);
    fillLookups();
    stateChanged();
    rowChanged();
}

// The hooks outlive the window and one of them holds its pointer, so both must be cleared here.
// openWindow needs no such step, because a QPointer becomes null by itself.
DetailAccountsWindow::~DetailAccountsWindow()
{
    ChartWindowHooks &hooks = chartWindowHooks();
    hooks.detailToggleWhenActive = nullptr;
    hooks.detailWindowOpen = nullptr;
}

// Puts the label in col and the box in col + 1, so callers count columns in pairs. The box is
// stored in m_edits under the upper-case field name for edit(), and its object name is the field
// as given, by which eventFilter() recognises it. A new field that needs special key or mouse
// handling must therefore keep its name in upper case.
QLineEdit *DetailAccountsWindow::addEdit(QGridLayout *grid, int row, int col, const QString &label, const QString &field, bool date)
{
    auto *e = new QLineEdit;
    e->setObjectName(field);
    if (date) {
        e->setInputMask(u"9999/99/99;_"_s);
        e->setLayoutDirection(Qt::LeftToRight);
        // The two functions convert between the stored number and the masked text, so an
        // unfinished date does not reach the record as a value.
        m_mapper->bind(e, field, dateText, dateValue);
    } else {
        m_mapper->bind(e, field);
    }
    grid->addWidget(new QLabel(label), row, col);
    grid->addWidget(e, row, col + 1);
    m_edits.insert(field.toUpper(), e);
    e->installEventFilter(this);
    return e;
}

// Builds the boxes above the tabs. ATTR and GSND are made by hand instead of with addEdit(),
// because each shares its grid cell with a combo box on the same field, and CODE because it shares
// its place with the navigation box.
QWidget *DetailAccountsWindow::buildTop()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);

    // Kind: typed code beside the list of kinds.
    auto *kind = new QLineEdit;
    kind->setObjectName(u"ATTR"_s);
    kind->setMaximumWidth(50);
    m_mapper->bind(kind, u"ATTR"_s);
    // A kind assigned while inserting proposes the code and may bring its ledger account.
    m_mapper->setWriter(kind, [](const QVariant &v) { detailrules::SetPersonKind(*DM, v); });
    m_edits.insert(u"ATTR"_s, kind);
    kind->installEventFilter(this);
    m_kindList = new QComboBox;
    m_kindList->setObjectName(u"Lookup_ATTR"_s);
    // activated comes only from a choice by the user, not from filling the list or following the
    // record, so the focus does not jump while records change.
    connect(m_kindList, &QComboBox::activated, this, [this] { focusNextChild(); });
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(kind);
    kindRow->addWidget(m_kindList, 1);
    g->addWidget(new QLabel(u"گروه تفصیلی"_s), 0, 0);
    g->addLayout(kindRow, 0, 1);

    // Code: the data box while editing, the navigation box while browsing.
    auto *code = new QLineEdit;
    code->setObjectName(u"CODE"_s);
    code->setMaxLength(9); // the code's display width
    m_mapper->bind(code, u"CODE"_s);
    m_edits.insert(u"CODE"_s, code);
    // Not bound to the mapper: typing here looks for another account and must not change the code
    // of the current one. rowChanged() fills it and navigationLeft() does the search.
    m_navBox = new QLineEdit;
    m_navBox->setObjectName(u"NavCode"_s);
    m_navBox->installEventFilter(this);
    m_codeStack = new QStackedWidget;
    // The order of these two pages is fixed by stateChanged(), which shows page 0 while editing
    // and page 1 while browsing.
    m_codeStack->addWidget(code);
    m_codeStack->addWidget(m_navBox);
    // A stacked widget would otherwise take any spare height of the row; this keeps it as tall as
    // one box.
    m_codeStack->setMaximumHeight(code->sizeHint().height());
    g->addWidget(new QLabel(u"كد تفصیلی"_s), 0, 2);
    g->addWidget(m_codeStack, 0, 3);

    addEdit(g, 1, 0, u"نــام"_s, u"NAME"_s);
    m_status = new QComboBox;
    m_status->setObjectName(u"STATUS"_s);
    m_status->addItems({u"فعال"_s, u"راکد"_s, u"تعليق"_s, u"بدحساب"_s, u"نامشخص"_s});
    m_mapper->bind(m_status, u"STATUS"_s);
    g->addWidget(new QLabel(u"وضعيت"_s), 0, 4);
    g->addWidget(m_status, 0, 5);

    addEdit(g, 1, 2, u"نام تجاری"_s, u"BRAND"_s);
    m_personality = new QComboBox;
    m_personality->setObjectName(u"FTYPE"_s);
    m_personality->addItems({u"حقيقي"_s, u"حقوقي"_s});
    m_mapper->bind(m_personality, u"FTYPE"_s);
    g->addWidget(new QLabel(u"شخصيت"_s), 1, 4);
    g->addWidget(m_personality, 1, 5);

    addEdit(g, 2, 0, u"نام لاتين"_s, u"NAM1"_s)->setLayoutDirection(Qt::LeftToRight);
    addEdit(g, 2, 2, u"ملاحظات"_s, u"NAM2"_s);

    auto *group = new QLineEdit;
    group->setObjectName(u"GSND"_s);
    group->setMaxLength(2);
    group->setMaximumWidth(50);
    m_mapper->bind(group, u"GSND"_s);
    m_edits.insert(u"GSND"_s, group);
    group->installEventFilter(this);
    m_groupList = new QComboBox;
    m_groupList->setObjectName(u"Lookup_GSND"_s);
    m_groupList->setMaxVisibleItems(10);
    connect(m_groupList, &QComboBox::activated, this, [this] { focusNextChild(); });
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(group);
    groupRow->addWidget(m_groupList, 1);
    g->addWidget(new QLabel(u"گروه سند"_s), 2, 4);
    g->addLayout(groupRow, 2, 5);
    addEdit(g, 3, 0, u"حساب بانكي"_s, u"BANK"_s);
    addEdit(g, 3, 2, u"كد پستي"_s, u"PCOD"_s);
    addEdit(g, 3, 4, u"کد بايگاني"_s, u"FBCOD"_s);
    addEdit(g, 4, 0, u"شروع فعالیت"_s, u"SDAT"_s, true);

    auto *menuButton = new QToolButton;
    menuButton->setObjectName(u"CommandsButton"_s);
    menuButton->setText(u"عمليات"_s);
    // The menu opens under the button, moved in so that it lies whole on the
    // screen (the button sits at the window's far edge).
    connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
        // Done before the menu is measured, so that its items are in their final state when the
        // position is worked out.
        prepareMenu();
        // Applies the style before sizeHint() is asked. An unpolished menu can report another size
        // than it is shown with, and the position is computed from that size.
        commandsMenu->ensurePolished();
        const QRect button(menuButton->mapToGlobal(QPoint(0, 0)), menuButton->size());
        QScreen *screen = menuButton->screen();
        commandsMenu->popup(popupplacement::besideCell(button, commandsMenu->sizeHint(),
                                                       screen ? screen->availableGeometry() : QRect(),
                                                       menuButton->isRightToLeft()));
    });
    g->addWidget(menuButton, 4, 5, Qt::AlignTrailing);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    g->setVerticalSpacing(4);
    return w;
}

QWidget *DetailAccountsWindow::buildTabs()
{
    pages = new QTabWidget;
    pages->setObjectName(u"PageControl1"_s);

    auto *note = new QPlainTextEdit;
    note->setObjectName(u"CMNT"_s);
    m_mapper->bind(note, u"CMNT"_s);
    pages->addTab(note, u"يادداشت"_s);

    auto *natural = new QWidget;
    auto *ng = new QGridLayout(natural);
    const QStringList nf{u"FNAM=نام"_s,           u"ENAM=نام خانوادگي"_s, u"FATN=نام پدر"_s,
                         u"IDNO=شمارة شناسنامه"_s, u"IDAT=تاريخ صدور"_s,  u"IDPL=محل صدور"_s,
                         u"MELI=کد ملي"_s,        u"BDAT=تاريخ تولد"_s,   u"BLOC=محل تولد"_s,
                         u"GVNO=شمارة گواهينامه"_s, u"GVDT=تاريخ صدور"_s, u"CARD=شماره کارت"_s};
    for (int i = 0; i < nf.size(); ++i) {
        const QString f = nf[i].section(u'=', 0, 0);
        // Lays the fields out three to a row, two grid columns each. Entry 4, for example, gets
        // row 4 / 3 = 1 and column (4 % 3) * 2 = 2, so its label is in column 2 and its box in
        // column 3. The last argument marks the three date fields, which get the date mask.
        addEdit(ng, i / 3, (i % 3) * 2, nf[i].section(u'=', 1), f, f == u"IDAT"_s || f == u"BDAT"_s || f == u"GVDT"_s);
    }
    pages->addTab(natural, u"شخصیت حقیقی"_s);

    auto *legal = new QWidget;
    auto *lg = new QGridLayout(legal);
    const QStringList lf{u"MODAMEL=نام مدیر عامل"_s, u"RHMOD=نام رئیس هیئت مدیره"_s, u"MODMALI=نام مدیر مالی"_s,
                         u"FARDRABET=نام فرد رابط"_s, u"SEMTRABET=سمت فردرابط"_s, u"NFLT=زمينه فعاليت"_s,
                         u"S_SABT=شماره ثبت"_s,      u"SABT_SHAHR=شهر ثبت"_s};
    for (int i = 0; i < lf.size(); ++i)
        addEdit(lg, i / 3, (i % 3) * 2, lf[i].section(u'=', 1), lf[i].section(u'=', 0, 0));
    auto *activity = new QToolButton;
    activity->setText(u"..."_s);
    connect(activity, &QToolButton::clicked, this, [this] { openList(edit(u"NFLT"_s)); });
    // NFLT is entry 5 of the list, so its label is at row 1, column 4 and its box in column 5,
    // which leaves column 6 for the button. Moving NFLT within the list means moving this button
    // too.
    lg->addWidget(activity, 1, 6); // beside "زمينه فعاليت"
    pages->addTab(legal, u"شخصیت حقوقی"_s);

    kindsList = new QListWidget;
    kindsList->setObjectName(u"CLBTyp"_s);
    kindsList->setFlow(QListView::TopToBottom);
    kindsList->setWrapping(true);
    kindsList->setResizeMode(QListView::Adjust);
    kindsList->setProperty("checkList", true);
    // itemChanged is emitted for changes made by code as well as by the user, hence the m_filling
    // test. The item's row is also its index in m_ticks.kinds, which gives the code for
    // tickKind().
    connect(kindsList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_filling)
            return;
        const int row = kindsList->row(item);
        if (!tickKind(m_ticks.kinds.value(row).code, item->checkState() == Qt::Checked)) {
            m_filling = true;
            // The change was refused, so the item goes back to what m_ticks holds. Without
            // m_filling this would call the same handler again.
            item->setCheckState(m_ticks.ticked.value(row) ? Qt::Checked : Qt::Unchecked);
            m_filling = false;
        }
    });
    pages->addTab(kindsList, u"گروههاي مرتبط"_s);
    return pages;
}

// ---------------------------------------------------------------- activation

bool DetailAccountsWindow::codeNameEditingAllowed() const { return allowCodeAndNameChangeAction->isChecked(); }

bool DetailAccountsWindow::editing() const
{
    return m_person.state() == fb::DatasetState::Edit || m_person.state() == fb::DatasetState::Insert;
}

NavigableDataset *DetailAccountsWindow::navigatorDataset() const { return m_nav; }

void DetailAccountsWindow::rereadTables()
{
    for (fb::Dataset *ds : {&DM->person, &DM->address})
        ds->refreshIfIdle();
}

void DetailAccountsWindow::activated()
{
    // Moves the window near the top only the first time, keeping its horizontal place. Later
    // activations leave it where the user has put it. The cast gives null when the window does not
    // stand in an MDI area.
    if (m_firstActivation) {
        m_firstActivation = false;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->move(sub->x(), 10);
    }
    ChildForm::activated(); // registers, binds the navigator to navigatorDataset()
    if (!s_Main)
        AccessValues(helpContext());
    setTabWidths();
    fillLookups();
    reloadKindList(); // kinds added meanwhile appear
}

void DetailAccountsWindow::setTabWidths()
{
    // A quarter of the width for each of the four tabs, less 4 pixels, and never under 60. A width
    // of 900 gives 221, while a width of 200 would give 46 and is raised to 60. A fifth tab needs
    // another divisor.
    const int w = pages->width() / 4 - 4;
    pages->tabBar()->setStyleSheet(u"QTabBar::tab { width: %1px; }"_s.arg(qMax(60, w)));
}

void DetailAccountsWindow::resizeEvent(QResizeEvent *e)
{
    ChildForm::resizeEvent(e);
    setTabWidths();
}

void DetailAccountsWindow::closeEvent(QCloseEvent *e)
{
    // A detail account being typed is dropped without a question.
    if (editing())
        m_person.cancel();
    ChildForm::closeEvent(e);
}

void DetailAccountsWindow::fillLookups()
{
    // Without a database the combo boxes stay unfilled and unbound; a later call, such as the one
    // on activation, binds them.
    if (!DM->DB.isAttached())
        return;
    const auto fill = [this](QComboBox *combo, const QString &field, CodeList list) {
        // The two lists run in parallel, so an index in the box is also the index of its code.
        // Both start with an empty entry, which stands for no code, so the first real code has
        // index 1.
        QStringList codes{QString()}, names{QString()};
        for (const CodeAndName &r : readCodeList(DM->DB, list)) {
            codes << FieldMapper::plainText(r.code);
            names << r.name;
        }
        combo->clear();
        combo->addItems(names);
        // The first call binds the combo box; later calls only replace its codes, so that it is
        // not bound twice. The kind list gets the same writer as the typed box, so both ways of
        // choosing a kind follow the same rules.
        if (!m_mapper->controls().contains(combo)) {
            m_mapper->bind(combo, field, codes);
            if (field == u"ATTR"_s)
                m_mapper->setWriter(combo, [](const QVariant &v) { detailrules::SetPersonKind(*DM, v); });
        } else {
            m_mapper->setCodes(combo, codes);
        }
    };
    fill(m_kindList, u"ATTR"_s, CodeList::DetailKinds);
    fill(m_groupList, u"GSND"_s, CodeList::VoucherGroups);
}

// ---------------------------------------------------------------- following the record

void DetailAccountsWindow::stateChanged()
{
    // Everything below follows from this one flag, apart from the block for a new record. The
    // handler sets the state outright instead of toggling it, so it can be called at any time, as
    // the constructor does.
    const bool on = editing();
    // In browse mode the navigation box stands where the code box is.
    m_codeStack->setCurrentIndex(on ? 0 : 1);
    for (QWidget *w : std::initializer_list<QWidget *>{m_kindList, m_groupList, m_status, m_personality, kindsList})
        w->setEnabled(on);
    for (const char *f : {"SDAT", "IDAT", "BDAT", "GVDT"})
        if (QLineEdit *e = edit(QString::fromLatin1(f)))
            e->setEnabled(on);
    m_addresses->view()->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    if (m_person.state() == fb::DatasetState::Insert) {
        // A new account starts with no kind ticked; choosing its kind ticks it.
        m_filling = true;
        for (int i = 0; i < m_ticks.kinds.size(); ++i) {
            m_ticks.ticked[i] = false;
            // The item of the previous account's main kind was locked and disabled; a new account
            // must be able to tick it again.
            m_ticks.locked[i] = false;
            if (QListWidgetItem *item = kindsList->item(i)) {
                item->setCheckState(Qt::Unchecked);
                item->setFlags(item->flags() | Qt::ItemIsEnabled);
            }
        }
        m_filling = false;
        // Remembers the kind the new record starts with, so that the data handler ticks kinds only
        // when another kind is assigned.
        m_lastAttr = int(m_person.asInt(u"ATTR"_s));
        // Focus goes to the kind first, because choosing it can propose the code. While the window
        // is not yet visible the step is skipped.
        if (QLineEdit *k = edit(u"ATTR"_s); k && k->isVisible() && k->isEnabled())
            k->setFocus();
    }
    updateNameReadOnly();
}

void DetailAccountsWindow::rowChanged()
{
    // An open but empty table has no current record, so the navigation box is cleared and kind and
    // code count as 0.
    const bool row = m_person.isOpen() && !m_person.isEmpty();
    m_navBox->setText(row ? FieldMapper::plainText(m_person.value(u"CODE"_s)) : QString());
    m_lastAttr = row ? int(m_person.asInt(u"ATTR"_s)) : 0;
    // Another record (a save reads the rows again without moving).
    const qint64 code = row ? qint64(m_person.asDouble(u"CODE"_s)) : 0;
    // Reads the kinds again only for another code, or to clear the list when there is no record.
    // During an edit the ticks may hold unsaved choices and must not be replaced by the stored
    // ones.
    if (m_person.state() != fb::DatasetState::Edit && (code != m_shownCode || !row))
        tickAccountKinds();
}

void DetailAccountsWindow::updateNameReadOnly()
{
    // The name can be typed for a new account, or when the permission item in the menu is ticked;
    // otherwise the box stays read-only even during an edit.
    if (QLineEdit *name = edit(u"NAME"_s))
        m_mapper->setAlwaysReadOnly(name, !(m_person.state() == fb::DatasetState::Insert || codeNameEditingAllowed()));
}

// ---------------------------------------------------------------- kinds

void DetailAccountsWindow::reloadKindList()
{
    // The order counts: the kinds are loaded into m_ticks, then one list item is made for each,
    // and only then can the current account's ticks be set by index. Without a database the list
    // ends up empty.
    m_ticks.reset(DM->DB.isAttached() ? kindlists::load(DM->DB) : QList<KindRow>());
    fillKindList();
    tickAccountKinds();
}

// Makes the items in the order of m_ticks.kinds. Other methods use one index for both, so the list
// must not be sorted or filtered on its own.
void DetailAccountsWindow::fillKindList()
{
    m_filling = true;
    kindsList->clear();
    for (const KindRow &k : m_ticks.kinds) {
        auto *item = new QListWidgetItem(detailkinds::detailKindItem(k.code, k.name), kindsList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
}

// Rebuilds all the ticks from two sources: ATTR gives the main kind, and the stored memberships of
// the code give the others. It replaces whatever was ticked before, so callers have to leave it
// out where unsaved ticks must survive.
void DetailAccountsWindow::tickAccountKinds()
{
    // A record being inserted counts as a row even when the table is still empty, so the kind
    // chosen for the very first account gets its tick.
    const bool row = m_person.isOpen() && (!m_person.isEmpty() || m_person.state() == fb::DatasetState::Insert);
    const int attr = row ? int(m_person.asInt(u"ATTR"_s)) : 0;
    // The code is read as a double and cut to an integer. This loses nothing for codes of the 9
    // digits the box allows, as a double holds whole numbers exactly up to 2^53.
    const qint64 code = row ? qint64(m_person.asDouble(u"CODE"_s)) : 0;
    QList<int> members;
    // A code of 0 means no record or a new one without a code, so there are no stored memberships
    // to read.
    if (code != 0) {
        try {
            // A failed read is reported and leaves members empty; the method goes on, so the main
            // kind is still handed to tickMembership().
            members = detailkinds::kindsOf(DM->DB, code);
        } catch (const fb::DbError &) {
            MainWindow::showMessage(u"فايل Blnk وجود ندارد، براي رفع مشكل در منوي پرونده گزينه مرتب سازي بانک اطلاعاتی را اجرا نمائيد"_s,
                           MsgErrorIn, QString());
        }
    }
    kindlists::tickMembership(m_ticks, attr, members);
    m_shownCode = code;
    m_filling = true;
    for (int i = 0; i < m_ticks.kinds.size(); ++i) {
        QListWidgetItem *item = kindsList->item(i);
        if (!item)
            continue;
        item->setCheckState(m_ticks.ticked[i] ? Qt::Checked : Qt::Unchecked);
        // The main kind's item stays ticked.
        item->setFlags(m_ticks.locked[i] ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled);
    }
    m_filling = false;
    kindsList->viewport()->update();
}

// Ticks or clears one kind by its code and returns whether that was accepted. It refuses a code
// not in the list, the locked main kind, and a record that cannot be put into edit; the list's
// handler then puts the check mark back.
bool DetailAccountsWindow::tickKind(int code, bool on)
{
    const int i = m_ticks.indexOf(code);
    if (i < 0 || m_ticks.locked[i])
        return false;
    // The ticks are written only after a post, so changing one has to open an edit first. Without
    // it there would be nothing to save and the change would not be stored.
    if (!editing()) {
        try {
            m_person.edit();
        } catch (const std::exception &) {
            return false;
        }
    }
    m_ticks.setTicked(i, on);
    // Sets the item too, so that list and m_ticks agree when the call did not come from a click on
    // the item.
    if (QListWidgetItem *item = kindsList->item(i)) {
        m_filling = true;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
    }
    return true;
}

// Stores the ticked kinds under the record's current code. It has to run after the post, when that
// code is the saved one; without a code there is nothing to store them under.
void DetailAccountsWindow::writeTickedKinds()
{
    if (!m_person.isOpen() || m_person.isNull(u"CODE"_s))
        return;
    QList<int> kinds = m_ticks.tickedCodes();
    // The main kind belongs to every account, ticked or not.
    const int attr = int(m_person.asInt(u"ATTR"_s));
    // The main kind is added only if the kind list knows it, and is put first. With 3 and 7 ticked
    // and ATTR = 5, the kinds written are 5, 3, 7.
    if (attr > 0 && m_ticks.indexOf(attr) >= 0 && !kinds.contains(attr))
        kinds.prepend(attr);
    detailkinds::writeKinds(DM->DB, qint64(m_person.asDouble(u"CODE"_s)), kinds);
}

// Adds the handler that saves the kinds. A property on the data module records that this is done,
// since the data module outlives the window and a second handler would write the kinds twice for
// each save.
void InstallDetailWindowEvents(DataModule &dm)
{
    static const char *done = "pelDetailWindowEvents";
    if (dm.property(done).toBool())
        return;
    dm.setProperty(done, true);
    // The kinds are written once the detail account itself is stored, so a
    // refused save (a duplicate code among them) leaves every BLNK row as it was.
    AddHandler(dm.person.afterPost, [](fb::Dataset &) {
        // The window is looked up at the time of the post and not captured, so the handler stays
        // valid after the window is gone. Accounts saved while it is closed get no kinds from
        // here.
        if (openWindow)
            openWindow->writeTickedKinds();
    });
}

// ---------------------------------------------------------------- boxes

bool DetailAccountsWindow::eventFilter(QObject *o, QEvent *e)
{
    if (!m_addresses) // still being built
        return ChildForm::eventFilter(o, e);
    if (o == m_navBox) {
        if (e->type() == QEvent::FocusIn) {
            m_navBox->selectAll();
            // Remembers the number the box had on entry, so that leaving it unchanged starts no
            // search.
            m_navOnEntry = m_navBox->text().toLongLong();
        } else if (e->type() == QEvent::FocusOut) {
            navigationLeft();
        }
        return false;
    }
    if (o == m_addresses->view() || o == m_addresses->view()->viewport()) {
        // Taken away from the grid, so that a double click opens the pick list instead of a cell
        // editor.
        if (e->type() == QEvent::MouseButtonDblClick) {
            addressPickList();
            return true;
        }
        if (e->type() == QEvent::KeyPress && o == m_addresses->view()) {
            auto *k = static_cast<QKeyEvent *>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            // Must be tested before plain Enter, which would otherwise also catch Ctrl+Enter and
            // move to the next column.
            if (enter && (k->modifiers() & Qt::ControlModifier)) {
                addressPickList();
                return true;
            }
            if (enter) { // (keys of an open cell editor go to the editor)
                addressEnter(m_addresses);
                return true;
            }
        }
        return false;
    }
    auto *box = qobject_cast<QLineEdit *>(o);
    if (!box)
        return ChildForm::eventFilter(o, e);
    const QString field = box->objectName();
    if (e->type() == QEvent::FocusIn) {
        // Sets the read-only state afresh as the box is entered, so that it matches the record's
        // state and the menu item at that moment.
        if (field == u"NAME"_s)
            updateNameReadOnly();
        else if (field == u"NAM1"_s)
            KeyboardLayout::activate(u"00000409"_s);
    } else if (e->type() == QEvent::FocusOut) {
        if (field == u"NAM1"_s)
            KeyboardLayout::activate(u"00000429"_s);
        else if (field == u"NAM2"_s)
            KeyboardLayout::activate(u"00000409"_s);
    } else if (e->type() == QEvent::MouseButtonDblClick) { // also Ctrl+Enter
        if (field == u"ATTR"_s || field == u"GSND"_s || field == u"NFLT"_s) {
            openList(box);
            return true;
        }
        // The calendar opens only during an edit, but the double click is used up either way, so
        // it does not go on to select text in the masked box.
        if (field == u"SDAT"_s || field == u"IDAT"_s || field == u"BDAT"_s || field == u"GVDT"_s) {
            if (s_Main && editing())
                s_Main->pickDateInto(box);
            return true;
        }
    }
    return ChildForm::eventFilter(o, e);
}

// Moves to the account whose code was typed in the navigation box. After a search the focus
// returns to the box: with 1205 typed, the first Tab finds the account and comes back, and a
// second Tab leaves, because the number is now unchanged.
void DetailAccountsWindow::navigationLeft()
{
    // Empty or non-numeric text gives 0. It is then searched for like any other code and, if no
    // account has it, ends with the beep and the current code put back.
    const qint64 typed = m_navBox->text().toLongLong();
    if (typed == m_navOnEntry)
        return;
    if (!m_person.locate(u"CODE"_s, typed)) {
        QApplication::beep();
        m_navBox->setText(FieldMapper::plainText(m_person.value(u"CODE"_s)));
    }
    // Read again from the box and not taken from typed, because after a failed search the box
    // shows the current account's code.
    m_navOnEntry = m_navBox->text().toLongLong();
    m_navBox->setFocus();
}

// Opens the list that belongs to the given box: the combo box beside it, the personality box
// itself, or the dialog for NFLT. It works only during an edit, since a choice would change the
// record.
void DetailAccountsWindow::openList(QWidget *box)
{
    if (!editing()) {
        MainWindow::showMessage(notEditingText(), MsgErrorIn, QString());
        return;
    }
    const QString field = box ? box->objectName() : QString();
    if (field == u"ATTR"_s) {
        m_kindList->setFocus();
        m_kindList->showPopup();
    } else if (field == u"GSND"_s) {
        m_groupList->setFocus();
        m_groupList->showPopup();
    } else if (box == m_personality) {
        m_personality->showPopup();
    } else if (field == u"NFLT"_s) {
        PickListDialog *p = pickListDialog();
        p->Label_Type->setText(u"NFLT"_s);
        // The dialog starts with the present value, and the record is written only when it is
        // accepted, so cancelling leaves the field as it was.
        p->Edit_Text->setText(m_person.asString(u"NFLT"_s));
        if (p->exec() == 1)
            runCommand([&] { m_person.setValue(u"NFLT"_s, p->Edit_Text->text()); });
    }
}

// Opens the pick list for the current address cell. It is the common target of the "..." button,
// the double click, Ctrl+Enter and the grid's menu, so the checks are made here and not by the
// callers.
void DetailAccountsWindow::addressPickList()
{
    if (!editing()) {
        MainWindow::showMessage(notEditingText(), MsgErrorIn, QString());
        return;
    }
    const QModelIndex idx = m_addresses->view()->currentIndex();
    const QString field = m_addresses->fieldOf(m_addresses->proxy()->mapToSource(idx).column());
    // Maps a grid field to the name of its list. Columns not named here have no list and end the
    // call without a message.
    const QHash<QString, QString> keys{
        {u"FTYPE"_s, u"AddressType"_s}, {u"OSTAN"_s, u"AddressOstan"_s}, {u"SHAHR"_s, u"AddressShahr"_s}};
    if (!keys.contains(field))
        return;
    fb::Dataset &address = DM->address;
    PickListDialog *p = pickListDialog();
    p->Label_Type->setText(keys.value(field));
    p->Edit_Text->setText(address.isEmpty() ? QString() : address.asString(field));
    if (p->exec() != 1)
        return;
    runCommand([&] {
        // A value can be set only on a row in edit: an empty table gets a new address, otherwise
        // the current one is opened. An address already being typed is left in its state, so
        // nothing typed in it is lost.
        if (address.state() == fb::DatasetState::Browse) {
            if (address.isEmpty())
                address.append();
            else
                address.edit();
        }
        address.setValue(field, p->Edit_Text->text());
    });
}

// ---------------------------------------------------------------- window menu

void DetailAccountsWindow::prepareMenu()
{
    // Runs each time the menu is about to show, so the items follow the rights of that moment.
    allowCodeAndNameChangeAction->setEnabled(CanRight6);
    turnoverAction->setEnabled(CanRight6);
    mergeAction->setEnabled(CanRight6);
    // The ledger item follows the main window's own action, so it is enabled here exactly when the
    // ledger can be opened from there. Without a main window it is disabled.
    QAction *ledger = s_Main ? s_Main->action(u"Action_M133"_s) : nullptr;
    ledgerAction->setEnabled(ledger && ledger->isEnabled());
    balanceAction->setEnabled(true);
}

void DetailAccountsWindow::toggleNameEditing()
{
    // The right is checked again although prepareMenu() disables the item, and the check mark is
    // taken back, as codeNameEditingAllowed() reads it directly. setChecked() does not emit
    // triggered, so this does not call itself.
    if (!CanRight6) {
        allowCodeAndNameChangeAction->setChecked(false);
        return;
    }
    updateNameReadOnly();
    if (QLineEdit *bank = edit(u"BANK"_s))
        bank->setFocus();
}

void DetailAccountsWindow::openTurnover()
{
    if (m_person.isEmpty())
        return;
    runCommand([this] {
        showTurnover(turnover::forDetailAccount(qint64(m_person.asDouble(u"CODE"_s)),
                                                m_person.asString(u"NAME"_s).trimmed(), Session().year()));
    });
}

void DetailAccountsWindow::openLedger()
{
    if (!s_Main || m_person.isEmpty())
        return;
    QWidget *ledger = s_Main->openChild(u"H32C"_s, this);
    // Called by name, so this code needs no knowledge of the ledger window's class. The method
    // there must stay invokable under this name with a single qint64, because a mismatch shows
    // only at run time.
    if (ledger)
        QMetaObject::invokeMethod(ledger, "showDetailAccount", Q_ARG(qint64, qint64(m_person.asDouble(u"CODE"_s))));
}

void DetailAccountsWindow::showBalance()
{
    if (m_person.isEmpty())
        return;
    runCommand([this] {
        // An empty limit gives no decimal, and the balance is then worked out with a default Money
        // in its place.
        const std::optional<fb::Decimal> limit = fb::toDecimal(m_person.value(u"ETEB"_s));
        const DetailBalance b = detailaccounts::balance(DM->DB, qint64(m_person.asDouble(u"CODE"_s)), Session().year(),
                                                        limit ? Money::fromScaled(limit->value, limit->scale) : Money());
        MainWindow::showMessage(b.noticeText(), MsgNotice);
    });
}

// Lets the user choose the target account in the search popup and hands it to mergeInto(), which
// asks and does the work.
void DetailAccountsWindow::mergeAccounts()
{
    if (m_person.isEmpty())
        return;
    SearchPopupWindow *p = searchPopup();
    p->sourceTable = &DM->person;
    // The popup object is fetched rather than made here, so its columns, condition and filter text
    // are all set before it runs; otherwise values from an earlier search could still apply.
    p->L_Fld1 = u"Code"_s;
    p->L_Fld2 = u"Name"_s;
    p->L_Fld3.clear();
    p->L_Cond = {};
    p->filterEdit->clear();
    const int answer = p->exec();
    p->Tag = 0;
    if (answer != QDialog::Accepted || !p->chosenCode().isValid())
        return;
    mergeInto(qint64(p->chosenCode().toDouble()), p->chosenName());
}

// Moves the turnover of the current account to the target. The checks run from cheap to final: the
// same account is refused at once, then the user is warned that the move cannot be undone, and
// only then is the data touched.
void DetailAccountsWindow::mergeInto(qint64 target, const QString &targetName)
{
    const qint64 code = qint64(m_person.asDouble(u"CODE"_s));
    const QString name = m_person.asString(u"NAME"_s).trimmed();
    if (target == code) {
        MainWindow::showMessage(detailaccounts::sameAccountMessage(), MsgErrorIn, QString());
        return;
    }
    const QString from = QString::number(code) + u" - "_s + name;
    const QString to = QString::number(target) + u" - "_s + targetName;
    if (MainWindow::showMessage(u" در صورت ادامه گردش کد "_s + from + u" بصورت برگشت ناپذير به کد "_s + to
                           + u" منتقل خواهد شد، ادامه؟"_s,
                       MsgWarningAsk, QString())
        == MsgNo)
        return;
    runCommand([&] {
        const detailaccounts::MergeOutcome out = detailaccounts::mergeTurnover(code, target);
        // The merge can decline without throwing; it then gives its reason in refusal, and the
        // message of success must not follow.
        if (!out.done) {
            MainWindow::showMessage(out.refusal, MsgErrorIn, QString());
            return;
        }
        MainWindow::showMessage(u" انتقال گردش کد "_s + from + u" به کد "_s + to + u" به پايان رسيد. "_s, MsgNotice);
    });
}
