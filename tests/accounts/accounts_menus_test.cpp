// The menus and popups of the account windows, item by item as the
// descriptions list them (object name, caption and key, in order), each item
// chosen by keys and doing its command; and the named controls of the small
// boxes.
#include "tests/accounts/MainWindowFixture.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountTitleListWindow.h"
#include "accounts/AccountWindows.h"
#include "accounts/ChartWindow.h"
#include "accounts/DetailWindow.h"
#include "accounts/NameSearchWindow.h"
#include "accounts/SearchPopupWindow.h"
#include "accounts/Turnover.h"
#include "accounts/TurnoverWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PickListDialog.h"
#include "shell/Rights.h"
#include "shell/StatisticsDialog.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/PopupItems.h"
#include "tests/common/WindowControls.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>

using testsupport::PopupItem;

namespace {

QKeySequence keys(QKeyCombination k) { return QKeySequence(k); }

// Closes the modal box of type T as soon as it comes up (looked for every
// 20 ms for two seconds); `seen` tells whether it came up.
template <typename T> void closeModalWhenUp(bool &seen, std::function<void(T *)> look = {})
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, &seen, look] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            seen = true;
            if (look)
                look(d);
            d->reject();
        } else if (++*tries < 100) {
            return;
        }
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

class AccountMenus : public MainWindowAccountsTest {
protected:
    void SetUp() override
    {
        MainWindowAccountsTest::SetUp();
        exec("Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 5, 'شعبه مرکزي')");
        addPerson(101, u"بانک ملت"_s, 4, {4});
        reopen();
        // A stand-in ledger window, to see the ledger commands reach it.
        ledger = new QWidget;
        ledger->setObjectName(u"H32C"_s);
        main->MdiArea->addSubWindow(ledger)->show();
    }
    void TearDown() override
    {
        turnoverShower() = nullptr;
        for (fb::Dataset *ds : {&dm->grup, &dm->koll, &dm->moin, &dm->Tfsl, &dm->person, &dm->address})
            if (ds->state() != fb::DatasetState::Browse && ds->state() != fb::DatasetState::Inactive)
                ds->cancel();
        main.reset();
        // The message box made for a notice goes with the test (it is made anew when needed).
        delete S_QUESTION;
        MainWindowAccountsTest::TearDown();
    }
    // Brings `w` back to the front, as a click on its window tab does.
    void toFront(QWidget *w)
    {
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        main->registerActiveChild(w);
        testsupport::settleKeys();
    }
    QWidget *activeChildWidget() const
    {
        QMdiSubWindow *sub = main->MdiArea->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    // The menu key in `field`, then the item `name` chosen in the popup by
    // Down and Enter. False when no popup came up or the item could not be
    // chosen (a disabled item is passed over by the keys).
    bool choose(QWidget *field, const QString &name)
    {
        // (a closed popup leaves no window active offscreen)
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        testsupport::settleKeys();
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            chosen = testsupport::chooseFromPopup(name);
            if (QMenu *m = testsupport::openPopup())
                m->close();
        });
        testsupport::pressKey(Qt::Key_Menu);
        return chosen;
    }
    static void setManageRight(bool on)
    {
        RightsFlags f = CurrentRights();
        f.CanRight6 = on;
        SetCurrentRights(f);
    }

    QWidget *ledger = nullptr;
};

} // namespace

// ---------------------------------------------------------------- chart of accounts

