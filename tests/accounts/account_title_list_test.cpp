// The account title list on a small chart: heading rows and their indents,
// ranges, and the accounts with and without voucher rows in a period.
#include "AccountsFixture.h"
#include "accounts/AccountTitleList.h"
#include "accounts/AccountTitleListWindow.h"
#include "shell/PelGrid.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountWindows.h"
#include "accounts/SearchPopupWindow.h"
#include "data/fb/Queries.h"
#include "data/results/VoucherRowSource.h"
#include "mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "shell/PersianDateEdit.h"
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Adds to the base chart so that each level has an account with turnover and one without. General
// account 1101 has subsidiaries 1 and 2, and subsidiary 1 has sub-subsidiaries 5 and 50; 1102 has
// no subsidiaries. The single voucher row is on 1101/1/50 with detail 102, which leaves subsidiary
// 2, sub-subsidiary 5 and detail 101 unused.
class TitleListTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // Works whether or not head group 1 is there already, and gives it the name the headings
        // test expects.
        exec(u"Update Or Insert Into GrupDef (Code, Name) Values (1, 'دارايي') Matching (Code)"_s);
        exec(u"Update Grup Set FType = 1 Where Code = 11"_s);
        exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (1102, 11, 'صندوق', 'دائم')"_s);
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 5, 'شعبه پنج')"_s);
        // Code 5 is also the first digit of 50, so a match by leading digits would show up as a
        // voucher row counted for 5.
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 50, 'شعبه پنجاه')"_s);
        addPerson(101, u"علي"_s, 1);
        addPerson(102, u"رضا"_s, 1);
        // One voucher in the period: subsidiary 1101/1, sub-subsidiary 50, detail 102.
        addVoucher(1, 1403, 14030105);
        // Amounts are in hundredths: 150000 is a debit of 1500.00.
        addRow(1, 1, 1101, 1, 102, 150000, 0);
        // addRow() takes no sub-subsidiary code, so it is written to the row afterwards.
        exec(u"Update Sanad_D Set TCod = 50 Where Shom = 1"_s);
    }
    QList<TitleRow> list(const TitleListRequest &r) { return titlelist::build(dm->DB, r); }
    static QStringList names(const QList<TitleRow> &rows)
    {
        QStringList out;
        for (const TitleRow &r : rows)
            out << r.name;
        return out;
    }
};

} // namespace

TEST_F(TitleListTest, HeadingsStandAboveTheirRowsIndented)
{
    TitleListRequest r;
    r.level = TitleLevel::Subsidiary;
    r.typeHeadings = r.groupHeadings = true;
    const QList<TitleRow> rows = list(r);
    // Groups of the seeded chart other than 11 have no subsidiaries: only group 11 shows.
    EXPECT_EQ(names(rows), (QStringList{u"دارايي"_s, u"    جاري"_s, u"          بانکها"_s, u"               بانک ملت"_s,
                                        u"               بانک ملي"_s}));
    // At this level the general account is a heading too, so row 2 is one although it names an
    // account; row 3 is the first subsidiary and the first real row.
    EXPECT_TRUE(rows[0].heading && rows[2].heading && !rows[3].heading);
    EXPECT_EQ(rows[3].general, 1101);
    EXPECT_EQ(rows[3].subsidiary, 1);

    r.typeHeadings = r.groupHeadings = false;
    // Indents count from the topmost heading shown: without type and group the general account
    // moves from 10 spaces to none and its subsidiaries from 15 to 5. 1102 appears in neither
    // list, having no subsidiaries.
    EXPECT_EQ(names(list(r)), (QStringList{u"بانکها"_s, u"     بانک ملت"_s, u"     بانک ملي"_s}));
}

