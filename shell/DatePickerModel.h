#pragma once
// The month grid of the Persian date dialog, apart from its widgets: which
// day sits in which cell, the selected cell and date, and the year, month and
// day moves of the dialog's commands.
//
// Cells: row = weekday index (0 Saturday .. 6 Friday), column 1..6 = week of
// the month (column 0 holds the weekday names). The first day of the month
// sits in column 1 at the row of its weekday; after Friday the next day goes
// to Saturday of the next column.
#include <QtGlobal>

class DatePickerModel {
public:
    static constexpr int Rows = 7;
    static constexpr int Columns = 7; // column 0: weekday names
    static constexpr int MinSpinYear = 1300;
    static constexpr int MinYear = 1350; // year commands and month wrapping stop here
    static constexpr int MaxYear = 1500;

    int year() const { return m_year; }
    int month() const { return m_month; }
    // Day shown in a cell; 0 for an empty cell and for column 0.
    int day(int row, int column) const;
    int daysInMonth() const;

    // Selection (one set for the process in the dialog).
    int selectedDay() const { return m_selDay; }
    int selectedRow() const { return m_selRow; }
    int selectedColumn() const { return m_selCol; }
    qint64 selectedDate() const { return m_selDate; }

    // Opens on a date (activation): the selected day becomes its day, the
    // year and month follow it, the grid is rebuilt and the day's cell selected.
    void openOn(qint64 date);
    // The year box (1300..1500): the grid is rebuilt on the new year.
    void setYear(int year);
    // The month box (0..13): 0 is month 12 of the year before and 13 month 1
    // of the year after, within 1350..1500 (at the bounds the year stays).
    void setMonth(int month);
    // Selects the cell; an empty cell counts as day 1. Returns the new date.
    qint64 selectCell(int row, int column);
    // Commands of the dialog.
    void previousYear(); // not below 1350
    void nextYear();     // not above 1500
    void previousMonth() { setMonth(m_month - 1); }
    void nextMonth() { setMonth(m_month + 1); }
    // Previous / next day of the selected date; stays at 1300/01/01 and 1500/12/29.
    void stepDay(int delta);

    // Weekday index of the first day of a month, any year of the box.
    static int firstWeekday(int year, int month);

private:
    void rebuild();

    int m_year = 1403;
    int m_month = 1;
    int m_first = 0; // weekday of day 1
    int m_days = 31;
    int m_selDay = 1;
    int m_selRow = -1;
    int m_selCol = -1;
    qint64 m_selDate = 0;
};
