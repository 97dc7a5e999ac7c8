#pragma once
// The holidays of the company (table TATIL, one date per row). Fridays are
// holidays by the calendar and are never stored. The data module plugs the
// table in; with nothing plugged in (no company open) there are no stored
// holidays and the holiday commands are off.
#include <QtGlobal>
#include <functional>

struct HolidayTable {
    std::function<bool()> isOpen;
    std::function<bool(qint64 date)> contains;
    // Each posts at once; adding a stored date or removing a missing one changes nothing.
    std::function<void(qint64 date)> add;
    std::function<void(qint64 date)> remove;

    bool open() const { return isOpen && isOpen(); }
    bool has(qint64 date) const { return open() && contains && contains(date); }
};

HolidayTable &holidayTable();

// Drawn red: a Friday or a stored holiday.
bool IsHolidayDate(qint64 date);