TEST_F(TitleListTest, SubSubsidiaryLevelLeavesNoPlaceholder)
{
    TitleListRequest r;
    r.level = TitleLevel::SubSubsidiary;
    r.groupHeadings = false;
    const QList<TitleRow> rows = list(r);
    // Subsidiary 2 has no sub-subsidiaries and still gets its line, while 1102, without a
    // subsidiary, gets none.
    EXPECT_EQ(names(rows), (QStringList{u"بانکها"_s, u"     بانک ملت"_s, u"          شعبه پنج"_s, u"          شعبه پنجاه"_s,
                                        u"     بانک ملي"_s}));
    // The text means "has none". The separator keeps it from being matched across the end of one
    // name and the start of the next.
    EXPECT_FALSE(names(rows).join(u'|').contains(u"ندارد"_s));
}

TEST_F(TitleListTest, TurnoverInThePeriod)
{
    struct Case {
        TitleLevel level;
        TurnoverChoice choice;
        // Zero leaves that end of the period open. The voucher is dated 14030105, so the case from
        // 14030201 with no end finds nothing.
        int from, to;
        QList<qint64> codes; // subsidiary, sub-subsidiary or detail codes of the account rows
    } cases[] = {
        {TitleLevel::Subsidiary, TurnoverChoice::All, 0, 0, {1, 2}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithTurnover, 14030101, 14031229, {1}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithoutTurnover, 14030101, 14031229, {2}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithTurnover, 14030201, 0, {}},
        {TitleLevel::SubSubsidiary, TurnoverChoice::WithoutTurnover, 14030101, 14031229, {5}},
        {TitleLevel::SubSubsidiary, TurnoverChoice::WithTurnover, 0, 0, {50}},
        {TitleLevel::Detail, TurnoverChoice::WithTurnover, 0, 0, {102}},
        {TitleLevel::Detail, TurnoverChoice::WithoutTurnover, 0, 0, {101}},
    };
    for (const Case &c : cases) {
        TitleListRequest r;
        r.level = c.level;
        r.groupHeadings = false;
        r.turnover = c.choice;
        r.fromDate = c.from;
        r.toDate = c.to;
        QList<qint64> codes;
        for (const TitleRow &row : list(r)) {
            // Heading rows stand for the levels above and would add entries that the expected
            // codes do not list.
            if (row.heading)
                continue;
            // Each level has its code in a field of its own, so the field read here must follow
            // the level asked for.
            codes << (c.level == TitleLevel::Subsidiary ? row.subsidiary
                      : c.level == TitleLevel::SubSubsidiary ? row.subSubsidiary : row.detail);
        }
        EXPECT_EQ(codes, c.codes) << int(c.level) << " " << int(c.choice);
    }
}

TEST_F(TitleListTest, Ranges)
{
    TitleListRequest r;
    r.level = TitleLevel::General;
    r.groupHeadings = false;
    // A range is from, to and leading digits, and a zero part does not filter: {1102, 1102, 0} is
    // exactly 1102, {102, 0, 0} is 102 and up.
    r.general = {1102, 1102, 0};
    QList<TitleRow> rows = list(r);
    // ASSERT rather than EXPECT, because rows[0] must not be read from an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].general, 1102);
    EXPECT_EQ(rows[0].kind, u"دائم"_s);

    r.general = {0, 0, 110}; // starting with 110
    rows = list(r);
    ASSERT_EQ(rows.size(), 2);

    // Puts 1102 in voucher group 3, outside the range 2 to 2 asked for below, so it has to drop
    // out of the list.
    exec(u"Update Koll Set Gsnd = 3 Where KCod = 1102"_s);
    r.general = {};
    r.voucherGroup = {2, 2, 0}; // group 2, 0 or none
    rows = list(r);
    for (const TitleRow &row : rows)
        EXPECT_NE(row.general, 1102);

    r.level = TitleLevel::Detail;
    // The request is reused, so the voucher-group range is cleared to leave the detail range as
    // the only filter.
    r.voucherGroup = {};
    r.detail = {102, 0, 0};
    rows = list(r);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, u"رضا"_s);
}

