/*
 * Lets the user pick a Persian date, pick a Gregorian date, or set the program's working date,
 * each in its own dialog. In the Persian picker the boxes, the month list and the stepping
 * commands change m_model, showModel then refills the controls from it, and m_tag carries the date
 * that choose hands back. Its showEvent loads m_tag, so choose sets that before exec. The working
 * date dialog writes each change of its box to the record behind workingDayRecord, and confirmDate
 * checks the date read from there before it sets WorkingDate.
 */
#include "shell/DateDialogs.h"
#include "shell/DatePicking.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/Holidays.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/PersianMonthGrid.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>

using namespace Qt::StringLiterals;

namespace {

// Only the spin box's inner editor is made read-only; a read-only spin box would block the arrows
// as well. Without wrapping, the arrows stop at lo and hi.
QSpinBox *readOnlySpin(QWidget *parent, const QString &name, int lo, int hi)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setWrapping(false);
    s->setAlignment(Qt::AlignCenter);
    // The arrows change it; typing does not.
    if (QLineEdit *le = s->findChild<QLineEdit *>())
        le->setReadOnly(true);
    return s;
}

// What every date dialog sets first: names, direction, help and font.
void prepareDialog(QDialog *d, const QString &name, const QString &caption, int helpContext)
{
    d->setObjectName(name);
    d->setWindowTitle(caption);
    d->setLayoutDirection(Qt::RightToLeft);
    // 0 means the dialog has no help number of its own, as with the Gregorian picker.
    if (helpContext)
        SetHelpContext(d, helpContext);
    d->setFont(ProgramFont::font());
}

