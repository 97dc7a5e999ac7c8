#pragma once
#include "data/admin/AdminContext.h"
#include "data/admin/BackupFiles.h"
#include "data/fb/Services.h"

#include <QString>
#include <QStringList>
#include <functional>

// A backup of a company database through the engine's backup service.
//
// The backup is written into the work folder (working folder + "Backup"),
// then copied into the chosen folder, never over a file: an earlier
// NAME.g01 there moves to NAME.g02, NAME.g03... first. In volume mode (in
// place of the floppy disks of old) the backup is a multi-file backup set
// NAME.g01, NAME.g02... of at most `volumeLimit` bytes each; gbak restores
// the set when given all its files.
struct BackupRequest {
    QString database;     // the company database as the engine opens it
    QString shortName;    // company short name; names the files
    QString targetFolder; // the chosen folder
    bool volumes = false;
    qint64 volumeLimit = BackupFiles::VolumeLimit;
    bool silent = false;  // automatic backup (exit, repair): no final notice
    fb::BackupOptions options;
};

struct BackupOutcome {
    bool ok = false;
    bool cancelled = false;
    QStringList files; // the files written into the chosen folder, in order
    QString serverError;
};

class CompanyBackup {
public:
    explicit CompanyBackup(AdminContext context);

    // The engine's work runs on a worker thread with its own attachment and
    // service handle (BackgroundWork); these are called on the calling thread,
    // which serves its events meanwhile.
    // Each output line of the backup service.
    std::function<void(const QString &line)> onLine;
    // How far the backup has come, 0..1, measured against the rows of the
    // database's tables (ServiceProgress); rises only.
    std::function<void(double fraction)> onProgress;
    // Polled every 50 ms while the service runs; true stops the backup.
    std::function<bool()> cancelRequested;

    // Shows the messages of the work itself (refusals, retry questions, the
    // final notice unless silent). Never leaves a partial file in the chosen folder.
    BackupOutcome run(const BackupRequest &request);

    // Why a company the server holds cannot be backed up from here: only its
    // owner, the administrator, may back it up, and this machine's settings
    // have not the administrator's password, or the engine refused the user.
    static QString serverBackupRefusal();


private:
    // Who backs up `database`: over a server the administrator, who owns the
    // companies there; a local file as the administration makes it.
    const fb::Credentials &backupUser(const QString &database) const;
    // One run of the backup service; its progress fills [from, to] of the whole.
    bool serviceBackup(const QString &database, const std::vector<fb::BackupVolume> &files,
                       const fb::BackupOptions &options, BackupOutcome &out, double from = 0, double to = 1);
    // Backs up into volumes in the work folder; their paths, empty on failure.
    QStringList backupVolumes(const BackupRequest &r, const QString &workDir, const QString &base, BackupOutcome &out);
    // Copies one file into the chosen folder; false when the user gave up.
    bool copyOut(const QString &source, const QString &folder, const QString &base, const QString &name,
                 bool volumeMode);

    AdminContext ctx_;
};