TEST_F(AccountMenus, ChartWindowMenusInOrderAndEachItemDoesItsCommand)
{
    auto *w = open<ChartWindow>(u"H20C"_s);
    ASSERT_NE(w, nullptr);
    testsupport::expectItems(w->findChild<QMenu *>(u"PopupMenu1"_s),
                             {{u"N5"_s, u"مشاهدة تعريف حساب"_s},
                              {u"NSend"_s, u"انتقال كد حساب به رديف سند حسابداري"_s},
                              {u"NCreate"_s, u"ايجاد كد ... جديد براي"_s},
                              {u"N1"_s, u"مشاهدة دفتر حساب"_s},
                              {u"N2"_s, u"محاسبة گردش حساب"_s},
                              {u"N6"_s, u"تشكيل مجدد درخت حسابها"_s},
                              {u"ExpandNode"_s, u"گشايش گره"_s},
                              {u"CollapseNode"_s, u"بستن گره"_s},
                              {u"ExpandAll"_s, u"گشايش همه"_s},
                              {u"CollapseAll"_s, u"بستن همه"_s}});
    testsupport::expectItems(w->findChild<QMenu *>(u"PMH"_s), {{u"NX1"_s, u"مشاهدة گردش حساب"_s},
                                                              {u"NX2"_s, u"گـزارش دفـتر حساب"_s},
                                                              {u"NLicense"_s, u"مجوز تغيير کد و نام حساب"_s}});
    testsupport::expectItems(w->findChild<QMenu *>(u"PMMove"_s),
                             {{u"MMenu"_s, u"گـزينه ها"_s, keys(Qt::CTRL | Qt::Key_Return)}});

    QList<TurnoverQuery> asked;
    turnoverShower() = [&](const TurnoverQuery &q) { asked << q; };
    QTreeView *tree = w->accountTree;

    // The tree's popup.
    w->showPage(ChartWindow::TreePage);
    ASSERT_TRUE(w->selectNode(300001101)); // general account 1101
    EXPECT_TRUE(choose(tree, u"N2"_s));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, u"كل : بانکها"_s);
    EXPECT_FALSE(choose(tree, u"NSend"_s)); // no voucher row is being edited
    EXPECT_FALSE(choose(tree, u"N1"_s));    // the ledger item serves sub-subsidiary nodes
    ASSERT_TRUE(w->selectNode(500000005)); // sub-subsidiary 1101/1/5
    EXPECT_TRUE(choose(tree, u"N1"_s));
    EXPECT_EQ(activeChildWidget(), ledger);
    toFront(w);
    EXPECT_FALSE(choose(tree, u"NCreate"_s)); // nothing below a sub-subsidiary

    ASSERT_TRUE(w->selectNode(100000001)); // head group 1
    EXPECT_TRUE(choose(tree, u"CollapseAll"_s));
    EXPECT_FALSE(tree->isExpanded(tree->currentIndex()));
    EXPECT_TRUE(choose(tree, u"ExpandNode"_s));
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex()));
    EXPECT_TRUE(choose(tree, u"CollapseNode"_s));
    EXPECT_FALSE(tree->isExpanded(tree->currentIndex()));
    EXPECT_TRUE(choose(tree, u"ExpandAll"_s));
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex()));

    exec("Insert Into Koll (KCod, GCod, Name, FType) Values (1102, 11, 'صندوق', 'دائم')");
    EXPECT_FALSE(w->selectNode(300001102));
    EXPECT_TRUE(choose(tree, u"N6"_s));
    EXPECT_TRUE(w->selectNode(300001102));

    ASSERT_TRUE(w->selectNode(300001101));
    EXPECT_TRUE(choose(tree, u"N5"_s));
    EXPECT_EQ(w->currentPage(), int(ChartWindow::GeneralPage));
    EXPECT_EQ(dm->koll.asInt("KCOD"), 1101);

    w->showPage(ChartWindow::TreePage);
    ASSERT_TRUE(w->selectNode(200000011)); // group 11
    EXPECT_TRUE(choose(tree, u"NCreate"_s));
    EXPECT_EQ(dm->koll.state(), fb::DatasetState::Insert);
    EXPECT_EQ(dm->koll.asInt("GCOD"), 11);
    EXPECT_EQ(w->currentPage(), int(ChartWindow::GeneralPage));
    dm->koll.cancel();

    // The edit boxes' popup: the box's list, then the page's commands.
    w->showPage(ChartWindow::GeneralPage);
    ASSERT_TRUE(dm->koll.locate("KCOD", 1101));
    QLineEdit *code = w->fieldEdit(ChartWindow::GeneralPage, u"KCOD"_s);
    asked.clear();
    EXPECT_TRUE(choose(code, u"NX1"_s));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, u"كل : بانکها"_s);
    EXPECT_TRUE(asked[0].condition.contains(u"Attr in"_s, Qt::CaseInsensitive)); // temporary vouchers left out

    setManageRight(false);
    EXPECT_FALSE(choose(code, u"NLicense"_s)); // the manage right only
    setManageRight(true);
    EXPECT_TRUE(choose(code, u"NLicense"_s));
    EXPECT_TRUE(w->allowCodeAndNameChangeAction->isChecked());
    EXPECT_NE(QApplication::focusWidget(), code); // on to the next field
    EXPECT_TRUE(choose(code, u"NLicense"_s));
    EXPECT_FALSE(w->allowCodeAndNameChangeAction->isChecked());

    // The list of a box opens only while its row is edited.
    dm->koll.append();
    QLineEdit *group = w->fieldEdit(ChartWindow::GeneralPage, u"GCOD"_s);
    EXPECT_TRUE(choose(group, u"MMenu"_s));
    QComboBox *groups = w->lookupOf(ChartWindow::GeneralPage, u"GCOD"_s);
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->view()->isVisible());
    groups->hidePopup();
    dm->koll.cancel();

    EXPECT_TRUE(choose(code, u"NX2"_s));
    EXPECT_EQ(activeChildWidget(), ledger);
}