TEST_F(TitleListTest, VoucherRowsBehindALine)
{
    exec(u"Update Or Insert Into GrupDef (Code, Name) Values (2, 'بدهي') Matching (Code)"_s);
    exec(u"Insert Into Grup (Code, Name, FType) Values (21, 'بدهيهاي جاري', 2)"_s);
    exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (2101, 21, 'اسناد', 'دائم')"_s);
    exec(u"Insert Into Moin (KCod, MCod, Name) Values (2101, 1, 'اسناد پرداختني')"_s);
    // A second row in the same voucher, under type 2 and group 21 and without a detail account.
    // The type 1 and group 11 cases must leave it out, and the case without codes must count both
    // rows.
    addRow(1, 2, 2101, 1, QVariant(), 0, 150000);
    // Counts the voucher rows a list line stands for: the line becomes a condition, the
    // condition's text decides the row source, and the filter supplies the Where. The parameters
    // passed on are the filter's, since they belong to its text.
    const auto count = [&](const TitleRow &line, int year) {
        const BoundCondition c = titlelist::voucherRowsCondition(line, year);
        const results::VoucherRowFilter f = results::voucherRowFilter(c.text, c.params, std::nullopt);
        return value(u"Select Count(*) From "_s + results::voucherRowSource(c.text, true) + f.where, f.params).toInt();
    };
    struct Case {
        // The first six values are the type, group, general, subsidiary, sub-subsidiary and detail
        // codes. A zero code sets no condition: {0, 0, 1101, 1, 0, 0} still counts the row whose
        // sub-subsidiary is 50.
        TitleRow line;
        int year;
        int rows;
    } cases[] = {
        {{0, 0, 1101, 1, 0, 0, {}, {}, {}, false}, 1403, 1},
        {{0, 0, 1101, 2, 0, 0, {}, {}, {}, false}, 1403, 0},
        {{0, 0, 1101, 1, 0, 0, {}, {}, {}, false}, 1402, 0},  // another year
        {{0, 0, 1101, 1, 50, 0, {}, {}, {}, false}, 1403, 1}, // sub-subsidiary 50
        {{0, 0, 1101, 1, 5, 0, {}, {}, {}, false}, 1403, 0},
        {{0, 0, 0, 0, 0, 102, {}, {}, {}, false}, 1403, 1},   // a detail line
        {{0, 11, 0, 0, 0, 0, {}, {}, {}, false}, 1403, 1},    // the group's rows
        {{1, 0, 0, 0, 0, 0, {}, {}, {}, false}, 1403, 1},     // the type's rows: not those of group 21
        {{0, 0, 0, 0, 0, 0, {}, {}, {}, false}, 1403, 2},     // no codes: the year's rows
    };
    for (const Case &c : cases)
        EXPECT_EQ(count(c.line, c.year), c.rows) << c.line.type << "/" << c.line.group << "/" << c.line.general << "/"
                                                 << c.line.subsidiary << "/" << c.line.subSubsidiary << "/"
                                                 << c.line.detail;
}

TEST_F(TitleListTest, DetailKindAndAccessLevelNarrowTheDetailLevel)
{
    // Detail 103 is of kind 4 and has no voucher row, which is why kind 4 with turnover comes out
    // empty below.
    addPerson(103, u"بانک سپه"_s, 4);
    // Only 101 is raised to level 2; addPerson() writes 0 for the others. As 101 is also the one
    // person of kind 1 without turnover, the last case has nothing left.
    exec(u"Update Person Set SCur = 2 Where Code = 101"_s);
    struct Case {
        int kind;
        TurnoverChoice choice;
        bool access; // the security-level filter of level 1, this level only
        QList<qint64> codes;
    } cases[] = {
        {0, TurnoverChoice::All, false, {101, 102, 103}},
        {1, TurnoverChoice::All, false, {101, 102}},
        {4, TurnoverChoice::All, false, {103}},
        {1, TurnoverChoice::WithTurnover, false, {102}},
        {1, TurnoverChoice::WithoutTurnover, false, {101}},
        {4, TurnoverChoice::WithTurnover, false, {}},
        {0, TurnoverChoice::All, true, {102, 103}},
        {1, TurnoverChoice::WithoutTurnover, true, {}},
    };
    for (const Case &c : cases) {
        TitleListRequest r;
        r.level = TitleLevel::Detail;
        r.detailKind = c.kind;
        r.turnover = c.choice;
        // The condition text and its parameters travel together; SCur = 0 lets 102 and 103 through
        // but not 101.
        if (c.access)
            r.detailAccess = {u"SCur = ?"_s, {0}};
        QList<qint64> codes;
        for (const TitleRow &row : list(r))
            codes << row.detail;
        EXPECT_EQ(codes, c.codes) << c.kind << " " << int(c.choice) << " " << c.access;
    }
}

