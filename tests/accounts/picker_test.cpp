// The account picker, the search by name and the generic code-and-name
// picker on a real company database.
#include "accounts/AccountNameSearch.h"
#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountWindows.h"
#include "accounts/NameSearchWindow.h"
#include "accounts/SearchPopupQuery.h"
#include "accounts/SearchPopupWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "tests/accounts/AccountsFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QApplication>

namespace {

// Runs the account look-ups against a database seeded with a few accounts and persons. The tests
// go from the inside out: the picker's lists without a window, then its window, then the look-up
// through the main window, followed by the search by name and the code-and-name picker. Each
// picker is prepared or activated first, then filtered or moved, and a choice or a cancel settles
// the result that is read afterwards. Hostile texts are typed along the way, and row counts show
// that they stayed plain data.
class Picker : public AccountsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the rows below are added to the database it
        // prepares.
        AccountsTest::SetUp();
        exec("Insert Into Koll (KCod, GCod, Name, FType) Values (12, 11, 'صندوق', 'دائم')");
        // Link1 '04' makes subsidiary 12/3 accept detail accounts of kind 4 only.
        exec("Insert Into Moin (KCod, MCod, Name, Link1) Values (12, 3, 'صندوق ريالي', '04')");
        // This one has no link list, so it can offer no detail account whatever its other columns
        // say.
        exec("Insert Into Moin (KCod, MCod, Name, HasBCod) Values (12, 4, 'تنخواه', 'X')");
        exec("Insert Into Tfsl (KCod, MCod, TCod, TName) Values (12, 3, 1, 'شعبه مرکزي')");
        // Ten digits do not fit in 32 bits, so a code cut to int anywhere on the way would come
        // back wrong.
        exec("Insert Into Tfsl (KCod, MCod, TCod, TName) Values (12, 3, 9876543210, 'شعبه دور')");
        addPerson(101, u"بانک ملت شعبه يك"_s, 4, {4});
        addPerson(102, u"علي رضائي"_s, 1, {1});
        // The rows went in by direct SQL; reopening lets the datasets see them.
        reopen();
    }
    // Passing false switches the sub-subsidiary level off, whatever the mask asks for.
    static LevelSwitches levels(bool tcod = true)
    {
        LevelSwitches l;
        l.tcod = tcod;
        // Of the three further detail levels only the first is on.
        l.bcod = {true, false, false};
        return l;
    }
    // Reads the codes as 64-bit numbers, so ten-digit ones survive. A null reads as 0, which is
    // why the blank row appears as "0" in the expected lists.
    static QStringList codes(const QueryRows &rows, const char *field)
    {
        QStringList out;
        for (int r = 0; r < rows.count(); ++r)
            out << QString::number(rows.valueAt(r, QString::fromLatin1(field)).toLongLong());
        return out;
    }
};

} // namespace

TEST_F(Picker, StartsOnTheCallersCodesAndReturnsTheChoice)
{
    AccountPicker p;
    // After the mask and the switches come the caller's codes, here general 12 and subsidiary 3.
    // The lists must already stand on them, because choose() below is called without any move.
    p.prepare("11000", levels(), 12, 3, {}, {});
    EXPECT_TRUE(p.generalVisible());
    EXPECT_TRUE(p.subsidiaryVisible());
    EXPECT_FALSE(p.subSubsidiaryVisible());
    EXPECT_TRUE(p.generalMovable());
    EXPECT_EQ(p.startFocus(2), 1);
    // A blank row heads the general list; only accounts with subsidiaries follow.
    EXPECT_EQ(codes(p.general, "KCOD"), (QStringList{"0", "12", "1101"}));
    const PickerResult r = p.choose(true);
    EXPECT_EQ(r.LKoll, "12");
    EXPECT_EQ(r.LMoin, "3");
    EXPECT_EQ(r.LKollName, u"صندوق"_s);
    EXPECT_EQ(r.LMoinName, u"صندوق ريالي"_s);
    // The mask "11000" leaves the sub-subsidiary list out, so no code of that level is returned.
    EXPECT_TRUE(r.LTfsl.isEmpty());
}