// ---------------------------------------------------------------- account picker

TEST_F(AccountMenus, PickerGridMenuItemsAndTheirKeys)
{
    AccountPickerWindow w;
    auto *menu = w.findChild<QMenu *>(u"PM1"_s);
    testsupport::expectItems(menu, {{u"N1"_s, u"انتخاب"_s, keys(Qt::Key_Return)},
                                    {u"N2"_s, u"انصراف"_s, keys(Qt::Key_Escape)},
                                    {u"N3"_s, u"بعدي"_s, keys(Qt::Key_Left)},
                                    {u"N30"_s, u"قبلي"_s, keys(Qt::Key_Right)},
                                    {u"N8"_s, u"جستجو بر حسب نام حساب"_s, keys(Qt::Key_F3)}});
    w.prepare("11000", 1, 1101, 1, {}, {});
    w.show();
    QApplication::setActiveWindow(&w);
    testsupport::settleKeys();
    QTableView *general = w.findChild<PelGrid *>(u"DBGridKoll"_s)->view();
    ASSERT_TRUE(general->hasFocus()) << testsupport::focusedName();
    // Next and previous grid.
    testsupport::pressKey(Qt::Key_Left);
    EXPECT_EQ(w.focusedGrid(), 1);
    testsupport::pressKey(Qt::Key_Right);
    EXPECT_EQ(w.focusedGrid(), 0);
    // F3 opens the search by name over the picker.
    bool searched = false;
    closeModalWhenUp<NameSearchWindow>(searched);
    testsupport::pressKey(Qt::Key_F3);
    EXPECT_TRUE(searched);
    EXPECT_TRUE(w.isVisible());
    // The menu, opened as the menu key opens it, chooses the same way.
    general->setFocus();
    testsupport::settleKeys();
    bool chosen = false;
    QTimer::singleShot(0, [&] { chosen = testsupport::chooseFromPopup(u"N3"_s); });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), general->viewport()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(general, &menuKey);
    QApplication::setActiveWindow(&w); // (a closed popup leaves no window active offscreen)
    testsupport::settleKeys();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(w.focusedGrid(), 1);
    // Enter chooses; Esc cancels.
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result().LKoll, u"1101"_s);
    EXPECT_EQ(w.result().LMoin, u"1"_s);
    w.prepare("11000", 1, 1101, 1, {}, {});
    w.show();
    QApplication::setActiveWindow(&w);
    testsupport::settleKeys();
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Q_Select, u"False"_s);
    EXPECT_TRUE(w.result().LKoll.isEmpty());
}

// ---------------------------------------------------------------- detail accounts

