#pragma once
#include "data/fb/Attachment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace fb {

// The engine's service manager (backup, restore, validation and mend, database
// shutdown) over isc_service_attach/start/query/detach. The service manager of
// the engine that serves the database is used: the embedded engine of this
// process for a plain path ("service_mgr" with the program's engine root, no
// credentials needed), the server for "host[/port]:path".
//
// Every run is synchronous on the calling thread (a worker thread for the
// windows: see BackgroundWork), with a service handle of its own. The
// service's output lines (a line per table, one per 10,000 records: see
// ServiceProgress) are read one by one, at most a second apart, and handed to
// ServiceRun::onLine; a set cancel flag stops the work (see ServiceRun).
// Failures are DbError with the service's status.

// One file of a backup set. Every file but the last needs a size limit; gbak
// fills a file up to its limit and goes on with the next one. The files of a
// set are standard Firebird backup volumes ("file No. i of n" in each head),
// which gbak -c restores when given all of them in order.
struct BackupVolume {
    QString path;
    qint64 maxBytes = 0; // 0: no limit

    // Every volume of a set starts with a head of this many bytes
    // ("InterBase/gbak, <date>, file No. i of n, <name>"); a one-file backup has none.
    static constexpr qint64 HeadBytes = 100;
    // True when `firstBytes` (a file's first bytes) are such a head.
    static bool isHead(const QByteArray &firstBytes);
};

struct BackupOptions {
    bool ignoreChecksums = false;  // read pages whose checksum is wrong (repair)
    bool ignoreLimbo = false;      // skip limbo transactions (repair)
    bool noGarbageCollect = false; // leave back versions alone (repair)
};

struct RestoreOptions {
    bool replace = false; // overwrite an existing database file; otherwise it must not exist
    int pageSize = 8192;  // 0: the page size stored in the backup
};

// Callbacks of one service run. Both may be empty.
struct ServiceRun {
    // Each output line (verbose output of backup and restore).
    std::function<void(const QString &line)> onLine;
    // Polled after each line and at least once a second while the service is
    // silent; true stops the work: a restore's input ends and the service's
    // own attachment to the database is cancelled (through the monitoring
    // tables), the service ends with an error and ServiceCancelled is thrown. A file the stopped run was writing
    // is left as it is: the caller removes it.
    std::function<bool()> cancelRequested;
};

// Thrown when ServiceRun::cancelRequested stopped a run.
class ServiceCancelled : public std::runtime_error {
public:
    ServiceCancelled() : std::runtime_error("service cancelled") {}
};

// What validation found (counts by kind, from the engine's summary).
struct ValidationReport {
    struct Count {
        qint64 code = 0;  // the engine's message code of the count
        QString text;     // its English text, for diagnostics
        qint64 value = 0;
        bool warning = false;
    };
    std::vector<Count> counts;
    QString text; // the engine's whole summary text, for diagnostics

    qint64 errors() const;
    qint64 warnings() const;
    bool clean() const { return errors() == 0; }
};

class ServiceManager {
public:
    // Credentials as the installation's settings give them (empty for embedded).
    explicit ServiceManager(Credentials credentials = {});

    // Backs `database` up into the files of `volumes`, in order.
    void backup(const QString &database, const std::vector<BackupVolume> &volumes,
                const BackupOptions &options = {}, const ServiceRun &run = {});
    // Restores the backup set `backupFiles` (all volumes, in order) into `database`.
    // This process reads the files and hands their bytes to the service as its
    // input (the volumes' heads left out), so the engine opens no backup file
    // itself: a backup that ends too soon fails the restore at once, where the
    // engine would otherwise ask for "the next volume" on the process's own
    // terminal or standard input and wait there. It also lets a server restore
    // a file only this machine can read. A file that cannot be read is a DbError.
    void restore(const QStringList &backupFiles, const QString &database, const RestoreOptions &options = {},
                 const ServiceRun &run = {});

    // Full validation of every page and record, read-only (changes nothing,
    // also where plain validation would tidy up). Needs the database
    // to have no other attachment (the engine refuses otherwise).
    ValidationReport validate(const QString &database, bool ignoreChecksums = true);
    // Validation that marks what is broken so the rest can be read (gfix -mend
    // -full -ignore); a backup with ignoreChecksums then saves what is left.
    // Needs the database to have no other attachment.
    ValidationReport mend(const QString &database);

    // Full shutdown: fails at once (DbError) when any attachment remains.
    // Nobody can attach until bringOnline(); the file may then be moved.
    void shutdownFull(const QString &database);
    void bringOnline(const QString &database);

private:
    ValidationReport repair(const QString &database, int options);
    void setProperties(const QString &database, const QByteArray &properties, const QString &what);

    Credentials credentials_;
};

} // namespace fb
