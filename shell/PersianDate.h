#pragma once
// Solar Hijri calendar and the date routines every window uses.
//
// A date is one integer yyyymmdd (year * 10000 + month * 100 + day); 0 means
// "no date". Calendar rule: months 1-6 have 31 days, 7-11 have 30, month 12
// has 29, or 30 in a leap year; a year is leap when year mod 33 is one of
// 1, 5, 9, 13, 17, 22, 26, 30. 0001/01/01 is the Gregorian 622-03-21.
//
// Day numbers count from 1350/01/01 = 1 to 1500/12/29 = 55,152; 0 means
// outside that range. Weekday index: 0 Saturday ... 6 Friday.
//
// When the company keeps Gregorian dates (COMPANY.JulianDate = "Y") the same
// integer holds Gregorian year, month and day; only IsValidDate follows that
// switch.
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

// The stored form of a date (SANAD_M.DAT, SAL_MALI.SDAT, TD.CDay ...).
using DateInt = qint32;

constexpr qint64 FirstDayNumberDate = 13500101; // day number 1
constexpr qint64 LastDayNumberDate = 15001229;  // day number 55,152
constexpr qint64 LastDayNumber = 55152;

// ---- Company calendar switch ----------------------------------------------

// The data layer installs a reader of COMPANY.JulianDate (true for "Y").
// Without a reader, or when the reader throws, dates are Persian.
void SetJulianDateReader(std::function<bool()> reader);
// True when the open company keeps Gregorian dates.
bool JulianDate();

// ---- Checking -------------------------------------------------------------

// Whether the date is acceptable in the company's calendar. An upper bound of
// 0 means no bound. In Persian mode 0 (no date) is valid; in Gregorian mode it
// is not and the bound is not applied.
bool IsValidDate(qint64 date, qint64 upperBound = 0);
// Persian rule alone: eight digits, year 1000-1500, month and day by the rule.
bool IsValidPersianDate(qint64 date, qint64 upperBound = 0);
// Gregorian rule alone: eight digits forming a real Gregorian date.
bool IsValidGregorianDate(qint64 date);
// Whether the Persian year is leap by the 33-year rule (any year).
bool IsPersianLeapYear(int year);
// Days in a Persian month (0 outside 1..12).
int PersianMonthDays(int year, int month);

// ---- Day numbers and weekdays ---------------------------------------------

// Day number of a date of the years 1350-1500; 0 for anything else. The month
// and day are not checked: a month outside 1..12 counts as 1 and the day is
// added as it stands.
qint64 PersianDateToDayNumber(qint64 date);
// The date of a day number (rounded to an integer first, halves to even);
// 0 outside 1..55,152.
qint64 DayNumberToPersianDate(double dayNumber);
// Weekday index (0 Saturday .. 6 Friday) of a day number.
int WeekdayOfDayNumber(qint64 dayNumber);
// Weekday index of a Persian date of 1350-1500; -1 outside that range.
int PersianWeekday(qint64 date);
// True when the date is a Friday; 0 and dates outside 1350-1500 never are.
bool IsFriday(qint64 date);

// ---- Parts and names ------------------------------------------------------

// Parts of the date read from its text padded to eight digits.
int DateYear(qint64 date);   // -1 when unreadable
int DateMonth(qint64 date);  // 1 when unreadable
int DateDay(qint64 date);    // -1 when unreadable
int DateSeason(qint64 date); // 1..4 from the month (anything else: 4)
// "فروردين" .. "اسفند"; empty text outside 1..12.
QString PersianMonthName(int month);
// "بهار" .. "زمستان"; empty text outside 1..4.
QString PersianSeasonName(int season);

// ---- Gregorian conversions ------------------------------------------------

// Persian date of a Gregorian date typed "yyyy/mm/dd". Throws
// std::invalid_argument when the text is not a Gregorian date.
qint64 GregorianToPersianDate(const QString &text);
// Persian date of a Gregorian day; 0 for an invalid QDate or a day outside
// the Persian years 1..9999.
qint64 GregorianToPersianDate(const QDate &day);
// Gregorian day of a Persian date (any year 1..9999); an invalid QDate when
// the date is not valid by the calendar rule.
QDate PersianDateToGregorian(qint64 date);
// A Gregorian day as yyyymmdd (Gregorian mode), 0 for an invalid QDate.
qint64 GregorianDateInt(const QDate &day);
// yyyymmdd read as a Gregorian day; invalid QDate when it is not one.
QDate GregorianDateFromInt(qint64 date);

// Today's date from the system clock, as a Persian date.
qint64 TodayDate();
// Today's date from the system clock, as a Gregorian yyyymmdd.
qint64 TodayGregorianDate();

// ---- Text -----------------------------------------------------------------

// "yyyy/mm/dd" as in the display format "####/##/##;0; ": 0 gives empty text.
QString FormatDateInt(qint64 date);
// The numeric mask "0000/00/00": always ten characters ("0000/00/00" for 0).
QString MaskDateInt(qint64 date);
// Typed date text to DateInt: every "/" removed, the digits read as an
// integer (Persian digits accepted); 0 when the rest is not a number.
qint64 DateTextToInt(const QString &text);
// Persian "yyyy/mm/dd" text (one- or two-digit month and day accepted) to the
// Gregorian day it names; the default when the text is not a Persian date.
QDate StrToPersianDateDef(const QString &text, const QDate &defaultValue);
