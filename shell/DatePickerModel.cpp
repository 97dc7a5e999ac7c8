/*
 * Keeps a year, a month and a selected date, and works out from them which day each grid cell
 * shows. Every change of year or month ends in rebuild(), which refreshes the first weekday and
 * the month length before it places the selection, because day() and selectCell() read both. The
 * selected date can differ from the shown month when that month lacks the day.
 */
#include "shell/DatePickerModel.h"
#include "shell/PersianDate.h"

#include <algorithm>

int DatePickerModel::firstWeekday(int year, int month)
{
    const qint64 date = qint64(year) * 10000 + month * 100 + 1;
    const int w = PersianWeekday(date);
    if (w >= 0)
        return w;
    // Before 1350 there are no day numbers: the Gregorian day gives the weekday
    // (Qt: Monday 1 .. Sunday 7; here Saturday 0 .. Friday 6).
    const QDate g = PersianDateToGregorian(date);
    return g.isValid() ? (g.dayOfWeek() + 1) % 7 : 0;
}

int DatePickerModel::daysInMonth() const { return m_days; }

int DatePickerModel::day(int row, int column) const
{
    if (row < 0 || row >= Rows || column < 1 || column >= Columns)
        return 0;
    // With day 1 on weekday 3, row 3 of column 1 gives day 1, row 2 gives 0 and stays empty, and
    // row 0 of column 2 gives day 5.
    const int d = (column - 1) * 7 + row - m_first + 1;
    return d >= 1 && d <= m_days ? d : 0;
}

void DatePickerModel::rebuild()
{
    m_first = firstWeekday(m_year, m_month);
    m_days = PersianMonthDays(m_year, m_month);
    // The cell of the selected day is selected; a month without that day
    // (the 31st in a 30-day month) selects nothing and keeps the date.
    const int cell = m_selDay - 1 + m_first;
    // Day 31 in a month starting on weekday 6 is cell 36, so row 1 of column 6, the last column.
    if (m_selDay >= 1 && m_selDay <= m_days) {
        selectCell(cell % 7, cell / 7 + 1);
    } else {
        m_selRow = -1;
        m_selCol = -1;
    }
}

void DatePickerModel::openOn(qint64 date)
{
    int y = DateYear(date);
    int m = DateMonth(date);
    int d = DateDay(date);
    if (y < MinSpinYear || y > MaxYear || m < 1 || m > 12 || d < 1 || d > 31) {
        const qint64 today = TodayDate();
        y = DateYear(today);
        m = DateMonth(today);
        d = DateDay(today);
    }
    m_selDay = d;
    m_year = y;
    m_month = m;
    rebuild();
}

void DatePickerModel::setYear(int year)
{
    m_year = std::clamp(year, MinSpinYear, MaxYear);
    rebuild();
}

void DatePickerModel::setMonth(int month)
{
    if (month <= 0) {
        month = 12;
        if (m_year > MinYear)
            --m_year;
    } else if (month >= 13) {
        month = 1;
        if (m_year < MaxYear)
            ++m_year;
    }
    m_month = month;
    rebuild();
}

qint64 DatePickerModel::selectCell(int row, int column)
{
    m_selRow = row;
    m_selCol = column;
    const int d = day(row, column);
    m_selDay = d == 0 ? 1 : d;
    m_selDate = qint64(m_year) * 10000 + m_month * 100 + m_selDay;
    return m_selDate;
}

void DatePickerModel::previousYear()
{
    // A year below 1350, which setYear() and openOn() allow, is left as it is.
    if (m_year > MinYear)
        setYear(m_year - 1);
}

void DatePickerModel::nextYear()
{
    if (m_year < MaxYear)
        setYear(m_year + 1);
}

void DatePickerModel::stepDay(int delta)
{
    // The step starts from the selected date, not the shown month, and goes through QDate so month
    // ends carry over: 14030631 plus one day is 14030701.
    const QDate g = PersianDateToGregorian(m_selDate);
    if (!g.isValid())
        return;
    const qint64 next = GregorianToPersianDate(g.addDays(delta));
    if (next < qint64(MinSpinYear) * 10000 + 101 || next > qint64(MaxYear) * 10000 + PersianMonthDays(MaxYear, 12) + 1200)
        return;
    openOn(next);
}