TEST_F(Picker, MasksDecideTheListsShown)
{
    // The mask is read by position: general, subsidiary, sub-subsidiary, then the first detail
    // account. In the first position 1 shows a list that can be moved and 2 shows it fixed. The
    // third position also needs the tcod switch: "11100" shows three lists with it and two
    // without. "110100" skips the third level but still shows the detail list, and an empty mask
    // shows nothing.
    struct Case {
        const char *mask;
        bool tcod;
        std::array<bool, 4> shown; // general, subsidiary, sub-subsidiary, detail 1
        bool movable;
    } cases[] = {
        {"10000", true, {true, false, false, false}, true},
        {"20000", true, {true, false, false, false}, false},
        {"11100", true, {true, true, true, false}, true},
        {"11100", false, {true, true, false, false}, true},
        {"111100", true, {true, true, true, true}, true},
        {"110100", true, {true, true, false, true}, true},
        {"", true, {false, false, false, false}, false},
    };
    for (const Case &c : cases) {
        AccountPicker p;
        p.prepare(QString::fromLatin1(c.mask), levels(c.tcod), 0, 0, {}, {});
        const std::array<bool, 4> shown{p.generalVisible(), p.subsidiaryVisible(), p.subSubsidiaryVisible(),
                                        p.detailVisible(1)};
        EXPECT_EQ(shown, c.shown) << c.mask << c.tcod;
        EXPECT_EQ(p.generalMovable(), c.movable) << c.mask;
    }
}

TEST_F(Picker, DetailListsFollowTheLinkListAndTenDigitCodesComeBack)
{
    AccountPicker p;
    // Detail accounts are passed as three values, one for each level; the empty ones mean no
    // starting code.
    p.prepare("111100", levels(), 12, 3, qint64(9876543210), {QVariant(101), {}, {}});
    // Kind 4 is accepted: its member and the blank row.
    ASSERT_TRUE(p.detail[0]->isOpen());
    // Person 102 is of kind 1 and stays out, since the link list of 12/3 names kind 4 alone.
    EXPECT_EQ(codes(*p.detail[0], "CODE"), (QStringList{"0", "101"}));
    const PickerResult r = p.choose(true);
    EXPECT_EQ(r.LTfsl, "9876543210");
    EXPECT_EQ(r.LTfslName, u"شعبه دور"_s);
    EXPECT_EQ(r.LPerson, "101");

    // A subsidiary without a link list offers no detail account.
    ASSERT_TRUE(p.subsidiary.locate(QStringList{"KCOD", "MCOD"}, {12, 4}));
    // Moving the subsidiary row is enough to close the detail list; prepare() is not called again.
    EXPECT_FALSE(p.detail[0]->isOpen());
    EXPECT_TRUE(p.choose(true).LPerson.isEmpty());
}

TEST_F(Picker, VoucherGroupRestrictsTheGeneralAccounts)
{
    exec("Insert Into GSnd (Code, Name) Values (5, 'g5')");
    exec("Insert Into GSnd (Code, Name) Values (7, 'g7')");
    // General account 12 goes to voucher group 7, so it must disappear for a caller of group 5.
    // Account 1101 is given no group here and stays.
    exec("Update Koll Set GSnd = 7 Where KCod = 12");
    AccountPicker p;
    // Tag carries the voucher group and is set before prepare(), which fills the lists.
    p.Tag = 5;
    p.prepare("11000", levels(), 0, 0, {}, {});
    EXPECT_EQ(codes(p.general, "KCOD"), (QStringList{"0", "1101"}));
    // 0 lifts the restriction, and both accounts are back after the next prepare().
    p.Tag = 0;
    p.prepare("11000", levels(), 0, 0, {}, {});
    EXPECT_EQ(codes(p.general, "KCOD"), (QStringList{"0", "12", "1101"}));
}

