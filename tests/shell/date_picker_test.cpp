// The month grid of the Persian date dialog, the date dialogs and pickDateInto.
#include "shell/DateDialogs.h"
#include "shell/DatePickerModel.h"
#include "shell/DatePicking.h"
#include "shell/Holidays.h"
#include "mainwindow/MainWindow.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/PersianMonthGrid.h"
#include "shell/ProgramValues.h"
#include "tests/common/PopupItems.h"
#include "tests/shell/ShellFixtures.h"

#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The day numbers of one weekday row, week by week (0 = empty cell).
QList<int> row(const DatePickerModel &m, int weekday)
{
    QList<int> out;
    for (int c = 1; c < DatePickerModel::Columns; ++c)
        out << m.day(weekday, c);
    return out;
}

int lastDay(const DatePickerModel &m)
{
    int last = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 1; c < 7; ++c)
            last = std::max(last, m.day(r, c));
    return last;
}

// A stored-holidays table in memory.
struct HolidayStub {
    QSet<qint64> days;
    bool open = true;
    HolidayStub()
    {
        HolidayTable &t = holidayTable();
        t.isOpen = [this] { return open; };
        t.contains = [this](qint64 d) { return days.contains(d); };
        t.add = [this](qint64 d) { days.insert(d); };
        t.remove = [this](qint64 d) { days.remove(d); };
    }
    ~HolidayStub() { holidayTable() = HolidayTable(); }
};

// Answers the next modal dialog: accept or reject it once it shows.
void answerDialog(QDialog *d, bool accept)
{
    QTimer::singleShot(0, d, [d, accept] { accept ? d->accept() : d->reject(); });
}

} // namespace

TEST(DatePickerModel, MonthLayoutOfKnownMonths)
{
    DatePickerModel m;
    // 1403/01/01 is a Wednesday: row 4 of the first week; Friday 1403/01/03 in row 6.
    m.openOn(14030101);
    EXPECT_EQ(m.day(4, 1), 1);
    EXPECT_EQ(m.day(6, 1), 3);
    EXPECT_EQ(m.day(0, 2), 4); // after Friday the next week starts on Saturday
    EXPECT_EQ(row(m, 0), (QList<int>{0, 4, 11, 18, 25, 0}));
    EXPECT_EQ(lastDay(m), 31);

    struct Case {
        qint64 date;
        int days;
    } cases[] = {{14031201, 30}, {14041201, 29}, {14030701, 30}, {14030601, 31}, {13991201, 30}};
    for (const Case &c : cases) {
        m.openOn(c.date);
        EXPECT_EQ(lastDay(m), c.days) << c.date;
        EXPECT_EQ(m.daysInMonth(), c.days) << c.date;
        // Every day sits on its own weekday.
        for (int r = 0; r < 7; ++r)
            for (int col = 1; col < 7; ++col)
                if (int d = m.day(r, col))
                    EXPECT_EQ(PersianWeekday(c.date / 100 * 100 + d), r) << c.date << " day " << d;
    }
}

TEST(DatePickerModel, YearsBefore1350KeepTheirWeekdays)
{
    // No day numbers before 1350: the weekday comes from the Gregorian day.
    DatePickerModel m;
    m.openOn(13200101); // 1941-03-21, a Friday
    EXPECT_EQ(m.day(6, 1), 1);
    // Across 1350 the weekdays run on without a jump.
    EXPECT_EQ(DatePickerModel::firstWeekday(1350, 1),
              (DatePickerModel::firstWeekday(1349, 12) + PersianMonthDays(1349, 12)) % 7);
}

