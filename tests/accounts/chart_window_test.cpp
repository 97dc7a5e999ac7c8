// The chart of accounts window on a real company database: defining accounts
// through its own commands, the tree, proposals, jumps, pending edits, kind
// lists and the turnover it asks for.
#include "accounts/ChartWindow.h"
#include "accounts/Turnover.h"
#include "accounts/TurnoverWindow.h"
#include "data/FieldMapper.h"
#include "data/session/DatasetNavigable.h"
#include "mainwindow/MainWindow.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/common/WindowControls.h"
#include "shell/ColumnText.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include "shell/FocusMark.h"
#include "shell/RadioGroup.h"
#include <QTest>

namespace {

// Drives a real ChartWindow against a company database and checks both what the window shows and
// what SQL finds stored afterwards. Tests select an account through node(), call the window's
// commands, fill fields with type() and post with save(). The window and the tests share the
// datasets grup, koll, moin and Tfsl of dm, so a dataset's state tells whether a row is still
// being entered or has been stored. Focus changes matter as much as text, because proposals and
// jumps happen when a code field is entered or left; hence the processEvents calls after setFocus.
class ChartWindowTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        w = std::make_unique<ChartWindow>();
        w->show();
        QApplication::processEvents();
    }
    // The order matters. The turnover hook goes first because a test may have set it to a lambda
    // holding references to its own locals. Rows still being edited or inserted are cancelled
    // next, so a test may end in the middle of an insert. The window is destroyed before the base
    // class takes down what it works on.
    void TearDown() override
    {
        turnoverShower() = nullptr;
        for (fb::Dataset *ds : {&dm->grup, &dm->koll, &dm->moin, &dm->Tfsl})
            if (ds->state() != fb::DatasetState::Browse)
                ds->cancel();
        w.reset();
        AccountsTest::TearDown();
    }
    // Types into a field of a page the way the user does: focus, text, leave.
    void type(int page, const char *field, const QString &text)
    {
        QLineEdit *e = w->fieldEdit(page, QString::fromLatin1(field));
        // A fatal assertion returns from this helper alone, so the calling test goes on after the
        // failure; the field name in the message tells which call it was.
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        QApplication::processEvents();
        // Selecting the old text makes the typed text replace it instead of being added to it.
        e->selectAll();
        typeText(e, text);
    }
    // Posts through the dataset the navigator serves, and falls back to the page's own table when
    // there is none. An exception from post() passes through to the caller, which the test of a
    // refused save relies on.
    void save(int page) { w->navigatorDataset() ? w->navigatorDataset()->post() : w->tableOf(page)->post(); }
    // Refreshes the tree first so that accounts stored since the last look are in it, then makes
    // the account the current node. That selection is the point of many calls: createItem,
    // openTurnover and sendToVoucherRow act on it afterwards. Returns null when the id can't be
    // selected.
    const AccountNode *node(qint64 id)
    {
        w->RefreshTree();
        return w->selectNode(id) ? w->currentNode() : nullptr;
    }

    std::unique_ptr<ChartWindow> w;
};

} // namespace

