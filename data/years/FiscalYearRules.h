#pragma once
// Rules of the fiscal years (SAL_MALI: SAL, SDAT, EDAT, LOCKED): the dates a
// new year starts with, the checks of a save, the refusals of a delete and
// the switch of the program to a year. The window FiscalYearsWindow only shows them.
#include <QList>
#include <QString>
#include <functional>

namespace fb {
class Attachment;
class Dataset;
}
class DataModule;

namespace FiscalYears {

// The control a refusal puts the focus on.
enum class Field { None, Year, Start, End };

struct Refusal {
    QString text; // empty: accepted
    Field field = Field::None;
    explicit operator bool() const { return !text.isEmpty(); }
};

struct YearRow {
    int year = 0;
    int start = 0; // SDAT
    int end = 0;   // EDAT
};

// First and last day a new year gets: yyyy0101 and yyyy1230 when that is a
// date (a leap year), else yyyy1229.
YearRow DefaultDates(int year);

// The year typed into SAL: below 1000 it is refused (and not taken).
Refusal CheckYearValue(int year);

// The checks of a save, in order: the year, the start date, the end date,
// the first and last voucher of the year (0 = none) against the dates, end
// before start, and a period that overlaps another year's (`others`).
Refusal CheckSave(const YearRow &row, int firstVoucher, int lastVoucher, const QList<YearRow> &others);

// Smallest and largest SANAD_M.DAT of the year (0 when it has no voucher).
struct VoucherRange {
    int first = 0;
    int last = 0;
};
VoucherRange VoucherDates(fb::Attachment &db, int year);
// Every year, in order.
QList<int> AllYears(fb::Attachment &db);
// Every year but `year`, from the database.
QList<YearRow> OtherYears(fb::Attachment &db, int year);

// Why the year cannot be deleted: it is the year selected in the login
// (`selectedYear`), or it still has rows in a table of the year.
Refusal DeleteRefusal(fb::Attachment &db, int year, const QString &selectedYear);
QString DeleteQuestion(int year);

// Texts of the rights refusals.
QString NoInsertRightText();
QString NoEditRightText();
QString NoDeleteRightText();

// The fiscal-years table as the window edits it (direct writes: a post is
// committed at once). Messages go through MainWindow::showMessageOver above `parent`.
class YearTable {
public:
    YearTable(fb::Dataset &sal, fb::Attachment &db);

    fb::Dataset &table() const { return m_sal; }
    bool editing() const;

    // New row (LOCKED "N"); change the current row.
    void insert();
    void edit();
    // salSALValidate: puts the year and the dates of the year rule into the
    // row; a year below 1000 is refused and the field keeps its value.
    Refusal setYear(int year);
    void setStart(int date);
    void setEnd(int date);
    void setLocked(bool locked);
    // The checks of a save, then the post. Outside editing nothing happens.
    Refusal save();
    void cancel();

    YearRow current() const;

private:
    fb::Dataset &m_sal;
    fb::Attachment &m_db;
};

// Switches the program to `year` (the select of the window): makeYearCurrent, the
// session's year and lock flag, the current row of SAL_MALI and the working
// dates FDay, TDay and SDay. False when makeYearCurrent refused the switch; the
// steps after it are then skipped.
bool SelectYear(DataModule &dm, int year);

} // namespace FiscalYears