TEST(DatePickerModel, SelectionAndMoves)
{
    DatePickerModel m;
    m.openOn(14030215);
    EXPECT_EQ(m.selectedDate(), 14030215);
    EXPECT_EQ(m.day(m.selectedRow(), m.selectedColumn()), 15);

    // An empty cell counts as day 1.
    EXPECT_EQ(m.selectCell(0, 6), 14030201);

    // The 31st does not exist in month 7: nothing is selected, the date stays.
    m.openOn(14030631);
    m.nextMonth();
    EXPECT_EQ(m.month(), 7);
    EXPECT_EQ(m.selectedRow(), -1);
    EXPECT_EQ(m.selectedDate(), 14030631);

    // Next day over the year's end.
    m.openOn(14031230);
    m.stepDay(1);
    EXPECT_EQ(m.selectedDate(), 14040101);
    EXPECT_EQ(m.year(), 1404);
    EXPECT_EQ(m.month(), 1);
    m.stepDay(-1);
    EXPECT_EQ(m.selectedDate(), 14031230);
}

TEST(DatePickerModel, MonthAndYearBounds)
{
    struct Case {
        qint64 open;
        void (DatePickerModel::*move)();
        int year, month;
    } cases[] = {
        {13500110, &DatePickerModel::previousMonth, 1350, 12}, // stays in 1350
        {15001210, &DatePickerModel::nextMonth, 1500, 1},      // stays in 1500
        {14030110, &DatePickerModel::previousMonth, 1402, 12},
        {14031210, &DatePickerModel::nextMonth, 1404, 1},
        {13500510, &DatePickerModel::previousYear, 1350, 5},
        {15000510, &DatePickerModel::nextYear, 1500, 5},
        {14000510, &DatePickerModel::nextYear, 1401, 5},
    };
    for (const Case &c : cases) {
        DatePickerModel m;
        m.openOn(c.open);
        (m.*c.move)();
        EXPECT_EQ(m.year(), c.year) << c.open;
        EXPECT_EQ(m.month(), c.month) << c.open;
    }
    // The day steps stop at the ends of the box's range.
    DatePickerModel m;
    m.openOn(15001229);
    m.stepDay(1);
    EXPECT_EQ(m.selectedDate(), 15001229);
}

TEST(DatePickerDialog, CommandsHolidaysAndConfirm)
{
    HolidayStub holidays;
    DatePickerDialog dlg;
    dlg.setTag(14030113);
    dlg.showMonthOfDate();
    EXPECT_EQ(dlg.EditSal->value(), 1403);
    EXPECT_EQ(dlg.EditMah->value(), 1);
    EXPECT_EQ(dlg.EditSelDate->text(), u"1403/01/13"_s);
    EXPECT_EQ(dlg.monthGrid->item(4, 1)->text(), u"1"_s);

    // Holidays: marking and clearing post at once; twice changes nothing.
    dlg.markHoliday();
    dlg.markHoliday();
    EXPECT_EQ(holidays.days, (QSet<qint64>{14030113}));
    EXPECT_TRUE(IsHolidayDate(14030113));
    dlg.markOrdinaryDay();
    EXPECT_TRUE(holidays.days.isEmpty());
    EXPECT_TRUE(IsHolidayDate(14030103)); // a Friday whatever the table holds

    // Month 0 of the box is month 12 of the year before.
    dlg.EditMah->setValue(0);
    EXPECT_EQ(dlg.EditSal->value(), 1402);
    EXPECT_EQ(dlg.EditMah->value(), 12);
    EXPECT_EQ(dlg.EditMahName->text(), PersianMonthName(12));

    // "امروز" goes to the working date.
    WorkingDate = 14020505;
    dlg.goToWorkingDate();
    EXPECT_EQ(dlg.tag(), 14020505);
    dlg.dayAfter();
    EXPECT_EQ(dlg.tag(), 14020506);

    // Confirmed: the chosen date; cancelled: nothing.
    answerDialog(&dlg, true);
    EXPECT_EQ(dlg.choose(14030301), std::optional<qint64>(14030301));
    answerDialog(&dlg, false);
    EXPECT_EQ(dlg.choose(14030301), std::nullopt);
}

