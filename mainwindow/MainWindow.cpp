/*
 * Runs the program's main window: it builds the actions, menus, toolbars, child-window area and
 * status bar, then opens and closes other windows on request. Actions are kept in one map by name,
 * so a menu item, a toolbar button and a shortcut can share one QAction and its enabled state. An
 * activated child passes through onSubWindowActivated and registerActiveChild, which set the
 * rights, the dataset behind the record buttons and the tab; unregisterChild takes these back when
 * it closes. Much of the user's work runs inside guarded, which catches exceptions before they
 * reach Qt's event loop. Login and database work goes through ShellHooks, whose entries may be
 * empty and are tested before each call.
 */
#include "mainwindow/MainWindow.h"
#include "shell/FocusMark.h"
#include "shell/FocusReturn.h"
#include "shell/LayoutTabOrder.h"
#include "shell/FormKeys.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"
#include "shell/AboutBox.h"
#include "shell/AppPaths.h"
#include "shell/ChildForm.h"
#include "shell/BackgroundPicture.h"
#include "shell/DbService.h"
#include "shell/ExitBackup.h"
#include "shell/HelpContext.h"
#include "shell/HelpWindow.h"
#include "shell/KeyboardLayout.h"
#include "shell/MainMenu.h"
#include "mainwindow/MainWindowEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/NavigatorSources.h"
#include "shell/PersianDate.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"
#include "shell/RecordActions.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "shell/EventGuard.h"
#include "shell/Splash.h"
#include "shell/ToolbarIcons.h"
#include "shell/TreeRowNavigator.h"
#include "shell/WindowFactories.h"

#include <QAbstractButton>
#include <QTreeView>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

// Set by the constructor and cleared by the destructor; code that may run without a main window
// has to test it for null.
MainWindow *s_Main = nullptr;

namespace {
// Pixel widths of the seven status panels. For panels 2 to 6 they are lower limits, since
// buildStatusBar widens those to fit their text.
constexpr int kPanelWidths[7] = {50, 150, 100, 70, 130, 55, 250};

struct RecordActionDef
{
    RecordAction action;
    QString caption;
    const char *icon;
};

// A static inside the function is built on first use, which keeps the strings out of program
// start-up. buildActions and updateRecordActions both walk this list, so an entry added here gets
// its action and its enabled state together.
const std::vector<RecordActionDef> &recordActionDefs()
{
    static const std::vector<RecordActionDef> defs = {
        {RecordAction::First, u"ابتدا"_s, "first"},     {RecordAction::Prior, u"قبلي"_s, "prior"},
        {RecordAction::Next, u"بعدي"_s, "next"},        {RecordAction::Last, u"انتها"_s, "last"},
        {RecordAction::Insert, u"اضافه"_s, "insert"},   {RecordAction::Edit, u"ويرايش"_s, "edit"},
        {RecordAction::Post, u"ثبت"_s, "post"},         {RecordAction::Cancel, u"انصراف"_s, "cancel"},
        {RecordAction::Delete, u"حذف"_s, "delete"},     {RecordAction::Refresh, u"تازه سازي"_s, "refresh"},
    };
    return defs;
}

// Items of the hidden Edit menu: name, caption, shortcut, action it executes.
struct EditItem
{
    const char *item;
    QString caption;
    QKeySequence key;
    const char *executes;
};

// These items hold no behaviour of their own: each triggers the action named last in its row, so
// Ctrl+W runs DataSetPost1 and obeys that button's enabled state.
const std::vector<EditItem> &hiddenEditItems()
{
    static const std::vector<EditItem> items = {
        {"N2", u"ويرايش"_s, QKeySequence(Qt::CTRL | Qt::Key_E), "DataSetEdit1"},
        {"N77", u"اضافه"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert), "DataSetInsert1"},
        {"N98", u"حذف"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), "DataSetDelete1"},
        {"N91", u"ثبت"_s, QKeySequence(Qt::CTRL | Qt::Key_W), "DataSetPost1"},
        {"N90", u"انصراف"_s, QKeySequence(Qt::CTRL | Qt::Key_U), "DataSetCancel1"},
        {"N49", u"تازه سازي"_s, QKeySequence(Qt::CTRL | Qt::Key_F5), "DataSetRefresh1"},
        {"N93", u"قبلي"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp), "DataSetPrior1"},
        {"N94", u"بعدي"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown), "DataSetNext1"},
        {"N95", u"ابتدا"_s, QKeySequence(Qt::CTRL | Qt::Key_Home), "DataSetFirst1"},
        {"N96", u"انتها"_s, QKeySequence(Qt::CTRL | Qt::Key_End), "DataSetLast1"},
        {"N99", u"ليست"_s, QKeySequence(Qt::CTRL | Qt::Key_L), "ActionList"},
        {"N100", u"جستجو"_s, QKeySequence(Qt::CTRL | Qt::Key_S), "ActionSearch"},
    };
    return items;
}

// Searches by the action name, not the item name, and returns the first match. Null means the
// table has no such entry, which runMenuEntry treats as nothing to do.
const MenuEntry *findEntry(const QString &actionName)
{
    for (const MenuEntry &e : MainMenuEntries())
        if (actionName == QLatin1String(e.action))
            return &e;
    return nullptr;
}
} // namespace

QString NotAvailableText() { return u"اين بخش هنوز در دسترس نيست"_s; }

// ---------------------------------------------------------------- creation

void installFormHelp(MainWindow *main); // MainWindowServices.cpp
void addTabPlaceItems(MainWindow *main, QMenu *place, bool withOff); // MainWindowSettings.cpp

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    // Set before anything is built, so code called during construction can already reach the
    // window.
    s_Main = this;
    focusmark::install(); // every window's focused control shows it has the keyboard
    m_environment = std::make_unique<MainWindowEnvironment>(this);
    // Messages go through programEnvironment(), so the environment is installed before the parts
    // that might need to show one.
    setProgramEnvironment(m_environment.get());
    setObjectName(u"s_Main"_s);
    LastSanadCode = 0;
    KeyboardLayout::activatePersian();
    RepeatedTextCheckOff = false;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    setLayoutDirection(Qt::RightToLeft);
    ProgramFont::load();
    DBConnectionIsFromNetwork = false;
    setWindowTitle(u"نرم افزار حسابداری پلماران"_s);
    setWindowIcon(toolbarIcon(u"app"_s, false));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The order is fixed: menus and toolbars look actions up by name, so the actions must exist
    // first, and the two updates below need all of them.
    buildActions();
    buildMenus();
    buildToolbars();
    buildCentre();
    buildStatusBar();
    buildBackgroundPopup();
    updateRecordActions();
    updateFileMenu();
    resize(1024, 700);
    installFormHelp(this);
    FormKeys::installFilter();
    LayoutTabOrder::installFilter();
}

// Both globals are cleared only if they still refer to this window, so one installed later by
// another window is left in place. The environment is taken out before m_environment frees it.
MainWindow::~MainWindow()
{
    if (s_Main == this)
        s_Main = nullptr;
    if (installedProgramEnvironment() == m_environment.get())
        setProgramEnvironment(nullptr);
}

// Creates an action owned by the window and files it under its name, the key used by action(). A
// second action with the same name would take over the entry. The icon is asked for in the
// window's direction.
QAction *MainWindow::newAction(const QString &name, const QString &text, const QString &icon)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!icon.isEmpty())
        a->setIcon(toolbarIcon(icon, layoutDirection() == Qt::RightToLeft));
    m_actions.insert(name, a);
    return a;
}

