/*
 * Keeps one shared holiday table and tests for Friday first, so Fridays need no lookup.
 */
#include "shell/Holidays.h"
#include "shell/PersianDate.h"

HolidayTable &holidayTable()
{
    static HolidayTable t;
    return t;
}

bool IsHolidayDate(qint64 date) { return IsFriday(date) || holidayTable().has(date); }