// The dialog's popup, item by item, and each item's key doing its command.
TEST(DatePickerMenu, ItemsInOrderAndEachKeyDoesItsCommand)
{
    HolidayStub holidays;
    DatePickerDialog dlg;
    dlg.setTag(14030113);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.showMonthOfDate();
    testsupport::settleKeys();
    QMenu *popup = dlg.findChild<QMenu *>(u"PopupMenu1"_s);
    testsupport::expectItems(popup, {{u"N4"_s, u"سال قبل"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                                     {u"N5"_s, u"سال بعد"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                                     {u"N2"_s, u"ماه قبل"_s, QKeySequence(Qt::Key_PageUp)},
                                     {u"N1"_s, u"ماه بعد"_s, QKeySequence(Qt::Key_PageDown)},
                                     {u"N10"_s, u"روز قبلي  -"_s, QKeySequence(Qt::Key_Minus)},
                                     {u"N9"_s, u"روز بعدي +"_s, QKeySequence(Qt::Key_Plus)},
                                     {u"N7"_s, u"امروز"_s, QKeySequence(Qt::Key_T)},
                                     {u"N13"_s, u"عادي"_s, QKeySequence(Qt::Key_A)},
                                     {u"N12"_s, u"تعطيل"_s, QKeySequence(Qt::Key_H)}});

    QWidget *grid = dlg.monthGrid;
    grid->setFocus();
    auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        testsupport::settleKeys();
    };
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(dlg.EditSal->value(), 1402);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(dlg.EditSal->value(), 1403);
    press(Qt::Key_PageDown);
    EXPECT_EQ(dlg.EditMah->value(), 2);
    press(Qt::Key_PageUp);
    EXPECT_EQ(dlg.EditMah->value(), 1);
    press(Qt::Key_Plus);
    EXPECT_EQ(dlg.tag(), 14030114);
    press(Qt::Key_Minus);
    EXPECT_EQ(dlg.tag(), 14030113);
    press(Qt::Key_H);
    EXPECT_EQ(holidays.days, QSet<qint64>{14030113});
    press(Qt::Key_A);
    EXPECT_TRUE(holidays.days.isEmpty());
    WorkingDate = 14020505;
    press(Qt::Key_T);
    EXPECT_EQ(dlg.tag(), 14020505);

    // The menu key opens the popup; "امروز" chosen in it goes to the working date.
    WorkingDate = 14030707;
    testsupport::menuKeyOn(grid);
    ASSERT_EQ(testsupport::openPopup(), popup);
    ASSERT_TRUE(testsupport::chooseFromPopup(u"N7"_s));
    EXPECT_EQ(dlg.tag(), 14030707);
    WorkingDate = 0;
}

TEST(DatePickerDialog, HolidayCommandsOffWithoutTable)
{
    DatePickerDialog dlg;
    dlg.setTag(14030113);
    dlg.showMonthOfDate();
    EXPECT_FALSE(dlg.holidayCommand->isEnabled());
    dlg.markHoliday(); // nothing to write to
    EXPECT_FALSE(IsHolidayDate(14030113));
}

// ---- pickDateInto ------------------------------------------------------------------

namespace {

// A data-aware date field in memory.
class FakeDateField : public DateFieldBinding {
public:
    using DateFieldBinding::DateFieldBinding;
    qint64 v = 0;
    bool isEditing = false;
    bool auto_ = false;
    bool grid = false;
    int writes = 0;
    bool isGrid() const override { return grid; }
    qint64 value() const override { return v; }
    bool editing() const override { return isEditing; }
    bool autoEdit() const override { return auto_; }
    void write(qint64 d) override
    {
        isEditing = true;
        v = d;
        ++writes;
    }
};

struct Chooser {
    std::optional<qint64> answer;
    qint64 shownOn = -1;
    int calls = 0;
    DateChooser fn()
    {
        return [this](qint64 d) {
            shownOn = d;
            ++calls;
            return answer;
        };
    }
};

} // namespace

TEST(PickDateInto, TextBoxes)
{
    MessageRecorder messages;
    Chooser persian, gregorian;
    QLineEdit box;
    box.setInputMask(u"0000/00/00;_"_s);

    // Empty: the dialog opens on today; Cancel leaves the box empty.
    PickDate(&box, false, persian.fn(), gregorian.fn());
    EXPECT_EQ(persian.shownOn, TodayDate());
    EXPECT_EQ(box.text(), u"//"_s);

    persian.answer = 14030512;
    PickDate(&box, false, persian.fn(), gregorian.fn());
    EXPECT_EQ(box.text(), u"1403/05/12"_s);
    PickDate(&box, false, persian.fn(), gregorian.fn());
    EXPECT_EQ(persian.shownOn, 14030512);

    // Gregorian mode: the calendar, and 29 February of a leap year as yyyymmdd.
    QLineEdit plain;
    gregorian.answer = 20240229;
    PickDate(&plain, true, persian.fn(), gregorian.fn());
    EXPECT_EQ(plain.text(), u"20240229"_s);
    EXPECT_EQ(gregorian.shownOn, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PickDateInto, DataAwareEdits)
{
    MessageRecorder messages;
    Chooser persian, none;
    persian.answer = 14030601;

    // Read-only or disabled: nothing at all.
    QLineEdit readOnly;
    readOnly.setReadOnly(true);
    auto *f1 = new FakeDateField(&readOnly);
    f1->isEditing = true;
    PickDate(&readOnly, false, persian.fn(), none.fn());
    EXPECT_EQ(persian.calls, 0);

    // Not being edited and no auto-edit: the message, no dialog.
    QLineEdit edit;
    auto *f2 = new FakeDateField(&edit);
    PickDate(&edit, false, persian.fn(), none.fn());
    EXPECT_EQ(persian.calls, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, NotInEditStateText());
    EXPECT_EQ(messages.shown[0].kind, int(MsgErrorIn));

    // Auto-edit: the date is written (the edit starts on the write).
    f2->auto_ = true;
    f2->v = 14030101;
    PickDate(&edit, false, persian.fn(), none.fn());
    EXPECT_EQ(persian.shownOn, 14030101);
    EXPECT_EQ(f2->v, 14030601);

    // The same date again: no write, the dataset is not put into edit state.
    f2->isEditing = false;
    PickDate(&edit, false, persian.fn(), none.fn());
    EXPECT_EQ(f2->writes, 1);
    EXPECT_FALSE(f2->isEditing);

    // A grid's column is written whatever its state.
    QWidget grid;
    auto *f3 = new FakeDateField(&grid);
    f3->grid = true;
    PickDate(&grid, false, persian.fn(), none.fn());
    EXPECT_EQ(f3->v, 14030601);
}

// ---- the working-date dialog ------------------------------------------------------

TEST(WorkingDateDialog, ConfirmAndClose)
{
    MessageRecorder messages;
    qint64 cday = 14030505;
    workingDayRecord().cday = [&] { return cday; };
    workingDayRecord().setCDay = [&](qint64 d) { cday = d; };
    WorkingDate = 14030505;

    WorkingDateDialog dlg;
    dlg.showWorkingDate();
    EXPECT_EQ(dlg.dp1->date(), 14030505);

    // Typing writes TD.CDay at once; closing without confirming leaves WorkingDate.
    dlg.dp1->lineEdit()->setText(u"14030610"_s);
    emit dlg.dp1->lineEdit()->textEdited(dlg.dp1->lineEdit()->text());
    EXPECT_EQ(cday, 14030610);
    EXPECT_EQ(WorkingDate, 14030505);

    dlg.confirmDate();
    EXPECT_EQ(WorkingDate, 14030610);

    // Not a date (1403/12/31; also a blank box) is refused and the dialog stays.
    for (qint64 bad : {qint64(14031231), qint64(0)}) {
        cday = bad;
        WorkingDate = 14030610;
        dlg.confirmDate();
        EXPECT_EQ(WorkingDate, 14030610);
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, u"تاريخ صحيح نيست"_s);
    }
    workingDayRecord() = WorkingDayRecord();
}

TEST(PersianDateEditControl, BlankPartialAndPicked)
{
    PersianDateEdit e;
    EXPECT_EQ(e.date(), 0);
    e.setDate(14030101);
    EXPECT_EQ(e.lineEdit()->text(), u"1403/01/01"_s);
    QList<qint64> seen;
    QObject::connect(&e, &PersianDateEdit::dateChanged, [&](qint64 d) { seen << d; });
    e.setDate(14030202); // not a change
    EXPECT_TRUE(seen.isEmpty());
    e.openPicker();
    ASSERT_TRUE(e.popupGrid());
    EXPECT_EQ(e.popupGrid()->model().selectedDate(), 14030202);
    // A click on the first day of the month, in the row of its weekday.
    const DatePickerModel &m = e.popupGrid()->model();
    const int r = PersianWeekday(14030201);
    EXPECT_EQ(m.day(r, 1), 1);
    emit e.popupGrid()->cellClicked(r, 1);
    EXPECT_EQ(seen, (QList<qint64>{14030201}));
    EXPECT_EQ(e.date(), 14030201);
    EXPECT_FALSE(e.popupOpen());
}

TEST(PickDateInto, ThroughTheMainWindow)
{
    MessageRecorder messages;
    QTemporaryDir work;
    qputenv("PEL_WORK_DIR", work.path().toUtf8());
    MainWindow main;
    main.setAskOnExit(false);
    auto *picker = new DatePickerDialog(&main);
    main.setLongLived(u"DatePickerC"_s, picker);
    QLineEdit box;
    box.setText(u"14030105"_s);
    // The dialog opens on the box's date; its next day is confirmed.
    QTimer::singleShot(0, picker, [picker] {
        picker->dayAfter();
        picker->okButton->click();
    });
    main.pickDateInto(&box);
    EXPECT_EQ(box.text(), u"14030106"_s);
    EXPECT_TRUE(messages.shown.empty());
    qunsetenv("PEL_WORK_DIR");
}

// An impossible date is named when the box is left (Tab), and the box takes
// the keyboard back; a real date, a blank box and a read-only box pass.
TEST(PersianDateEditLeaving, AnImpossibleDateIsToldWhenTheBoxIsLeft)
{
    MessageRecorder rec;
    QWidget form;
    auto *date = new PersianDateEdit(&form);
    auto *next = new QLineEdit(&form);
    auto *lay = new QVBoxLayout(&form);
    lay->addWidget(date);
    lay->addWidget(next);
    form.show();
    QApplication::setActiveWindow(&form);
    const auto leaveWith = [&](const QString &typed) {
        date->lineEdit()->setFocus(Qt::TabFocusReason);
        date->lineEdit()->selectAll();
        QTest::keyClick(date->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(date->lineEdit(), typed);
        QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    };
    struct Case { const char *typed; bool told; };
    const Case cases[] = {{"14031340", true}, {"14030230", false}, {"1403", true}, {"", false}, {"14031230", false},
                          {"14041230", true}};
    for (const Case &c : cases) {
        rec.shown.clear();
        leaveWith(QString::fromLatin1(c.typed));
        ASSERT_EQ(rec.shown.size(), c.told ? 1u : 0u) << c.typed;
        if (c.told) {
            EXPECT_EQ(rec.shown[0].text, PersianDateEdit::impossibleDateText());
            EXPECT_EQ(QApplication::focusWidget(), date->lineEdit()) << c.typed;
        } else {
            EXPECT_EQ(QApplication::focusWidget(), next) << c.typed;
        }
    }
    // Read-only: shown, never refused.
    date->setDate(14031340);
    date->setReadOnly(true);
    rec.shown.clear();
    date->lineEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(rec.shown.empty());
}