// Placed over the main window when it exists.
void centreOnMain(QWidget *dialog)
{
    const QWidget *main = programEnvironment().mainWindow();
    if (main && main->isVisible()) {
        // The size must be settled before the move, which uses it: with the main window's centre
        // at (800, 450) and a dialog of 400 by 300, the top left corner goes to (600, 300).
        dialog->adjustSize();
        dialog->move(main->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
}

} // namespace

// ============================================================ DatePickerDialog

DatePickerDialog::DatePickerDialog(QWidget *parent) : QDialog(parent)
{
    prepareDialog(this, u"DatePickerC"_s, u" انتخاب تاريخ"_s, 9059);

    EditSal = readOnlySpin(this, u"EditSal"_s, DatePickerModel::MinSpinYear, DatePickerModel::MaxYear);
    EditSal->setGroupSeparatorShown(true);
    // The range goes one past each end of the year, so the arrows still report a change at months
    // 1 and 12. The 0 or 13 goes to m_model.setMonth, and showModel then puts the model's own
    // month in the box.
    EditMah = readOnlySpin(this, u"EditMah"_s, 0, 13);
    EditMahName = new QLineEdit(this);
    EditMahName->setObjectName(u"EditMahName"_s);
    EditMahName->setReadOnly(true);
    EditMahName->setFocusPolicy(Qt::NoFocus);
    ListBoxMah = new QListWidget(this);
    ListBoxMah->setObjectName(u"ListBoxMah"_s);
    for (int m = 1; m <= 12; ++m)
        ListBoxMah->addItem(PersianMonthName(m));
    monthGrid = new PersianMonthGrid(m_model, this);
    EditSelDate = new QLineEdit(this);
    EditSelDate->setObjectName(u"EditSelDate"_s);
    EditSelDate->setReadOnly(true);
    EditSelDate->setLayoutDirection(Qt::LeftToRight);
    EditSelDate->setAlignment(Qt::AlignCenter);
    okButton = new QPushButton(u"انتخاب "_s, this);
    okButton->setObjectName(u"BitBtn1"_s);
    okButton->setDefault(true);
    cancelButton = new QPushButton(u"انصراف"_s, this);
    cancelButton->setObjectName(u"BitBtn2"_s);

    // The widths below are measured in the program font, so prepareDialog has to set it first.
    const QFontMetrics fm(font());
    EditSal->setMinimumWidth(fm.horizontalAdvance(u"1,500"_s) + 50);
    EditMah->setMinimumWidth(fm.horizontalAdvance(u"13"_s) + 50);
    EditMahName->setMinimumWidth(fm.horizontalAdvance(u"ارديبهشت"_s) + 16);
    // The list is as wide as its longest month name, plus 30 pixels.
    int listWidth = 0;
    for (int m = 1; m <= 12; ++m)
        listWidth = qMax(listWidth, fm.horizontalAdvance(PersianMonthName(m)));
    ListBoxMah->setFixedWidth(listWidth + 30);
    EditSelDate->setMinimumWidth(fm.horizontalAdvance(u"0000/00/00"_s) + 16);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"سال"_s, this));
    top->addWidget(EditSal);
    top->addSpacing(8);
    top->addWidget(new QLabel(u"ماه"_s, this));
    top->addWidget(EditMah);
    top->addWidget(EditMahName);
    top->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(monthGrid);
    middle->addWidget(ListBoxMah);
    monthGrid->setFixedSize(monthGrid->sizeHint());
    ListBoxMah->setFixedHeight(monthGrid->sizeHint().height());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"تاريخ"_s, this));
    bottom->addWidget(EditSelDate);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(middle);
    v->addLayout(bottom);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);

    commandMenu = new QMenu(this);
    commandMenu->setObjectName(u"PopupMenu1"_s);
    // Each command goes both into the menu and onto the dialog itself: the dialog's copy is what
    // makes the shortcut work while the menu is closed. The context menu is told to show the
    // shortcut because some platforms hide it there.
    auto item = [this](const char *name, const QString &caption, const QKeySequence &key, void (DatePickerDialog::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        commandMenu->addAction(a);
        return a;
    };
    // Page Up and Page Down step by month, and with Ctrl by year. Plain keys such as T, A and H
    // can serve as shortcuts below because none of the boxes takes typing.
    item("N4", u"سال قبل"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp), &DatePickerDialog::yearBefore);
    item("N5", u"سال بعد"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown), &DatePickerDialog::yearAfter);
    item("N2", u"ماه قبل"_s, QKeySequence(Qt::Key_PageUp), &DatePickerDialog::monthBefore);
    item("N1", u"ماه بعد"_s, QKeySequence(Qt::Key_PageDown), &DatePickerDialog::monthAfter);
    commandMenu->addSeparator();
    item("N10", u"روز قبلي  -"_s, QKeySequence(Qt::Key_Minus), &DatePickerDialog::dayBefore);
    item("N9", u"روز بعدي +"_s, QKeySequence(Qt::Key_Plus), &DatePickerDialog::dayAfter);
    item("N7", u"امروز"_s, QKeySequence(Qt::Key_T), &DatePickerDialog::goToWorkingDate);
    commandMenu->addSeparator();
    // These two are kept in members because they are enabled only while the holiday table is open.
    ordinaryDayCommand = item("N13", u"عادي"_s, QKeySequence(Qt::Key_A), &DatePickerDialog::markOrdinaryDay);
    holidayCommand = item("N12", u"تعطيل"_s, QKeySequence(Qt::Key_H), &DatePickerDialog::markHoliday);

    // showModel sets the boxes under m_filling. Without this test, its setValue calls would come
    // back here as if the user had made them and start another refresh halfway through the first.
    connect(EditSal, &QSpinBox::valueChanged, this, [this](int y) {
        if (m_filling)
            return;
        m_model.setYear(y);
        showModel();
    });
    connect(EditMah, &QSpinBox::valueChanged, this, [this](int m) {
        if (m_filling)
            return;
        m_model.setMonth(m);
        showModel();
    });
    // A pick in the list goes through the month box, so both take the same path into the model:
    // row 4 sets month 5. Row -1 means that the list has no current row.
    connect(ListBoxMah, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        EditMah->setValue(row + 1);
    });
    connect(ListBoxMah, &QListWidget::itemDoubleClicked, this, [this] { confirm(); });
    connect(monthGrid, &PersianMonthGrid::daySelected, this, &DatePickerDialog::selectionChanged);
    connect(monthGrid, &PersianMonthGrid::dayActivated, this, &DatePickerDialog::confirm);
    connect(okButton, &QPushButton::clicked, this, &DatePickerDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(EditSal), static_cast<QWidget *>(EditMah),
                       static_cast<QWidget *>(monthGrid), static_cast<QWidget *>(ListBoxMah)})
        w->installEventFilter(this);
    // Gives the controls a date to show from the start; choose replaces it through m_tag.
    m_model.openOn(TodayDate());
    showModel();
}