// Builds one branch from top to bottom, so each step needs the account stored by the step before.
// The leading digit of a node id is its level and the rest comes from the account: 100000003 is
// type 3, 200000031 is group 31 and 300003101 is general account 3101.
TEST_F(ChartWindowTest, AccountsDefinedThroughTheWindowAppearInTheTree)
{
    w->showPage(ChartWindow::TreePage);
    // The account types are the fixed head groups: a group under type 3.
    ASSERT_NE(node(100000003), nullptr);
    w->createItem();
    ASSERT_EQ(w->currentPage(), int(ChartWindow::GroupPage));
    ASSERT_EQ(dm->grup.state(), fb::DatasetState::Insert);
    // The new row already carries its parent's code, taken from the selected node 100000003, so
    // the test types just the code and the name.
    EXPECT_EQ(dm->grup.asInt("FTYPE"), 3);
    type(ChartWindow::GroupPage, "CODE", "31");
    type(ChartWindow::GroupPage, "NAME", u"سرمايه گذاري"_s);
    save(ChartWindow::GroupPage);
    ASSERT_EQ(dm->grup.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();

    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(200000031), nullptr);
    w->createItem();
    ASSERT_EQ(dm->koll.state(), fb::DatasetState::Insert);
    EXPECT_EQ(dm->koll.asInt("GCOD"), 31);
    type(ChartWindow::GeneralPage, "KCOD", "3101");
    type(ChartWindow::GeneralPage, "NAME", u"سرمايه ثبت شده"_s);
    save(ChartWindow::GeneralPage);
    ASSERT_EQ(dm->koll.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();
    // The kind was never typed; the window or the data layer filled it in from the group, and it
    // must reach the table.
    EXPECT_EQ(value("Select FType From Koll Where KCod = 3101").toString().trimmed(), u"دائم"_s);

    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(300003101), nullptr);
    w->createItem();
    ASSERT_EQ(dm->moin.state(), fb::DatasetState::Insert);
    type(ChartWindow::SubsidiaryPage, "MCOD", "1");
    type(ChartWindow::SubsidiaryPage, "NAME", u"سهام عادي"_s);
    save(ChartWindow::SubsidiaryPage);
    ASSERT_EQ(dm->moin.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();

    w->showPage(ChartWindow::TreePage);
    // A subsidiary's id packs two codes after the level digit, the general code and four digits
    // for its own: 4, 3101 and 0001 give 431010001.
    ASSERT_NE(node(431010001), nullptr);
    w->createItem();
    ASSERT_EQ(dm->Tfsl.state(), fb::DatasetState::Insert);
    ASSERT_EQ(w->currentPage(), int(ChartWindow::SubSubsidiaryPage));
    // The first sub-subsidiary of a subsidiary is proposed 1 when its code field is entered.
    w->fieldEdit(ChartWindow::SubSubsidiaryPage, "TCOD")->setFocus();
    // The proposal is made in answer to the focus event, so the event has to be delivered before
    // the text is read.
    QApplication::processEvents();
    EXPECT_EQ(w->fieldEdit(ChartWindow::SubSubsidiaryPage, "TCOD")->text(), "1");
    type(ChartWindow::SubSubsidiaryPage, "TNAME", u"سهامدار الف"_s);
    save(ChartWindow::SubSubsidiaryPage);
    ASSERT_EQ(dm->Tfsl.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();

    w->showPage(ChartWindow::TreePage);
    const AccountNode *leaf = node(500000001);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->name, u"سهامدار الف"_s);
    EXPECT_EQ(w->statusText(2), u" سطح : جزء معين"_s);
    EXPECT_EQ(w->statusText(1), u" كد حساب : 3101 - 1 - 1"_s);
    EXPECT_EQ(w->statusText(0), u" نام حساب : سهامدار الف"_s);
    // Each level hangs under the one above it.
    QList<qint64> chain;
    // Climbs from the leaf by parentId until it reaches 0, which marks a top node. An id with no
    // node stops the test at the assertion below instead of going through the end iterator.
    for (qint64 id = leaf->id; id;) {
        chain << id;
        const auto it = std::find_if(w->treeNodes().begin(), w->treeNodes().end(),
                                     [id](const AccountNode &n) { return n.id == id; });
        ASSERT_NE(it, w->treeNodes().end());
        id = it->parentId;
    }
    // Five ids from leaf to type show that no level was skipped and that the branch hangs under
    // type 3, where it was started.
    EXPECT_EQ(chain, (QList<qint64>{500000001, 431010001, 300003101, 200000031, 100000003}));
}

TEST_F(ChartWindowTest, CreateItemNamesTheLevelBelowTheNode)
{
    w->showPage(ChartWindow::TreePage);
    // One node of each level that can have children, from type down to subsidiary. The caption
    // must name the level one step below the node along with the node's own name.
    struct Case { qint64 id; QString caption; } cases[] = {
        {100000001, u"ايجاد كد گروه جديد براي دارائي"_s},
        {200000011, u"ايجاد كد كل جديد براي جاري"_s},
        {300001101, u"ايجاد كد معين جديد براي بانکها"_s},
        {411010001, u"ايجاد كد جزء معين جديد براي بانک ملت"_s},
    };
    for (const Case &c : cases) {
        ASSERT_NE(node(c.id), nullptr) << c.id;
        // The captions and enabled states are worked out here from the current node, so this has
        // to follow node() in each round.
        w->preparePopup();
        EXPECT_EQ(w->createItemAction->text(), c.caption);
        EXPECT_TRUE(w->createItemAction->isEnabled());
        EXPECT_FALSE(w->ledgerAction->isEnabled()); // the ledger item serves sub-subsidiary nodes
        EXPECT_FALSE(w->sendToVoucherRowAction->isEnabled()); // no voucher row is being edited
    }
}

TEST_F(ChartWindowTest, ProposalsFollowTheParentAndTheFirstChildGetsNone)
{
    // These rows go in by SQL, past the open datasets, so reopen() is needed before the window can
    // take them into account.
    exec("Insert Into Grup (Code, Name, FType) Values (31, 'a', 3)");
    exec("Insert Into Grup (Code, Name, FType) Values (32, 'b', 3)");
    reopen();
    w->showPage(ChartWindow::GroupPage);
    dm->grup.append();
    type(ChartWindow::GroupPage, "FTYPE", "3");
    w->fieldEdit(ChartWindow::GroupPage, "CODE")->setFocus();
    QApplication::processEvents();
    // Type 3 already has groups 31 and 32, so the next code is 33. It is left selected in the box,
    // so that typing replaces the proposal.
    EXPECT_EQ(dm->grup.asInt("CODE"), 33);
    EXPECT_EQ(w->fieldEdit(ChartWindow::GroupPage, "CODE")->selectedText(), "33");
    dm->grup.cancel();

    dm->grup.append();
    type(ChartWindow::GroupPage, "FTYPE", "4");
    w->fieldEdit(ChartWindow::GroupPage, "CODE")->setFocus();
    QApplication::processEvents();
    // No group exists under type 4, so there is no code to count on from and the field stays null.
    EXPECT_TRUE(dm->grup.isNull("CODE"));
    dm->grup.cancel();

    w->showPage(ChartWindow::SubsidiaryPage);
    dm->moin.append();
    type(ChartWindow::SubsidiaryPage, "KCOD", "1101");
    w->fieldEdit(ChartWindow::SubsidiaryPage, "MCOD")->setFocus();
    QApplication::processEvents();
    // General account 1101 already has subsidiaries 1 and 2, which makes 3 the next one.
    EXPECT_EQ(dm->moin.asInt("MCOD"), 3);
}

// On a stored row the code box works as a search. Entering 1102 while on 1101 moves to the other
// row and leaves the dataset in Browse; it must not rename 1101.
TEST_F(ChartWindowTest, TypingACodeOnAStoredRowJumpsAndAMissingCodeStays)
{
    exec("Insert Into Koll (KCod, GCod, Name, FType) Values (1102, 11, 'صندوق', 'دائم')");
    reopen();
    w->showPage(ChartWindow::GeneralPage);
    ASSERT_TRUE(dm->koll.locate("KCOD", 1101));
    type(ChartWindow::GeneralPage, "KCOD", "1102");
    w->fieldEdit(ChartWindow::GeneralPage, "NAME")->setFocus(); // leaving the code field
    QApplication::processEvents();
    EXPECT_EQ(dm->koll.state(), fb::DatasetState::Browse);
    EXPECT_EQ(dm->koll.asInt("KCOD"), 1102);

    log.clear();
    type(ChartWindow::GeneralPage, "KCOD", "9999");
    w->fieldEdit(ChartWindow::GeneralPage, "NAME")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dm->koll.state(), fb::DatasetState::Browse);
    // A code that isn't found leaves the row where it was, puts the stored code back in the box
    // and keeps the keyboard there for another try.
    EXPECT_EQ(dm->koll.asInt("KCOD"), 1102);
    EXPECT_EQ(w->fieldEdit(ChartWindow::GeneralPage, "KCOD")->text(), "1102");
    EXPECT_TRUE(w->fieldEdit(ChartWindow::GeneralPage, "KCOD")->hasFocus());
    EXPECT_EQ(log.count(), 0); // a beep, no message
    EXPECT_EQ(count("Koll"), 2);
    // Together with the count of 2 above, this shows that neither row took the code 9999 and that
    // no row was added.
    EXPECT_EQ(value("Select Count(*) From Koll Where KCod In (1101, 1102)").toInt(), 2);
}

