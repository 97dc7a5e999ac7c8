#pragma once
#include "data/admin/AdminContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Rebuilds a company database from a backup file or a volume set written by
// CompanyBackup, through the engine's restore service.
//
// The company is named by the backup file (ACME.g01 -> ACME) and its database
// is dataDir/ACME.gdb. The backup is restored into a new file of its own
// first (in a folder only this user can enter) and checked whole
// (RestoreCheck), and to be this program's company, before any question is asked; only
// when that worked and the user agreed does the existing database move into a dated
// keeping folder (dataDir/yyyymmdd_n) and the new file take its place. A
// database someone still has open is not replaced.
//
// Only the supervisor may restore: the password is checked against the
// database being replaced, or, when there is none or it does not open,
// against the restored database before it takes any place.
struct RestoreRequest {
    QString backupFile;       // the chosen file (any volume of a set)
    bool silent = false;      // the repair: no questions, no final notice
    bool companyOpen = false; // this program has a company database open
    QString password;         // the supervisor's
};

struct RestoreOutcome {
    bool ok = false;
    bool cancelled = false;
    QString target;      // the company database
    QString keptFile;    // where the replaced database went; empty when there was none
    bool started = false; // went past the checks and questions (the progress then counts)
    QString serverError;
};

class CompanyRestore {
public:
    explicit CompanyRestore(AdminContext context);

    // The restore service runs on a worker thread with its own service handle
    // (BackgroundWork); these are called on the calling thread, which serves
    // its events meanwhile.
    std::function<void(const QString &line)> onLine;
    // How far the restore has come, 0..1 (ServiceProgress; the rows of the
    // company's current database, when there is one, are the measure). 1
    // only once the restored database is in place; 0 again just before a
    // failure or a stop is told.
    std::function<void(double fraction)> onProgress;
    // Polled every 50 ms while the service runs; true stops the restore,
    // which removes its new file and leaves the company's database as it was.
    std::function<bool()> cancelRequested;
    // Opens the restored database with the data module once (which adds the
    // tables and columns this program has and the backup lacks); false when
    // it could not. Runs before the restored file replaces anything.
    std::function<bool(const QString &database)> openTables;

    RestoreOutcome run(const RestoreRequest &request);

    // The backup files of the set the chosen file belongs to, in order. Asks
    // about a missing or foreign volume (unless silent); empty when given up.
    QStringList backupSet(const QString &chosen, bool silent);

private:
    // The supervisor's password against `database`: Matches, or refused with
    // its message; nullopt when the database does not open.
    std::optional<bool> supervisorAllows(const QString &database, const QString &password);
    // Restores `set` into the new file `restored` and checks that it holds
    // the whole backup; false (the file removed, the reason told) otherwise.
    // `current` is the company's database (the measure of the progress).
    bool restoreWhole(const QStringList &set, const QString &restored, const QString &current, RestoreOutcome &out);
    // Moves the existing database aside and puts the restored file in its place.
    bool swapIn(const QString &restored, const QString &target, RestoreOutcome &out);
    // Tells why the restore came to nothing, the progress put back to nothing first.
    void refuse(const QString &text, int kind);

    AdminContext ctx_;
};
