/*
 * Builds two data windows over datasets that belong to the shared data module DM, and registers
 * them with two dialogs by name. Edit boxes are tied to fields through box(), while grids show the
 * same datasets through a DatasetModel, so both follow one current row. In the currencies window
 * the state of Arz governs the rates: an observer enables or disables the rate grid and its
 * buttons, and focus entering the grid posts the currency and reopens it. DM must exist before
 * either data window is built, which the registered factories check.
 */
#include "data/ReferenceWindows.h"

#include "data/DataModule.h"
#include "data/FieldBinding.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/session/DatasetNavigable.h"
#include "mainwindow/MainWindow.h"
#include "shell/FieldKeysMenu.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/PickListDialog.h"
#include "shell/ProgramFont.h"
#include "shell/RepeatWarningDialog.h"
#include "shell/SilentAbort.h"
#include "shell/WindowFactories.h"

#include <QAction>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs a dataset command from a button; refusals have shown their message.
template <typename F> void guarded(F &&f)
{
    // Only SilentAbort ends here; an exception of another type passes on to the caller. A command
    // of several steps stops at the step that threw, and the rest are skipped.
    try {
        f();
    } catch (const SilentAbort &) { // fb::Abort too
    }
}

// Creates the box and its binding together, so callers get a box already tied to its field;
// `numeric` is handed on to the binding and is set for the codes and the subunit factor.
QLineEdit *box(QWidget *parent, fb::Dataset &ds, const QString &field, bool numeric)
{
    auto *e = new QLineEdit(parent);
    new FieldBinding(ds, field, e, numeric);
    return e;
}

// The boxes' popup: "فيلد بعدي" (Enter), "آيتم بعدي" (Down) and "فيلد قبـلي"
// (Up), the window's own keys in the box that has the keyboard.
void addMovePopup(QWidget *form, const QList<QLineEdit *> &boxes)
{
    QMenu *menu = FieldKeysMenu::make(form, QStringLiteral("PopupMenu1"),
                                      {{QStringLiteral("N_NextField"), QStringLiteral("فيلد بعدي"), QKeySequence(Qt::Key_Return)},
                                       {QStringLiteral("N_NextItem"), QStringLiteral("آيتم بعدي"), QKeySequence(Qt::Key_Down)},
                                       {QStringLiteral("N_PriorField"), QStringLiteral("فيلد قبـلي"), QKeySequence(Qt::Key_Up)}});
    FieldKeysMenu::showOver(menu, QList<QWidget *>(boxes.begin(), boxes.end()));
}

// Insert counts as well as Edit, so a new currency that has not been posted yet also opens its
// rates.
bool editing(const fb::Dataset &ds)
{
    return ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert;
}

} // namespace

// ---- voucher groups ----------------------------------------------------------