TEST_F(AccountMenus, DetailWindowMenusInOrderAndEachItemDoesItsCommand)
{
    auto *w = open<DetailAccountsWindow>(u"B11C"_s);
    ASSERT_NE(w, nullptr);
    testsupport::expectItems(w->commandsMenu, {{u"Turnover"_s, u"مشاهده گردش حساب"_s},
                                               {u"Ledger"_s, u"مشاهده دفتر حساب"_s},
                                               {u"BalanceAndCredit"_s, u"مشاهده مانده اعتبار"_s},
                                               {u"NLicense"_s, u"مجوز تغيير کد و نام شخص"_s},
                                               {u"MergeTurnover"_s, u"ادغام گردش در حساب ديگر"_s}});
    testsupport::expectItems(w->findChild<QMenu *>(u"AddressGridMenu"_s),
                             {{u"AddressPickList"_s, u"انتخاب گزينه ها"_s, keys(Qt::CTRL | Qt::Key_Return)},
                              {u"AddressNextColumn"_s, u"حركت"_s, keys(Qt::Key_Return)}});
    testsupport::expectItems(w->findChild<QMenu *>(u"FieldListMenu"_s),
                             {{u"OpenList"_s, u"انتخاب گزينه ها"_s, keys(Qt::CTRL | Qt::Key_Return)}});

    ASSERT_TRUE(dm->person.locate("CODE", 101));
    testsupport::settleKeys();
    QLineEdit *bank = w->edit(u"BANK"_s);

    // The window menu (on any box but those with a list of their own).
    QList<TurnoverQuery> asked;
    turnoverShower() = [&](const TurnoverQuery &q) { asked << q; };
    EXPECT_TRUE(choose(bank, u"Turnover"_s));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, u"شخص : بانک ملت"_s);
    log.clear();
    EXPECT_TRUE(choose(bank, u"BalanceAndCredit"_s));
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.last().text.startsWith(u"مانده حساب: "_s));
    bool picked = false;
    closeModalWhenUp<SearchPopupWindow>(picked);
    EXPECT_TRUE(choose(bank, u"MergeTurnover"_s));
    EXPECT_TRUE(picked);
    EXPECT_TRUE(choose(w->edit(u"NAM2"_s), u"NLicense"_s));
    EXPECT_TRUE(w->allowCodeAndNameChangeAction->isChecked());
    QApplication::setActiveWindow(main.get());
    EXPECT_EQ(QApplication::focusWidget(), bank) << testsupport::focusedName(); // on to the bank account
    EXPECT_TRUE(choose(bank, u"NLicense"_s));
    EXPECT_FALSE(w->allowCodeAndNameChangeAction->isChecked());
    QAction *ledgerItem = main->action(u"Action_M133"_s);
    EXPECT_EQ(choose(bank, u"Ledger"_s), ledgerItem && ledgerItem->isEnabled());
    toFront(w);
    // Without the manage right: only the balance (and the ledger by its menu item).
    setManageRight(false);
    EXPECT_FALSE(choose(bank, u"Turnover"_s));
    EXPECT_FALSE(choose(bank, u"NLicense"_s));
    EXPECT_FALSE(choose(bank, u"MergeTurnover"_s));
    log.clear();
    EXPECT_TRUE(choose(bank, u"BalanceAndCredit"_s));
    EXPECT_EQ(log.count(), 1);
    setManageRight(true);

    // The boxes with a list: refused while browsing, the list while editing.
    QLineEdit *group = w->edit(u"GSND"_s);
    log.clear();
    EXPECT_TRUE(choose(group, u"OpenList"_s));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, u"اطلاعات در وضعيت ويرايش نيست"_s);
    dm->person.edit();
    testsupport::settleKeys();
    EXPECT_TRUE(choose(group, u"OpenList"_s));
    auto *groups = w->findChild<QComboBox *>(u"Lookup_GSND"_s);
    EXPECT_TRUE(groups->view()->isVisible());
    groups->hidePopup();
    auto *status = w->findChild<QComboBox *>(u"STATUS"_s);
    EXPECT_TRUE(choose(status, u"OpenList"_s));
    EXPECT_TRUE(status->view()->isVisible());
    status->hidePopup();

    // The address grid: the place's pick list, and on to the next column.
    dm->address.append();
    QTableView *addresses = w->addressGrid()->view();
    addresses->setCurrentIndex(addresses->model()->index(0, 0));
    bool pickList = false;
    closeModalWhenUp<PickListDialog>(pickList);
    EXPECT_TRUE(choose(addresses, u"AddressPickList"_s));
    EXPECT_TRUE(pickList);
    // The place's "..." button, beside its drop-down, opens the places' list.
    QApplication::setActiveWindow(main.get());
    addresses->setFocus();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F2));
    auto *placeButton = addresses->findChild<QToolButton *>(u"PickButton"_s);
    ASSERT_NE(placeButton, nullptr);
    QString placeList;
    closeModalWhenUp<PickListDialog>(pickList, [&](PickListDialog *d) { placeList = d->Label_Type->text(); });
    placeButton->click();
    testsupport::settleKeys();
    EXPECT_EQ(placeList, u"AddressType"_s);
    EXPECT_TRUE(choose(addresses, u"AddressNextColumn"_s));
    EXPECT_EQ(w->addressGrid()->fieldOf(w->addressGrid()->proxy()->mapToSource(addresses->currentIndex()).column()),
              u"OSTAN"_s);
    // Enter itself does the same.
    QApplication::setActiveWindow(main.get());
    addresses->setFocus();
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_Return));
    EXPECT_EQ(w->addressGrid()->fieldOf(w->addressGrid()->proxy()->mapToSource(addresses->currentIndex()).column()),
              u"SHAHR"_s);
    // The city's "..." button (beside the typed text) opens the same list; the typed text stays.
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F2));
    ASSERT_TRUE(testsupport::typeKeys(u"تبريز"_s));
    auto *more = addresses->findChild<QToolButton *>(u"PickButton"_s);
    ASSERT_NE(more, nullptr);
    pickList = false;
    QString listKey;
    closeModalWhenUp<PickListDialog>(pickList, [&](PickListDialog *d) { listKey = d->Label_Type->text(); });
    more->click();
    testsupport::settleKeys();
    EXPECT_TRUE(pickList);
    EXPECT_EQ(listKey, u"AddressShahr"_s);
    EXPECT_EQ(dm->address.asString("SHAHR").trimmed(), u"تبريز"_s);
    dm->address.cancel();
    dm->person.cancel();
}

