#pragma once
#include "shell/DatePickerModel.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class PersianDateEdit;
class PersianMonthGrid;

// The Persian date dialog DatePickerC (" انتخاب تاريخ", help context 9059):
// year and month boxes, the month list and the month grid with holidays.
// Its tag() holds the date it opens on and, after OK, the chosen date.
// MainWindow::pickDateInto reaches it through pickFor().
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatePickerDialog(QWidget *parent = nullptr);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 date) { m_tag = date; }
    DatePickerModel &model() { return m_model; }

    // Shows the dialog on `date` (modal); the chosen date, or nothing on Cancel.
    std::optional<qint64> choose(qint64 date);
    // Picks a date into a date control (MainWindow::pickDateInto calls it).
    Q_INVOKABLE void pickFor(QWidget *control);

    // Shows the month of the dialog's date (each time it shows); then the commands of the popup menu.
    void showMonthOfDate();
    void yearBefore();  // year before
    void yearAfter();  // year after
    void monthBefore();  // month before
    void monthAfter();  // month after
    void dayBefore(); // day before
    void dayAfter();  // day after
    void goToWorkingDate();  // the working date
    void markOrdinaryDay(); // ordinary day
    void markHoliday(); // holiday

    QSpinBox *EditSal;
    QSpinBox *EditMah;
    QLineEdit *EditMahName;
    QListWidget *ListBoxMah;
    PersianMonthGrid *monthGrid;
    QLineEdit *EditSelDate;
    QPushButton *okButton;
    QPushButton *cancelButton;
    QMenu *commandMenu;
    QAction *holidayCommand;
    QAction *ordinaryDayCommand;

protected:
    void showEvent(QShowEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showModel();
    void selectionChanged();
    void confirm();

    DatePickerModel m_model;
    qint64 m_tag = 0;
    bool m_filling = false;
};

// The Gregorian calendar dialog DatePickerLC for companies that keep
// Gregorian dates: week from Saturday, OK and Cancel and the date box.
class GregorianDatePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit GregorianDatePickerDialog(QWidget *parent = nullptr);

    // Opens on the Gregorian yyyymmdd `date` (today when 0 or not a date);
    // the chosen day as yyyymmdd, or nothing on Cancel.
    std::optional<qint64> choose(qint64 date);

    QCalendarWidget *calendar;
    QLineEdit *DateBox;
    QPushButton *OkButton;
    QPushButton *CancelButton;
};

// Where the working-date dialog keeps its date: the data module's TD.CDay
// (plugged in by the data layer); without it, WorkingDate itself.
struct WorkingDayRecord {
    std::function<qint64()> cday;
    std::function<void(qint64)> setCDay;
};
WorkingDayRecord &workingDayRecord();

// The working-date dialog CurDateC ("تاريخ جاري", help context 9057).
class WorkingDateDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkingDateDialog(QWidget *parent = nullptr);

    void showWorkingDate();
    void confirmDate();

    QLabel *dateCaption;
    PersianDateEdit *dp1;
    QPushButton *okButton;

protected:
    void showEvent(QShowEvent *e) override;
};