TEST_F(ChartWindowTest, NamesAreTypedOnNewRowsOrWithThePermission)
{
    w->showPage(ChartWindow::GeneralPage);
    QLineEdit *name = w->fieldEdit(ChartWindow::GeneralPage, "NAME");
    name->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(name->isReadOnly());
    w->allowCodeAndNameChangeAction->setChecked(true);
    // setChecked doesn't trigger the action, so the test calls its command itself to bring the
    // name boxes in line with the new tick.
    w->toggleNameEditing();
    name->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(name->isReadOnly());
    type(ChartWindow::GeneralPage, "NAME", u"بانکهاي داخلي"_s);
    save(ChartWindow::GeneralPage);
    EXPECT_EQ(value("Select Name From Koll Where KCod = 1101").toString().trimmed(), u"بانکهاي داخلي"_s);
    EXPECT_EQ(log.count(), 0); // a name changes without the code-change question
}

TEST_F(ChartWindowTest, LeavingAPageWithPendingChangesAsks)
{
    w->showPage(ChartWindow::SubsidiaryPage);
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 1}));
    dm->moin.edit();
    dm->moin.setValue("NAM2", "note");
    // The answer has to be set before the page change, since the question is asked and answered
    // inside userChangePage.
    log.setAnswer(MsgNo);
    EXPECT_FALSE(w->userChangePage(ChartWindow::GeneralPage));
    EXPECT_EQ(w->currentPage(), int(ChartWindow::SubsidiaryPage));
    // Answering No must leave everything as it was: the page, the Edit state and the unsaved text.
    EXPECT_EQ(dm->moin.state(), fb::DatasetState::Edit);
    EXPECT_EQ(dm->moin.asString("NAM2"), "note");
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, u"در صورت خروج تغييرات ثبت نشده در حسابهاي معين از بين خواهد رفت ، ادامه ؟"_s);
    EXPECT_EQ(log.last().kind, int(MsgConfirmAsk));

    log.setAnswer(MsgYes);
    EXPECT_TRUE(w->userChangePage(ChartWindow::GeneralPage));
    EXPECT_EQ(w->currentPage(), int(ChartWindow::GeneralPage));
    // Answering Yes cancels the edit before the page changes, so the note never reaches the table
    // and the column is still null.
    EXPECT_EQ(dm->moin.state(), fb::DatasetState::Browse);
    EXPECT_TRUE(value("Select Nam2 From Moin Where KCod = 1101 And MCod = 1").isNull());
}

