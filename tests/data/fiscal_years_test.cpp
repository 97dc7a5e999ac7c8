// Fiscal years against a company database: the year rule, the checks of a
// save, delete, select with the working dates, and the lock of a year.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/YearSettingsWindows.h"
#include "data/forms/DatasetDateField.h"
#include "data/years/FiscalYearRules.h"
#include "data/years/FiscalYearsWindow.h"
#include "shell/Holidays.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PopupItems.h"
#include "tests/data/VoucherHeaders.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace FiscalYears;
using testsupport::MessageLog;
using testsupport::OpenCompany;

namespace {


int years(DataModule &dm)
{
    dm.FreeQuery6.Open(u"Select Count(*) as N From SAL_MALI"_s);
    return int(dm.FreeQuery6.asInt(u"N"_s));
}

// A new year through the table as the window does it.
Refusal createYear(YearTable &t, int year, int start = 0, int end = 0)
{
    t.insert();
    if (Refusal r = t.setYear(year)) {
        t.cancel();
        return r;
    }
    if (start)
        t.setStart(start);
    if (end)
        t.setEnd(end);
    Refusal r = t.save();
    if (r)
        t.cancel();
    return r;
}

} // namespace

TEST(FiscalYearRule, DatesOfANewYear)
{
    struct Case {
        int year, start, end;
    } cases[] = {{1403, 14030101, 14031230}, {1404, 14040101, 14041229}, {1399, 13990101, 13991230},
                 {1408, 14080101, 14081230}, {1409, 14090101, 14091229}};
    for (const Case &c : cases) {
        const YearRow r = DefaultDates(c.year);
        EXPECT_EQ(r.start, c.start) << c.year;
        EXPECT_EQ(r.end, c.end) << c.year;
    }
    EXPECT_TRUE(CheckYearValue(999));
    EXPECT_FALSE(CheckYearValue(1000));
    EXPECT_EQ(CheckYearValue(14).field, Field::Year);
}

TEST(FiscalYearRule, ChecksOfASave)
{
    const QList<YearRow> others = {{1403, 14030101, 14031230}};
    struct Case {
        YearRow row;
        int first, last;
        QString text;
        Field field;
    } cases[] = {
        {{1404, 14040101, 14041229}, 0, 0, QString(), Field::None},
        {{10000, 14040101, 14041229}, 0, 0, u"سال مالي صحيح نيست"_s, Field::Year},
        {{999, 14040101, 14041229}, 0, 0, u"سال مالي صحيح نيست"_s, Field::Year},
        {{1404, 0, 14041229}, 0, 0, u"تاريخ شروع دوره سال مالي صحيح نيست"_s, Field::Start},
        {{1404, 14040132, 14041229}, 0, 0, u"تاريخ شروع دوره سال مالي صحيح نيست"_s, Field::Start},
        {{1404, 14040101, 14041230}, 0, 0, u"تاريخ پايان دوره سال مالي صحيح نيست"_s, Field::End}, // 1404 is no leap year
        {{1404, 14040201, 14041229}, 14040115, 0, u"تاريخ اول دوره نبايد از تاريخ اولين سند ثبت شده بيشتر باشد"_s, Field::Start},
        {{1404, 14040101, 14041129}, 14040115, 14041210, u"تاريخ پايان دوره نبايد از تاريخ آخرين سند ثبت شده كمتر باشد"_s, Field::End},
        // reversed
        {{1404, 14041229, 14040101}, 0, 0, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s, Field::Start},
        // overlapping the year before
        {{1404, 14031201, 14041129}, 0, 0, u"دوره سال مالي 1404 با دوره سال مالي 1403 (از 1403/01/01 تا 1403/12/30) تداخل دارد"_s, Field::Start},
        {{1402, 14020101, 14030101}, 0, 0, u"دوره سال مالي 1402 با دوره سال مالي 1403 (از 1403/01/01 تا 1403/12/30) تداخل دارد"_s, Field::Start},
        // a year may start in the middle of the calendar year
        {{1405, 14040701, 14050630}, 0, 0, QString(), Field::None},
    };
    for (const Case &c : cases) {
        const Refusal r = CheckSave(c.row, c.first, c.last, others);
        EXPECT_EQ(r.text, c.text) << c.row.year << " " << c.row.start << " " << c.row.end;
        EXPECT_EQ(r.field, c.field) << c.row.year << " " << c.row.start;
    }
}