TEST_F(Picker, TitleFiltersBindTheTypedTextLiterally)
{
    AccountPicker p;
    p.prepare("11100", levels(), 12, 3, {}, {});
    // The first argument filters by code, the second by name. The blank row survives every filter,
    // so "0" alone means that no account matched.
    p.filterGeneral({}, u"صند"_s);
    EXPECT_EQ(codes(p.general, "KCOD"), (QStringList{"0", "12"}));
    // As wildcards "%" and "_" would match both accounts, and the quoted text would make the
    // condition true for all rows. Taken literally they occur in neither name.
    for (const QString &bad : {u"%"_s, u"' or '1'='1"_s, u"_"_s}) {
        p.filterGeneral({}, bad);
        EXPECT_EQ(codes(p.general, "KCOD"), QStringList{"0"}) << bad.toStdString();
    }
    // A code filter that is not a number finds nothing; the quote is not dropped to make it 12.
    p.filterGeneral(u"12'"_s, {});
    EXPECT_EQ(codes(p.general, "KCOD"), QStringList{"0"});
    EXPECT_EQ(count("Koll"), 2);
}

TEST_F(Picker, WindowChoiceCancelAndTypedCodes)
{
    AccountPickerWindow w;
    w.prepare("11000", 1, 0, 0, {}, {});
    w.show();
    QApplication::processEvents();
    // Focus on the general list, moved off its end onto the blank row.
    EXPECT_EQ(w.focusedGrid(), 0);
    EXPECT_EQ(w.lists().general.current(), 0);
    // Digits typed quickly search by the code's beginning.
    w.typeDigit(0, '1');
    // The digits add up to the beginning "11". A single 1 also fits 12, which stands earlier in
    // the list, and only the second digit singles out 1101.
    w.typeDigit(0, '1');
    EXPECT_EQ(w.lists().general.value("KCOD").toInt(), 1101);
    w.choose();
    EXPECT_EQ(w.result().LKoll, "1101");
    // The subsidiary list follows the general row, so its first account, 1, is returned without
    // being picked.
    EXPECT_EQ(w.result().LMoin, "1");

    // The blank row returns nothing; Esc returns nothing either.
    w.prepare("11000", 1, 0, 0, {}, {});
    w.show();
    QApplication::processEvents();
    // With 0 as the starting code the current row is the blank one, and choosing it counts as no
    // code.
    w.choose();
    EXPECT_TRUE(w.result().LKoll.isEmpty());
    EXPECT_EQ(w.result().LKollName, u"بانکها"_s); // names stay until a code is returned

    w.prepare("11000", 2, 12, 3, {}, {});
    w.show();
    QApplication::processEvents();
    // The window was opened on 12 and 3, yet a cancel must not hand these back as if they had been
    // chosen. The caller tells a cancel by Q_Select.
    w.cancelChoice();
    EXPECT_TRUE(w.result().LKoll.isEmpty());
    EXPECT_TRUE(w.result().LMoin.isEmpty());
    EXPECT_EQ(w.Q_Select, "False");
}

TEST_F(Picker, MainWindowLookUpShowsThePickerAndReturnsItsCodes)
{
    MainWindow main;
    s_Main = &main;
    main.setAskOnExit(false);
    RegisterAccountWindows();
    // The timer is set before the call because pickAccount() does not return until the picker
    // closes. The event loop running meanwhile fires it and makes the choice.
    QTimer::singleShot(0, [] { accountPicker()->choose(); });
    // The expected return value is false even though codes are chosen, so the codes are read from
    // the picker itself.
    EXPECT_FALSE(main.pickAccount("11100", 3, 12, 3, QVariant(1)));
    EXPECT_EQ(accountPicker()->result().LKoll, "12");
    EXPECT_EQ(accountPicker()->result().LMoin, "3");
    EXPECT_EQ(accountPicker()->result().LTfsl, "1");
    // LType keeps the second argument of the call, as text.
    EXPECT_EQ(accountPicker()->LType, "3");
    // accountPicker() is shared beyond this test, so it is deleted while the main window still
    // exists. s_Main is cleared because it points to a local that is about to go.
    delete accountPicker();
    s_Main = nullptr;
}

// ---------------------------------------------------------------- search by name