// The ticks of a kind list are kept in one text column as codes joined by commas. Item 04 is
// ticked before item 01 on purpose: the result "01,04" follows the order of the list, not the
// order of the clicks.
TEST_F(ChartWindowTest, KindTicksWriteTheLinkListInListOrder)
{
    w->showPage(ChartWindow::SubsidiaryPage);
    w->activated();
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 2}));
    QListWidget *list = w->kindLists[0];
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), u"04.بانکها"_s);
    list->item(1)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(dm->moin.asString("LINK1"), "01,04");
    dm->moin.post();
    EXPECT_EQ(value("Select Link1 From Moin Where KCod = 1101 And MCod = 2").toString(), "01,04");

    // Another row shows its own ticks; unticking every kind empties the list.
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 1}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    // Going to row 1 and back makes the list load its ticks from the stored text, so this checks
    // reading as well as writing.
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 2}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    dm->moin.post();
    // With no kind ticked the column is stored as null.
    EXPECT_TRUE(value("Select Link1 From Moin Where KCod = 1101 And MCod = 2").isNull());
}

// Voucher 1 is an ordinary one with a debit of 1,500,000.00 and voucher 2 is temporary with a
// credit of 2,500,000.00. The page's query must see the first alone, while the tree's query sees
// both.
TEST_F(ChartWindowTest, TurnoverFromAPageLeavesTemporaryVouchersOutAndFromTheTreeNot)
{
    addVoucher(1, 1403, 14030110);
    addVoucher(2, 1403, 14030111, u"موقت"_s);
    addRow(1, 1, 1101, 1, {}, 150000000, 0);
    addRow(2, 1, 1101, 1, {}, 0, 250000000);
    QList<TurnoverQuery> asked;
    // The hook collects the queries instead of showing a turnover window. It refers to the local
    // list, which is why TearDown clears it.
    turnoverShower() = [&](const TurnoverQuery &q) { asked << q; };

    w->showPage(ChartWindow::GeneralPage);
    ASSERT_TRUE(dm->koll.locate("KCOD", 1101));
    w->openPageRowTurnover();
    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(300001101), nullptr);
    w->openTurnover();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].caption, u"كل : بانکها"_s);
    EXPECT_EQ(asked[1].caption, u"كل : بانکها"_s);
    // Both queries carry the same caption, so running them is what brings out the difference in
    // the vouchers they take in.
    const TurnoverSums page = turnover::compute(dm->DB, asked[0]);
    const TurnoverSums tree = turnover::compute(dm->DB, asked[1]);
    EXPECT_EQ(page.debit, Money::fromCents(150000000));
    EXPECT_EQ(page.credit, Money());
    EXPECT_EQ(tree.credit, Money::fromCents(250000000));
    // Over both vouchers the credit is larger by 1,000,000.00, which makes the account a creditor.
    EXPECT_EQ(tree.kindText(), u"بستانكار"_s);
}

