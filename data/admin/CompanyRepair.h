#pragma once
#include "data/admin/AdminContext.h"

#include <QString>
#include <functional>

// Repairs a company database of this machine in three stages: validation
// that marks broken pages and records so the rest can be read (the engine's
// mend), a backup that saves what can be read, and a restore of that backup
// over the database (its damaged file is kept in the restore's dated folder).
// Only the supervisor may run it, and only while nobody else has the
// database open; the password is checked before anything is touched.
struct RepairRequest {
    QString caption;
    QString supervisor;
    QString password;
};

struct RepairOutcome {
    bool started = false;   // the checks passed and stage one ran
    bool mended = false;    // stage one worked
    qint64 errorsFound = 0; // what stage one found
    qint64 warningsFound = 0;
    bool backedUp = false;
    QString backupFile;
    bool restored = false;
    QString keptFile;       // the damaged database, kept by the restore
    QString message;        // the closing message shown
    bool complete() const { return mended && backedUp && restored; }
};

class CompanyRepair {
public:
    explicit CompanyRepair(AdminContext context);

    std::function<void()> closeDatabase;                  // this program's company connection
    // Each stage as it starts (1 mend, 2 backup, 3 restore, 4 the end) with
    // the text of the dialog's status line.
    std::function<void(int stage, const QString &text)> onStage;
    std::function<void(const QString &line)> onLine;      // service output (progress)
    std::function<bool(const QString &database)> openTables; // handed to the restore

    RepairOutcome run(const RepairRequest &request);

    // The closing message for what happened (headline, then one line per stage).
    static QString report(const RepairOutcome &o);

private:
    AdminContext ctx_;
};
