// The turnover box, the detail accounts window with its kinds, balance and
// merge, and the kinds window, on a real company database.
#include "accounts/DetailAccounts.h"
#include "accounts/DetailKinds.h"
#include "accounts/DetailWindow.h"
#include "accounts/KindsWindow.h"
#include "accounts/TurnoverWindow.h"
#include "shell/ShellHooks.h"
#include "data/FieldMapper.h"
#include "data/session/Locks.h"
#include "data/session/DatasetNavigable.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "tests/accounts/AccountsFixture.h"

#include <QComboBox>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QListWidget>
#include <QTimer>

namespace {

// Opens the account windows on a company database, works them by keys, widgets and direct calls,
// and checks the result in the widgets, the message log and the tables. Two accounts are always
// present: 101 of kind 4 and 102 of kind 1. The windows work on the data module's shared datasets,
// so a test may append or locate there and expect the window to follow. For the same reason a
// record left open by a failed test is cancelled before the fixture closes down.
class DetailWindow : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        addPerson(101, u"بانک ملت"_s, 4, {4});
        addPerson(102, u"علي رضائي"_s, 1, {1});
        reopen();
    }
    void TearDown() override
    {
        // The shower is global, so a function set by a test must not outlive it.
        turnoverShower() = nullptr;
        // Cancel is called just when a record is open, as after an assertion that ended the test
        // early.
        if (dm->person.state() != fb::DatasetState::Browse)
            dm->person.cancel();
        AccountsTest::TearDown();
    }
    QList<int> kindsOf(qint64 code) { return detailkinds::kindsOf(dm->DB, code); }
};

} // namespace

TEST_F(DetailWindow, TurnoverBoxShowsSumsBalanceAndItsKind)
{
    addVoucher(1, 1403, 14030110);
    addVoucher(2, 1403, 14030520);
    addVoucher(3, 1402, 14020520); // another year
    // Amounts are given in hundredths: 150000000 stands for 1,500,000.
    addRow(1, 1, 1101, 1, 101, 150000000, 0);
    addRow(2, 1, 1101, 1, 101, 0, 250000000);
    addRow(3, 1, 1101, 1, 101, 99900, 0);
    TurnoverWindow box;
    box.setQuery(turnover::forDetailAccount(101, u"بانک ملت"_s, 1403));
    EXPECT_EQ(box.windowTitle(), u"شخص : بانک ملت"_s);
    box.compute();
    EXPECT_EQ(box.debitEdit->text(), "1,500,000");
    EXPECT_EQ(box.creditEdit->text(), "2,500,000");
    // The balance is shown without a sign, 1,500,000 less 2,500,000 giving 1,000,000, and the side
    // box tells that it is a credit. The row of 1402 adds nothing.
    EXPECT_EQ(box.balanceEdit->text(), "1,000,000");
    EXPECT_EQ(box.balanceSideEdit->text(), u"بستانكار"_s);

    // Over the period: only the first voucher.
    dm->TD.FDay = 14030101;
    dm->TD.TDay = 14030331;
    // Choice 1 limits the sums to the period in dm->TD, so its two dates are set first. 14030110
    // lies inside it, 14030520 after it.
    box.setRangeChoice(1);
    box.show();
    box.compute();
    EXPECT_EQ(box.debitEdit->text(), "1,500,000");
    EXPECT_EQ(box.creditEdit->text().trimmed(), "");
    EXPECT_EQ(box.balanceSideEdit->text(), u"بدهكار"_s);

    // An account without rows shows blanks.
    box.setRangeChoice(0);
    box.setQuery(turnover::forDetailAccount(102, {}, 1403));
    box.compute();
    for (QLineEdit *e : {box.debitEdit, box.creditEdit, box.balanceEdit, box.balanceSideEdit})
        EXPECT_EQ(e->text().trimmed(), "");

    // A query the database refuses is told in Persian, the engine's words at
    // most as detail; the amounts keep what they showed.
    box.setQuery(turnover::forDetailAccount(101, u"بانک ملت"_s, 1403));
    // Fills the boxes again, so that there are amounts to keep when the next query fails.
    box.compute();
    const int shown = int(texts().size());
    const ShellHooks saved = shellHooks();
    dm->InstallShellHooks(); // as the program runs: database errors get their sentences
    box.setQuery({u"NO_SUCH_COLUMN = ?"_s, {1}, u"شخص : بانک ملت"_s});
    box.compute();
    // Restored before any assertion: a failed ASSERT leaves the test at once and would hand the
    // changed hooks to later tests.
    shellHooks() = saved;
    ASSERT_EQ(int(texts().size()), shown + 1);
    // The first character must be of Arabic script, which an English message from the database
    // engine would fail.
    EXPECT_EQ(texts().last().at(0).script(), QChar::Script_Arabic) << texts().last().toStdString();
    EXPECT_EQ(box.debitEdit->text(), "1,500,000");
}