TEST(FiscalYears, CreatedSelectedAndTheWorkingDatesFollow)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    YearTable t(dm.sal, dm.DB);
    ASSERT_FALSE(createYear(t, 1404));
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1404));
    EXPECT_EQ(dm.sal.asInt(u"SDAT"_s), 14040101);
    EXPECT_EQ(dm.sal.asInt(u"EDAT"_s), 14041229);
    EXPECT_EQ(dm.sal.asString(u"LOCKED"_s), u"N"_s);
    // Saved at once: another connection sees it.
    const auto other = c.company().makeDataModule();
    other->FreeQuery.Open(u"Select EDAT From SAL_MALI Where SAL = 1404"_s);
    EXPECT_EQ(other->FreeQuery.asInt(u"EDAT"_s), 14041229);

    // Creating a year does not switch to it.
    EXPECT_EQ(Session().Label_Year, u"1403"_s);

    testsupport::addVoucherHeader(dm, 1, 1403, 14030505);
    testsupport::addVoucherHeader(dm, 2, 1404, 14040707);
    ASSERT_TRUE(SelectYear(dm, 1404));
    EXPECT_EQ(Session().Label_Year, u"1404"_s);
    EXPECT_EQ(Session().Label_Lock, u"N"_s);
    EXPECT_EQ(dm.TD.FDay, 14040101);
    EXPECT_EQ(dm.TD.TDay, 14041229);
    // The working date was moved into the year (today is before or after it).
    EXPECT_GE(WorkingDate, 14040101);
    EXPECT_LE(WorkingDate, 14041229);
    EXPECT_EQ(dm.TD.SDay, std::min(14041229, WorkingDate));
    // The main window's refresh afterwards.
    dm.RefreshWorkingDates();
    EXPECT_EQ(dm.TD.CDay, WorkingDate);
    EXPECT_EQ(dm.TD.FDay, 14040101);
    // Only the year's vouchers are shown.
    EXPECT_EQ(dm.sanad_m.recordCount(), 1);
    EXPECT_EQ(dm.sanad_m.asInt(u"CODE"_s), 2);
}

TEST(FiscalYears, BadInputIsRefusedAndNothingIsSaved)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    testsupport::addVoucherHeader(dm, 1, 1403, 14030505);
    testsupport::addVoucherHeader(dm, 2, 1403, 14031105);
    YearTable t(dm.sal, dm.DB);
    const int before = years(dm);

    // Overlapping, reversed, a date that is no date, a year out of range.
    EXPECT_EQ(createYear(t, 1404, 14031201).field, Field::Start);
    EXPECT_EQ(createYear(t, 1404, 14041229, 14040101).text, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s);
    EXPECT_EQ(createYear(t, 1404, 0, 14041230).field, Field::End);
    EXPECT_EQ(createYear(t, 999).text, u"سال مالی وارد شده صحیح نیست، سال مالی بایستی بصورت عدد 4 رقمی وارد شود"_s);
    EXPECT_EQ(createYear(t, 12000).text, u"سال مالي صحيح نيست"_s);
    // The same year twice: the database refuses it through the data module's messages.
    {
        MessageLog log;
        t.insert();
        t.setYear(1403);
        EXPECT_ANY_THROW(t.save());
        t.cancel();
    }
    EXPECT_EQ(years(dm), before);

    // Dates moved past the year's vouchers: a voucher would fall outside its year.
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1403));
    t.edit();
    t.setStart(14030601);
    EXPECT_EQ(t.save().text, u"تاريخ اول دوره نبايد از تاريخ اولين سند ثبت شده بيشتر باشد"_s);
    t.setStart(14030101);
    t.setEnd(14031030);
    EXPECT_EQ(t.save().text, u"تاريخ پايان دوره نبايد از تاريخ آخرين سند ثبت شده كمتر باشد"_s);
    t.cancel();
    dm.sal.refresh();
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1403));
    EXPECT_EQ(dm.sal.asInt(u"SDAT"_s), 14030101);
    EXPECT_EQ(dm.sal.asInt(u"EDAT"_s), 14031230);

    // Dates around the vouchers are accepted.
    t.edit();
    t.setStart(14030201);
    EXPECT_FALSE(t.save());
}

TEST(FiscalYears, DeleteRefusals)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    for (int y : {1404, 1405, 1406, 1407})
        c.company().addFiscalYear(y, y * 10000 + 101, y * 10000 + 1229);
    testsupport::addVoucherHeader(dm, 1, 1404, 14040101);
    dm.FreeQuery.ExecSQL(u"Insert Into FACT_M (CODE, FYEAR) Values (1, 1405)"_s);
    dm.FreeQuery.ExecSQL(u"Insert Into IN_M (CODE, FYEAR) Values (1, 1406)"_s);

    EXPECT_EQ(DeleteRefusal(dm.DB, 1403, u"1403"_s).text, u"جهت حذف سال 1403 ابتدا آنرا غير فعال نمائيد"_s);
    EXPECT_EQ(DeleteRefusal(dm.DB, 1404, u"1403"_s).text, u"سال 1404 بعلت داشتن سند حسابداري قابل حذف نيست"_s);
    EXPECT_EQ(DeleteRefusal(dm.DB, 1405, u"1403"_s).text, u"سال 1405 بعلت داشتن سند حسابداري قابل حذف نيست"_s);
    EXPECT_EQ(DeleteRefusal(dm.DB, 1406, u"1403"_s).text, u"سال 1406 بعلت داشتن رسيد انبار قابل حذف نيست"_s);
    EXPECT_FALSE(DeleteRefusal(dm.DB, 1407, u"1403"_s));
}