TEST_F(Picker, SearchByNameFindsBothLetterFormsWhicheverIsTyped)
{
    // Stored with the Arabic forms (ي ك) and with the Persian ones (ی ک).
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (12, 5, 'بانك تجارت شعبه يك')"_s);
    // The same name in the other spelling. Each typed form must find both rows, so neither the
    // stored nor the typed letters may decide the match.
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (12, 6, 'بانک تجارت شعبه یک')"_s);
    QueryRows rows;
    for (const QString &typed : {u"بانك تجارت"_s, u"بانک تجارت"_s, u"شعبه يك"_s, u"شعبه یک"_s}) {
        // The ticks stand for general, subsidiary and sub-subsidiary. Only the middle one is set,
        // so the rows found can be compared by MCOD.
        std::array<bool, 3> ticks{false, true, false};
        namesearch::run(rows, ticks, typed);
        EXPECT_EQ(codes(rows, "MCOD"), (QStringList{"5", "6"})) << typed.toStdString();
    }
}

TEST_F(Picker, SearchByNameTakesQuotesAndWildcardsLiterally)
{
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (12, 7, 'سهم 50% شرکت')"_s);
    // The doubled quote is SQL escaping; the stored name is O'Neil_Co.
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (12, 8, 'O''Neil_Co')"_s);
    QueryRows rows;
    // A wildcard "%" or "_" would return every subsidiary. Literally, "%" occurs only in name 7
    // and "_" only in name 8.
    struct Case { QString text; QStringList found; } cases[] = {
        {u"%"_s, {"7"}}, {u"50%"_s, {"7"}}, {u"_"_s, {"8"}}, {u"O'Neil"_s, {"8"}},
        {u"' or 1=1 --"_s, {}}, {u"%'; delete from moin; --"_s, {}},
    };
    for (const Case &c : cases) {
        std::array<bool, 3> ticks{false, true, false};
        namesearch::run(rows, ticks, c.text);
        EXPECT_EQ(codes(rows, "MCOD"), c.found) << c.text.toStdString();
    }
    // Two subsidiaries from the base, two from SetUp and two from here: the typed "delete" ran
    // nowhere.
    EXPECT_EQ(count("Moin"), 6);
}

TEST_F(Picker, SearchWindowTicksDefaultsAndReturnsTheChosenRow)
{
    NameSearchWindow w;
    w.show();
    w.nameEdit->setText(u"صندوق"_s);
    w.search();
    // Nothing ticked: subsidiaries and sub-subsidiaries, and they become ticked.
    EXPECT_EQ(w.ticks(), (std::array<bool, 3>{false, true, true}));
    // General account 12 has the same word in its name but is not listed, as its level is left out
    // of the default ticks.
    ASSERT_EQ(w.rows().count(), 1);
    EXPECT_EQ(w.rows().value("NAME").toString().trimmed(), u"صندوق ريالي"_s);
    w.resultGrid->view()->setFocus();
    w.choose();
    EXPECT_EQ(w.result().LKoll, "12");
    EXPECT_EQ(w.result().LMoin, "3");
    EXPECT_TRUE(w.result().LTfsl.isEmpty());
    EXPECT_EQ(w.rows().count(), 0); // every showing starts empty

    w.show();
    w.nameEdit->setText(u"شعبه"_s);
    w.search();
    // Both sub-subsidiaries of 12/3 match. Person 101 has the word too, but persons are not among
    // the levels searched.
    EXPECT_EQ(w.rows().count(), 2);
    w.cancel();
    // The choice of the first showing, 12 and 3, must not remain after this cancel.
    EXPECT_TRUE(w.result().LKoll.isEmpty());
    EXPECT_TRUE(w.result().LTfsl.isEmpty());
}

