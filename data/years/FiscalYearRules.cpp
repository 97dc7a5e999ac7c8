/*
 * Works with dates as yyyymmdd integers, so period checks are plain integer comparisons. The free
 * functions derive default dates, query the database and answer with a Refusal, which tests true
 * when it carries a text. YearTable applies them to the current row of the dataset: setYear fills
 * the year and both dates, and save posts only after the checks pass. SelectYear stands apart and
 * moves the session and working dates to another year.
 */
#include "data/years/FiscalYearRules.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FiscalYears {

YearRow DefaultDates(int year)
{
    YearRow r;
    r.year = year;
    r.start = year * 10000 + 101;
    // Day 30 of month 12 exists only in a leap year: 1403 ends at 14031230, while 14021230 is no
    // date, so 1402 ends at 14021229.
    r.end = IsValidDate(qint64(year) * 10000 + 1230) ? year * 10000 + 1230 : year * 10000 + 1229;
    return r;
}

Refusal CheckYearValue(int year)
{
    if (year < 1000)
        return {u"سال مالی وارد شده صحیح نیست، سال مالی بایستی بصورت عدد 4 رقمی وارد شود"_s, Field::Year};
    return {};
}

Refusal CheckSave(const YearRow &row, int firstVoucher, int lastVoucher, const QList<YearRow> &others)
{
    if (row.year < 1000 || row.year > 9999)
        return {u"سال مالي صحيح نيست"_s, Field::Year};
    if (row.start == 0 || !IsValidDate(row.start, 0))
        return {u"تاريخ شروع دوره سال مالي صحيح نيست"_s, Field::Start};
    if (row.end == 0 || !IsValidDate(row.end, 0))
        return {u"تاريخ پايان دوره سال مالي صحيح نيست"_s, Field::End};
    // Zero means the year has no voucher. Otherwise the period must still cover the existing ones:
    // with a first voucher on 14030105, a start of 14030110 is refused.
    if (firstVoucher != 0 && firstVoucher < row.start)
        return {u"تاريخ اول دوره نبايد از تاريخ اولين سند ثبت شده بيشتر باشد"_s, Field::Start};
    if (lastVoucher != 0 && lastVoucher > row.end)
        return {u"تاريخ پايان دوره نبايد از تاريخ آخرين سند ثبت شده كمتر باشد"_s, Field::End};
    if (row.end < row.start)
        return {u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s, Field::Start};
    // Two years sharing a day would both claim the vouchers of that day.
    for (const YearRow &o : others) {
        // A row is not compared with itself, and a year lacking either date has no period to
        // overlap.
        if (o.year == row.year || o.start == 0 || o.end == 0)
            continue;
        // Both ends are inclusive: a period ending 14031230 clashes with one starting that day,
        // but not with one starting 14040101.
        if (row.start <= o.end && o.start <= row.end)
            return {u"دوره سال مالي "_s + QString::number(row.year) + u" با دوره سال مالي "_s
                        + QString::number(o.year) + u" (از "_s + FormatDateInt(o.start) + u" تا "_s
                        + FormatDateInt(o.end) + u") تداخل دارد"_s,
                    Field::Start};
    }
    return {};
}

VoucherRange VoucherDates(fb::Attachment &db, int year)
{
    VoucherRange r;
    // Min and Max return one row even when nothing matches; their NULLs become 0, which CheckSave
    // reads as no voucher.
    const auto rows = fb::queryRows(db, u"Select Min(DAT), Max(DAT) From SANAD_M Where FYEAR = ?"_s, {year});
    if (!rows.empty()) {
        r.first = rows.front().value(0).toInt();
        r.last = rows.front().value(1).toInt();
    }
    return r;
}

QList<int> AllYears(fb::Attachment &db)
{
    QList<int> out;
    for (const QVariantList &v : fb::queryRows(db, u"SELECT SAL FROM SAL_MALI ORDER BY SAL"_s))
        out.append(v.value(0).toInt());
    return out;
}

QList<YearRow> OtherYears(fb::Attachment &db, int year)
{
    QList<YearRow> out;
    // A NULL date arrives as 0 here, and CheckSave then leaves that year out of the overlap test.
    for (const QVariantList &v :
         fb::queryRows(db, u"Select SAL, SDAT, EDAT From SAL_MALI Where SAL <> ? Order By SAL"_s, {year}))
        out.append({v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt()});
    return out;
}