TEST_F(ChartWindowTest, RefusedSaveKeepsTheRowAndFocusesTheField)
{
    // Connects the data module's focus request to the field mapper, so that a refused post can
    // move the keyboard to the field it complains about.
    dm->FocusField = [](fb::Dataset &ds, const QString &field) { FieldMapper::focusField(ds, field); };
    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(411010001), nullptr);
    w->createItem();
    ASSERT_EQ(dm->Tfsl.state(), fb::DatasetState::Insert);
    // Entering the code field brings in the proposed code, which leaves the name as the missing
    // value.
    w->fieldEdit(ChartWindow::SubSubsidiaryPage, "TCOD")->setFocus();
    QApplication::processEvents();
    log.clear();
    // The post throws after its message has been logged. The row stays in Insert with the keyboard
    // in the name field, and TearDown cancels it.
    EXPECT_ANY_THROW(save(ChartWindow::SubSubsidiaryPage));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, u"نام حساب جزء وارد نشده است"_s);
    EXPECT_EQ(dm->Tfsl.state(), fb::DatasetState::Insert);
    EXPECT_TRUE(w->fieldEdit(ChartWindow::SubSubsidiaryPage, "TNAME")->hasFocus());
    EXPECT_EQ(count("Tfsl"), 0);
}

TEST_F(ChartWindowTest, SendingAGeneralAccountToAVoucherRowClearsTheLowerCodes)
{
    MainWindow main;
    // The global points at a local window, so it has to be cleared before this test returns.
    s_Main = &main;
    main.setAskOnExit(false);
    auto *voucher = new QWidget;
    voucher->setObjectName("H1C");
    main.MdiArea->addSubWindow(voucher)->show();
    // A voucher row under entry is what enables the send command. Codes 2 and 7 are filled in so
    // that clearing them can be seen.
    dm->sanad_m.append();
    dm->sanad_d.append();
    dm->sanad_d.setValue("KCOD", 1101);
    dm->sanad_d.setValue("MCOD", 2);
    dm->sanad_d.setValue("TCOD", 7);

    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(300001101), nullptr);
    w->preparePopup();
    EXPECT_TRUE(w->sendToVoucherRowAction->isEnabled());
    w->sendToVoucherRow();
    EXPECT_EQ(dm->sanad_d.asInt("KCOD"), 1101);
    // A general account has no lower codes, so the old ones must go; otherwise the row would join
    // 1101 to a subsidiary that wasn't chosen.
    EXPECT_TRUE(dm->sanad_d.isNull("MCOD"));
    EXPECT_TRUE(dm->sanad_d.isNull("TCOD"));
    EXPECT_FALSE(w->isVisible()); // the chart window closed

    // A group node changes nothing.
    w->show();
    // MCOD is null after the first send, so it gets a value again; without it an unwanted clearing
    // would go unnoticed.
    dm->sanad_d.setValue("MCOD", 2);
    ASSERT_NE(node(200000011), nullptr);
    w->sendToVoucherRow();
    EXPECT_EQ(dm->sanad_d.asInt("MCOD"), 2);
    dm->sanad_d.cancel();
    dm->sanad_m.cancel();
    s_Main = nullptr;
}