VoucherGroupsWindow::VoucherGroupsWindow(QWidget *parent)
    : ChildForm(QStringLiteral("GSndC"), QStringLiteral("گروه بندي اسناد حسابداري"), 4038, parent),
      m_nav(new DatasetNavigable(DM->GSnd, this))
{
    setFont(ProgramFont::font());
    // Qt's default tab order follows creation: code, name, then the grid. The event filter relies
    // on the same order when it sends Up from the grid to the name box.
    codeEdit = box(this, DM->GSnd, QStringLiteral("CODE"), true);
    nameEdit = box(this, DM->GSnd, QStringLiteral("NAME"), false);
    groupsGrid = new PelGrid(this);
    auto *model = new fb::DatasetModel(DM->GSnd, this);
    model->setColumns({QStringLiteral("NAME")});
    groupsGrid->setModel(model);
    groupsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupsGrid->view()->setColumnWidth(0, 192);
    // The filter sits on the inner view, which receives the keys, and not on the PelGrid around
    // it.
    groupsGrid->view()->installEventFilter(this);
    addMovePopup(this, {codeEdit, nameEdit});
    // Labels are set on the shared dataset, so they outlast this window.
    DM->GSnd.setFieldLabel(QStringLiteral("CODE"), QStringLiteral("کد گروه سند"));
    DM->GSnd.setFieldLabel(QStringLiteral("NAME"), QStringLiteral("نام گروه سند"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("كد گروه سند"), codeEdit);
    form->addRow(QStringLiteral("نام گروه سند"), nameEdit);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(groupsGrid, 1);
}

NavigableDataset *VoucherGroupsWindow::navigatorDataset() const { return m_nav; }

void VoucherGroupsWindow::rereadTables() { DM->GSnd.refreshIfIdle(); }

bool VoucherGroupsWindow::eventFilter(QObject *o, QEvent *e)
{
    // Up at the first row leaves the grid for the previous control.
    if (o == groupsGrid->view() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up
        && groupsGrid->view()->currentIndex().row() <= 0) {
        // A row of 0 or less also covers -1, the row of an invalid index, so Up leaves an empty
        // grid too. Returning true keeps the view from handling the key as well.
        nameEdit->setFocus();
        return true;
    }
    return ChildForm::eventFilter(o, e);
}

// ---- currencies ----------------------------------------------------------------

CurrenciesWindow::CurrenciesWindow(QWidget *parent)
    : ChildForm(QStringLiteral("ArzC"), QStringLiteral("انواع ارز"), 1243, parent),
      m_nav(new DatasetNavigable(DM->Arz, this))
{
    setFont(ProgramFont::font());
    fb::Dataset &arz = DM->Arz;
    fb::Dataset &rates = DM->Arz_D;
    codeEdit = box(this, arz, QStringLiteral("CODE"), true);
    nameEdit = box(this, arz, QStringLiteral("NAME"), false);
    subunitEdit = box(this, arz, QStringLiteral("CENT"), false);
    subunitFactorEdit = box(this, arz, QStringLiteral("ZCENT"), true);
    addMovePopup(this, {codeEdit, nameEdit, subunitEdit, subunitFactorEdit});

    // The currency's own fields as searches, sorts and exports name them.
    arz.setFieldLabel(QStringLiteral("CODE"), QStringLiteral("كد ارز"));
    arz.setFieldLabel(QStringLiteral("NAME"), QStringLiteral("نام ارز"));
    arz.setFieldLabel(QStringLiteral("ZRIB"), QStringLiteral("في ارز بريال"));
    arz.setFieldLabel(QStringLiteral("CENT"), QStringLiteral("واحد خرد"));
    arz.setFieldLabel(QStringLiteral("ZCENT"), QStringLiteral("ضريب تبديل واحد خرد به واحد ارز"));
    rates.setFieldLabel(QStringLiteral("DAT"), QStringLiteral("از تاريخ"));
    rates.setFieldLabel(QStringLiteral("ZARIB"), QStringLiteral("نرخ بريال"));
    ratesGrid = new PelGrid(this);
    auto *model = new fb::DatasetModel(rates, this);
    model->setColumns({QStringLiteral("DAT"), QStringLiteral("ZARIB")});
    ratesGrid->setModel(model);
    ratesGrid->view()->setColumnWidth(0, 107);
    ratesGrid->view()->setColumnWidth(1, 102);
    // Brings both FocusIn, which triggers enterRates(), and the Up key to eventFilter().
    ratesGrid->view()->installEventFilter(this);
    auto *pick = new QAction(QStringLiteral("انتخاب گزینه ها"), ratesGrid->view());
    pick->setObjectName(QStringLiteral("N_PickDate"));
    pick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Ctrl+Enter fires only while the grid view itself has the focus, so it does not act in the
    // boxes above.
    pick->setShortcutContext(Qt::WidgetShortcut);
    pick->setShortcutVisibleInContextMenu(true);
    connect(pick, &QAction::triggered, this, &CurrenciesWindow::pickRateDate);
    ratesGrid->view()->addAction(pick);
    ratesGrid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);

    RateBox = new QGroupBox(QStringLiteral("کنترل رديفهاي تغییر قیمت"), this);
    auto *navLay = new QHBoxLayout(RateBox);
    // Capturing `rates` by reference is fine beyond the constructor: it refers to DM's Arz_D
    // itself, not to a local object.
    const QList<QPair<QString, std::function<void()>>> commands{
        {QStringLiteral("|<"), [&rates] { rates.first(); }},     {QStringLiteral("<"), [&rates] { rates.prior(); }},
        {QStringLiteral(">"), [&rates] { rates.next(); }},       {QStringLiteral(">|"), [&rates] { rates.last(); }},
        {QStringLiteral("+"), [&rates] { rates.append(); }},     {QStringLiteral("-"), [&rates] { rates.remove(); }},
        {QStringLiteral("ويرايش"), [&rates] { rates.edit(); }}, {QStringLiteral("ثبت"), [&rates] { rates.post(); }},
        {QStringLiteral("انصراف"), [&rates] { rates.cancel(); }}};
    for (const auto &c : commands) {
        auto *b = new QToolButton(RateBox);
        b->setText(c.first);
        // Copies the command into the slot, because `commands` is gone once the constructor
        // returns. guarded() keeps a refused command from throwing into Qt's signal code.
        connect(b, &QToolButton::clicked, this, [f = c.second] { guarded(f); });
        navLay->addWidget(b);
        RateNavigator << b;
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("كد ارز"), codeEdit);
    form->addRow(QStringLiteral("نام ارز"), nameEdit);
    form->addRow(QStringLiteral("واحد خرد"), subunitEdit);
    form->addRow(QStringLiteral("ضريب تبديل واحد خرد به ارز"), subunitFactorEdit);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(ratesGrid, 1);
    lay->addWidget(RateBox);

    // Runs on each reported change of Arz, whatever its kind, since the handler reads the state
    // afresh.
    m_observer = arz.addObserver([this](const fb::DatasetChange &) { updateRateControls(); });
    // By the time destroyed is emitted the window's own members are gone, so the observer number
    // is captured by value. DM is tested because it may have been torn down before the window.
    connect(this, &QObject::destroyed, [obs = m_observer] {
        if (DM)
            DM->Arz.removeObserver(obs);
    });
    // The observer reports only later changes, so the starting state is applied here: with Arz
    // merely browsing, the rates begin disabled.
    updateRateControls();
}