Refusal DeleteRefusal(fb::Attachment &db, int year, const QString &selectedYear)
{
    const QString y = QString::number(year);
    // The selected year is held as text, so the comparison is made on text, before any table is
    // queried.
    if (selectedYear.trimmed() == y)
        return {u"جهت حذف سال "_s + y + u" ابتدا آنرا غير فعال نمائيد"_s, Field::None};
    struct Check {
        const char *table;
        QString what;
    };
    const QString voucher = u" بعلت داشتن سند حسابداري قابل حذف نيست"_s;
    // The order decides the reason given when several tables hold rows of the year, since the
    // first match ends the search.
    const Check checks[] = {
        {"SANAD_M", voucher},
        {"FACT_M", voucher},
        {"IN_M", u" بعلت داشتن رسيد انبار قابل حذف نيست"_s},
        {"OUT_M", u" بعلت داشتن حواله انبار قابل حذف نيست"_s},
        {"PAYS_M", u" بعلت داشتن سند پرداخت قابل حذف نيست"_s},
        {"GETS_M", u" بعلت داشتن سند دريافت قابل حذف نيست"_s},
    };
    for (const Check &c : checks) {
        // A table name cannot be a bound parameter, so it is joined in from the fixed list above;
        // the year is bound. One row is enough to refuse.
        const QString sql = u"Select First 1 CODE From "_s + QLatin1String(c.table) + u" Where FYEAR = ?"_s;
        if (!fb::queryRows(db, sql, {year}).empty())
            return {u"سال "_s + y + c.what, Field::None};
    }
    return {};
}

QString DeleteQuestion(int year) { return u"حذف سال مالي "_s + QString::number(year); }

QString NoInsertRightText() { return u"مجوز ايجاد سال جديد توسط مديريت سيستم داده نشده است "_s; }
QString NoEditRightText() { return u"مجوز ويرايش  سال مالي توسط مديريت سيستم داده نشده است "_s; }
QString NoDeleteRightText() { return u"مجوز حذف سال مالي توسط مديريت سيستم داده نشده است "_s; }

// ---- the table ---------------------------------------------------------------

YearTable::YearTable(fb::Dataset &sal, fb::Attachment &db) : m_sal(sal), m_db(db) {}

bool YearTable::editing() const
{
    return m_sal.state() == fb::DatasetState::Edit || m_sal.state() == fb::DatasetState::Insert;
}

void YearTable::insert()
{
    m_sal.insert();
    m_sal.setValue(u"LOCKED"_s, u"N"_s);
}

void YearTable::edit() { m_sal.edit(); }

Refusal YearTable::setYear(int year)
{
    // Checked before the first write, so a refusal leaves the dates untouched as well as the year.
    if (Refusal r = CheckYearValue(year))
        return r;
    const YearRow d = DefaultDates(year);
    m_sal.setValue(u"SAL"_s, year);
    // Both dates are overwritten, so setStart and setEnd must come after setYear for other dates
    // to survive.
    m_sal.setValue(u"SDAT"_s, d.start);
    m_sal.setValue(u"EDAT"_s, d.end);
    return {};
}

void YearTable::setStart(int date) { m_sal.setValue(u"SDAT"_s, date); }
void YearTable::setEnd(int date) { m_sal.setValue(u"EDAT"_s, date); }
void YearTable::setLocked(bool locked) { m_sal.setValue(u"LOCKED"_s, locked ? u"Y"_s : u"N"_s); }

YearRow YearTable::current() const
{
    return {int(m_sal.asInt(u"SAL"_s)), int(m_sal.asInt(u"SDAT"_s)), int(m_sal.asInt(u"EDAT"_s))};
}

Refusal YearTable::save()
{
    if (!editing())
        return {};
    const YearRow row = current();
    // The year bounds first: a year that is no year has no vouchers to read.
    if (row.year < 1000 || row.year > 9999)
        return CheckSave(row, 0, 0, {});
    // Read afresh on each save, so the checks see the vouchers and periods in the database at that
    // moment. A refusal returns before the post and leaves the row in editing, ready to be
    // corrected.
    const VoucherRange v = VoucherDates(m_db, row.year);
    if (Refusal r = CheckSave(row, v.first, v.last, OtherYears(m_db, row.year)))
        return r;
    m_sal.post();
    return {};
}

void YearTable::cancel()
{
    // Makes cancel harmless when no edit or insert is under way.
    if (editing())
        m_sal.cancel();
}

// ---- the switch --------------------------------------------------------------

bool SelectYear(DataModule &dm, int year)
{
    const QString y = QString::number(year);
    try {
        // Runs before the session values below are touched; an exception of any type ends as
        // false, without its reason reaching the caller.
        dm.makeYearCurrent(y);
    } catch (...) {
        return false;
    }
    // makeYearCurrent ends a pending voucher edit instead of switching.
    if (Session().Label_Year != y)
        return false;
    fb::Dataset &sal = dm.sal;
    // The switch has already happened, so a closed table or a missing row still counts as success;
    // the lock flag and dates are then not set here.
    if (!sal.isOpen() || !sal.locate(u"SAL"_s, year))
        return true;
    // Anything but Y, including an empty value, counts as unlocked.
    Session().Label_Lock = sal.asString(u"LOCKED"_s).trimmed() == QLatin1String("Y") ? u"Y"_s : u"N"_s;
    dm.TD.FDay = int(sal.asInt(u"SDAT"_s));
    dm.TD.TDay = int(sal.asInt(u"EDAT"_s));
    // The working date is capped at the year's end: with WorkingDate 14030215 and a year ending
    // 14021229, SDay becomes 14021229.
    dm.TD.SDay = std::min(dm.TD.TDay, WorkingDate);
    // Called after all three dates are set, so whatever it triggers finds them belonging to the
    // same year.
    dm.TD.notify();
    return true;
}

} // namespace FiscalYears