TEST_F(DetailWindow, AccountWithTwoKindsIsAcceptedWhereEitherKindIs)
{
    DetailAccountsWindow w;
    w.show();
    w.activated();
    dm->person.append();
    QLineEdit *kind = w.edit("ATTR");
    kind->setFocus();
    typeText(kind, "1"); // the kind's members give the next code
    // 102 is the highest code of kind 1, so 103 is proposed.
    EXPECT_EQ(dm->person.asInt("CODE"), 103);
    QLineEdit *name = w.edit("NAME");
    EXPECT_FALSE(name->isReadOnly());
    typeText(name, u"حسن کريمي"_s);
    EXPECT_EQ(w.kindTicks().tickedCodes(), QList<int>{1});
    // tickKind returns false when the change is refused.
    EXPECT_FALSE(w.tickKind(1, false)); // the main kind stays ticked
    EXPECT_TRUE(w.tickKind(4, true));
    dm->person.post();
    // Stops here with the logged messages if the save was refused; the checks below need account
    // 103 in the table.
    ASSERT_EQ(dm->person.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();
    EXPECT_EQ(kindsOf(103), (QList<int>{1, 4}));

    // A subsidiary accepting kind 4 only, and one accepting kind 1 only, both take it.
    EXPECT_TRUE(detailkinds::belongsTo(dm->DB, 103, LinkList::parse("04")));
    EXPECT_TRUE(detailkinds::belongsTo(dm->DB, 103, LinkList::parse("01")));
    // Account 101 has kind 4 alone, which shows that the check does not accept every account.
    EXPECT_FALSE(detailkinds::belongsTo(dm->DB, 101, LinkList::parse("01")));

    // Unticking the second kind and saving leaves the main kind alone.
    EXPECT_TRUE(w.tickKind(4, false));
    // Changing a tick while browsing opens the account for editing; without that there would be
    // nothing to post and the change would be lost.
    EXPECT_EQ(dm->person.state(), fb::DatasetState::Edit);
    dm->person.post();
    EXPECT_EQ(kindsOf(103), QList<int>{1});
}

TEST_F(DetailWindow, RefusedSaveLeavesTheKindsOfOtherAccountsAlone)
{
    DetailAccountsWindow w;
    w.show();
    w.activated();
    dm->person.append();
    w.mapper()->dataset().setValue("ATTR", 1);
    dm->person.setValue("CODE", 101); // the code of another account
    dm->person.setValue("NAME", u"تکراري"_s);
    w.tickKind(1, true);
    // The post fails on the duplicate code. Had the ticks been written before the account row, or
    // in spite of its failure, kind 1 would now stand under 101.
    EXPECT_ANY_THROW(dm->person.post());
    EXPECT_EQ(dm->person.state(), fb::DatasetState::Insert);
    EXPECT_EQ(kindsOf(101), QList<int>{4});
}

TEST_F(DetailWindow, NavigationBoxMovesToATypedCodeOrStays)
{
    DetailAccountsWindow w;
    w.show();
    ASSERT_TRUE(dm->person.locate("CODE", 101));
    QLineEdit *box = w.navigationBox();
    EXPECT_TRUE(box->isVisibleTo(&w));
    EXPECT_EQ(box->text(), "101");
    box->setFocus();
    // Lets the focus change take effect before the text is replaced, as when a user types into the
    // box.
    QApplication::processEvents();
    box->setText("102");
    // Stands for leaving the box, which is when the typed code is looked up.
    w.navigationLeft();
    EXPECT_EQ(dm->person.asInt("CODE"), 102);
    box->setText("999");
    w.navigationLeft();
    EXPECT_EQ(dm->person.asInt("CODE"), 102);
    // An unknown code leaves the account where it was, puts the current code back into the box and
    // shows no message.
    EXPECT_EQ(box->text(), "102");
    EXPECT_EQ(log.count(), 0);
}

TEST_F(DetailWindow, BalanceNoticeWithoutRows)
{
    exec("Update Person Set Eteb = 5000000 Where Code = 102");
    const DetailBalance b = detailaccounts::balance(dm->DB, 102, 1403, Money::fromCents(500000000));
    // Without rows the account is settled and the whole limit remains: 500000000 hundredths are
    // 5,000,000.
    EXPECT_EQ(b.noticeText(), u"مانده حساب: تسويه\nمانده اعتبار:  5,000,000\nمانده اعتبار (وصولي قطعي):5,000,000"_s);
    addVoucher(1, 1403, 14030110);
    addRow(1, 1, 1101, 1, 102, 700000000, 0);
    const DetailBalance owed = detailaccounts::balance(dm->DB, 102, 1403, Money::fromCents(500000000));
    // A debit of 7,000,000 against a limit of 5,000,000 exceeds it by 2,000,000, shown in brackets
    // after the word for none.
    EXPECT_EQ(owed.noticeText(), u"مانده حساب: 7,000,000\nمانده اعتبار:  ندارد (2,000,000)\nمانده اعتبار (وصولي قطعي):ندارد (2,000,000) "_s);
}

TEST_F(DetailWindow, MergeMovesFirstLevelRowsOfEveryYearAndRefusesItself)
{
    addVoucher(1, 1403, 14030110);
    addVoucher(2, 1402, 14020110);
    addRow(1, 1, 1101, 1, 101, 100, 0);
    addRow(1, 2, 1101, 1, 102, 0, 100, 101); // names 101 at the second level
    addRow(2, 1, 1101, 1, 101, 100, 0);
    DetailAccountsWindow w;
    // The current account is the source of the merge; the arguments of mergeInto name the target.
    ASSERT_TRUE(dm->person.locate("CODE", 101));

    log.clear();
    w.mergeInto(101, u"بانک ملت"_s);
    // Merging an account into itself ends with this one message, before any question is asked.
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, detailaccounts::sameAccountMessage());
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod = 101").toInt(), 2);

    log.clear();
    // Answering No to the question must leave both rows with 101.
    log.setAnswer(MsgNo);
    w.mergeInto(102, u"علي رضائي"_s);
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod = 101").toInt(), 2);

    log.clear();
    log.setAnswer(MsgYes);
    w.mergeInto(102, u"علي رضائي"_s);
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.messages()[0].text, u" در صورت ادامه گردش کد 101 - بانک ملت بصورت برگشت ناپذير به کد 102 - علي رضائي منتقل خواهد شد، ادامه؟"_s);
    EXPECT_EQ(log.messages()[1].text, u" انتقال گردش کد 101 - بانک ملت به کد 102 - علي رضائي به پايان رسيد. "_s);
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod = 101").toInt(), 0);
    // The row 102 had already plus the two taken over, one from each year. The mention of 101 at
    // the second level is not moved.
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod = 102").toInt(), 3);
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod2 = 101").toInt(), 1);
    // The merge has to close the shared update transaction, or later work would run inside it.
    EXPECT_FALSE(dm->Upd_Transaction.isActive());
}