// The model is the only source here. The boxes and the list are filled first under m_filling, then
// the grid is redrawn, and selectionChanged last brings the date box and m_tag into line.
void DatePickerDialog::showModel()
{
    m_filling = true;
    EditSal->setValue(m_model.year());
    EditMah->setValue(m_model.month());
    EditMahName->setText(PersianMonthName(m_model.month()));
    ListBoxMah->setCurrentRow(m_model.month() - 1);
    m_filling = false;
    monthGrid->refresh();
    selectionChanged();
}

// Runs after a click in the grid and at the end of each showModel. It copies the selected date
// into m_tag, so the date shown in the box and the date to be returned change together.
void DatePickerDialog::selectionChanged()
{
    if (m_model.selectedRow() < 0)
        return; // the month has no cell of the selected day: the date stays
    EditSelDate->setText(MaskDateInt(m_model.selectedDate()));
    m_tag = m_model.selectedDate();
}

// Opens the model on m_tag, so callers must set that first. The holiday commands are set here as
// well as before the menu opens, because their shortcuts work without the menu and a disabled
// action ignores its shortcut.
void DatePickerDialog::showMonthOfDate()
{
    m_model.openOn(m_tag);
    showModel();
    const bool open = holidayTable().open();
    holidayCommand->setEnabled(open);
    ordinaryDayCommand->setEnabled(open);
}

// Runs inside exec, after choose has stored its date in m_tag, so a dialog that is used again
// opens on the new date and not on the month last viewed.
void DatePickerDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    showMonthOfDate();
    monthGrid->setFocus();
}

void DatePickerDialog::contextMenuEvent(QContextMenuEvent *e)
{
    // Asked again at each opening, since the holiday table may have been opened or closed while
    // the dialog was up.
    const bool open = holidayTable().open();
    holidayCommand->setEnabled(open);
    ordinaryDayCommand->setEnabled(open);
    commandMenu->popup(e->globalPos());
}

// Serves the four widgets registered in the constructor. The event is passed on after the focus
// change, so the widget still handles it.
bool DatePickerDialog::eventFilter(QObject *o, QEvent *e)
{
    // The mouse over a box, the grid or the list gives it the focus.
    if (e->type() == QEvent::Enter)
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setFocus();
    return QDialog::eventFilter(o, e);
}

// Makes the same test as selectionChanged: when the month shown has no cell for the selected day,
// the last date stored in m_tag is returned.
void DatePickerDialog::confirm()
{
    if (m_model.selectedRow() >= 0)
        m_tag = m_model.selectedDate();
    accept();
}

void DatePickerDialog::yearBefore() { m_model.previousYear(); showModel(); }
void DatePickerDialog::yearAfter() { m_model.nextYear(); showModel(); }
void DatePickerDialog::monthBefore() { m_model.previousMonth(); showModel(); }
void DatePickerDialog::monthAfter() { m_model.nextMonth(); showModel(); }

// m_tag is set directly, without the cell test in selectionChanged, so the result follows each
// step in any case.
void DatePickerDialog::dayBefore()
{
    m_model.stepDay(-1);
    m_tag = m_model.selectedDate();
    showModel();
}