// A new general account takes its group's kind as soon as the group is known
// (from the tree's node or typed); a code box takes digits only.
TEST_F(ChartWindowTest, NewGeneralAccountTakesItsGroupsKindAndCodeBoxesTakeDigitsOnly)
{
    // Matching on the code updates head group 4 if the database already has it and inserts it if
    // not, so the test works either way.
    exec(u"Update Or Insert Into GrupDef (Code, Name) Values (4, 'درآمد') Matching (Code)"_s);
    exec(u"Insert Into Grup (Code, Name, FType) Values (41, 'فروش', 4)"_s);
    reopen();
    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(200000041), nullptr);
    w->createItem();
    ASSERT_EQ(dm->koll.state(), fb::DatasetState::Insert);
    // Read straight after createItem: the kind has to be there before anything is typed, since the
    // node already gives group 41.
    EXPECT_EQ(dm->koll.asString("FTYPE").trimmed(), u"موقت"_s);
    dm->koll.cancel();

    w->showPage(ChartWindow::GeneralPage);
    w->navigatorDataset() ? w->navigatorDataset()->append() : w->tableOf(ChartWindow::GeneralPage)->append();
    ASSERT_EQ(dm->koll.state(), fb::DatasetState::Insert);
    type(ChartWindow::GeneralPage, "GCOD", "11");
    EXPECT_EQ(dm->koll.asString("FTYPE").trimmed(), u"دائم"_s);
    // Changing the group from 11 to 41 on the same unsaved row must change the kind too, so it
    // can't be a value set just once.
    type(ChartWindow::GeneralPage, "GCOD", "41");
    EXPECT_EQ(dm->koll.asString("FTYPE").trimmed(), u"موقت"_s);
    type(ChartWindow::GeneralPage, "KCOD", "4101");
    type(ChartWindow::GeneralPage, "NAME", u"فروش کالا"_s);
    save(ChartWindow::GeneralPage);
    ASSERT_EQ(dm->koll.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();
    EXPECT_EQ(value("Select FType From Koll Where KCod = 4101").toString().trimmed(), u"موقت"_s);

    // Letters typed into a code box are refused as they are typed.
    w->showPage(ChartWindow::GroupPage);
    w->navigatorDataset() ? w->navigatorDataset()->append() : w->tableOf(ChartWindow::GroupPage)->append();
    ASSERT_EQ(dm->grup.state(), fb::DatasetState::Insert);
    type(ChartWindow::GroupPage, "CODE", u"دارایی ها"_s);
    EXPECT_EQ(w->fieldEdit(ChartWindow::GroupPage, u"CODE"_s)->text(), QString());
    type(ChartWindow::GroupPage, "CODE", u"12"_s);
    EXPECT_EQ(w->fieldEdit(ChartWindow::GroupPage, u"CODE"_s)->text(), u"12"_s);
}

// A name one character past its column is cut at the column's length as it
// is typed, at every level of the chart, and saves as the box shows it.
TEST_F(ChartWindowTest, NamesStopAtTheirColumnsLength)
{
    struct Level {
        const char *name;
        qint64 parent;      // tree node the new account goes under
        int page;
        const char *codeField;
        const char *code;   // empty: the proposed code
        const char *nameField;
        fb::Dataset *ds;
        const char *stored; // the name as stored
    };
    // The order is part of the test: each entry's parent is the account stored by the entry before
    // it, from group 31 down to subsidiary 3101-1.
    const QList<Level> levels = {
        {"group", 100000003, ChartWindow::GroupPage, "CODE", "31", "NAME", &dm->grup,
         "Select Name From Grup Where Code = 31"},
        {"general", 200000031, ChartWindow::GeneralPage, "KCOD", "3101", "NAME", &dm->koll,
         "Select Name From Koll Where KCod = 3101"},
        {"subsidiary", 300003101, ChartWindow::SubsidiaryPage, "MCOD", "1", "NAME", &dm->moin,
         "Select Name From Moin Where KCod = 3101 And MCod = 1"},
        {"sub-subsidiary", 431010001, ChartWindow::SubSubsidiaryPage, "TCOD", "", "TNAME", &dm->Tfsl,
         "Select TName From Tfsl Where KCod = 3101 And MCod = 1"},
    };
    for (const Level &l : levels) {
        SCOPED_TRACE(l.name);
        const QString field = QString::fromLatin1(l.nameField);
        const int length = l.ds->fieldDef(l.ds->fieldIndex(field)).maxLength;
        ASSERT_EQ(length, 60); // CHAR(60), as the database describes it
        w->showPage(ChartWindow::TreePage);
        ASSERT_NE(node(l.parent), nullptr);
        w->createItem();
        ASSERT_EQ(l.ds->state(), fb::DatasetState::Insert);
        // With an empty code, entering the field is enough, because the window proposes one.
        if (*l.code)
            type(l.page, l.codeField, QString::fromLatin1(l.code));
        else
            w->fieldEdit(l.page, QString::fromLatin1(l.codeField))->setFocus();
        QApplication::processEvents();
        // Sixty letters of one kind and a different one as the 61st, so the box shows whether it
        // was the last letter that was dropped.
        const QString typed = QString(length, u'ح') + u'ب';
        type(l.page, l.nameField, typed);
        EXPECT_EQ(w->fieldEdit(l.page, field)->text(), typed.left(length));
        EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(length, 1));
        // «نام لاتين» and «ملاحظات» take a paste as long as their columns, in
        // characters (an emoji is one), and say how much they did not take.
        const int latinLength = l.ds->fieldDef(l.ds->fieldIndex(u"NAM1"_s)).maxLength;
        const int remarkLength = l.ds->fieldDef(l.ds->fieldIndex(u"NAM2"_s)).maxLength;
        ASSERT_GT(latinLength, 0);
        const QString latin = QString(10000, u'L');
        // Each repeat is two characters but three UTF-16 units, so a cut made by QString length
        // would give a different result. For a column of 200 it makes 105 repeats, or 210
        // characters, ten more than fit.
        const QString remark = (u"ی\U0001F600"_s).repeated(remarkLength / 2 + 5);
        for (const auto &[box, pasted, boxLength] :
             {std::tuple{"NAM1", latin, latinLength}, std::tuple{"NAM2", remark, remarkLength}}) {
            QLineEdit *e = w->fieldEdit(l.page, QString::fromLatin1(box));
            e->setFocus();
            QApplication::processEvents();
            e->selectAll();
            // Goes through the clipboard and Ctrl+V because a paste arrives as one piece, unlike
            // typed keys.
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(e->text(), ColumnText::left(pasted, boxLength)) << box;
            EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(boxLength, ColumnText::length(pasted) - boxLength)) << box;
        }
        save(l.page);
        ASSERT_EQ(l.ds->state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();
        EXPECT_EQ(value(l.stored).toString().trimmed(), typed.left(length));
        // Reuses the level's query for another column by replacing the first selected name:
        // "Select Name From Grup Where Code = 31" becomes "Select NAM1 From Grup Where Code = 31".
        auto storedIn = [&](const QString &column) {
            return value(QString::fromLatin1(l.stored).replace(QRegularExpression(u"^Select \\w+"_s), u"Select "_s + column))
                .toString();
        };
        EXPECT_EQ(storedIn(u"NAM1"_s), ColumnText::left(latin, latinLength));
        EXPECT_EQ(storedIn(u"NAM2"_s), ColumnText::left(remark, remarkLength));
    }
}