TEST_F(DetailWindow, MergeWaitsForNoOneAndChangesNothingWhenAYearIsLocked)
{
    addVoucher(1, 1403, 14030110);
    addRow(1, 1, 1101, 1, 101, 100, 0);
    // Another workstation holds the voucher lock of 1403.
    fb::Attachment other;
    other.attach(company.path());
    // The row must exist first: an update that finds no row would lock nothing.
    Locks::ensureRow(other, "SANAD_M", 1403);
    fb::Transaction holder(other, fb::TransactionOptions::update());
    holder.start();
    // The uncommitted update is what holds the lock; it lasts until the rollback below.
    fb::executeSql(other, holder, "update LOCKTABLES set LOCKED = null where TABLENAME = 'SANAD_M' and FYEAR = 1403");
    ProcessCancelled = false;
    const auto before = value("Select Count(*) From Sanad_D Where BCod = 101").toInt();
    // The timer can fire only if the waiting code keeps processing events, so this also shows that
    // the wait can be cancelled.
    QTimer::singleShot(50, [] { ProcessCancelled = true; }); // the user cancels the wait
    const detailaccounts::MergeOutcome out = detailaccounts::mergeTurnover(101, 102);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.refusal, Locks::busyMessage());
    EXPECT_EQ(value("Select Count(*) From Sanad_D Where BCod = 101").toInt(), before);
    // A merge that gave up must not leave its transaction open either.
    EXPECT_FALSE(dm->Upd_Transaction.isActive());
    // The holder ends its transaction before its connection is detached.
    holder.rollback();
    other.detach();
    // The flag is global; left set, it would cancel the waits of later tests.
    ProcessCancelled = false;
}