TEST_F(TitleListTest, WindowTakesTheKindAndTheAccessLevelAtTheDetailLevelOnly)
{
    addPerson(103, u"بانک سپه"_s, 4);
    exec(u"Update Person Set SCur = 2 Where Code = 101"_s);
    // The company's setting and the user's level are in place before the window is made. 103 stays
    // at level 0, so in the list below it is dropped by its kind and 101 by its level.
    exec(u"Update Company Set SCur = 'Y'"_s);
    Session().UserAccessLevel = 0;
    AccountTitleListWindow w;
    w.show();
    EXPECT_FALSE(w.detailKindChoice->isVisible());
    // The button ids are the level numbers: 2 general, 3 subsidiary, 4 sub-subsidiary, 5 detail.
    w.levelChoice->button(5)->click();
    EXPECT_TRUE(w.detailKindChoice->isVisible());
    EXPECT_TRUE(w.detailKindLabel->isVisible());
    ASSERT_EQ(w.detailKindChoice->count(), 3); // none, 1, 4
    // Chosen by the kind's code, since the position in the box depends on which kinds exist.
    w.detailKindChoice->setCurrentIndex(w.detailKindChoice->findData(1));
    EXPECT_EQ(dm->TD.PersonType, 1); // shared with the report windows
    w.buildList();
    QList<qint64> codes;
    for (const TitleRow &row : w.rows())
        codes << row.detail;
    EXPECT_EQ(codes, (QList<qint64>{102})); // 101 is above the user's level

    // Delete empties the kind.
    w.detailKindChoice->setFocus();
    QTest::keyClick(w.detailKindChoice, Qt::Key_Delete);
    EXPECT_EQ(w.request().detailKind, 0);
    EXPECT_EQ(dm->TD.PersonType, 0);

    // Kind 4 is chosen before the detail level is left, so a request that merely read the box
    // could still carry it.
    w.detailKindChoice->setCurrentIndex(w.detailKindChoice->findData(4));
    w.levelChoice->button(3)->click();
    EXPECT_FALSE(w.detailKindChoice->isVisible());
    EXPECT_EQ(w.request().detailKind, 0); // ignored away from the detail level
    EXPECT_TRUE(w.request().detailAccess.text.isEmpty());
}

TEST_F(TitleListTest, ThePeriodIsTheWorkingDatesShownAndWritten)
{
    dm->TD.FDay = 14030101;
    dm->TD.TDay = 14030131;
    AccountTitleListWindow w;
    // Called by hand, as no main window activates this one; the date boxes are expected to show
    // the working dates afterwards.
    w.activated();
    EXPECT_EQ(w.startDateEdit->date(), 14030101);
    EXPECT_EQ(w.endDateEdit->date(), 14030131);
    w.levelChoice->button(3)->click();
    w.showGroupsBox->setChecked(false);
    w.turnoverChoice->setCurrentIndex(1); // with turnover
    // Rebuilds the list on each call, so the same check can be repeated after the period has
    // changed.
    const auto subsidiaries = [&] {
        w.buildList();
        QList<int> codes;
        for (const TitleRow &row : w.rows())
            if (!row.heading)
                codes << row.subsidiary;
        return codes;
    };
    EXPECT_EQ(subsidiaries(), (QList<int>{1})); // the voucher of 1403/01/05

    // The end typed into its box becomes the working dates' end, for this list and the reports.
    auto *end = w.endDateEdit->findChild<QLineEdit *>();
    ASSERT_TRUE(end);
    // With the old date selected, the first digit typed replaces it instead of being added to it.
    end->selectAll();
    // The new end is one day before the voucher of 14030105, so subsidiary 1 loses its turnover
    // and the list becomes empty.
    typeText(end, u"14030104"_s);
    EXPECT_EQ(dm->TD.TDay, 14030104);
    EXPECT_EQ(subsidiaries(), QList<int>{});
}