TEST(FiscalYears, WindowCreatesLocksSelectsAndDeletes)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log(MsgYes);
    SetCurrentRights({});
    FiscalYearsWindow w(dm);
    w.openOnSessionYear(); // no user: every right
    EXPECT_EQ(dm.sal.asInt(u"SAL"_s), 1403);
    EXPECT_EQ(w.yearEdit->text(), u"1403"_s);
    EXPECT_EQ(w.changeButton->text(), u"تغيير مشخصات سال مالي 1403"_s);
    EXPECT_FALSE(w.startDateEdit->isEnabled());

    // New: typing the year fills both dates.
    w.newYear();
    EXPECT_TRUE(w.yearEdit->isEnabled());
    w.yearEdit->setText(u"1408"_s);
    emit w.yearEdit->textEdited(w.yearEdit->text());
    emit w.yearEdit->editingFinished();
    EXPECT_EQ(w.startDateEdit->date(), 14080101);
    EXPECT_EQ(w.endDateEdit->date(), 14081230);
    w.saveYear();
    EXPECT_EQ(log.count(), 0);
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1408));
    EXPECT_FALSE(w.saveButton->isEnabled());

    // A reversed period is refused with its message; the focus goes to the start.
    w.changeYear();
    EXPECT_FALSE(w.yearEdit->isEnabled()); // the year stays fixed
    EXPECT_TRUE(w.lockedBox->isEnabled()); // manage right: the lock box
    w.startDateEdit->setDate(14081201);
    emit w.startDateEdit->dateChanged(14081201);
    w.endDateEdit->setDate(14080101);
    emit w.endDateEdit->dateChanged(14080101);
    w.saveYear();
    EXPECT_EQ(log.last().text, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s);
    EXPECT_EQ(log.last().kind, int(MsgErrorIn));
    w.cancelEdit();

    // Lock it and select it: the session carries the lock, and the lock takes
    // insert, edit and delete away from the voucher window (not from this one).
    w.changeYear();
    w.lockedBox->click();
    w.saveYear();
    dm.sal.refresh();
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1408));
    EXPECT_EQ(dm.sal.asString(u"LOCKED"_s), u"Y"_s);
    w.selectYear();
    EXPECT_EQ(Session().Label_Year, u"1408"_s);
    EXPECT_TRUE(Session().yearLocked());
    {
        // The voucher window's rights (node 131) of a user with every right.
        const ShellHooks saved = shellHooks();
        dm.InstallShellHooks();
        shellHooks().rightsMask = [](int) { return std::optional<int>(63); };
        AccessValues(131);
        EXPECT_TRUE(CanAccess);
        EXPECT_FALSE(CanEdit);
        EXPECT_FALSE(CanInsert);
        EXPECT_FALSE(CanDelete);
        AccessValues(1133); // this window keeps them
        EXPECT_TRUE(CanEdit);
        // An open year gives them back.
        ASSERT_TRUE(SelectYear(dm, 1403));
        AccessValues(131);
        EXPECT_TRUE(CanEdit);
        ASSERT_TRUE(SelectYear(dm, 1408));
        shellHooks() = saved;
    }

    // The selected year cannot be deleted; another empty one can, after Yes.
    log.clear();
    w.openOnSessionYear();
    w.deleteYear();
    EXPECT_EQ(log.last().text, u"جهت حذف سال 1408 ابتدا آنرا غير فعال نمائيد"_s);
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1403));
    w.deleteYear();
    EXPECT_EQ(log.last().text, u"حذف سال مالي 1403"_s);
    EXPECT_FALSE(dm.sal.locate(u"SAL"_s, 1403));
}

