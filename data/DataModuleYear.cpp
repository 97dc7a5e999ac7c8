// Switching the fiscal year and keeping the working dates.
#include "data/DataModule.h"

#include "data/SessionIdentity.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int DataModule::salRowCount()
{
    if (sal.isOpen())
        return sal.recordCount();
    FreeQuery.Open(u"Select Count(*) as Cnt From Sal_Mali"_s);
    const int n = int(FreeQuery.asInt(u"Cnt"_s));
    FreeQuery.Close();
    return n;
}

bool DataModule::applyVoucherYearFilter(int year)
{
    // A company with a single fiscal year sees all its vouchers.
    const QString cond = salRowCount() > 1 ? u"FYEAR = ?"_s : QString();
    const QVariantList params = cond.isEmpty() ? QVariantList() : QVariantList{year};
    if (cond == sanad_m.serverFilter() && params == voucherYearParams_)
        return false;
    sanad_m.setServerFilter(cond, params);
    voucherYearParams_ = params;
    return true;
}

bool DataModule::locateYear(int year)
{
    return sal.isOpen() && year != 0 && sal.locate(u"SAL"_s, year);
}

void DataModule::makeYearCurrent(const QString &X_Sal)
{
    // A voucher being edited is posted first; its save ends the request
    // (saved or refused), so the year is switched only by a call made while
    // no voucher is being edited.
    if (sanad_m.state() == fb::DatasetState::Edit || sanad_m.state() == fb::DatasetState::Insert) {
        sanad_m.post();
        return;
    }
    bool ok = false;
    const int year = X_Sal.trimmed().toInt(&ok);
    if (!ok || year == 0)
        return;
    Session().Label_Year = X_Sal;

    if (sanad_m.isOpen()) {
        sanad_m.clearFilter();
        // Re-read, unless openWorkingTables has just read it with this year's condition.
        if (applyVoucherYearFilter(year) || !voucherHeadersFresh_)
            sanad_m.refresh();
        voucherHeadersFresh_ = false;
        sanad_m.last();
    } else {
        applyVoucherYearFilter(year);
    }

    CalcCurrentDay(CompanyJulianDate());

    // The working date is moved into the year.
    if (locateYear(year)) {
        const int sdat = int(sal.asInt(u"SDAT"_s));
        const int edat = int(sal.asInt(u"EDAT"_s));
        if (edat < WorkingDate)
            WorkingDate = edat;
        else if (sdat > WorkingDate)
            WorkingDate = sdat;
    }
}

void DataModule::CalcCurrentDay(bool gregorian)
{
    WorkingDate = int(gregorian ? TodayGregorianDate() : TodayDate());
    TD.CDay = WorkingDate;
    TD.notify();
}

void DataModule::RefreshWorkingDates()
{
    TD.CDay = WorkingDate;
    TD.FDay = TD.TDay = 0;
    if (sal.isOpen()) {
        locateYear(Session().year());
        if (!sal.isEmpty()) {
            TD.FDay = int(sal.asInt(u"SDAT"_s));
            TD.TDay = int(sal.asInt(u"EDAT"_s));
        }
    }
    TD.SDay = std::min(TD.TDay, WorkingDate);
    TD.notify();
}
