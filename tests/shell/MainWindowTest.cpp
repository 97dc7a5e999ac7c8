#include "shell/ChildForm.h"
#include "shell/MainMenu.h"
#include "mainwindow/MainWindow.h"
#include "shell/NavigatorSources.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/WindowFactories.h"
#include "tests/common/PopupItems.h"
#include "tests/shell/ShellFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// A child window with its own dataset (as a report window has).
class TestChild : public ChildForm
{
public:
    TestChild(const QString &name, const QString &caption, int help, int rows)
        : ChildForm(name, caption, help), data(new FakeDataset(rows, this))
    {
    }
    NavigableDataset *navigatorDataset() const override { return data; }
    FakeDataset *data;
    QObject *lastOpener = nullptr;
    void openedBy(QObject *sender) override { lastOpener = sender; }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class MainWindowTest : public WorkDirFixture
{
protected:
    void SetUp() override
    {
        WorkDirFixture::SetUp();
        shellHooks() = ShellHooks();
        WindowFactories::clear();
        NavigatorSources::clear();
        SetCurrentRights(RightsFlags());
        main = new MainWindow;
        main->setAskOnExit(false);
        main->show();
        QApplication::setActiveWindow(main);
    }
    void TearDown() override
    {
        delete main;
        settle();
        WindowFactories::clear();
        shellHooks() = ShellHooks();
        WorkDirFixture::TearDown();
    }
    void addChildFactory(const QString &name, const QString &caption, int help, int rows)
    {
        WindowFactories::add(name, [=](QWidget *) { return new TestChild(name, caption, help, rows); });
    }
    bool enabled(const char *action) { return main->action(QLatin1String(action))->isEnabled(); }

    MainWindow *main = nullptr;
};

} // namespace