void DatePickerDialog::dayAfter()
{
    m_model.stepDay(1);
    m_tag = m_model.selectedDate();
    showModel();
}

// Going through showMonthOfDate moves the model as well as m_tag; changing m_tag alone would leave
// the grid on the old month.
void DatePickerDialog::goToWorkingDate()
{
    m_tag = WorkingDate;
    showMonthOfDate();
}

// Does nothing for a day that is not in the holiday table, or when no remove function is set. Only
// the grid is repainted; the selection and m_tag stay.
void DatePickerDialog::markOrdinaryDay()
{
    const HolidayTable &h = holidayTable();
    if (!h.open())
        return;
    const qint64 d = m_model.selectedDate();
    if (h.has(d) && h.remove)
        h.remove(d);
    monthGrid->viewport()->update();
}

// The has() test keeps a day that is already a holiday from being added twice.
void DatePickerDialog::markHoliday()
{
    const HolidayTable &h = holidayTable();
    if (!h.open())
        return;
    const qint64 d = m_model.selectedDate();
    if (!h.has(d) && h.add)
        h.add(d);
    monthGrid->viewport()->update();
}

// Returns nothing on cancel, so the caller can tell that from a chosen date. m_tag may have moved
// by then, but the next call overwrites it.
std::optional<qint64> DatePickerDialog::choose(qint64 date)
{
    m_tag = date;
    centreOnMain(this);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_tag;
}

void DatePickerDialog::pickFor(QWidget *control)
{
    // Null when no such dialog is registered; the second callback then builds one for a single
    // use. That one can live on the stack because choose returns only after it has closed.
    auto *gregorian = qobject_cast<GregorianDatePickerDialog *>(programEnvironment().longLived(u"DatePickerLC"_s));
    PickDate(
        control, JulianDate(), [this](qint64 d) { return choose(d); },
        [this, gregorian](qint64 d) -> std::optional<qint64> {
            if (gregorian)
                return gregorian->choose(d);
            GregorianDatePickerDialog own(this);
            return own.choose(d);
        });
}

// ============================================================ GregorianDatePickerDialog