// ---------------------------------------------------------------- account title list

TEST_F(AccountMenus, TitleListControlsAndListPopup)
{
    auto *w = open<AccountTitleListWindow>(u"HListC"_s);
    ASSERT_NE(w, nullptr);
    testsupport::expectControls(w, {{u"RG_Sath"_s, u"سطح حساب"_s},
                                    {u"CB_Tree"_s, u"نمايش سرگروه حساب"_s},
                                    {u"CBGruh"_s, u"نمايش گروه حساب"_s},
                                    {u"CB_Attr"_s},
                                    {u"DBStart"_s},
                                    {u"DBEnd"_s},
                                    {u"DBBCod"_s},
                                    {u"SG1"_s},
                                    {u"BitBtn1"_s, u"تهيه فهرست"_s},
                                    {u"BitPrint"_s, u"چاپ فهرست"_s},
                                    {u"ProgressPanel"_s}});
    auto *progress = w->findChild<QWidget *>(u"ProgressPanel"_s);
    ASSERT_NE(progress->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(progress->findChild<QLabel *>()->text(), u"در حال پردازش"_s);
    testsupport::expectItems(w->findChild<QMenu *>(u"ListMenu"_s),
                             {{u"VoucherRows"_s, u"مشاهدة ريز حساب"_s},
                              {u"FullScreen"_s, u"تمام صفحه"_s},
                              {u"Statistics"_s, u"محاسبه"_s, keys(Qt::CTRL | Qt::Key_M)}});

    w->buildButton->setFocus();
    testsupport::pressKey(Qt::Key_F9); // builds the list
    EXPECT_FALSE(progress->isVisible()); // gone once the list is there
    ASSERT_GT(w->listGrid->view()->model()->rowCount(), 0);
    QTableView *list = w->listGrid->view();
    list->setCurrentIndex(list->model()->index(0, 0));
    EXPECT_TRUE(choose(list, u"FullScreen"_s));
    EXPECT_TRUE(w->fullGridAction->isChecked());
    EXPECT_FALSE(w->choicesPanel->isVisible());
    EXPECT_TRUE(choose(list, u"FullScreen"_s));
    EXPECT_TRUE(w->choicesPanel->isVisible());
    bool stats = false;
    closeModalWhenUp<StatisticsDialog>(stats);
    EXPECT_TRUE(choose(list, u"Statistics"_s));
    EXPECT_TRUE(stats);
    stats = false;
    closeModalWhenUp<StatisticsDialog>(stats);
    QApplication::setActiveWindow(main.get());
    list->setFocus();
    testsupport::pressKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(stats);
}

// ---------------------------------------------------------------- turnover box

TEST_F(AccountMenus, TurnoverBoxControls)
{
    TurnoverWindow box;
    testsupport::expectControls(&box, {{u"RadioGroup1"_s, u"برحسب"_s},
                                       {u"DBStart"_s},
                                       {u"DBEnd"_s},
                                       {u"BitBtn2"_s, u"محاسبه"_s},
                                       {u"BitBtn1"_s, u"خروج"_s},
                                       {u"MBedh"_s},
                                       {u"MBest"_s},
                                       {u"MMand"_s},
                                       {u"MTash"_s}});
}