NavigableDataset *CurrenciesWindow::navigatorDataset() const { return m_nav; }

void CurrenciesWindow::rereadTables()
{
    for (fb::Dataset *ds : {&DM->Arz, &DM->Arz_D})
        ds->refreshIfIdle();
}

void CurrenciesWindow::updateRateControls()
{
    const bool on = DM && editing(DM->Arz);
    ratesGrid->setEnabled(on);
    RateBox->setEnabled(on);
}

// Called on each FocusIn of the rate grid; it does nothing unless the currency is in Edit or
// Insert.
void CurrenciesWindow::enterRates()
{
    fb::Dataset &arz = DM->Arz;
    if (!editing(arz))
        return;
    // Posting first stores the currency before rates are typed under it, and edit() then brings
    // back the state that keeps the grid enabled. If post() throws SilentAbort, edit() is not
    // reached.
    guarded([&arz] {
        arz.post();
        arz.edit();
    });
    // Puts the cursor in the first column, the date, on the row it was on: row 3 stays 3, while -1
    // (no current cell) becomes 0.
    ratesGrid->view()->setCurrentIndex(ratesGrid->proxy()->index(std::max(0, ratesGrid->view()->currentIndex().row()), 0));
}

void CurrenciesWindow::pickRateDate()
{
    // The column is recognised by its field name rather than its position, so the key does nothing
    // on the rate column or without a current cell.
    const QModelIndex cur = ratesGrid->view()->currentIndex();
    if (!cur.isValid() || ratesGrid->fieldOf(cur.column()).compare(QLatin1String("DAT"), Qt::CaseInsensitive) != 0
        || !s_Main)
        return;
    // A box that is never shown carries the date into the picker as text and back out. It lives
    // only for this call, and its text is read as soon as pickDateInto() returns.
    QLineEdit dateBox;
    dateBox.setText(FormatDateInt(cur.data(Qt::EditRole).toLongLong()));
    s_Main->pickDateInto(&dateBox);
    // Only a positive number is written, so a result of 0 leaves the cell as it was.
    const qint64 date = DateTextToInt(dateBox.text());
    if (date > 0)
        ratesGrid->proxy()->setData(cur, date);
}

bool CurrenciesWindow::eventFilter(QObject *o, QEvent *e)
{
    if (o == ratesGrid->view()) {
        if (e->type() == QEvent::FocusIn)
            enterRates();
        // Up on the first row, or with no current row, goes to the subunit factor, the last box
        // above the grid; on lower rows the view moves the cursor as usual.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up
            && ratesGrid->view()->currentIndex().row() <= 0) {
            subunitFactorEdit->setFocus();
            return true;
        }
    }
    return ChildForm::eventFilter(o, e);
}

// Must run before a window is requested by one of these names. DM is tested when a window is
// opened, not at registration, so registering before the data module exists is allowed.
void RegisterReferenceWindows()
{
    WindowFactories::add(QStringLiteral("GSndC"),
                         [](QWidget *parent) -> QObject * { return DM ? new VoucherGroupsWindow(parent) : nullptr; });
    WindowFactories::add(QStringLiteral("ArzC"),
                         [](QWidget *parent) -> QObject * { return DM ? new CurrenciesWindow(parent) : nullptr; });
    // The last two factories ignore the parent passed in and return whatever their dialog function
    // supplies, with no test of DM.
    WindowFactories::add(QStringLiteral("P_ShrhC"), [](QWidget *) -> QObject * { return pickListDialog(); });
    WindowFactories::add(QStringLiteral("RepeatFrmC"), [](QWidget *) -> QObject * { return repeatWarningDialog(); });
}
