/*
 * Supplies the shell with functions that reach the data module, so that holidays, user values and
 * the working day can be used through plain callbacks. RegisterYearAndSettingsWindows installs
 * those hooks, sets the exit backup and adds the window factories. The callbacks look at the
 * global DM each time they run, not when they are installed, so registration can come before the
 * module exists. User values are written by direct SQL, after which the open AppVals dataset is
 * refreshed to match.
 */
#include "data/YearSettingsWindows.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/admin/CompanyBackup.h"
#include "data/company/CompanyRules.h"
#include "data/company/CompanyWindow.h"
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "data/years/FiscalYearsWindow.h"
#include "shell/DateDialogs.h"
#include "shell/ExitBackup.h"
#include "shell/Holidays.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/UserValues.h"
#include "shell/WindowFactories.h"

using namespace Qt::StringLiterals;

namespace {

bool tatilOpen() { return DM && DM->Tatil.isOpen(); }

// Gives the row index of the date, or -1 when it is not listed. DM is used without a test, so
// callers check tatilOpen() first.
int tatilRow(qint64 date)
{
    fb::Dataset &t = DM->Tatil;
    const int f = t.fieldIndex(u"DAT"_s);
    for (int r = 0; r < t.recordCount(); ++r)
        if (t.valueAt(r, f).toLongLong() == date)
            return r;
    return -1;
}

bool appValsOpen() { return DM && DM->AppVals.isOpen(); }

QString readValue(int param, int user)
{
    // User 0 stands for no particular user and takes the value of the lowest U_CODE. With rows for
    // users 3 and 7, asking for 0 gives the value of user 3.
    const QVariant v = user != 0
        ? fb::queryValue(DM->DB, u"Select VALS From APPVALS Where PARAM = ? And U_CODE = ?"_s, {param, user})
        : fb::queryValue(DM->DB, u"Select First 1 VALS From APPVALS Where PARAM = ? Order By U_CODE"_s, {param});
    return v.isValid() ? v.toString() : QString();
}

void writeValue(int param, int user, const QString &value)
{
    try {
        const qint64 n = fb::executeSql(DM->DB, u"Update APPVALS Set VALS = ? Where PARAM = ? And U_CODE = ?"_s,
                                        {value, param, user});
        // No updated row means that this user has no value for the parameter yet, so one is
        // inserted.
        if (n == 0)
            fb::executeSql(DM->DB, u"Insert Into APPVALS (PARAM, U_CODE, VALS) Values (?, ?, ?)"_s,
                           {param, user, value});
    } catch (const fb::DbError &) {
        MainWindow::showMessage(u"ذخيره تنظيمات کاربر در بانک اطلاعاتي ممکن نشد"_s, MsgErrorIn);
        // Returns before the refresh, since a failed write is reported here and does not reach the
        // caller.
        return;
    }
    if (DM->AppVals.isOpen())
        DM->AppVals.refresh();
}

// Unlike in writeValue, a database error passes on to the caller. Deleting a value that does not
// exist simply affects no row.
void removeValue(int param, int user)
{
    fb::executeSql(DM->DB, u"Delete From APPVALS Where PARAM = ? And U_CODE = ?"_s, {param, user});
    if (DM->AppVals.isOpen())
        DM->AppVals.refresh();
}

} // namespace

void InstallSettingsHooks()
{
    HolidayTable &h = holidayTable();
    h.isOpen = [] { return tatilOpen(); };
    h.contains = [](qint64 d) { return tatilOpen() && tatilRow(d) >= 0; };
    h.add = [](qint64 d) {
        // A date already present is skipped, so adding the same day twice leaves one row.
        if (!tatilOpen() || tatilRow(d) >= 0)
            return;
        DM->Tatil.append();
        DM->Tatil.setValue(u"DAT"_s, d);
        DM->Tatil.post();
    };
    h.remove = [](qint64 d) {
        if (!tatilOpen())
            return;
        const int r = tatilRow(d);
        if (r < 0)
            return;
        // The row found has to be made current first, because remove() takes no row number.
        DM->Tatil.moveTo(r);
        DM->Tatil.remove();
    };

    UserValueStore &v = userValueStore();
    v.isOpen = [] { return appValsOpen(); };
    v.read = readValue;
    v.write = writeValue;
    v.remove = removeValue;

    WorkingDayRecord &w = workingDayRecord();
    w.cday = []() -> qint64 { return DM ? DM->TD.CDay : 0; };
    w.setCDay = [](qint64 d) {
        if (!DM)
            return;
        // The record holds dates as int; an eight-digit date such as 20240131 fits.
        DM->TD.CDay = int(d);
        // The field is written directly, so bound controls learn of the new date only through this
        // call.
        DM->TD.notify();
    };
}

bool BackUpOpenCompany(const QString &folder, QString *why)
{
    AdminContext ctx = AdminContext::standard();
    ctx.workingDate = WorkingDate;
    CompanyBackup backup(ctx);
    BackupRequest r;
    r.database = Session().Label_db;
    r.shortName = Session().Label_Alias;
    r.targetFolder = folder;
    r.silent = true;
    const BackupOutcome out = backup.run(r);
    // The reason is written only on failure and only when the caller passed a place for it; after
    // a success `why` keeps its old content.
    if (!out.ok && why)
        *why = out.cancelled ? u"cancelled"_s : out.serverError;
    return out.ok;
}

void InstallCompanyRules(DataModule &dm)
{
    // The mark sits on the module object itself, so a second module still gets its own rules while
    // a repeated call for the same one does nothing.
    if (dm.property("pelCompanyRules").toBool())
        return;
    dm.setProperty("pelCompanyRules", true);
    CompanyRules::Install(dm);
}

void RegisterYearAndSettingsWindows()
{
    InstallSettingsHooks();
    exitBackupRoutine() = BackUpOpenCompany;
    WindowFactories::add(u"DatePickerC"_s, [](QWidget *parent) -> QObject * { return new DatePickerDialog(parent); });
    WindowFactories::add(u"DatePickerLC"_s, [](QWidget *parent) -> QObject * { return new GregorianDatePickerDialog(parent); });
    WindowFactories::add(u"CurDateC"_s, [](QWidget *parent) -> QObject * { return new WorkingDateDialog(parent); });
    // The result is null while there is no data module, so whoever asks for this window or
    // COMPANYC has to expect that. The date windows are created without one.
    WindowFactories::add(u"FSalC"_s, [](QWidget *parent) -> QObject * { return DM ? new FiscalYearsWindow(*DM, parent) : nullptr; });
    WindowFactories::add(u"COMPANYC"_s, [](QWidget *parent) -> QObject * {
        if (!DM)
            return nullptr;
        // Done before the window is built, so its saves already meet the company rules.
        InstallCompanyRules(*DM);
        return new CompanyWindow(*DM, parent);
    });
}