void MainWindow::buildActions()
{
    for (const RecordActionDef &d : recordActionDefs()) {
        QAction *a = newAction(RecordActionName(d.action), d.caption, QString::fromLatin1(d.icon));
        // Copied into the lambda, which runs long after this loop.
        const RecordAction ra = d.action;
        connect(a, &QAction::triggered, this, [this, ra] { runRecordAction(ra); });
    }

    struct Plain { const char *name; QString text; const char *icon; };
    const Plain plain[] = {
        {"ActionSearch", u"جستجو"_s, "search"},
        {"ActionList", u"طراحي و ايجاد گزارش (Ctrl+L)"_s, "list"},
        {"ActionPrint", u"چاپ"_s, "print"},
        {"Action6", u"ارسال به Excel"_s, "excel"},
        {"HelpContents1", u"راهنما"_s, "help"},
        {"ActionCloseWindow", u"بستن پنجره فعال"_s, "close"},
        {"EditCopy1", u"كپي"_s, "copy"},
        {"EditCut1", u"برش"_s, "cut"},
        {"EditPaste1", u"چسباندن"_s, "paste"},
        {"EditDelete1", u"حذف"_s, "delete"},
        {"EditUndo1", u"برگشت"_s, "undo"},
    };
    // This loop only creates the actions; their shortcuts and handlers are attached by name below,
    // so a name must match in both places.
    for (const Plain &p : plain)
        newAction(QLatin1String(p.name), p.text, QLatin1String(p.icon));
    action(u"HelpContents1"_s)->setShortcut(QKeySequence(Qt::Key_F1));
    action(u"ActionPrint"_s)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Added to the window itself, so F1 and Ctrl+P do not depend on a menu or toolbar being shown.
    addAction(action(u"HelpContents1"_s));
    addAction(action(u"ActionPrint"_s));
    connect(action(u"HelpContents1"_s), &QAction::triggered, this,
            [this] { showHelp(action(u"HelpContents1"_s)); });
    connect(action(u"ActionList"_s), &QAction::triggered, this, [this] { guarded([this] { openReportBuilder(); }); });
    connect(action(u"ActionSearch"_s), &QAction::triggered, this,
            [this] { guarded([this] { openChild(u"S_CodeC"_s, action(u"ActionSearch"_s)); }); });
    // Printing belongs to the child: the command clicks the print button that child handed over.
    // With no button, or a disabled one, it does nothing.
    connect(action(u"ActionPrint"_s), &QAction::triggered, this, [this] {
        if (activePrintButton && activePrintButton->isEnabled())
            guarded([this] { activePrintButton->click(); });
    });
    // The spreadsheet items, each with its target.
    newAction(u"Action4"_s, u"ارسال به Excel (New File)"_s);
    newAction(u"Action2"_s, u"ارسال به Excel (New Work Book)"_s);
    newAction(u"Action5"_s, u"ارسال به Excel (New Work Sheet)"_s);
    using spreadsheetexport::ExportTarget;
    // The toolbar button Action6 and the menu item Action4 do the same thing; the other two differ
    // in where the sheet goes.
    const QList<QPair<QString, ExportTarget>> targets{{u"Action6"_s, ExportTarget::NewApplication},
                                                      {u"Action4"_s, ExportTarget::NewApplication},
                                                      {u"Action2"_s, ExportTarget::NewWorkbook},
                                                      {u"Action5"_s, ExportTarget::NewWorksheet}};
    // The target is copied under a new name, as a structured binding cannot be captured directly
    // before C++20.
    for (const auto &[name, target] : targets)
        connect(action(name), &QAction::triggered, this, [this, t = target] { guarded([this, t] { exportActiveGrid(t); }); });
    // The toolbar's spreadsheet button by keys too; its tip names the key.
    action(u"Action6"_s)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // Hints that end in ")" are left as they are by buildMenus, which would otherwise add a key of
    // its own.
    action(u"Action6"_s)->setToolTip(u"ارسال به Excel (Ctrl+Shift+E)"_s);
    // Hidden: on no toolbar, without a shortcut; the target stays the one chosen last.
    newAction(u"Action1"_s, u"تهية خروجي Excel"_s)->setToolTip(u"تهية خروجي Excel"_s);
    // The target is read when the action runs, so it repeats the kind of export made last.
    connect(action(u"Action1"_s), &QAction::triggered, this,
            [this] { guarded([this] { exportActiveGrid(m_exportTarget); }); });
    action1Update();
    connect(action(u"ActionCloseWindow"_s), &QAction::triggered, this, &MainWindow::closeActiveChild);
    connect(action(u"EditCopy1"_s), &QAction::triggered, this, [this] { editCommand("copy"); });
    connect(action(u"EditCut1"_s), &QAction::triggered, this, [this] { editCommand("cut"); });
    connect(action(u"EditPaste1"_s), &QAction::triggered, this, [this] { editCommand("paste"); });
    connect(action(u"EditDelete1"_s), &QAction::triggered, this, [this] { editCommand("del"); });
    connect(action(u"EditUndo1"_s), &QAction::triggered, this, [this] { editCommand("undo"); });
    // The text controls keep their own Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+Z and Delete.
    action(u"ActionSearch"_s)->setToolTip(u"منوي جستجوي اطلاعات (Ctrl+S)"_s);
    action(u"EditCopy1"_s)->setToolTip(u"كپي (Ctrl+C)"_s);
    action(u"EditCut1"_s)->setToolTip(u"برش (Ctrl+X)"_s);
    action(u"EditPaste1"_s)->setToolTip(u"چسباندن (Ctrl+V)"_s);
    action(u"EditDelete1"_s)->setToolTip(u"حذف (Delete)"_s);
    action(u"EditUndo1"_s)->setToolTip(u"برگشت (Ctrl+Z)"_s);

    // Makes ActionPrint0 to ActionPrint5. Slot 0 is the main form; the texts of 1 to 5 are
    // stand-by ones that refreshPrintSlots replaces with the report's own captions.
    for (int slot = 0; slot <= 5; ++slot) {
        const QString text = slot == 0 ? u"فرم اصلي"_s : u"فرم "_s + QString::number(slot);
        QAction *a = newAction(u"ActionPrint"_s + QString::number(slot), text);
        // The slot is handed over before the click, because the click is what starts the printing
        // with it.
        connect(a, &QAction::triggered, this, [this, slot] {
            if (!activePrintButton || !activePrintButton->isEnabled())
                return;
            // The print manager opens with the chosen layout slot.
            if (QObject *print = longLived(u"HPrintC"_s))
                QMetaObject::invokeMethod(print, "setSlot", Q_ARG(int, slot));
            guarded([this] { activePrintButton->click(); });
        });
    }
}

void MainWindow::buildMenus()
{
    mainMenuBar = menuBar();
    mainMenuBar->setObjectName(u"MainMenu1"_s);
    // The top menus come first, since the entries further down find their parent in m_menus by
    // name.
    for (const MenuDef &m : MainMenus()) {
        QMenu *menu = mainMenuBar->addMenu(m.caption);
        menu->setObjectName(QLatin1String(m.name));
        m_menus.insert(QLatin1String(m.name), menu);
    }
    // The hidden Edit menu: its items are not shown but their shortcuts work.
    QMenu *edit = m_menus.value(u"MEdit"_s);
    edit->menuAction()->setVisible(false);
    for (const EditItem &e : hiddenEditItems()) {
        auto *a = new QAction(e.caption, this);
        a->setObjectName(QLatin1String(e.item));
        a->setShortcut(e.key);
        edit->addAction(a);
        // An action that sits only in a hidden menu has no visible widget to bring its shortcut to
        // life; the window serves as one.
        addAction(a);
        m_actions.insert(QLatin1String(e.item), a);
        const QString target = QLatin1String(e.executes);
        // The toolbar's button names its key in its hint (unless its hint already does).
        if (QAction *t = action(target); t && !e.key.isEmpty() && !t->toolTip().endsWith(u')'))
            t->setToolTip(t->text() + u" ("_s + e.key.toString(QKeySequence::NativeText) + u")"_s);
        // The target is looked up when the key is pressed. A disabled target is skipped, so
        // Ctrl+Delete cannot delete a row while the delete button is off.
        connect(a, &QAction::triggered, this, [this, target] {
            QAction *t = action(target);
            if (t && t->isEnabled())
                t->trigger();
        });
    }

    // A submenu entry must stand before the entries placed in it, because its QMenu enters m_menus
    // only when this loop reaches it.
    for (const MenuEntry &e : MainMenuEntries()) {
        QMenu *parentMenu = m_menus.value(QLatin1String(e.menu));
        const QString item = QLatin1String(e.item);
        if (e.how == OpenHow::Submenu) {
            QMenu *sub = parentMenu->addMenu(e.caption);
            sub->setObjectName(item);
            m_menus.insert(item, sub);
            continue;
        }
        const QString name = QLatin1String(e.action);
        // An action already made by buildActions is reused, with its handler, and only takes the
        // menu's caption. Others are created here and run through runMenuEntry.
        QAction *a = m_actions.value(name);
        if (!a) {
            a = new QAction(e.caption, this);
            // Items served by a click handler (M119Click...) carry the item's name.
            a->setObjectName(name.endsWith(QLatin1String("Click")) ? item : name);
            m_actions.insert(name, a);
            // The action passes itself along as the sender, which lets openVoucherWindow tell a
            // menu opening from another one.
            connect(a, &QAction::triggered, this, [this, name, a] { runMenuEntry(name, a); });
        } else {
            a->setText(e.caption);   // HelpContents1
        }
        a->setProperty("menuItem", item);
        // Filed a second time under the item name, because updateFileMenu and markMenuItem look
        // items up that way.
        m_actions.insert(item, a);
        parentMenu->addAction(a);
        if (item == QLatin1String("M112_") || item == QLatin1String("M112") || item == QLatin1String("M119"))
            parentMenu->addSeparator();
    }
    // runMenuEntry answers this action with close(), so Alt+F4 goes through the questions in
    // closeEvent.
    action(u"Action_M117"_s)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // The states are worked out again each time the menu is about to open, so it does not depend
    // on every change having been announced.
    connect(m_menus.value(u"M11"_s), &QMenu::aboutToShow, this, &MainWindow::updateFileMenu);
}