TEST_F(TitleListTest, TheSubSubsidiaryLevelGoesByTheCompanysTitle)
{
    // The company's own title for the TCOD level, written before the window is made; the button,
    // the range row and the list column are all checked against it.
    exec(u"Update Or Insert Into AccLevel (Code, Name, Label, Attr) Values (0, 'TCOD', 'شعبه', 'فعال') Matching (Code)"_s);
    AccountTitleListWindow w;
    w.activated();
    EXPECT_EQ(w.levelChoice->button(4)->text(), u"شعبه"_s);
    w.levelChoice->button(3)->click();
    // The report name is List_ followed by the title of the chosen level, so it changes with the
    // level button.
    EXPECT_EQ(w.reportName(), u"List_معين"_s);
    EXPECT_EQ(w.rangeGrid->item(4, 0)->text(), u"شعبه"_s);
    EXPECT_EQ(w.listGrid->proxy()->headerData(6, Qt::Horizontal).toString(), u"شعبه"_s);
    w.levelChoice->button(4)->click();
    EXPECT_EQ(w.reportName(), u"List_شعبه"_s);
    w.buildList();
    // Once the list is built at this level, column 6 has a different heading, while the report
    // name above uses the company's title.
    EXPECT_EQ(w.listGrid->proxy()->headerData(6, Qt::Horizontal).toString(), u"جزء معين"_s);
}

TEST_F(TitleListTest, FullScreenHidesTheChoicesUntilChosenAgain)
{
    AccountTitleListWindow w;
    w.resize(900, 600);
    // isVisible() is true only inside a shown window, so the panel checks below need this.
    w.show();
    QAction *full = nullptr;
    for (QAction *a : w.listGrid->actions())
        if (a->text() == u"تمام صفحه"_s)
            full = a;
    ASSERT_TRUE(full);
    full->trigger();
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(w.choicesPanel->isVisible());
    full->trigger();
    EXPECT_FALSE(full->isChecked());
    EXPECT_TRUE(w.choicesPanel->isVisible());
}

