// Switching the fiscal year, the working dates and the stored-procedure call.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"
#include "tests/common/CompanyFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::OpenCompany;

namespace {

// A voucher header of a year (serial and reference number come from the triggers).
void addVoucher(DataModule &dm, int code, int year, int dat)
{
    dm.FreeQuery.ExecSQL(u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA) "
                      "VALUES (?, 1, ?, 0, ?, 'تنظيم', 'سند معمولي', 1)"_s,
                      {code, year, dat});
}

// A further fiscal year, seen by the open fiscal-years table.
void addYear(DataModule &dm, int year, int sdat, int edat)
{
    dm.FreeQuery.ExecSQL(u"INSERT INTO SAL_MALI (SAL, SDAT, EDAT) VALUES (?, ?, ?)"_s, {year, sdat, edat});
    dm.sal.refresh();
}

QList<int> voucherCodes(fb::Dataset &ds)
{
    QList<int> codes;
    for (int r = 0; r < ds.recordCount(); ++r)
        codes << ds.valueAt(r, ds.fieldIndex(u"CODE"_s)).toInt();
    return codes;
}

} // namespace

TEST(DataModuleYear, OneFiscalYearShowsEveryVoucher)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    addVoucher(dm, 1, 1402, 14021010);
    addVoucher(dm, 2, 1403, 14030505);
    dm.makeYearCurrent(u"1403"_s);
    EXPECT_EQ(voucherCodes(dm.sanad_m), (QList<int>{1, 2}));
    EXPECT_EQ(dm.sanad_m.asInt(u"CODE"_s), 2); // on the last voucher
}

TEST(DataModuleYear, SeveralFiscalYearsShowOnlyTheChosenOne)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    addYear(dm, 1404, 14040101, 14041229);
    addVoucher(dm, 1, 1403, 14030201);
    addVoucher(dm, 2, 1404, 14040301);
    addVoucher(dm, 3, 1403, 14030901);
    dm.makeYearCurrent(u"1403"_s);
    EXPECT_EQ(voucherCodes(dm.sanad_m), (QList<int>{1, 3}));
    EXPECT_EQ(dm.sanad_m.asInt(u"CODE"_s), 3);
    dm.makeYearCurrent(u"1404"_s);
    EXPECT_EQ(Session().Label_Year, u"1404"_s);
    EXPECT_EQ(voucherCodes(dm.sanad_m), (QList<int>{2}));
    // Not a number: nothing changes.
    dm.makeYearCurrent(u"14x4"_s);
    EXPECT_EQ(Session().Label_Year, u"1404"_s);
    EXPECT_EQ(voucherCodes(dm.sanad_m), (QList<int>{2}));
}

TEST(DataModuleYear, WorkingDateIsMovedIntoTheYear)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    // Today is after the end of 1403: the working date becomes its last day.
    ASSERT_GT(TodayDate(), 14031230);
    dm.makeYearCurrent(u"1403"_s);
    EXPECT_EQ(dm.TD.CDay, TodayDate());
    EXPECT_EQ(WorkingDate, 14031230);
    // A year still to come: its first day.
    addYear(dm, 1420, 14200101, 14201229);
    dm.makeYearCurrent(u"1420"_s);
    EXPECT_EQ(WorkingDate, 14200101);
    // A year that holds today keeps today.
    const int thisYear = int(TodayDate() / 10000);
    addYear(dm, thisYear, thisYear * 10000 + 101, thisYear * 10000 + 1229);
    dm.makeYearCurrent(QString::number(thisYear));
    EXPECT_EQ(WorkingDate, TodayDate());
}

// A company that keeps Gregorian dates gets today's Gregorian date.
TEST(DataModuleYear, GregorianCompanyWorksOnGregorianDates)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    EXPECT_FALSE(JulianDate());
    dm.comp.edit();
    dm.comp.setValue(u"JULIANDATE"_s, u"Y"_s);
    dm.comp.post();
    EXPECT_TRUE(JulianDate());
    dm.CalcCurrentDay(dm.CompanyJulianDate());
    EXPECT_EQ(dm.TD.CDay, TodayGregorianDate());
    EXPECT_EQ(WorkingDate, TodayGregorianDate());
}

TEST(DataModuleYear, WorkingDatesFollowTheYear)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    WorkingDate = 14030615;
    dm.RefreshWorkingDates();
    EXPECT_EQ(dm.TD.CDay, 14030615);
    EXPECT_EQ(dm.TD.FDay, 14030101);
    EXPECT_EQ(dm.TD.TDay, 14031230);
    EXPECT_EQ(dm.TD.SDay, 14030615);
    WorkingDate = 14050101;
    dm.RefreshWorkingDates();
    EXPECT_EQ(dm.TD.SDay, 14031230);
}

// A voucher being edited is posted first and the year stays; the next call
// switches it.
TEST(DataModuleYear, SwitchWaitsForTheVoucherBeingEdited)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    addYear(dm, 1404, 14040101, 14041229);
    addVoucher(dm, 1, 1403, 14030201);
    dm.makeYearCurrent(u"1403"_s);
    dm.sanad_m.edit();
    dm.sanad_m.setValue(u"SHRH"_s, u"شرح"_s);
    dm.makeYearCurrent(u"1404"_s);
    EXPECT_EQ(Session().Label_Year, u"1403"_s);
    EXPECT_EQ(dm.sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_TRUE(dm.sanad_m.hasPendingUpdates()); // kept for the voucher save
    dm.sanad_m.cancelUpdates();
    dm.makeYearCurrent(u"1404"_s);
    EXPECT_EQ(Session().Label_Year, u"1404"_s);
}

TEST(DataModuleYear, StoredProcedureRunsInsideTheUpdateTransaction)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    for (const char *sql : {"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'd')",
                            "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (1, 'g', 1)",
                            "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1, 1, 'k', 'دائم')",
                            "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1, 1, 'm')"})
        dm.FreeQuery.ExecSQL(QString::fromUtf8(sql));
    addVoucher(dm, 7, 1403, 14030201);
    for (int srt : {1, 2})
        dm.FreeQuery.ExecSQL(u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, USR, SYST, SYSC, SHRH, BEDH, BEST) "
                          "VALUES (7, ?, ?, 1, 1, 1, 1, 1, 'r', 0, 0)"_s,
                          {srt, srt * 10});
    const auto radfs = [&] {
        dm.FreeQuery.Open(u"SELECT RADF FROM SANAD_D WHERE SHOM = 7 ORDER BY SRT"_s);
        QList<int> r;
        for (dm.FreeQuery.First(); !dm.FreeQuery.Eof(); dm.FreeQuery.Next())
            r << int(dm.FreeQuery.asInt(u"RADF"_s));
        return r;
    };
    dm.Upd_Transaction.start();
    dm.Execute_StoredProcedure(u"P_SANAD_SORT"_s, 7);
    EXPECT_EQ(radfs(), (QList<int>{10, 20})); // not committed yet
    dm.Upd_Transaction.rollback();
    EXPECT_EQ(radfs(), (QList<int>{10, 20}));
    dm.Execute_StoredProcedure(u"P_SANAD_SORT"_s, 7); // no transaction: its own, committed
    EXPECT_FALSE(dm.Upd_Transaction.isActive());
    EXPECT_EQ(radfs(), (QList<int>{1, 2}));
    EXPECT_THROW(dm.Execute_StoredProcedure(u"P_SANAD_SORT; DROP TABLE X"_s, 7), fb::DbError);
}