namespace {

// The same window with the company on the tests' Firebird server.
class ServedChartWindowTest : public ChartWindowTest {
protected:
    // The server has to be set before the base SetUp, which prepares the company the window opens
    // on.
    void SetUp() override
    {
        testsupport::PrivateFirebirdServer &server = testsupport::PrivateFirebirdServer::shared();
        testsupport::serveCompaniesThrough(server.address(), server.admin());
        ChartWindowTest::SetUp();
    }
    // The reverse of SetUp: the company is taken down while the server is still set, and then the
    // empty values end the redirection for the tests that follow.
    void TearDown() override
    {
        ChartWindowTest::TearDown();
        testsupport::serveCompaniesThrough({}, {});
    }
};

// A group typed without its head group: the refusal names the field in
// Persian, the row stays as typed and nothing is stored.
void groupWithoutItsHeadIsRefusedInPersian(ChartWindow &w, fb::Dataset &grup, testsupport::MessageLog &log,
                                           const std::function<int()> &groups)
{
    const int before = groups();
    w.showPage(ChartWindow::GroupPage);
    w.navigatorDataset()->append();
    QApplication::processEvents();
    ASSERT_EQ(grup.state(), fb::DatasetState::Insert);
    // Unlike type(), this clears the box with Delete first, so that an empty text really empties
    // the field, and it leaves with Tab so that the value reaches the dataset.
    const auto typeInto = [&](const char *field, const QString &text) {
        QLineEdit *e = w.fieldEdit(ChartWindow::GroupPage, QString::fromLatin1(field));
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    typeInto("CODE", u"41"_s);
    typeInto("NAME", u"سرمايه گذاري"_s);
    typeInto("FTYPE", QString());
    // Makes sure the refusal below is about the missing head group and not about a value left in
    // the field.
    ASSERT_TRUE(grup.isNull(u"FTYPE"_s));
    log.clear();
    EXPECT_ANY_THROW(w.navigatorDataset()->post());
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, u"كد سر گروه حساب وارد نشده است"_s);
    EXPECT_EQ(log.last().title, u"گروه حسابها"_s);
    EXPECT_EQ(grup.state(), fb::DatasetState::Insert);
    EXPECT_EQ(grup.asInt(u"CODE"_s), 41);
    EXPECT_EQ(groups(), before);
    grup.cancel();
}

} // namespace