TEST_F(DetailWindow, KindsWindowProposesTheNextCodeAndFocusesTheDescription)
{
    DetailKindsWindow w;
    w.show();
    QApplication::processEvents();
    dm->Persontype.append();
    // Gives the window a chance to move the focus after the append before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(dm->Persontype.asInt("CODE"), 5);
    EXPECT_TRUE(w.descriptionEdit->hasFocus());
    typeText(w.descriptionEdit, u"پيمانکاران"_s);
    dm->Persontype.post();
    EXPECT_EQ(value("Select Name From PersonType Where Code = 5").toString().trimmed(), u"پيمانکاران"_s);
    // The test does not touch this column, so 'N' is the default of a new kind.
    EXPECT_EQ(value("Select AccUse From PersonType Where Code = 5").toString(), "N");
    // A kind added there is offered by the detail window at its next activation.
    DetailAccountsWindow detail;
    // Activation fills the list, so the kind saved above must already be in the table.
    detail.activated();
    EXPECT_EQ(detail.kindsList->count(), 3);
    // List positions are not codes: kind 5 stands at index 2.
    EXPECT_EQ(detail.kindsList->item(2)->text(), u"5  .پيمانکاران"_s);
}

TEST_F(DetailWindow, AddressPlaceOffersTheUsualPlacesAndTakesAnyTypedOne)
{
    DetailAccountsWindow w;
    w.show();
    ASSERT_TRUE(dm->person.locate("CODE", 101));
    // The account is opened first, and the address is then appended under it.
    dm->person.edit();
    dm->address.append();
    QTableView *view = w.addressGrid()->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // F2 opens the cell's editor. The choice box is created at that moment, which is why it is
    // looked up afterwards.
    QTest::keyClick(view, Qt::Key_F2);
    auto *box = view->findChild<QComboBox *>(u"ChoiceList"_s);
    ASSERT_TRUE(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, QStringList({u"دفتر مركزي"_s, u"كارخانه"_s, u"دفتر فروش"_s, u"محل تحويل كالا"_s}));
    // The arrow keys walk the list.
    box->setCurrentIndex(0);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), u"كارخانه"_s);
    // A place of its own is typed over the list.
    box->lineEdit()->selectAll();
    typeText(box->lineEdit(), u"انبار شرق"_s);
    // Tab leaves the editor and so commits the text to the field, although it is not in the list.
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(dm->address.asString("FTYPE").trimmed(), u"انبار شرق"_s);
    // The address is cancelled before the account it belongs to.
    dm->address.cancel();
    dm->person.cancel();
    EXPECT_EQ(log.count(), 0);
}

// Every box of the window bound to a text column takes no more than the
// column's length as it is typed, and the account holds what the box shows.
TEST_F(DetailWindow, EveryTextBoxStopsAtItsColumnsLength)
{
    DetailAccountsWindow w;
    w.show();
    w.activated();
    dm->person.append();
    // Counts the boxes really tested; a loop that skipped everything would otherwise pass.
    int checked = 0;
    for (QWidget *c : w.mapper()->controls()) {
        auto *e = qobject_cast<QLineEdit *>(c);
        const QString field = w.mapper()->fieldOf(c);
        const int length = FieldMapper::textLimit(dm->person, field);
        // Skips controls other than line edits, columns without a text limit, and boxes a user
        // cannot type into because they are read-only or hidden.
        if (!e || length <= 0 || e->isReadOnly() || !e->isVisibleTo(&w))
            continue;
        SCOPED_TRACE(field.toStdString());
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        // One character more than fits, in a letter that takes two bytes in UTF-8, so a limit
        // counted in bytes would stop the text too early.
        typeText(e, QString(length + 1, u'ن'));
        EXPECT_EQ(e->text().size(), length);
        EXPECT_EQ(dm->person.asString(field).size(), length);
        ++checked;
    }
    EXPECT_GE(checked, 2); // the name and at least one more
    dm->person.cancel();
}

// The commands menu opens under its button whole on the screen, with the
// window at the screen's far edge (the button at the screen's left), by the
// keyboard: Space on the button.
TEST_F(DetailWindow, CommandsMenuOpensWholeOnTheScreen)
{
    DetailAccountsWindow w;
    const QRect screen = w.screen()->availableGeometry();
    // Never larger than the screen, so that the window itself fits even on a small test display.
    w.resize(std::min(1200, screen.width()), std::min(600, screen.height()));
    w.move(screen.topLeft());
    w.show();
    QApplication::processEvents();
    auto *button = w.findChild<QToolButton *>(u"CommandsButton"_s);
    ASSERT_NE(button, nullptr);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QApplication::processEvents();
    // The cast gives null both when no popup is open and when the popup is not a menu, and the
    // assertion catches either.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, w.commandsMenu);
    EXPECT_TRUE(screen.contains(menu->geometry()))
        << menu->geometry().x() << "," << menu->geometry().y() << " " << menu->width() << "x" << menu->height();
    // The button's rectangle in screen coordinates, since the menu's geometry is given in those.
    // It is widened by 4 pixels because a menu that merely touches the button does not intersect
    // it.
    const QRect under(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(menu->geometry().intersects(under.adjusted(-4, -4, 4, 4))) << "next to its button";
    // An open popup would keep taking the input of the tests that follow.
    menu->close();
}