void MainWindow::buildToolbars()
{
    mainToolBar = new QToolBar(u"ActionToolBar1"_s, this);
    mainToolBar->setObjectName(u"ActionToolBar1"_s);
    mainToolBar->setMovable(false);
    mainToolBar->setIconSize(QSize(24, 24));
    mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [this](const char *name) { mainToolBar->addAction(action(QLatin1String(name))); };
    add("DataSetFirst1"); add("DataSetPrior1"); add("DataSetNext1"); add("DataSetLast1");
    mainToolBar->addSeparator();
    add("DataSetInsert1"); add("DataSetEdit1"); add("DataSetPost1");
    mainToolBar->addSeparator();
    add("DataSetCancel1"); add("DataSetDelete1");
    mainToolBar->addSeparator();
    add("DataSetRefresh1"); add("ActionSearch"); add("ActionList");
    mainToolBar->addSeparator();
    auto *printMenu = new QMenu(this);
    printMenu->setObjectName(u"PrintMenu"_s);
    for (int slot = 0; slot <= 5; ++slot)
        printMenu->addAction(action(u"ActionPrint"_s + QString::number(slot)));
    action(u"ActionPrint"_s)->setMenu(printMenu);
    add("ActionPrint");
    // The tool button exists only once the action is on the toolbar, so this follows add(). In
    // this popup mode a click runs the action and the arrow opens the list.
    if (auto *b = qobject_cast<QToolButton *>(mainToolBar->widgetForAction(action(u"ActionPrint"_s))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    mainToolBar->addSeparator();
    auto *excelMenu = new QMenu(this);
    excelMenu->setObjectName(u"ExcelMenu"_s);
    for (const QString &name : {u"Action4"_s, u"Action2"_s, u"Action5"_s})
        excelMenu->addAction(action(name));
    action(u"Action6"_s)->setMenu(excelMenu);
    add("Action6");
    if (auto *b = qobject_cast<QToolButton *>(mainToolBar->widgetForAction(action(u"Action6"_s))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    // The slot names depend on the active child's report, so they are read just before the list
    // appears.
    connect(printMenu, &QMenu::aboutToShow, this, &MainWindow::refreshPrintSlots);
    mainToolBar->addSeparator();
    add("HelpContents1"); add("ActionCloseWindow");
    addToolBar(Qt::TopToolBarArea, mainToolBar);

    editToolBar = new QToolBar(u"ActionToolBar2"_s, this);
    editToolBar->setObjectName(u"ActionToolBar2"_s);
    editToolBar->setMovable(false);
    editToolBar->setOrientation(Qt::Vertical);
    editToolBar->setIconSize(QSize(20, 20));
    for (const char *n : {"EditCopy1", "EditCut1", "EditPaste1", "EditDelete1", "EditUndo1"})
        editToolBar->addAction(action(QLatin1String(n)));
    addToolBar(Qt::LeftToolBarArea, editToolBar);
}

void MainWindow::buildCentre()
{
    auto *centre = new QWidget(this);
    centre->setObjectName(u"Centre"_s);
    m_centreLayout = new QBoxLayout(QBoxLayout::TopToBottom, centre);
    m_centreLayout->setContentsMargins(0, 0, 0, 0);
    m_centreLayout->setSpacing(0);

    Tab_MDI = new QTabBar(centre);
    Tab_MDI->setObjectName(u"Tab_MDI"_s);
    Tab_MDI->setDocumentMode(true);
    Tab_MDI->setExpanding(false);
    Tab_MDI->setDrawBase(true);
    Tab_MDI->setContextMenuPolicy(Qt::CustomContextMenu);
    // tabBarClicked comes from a click alone, unlike currentChanged, so moving the tab in code
    // does not activate a window. It also comes for the tab that is already current, which brings
    // a minimised window back.
    connect(Tab_MDI, &QTabBar::tabBarClicked, this, &MainWindow::tabClicked);

    auto *popup = new QMenu(this);
    popup->setObjectName(u"Popup_TabMenu"_s);
    QAction *closeActive = popup->addAction(u"بستن پنجره فعال"_s, this, &MainWindow::closeActiveChild);
    closeActive->setObjectName(u"N_CloseActive"_s);
    addTabPlaceItems(this, popup->addMenu(u"نمایش منوی مدیریت پنجره ها"_s), false);
    popup->addAction(u"بستن منوی مدیریت پنجره ها"_s, this, [this] { chooseTabPlace(TabPlace::Disable); })
        ->setObjectName(u"N_TabsOff"_s);
    // The close item is checked at each opening, as the number of children changes while the menu
    // lives on.
    connect(Tab_MDI, &QWidget::customContextMenuRequested, this, [this, popup, closeActive](const QPoint &p) {
        closeActive->setEnabled(!childWindows().isEmpty());
        popup->popup(Tab_MDI->mapToGlobal(p));
    });

    MdiArea = new QMdiArea(centre);
    MdiArea->setObjectName(u"MdiArea"_s);
    // The keys a desktop gives its child windows: Ctrl+F10 maximises the
    // active one or restores it, Ctrl+F4 closes it, Alt+- opens its window
    // menu (restore, move, size, minimise, maximise, close).
    const auto windowKey = [this](const char *name, const QKeySequence &key, auto &&run) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    // currentSubWindow() is null with no child open, and the key then does nothing.
    windowKey("ChildMaximiseKey", QKeySequence(Qt::CTRL | Qt::Key_F10), [this] {
        if (QMdiSubWindow *sub = MdiArea->currentSubWindow())
            sub->isMaximized() ? sub->showNormal() : sub->showMaximized();
    });
    windowKey("ChildCloseKey", QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { closeActiveChild(); });
    windowKey("ChildMenuKey", QKeySequence(Qt::ALT | Qt::Key_Minus), [this] {
        if (QMdiSubWindow *sub = MdiArea->currentSubWindow())
            sub->showSystemMenu();
    });
    MdiArea->setViewMode(QMdiArea::SubWindowView);
    MdiArea->setBackground(Qt::white);
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);

    BitBtn_ActiveMDIMenu = new QPushButton(u"نمایش منوی مدیریت پنجره ها"_s, centre);
    BitBtn_ActiveMDIMenu->setObjectName(u"BitBtn_ActiveMDIMenu"_s);
    // Hidden until setTabPlace switches the tabs off. The tab bar's own popup disappears with the
    // bar, and this button offers a way to bring it back.
    BitBtn_ActiveMDIMenu->hide();
    connect(BitBtn_ActiveMDIMenu, &QPushButton::clicked, this, [this] { chooseTabPlace(TabPlace::Down); });

    V_from = new QLineEdit(centre);
    V_from->setObjectName(u"V_from"_s);
    V_from->hide();

    m_centreLayout->addWidget(Tab_MDI);
    m_centreLayout->addWidget(MdiArea, 1);
    // Sizes the bar before the first child opens, while it has no tab.
    keepTabBarSize();
    m_centreLayout->addWidget(BitBtn_ActiveMDIMenu, 0, Qt::AlignLeading);
    setCentralWidget(centre);
}

void MainWindow::buildStatusBar()
{
    mainStatusBar = statusBar();
    mainStatusBar->setObjectName(u"StatusBar1"_s);
    mainStatusBar->setSizeGripEnabled(false);
    const QFontMetrics fm(mainStatusBar->font());
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(mainStatusBar);
        l->setObjectName(u"StatusPanel"_s + QString::number(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
        l->setFixedWidth(kPanelWidths[i]);
        // eventFilter turns a double click on a label into a command by the label's place in
        // m_panels, so the labels must be appended in panel order.
        l->installEventFilter(this);
        mainStatusBar->addWidget(l);
        m_panels.append(l);
    }
    // The fixed texts (version, date, placeholders) must not be cut whatever the font.
    const QString samples[7] = {QString(), QString(), u"ویرایش "_s + VersionText(), u" 0000/00/00"_s,
                                u" نام كاربر"_s, u" سال مالي"_s, u" نام شركت"_s};
    // Takes the larger of the table width and the text plus 14 pixels: with a table width of 55
    // and a text measuring 50 the panel becomes 64 wide, while a text measuring 30 leaves it at
    // 55.
    for (int i = 2; i < 7; ++i)
        m_panels[i]->setFixedWidth(qMax(kPanelWidths[i], fm.horizontalAdvance(samples[i]) + 14));
    progressBar = new QProgressBar(m_panels[1]);
    progressBar->setObjectName(u"ProgressBar1"_s);
    progressBar->setTextVisible(false);
    progressBar->setValue(0);
    progressBar->setGeometry(2, 2, kPanelWidths[1] - 4, 14);
    auto *pl = new QHBoxLayout(m_panels[1]);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(progressBar);
    // Needs all seven labels in m_panels; setPanelText passes over a missing one without a word.
    resetSessionPanels();

    mainStatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *pm3 = new QMenu(this);
    pm3->setObjectName(u"PM3"_s);
    pm3->addAction(u"تغيير تاريـخ جـاري"_s, this, [this] { guarded([this] { showModal(u"CurDateC"_s, false); }); })
        ->setObjectName(u"N_WorkingDate"_s);
    QAction *year = pm3->addAction(u"تغيير ســال مــالـي"_s, this, [this] {
        guarded([this] { manageFiscalYears(); RefreshWorkingDates(); reactivateActiveChild(); });
    });
    year->setObjectName(u"N_FiscalYear"_s);
    pm3->addAction(u"تغيير شركت / كاربر"_s, this, [this] { guarded([this] { openCompany(); }); })
        ->setObjectName(u"N_Company"_s);
    connect(mainStatusBar, &QWidget::customContextMenuRequested, this, [this, pm3, year](const QPoint &p) {
        const ShellHooks &h = shellHooks();
        // Changing the year needs an open company; a hook that is not set counts as not open.
        year->setEnabled(h.isCompanyConnectionOpen && h.isCompanyConnectionOpen());
        pm3->popup(mainStatusBar->mapToGlobal(p));
    });
}

// ---------------------------------------------------------------- messages

int MainWindow::showMessageOver(const QString &text, int type, const QString &title, QWidget *parentModalForm)
{
    // Needs no window of its own, so other windows can call it too. Who shows the message is up to
    // the installed environment.
    return programEnvironment().message(text, type, title, parentModalForm);
}

int MainWindow::showMessage(const QString &text, int type, const QString &title)
{
    // The dialog keeps its always-on-top flag between messages.
    return showMessageOver(text, type, title, nullptr);
}

// ---------------------------------------------------------------- child windows

bool MainWindow::isChildWindow(const QWidget *w) const
{
    if (!w)
        return false;
    // Compares with the widget inside each frame; the frame itself does not count as a child
    // window.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget() == w)
            return true;
    return false;
}

QList<QWidget *> MainWindow::childWindows() const
{
    QList<QWidget *> list;
    // A frame can be without its widget for a moment while closing, so such frames are left out.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget())
            list.append(sub->widget());
    return list;
}

// Matches the object name against the name openChild was asked for. A window whose object name
// differs from its instance name would not be found and would be opened a second time.
QWidget *MainWindow::childWindow(const QString &formName) const
{
    for (QWidget *w : childWindows())
        if (w->objectName() == formName)
            return w;
    return nullptr;
}

bool MainWindow::isChildOpen(const QString &formName) const { return childWindow(formName) != nullptr; }

QWidget *MainWindow::activeChild() const
{
    // currentSubWindow() still gives the last active child when the program has lost the focus,
    // where activeSubWindow() would give null.
    QMdiSubWindow *sub = MdiArea->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

// Keeps one child per instance name: an open one is brought forward, otherwise the factory makes
// it. Returns null, after a message, when the factory gives no widget.
QWidget *MainWindow::openChild(const QString &instance, QObject *sender)
{
    QWidget *w = childWindow(instance);
    QMdiSubWindow *sub = nullptr;
    if (!w) {
        QObject *o = WindowFactories::create(instance, nullptr);
        w = qobject_cast<QWidget *>(o);
        if (!w) {
            // The factory may have returned an object that is not a widget; it is freed here.
            // Deleting null does nothing.
            delete o;
            notAvailable(instance);
            return nullptr;
        }
        // The help context also selects the rights in registerActiveChild, so it is filled in
        // before adoptChild shows the window and activation follows. A context the window set for
        // itself is kept.
        if (HelpContextOf(w) == 0)
            if (const WindowInfo *info = FindWindowInfo(instance))
                SetHelpContext(w, info->helpContext);
        sub = adoptChild(w);
    } else {
        sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (sub && sub->isMinimized())
            sub->showNormal();
    }
    if (sub) {
        // Opened again while in front: no activation follows, the rows are read here.
        if (m_registered == w && MdiArea->currentSubWindow() == sub)
            rereadChildTables(w);
        // Covers a child that is already current but was never registered, where
        // setActiveSubWindow would bring no new signal.
        if (MdiArea->currentSubWindow() == sub && m_registered != w)
            onSubWindowActivated(sub);
        MdiArea->setActiveSubWindow(sub);
    }
    // Told last, when the window has been shown and the activation steps above are done.
    if (auto *cf = qobject_cast<ChildForm *>(w))
        cf->openedBy(sender);
    return w;
}

QMdiSubWindow *MainWindow::adoptChild(QWidget *w)
{
    QMdiSubWindow *sub = MdiArea->addSubWindow(w);
    // Closing the frame frees it together with the window inside, so a closed child is created
    // anew at its next opening.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's menu keeps no shortcuts: Ctrl+W is the record post of
    // the Edit menu, and a key belongs to one action at a time.
    if (QMenu *frameMenu = sub->systemMenu())
        for (QAction *a : frameMenu->actions())
            a->setShortcut(QKeySequence());
    sub->setWindowIcon(windowIcon());
    // Both are watched, because a close can start at the frame or at the window, and eventFilter
    // has to handle either.
    sub->installEventFilter(this);
    w->installEventFilter(this);
    // Before the main window is shown the area has no real size yet. Afterwards the child fills it
    // with a margin of 10: an area of 1000 by 600 gives 980 by 580, and never less than 200 by
    // 150.
    if (MainFormShown) {
        const QSize area = MdiArea->viewport()->size();
        sub->setGeometry(10, 10, qMax(200, area.width() - 20), qMax(150, area.height() - 20));
    }
    sub->show();
    return sub;
}

// Takes a window that the caller has already made. Unlike openChild it does not look for an open
// one of the same name.
void MainWindow::showNewChild(QWidget *w)
{
    QMdiSubWindow *sub = adoptChild(w);
    if (MdiArea->currentSubWindow() == sub && m_registered != w)
        onSubWindowActivated(sub);
    MdiArea->setActiveSubWindow(sub);
}

void MainWindow::onSubWindowActivated(QMdiSubWindow *sub)
{
    QWidget *w = sub ? sub->widget() : nullptr;
    // Focus coming back to the program re-activates the same child: nothing changes.
    // The search window keeps the toolbar on the window it searches.
    if (!w || w == m_registered || w->objectName() == u"S_CodeC"_s)
        return;
    // The rows are read before the window registers, so the record buttons are set from fresh
    // data.
    rereadChildTables(w);
    // A ChildForm gets its activated() call; a plain widget has no such call and is registered
    // directly. An error in either is reported and the buttons are still updated below.
    guarded([this, w] {
        if (auto *cf = qobject_cast<ChildForm *>(w))
            cf->activated();
        else
            registerActiveChild(w);
    });
    // The window hands over its print button after registering (its print
    // right is read then): the toolbar's commands are read again once it is done.
    updateRecordActions();
}

void MainWindow::rereadChildTables(QWidget *child)
{
    // Other widgets have no tables to read. The guard keeps a failed read from stopping the
    // activation that follows.
    if (auto *cf = qobject_cast<ChildForm *>(child))
        guarded([cf] { cf->rereadTables(); });
}

void MainWindow::reactivateActiveChild()
{
    QWidget *w = activeChild();
    if (!w)
        return;
    // Forgets the registration first, since onSubWindowActivated would otherwise return at once
    // for the same window.
    m_registered = nullptr;
    onSubWindowActivated(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
}

// Makes the given window, or the active child when sender is null, the one served by the toolbar.
// Rights, dataset and tab are set in that order.
void MainWindow::registerActiveChild(QWidget *sender)
{
    SetDateFormats();
    QWidget *target = sender ? sender : activeChild();
    const QString name = target ? target->objectName() : QString();

    // A window may have no dataset. The print button and export source left by the previous window
    // are then cleared before this one goes on.
    NavigableDataset *ds = NavigatorSources::resolve(name, target);
    if (!ds)
        unregisterChild(nullptr);

    if (!name.isEmpty()) {
        AccessValues(HelpContextOf(target));
    } else {
        // With no window there is no help context to look rights up by, so these five flags are
        // switched on and the rest of the set is kept.
        RightsFlags f = CurrentRights();
        f.CanEdit = f.CanInsert = f.CanDelete = f.CanPrint = f.CanRight6 = true;
        SetCurrentRights(f);
    }
    // Follows the rights, because it updates the buttons at once and those depend on both.
    setNavigatorSource(ds);

    if (sender && isChildWindow(sender)) {
        m_registered = sender;
        // A tab is known by the window's title, and unregisterChild and tabClicked search by the
        // same text, so the title has to stay the same while the window is open.
        m_tabs.addOrSelect(sender->windowTitle());
        syncTabBar();
    }
}

// A null sender clears the shared toolbar state and touches no tab; registerActiveChild uses it
// that way.
void MainWindow::unregisterChild(QWidget *sender)
{
    // The search window never took the toolbar: the window it searched keeps it.
    if (sender && sender->objectName() == u"S_CodeC"_s)
        return;
    // A window leaving after another one took the toolbar (a year-end window
    // closing behind the voucher window it brought forward) leaves the
    // toolbar to that window: only its own tab goes.
    if (sender && isChildWindow(sender) && m_registered && m_registered != sender) {
        if (activeChild())
            m_tabs.remove(sender->windowTitle());
        syncTabBar();
        return;
    }
    // The search window serving this dataset goes with it.
    if (QWidget *search = childWindow(u"S_CodeC"_s)) {
        // Compared while m_source still names the departing dataset, so this has to come before
        // setNavigatorSource(nullptr). A search window that is itself active is left open.
        if (search != activeChild() && m_source
            && search->property("searchSource").value<QObject *>() == m_source.data())
            search->close();
    }
    scExcelDataset = nullptr;
    action1Update();
    // Cleared before the source changes, since that change recalculates the print action from this
    // pointer.
    activePrintButton = nullptr;
    setNavigatorSource(nullptr);
    action(u"ActionPrint"_s)->setEnabled(false);

    if (sender && isChildWindow(sender)) {
        if (activeChild())
            m_tabs.remove(sender->windowTitle());
        if (m_registered == sender)
            m_registered = nullptr;
        syncTabBar();
    }
}

void MainWindow::setNavigatorSource(NavigableDataset *ds)
{
    // Cuts the old connection first, or changes in the previous dataset would go on updating the
    // buttons.
    if (m_sourceConn)
        disconnect(m_sourceConn);
    m_source = ds;
    if (ds)
        m_sourceConn = connect(ds, &NavigableDataset::changed, this, &MainWindow::updateRecordActions);
    updateRecordActions();
}

NavigableDataset *MainWindow::navigatorSource() const { return m_source.data(); }

void MainWindow::updateRecordActions()
{
    // Everything is worked out afresh from the rights, the source and the print button, so it can
    // be called after any change and repeated calls do no harm.
    const RightsFlags rights = CurrentRights();
    NavigableDataset *ds = m_source.data();
    for (const RecordActionDef &d : recordActionDefs())
        action(RecordActionName(d.action))->setEnabled(RecordActionEnabled(d.action, ds, rights));
    const bool browsing = ds && ds->isOpen() && ds->state() == NavigableDataset::State::Browse;
    // The report list asks for one thing more than the export: the dataset must not be a client
    // one.
    action(u"ActionList"_s)->setEnabled(browsing && !ds->isClientDataset());
    action(u"Action6"_s)->setEnabled(browsing);
    // Printing needs the window's print button, its data open and browsing, and the print right.
    action(u"ActionPrint"_s)->setEnabled(!activePrintButton.isNull() && browsing && rights.CanPrint);
}

void MainWindow::refreshPrintSlots()
{
    action(u"ActionPrint0"_s)->setVisible(true);
    action(u"ActionPrint0"_s)->setText(u"فرم اصلی"_s);
    // Hides all five first, so slots of the report shown before do not stay in the list. If no
    // caption can be fetched, the main form alone remains.
    for (int slot = 1; slot <= 5; ++slot) {
        QAction *a = action(u"ActionPrint"_s + QString::number(slot));
        a->setVisible(false);
        a->setText(u"   فرم "_s + QString::number(slot));
    }
    // The active window's print button names its report.
    const QString report = activePrintButton ? activePrintButton->property("reportName").toString() : QString();
    const ShellHooks &h = shellHooks();
    if (report.isEmpty() || !h.printLayoutCaptions)
        return;
    guarded([&] {
        // Numbers outside 1 to 5 have no action and are passed over; slot 0 keeps the fixed text
        // set above.
        for (const auto &[slot, caption] : h.printLayoutCaptions(report))
            if (slot >= 1 && slot <= 5) {
                QAction *a = action(u"ActionPrint"_s + QString::number(slot));
                a->setVisible(true);
                a->setText(caption);
            }
    });
}

void MainWindow::action1Update()
{
    // The pointer may hold another kind of object, such as a tree navigator; the cast then gives
    // null unless it is a dataset, and the action is disabled.
    auto *ds = qobject_cast<NavigableDataset *>(scExcelDataset.data());
    action(u"Action1"_s)->setEnabled(ds && ds->isOpen() && !ds->isEmpty());
}

void MainWindow::exportActiveGrid(spreadsheetexport::ExportTarget target)
{
    using spreadsheetexport::ExportTarget;
    m_exportTarget = target; // stays chosen until the next export
    ExportTable table;
    QString caption;
    // The tree a window handed to the export (the chart's tree page), else the window's grid.
    auto *handedTree = qobject_cast<TreeRowNavigator *>(scExcelDataset.data());
    QTreeView *tree = handedTree ? handedTree->tree() : nullptr;
    // A handed-over tree counts only if it lies in the active child and is visible, so a tree on a
    // page turned away does not take the place of the grid in view.
    if (tree && activeChild() && activeChild()->isAncestorOf(tree) && tree->isVisible()) {
        table = spreadsheetexport::tableOfTree(tree);
        caption = spreadsheetexport::headerOf(tree);
    } else if (PelGrid *grid = spreadsheetexport::gridOf(activeChild())) {
        table = spreadsheetexport::tableOfGrid(grid);
        caption = spreadsheetexport::headerOf(grid);
    }
    // Also reached when neither a tree nor a grid was found, since the table is then still empty.
    if (table.texts.isEmpty()) {
        showMessage(u"اطلاعاتي براي ارسال به Excel وجود ندارد"_s, MsgNotice);
        return;
    }
    table.header = caption;
    spreadsheetexport::ExportedWorkbook &book = spreadsheetexport::ExportedWorkbook::session();
    QString error;
    // Holds error by reference, so the text shows whatever the latest attempt put there.
    auto failed = [&] { showMessage(u"ايجاد فايل Excel ممكن نيست\n"_s + error, MsgErrorIn); };
    // Adding a sheet needs a workbook written earlier in this session. Without one the code runs
    // on to the file dialog and makes a new workbook.
    if (target == ExportTarget::NewWorksheet && !book.path().isEmpty()) {
        if (!book.addSheet(caption, table, &error))
            failed();
        else
            HintMessage(u"اطلاعات در برگه جديدي از فايل "_s + book.path() + u" ثبت شد"_s);
        return;
    }
    if (target == ExportTarget::NewApplication) {
        const QString path = spreadsheetexport::newApplicationFile();
        if (!book.writeNew(path, caption, table, &error))
            return failed();
        // The file is already written at this point, so failing to open it only brings a notice
        // with its path.
        if (!spreadsheetexport::openWithDesktop(path))
            showMessage(u"برنامه اي براي باز كردن فايل Excel در اين سيستم تعريف نشده است، اطلاعات در فايل زير ذخيره شد:\n"_s
                            + path,
                        MsgNotice);
        return;
    }
    // A new workbook (also a new sheet before any workbook of this session).
    const QString chosen = QFileDialog::getSaveFileName(this, u"ارسال به Excel"_s, QString(), u"Excel (*.xlsx)"_s);
    // Cancelling the dialog writes nothing.
    if (chosen.isEmpty())
        return;
    if (!book.writeNew(tableexport::withExtension(chosen, u"xlsx"_s), caption, table, &error))
        failed();
}

void MainWindow::runRecordAction(RecordAction a)
{
    guarded([this, a] { RunRecordAction(a, m_source.data()); });
    // Stands outside the guard, so the buttons are set right even when the action was aborted or
    // failed.
    updateRecordActions();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        // A child window closing (its own close or its frame's): let the window
        // decide first; when it accepts, unregister it and free it with its frame.
        QWidget *w = nullptr;
        // The event may come from the frame or from the window inside it; w is the inner window in
        // both cases.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched))
            w = sub->widget();
        else if (isChildWindow(qobject_cast<QWidget *>(watched)))
            w = static_cast<QWidget *>(watched);
        if (w && watched == w) {
            if (w->property("pelClosing").toBool())
                return false; // our own dispatch below
            if (w->property("pelClosed").toBool()) {
                event->accept(); // it agreed already; its frame is closing now
                return true;
            }
            auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            w->setProperty("pelClosing", true);
            // Sends the same event straight to the window and comes back into this filter, where
            // pelClosing lets it through. Afterwards the window's answer can be read from the
            // event.
            QCoreApplication::sendEvent(w, event);
            w->setProperty("pelClosing", false);
            if (!event->isAccepted()) {
                if (sub)
                    sub->setProperty("pelClosing", false); // the frame stays too
                return true;
            }
            w->setProperty("pelClosed", true);
            // Done after the window has agreed and before its frame is freed, while its title and
            // place among the children can still be read.
            unregisterChild(w);
            // When the window was closed directly its frame must follow. The call is queued
            // because closing the frame frees the window, which is still handling this event. A
            // frame that started the close itself is already on its way and needs no second call.
            if (sub && !sub->property("pelClosing").toBool())
                QMetaObject::invokeMethod(sub, "close", Qt::QueuedConnection);
            return true;
        }
        // Marks a close begun at the frame and lets it run. The frame then asks its window to
        // close, which enters the branch above, and the mark tells that branch not to close the
        // frame again.
        if (w && watched != w)
            watched->setProperty("pelClosing", true);
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Anything but a status panel gives -1 and is handled as usual. A double click on panel 0,
        // 1, 2 or 4 is taken but does nothing.
        const int i = int(m_panels.indexOf(qobject_cast<QLabel *>(watched)));
        if (i == 3)
            guarded([this] { showModal(u"CurDateC"_s, false); });
        else if (i == 5)
            guarded([this] { manageFiscalYears(); RefreshWorkingDates(); reactivateActiveChild(); });
        else if (i == 6)
            guarded([this] { openCompany(); });
        if (i >= 0)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::syncTabBar()
{
    // Keeps the bar's signals quiet while its tabs are rewritten.
    const QSignalBlocker block(Tab_MDI);
    // Extra tabs go from the end and the remaining texts are written again: with three tabs shown
    // and two listed, the last is removed and the first two renamed. Tab i then matches entry i,
    // which tabClicked relies on.
    while (Tab_MDI->count() > m_tabs.count())
        Tab_MDI->removeTab(Tab_MDI->count() - 1);
    for (int i = 0; i < m_tabs.count(); ++i) {
        if (i < Tab_MDI->count())
            Tab_MDI->setTabText(i, m_tabs.texts().at(i));
        else
            Tab_MDI->addTab(m_tabs.texts().at(i));
    }
    if (m_tabs.current() >= 0)
        Tab_MDI->setCurrentIndex(m_tabs.current());
}

void MainWindow::tabClicked(int index)
{
    if (index < 0 || index >= m_tabs.count())
        return;
    const QString text = m_tabs.texts().at(index);
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) {
        if (sub->widget() && sub->widget()->windowTitle() == text) {
            // Restored before it is activated, since activating alone may leave it as an icon.
            if (sub->isMinimized())
                sub->showNormal();
            MdiArea->setActiveSubWindow(sub);
        }
    }
}

void MainWindow::closeActiveChild()
{
    // The close passes through eventFilter, so the child can still refuse it.
    if (QMdiSubWindow *sub = MdiArea->currentSubWindow())
        sub->close();
}

// The tab bar keeps the size of one tab while it has none, so that the window
// area does not shrink under the first child window when its tab appears.
void MainWindow::keepTabBarSize()
{
    // A throwaway bar with one sample tab, given the same shape and font, shows how large a real
    // tab would be.
    QTabBar probe;
    probe.setShape(Tab_MDI->shape());
    probe.setDocumentMode(true);
    probe.setFont(Tab_MDI->font());
    probe.addTab(u"نمونه"_s);
    const QSize one = probe.sizeHint();
    const bool vertical = Tab_MDI->shape() == QTabBar::RoundedEast || Tab_MDI->shape() == QTabBar::RoundedWest;
    // Only the thickness is fixed: the width for tabs at a side, the height for tabs above or
    // below. The other direction stays free.
    Tab_MDI->setMinimumSize(vertical ? QSize(one.width(), 0) : QSize(0, one.height()));
}

void MainWindow::setTabPlace(TabPlace place)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Takes both widgets out of the layout without deleting them, then puts them back at places 0
    // and 1. The button that brings the tabs back therefore stays behind them.
    m_centreLayout->removeWidget(Tab_MDI);
    m_centreLayout->removeWidget(MdiArea);
    switch (place) {
    case TabPlace::Up:
    // Laid out as for Up; the bar is hidden at the end of the method.
    case TabPlace::Disable:
        m_centreLayout->setDirection(QBoxLayout::TopToBottom);
        Tab_MDI->setShape(QTabBar::RoundedNorth);
        m_centreLayout->insertWidget(0, Tab_MDI);
        m_centreLayout->insertWidget(1, MdiArea, 1);
        break;
    case TabPlace::Down:
        m_centreLayout->setDirection(QBoxLayout::TopToBottom);
        Tab_MDI->setShape(QTabBar::RoundedSouth);
        m_centreLayout->insertWidget(0, MdiArea, 1);
        m_centreLayout->insertWidget(1, Tab_MDI);
        break;
    case TabPlace::Right:
    case TabPlace::Left: {
        // A horizontal box runs from the right in a right-to-left window.
        const bool tabsFirst = (place == TabPlace::Right) == rtl;
        // In a right-to-left window, Right gives tabsFirst true and the bar takes place 0, at the
        // right edge; Left gives false and it takes place 1, at the left edge. The stretch of 1
        // goes with the child area in either order.
        m_centreLayout->setDirection(QBoxLayout::LeftToRight);
        Tab_MDI->setShape(place == TabPlace::Right ? QTabBar::RoundedEast : QTabBar::RoundedWest);
        m_centreLayout->insertWidget(0, tabsFirst ? static_cast<QWidget *>(Tab_MDI) : MdiArea, tabsFirst ? 0 : 1);
        m_centreLayout->insertWidget(1, tabsFirst ? static_cast<QWidget *>(MdiArea) : Tab_MDI, tabsFirst ? 1 : 0);
        break;
    }
    }
    // Comes after the shape is set, as the measurement depends on it.
    keepTabBarSize();
    Tab_MDI->setVisible(place != TabPlace::Disable);
    BitBtn_ActiveMDIMenu->setVisible(place == TabPlace::Disable);
}

// ---------------------------------------------------------------- long-lived windows

QObject *MainWindow::longLived(const QString &instance) const { return m_longLived.value(instance).data(); }

void MainWindow::setLongLived(const QString &instance, QObject *object) { m_longLived.insert(instance, object); }

// Creates the dialog at its first use and keeps it for later calls, so its contents survive
// between showings. Returns the dialog's result, or -1 when there is no such dialog.
int MainWindow::showModal(const QString &instance, bool saveRights)
{
    QObject *o = longLived(instance);
    if (!o) {
        o = WindowFactories::create(instance, this);
        if (o)
            setLongLived(instance, o);
    }
    auto *dlg = qobject_cast<QDialog *>(o);
    if (!dlg) {
        notAvailable(instance);
        return -1;
    }
    // The rights flags are shared, so a dialog that sets its own needs the caller's saved before
    // it opens and restored after it closes.
    if (saveRights)
        saveCurrentRights();
    // A named object, so it lives until after exec(); a temporary would be gone before the dialog
    // opened.
    const FocusReturn focusBack;
    const int r = dlg->exec();
    if (saveRights)
        restoreSavedRights();
    updateRecordActions();
    return r;
}

// Makes a new dialog for each call and deletes it afterwards, so nothing typed is carried over.
// The rights are saved and restored every time. Returns -1 when no dialog could be made.
int MainWindow::showFresh(const QString &instance)
{
    QObject *o = WindowFactories::create(instance, this);
    auto *dlg = qobject_cast<QDialog *>(o);
    if (!dlg) {
        // The factory's object was not a dialog, and no one else refers to it here.
        delete o;
        notAvailable(instance);
        return -1;
    }
    saveCurrentRights();
    const FocusReturn focusBack;
    const int r = dlg->exec();
    restoreSavedRights();
    delete dlg;
    updateRecordActions();
    return r;
}

void MainWindow::notAvailable(const QString &instance)
{
    const WindowInfo *info = FindWindowInfo(instance);
    QString text = NotAvailableText();
    // Names the window in front of the text when the table knows it; otherwise the bare text is
    // shown.
    if (info)
        text = info->caption.trimmed() + u" :\n"_s + text;
    showMessage(text, MsgNotice);
}

// ---------------------------------------------------------------- menus

QAction *MainWindow::action(const QString &name) const { return m_actions.value(name); }
// Null for an unknown name. Submenus are filed under their item name, next to the top menus.
QMenu *MainWindow::menu(const QString &name) const { return m_menus.value(name); }

// Runs one user action. SilentAbort ends it without a message, a std::exception is reported, and
// any other type passes on to the caller.
template <typename F> void MainWindow::guarded(F &&f)
{
    try {
        f();
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        ReportEscapedError(e);
    }
}

// Names with work of their own are handled first; the rest are opened as their table entry says.
// All of it runs inside one guard, so Abort in a called method ends the whole command.
void MainWindow::runMenuEntry(const QString &name, QObject *sender)
{
    guarded([&] {
        if (name == QLatin1String("Action_M111_")) return openCompany();
        if (name == QLatin1String("Action_M112_")) return closeCompany();
        // close() returns a bool while this lambda returns nothing, so it cannot be written as a
        // return like its neighbours.
        if (name == QLatin1String("Action_M117")) { close(); return; }
        if (name == QLatin1String("MMoratabClick")) return sortDatabase();
        if (name == QLatin1String("Action_M131")) return openVoucherWindow(sender);
        if (name == QLatin1String("Action_M132")) return openChartWindow(sender);
        if (name == QLatin1String("Action_M114")) return backupCompany();
        if (name == QLatin1String("Action_M115")) return restoreCompany();
        if (name == QLatin1String("Action_M1133")) return manageFiscalYears();
        if (name == QLatin1String("N20Click")) return showAbout();
        if (name == QLatin1String("Action_M111")) {
            // The new-database dialog opens with its name, year and password boxes empty.
            if (QObject *dlg = longLived(u"F3C"_s))
                for (const char *box : {"name", "MaskSal", "Password"})
                    if (auto *edit = dlg->findChild<QLineEdit *>(QLatin1String(box)))
                        edit->clear();
            showModal(u"F3C"_s, false);
            // A company just made goes on to its login.
            const QObject *made = longLived(u"F3C"_s);
            // The dialog reports its result in this property; an empty text means no company was
            // made and no login follows.
            const QString company = made ? made->property("createdCompany").toString() : QString();
            if (!company.isEmpty()) {
                // The company is passed on before openCompany shows the login, which is when it is
                // needed.
                if (QObject *login = longLived(u"SlogC"_s))
                    QMetaObject::invokeMethod(login, "chooseCompanyAtShow", Q_ARG(QString, company));
                openCompany();
            }
            return;
        }
        const MenuEntry *e = findEntry(name);
        if (!e)
            return;
        const QString instance = QLatin1String(e->instance);
        switch (e->how) {
        case OpenHow::Child: openChild(instance, sender); break;
        case OpenHow::Modal: showModal(instance, false); break;
        case OpenHow::ModalRightsSaved: showModal(instance, true); break;
        case OpenHow::Fresh: showFresh(instance); break;
        default: break;
        }
    });
}

void MainWindow::updateFileMenu()
{
    const ShellHooks &h = shellHooks();
    const bool open = h.isDatabaseOpen && h.isDatabaseOpen();
    const auto states = FileMenuStates(open, m_marked);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        // Each key names a menu or an action. Submenus are tried first, and the menu holding these
        // items is left out so that it is not hidden itself.
        if (QMenu *m = menu(it.key()); m && m != menu(u"M11"_s)) {
            m->menuAction()->setVisible(it->visible);
            m->menuAction()->setEnabled(it->enabled);
        } else if (QAction *a = action(it.key())) {
            a->setVisible(it->visible);
            a->setEnabled(it->enabled);
        }
    }
}

void MainWindow::markMenuItem(const QString &item, bool marked)
{
    // Remembered in m_marked as well as applied, because updateFileMenu works the states out again
    // and takes the marks from there.
    if (marked)
        m_marked.insert(item);
    else
        m_marked.remove(item);
    if (QAction *a = action(item))
        a->setEnabled(!marked);
    else if (QMenu *m = menu(item))
        m->menuAction()->setEnabled(!marked);
    updateFileMenu();
}

// ---------------------------------------------------------------- menu actions

void MainWindow::openCompany()
{
    const ShellHooks &h = shellHooks();
    if (!h.showLogin) {
        notAvailable(u"SlogC"_s);
        return;
    }
    // A child that refuses to close stops the change here, before the database is disconnected, so
    // the company stays open.
    if (!closeCompanyWindows())
        return;
    if (h.disconnectDatabase)
        h.disconnectDatabase();
    RefreshWorkingDates();
    // No user is logged in from here until the login sets one.
    CurrentUser = 0;
    // The menu bar stays in its place (the window below it does not move)
    // but takes no clicks while the login is open.
    mainMenuBar->setEnabled(false);
    try {
        h.showLogin(this);
    } catch (...) {
        // Without this an error in the login would leave the menu bar dead. The exception then
        // goes on to the caller.
        mainMenuBar->setEnabled(true);
        updateFileMenu();
        throw;
    }
    mainMenuBar->setEnabled(true);
    updateFileMenu();
}

void MainWindow::closeCompany()
{
    const ShellHooks &h = shellHooks();
    mainMenuBar->setVisible(false);
    // Shows the menu bar again on every way out of this method, including an exception from Abort.
    struct Restore
    {
        MainWindow *w;
        ~Restore() { w->mainMenuBar->setVisible(true); }
    } restore{this};
    const bool voucherEditing = h.voucherHeaderEditing && h.voucherHeaderEditing();
    if (voucherEditing
        && showMessage(u"در صورت ادامه اطلاعات ثبت نشده از بين خواهد رفت ، ادامه ؟"_s, MsgWarningAsk) == MsgNo)
        Abort();
    {
        // While the children close, m_closingCompany says whether the question about unsaved data
        // was already put and answered. The old value returns at the end of this block, also after
        // Abort.
        const QScopedValueRollback<bool> answered(m_closingCompany, voucherEditing);
        if (!closeCompanyWindows())
            Abort();
    }
    // Reached only when all children have closed, so no child window is still working on the data.
    if (h.closeDatabase)
        h.closeDatabase();
    resetSessionPanels();
    clearPanel(0);
    setTitleCompany(QString()); // the title names no company
    updateFileMenu();
    if (backgroundPicture)
        backgroundPicture->setVisible(false);
}

bool MainWindow::closeCompanyWindows()
{
    // The list is a copy, so frames that go away do not disturb the loop. The first refusal ends
    // it, and children closed before that stay closed.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (!sub->close())
            return false;
    return true;
}

void MainWindow::openVoucherWindow(QObject *sender)
{
    QWidget *w = openChild(u"H1C"_s, sender);
    // Positioning applies to an opening from the menu. Other callers pass another sender and place
    // the window themselves or leave it.
    if (w && sender == action(u"Action_M131"_s) && shellHooks().positionVoucherForMenu)
        shellHooks().positionVoucherForMenu();
}

void MainWindow::setTitleCompany(const QString &companyAndYear)
{
    // The company goes into the display name, which Qt adds to window titles on some desktops; the
    // window's own title stays constant.
    QApplication::setApplicationDisplayName(companyAndYear);
    setWindowTitle(u"نرم افزار جامع پلماران"_s);
    // The window manager's title carries the company too, and Qt passes an
    // unchanged title on only when asked again: another year or company
    // would otherwise keep the old one in the title bar.
    if (QWindow *handle = windowHandle())
        handle->setTitle(windowTitle());
}

void MainWindow::openChartWindow(QObject *sender) { openChild(u"H20C"_s, sender); }

void MainWindow::backupCompany()
{
    // A database reached over the network can be backed up only if the server's marker file is on
    // this machine; a local connection needs no marker.
    if (DBConnectionIsFromNetwork && !QFile::exists(AppPaths::localServerMarker())) {
        showMessage(u"ايجاد پشتيبان اطلاعات تنها از دستگاه فايل سرور امکان پذير مي باشد"_s, MsgErrorIn);
        Abort();
    }
    showFresh(u"BckUpC"_s);
}

void MainWindow::restoreCompany()
{
    // Either sign is enough: the marker file, or a server that DbService finds on this machine.
    // Both must be missing for the refusal.
    if (!QFile::exists(AppPaths::localServerMarker()) && !DbService::serverOnThisMachine(DbService::fromSettings())) {
        showMessage(u"بازيابي پشتيبان اطلاعات از اين دستگاه امکان پذير نيست، برنامه Interbase Server در اين دستگاه نصب نشده است"_s,
              MsgErrorIn);
        Abort();
    }
    showFresh(u"RstoreC"_s);
}

void MainWindow::manageFiscalYears()
{
    // The dialog sets rights of its own, so they are saved around it. Afterwards the working dates
    // and the active child are read again, as the year may have changed.
    showModal(u"FSalC"_s, true);
    RefreshWorkingDates();
    reactivateActiveChild();
}

void MainWindow::sortDatabase()
{
    // From a workstation on the network a supervisor may go on after a confirmation, while other
    // users are stopped. On the server machine neither message appears.
    if (DBConnectionIsFromNetwork && !QFile::exists(AppPaths::localServerMarker())) {
        if (!IsSupervisor) {
            showMessage(u"مرتب سازي بانک اطلاعاتي از طريق ايستگاههاي کاري مستقر در شبکه ممکن نيست، مرتب سازي بايد از طريق دستگاه فايل سرور انجام پذيرد"_s,
                  MsgErrorIn);
            return;
        }
        if (showMessage(u"شما با توجه به اينکه مدير سيستم هستيد مجوز مرتب سازي از طريق ايستگاه کاري شبکه را داريد، ادامه عمليات؟"_s,
                  MsgWarningAsk) == MsgNo)
            return;
    }
    QObject *company = longLived(u"COMPANYC"_s);
    // Calls the method by name; a missing object and a missing method both end in the same notice.
    if (!company || !QMetaObject::invokeMethod(company, "sortDatabase"))
        notAvailable(u"MMoratab"_s);
}

void MainWindow::openReportBuilder()
{
    // With the window already open nothing happens here; it is not brought forward.
    if (!isChildOpen(u"S_SearchDlg"_s))
        openChild(u"S_SearchDlg"_s, action(u"ActionList"_s));
}

void MainWindow::showHelp(QObject *sender)
{
    HelpRequest r;
    r.senderIsWidget = qobject_cast<QWidget *>(sender) != nullptr;
    r.senderIsMainWindow = sender == this;
    r.senderContext = HelpContextOf(sender);
    QWidget *child = activeChild();
    r.childOpen = child != nullptr;
    r.activeChildContext = HelpContextOf(child);
    // Created at the first request and kept, so later requests reuse the same window with a new
    // topic.
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->openAt(AppPaths::helpFile(), ChooseHelpContext(r));
}

void MainWindow::showAbout()
{
    auto *about = qobject_cast<AboutBox *>(longLived(u"AboutC"_s));
    if (!about) {
        about = new AboutBox(this);
        setLongLived(u"AboutC"_s, about);
    }
    // The box is kept between showings, so its contents are renewed each time.
    about->refresh();
    about->exec();
}

void MainWindow::RefreshWorkingDates()
{
    if (shellHooks().refreshWorkingDates)
        shellHooks().refreshWorkingDates();
}

// Works on a voucher window that is already open and opens none.
void MainWindow::showVoucherWindowAtCurrentRow(QObject *)
{
    QWidget *w = childWindow(u"H1C"_s);
    if (!w)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showNormal();
    QMetaObject::invokeMethod(w, "markCurrentRowSelected");
}

bool MainWindow::pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                      const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3)
{
    // False also when no picker is installed, so the caller sees it as nothing picked.
    if (!shellHooks().pickAccount) {
        notAvailable(u"h_hesabc"_s);
        return false;
    }
    return shellHooks().pickAccount(mask, focusLevel, kcod, mcod, tcod, bcod, bcod2, bcod3);
}

void MainWindow::pickDateInto(QWidget *control)
{
    QObject *picker = longLived(u"DatePickerC"_s);
    if (!picker || !QMetaObject::invokeMethod(picker, "pickFor", Q_ARG(QWidget *, control)))
        notAvailable(u"DatePickerC"_s);
}

// The command name is the name of the slot to call, such as "copy" or "undo". "del" is handled
// apart because it is not a slot of the text editors.
void MainWindow::editCommand(const char *which)
{
    QWidget *f = QApplication::focusWidget();
    if (!f)
        return;
    const QByteArray cmd(which);
    if (auto *le = qobject_cast<QLineEdit *>(f)) {
        if (cmd == "del")
            le->del();
        else
            QMetaObject::invokeMethod(le, which);
    } else if (qobject_cast<QTextEdit *>(f) || qobject_cast<QPlainTextEdit *>(f)) {
        if (cmd == "del") {
            // Removes the selected text and nothing else. A line edit differs: without a selection
            // its del() removes the character after the cursor.
            if (auto *te = qobject_cast<QTextEdit *>(f))
                te->textCursor().removeSelectedText();
            else if (auto *pe = qobject_cast<QPlainTextEdit *>(f))
                pe->textCursor().removeSelectedText();
        } else {
            QMetaObject::invokeMethod(f, which);
        }
    }
}

// ---------------------------------------------------------------- status bar

QLabel *MainWindow::panel(int index) const { return m_panels.value(index); }

// An index without a panel is ignored.
void MainWindow::setPanelText(int index, const QString &text)
{
    if (QLabel *l = panel(index))
        l->setText(text);
}

void MainWindow::clearPanel(int index)
{
    if (QLabel *l = panel(index)) {
        l->clear();
        // The width becomes 0, so the panel disappears; setPanelText later sets the text but does
        // not give the width back.
        l->setFixedWidth(0);
    }
}

void MainWindow::setWorkingDatePanel(qint64 date) { setPanelText(3, u" "_s + FormatDateInt(date)); }

// Puts the placeholder texts back for user, year and company, the state before a login.
void MainWindow::resetSessionPanels()
{
    setPanelText(4, u" نام كاربر"_s);
    setPanelText(5, u" سال مالي"_s);
    setPanelText(6, u" نام شركت"_s);
}

void MainWindow::repaintActiveWindow()
{
    if (QWidget *w = activeChild())
        w->update();
    else
        update();
}

// ---------------------------------------------------------------- show and close

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event at each showing, but the start-up work is to be done once. The flag is
    // set before that work, so a show event during it does not start it again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    onMainShown();
}

void MainWindow::onMainShown()
{
    SetDateFormats();
    applyToolbarSetting();
    DefaultPrinterSelected = -1;
    PrintInLandScapeMode = false;
    PrintInCenterOfPaper = false;
    activePrintButton = nullptr;
    // The working directory is changed only when the folder exists or could be made.
    if (AppPaths::ensureDir(AppPaths::workDir()))
        QDir::setCurrent(AppPaths::workDir());
    // From here on adoptChild sizes new children to the area.
    MainFormShown = true;
    updateFileMenu();
    // The splash window's version text is used while that window exists, else the program's own.
    setPanelText(2, u"ویرایش "_s + (Splash ? Splash->Label_Version->text() : VersionText()));
    mainStatusBar->setFont(QApplication::font());
    // Sent last, so listeners find the window fully set up.
    emit firstShown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_askOnExit) {
        // Only MsgNo keeps the program open; the second question comes up just when a voucher is
        // being edited.
        if (showMessage(u"خروج از برنامه؟"_s, MsgConfirmAsk) == MsgNo) {
            event->ignore();
            return;
        }
        const ShellHooks &h = shellHooks();
        if (h.voucherHeaderEditing && h.voucherHeaderEditing()
            && showMessage(u"سند حسابداري ثبت نشده وجود دارد ، در صورت ادامه تغييرات اعمال شده در اسناد ثبت نخواهد شد ، ادامه ؟"_s,
                     MsgWarningAsk) == MsgNo) {
            event->ignore();
            return;
        }
    }
    // The automatic backup runs once, and whatever it gives the program ends.
    if (!m_exitBackupDone) {
        // Set before the backup starts, so one that fails is not tried again and a second close
        // during it does not start another.
        m_exitBackupDone = true;
        try {
            RunExitBackup(ProgramExitBackupEnv());
        } catch (...) {
        }
    }
    if (m_help)
        m_help->close();
    event->accept();
}
