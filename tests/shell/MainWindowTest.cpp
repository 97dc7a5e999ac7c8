#include "shell/ChildForm.h"
#include "shell/MainMenu.h"
#include "mainwindow/MainWindow.h"
#include "shell/NavigatorSources.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/WindowFactories.h"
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