TEST_F(TitleListTest, RangeCellsTakeThePickersChoice)
{
    MainWindow main;
    main.setAskOnExit(false);
    // s_Main points at a local object here and has to be emptied before the test returns.
    s_Main = &main;
    RegisterAccountWindows();
    auto *w = new AccountTitleListWindow;
    w->show();
    w->activateWindow();
    QApplication::processEvents();

    // Ctrl+Enter in the subsidiary row: the picker starts on the row's codes
    // and writes back the general and subsidiary codes.
    w->rangeGrid->setItem(2, 1, new QTableWidgetItem(u"1101"_s));
    w->rangeGrid->setItem(3, 1, new QTableWidgetItem(u"2"_s));
    w->rangeGrid->setFocus();
    w->rangeGrid->setCurrentCell(3, 1);
    // Queued before the key press because the picker runs its own event loop: the key call returns
    // only after the picker closes, so the answer has to come from inside that loop.
    QTimer::singleShot(0, [] { accountPicker()->choose(); });
    QTest::keyClick(w->rangeGrid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w->rangeGrid->item(2, 1)->text(), u"1101"_s);
    EXPECT_EQ(w->rangeGrid->item(3, 1)->text(), u"2"_s);
    EXPECT_EQ(accountPicker()->LType, u"2"_s);

    // Digits typed into a cell are the picker's start: the picker asked for
    // while the cell is being typed keeps them.
    // (Offscreen, the list window is made active again by hand after a picker.)
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // editItem() needs an item to edit, so the empty cell is given one first.
    w->rangeGrid->setItem(3, 2, new QTableWidgetItem);
    w->rangeGrid->setCurrentCell(3, 2);
    w->rangeGrid->editItem(w->rangeGrid->item(3, 2));
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget() != w->rangeGrid); // the cell's editor
    QTest::keyClicks(QApplication::focusWidget(), u"2"_s);
    // The general code is set while the subsidiary cell is still open in its editor, so the typed
    // 2 has not been committed when the picker is asked for.
    w->rangeGrid->setItem(2, 2, new QTableWidgetItem(u"1101"_s));
    QTimer::singleShot(0, [] { accountPicker()->choose(); });
    // Called by name, so the key does not have to pass through the cell's editor. The compiler
    // does not check the name: renaming the slot shows only when the test runs.
    QMetaObject::invokeMethod(w->rangeGrid, "openPicker");
    ASSERT_TRUE(w->rangeGrid->item(3, 2));
    EXPECT_EQ(w->rangeGrid->item(3, 2)->text(), u"2"_s);
    EXPECT_EQ(w->rangeGrid->item(2, 2)->text(), u"1101"_s);

    // A cancelled general pick leaves the cell empty, as the picker returns nothing.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->rangeGrid->setFocus();
    // This cell still holds 1101 from the step before, so an empty text afterwards proves that the
    // cancelled pick was written back.
    w->rangeGrid->setCurrentCell(2, 2);
    QTimer::singleShot(0, [] { accountPicker()->cancelChoice(); });
    QTest::keyClick(w->rangeGrid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(w->rangeGrid->item(2, 2)->text().isEmpty());

    // The detail row opens the generic picker on the detail accounts.
    QTimer::singleShot(0, [] {
        SearchPopupWindow *p = searchPopup();
        // Moves the popup to the wanted row first, so that the button chooses detail 102.
        p->rows().locate(QStringList{u"CODE"_s}, {102});
        p->chooseButton->click();
    });
    w->pickRangeCell(5, 3);
    ASSERT_TRUE(w->rangeGrid->item(5, 3));
    EXPECT_EQ(w->rangeGrid->item(5, 3)->text(), u"102"_s);
    // Column 3 is the leading-digits part of the range, so the picked code arrives as startsWith
    // and not as a lower bound.
    EXPECT_EQ(w->request().detail.startsWith, 102);

    // The group row: the generic picker on the groups.
    QTimer::singleShot(0, [] {
        SearchPopupWindow *p = searchPopup();
        p->rows().locate(QStringList{u"CODE"_s}, {11});
        p->chooseButton->click();
    });
    w->pickRangeCell(1, 1);
    EXPECT_EQ(w->rangeGrid->item(1, 1)->text(), u"11"_s);
    // The voucher-group row and the captions have no picker.
    w->pickRangeCell(6, 1);
    w->pickRangeCell(2, 0);
    EXPECT_EQ(w->rangeGrid->item(2, 0)->text(), u"كل"_s);

    // The list window and the shared picker are deleted while the main window still exists, and
    // s_Main is emptied before the local object it points to is destroyed.
    delete w;
    delete accountPicker();
    s_Main = nullptr;
}

TEST_F(TitleListTest, WindowBuildsTheListFromItsChoices)
{
    AccountTitleListWindow w;
    // Drops earlier messages, so the one found below comes from printing before a list was built.
    log.clear();
    w.printList();
    EXPECT_TRUE(texts().contains(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s));

    w.levelChoice->button(3)->click();
    w.showGroupsBox->setChecked(false);
    w.rangeGrid->setItem(2, 1, new QTableWidgetItem(u"1101"_s)); // general from 1101
    w.rangeGrid->setItem(2, 2, new QTableWidgetItem(u"abc"_s));  // ignored
    const TitleListRequest r = w.request();
    EXPECT_EQ(r.general.from, 1101);
    EXPECT_EQ(r.general.to, 0);
    QTest::keyClick(&w, Qt::Key_F9); // F9 builds, as the button does
    // General from 1101 admits 1102 as well, but that has no subsidiaries and adds no row: the
    // three are 1101 as heading and its subsidiaries 1 and 2.
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.listGrid->proxy()->rowCount(), 3);
    // The window is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the box would appear with it.
    EXPECT_TRUE(w.turnoverChoice->isVisibleTo(&w));
    w.levelChoice->button(2)->click(); // general accounts always list all
    EXPECT_FALSE(w.turnoverChoice->isVisibleTo(&w));
}