GregorianDatePickerDialog::GregorianDatePickerDialog(QWidget *parent) : QDialog(parent)
{
    prepareDialog(this, u"DatePickerLC"_s, u" انتخاب تاريخ"_s, 0);
    calendar = new QCalendarWidget(this);
    calendar->setObjectName(u"MonthCalendar1"_s);
    // The locale first: it would reset the first day of the week.
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar->setFirstDayOfWeek(Qt::Saturday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Friday is the weekly holiday here.
    QTextCharFormat plain, holiday;
    holiday.setForeground(Qt::red);
    plain.setForeground(palette().color(QPalette::Text));
    // Qt shows Saturday and Sunday in red by default, so all seven days are made plain first;
    // Friday must be coloured after the loop or it would be reset too.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), plain);
    calendar->setWeekdayTextFormat(Qt::Friday, holiday);
    QTextCharFormat title;
    title.setForeground(PersianMonthGrid::moneyGreen().darker(160));
    calendar->setHeaderTextFormat(title);
    DateBox = new QLineEdit(this);
    DateBox->setObjectName(u"DateBox"_s);
    DateBox->setReadOnly(true);
    DateBox->setLayoutDirection(Qt::LeftToRight);
    DateBox->setAlignment(Qt::AlignCenter);
    OkButton = new QPushButton(u"انتخاب "_s, this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u"انصراف"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DateBox);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *v = new QVBoxLayout(this);
    v->addWidget(calendar, 1);
    v->addLayout(buttons);
    auto show = [this] { DateBox->setText(calendar->selectedDate().toString(u"yyyy/MM/dd"_s)); };
    connect(calendar, &QCalendarWidget::selectionChanged, this, show);
    connect(calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// A date that does not convert to a valid day opens the calendar on today.
std::optional<qint64> GregorianDatePickerDialog::choose(qint64 date)
{
    QDate d = GregorianDateFromInt(date);
    if (!d.isValid())
        d = QDate::currentDate();
    calendar->setSelectedDate(d);
    // Set by hand because the calendar sends no selectionChanged when d is already its selected
    // date, as can happen at the first opening on today.
    DateBox->setText(d.toString(u"yyyy/MM/dd"_s));
    centreOnMain(this);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return GregorianDateInt(calendar->selectedDate());
}

// ============================================================ WorkingDateDialog

WorkingDayRecord &workingDayRecord()
{
    // A single shared instance, returned by reference so that its cday and setCDay functions can
    // be set from outside; readCDay and writeCDay test them before each call.
    static WorkingDayRecord r;
    return r;
}

namespace {
// Without a cday function, the global WorkingDate is used instead.
qint64 readCDay()
{
    const WorkingDayRecord &r = workingDayRecord();
    return r.cday ? r.cday() : WorkingDate;
}
void writeCDay(qint64 d)
{
    const WorkingDayRecord &r = workingDayRecord();
    if (r.setCDay)
        r.setCDay(d);
}
} // namespace

WorkingDateDialog::WorkingDateDialog(QWidget *parent) : QDialog(parent)
{
    prepareDialog(this, u"CurDateC"_s, u"تاريخ جاري"_s, 9057);
    dateCaption = new QLabel(u"تاريخ جاري :"_s, this);
    dp1 = new PersianDateEdit(this);
    dp1->setObjectName(u"dp1"_s);
    okButton = new QPushButton(u"تائيد"_s, this);
    okButton->setObjectName(u"BitBtn1"_s);
    okButton->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(dateCaption);
    row->addWidget(dp1, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addWidget(okButton, 0, Qt::AlignHCenter);
    v->setSizeConstraint(QLayout::SetFixedSize);
    // Every change of the box goes into TD.CDay at once (a company that keeps
    // Gregorian dates keeps its working date Gregorian; the box stays Persian).
    connect(dp1, &PersianDateEdit::dateChanged, this, [](qint64 d) {
        // Only a real Persian date is converted. A blank (0) or invalid one is written as it is,
        // which lets confirmDate refuse it.
        if (JulianDate() && IsValidPersianDate(d) && d != 0)
            d = GregorianDateInt(PersianDateToGregorian(d));
        writeCDay(d);
    });
    connect(okButton, &QPushButton::clicked, this, &WorkingDateDialog::confirmDate);
}

// Goes the opposite way to the dateChanged handler: a stored Gregorian date is turned into a
// Persian one for the box.
void WorkingDateDialog::showWorkingDate()
{
    SetDateFormats();
    qint64 d = readCDay();
    if (JulianDate())
        d = GregorianToPersianDate(GregorianDateFromInt(d));
    // A record that is empty or unreadable as a date shows today instead.
    dp1->setDate(IsValidPersianDate(d) && d != 0 ? d : TodayDate());
}

// The date is read again at every showing, so the box does not keep a value from an earlier one.
void WorkingDateDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    showWorkingDate();
    dp1->setFocus();
}

// Checks the recorded date, not the box, since the box has already written its changes there. A
// refused date leaves WorkingDate and the main window's panel alone and keeps the dialog open with
// the focus in the box.
void WorkingDateDialog::confirmDate()
{
    const qint64 d = readCDay();
    // A blank box is no working date either.
    if (d == 0 || !IsValidDate(d)) {
        programEnvironment().message(u"تاريخ صحيح نيست"_s, MsgErrorIn, QString(), this);
        dp1->setFocus();
        return;
    }
    // Reached only with a valid date; the global and the panel are set together, so both show the
    // same day.
    WorkingDate = int(d);
    programEnvironment().setWorkingDatePanel(d);
    accept();
}