// The controls' menu PM1, item by item in its order with its key: the keys
// move between the controls and Esc cancels, from the menu as from the keyboard.
TEST_F(Picker, SearchWindowControlsMenuMovesAndCancels)
{
    NameSearchWindow w;
    w.show();
    // Keyboard focus belongs to the active window; without this focusWidget() and hasFocus() could
    // not be relied on below.
    QApplication::setActiveWindow(&w);
    struct Item {
        const char *name;
        QString caption;
        Qt::Key key;
    };
    // Left goes on and Right goes back, matching a right-to-left layout.
    const Item expected[] = {
        {"N2", u"انصراف"_s, Qt::Key_Escape},
        {"N3", u"بعدي"_s, Qt::Key_Left},
        {"N30", u"قبلي"_s, Qt::Key_Right},
    };
    const QList<QAction *> items = w.controlsMenu->actions();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(items[i]->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(items[i]->text(), expected[i].caption);
        EXPECT_EQ(items[i]->shortcut(), QKeySequence(expected[i].key));
    }
    // Every control offers the menu.
    for (QWidget *control : {static_cast<QWidget *>(w.nameEdit), static_cast<QWidget *>(w.levelsList),
                             static_cast<QWidget *>(w.searchButton)}) {
        // With this policy Qt builds the context menu from the control's own actions, so each
        // control has to carry the same three.
        EXPECT_EQ(control->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_EQ(control->actions(), items);
    }
    // Next and previous control, from the menu and by the keys on the kinds list.
    w.nameEdit->setFocus();
    items[1]->trigger();
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, w.nameEdit);
    EXPECT_TRUE(w.isAncestorOf(next));
    items[2]->trigger();
    EXPECT_TRUE(w.nameEdit->hasFocus());
    w.levelsList->setFocus();
    QTest::keyClick(w.levelsList, Qt::Key_Left);
    EXPECT_FALSE(w.levelsList->hasFocus());
    // The key goes to whichever control took the focus, which need not be the one after the list
    // in any fixed sense; Right must lead back from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(w.levelsList->hasFocus());
    // Cancel after a search: nothing comes back.
    w.nameEdit->setText(u"صندوق"_s);
    w.search();
    ASSERT_EQ(w.rows().count(), 1);
    w.levelsList->setFocus();
    QTest::keyClick(w.levelsList, Qt::Key_Escape);
    EXPECT_EQ(w.Q_Select, u"False"_s);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.result().LKoll.isEmpty());
    w.Q_Select = u"True"_s;
}

// ---------------------------------------------------------------- generic picker

TEST_F(Picker, GenericPickerListsFiltersAndRestricts)
{
    exec("Insert Into GSnd (Code, Name) Values (5, 'فروش')");
    exec("Insert Into GSnd (Code, Name) Values (6, 'خريد')");
    exec("Update Person Set GSnd = 6 Where Code = 102");
    // The groups were inserted by SQL behind the open dataset, which has to read them again.
    dm->GSnd.refresh();
    SearchPopupWindow p;
    p.sourceTable = &dm->GSnd;
    p.L_Fld3.clear();
    p.activate();
    EXPECT_EQ(codes(p.rows(), "CODE"), (QStringList{"5", "6"}));
    p.filterEdit->setText(u"فرو"_s); // the filter follows the typing
    EXPECT_EQ(codes(p.rows(), "CODE"), QStringList{"5"});
    EXPECT_EQ(p.chosenName(), u"فروش"_s);

    // Detail accounts of another voucher group stay out; a condition filters at once.
    p.sourceTable = &dm->person;
    p.filterEdit->clear();
    p.Tag = 5;
    // Kinds 1 and 4 cover both persons, so it is the voucher group alone that removes 102, which
    // belongs to group 6.
    p.L_Cond = linkcond::detailAccountsOfKinds(QStringLiteral("01,04"));
    p.activate();
    EXPECT_EQ(codes(p.rows(), "CODE"), QStringList{"101"});
    // With the group lifted the same condition lets both through.
    p.Tag = 0;
    p.activate();
    EXPECT_EQ(codes(p.rows(), "CODE"), (QStringList{"101", "102"}));
    p.filterEdit->setText(u"' or ''='"_s);
    EXPECT_EQ(p.rows().count(), 0);

    // A field the table does not have is refused; the list stays as it was.
    p.filterEdit->clear();
    p.L_Cond = {};
    p.activate();
    // A field name becomes part of the SQL text and cannot be bound like a value, so it has to be
    // a field the table really has. runFilter() keeps the failure to itself, whereas sourceFor()
    // below throws.
    p.L_Fld2 = QStringLiteral("Name; drop table person");
    p.runFilter();
    EXPECT_EQ(p.rows().count(), 2);
    EXPECT_THROW(searchpopup::sourceFor(dm->person, "Code", "NoSuchField"), fb::DbError);
    EXPECT_EQ(count("Person"), 2);
}