TEST_F(MainWindowTest, OpensRightToLeftWithEveryMenuAndAction)
{
    EXPECT_EQ(s_Main, main);
    EXPECT_EQ(main->layoutDirection(), Qt::RightToLeft);
    for (const MenuEntry &e : MainMenuEntries()) {
        if (e.how == OpenHow::Submenu) {
            ASSERT_NE(main->menu(QLatin1String(e.item)), nullptr) << e.item;
            EXPECT_EQ(main->menu(QLatin1String(e.item))->title(), e.caption);
            continue;
        }
        QAction *a = main->action(QLatin1String(e.action));
        ASSERT_NE(a, nullptr) << e.action;
        const QString expectedName = QLatin1String(e.action).endsWith(QLatin1String("Click"))
                                         ? QLatin1String(e.item) : QLatin1String(e.action);
        EXPECT_EQ(a->objectName(), expectedName);
        EXPECT_EQ(a->text(), e.caption) << e.item;
        EXPECT_EQ(main->action(QLatin1String(e.item)), a) << e.item;
        EXPECT_TRUE(main->menu(QLatin1String(e.menu))->actions().contains(a)) << e.item;
    }
    const char *named[] = {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1",
                           "DataSetInsert1", "DataSetEdit1", "DataSetPost1", "DataSetCancel1",
                           "DataSetDelete1", "DataSetRefresh1", "ActionSearch", "ActionList",
                           "ActionPrint", "ActionPrint0", "ActionPrint5", "Action6", "HelpContents1",
                           "N2", "N77", "N98", "N91", "N90", "N49", "N93", "N94", "N95", "N96", "N99", "N100"};
    for (const char *n : named)
        EXPECT_NE(main->action(QLatin1String(n)), nullptr) << n;
    EXPECT_EQ(main->action(QStringLiteral("N94"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    EXPECT_FALSE(main->menu(QStringLiteral("MEdit"))->menuAction()->isVisible());
    EXPECT_EQ(main->panel(5)->text(), QStringLiteral(" سال مالي"));
    EXPECT_EQ(main->panel(2)->text(), QStringLiteral("ویرایش  1.0.0"));
    EXPECT_TRUE(MainFormShown);
}

TEST_F(MainWindowTest, TheSearchButtonSaysWhatItOpens)
{
    EXPECT_EQ(main->action(QStringLiteral("ActionSearch"))->toolTip(), QStringLiteral("منوي جستجوي اطلاعات (Ctrl+S)"));
}

TEST_F(MainWindowTest, FileMenuFollowsTheOpenDatabaseAndTheMarks)
{
    // No company database: only File and Help.
    EXPECT_FALSE(main->menu(QStringLiteral("M12"))->menuAction()->isVisible());
    EXPECT_FALSE(main->menu(QStringLiteral("M13"))->menuAction()->isVisible());
    EXPECT_TRUE(enabled("Action_M111_"));
    EXPECT_FALSE(enabled("Action_M112_"));
    EXPECT_TRUE(enabled("M119Click"));

    bool open = true;
    shellHooks().isDatabaseOpen = [&] { return open; };
    main->markMenuItem(QStringLiteral("M12"), true);
    main->markMenuItem(QStringLiteral("M114"), true);
    EXPECT_FALSE(main->menu(QStringLiteral("M12"))->menuAction()->isVisible());
    EXPECT_TRUE(main->menu(QStringLiteral("M13"))->menuAction()->isVisible());
    EXPECT_FALSE(enabled("Action_M111_"));
    EXPECT_TRUE(enabled("Action_M112_"));
    EXPECT_FALSE(enabled("Action_M114"));
    EXPECT_TRUE(enabled("Action_M116"));
    EXPECT_FALSE(enabled("M119Click"));
}

TEST_F(MainWindowTest, ChildWindowRegistersBecomesCurrentAndIsFreedWhenClosed)
{
    addChildFactory(QStringLiteral("B11C"), QStringLiteral("حسابهاي تفصيلي"), 121, 3);
    QAction *menuAction = main->action(QStringLiteral("Action_M121"));
    menuAction->trigger();
    settle();
    ASSERT_TRUE(main->isChildOpen(QStringLiteral("B11C")));
    QPointer<TestChild> child = static_cast<TestChild *>(main->childWindow(QStringLiteral("B11C")));
    EXPECT_EQ(main->activeChild(), child.data());
    EXPECT_EQ(main->registeredChild(), child.data());
    EXPECT_EQ(child->lastOpener, menuAction);
    EXPECT_EQ(main->windowTabs().texts(), QStringList{QStringLiteral("حسابهاي تفصيلي")});
    EXPECT_EQ(main->Tab_MDI->tabText(0), QStringLiteral("حسابهاي تفصيلي"));
    EXPECT_EQ(main->navigatorSource(), child->data);
    // No rights row: the permissive rule gives every right but access.
    EXPECT_TRUE(CanEdit);

    // The navigator works on the child's dataset and follows its position.
    EXPECT_FALSE(enabled("DataSetFirst1"));
    EXPECT_TRUE(enabled("DataSetNext1"));
    main->action(QStringLiteral("DataSetLast1"))->trigger();
    EXPECT_EQ(child->data->current, 2);
    EXPECT_TRUE(enabled("DataSetFirst1"));
    EXPECT_FALSE(enabled("DataSetNext1"));
    main->action(QStringLiteral("N2"))->trigger();   // Ctrl+E item runs Edit
    EXPECT_EQ(child->data->st, NavigableDataset::State::Edit);
    EXPECT_TRUE(enabled("DataSetPost1"));
    EXPECT_FALSE(enabled("DataSetFirst1"));
    main->action(QStringLiteral("DataSetCancel1"))->trigger();

    // A second use brings the same window forward.
    menuAction->trigger();
    EXPECT_EQ(main->childWindows().size(), 1);

    main->MdiArea->currentSubWindow()->close();
    settle();
    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE(main->isChildOpen(QStringLiteral("B11C")));
    EXPECT_EQ(main->navigatorSource(), nullptr);
    EXPECT_EQ(main->registeredChild(), nullptr);
    EXPECT_EQ(main->windowTabs().count(), 0);
    EXPECT_EQ(main->Tab_MDI->count(), 0);
    EXPECT_FALSE(enabled("DataSetNext1"));
}

TEST_F(MainWindowTest, ClosingOneOfTwoChildrenKeepsTheOtherRegistered)
{
    addChildFactory(QStringLiteral("H33C"), QStringLiteral("سند گردش"), 134, 2);
    addChildFactory(QStringLiteral("H34C"), QStringLiteral("تراز نامه"), 1352, 5);
    main->openChild(QStringLiteral("H33C"));
    QPointer<QWidget> second = main->openChild(QStringLiteral("H34C"));
    settle();
    EXPECT_EQ(main->windowTabs().count(), 2);
    EXPECT_EQ(main->registeredChild(), second.data());

    second->close();   // the window closes itself (Esc)
    settle();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(main->windowTabs().texts(), QStringList{QStringLiteral("سند گردش")});
    EXPECT_EQ(main->registeredChild(), main->childWindow(QStringLiteral("H33C")));
    EXPECT_NE(main->navigatorSource(), nullptr);
}

TEST_F(MainWindowTest, ChildWithoutSourceKeepsItsTabButClearsTheNavigator)
{
    WindowFactories::add(QStringLiteral("GSndC"), [](QWidget *) {
        return new ChildForm(QStringLiteral("GSndC"), QStringLiteral("گروه بندي اسناد حسابداري"), 4038);
    });
    main->openChild(QStringLiteral("GSndC"));
    settle();
    EXPECT_EQ(main->navigatorSource(), nullptr);
    EXPECT_EQ(main->windowTabs().count(), 1);
    for (const char *a : {"DataSetFirst1", "DataSetInsert1", "DataSetDelete1", "DataSetRefresh1"})
        EXPECT_FALSE(enabled(a)) << a;
}

TEST_F(MainWindowTest, RegisteredSourcesAndLedgerDsQBindByName)
{
    FakeDataset vouchers(4);
    NavigatorSources::add(QStringLiteral("H1C"), [&](QWidget *) { return &vouchers; });
    WindowFactories::add(QStringLiteral("H1C"), [](QWidget *) {
        return new ChildForm(QStringLiteral("H1C"), QStringLiteral("سند حسابداري"), 131);
    });
    int positioned = 0;
    shellHooks().positionVoucherForMenu = [&] { ++positioned; };
    main->action(QStringLiteral("Action_M131"))->trigger();
    settle();
    EXPECT_EQ(main->navigatorSource(), &vouchers);
    EXPECT_EQ(positioned, 1);
    main->openVoucherWindow(nullptr);   // another window bringing it up
    EXPECT_EQ(positioned, 1);

    // A second ledger window, "H32C" followed by more, binds its own DS_Q.
    WindowFactories::add(QStringLiteral("H32C_2"), [](QWidget *) {
        auto *w = new ChildForm(QStringLiteral("H32C_2"), QStringLiteral("دفاتر 2"), 133);
        (new FakeDataset(1, w))->setObjectName(QStringLiteral("DS_Q"));
        return w;
    });
    QWidget *ledger = main->openChild(QStringLiteral("H32C_2"));
    settle();
    ASSERT_NE(main->navigatorSource(), nullptr);
    EXPECT_EQ(main->navigatorSource()->parent(), ledger);
}

TEST_F(MainWindowTest, RightsFromTheMaskGateTheRecordActions)
{
    shellHooks().rightsMask = [](int node) -> std::optional<int> {
        if (node == 121)
            return 1 | 16;   // view and print only
        return std::nullopt;
    };
    bool locked = false;
    shellHooks().fiscalYearLocked = [&] { return locked; };
    shellHooks().fiscalYear = [] { return QStringLiteral("1403"); };
    addChildFactory(QStringLiteral("B11C"), QStringLiteral("حسابهاي تفصيلي"), 121, 3);
    main->openChild(QStringLiteral("B11C"));
    settle();
    EXPECT_TRUE(CanAccess);
    EXPECT_FALSE(CanInsert);
    EXPECT_FALSE(enabled("DataSetInsert1"));
    EXPECT_FALSE(enabled("DataSetDelete1"));
    EXPECT_TRUE(enabled("DataSetNext1"));

    // The hidden Edit menu runs only enabled actions: nothing happens, no message.
    MessageRecorder rec;
    main->action(QStringLiteral("N98"))->trigger();
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(MainWindowTest, UnknownOrMissingWindowsGiveAPersianNoticeAndNoCrash)
{
    MessageRecorder rec;
    EXPECT_EQ(main->openChild(QStringLiteral("NoSuchWindow")), nullptr);
    main->action(QStringLiteral("Action_M1351"))->trigger();   // trial balance: not built yet
    main->action(QStringLiteral("Action_M1131"))->trigger();   // users dialog: not built yet
    main->action(QStringLiteral("Action_M111_"))->trigger();   // login: not plugged in
    settle();
    ASSERT_EQ(rec.shown.size(), 4u);
    for (const ShownMessage &m : rec.shown) {
        EXPECT_EQ(m.kind, MsgNotice);
        EXPECT_TRUE(m.text.endsWith(NotAvailableText())) << m.text.toStdString();
    }
    EXPECT_TRUE(rec.shown[1].text.startsWith(QStringLiteral("تراز دوره اي")));
    EXPECT_TRUE(main->childWindows().isEmpty());
    EXPECT_TRUE(main->mainMenuBar->isVisibleTo(main));
}

TEST_F(MainWindowTest, ModalDialogsRunBetweenSavedAndRestoredRights)
{
    RightsFlags before;
    before.CanAccess = true;
    before.CanPrint = true;
    SetCurrentRights(before);
    int shown = 0;
    WindowFactories::add(QStringLiteral("COMPANYC"), [&](QWidget *parent) {
        auto *d = new QDialog(parent);
        QObject::connect(d, &QDialog::finished, [&] { ++shown; });
        return d;
    });
    QTimer::singleShot(0, [] {
        SetCurrentRights(RightsFlags{true, true, true, true, true, true, true});
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    main->action(QStringLiteral("Action_M1132"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CurrentRights(), before);
    EXPECT_NE(main->longLived(QStringLiteral("COMPANYC")), nullptr);
}

TEST_F(MainWindowTest, BackupOverTheNetworkIsRefused)
{
    MessageRecorder rec;
    shellHooks().isDatabaseOpen = [] { return true; };
    main->updateFileMenu();
    main->DBConnectionIsFromNetwork = true;
    main->action(QStringLiteral("Action_M114"))->trigger();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].kind, MsgErrorIn);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("ايجاد پشتيبان اطلاعات تنها از دستگاه فايل سرور امکان پذير مي باشد"));
}

TEST_F(MainWindowTest, ClosingTheDatabaseAsksWhileAVoucherIsBeingEdited)
{
    MessageRecorder rec;
    int closed = 0;
    shellHooks().voucherHeaderEditing = [] { return true; };
    shellHooks().closeDatabase = [&] { ++closed; };
    main->setPanelText(4, QStringLiteral("علي"));
    main->action(QStringLiteral("Action_M112_"))->trigger();   // answered No
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(main->mainMenuBar->isVisibleTo(main));
    rec.answers.push_back(MsgYes);
    main->closeCompany();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(main->panel(4)->text(), QStringLiteral(" نام كاربر"));
    EXPECT_EQ(main->panel(0)->width(), 0);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("در صورت ادامه اطلاعات ثبت نشده از بين خواهد رفت ، ادامه ؟"));
}

// Through the File menu's keys, as the user closes the company: its windows
// go, and neither the title nor the status bar names it any more.
TEST_F(MainWindowTest, ClosingTheCompanyClosesItsWindowsAndForgetsItsName)
{
    MessageRecorder rec;
    int closed = 0;
    shellHooks().closeDatabase = [&] { ++closed; };
    shellHooks().isDatabaseOpen = [&] { return closed == 0; };
    main->updateFileMenu();
    addChildFactory(QStringLiteral("H33C"), QStringLiteral("سند گردش"), 134, 2);
    addChildFactory(QStringLiteral("H34C"), QStringLiteral("تراز نامه"), 1352, 5);
    QPointer<QWidget> first = main->openChild(QStringLiteral("H33C"));
    QPointer<QWidget> second = main->openChild(QStringLiteral("H34C"));
    settle();
    main->setPanelText(6, QStringLiteral(" شرکت نمونه"));
    QApplication::setApplicationDisplayName(QStringLiteral("شرکت نمونه ( شبكه ) 1403"));
    main->action(QStringLiteral("Action_M112_"))->trigger();
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_TRUE(second.isNull() || !second->isVisible());
    EXPECT_EQ(main->Tab_MDI->count(), 0);
    EXPECT_EQ(main->panel(6)->text(), QStringLiteral(" نام شركت"));
    EXPECT_FALSE(QApplication::applicationDisplayName().contains(QStringLiteral("شرکت نمونه")));
    EXPECT_FALSE(main->windowTitle().contains(QStringLiteral("شرکت نمونه")));
    EXPECT_TRUE(rec.shown.empty()) << "no voucher was being typed: nothing to ask";
}

TEST_F(MainWindowTest, ExitAsksAndStaysOpenOnNo)
{
    MessageRecorder rec;
    main->setAskOnExit(true);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(rec.shown.at(0).text, QStringLiteral("خروج از برنامه؟"));
    EXPECT_EQ(rec.shown.at(0).kind, MsgConfirmAsk);
    rec.answers.push_back(MsgYes);
    EXPECT_TRUE(main->close());
}

TEST_F(MainWindowTest, WorkingDatePanelAndStatusBarWidths)
{
    main->setWorkingDatePanel(14030105);
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral(" 1403/01/05"));
    const QFontMetrics fm(main->panel(3)->font());
    for (int i = 2; i < 7; ++i)
        EXPECT_GE(main->panel(i)->width(), fm.horizontalAdvance(main->panel(i)->text())) << i;
}

TEST_F(MainWindowTest, TabClickBringsItsWindowForward)
{
    addChildFactory(QStringLiteral("H33C"), QStringLiteral("سند گردش"), 134, 2);
    addChildFactory(QStringLiteral("H34C"), QStringLiteral("تراز نامه"), 1352, 5);
    QWidget *first = main->openChild(QStringLiteral("H33C"));
    QWidget *second = main->openChild(QStringLiteral("H34C"));
    settle();
    ASSERT_EQ(main->activeChild(), second);
    ASSERT_EQ(main->Tab_MDI->count(), 2);
    QTest::mouseClick(main->Tab_MDI, Qt::LeftButton, {}, main->Tab_MDI->tabRect(0).center());
    settle();
    EXPECT_EQ(main->activeChild(), first);
    EXPECT_EQ(main->registeredChild(), first);
    EXPECT_EQ(main->windowTabs().current(), 0);
}

// The menu bar stays where it is (nothing under it moves) but takes no
// clicks while the login is open.
TEST_F(MainWindowTest, StatusPanelSixOpensTheLoginWithTheMenuOutOfUseMeanwhile)
{
    int logins = 0;
    bool menuShownDuringLogin = false;
    bool menuUsableDuringLogin = true;
    shellHooks().showLogin = [&](QWidget *) {
        ++logins;
        menuShownDuringLogin = main->mainMenuBar->isVisibleTo(main);
        menuUsableDuringLogin = main->mainMenuBar->isEnabled();
    };
    main->CurrentUser = 7;
    QTest::mouseDClick(main->panel(6), Qt::LeftButton);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(menuShownDuringLogin);
    EXPECT_FALSE(menuUsableDuringLogin);
    EXPECT_TRUE(main->mainMenuBar->isVisibleTo(main));
    EXPECT_TRUE(main->mainMenuBar->isEnabled());
    EXPECT_EQ(main->CurrentUser, 0);
}

// ---- the print drop-down and the print command's enabling

using namespace Qt::StringLiterals;

namespace {
QAction *printSlotOf(MainWindow *main, int n) { return main->action(u"ActionPrint"_s + QString::number(n)); }
} // namespace

TEST_F(MainWindowTest, DropDownShowsTheSavedLayoutsOfTheActiveReport)
{
    QString asked;
    shellHooks().printLayoutCaptions = [&](const QString &report) {
        asked = report;
        return QList<QPair<int, QString>>{{0, u"اصلی ذخیره"_s}, {2, u"فرم فروش"_s}, {5, u"ماهانه"_s}, {7, u"x"_s}};
    };
    QPushButton print;
    print.setProperty("reportName", u"List_معين"_s);
    main->activePrintButton = &print;
    main->refreshPrintSlots();
    EXPECT_EQ(asked, u"List_معين"_s);
    EXPECT_TRUE(printSlotOf(main, 0)->isVisible());
    EXPECT_EQ(printSlotOf(main, 0)->text(), u"فرم اصلی"_s); // slot 0's saved name is not used
    EXPECT_FALSE(printSlotOf(main, 1)->isVisible());
    EXPECT_TRUE(printSlotOf(main, 2)->isVisible());
    EXPECT_EQ(printSlotOf(main, 2)->text(), u"فرم فروش"_s);
    EXPECT_EQ(printSlotOf(main, 3)->text(), u"   فرم 3"_s);
    EXPECT_TRUE(printSlotOf(main, 5)->isVisible());

    // Without a print button nothing but the main layout shows.
    main->activePrintButton = nullptr;
    main->refreshPrintSlots();
    EXPECT_FALSE(printSlotOf(main, 2)->isVisible());
}

TEST_F(MainWindowTest, PrintNeedsButtonBrowsingDataAndTheRight)
{
    FakeDataset ds(3);
    QPushButton print;
    RightsFlags f;
    f.CanPrint = true;
    SetCurrentRights(f);
    main->activePrintButton = &print;
    main->setNavigatorSource(&ds);
    EXPECT_TRUE(main->action(u"ActionPrint"_s)->isEnabled());
    ds.st = NavigableDataset::State::Edit;
    main->updateRecordActions();
    EXPECT_FALSE(main->action(u"ActionPrint"_s)->isEnabled());
    ds.st = NavigableDataset::State::Browse;
    f.CanPrint = false;
    SetCurrentRights(f);
    main->updateRecordActions();
    EXPECT_FALSE(main->action(u"ActionPrint"_s)->isEnabled());
    main->setNavigatorSource(nullptr);
}

// ---- every menu and popup of the main window, item by item, chosen by keys

using testsupport::PopupItem;

namespace {

// Opens `menu` as a popup and chooses the item `name` by Down and Enter.
bool chooseByKeys(QMenu *menu, const QString &name)
{
    menu->popup(QPoint(200, 200));
    settle();
    return testsupport::chooseFromPopup(name);
}

// A long-lived dialog that counts its showings and closes at once.
class CountingDialog : public QDialog
{
public:
    CountingDialog(const QString &name, QHash<QString, int> &shown, QWidget *parent)
        : QDialog(parent), m_shown(shown) { setObjectName(name); }
    int exec() override { ++m_shown[objectName()]; return QDialog::Rejected; }
private:
    QHash<QString, int> &m_shown;
};

void addCountingDialog(QHash<QString, int> &shown, const QString &name)
{
    WindowFactories::add(name, [&shown, name](QWidget *parent) { return new CountingDialog(name, shown, parent); });
}

// An item of the main menu: the item's name, its action's name, caption, key.
struct MenuRow {
    const char *item;
    const char *action; // empty for a submenu
    QString caption;
    QKeySequence key = {};
};

void expectMenu(QMenu *m, const QString &title, const std::vector<MenuRow> &rows)
{
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title(), title);
    QList<QAction *> items = testsupport::shownActions(m);
    ASSERT_EQ(items.size(), qsizetype(rows.size())) << title.toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        const MenuRow &r = rows[i];
        QAction *a = items[qsizetype(i)];
        SCOPED_TRACE(r.item);
        if (!*r.action) {
            ASSERT_TRUE(a->menu());
            EXPECT_EQ(a->menu()->objectName(), QLatin1String(r.item));
            EXPECT_EQ(a->menu()->title(), r.caption);
            continue;
        }
        EXPECT_EQ(a->objectName(), QLatin1String(r.action));
        EXPECT_EQ(a->property("menuItem").toString(), QLatin1String(r.item));
        EXPECT_EQ(a->text(), r.caption);
        EXPECT_EQ(a->shortcut(), r.key);
    }
}

} // namespace

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrderWithTheirKeys)
{
    const QList<QMenu *> top = [&] {
        QList<QMenu *> l;
        for (QAction *a : main->mainMenuBar->actions())
            l << a->menu();
        return l;
    }();
    ASSERT_EQ(top.size(), 6);
    EXPECT_EQ(top[0]->objectName(), u"M11"_s);
    EXPECT_EQ(top[1]->objectName(), u"MEdit"_s);
    EXPECT_EQ(top[2]->objectName(), u"M12"_s);
    EXPECT_EQ(top[3]->objectName(), u"M13"_s);
    EXPECT_EQ(top[4]->objectName(), u"M14"_s);
    EXPECT_EQ(top[5]->objectName(), u"M15"_s);

    expectMenu(main->menu(u"M11"_s), u"پرونده"_s,
               {{"M111_", "Action_M111_", u"گشـايـش بانك اطلاعات"_s},
                {"M112_", "Action_M112_", u"بـســتـن بانك اطلاعات "_s},
                {"M111", "Action_M111", u"ايجـاد بانك اطلاعاتي جديد"_s},
                {"M112", "Action_M112", u"حـــذف يـك بانك اطلاعاتي"_s},
                {"M113", "", u"مديريـت و تنظيم نرمافزار"_s},
                {"M114", "Action_M114", u"ايـجــاد پشتيبان اطلاعاتي   Backup"_s},
                {"M115", "Action_M115", u"بازيابي پشتيبان اطلاعاتي   Restore"_s},
                {"M116", "Action_M116", u"تـغـيـيـر  رمـز عـبـور كاربر"_s},
                {"MMoratab", "MMoratab", u"مرتب سازي بانک اطلاعاتي"_s},
                {"M119", "M119", u"ترمیم یک بانک اطلاعاتی"_s},
                {"M117", "Action_M117", u"خروج از برنامه"_s, QKeySequence(Qt::ALT | Qt::Key_F4)}});
    expectMenu(main->menu(u"M113"_s), u"مديريـت و تنظيم نرمافزار"_s,
               {{"M1131", "Action_M1131", u"مديريت كاربران نرمافزار"_s},
                {"M1132", "Action_M1132", u"تنظيم مشخصات شـركـت"_s},
                {"M1133", "Action_M1133", u"مديـريت سالهاي مـالـي"_s}});
    expectMenu(main->menu(u"M12"_s), u"تعاريف "_s,
               {{"N1", "Action_M132", u"سـرفصلهاي حسابداري"_s},
                {"M1241", "Action_M1241", u"انواع حسابهاي تفصيلي"_s},
                {"M121", "Action_M121", u"حسابهاي تفصيلي"_s},
                {"M1243", "Action_M1243", u" انواع ارز"_s},
                {"N101", "N101", u"گروه بندي اسناد حسابداري"_s}});
    expectMenu(main->menu(u"M13"_s), u"اسناد"_s,
               {{"M131", "Action_M131", u"ســنـــد  حــســابــداري"_s},
                {"M137", "Action_M137", u"تائيد / قطعي سازي اسناد"_s},
                {"M138", "", u"افـتـتـاحـيـه  /  اخـتـتـامـيـه"_s},
                {"M1362", "Action_M1362", u"چــــاپ اسـنـاد حسابداری"_s}});
    expectMenu(main->menu(u"M138"_s), u"افـتـتـاحـيـه  /  اخـتـتـامـيـه"_s,
               {{"M1381", "Action_M1381", u"صــــدور سـنـد افتتاحيه"_s},
                {"N1382", "Action_M1382", u"بستن حسابهاي موقت"_s},
                {"M1383", "Action_M1383", u"صـــدور سـنـد اختتاميه"_s}});
    expectMenu(main->menu(u"M14"_s), u"گزارش"_s,
               {{"M133", "Action_M133", u"دفــــاتــــر حـسـابـداري"_s},
                {"M134", "Action_M134", u"سـنـد خــلاصــه گــردش"_s},
                {"M1351", "Action_M1351", u"تــراز دوره اي"_s},
                {"M1352", "Action_M1352", u"تــراز نــامـــه"_s},
                {"M1361", "Action_M1361", u"درآمــد و هـزيـنـه"_s},
                {"M1366", "Action_M1366", u"بـررسي و مرور حسابها"_s},
                {"M1365", "Action_M1365", u"گزارش جامع حسابداری"_s},
                {"M1363", "Action_M1363", u"فهرست حسابها"_s}});
    expectMenu(main->menu(u"M15"_s), u"راهنما"_s,
               {{"N14", "HelpContents1", u"راهنما"_s, QKeySequence(Qt::Key_F1)},
                {"N20", "N20", u"دربارة برنامه"_s}});

    // The hidden Edit menu: not shown, its items' keys work. Refresh also
    // answers Ctrl+F5, the key the keyboard users asked for.
    QMenu *edit = main->menu(u"MEdit"_s);
    EXPECT_EQ(edit->title(), u"ويرايش"_s);
    EXPECT_FALSE(edit->menuAction()->isVisible());
    const QList<PopupItem> hidden{
        {u"N2"_s, u"ويرايش"_s, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {u"N77"_s, u"اضافه"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {u"N98"_s, u"حذف"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u"N91"_s, u"ثبت"_s, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {u"N90"_s, u"انصراف"_s, QKeySequence(Qt::CTRL | Qt::Key_U)},
        {u"N49"_s, u"تازه سازي"_s, QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {u"N93"_s, u"قبلي"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {u"N94"_s, u"بعدي"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {u"N95"_s, u"ابتدا"_s, QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {u"N96"_s, u"انتها"_s, QKeySequence(Qt::CTRL | Qt::Key_End)},
        {u"N99"_s, u"ليست"_s, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {u"N100"_s, u"جستجو"_s, QKeySequence(Qt::CTRL | Qt::Key_S)}};
    const QList<PopupItem> got = testsupport::itemsOf(edit);
    ASSERT_EQ(got.size(), hidden.size());
    for (qsizetype i = 0; i < hidden.size(); ++i) {
        EXPECT_EQ(got[i].name, hidden[i].name);
        EXPECT_EQ(got[i].caption, hidden[i].caption) << hidden[i].name.toStdString();
        EXPECT_EQ(got[i].key, hidden[i].key) << hidden[i].name.toStdString();
    }
}

TEST_F(MainWindowTest, EachWindowItemChosenByKeysOpensItsWindow)
{
    QHash<QString, int> shown;
    // Child windows of the Definitions, Vouchers and Reports menus.
    const std::vector<std::pair<const char *, const char *>> children{
        {"M12", "N1"}, {"M12", "M1241"}, {"M12", "M121"}, {"M12", "M1243"}, {"M12", "N101"},
        {"M13", "M131"}, {"M13", "M137"}, {"M138", "M1381"}, {"M138", "N1382"}, {"M138", "M1383"},
        {"M14", "M133"}, {"M14", "M134"}, {"M14", "M1351"}, {"M14", "M1352"}, {"M14", "M1361"},
        {"M14", "M1366"}, {"M14", "M1365"}, {"M14", "M1363"}};
    const QHash<QString, QString> windowOf{
        {u"N1"_s, u"H20C"_s}, {u"M1241"_s, u"B121C"_s}, {u"M121"_s, u"B11C"_s}, {u"M1243"_s, u"ArzC"_s},
        {u"N101"_s, u"GSndC"_s}, {u"M131"_s, u"H1C"_s}, {u"M137"_s, u"SndConfirmC"_s}, {u"M1381"_s, u"H1381C"_s},
        {u"N1382"_s, u"H1382C"_s}, {u"M1383"_s, u"H1383C"_s}, {u"M133"_s, u"H32C"_s}, {u"M134"_s, u"H33C"_s},
        {u"M1351"_s, u"H31C"_s}, {u"M1352"_s, u"H34C"_s}, {u"M1361"_s, u"H35C"_s}, {u"M1366"_s, u"H38C"_s},
        {u"M1365"_s, u"H37C"_s}, {u"M1363"_s, u"HListC"_s}};
    for (auto it = windowOf.begin(); it != windowOf.end(); ++it)
        addChildFactory(it.value(), it.value(), 0, 3);
    for (const auto &[m, item] : children) {
        QAction *a = main->action(QLatin1String(item));
        ASSERT_TRUE(a) << item;
        const QString window = windowOf.value(QLatin1String(item));
        ASSERT_TRUE(chooseByKeys(main->menu(QLatin1String(m)), a->objectName())) << item;
        EXPECT_TRUE(main->isChildOpen(window)) << item;
        EXPECT_EQ(main->activeChild(), main->childWindow(window)) << item;
    }

    // The dialogs of the File menu with a company database open...
    shellHooks().isDatabaseOpen = [] { return true; };
    main->updateFileMenu();
    for (const char *d : {"PassC", "COMPANYC", "FSalC", "ChangePassC", "snd_prnC", "BckUpC"})
        addCountingDialog(shown, QLatin1String(d));
    const std::vector<std::tuple<const char *, const char *, const char *>> dialogs{
        {"M113", "Action_M1131", "PassC"}, {"M113", "Action_M1132", "COMPANYC"}, {"M113", "Action_M1133", "FSalC"},
        {"M11", "Action_M116", "ChangePassC"}, {"M13", "Action_M1362", "snd_prnC"}, {"M11", "Action_M114", "BckUpC"}};
    for (const auto &[m, item, dialog] : dialogs) {
        main->updateFileMenu();
        ASSERT_TRUE(chooseByKeys(main->menu(QLatin1String(m)), QLatin1String(item))) << item;
        EXPECT_EQ(shown.value(QLatin1String(dialog)), 1) << item;
    }
    // ...and without one.
    shellHooks().isDatabaseOpen = [] { return false; };
    for (const char *d : {"F3C", "DelSalC", "RepairDBC"})
        addCountingDialog(shown, QLatin1String(d));
    for (const auto &[item, dialog] : std::vector<std::pair<const char *, const char *>>{
             {"Action_M111", "F3C"}, {"Action_M112", "DelSalC"}, {"M119", "RepairDBC"}}) {
        main->updateFileMenu();
        ASSERT_TRUE(chooseByKeys(main->menu(u"M11"_s), QLatin1String(item))) << item;
        EXPECT_EQ(shown.value(QLatin1String(dialog)), 1) << item;
    }
}

TEST_F(MainWindowTest, HiddenEditItemsRunTheRecordActionsByTheirKeys)
{
    addChildFactory(u"B11C"_s, u"B11C"_s, 121, 5);
    addChildFactory(u"S_SearchDlg"_s, u"S_SearchDlg"_s, 3004, 3);
    addChildFactory(u"S_CodeC"_s, u"S_CodeC"_s, 3002, 3);
    main->openChild(u"B11C"_s);
    settle();
    auto *child = static_cast<TestChild *>(main->childWindow(u"B11C"_s));
    ASSERT_TRUE(child);
    FakeDataset *ds = child->data;
    struct Step {
        QKeyCombination key;
        const char *call;
    };
    const std::vector<Step> steps{
        {Qt::CTRL | Qt::Key_End, "last"},     {Qt::CTRL | Qt::Key_PageUp, "prior"}, {Qt::CTRL | Qt::Key_Home, "first"},
        {Qt::CTRL | Qt::Key_PageDown, "next"}, {Qt::CTRL | Qt::Key_E, "edit"},      {Qt::CTRL | Qt::Key_U, "cancel"},
        {Qt::CTRL | Qt::Key_Insert, "append"}, {Qt::CTRL | Qt::Key_W, "post"},      {Qt::CTRL | Qt::Key_Delete, "delete"},
        {Qt::CTRL | Qt::Key_F5, "refresh"}};
    for (const Step &s : steps) {
        ds->calls.clear();
        QTest::keyClick(child, s.key.key(), s.key.keyboardModifiers());
        settle();
        EXPECT_EQ(ds->calls, QStringList{QLatin1String(s.call)}) << s.call;
    }
    QTest::keyClick(child, Qt::Key_L, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(main->isChildOpen(u"S_SearchDlg"_s));
    main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
    settle();
    QTest::keyClick(main->activeChild(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(main->isChildOpen(u"S_CodeC"_s));
}

TEST_F(MainWindowTest, StatusTabAndBackgroundPopups)
{
    QHash<QString, int> shown;
    // The status bar's popup.
    testsupport::menuKeyOn(main->mainStatusBar);
    QMenu *pm3 = testsupport::openPopup();
    ASSERT_TRUE(pm3);
    EXPECT_EQ(pm3->objectName(), u"PM3"_s);
    testsupport::expectItems(pm3, {{u"N_WorkingDate"_s, u"تغيير تاريـخ جـاري"_s},
                                   {u"N_FiscalYear"_s, u"تغيير ســال مــالـي"_s},
                                   {u"N_Company"_s, u"تغيير شركت / كاربر"_s}});
    addCountingDialog(shown, u"CurDateC"_s);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_WorkingDate"_s));
    EXPECT_EQ(shown.value(u"CurDateC"_s), 1);
    int logins = 0;
    shellHooks().showLogin = [&](QWidget *) { ++logins; };
    testsupport::menuKeyOn(main->mainStatusBar);
    // The fiscal year needs an open company connection: Down passes over it.
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_Company"_s));
    EXPECT_EQ(logins, 1);

    // The tab bar's popup.
    addChildFactory(u"H33C"_s, u"H33C"_s, 134, 3);
    main->openChild(u"H33C"_s);
    settle();
    testsupport::menuKeyOn(main->Tab_MDI);
    QMenu *tabs = testsupport::openPopup();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->objectName(), u"Popup_TabMenu"_s);
    testsupport::expectItems(tabs, {{u"N_CloseActive"_s, u"بستن پنجره فعال"_s},
                                    {u"N_TabPlaces"_s, u"نمایش منوی مدیریت پنجره ها"_s},
                                    {u"N_TabsOff"_s, u"بستن منوی مدیریت پنجره ها"_s}});
    const QList<PopupItem> places{{u"N_TabRight"_s, u"راست"_s}, {u"N_TabLeft"_s, u"چپ"_s},
                                  {u"N_TabDown"_s, u"پایین"_s}, {u"N_TabUp"_s, u"بالا"_s}};
    QMenu *tabPlaces = tabs->findChild<QMenu *>(u"N_TabPlaces"_s);
    testsupport::expectItems(tabPlaces, places);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_CloseActive"_s));
    settle();
    EXPECT_FALSE(main->isChildOpen(u"H33C"_s));
    ASSERT_TRUE(chooseByKeys(tabPlaces, u"N_TabRight"_s));
    EXPECT_EQ(main->Tab_MDI->shape(), QTabBar::RoundedEast);
    ASSERT_TRUE(chooseByKeys(tabPlaces, u"N_TabDown"_s));
    EXPECT_EQ(main->Tab_MDI->shape(), QTabBar::RoundedSouth);
    testsupport::menuKeyOn(main->Tab_MDI);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N_TabsOff"_s));
    EXPECT_FALSE(main->Tab_MDI->isVisibleTo(main));
    EXPECT_TRUE(main->BitBtn_ActiveMDIMenu->isVisibleTo(main));

    // The background's popup.
    testsupport::menuKeyOn(main->MdiArea->viewport());
    QMenu *background = testsupport::openPopup();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->objectName(), u"PopupMenu1"_s);
    testsupport::expectItems(background, {{u"N_Picture"_s, u"تصوير زمينه"_s},
                                          {u"N_Font"_s, u"Font        فونت برنامه"_s},
                                          {u"N_TabPlaces"_s, u"نمایش منوی مدیریت پنجره ها"_s}});
    background->close();
    testsupport::expectItems(background->findChild<QMenu *>(u"N_Picture"_s),
                             {{u"N_ChoosePicture"_s, u"انتخاب تصوير زمينه"_s},
                              {u"N_RemovePicture"_s, u"حذف تصوير زمينه"_s},
                              {u"N_Stretch"_s, u"تصوير تمام زمينه را پوشش دهد"_s},
                              {u"N_Centre"_s, u"تصوير در مرکز زمينه قرار گيرد"_s}});
    QMenu *backgroundPlaces = background->findChild<QMenu *>(u"N_TabPlaces"_s);
    testsupport::expectItems(backgroundPlaces, places + QList<PopupItem>{{u"N_TabsOff"_s, u"غیر فعال"_s}});
    ASSERT_TRUE(chooseByKeys(backgroundPlaces, u"N_TabLeft"_s));
    EXPECT_EQ(main->Tab_MDI->shape(), QTabBar::RoundedWest);
    EXPECT_TRUE(main->Tab_MDI->isVisibleTo(main));
    EXPECT_FALSE(main->BitBtn_ActiveMDIMenu->isVisibleTo(main));
    ASSERT_TRUE(chooseByKeys(backgroundPlaces, u"N_TabsOff"_s));
    EXPECT_FALSE(main->Tab_MDI->isVisibleTo(main));
}

TEST_F(MainWindowTest, ToolbarsAndTheirDropDownsInOrder)
{
    auto names = [](QToolBar *bar) {
        QStringList l;
        for (QAction *a : bar->actions())
            l << (a->isSeparator() ? u"|"_s : a->objectName());
        return l;
    };
    EXPECT_EQ(names(main->mainToolBar),
              (QStringList{u"DataSetFirst1"_s, u"DataSetPrior1"_s, u"DataSetNext1"_s, u"DataSetLast1"_s, u"|"_s,
                           u"DataSetInsert1"_s, u"DataSetEdit1"_s, u"DataSetPost1"_s, u"|"_s, u"DataSetCancel1"_s,
                           u"DataSetDelete1"_s, u"|"_s, u"DataSetRefresh1"_s, u"ActionSearch"_s, u"ActionList"_s, u"|"_s,
                           u"ActionPrint"_s, u"|"_s, u"Action6"_s, u"|"_s, u"HelpContents1"_s, u"ActionCloseWindow"_s}));
    EXPECT_EQ(names(main->editToolBar),
              (QStringList{u"EditCopy1"_s, u"EditCut1"_s, u"EditPaste1"_s, u"EditDelete1"_s, u"EditUndo1"_s}));
    EXPECT_EQ(main->action(u"ActionPrint"_s)->toolTip(), u"چاپ"_s);
    EXPECT_EQ(main->action(u"ActionPrint"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The spreadsheet button's key, named in its tip.
    EXPECT_EQ(main->action(u"Action6"_s)->toolTip(), u"ارسال به Excel (Ctrl+Shift+E)"_s);
    EXPECT_EQ(main->action(u"Action6"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    testsupport::expectItems(main->action(u"ActionPrint"_s)->menu(),
                             {{u"ActionPrint0"_s, u"فرم اصلي"_s}, {u"ActionPrint1"_s, u"فرم 1"_s},
                              {u"ActionPrint2"_s, u"فرم 2"_s}, {u"ActionPrint3"_s, u"فرم 3"_s},
                              {u"ActionPrint4"_s, u"فرم 4"_s}, {u"ActionPrint5"_s, u"فرم 5"_s}});
    testsupport::expectItems(main->action(u"Action6"_s)->menu(),
                             {{u"Action4"_s, u"ارسال به Excel (New File)"_s},
                              {u"Action2"_s, u"ارسال به Excel (New Work Book)"_s},
                              {u"Action5"_s, u"ارسال به Excel (New Work Sheet)"_s}});
}