// The popup of the year box and the lock box: «فيلد بعدي» (Enter) moves on,
// from the menu (Shift+F10, the menu key) as with its key; the typed year
// fills the dates on the way.
TEST(FiscalYears, TheFieldsPopupMovesOn)
{
    using namespace testsupport;
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log(MsgYes);
    SetCurrentRights({});
    FiscalYearsWindow w(dm);
    w.show();
    QApplication::setActiveWindow(&w);
    settleKeys();
    expectItems(w.findChild<QMenu *>(u"fieldMenu"_s), {{u"nextField"_s, u"فيلد بعدي"_s, QKeySequence(Qt::Key_Return)}});

    w.newYear();
    settleKeys();
    ASSERT_EQ(QApplication::focusWidget(), w.yearEdit) << focusedName();
    ASSERT_TRUE(typeKeys(u"1409"_s));
    ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
    ASSERT_TRUE(openPopup());
    EXPECT_EQ(openPopup()->objectName(), u"fieldMenu"_s);
    ASSERT_TRUE(chooseFromPopup(u"nextField"_s));
    EXPECT_NE(QApplication::focusWidget(), w.yearEdit) << focusedName();
    EXPECT_TRUE(w.startDateEdit->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w.startDateEdit)
        << focusedName();
    EXPECT_EQ(w.startDateEdit->date(), 14090101);
    EXPECT_EQ(w.endDateEdit->date(), 14091229);
    w.saveYear();
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1409));
    EXPECT_EQ(log.count(), 0) << log.last().text.toStdString();

    // The lock box (editable with the manage right): the menu key opens the
    // same popup, and its item goes where Enter goes.
    w.changeYear();
    w.lockedBox->setFocus();
    settleKeys();
    ASSERT_TRUE(pressKey(Qt::Key_Return));
    QWidget *afterEnter = QApplication::focusWidget();
    ASSERT_NE(afterEnter, w.lockedBox);
    w.lockedBox->setFocus();
    settleKeys();
    ASSERT_TRUE(pressKey(Qt::Key_Menu));
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(chooseFromPopup(u"nextField"_s));
    EXPECT_EQ(QApplication::focusWidget(), afterEnter) << focusedName();
    w.cancelEdit();
}

TEST(FiscalYears, WindowRightsRefusals)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log;
    FiscalYearsWindow w(dm);
    w.openOnSessionYear();
    SetCurrentRights({true, false, false, false, false, false, false}); // view only
    w.newYear();
    w.changeYear();
    w.deleteYear();
    ASSERT_EQ(log.count(), 3);
    EXPECT_EQ(log.messages()[0].text, NoInsertRightText());
    EXPECT_EQ(log.messages()[1].text, NoEditRightText());
    EXPECT_EQ(log.messages()[2].text, NoDeleteRightText());
    EXPECT_EQ(dm.sal.state(), fb::DatasetState::Browse);
}

TEST(Holidays, StoredInTatil)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    InstallSettingsHooks();
    HolidayTable &h = holidayTable();
    ASSERT_TRUE(h.open());
    h.add(14030113);
    h.add(14030113); // already there: nothing
    EXPECT_TRUE(h.has(14030113));
    dm.FreeQuery.Open(u"Select Count(*) as N From TATIL"_s);
    EXPECT_EQ(dm.FreeQuery.asInt(u"N"_s), 1);
    h.remove(14030113);
    h.remove(14030113);
    EXPECT_FALSE(h.has(14030113));
    dm.Tatil.close();
    EXPECT_FALSE(h.open());
}

TEST(DateFieldOfADataset, PickdateWritesTheField)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log;
    QLineEdit autoEdit, noAutoEdit;
    new DatasetDateField(&autoEdit, dm.sal, u"EDAT"_s, true);
    new DatasetDateField(&noAutoEdit, dm.sal, u"EDAT"_s, false);
    ASSERT_TRUE(dm.sal.locate(u"SAL"_s, 1403));
    qint64 shownOn = 0;
    qint64 answer = 14031230;
    const DateChooser choose = [&](qint64 d) {
        shownOn = d;
        return std::optional<qint64>(answer);
    };
    // The same date: nothing changes, no edit state.
    PickDate(&autoEdit, false, choose, {});
    EXPECT_EQ(shownOn, 14031230);
    EXPECT_EQ(dm.sal.state(), fb::DatasetState::Browse);
    // Without auto-edit a browsing row is refused with the message, before any dialog.
    answer = 14031229;
    shownOn = 0;
    PickDate(&noAutoEdit, false, choose, {});
    EXPECT_EQ(shownOn, 0);
    EXPECT_EQ(log.last().text, NotInEditStateText());
    // With it the edit starts and the date is written into the field.
    PickDate(&autoEdit, false, choose, {});
    EXPECT_EQ(dm.sal.state(), fb::DatasetState::Edit);
    EXPECT_EQ(dm.sal.asInt(u"EDAT"_s), 14031229);
    dm.sal.cancel();
}

TEST(FiscalYears, AllYearsInOrder)
{
    OpenCompany c;
    const QList<int> before = AllYears(c.dm().DB);
    for (int y : {1406, 1404})
        c.company().addFiscalYear(y, y * 10000 + 101, y * 10000 + 1229);
    QList<int> expected = before + QList<int>{1404, 1406};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(AllYears(c.dm().DB), expected);
    EXPECT_TRUE(before.contains(1403));
}