TEST_F(ChartWindowTest, AGroupWithoutItsHeadIsRefusedInPersian)
{
    // The row count is passed as a function because the helper needs it twice, before and after
    // the refused post.
    groupWithoutItsHeadIsRefusedInPersian(*w, dm->grup, log, [this] { return count(u"Grup"_s); });
}

TEST_F(ServedChartWindowTest, AGroupWithoutItsHeadIsRefusedInPersianOverTheServer)
{
    groupWithoutItsHeadIsRefusedInPersian(*w, dm->grup, log, [this] { return count(u"Grup"_s); });
}

// A subsidiary's relation choices show the stored value, "آزاد" (N) included,
// on the page as shown and after moving between rows.
TEST_F(ChartWindowTest, RelationChoicesShowTheStoredValueFreeIncluded)
{
    exec(u"UPDATE MOIN SET HASTFSL = 'N', HASBCOD = 'N' WHERE KCOD = 1101 AND MCOD = 1"_s);
    exec(u"UPDATE MOIN SET HASTFSL = 'Y', HASBCOD = 'X' WHERE KCOD = 1101 AND MCOD = 2"_s);
    // The rows were changed by SQL, so the dataset must read them again before the page shows
    // them.
    dm->moin.refresh();
    w->showPage(ChartWindow::SubsidiaryPage);
    w->activated();
    QApplication::processEvents();
    auto *subSubsidiary = w->findChild<RadioGroup *>(u"HASTFSL"_s);
    ASSERT_NE(subSubsidiary, nullptr);
    // Expected choice indexes per row: N is 0, Y is 1 and X is 2. Row 1 comes again at the end to
    // show that the choices of row 2 don't stick.
    const struct {
        int mcod;
        int subSubsidiaryChoice;
        int detailChoice;
    } rows[] = {{1, 0, 0}, {2, 1, 2}, {1, 0, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.mcod);
        ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, r.mcod}));
        QApplication::processEvents();
        EXPECT_EQ(subSubsidiary->itemIndex(), r.subSubsidiaryChoice);
        EXPECT_EQ(w->HasBCod[0]->itemIndex(), r.detailChoice);
    }
}

// A subsidiary made in the window keeps "آزاد" (N) for the sub-subsidiary
// relation as for the others: stored so, and shown chosen when it comes back.
TEST_F(ChartWindowTest, NewSubsidiaryStoresAndShowsTheSubSubsidiaryRelationFree)
{
    w->showPage(ChartWindow::TreePage);
    ASSERT_NE(node(200000011), nullptr);
    // This second selection is the one that counts: with general account 1101 current, createItem
    // starts a subsidiary.
    ASSERT_NE(node(300001101), nullptr);
    w->createItem();
    ASSERT_EQ(dm->moin.state(), fb::DatasetState::Insert);
    type(ChartWindow::SubsidiaryPage, "MCOD", "7");
    type(ChartWindow::SubsidiaryPage, "NAME", u"بانک تجارت"_s);
    save(ChartWindow::SubsidiaryPage);
    ASSERT_EQ(dm->moin.state(), fb::DatasetState::Browse) << texts().join('\n').toStdString();
    EXPECT_EQ(value("Select HasTfsl From Moin Where KCod = 1101 And MCod = 7").toString(), u"N"_s);
    // Leaving row 7 and coming back makes the radio group show the stored value and not what
    // remained from the entry.
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 1}));
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 7}));
    QApplication::processEvents();
    EXPECT_EQ(w->findChild<RadioGroup *>(u"HASTFSL"_s)->itemIndex(), 0);
}

// Shift+Tab through the chart window's fields and pages: the control with the
// keyboard always shows the focus mark around it.
TEST_F(ChartWindowTest, FocusMarkFollowsShiftTab)
{
    focusmark::install();
    w->showPage(ChartWindow::SubsidiaryPage);
    w->activated();
    QLineEdit *name = w->fieldEdit(ChartWindow::SubsidiaryPage, u"NAME"_s);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QApplication::processEvents();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Asked for again in each round, since the previous Shift+Tab has moved the keyboard to
        // another control.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focusmark::markedWidget(), focused) << focused->metaObject()->className();
        // Qt reports Shift+Tab as Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
    }
}
