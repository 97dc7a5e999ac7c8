#include "data/fb/Services.h"

#include "data/fb/DbError.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <ibase.h>
#include <algorithm>
#include <memory>

namespace fb {

namespace {

// Engine message codes of the validation summary (gfix facility): the
// heading, then one count per kind of page or record that had errors or warnings.
constexpr qint64 kValidationSummary = 335740952;
constexpr qint64 kFirstErrorCount = 335740983;   // "record level errors" ... "database page errors"
constexpr qint64 kLastErrorCount = 335740989;
constexpr qint64 kInventoryErrorCount = 335741050;
constexpr qint64 kFirstWarningCount = 335741051; // "record level warnings" ... "inventory page warnings"
constexpr qint64 kLastWarningCount = 335741058;

// The service prints a line per table and one per this many records of a
// table (its verbose output, with the interval): what ServiceProgress counts.
constexpr quint32 kProgressInterval = 10000;

bool isValidationCount(qint64 code)
{
    return (code >= kFirstErrorCount && code <= kLastErrorCount) || code == kInventoryErrorCount
           || (code >= kFirstWarningCount && code <= kLastWarningCount);
}

// A failure that only reports what validation found.
bool isValidationReport(const DbError &e)
{
    if (e.entries().empty())
        return false;
    for (const StatusEntry &entry : e.entries())
        if (entry.code != kValidationSummary && !isValidationCount(entry.code))
            return false;
    return true;
}

// Service parameter buffer builder (SPB version 2: two-byte string lengths in
// action requests, one-byte lengths in the attach buffer).
class Spb {
public:
    Spb &tag(char t) { b_.append(t); return *this; }
    Spb &attachString(char t, const QByteArray &v)
    {
        b_.append(t);
        b_.append(char(v.size()));
        b_.append(v);
        return *this;
    }
    Spb &string(char t, const QByteArray &v)
    {
        b_.append(t);
        b_.append(char(v.size() & 0xff));
        b_.append(char((v.size() >> 8) & 0xff));
        b_.append(v);
        return *this;
    }
    Spb &int32(char t, quint32 v)
    {
        b_.append(t);
        for (int i = 0; i < 4; ++i)
            b_.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Spb &byte(char t, char v)
    {
        b_.append(t);
        b_.append(v);
        return *this;
    }
    const QByteArray &bytes() const { return b_; }

private:
    QByteArray b_;
};

QByteArray localPath(const QString &path)
{
    // Paths go to the engine as the file system's own bytes.
    return QFile::encodeName(path);
}

// The service manager that serves `database`, and the database's path as that
// manager sees it.
struct Where {
    QByteArray service;
    QByteArray path;
    bool embedded = true;
};

Where where(const QString &database)
{
    const ConnectionTarget t = ConnectionTarget::parse(database);
    Where w;
    w.embedded = t.isEmbedded();
    w.path = localPath(t.path);
    if (t.isEmbedded()) {
        w.service = "service_mgr";
    } else {
        ConnectionTarget s = t;
        s.path = QStringLiteral("service_mgr");
        w.service = s.toString().toUtf8();
    }
    return w;
}

class ServiceInput;

class ServiceHandle {
public:
    ServiceHandle(const QByteArray &service, const Credentials &c, bool embedded)
        : embedded_(embedded)
    {
        prepareEngine();
        Spb spb;
        spb.tag(isc_spb_version).tag(isc_spb_current_version);
        if (!c.user.isEmpty())
            spb.attachString(isc_spb_user_name, c.user.toUtf8());
        if (!c.password.isEmpty())
            spb.attachString(isc_spb_password, c.password.toUtf8());
        ISC_STATUS_ARRAY st;
        if (isc_service_attach(st, 0, service.constData(), &handle_, ushort(spb.bytes().size()),
                               spb.bytes().constData()))
            throw DbError(st, QStringLiteral("service attach ") + QString::fromUtf8(service));
    }
    ~ServiceHandle()
    {
        if (!handle_)
            return;
        ISC_STATUS_ARRAY st;
        isc_service_detach(st, &handle_);
        // The embedded engine finishes the service's worker thread shortly after
        // the last output: let it end before anything else (a process that exits
        // right away can otherwise unload the engine under that thread).
        if (embedded_)
            QThread::msleep(50);
    }
    ServiceHandle(const ServiceHandle &) = delete;
    ServiceHandle &operator=(const ServiceHandle &) = delete;

    // Starts an action; returns the failure status instead of throwing.
    bool start(const QByteArray &request, ISC_STATUS *status)
    {
        return isc_service_start(status, &handle_, 0, ushort(request.size()), request.constData()) == 0;
    }

    enum class Read { Line, Silent, End };
    // One output line; waits at most a second. When `input` is given, the
    // bytes the service asked for are handed over in the same call, and what
    // it asks for next is noted there. Throws DbError when the service failed.
    Read readLine(QString *line, ServiceInput *input = nullptr);
    // The service is still at work (it may be silent: validation writes nothing).
    bool running()
    {
        static const char receive[] = {isc_info_svc_running};
        char buf[64];
        ISC_STATUS_ARRAY st;
        if (isc_service_query(st, &handle_, 0, 0, nullptr, sizeof receive, receive, sizeof buf, buf))
            throw DbError(st, QStringLiteral("service query"));
        return buf[0] == isc_info_svc_running && isc_vax_integer(buf + 1, 4) != 0;
    }

private:
    isc_svc_handle handle_ = 0;
    bool embedded_ = true;
};

// The backup's bytes as the restore service reads them: the files of the set
// one after the other, each volume's head left out (what the engine itself
// does when it is given the volumes' names). The service asks for so many
// bytes at a time; an empty answer is the end of the backup. Once stop() is
// called only the end is sent, which fails a restore still reading at once.
class ServiceInput {
public:
    explicit ServiceInput(QStringList files) : files_(std::move(files)) {}

    // Opens the first file: its failure is told before the service starts.
    void open()
    {
        if (!openNext())
            throw DbError(QStringLiteral("cannot read the backup file ") + failed_, QStringLiteral("restore"));
    }
    void stop() { stopped_ = true; }
    // What the service asked for in its last answer; 0: nothing.
    qint64 wanted = 0;

    // The next piece, at most `most` bytes; empty at the end.
    QByteArray take(qint64 most)
    {
        QByteArray piece;
        while (!stopped_ && piece.size() < most) {
            if (!current_.isOpen() && !openNext())
                break;
            const QByteArray got = current_.read(most - piece.size());
            if (got.isEmpty()) {
                current_.close();
                continue;
            }
            piece += got;
        }
        return piece;
    }

private:
    bool openNext()
    {
        if (next_ >= files_.size())
            return false;
        current_.setFileName(files_[next_++]);
        if (!current_.open(QIODevice::ReadOnly)) {
            // An unreadable volume ends the backup there: the service then
            // fails as for a cut file.
            failed_ = current_.fileName();
            stopped_ = true;
            return false;
        }
        if (!BackupVolume::isHead(current_.peek(BackupVolume::HeadBytes)))
            return true;
        current_.seek(BackupVolume::HeadBytes);
        return true;
    }

    QStringList files_;
    int next_ = 0;
    QFile current_;
    QString failed_;
    bool stopped_ = false;
};

ServiceHandle::Read ServiceHandle::readLine(QString *line, ServiceInput *input)
{
    // Send items: a wait of at most a second for output, and the bytes asked
    // for (tag, two-byte length, data). The engine takes one item's data as
    // the whole answer to its request.
    Spb send;
    send.string(isc_info_svc_timeout, QByteArray("\x01\x00\x00\x00", 4));
    if (input && input->wanted > 0) {
        // An item's length is two bytes; the whole buffer must stay below 64 KiB.
        send.string(isc_info_svc_line, input->take(std::min<qint64>(input->wanted, 60000)));
        input->wanted = 0;
    }
    send.tag(isc_info_end);
    static const char receiveLine[] = {isc_info_svc_line};
    static const char receiveLineAndInput[] = {isc_info_svc_line, isc_info_svc_stdin};
    const char *receive = input ? receiveLineAndInput : receiveLine;
    const ushort receiveSize = input ? sizeof receiveLineAndInput : sizeof receiveLine;
    char buf[16384];
    ISC_STATUS_ARRAY st;
    if (isc_service_query(st, &handle_, 0, ushort(send.bytes().size()), send.bytes().constData(), receiveSize, receive,
                          sizeof buf, buf))
        throw DbError(st, QStringLiteral("service query"));
    const char *p = buf;
    const char *end = buf + sizeof buf;
    bool timedOut = false;
    int length = -1;
    while (p < end && *p != isc_info_end) {
        const char tag = *p++;
        if (tag == isc_info_svc_line) {
            length = int(isc_vax_integer(p, 2));
            p += 2;
            *line = QString::fromUtf8(p, length);
            p += length;
        } else if (tag == isc_info_svc_stdin) {
            const qint64 wanted = isc_vax_integer(p, 4);
            p += 4;
            if (input)
                input->wanted = wanted;
        } else if (tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
            timedOut = true;
        } else {
            break;
        }
    }
    if (length > 0)
        return Read::Line;
    // A service waiting for its input is still at work.
    if (timedOut || (input && input->wanted > 0))
        return Read::Silent;
    return Read::End;
}

// Cancels the attachments the service opened to `database` (those newer than
// `afterId`, made inside an engine, not our own monitoring attachment).
void cancelServiceAttachments(const QString &database, const Credentials &c, qint64 afterId, bool embedded)
{
    Attachment mon;
    mon.attach(database, c);
    Transaction tr(mon, TransactionOptions::readWrite());
    tr.start();
    QString sql = QStringLiteral(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID > ? AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
        " AND MON$SYSTEM_FLAG = 0 AND MON$REMOTE_PROTOCOL IS NULL");
    QVariantList params{afterId};
    if (embedded) {
        // Several programs may share the file; only this process's engine runs our service.
        sql += QStringLiteral(" AND MON$SERVER_PID = ?");
        params << qint64(QCoreApplication::applicationPid());
    }
    executeSql(mon, tr, sql, params);
    tr.commit();
}

// Reads the output to the end, handing lines over and watching the cancel flag.
// `cancel` is called once when the flag is first seen set.
void pump(ServiceHandle &svc, const ServiceRun &run, const std::function<void()> &cancel,
          ServiceInput *input = nullptr)
{
    bool cancelled = false;
    try {
        for (;;) {
            QString line;
            ServiceHandle::Read r = svc.readLine(&line, input);
            if (r == ServiceHandle::Read::End) {
                // No more output does not mean the work is done: wait for its
                // end, then read once more, which brings the service's failure.
                if (!svc.running()) {
                    svc.readLine(&line, input);
                    break;
                }
                QThread::msleep(20);
                r = ServiceHandle::Read::Silent;
            }
            if (r == ServiceHandle::Read::Line && run.onLine)
                run.onLine(line);
            if (!cancelled && run.cancelRequested && run.cancelRequested()) {
                cancelled = true;
                if (cancel)
                    cancel();
            }
        }
    } catch (const DbError &) {
        if (cancelled)
            throw ServiceCancelled();
        throw;
    }
    if (cancelled)
        throw ServiceCancelled();
}

} // namespace

bool BackupVolume::isHead(const QByteArray &firstBytes)
{
    return firstBytes.size() >= HeadBytes && firstBytes.startsWith("InterBase/gbak,");
}

qint64 ValidationReport::errors() const
{
    qint64 n = 0;
    for (const Count &c : counts)
        if (!c.warning)
            n += c.value;
    return n;
}

qint64 ValidationReport::warnings() const
{
    qint64 n = 0;
    for (const Count &c : counts)
        if (c.warning)
            n += c.value;
    return n;
}

ServiceManager::ServiceManager(Credentials credentials) : credentials_(std::move(credentials)) {}

void ServiceManager::backup(const QString &database, const std::vector<BackupVolume> &volumes,
                            const BackupOptions &options, const ServiceRun &run)
{
    if (volumes.empty())
        throw DbError(QStringLiteral("no backup file"), QStringLiteral("backup"));
    const Where w = where(database);
    Spb req;
    req.tag(isc_action_svc_backup);
    req.string(isc_spb_dbname, w.path);
    for (size_t i = 0; i < volumes.size(); ++i) {
        req.string(isc_spb_bkp_file, localPath(volumes[i].path));
        if (volumes[i].maxBytes > 0)
            req.int32(isc_spb_bkp_length, quint32(volumes[i].maxBytes));
        else if (i + 1 < volumes.size())
            throw DbError(QStringLiteral("only the last backup file may be unlimited"), QStringLiteral("backup"));
    }
    quint32 opts = 0;
    if (options.ignoreChecksums)
        opts |= isc_spb_bkp_ignore_checksums;
    if (options.ignoreLimbo)
        opts |= isc_spb_bkp_ignore_limbo;
    if (options.noGarbageCollect)
        opts |= isc_spb_bkp_no_garbage_collect;
    if (opts)
        req.int32(isc_spb_options, opts);
    req.int32(isc_spb_verbint, kProgressInterval);

    // To stop a backup, the attachment it makes must be told from the others:
    // it is newer than this monitoring attachment.
    std::unique_ptr<Attachment> monitor;
    qint64 sinceId = 0;
    if (run.cancelRequested) {
        monitor = std::make_unique<Attachment>();
        monitor->attach(database, credentials_);
        sinceId = inTransaction(*monitor, TransactionOptions::readOnlyCommitted(), [&](Transaction &tr) {
            return queryValue(*monitor, tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        });
    }

    ServiceHandle svc(w.service, credentials_, w.embedded);
    ISC_STATUS_ARRAY st;
    if (!svc.start(req.bytes(), st))
        throw DbError(st, QStringLiteral("backup ") + database);
    pump(svc, run, [&] { cancelServiceAttachments(database, credentials_, sinceId, w.embedded); });
}

void ServiceManager::restore(const QStringList &backupFiles, const QString &database, const RestoreOptions &options,
                             const ServiceRun &run)
{
    if (backupFiles.isEmpty())
        throw DbError(QStringLiteral("no backup file"), QStringLiteral("restore"));
    const Where w = where(database);
    ServiceInput input(backupFiles);
    input.open();
    Spb req;
    req.tag(isc_action_svc_restore);
    // "stdin": the service reads the backup from what this process sends it.
    req.string(isc_spb_bkp_file, QByteArrayLiteral("stdin"));
    req.string(isc_spb_dbname, w.path);
    req.int32(isc_spb_options, options.replace ? isc_spb_res_replace : isc_spb_res_create);
    if (options.pageSize > 0)
        req.int32(isc_spb_res_page_size, quint32(options.pageSize));
    req.int32(isc_spb_verbint, kProgressInterval);

    ServiceHandle svc(w.service, credentials_, w.embedded);
    ISC_STATUS_ARRAY st;
    if (!svc.start(req.bytes(), st))
        throw DbError(st, QStringLiteral("restore ") + database);
    // A stop ends the backup's bytes, which fails a restore still reading
    // them; one building indexes is stopped through its attachment (the
    // database being built has no other). When neither reaches it, the run
    // goes on to its end and is then reported as cancelled.
    pump(
        svc, run,
        [&] {
            input.stop();
            try {
                cancelServiceAttachments(database, credentials_, 0, w.embedded);
            } catch (const DbError &) {
            }
        },
        &input);
}

ValidationReport ServiceManager::validate(const QString &database, bool ignoreChecksums)
{
    int opts = isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_check_db;
    if (ignoreChecksums)
        opts |= isc_spb_rpr_ignore_checksum;
    return repair(database, opts);
}

ValidationReport ServiceManager::mend(const QString &database)
{
    return repair(database, isc_spb_rpr_mend_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
}

ValidationReport ServiceManager::repair(const QString &database, int options)
{
    const Where w = where(database);
    Spb req;
    req.tag(isc_action_svc_repair);
    req.string(isc_spb_dbname, w.path);
    req.int32(isc_spb_options, quint32(options));

    // What validation found comes back as a failure: the summary heading and
    // a count per kind of damage. The engine hands it to whichever calls come
    // after the work ended (the start itself, later queries), sometimes in
    // pieces: the run is followed to its end and every count seen is kept.
    ValidationReport report;
    auto note = [&](const DbError &e) {
        if (!isValidationReport(e))
            throw e;
        if (!report.text.contains(e.text()))
            report.text += (report.text.isEmpty() ? QString() : QStringLiteral("\n")) + e.text();
        for (const StatusEntry &entry : e.entries()) {
            bool ok = false;
            const qint64 value = entry.args.value(0).toLongLong(&ok);
            if (!isValidationCount(entry.code) || !ok)
                continue;
            auto same = std::find_if(report.counts.begin(), report.counts.end(),
                                     [&](const ValidationReport::Count &c) { return c.code == entry.code; });
            if (same != report.counts.end()) {
                same->value = std::max(same->value, value);
                continue;
            }
            ValidationReport::Count c;
            c.code = entry.code;
            c.value = value;
            c.warning = entry.code >= kFirstWarningCount;
            report.counts.push_back(c);
        }
    };
    ServiceHandle svc(w.service, credentials_, w.embedded);
    ISC_STATUS_ARRAY st;
    if (!svc.start(req.bytes(), st))
        note(DbError(st, QStringLiteral("validate ") + database));
    for (int failures = 0; failures < 100;) {
        try {
            if (!svc.running())
                break;
        } catch (const DbError &e) {
            note(e);
            ++failures;
        }
        QThread::msleep(10);
    }
    for (int i = 0; i < 3; ++i) {
        try {
            QString line;
            if (svc.readLine(&line) == ServiceHandle::Read::End)
                break;
        } catch (const DbError &e) {
            note(e);
        }
    }
    return report;
}

void ServiceManager::shutdownFull(const QString &database)
{
    Spb props;
    props.byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full);
    props.int32(isc_spb_prp_attachments_shutdown, 0);
    setProperties(database, props.bytes(), QStringLiteral("shutdown "));
}

void ServiceManager::bringOnline(const QString &database)
{
    Spb props;
    props.byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    setProperties(database, props.bytes(), QStringLiteral("online "));
}

void ServiceManager::setProperties(const QString &database, const QByteArray &properties, const QString &what)
{
    const Where w = where(database);
    Spb req;
    req.tag(isc_action_svc_properties);
    req.string(isc_spb_dbname, w.path);
    ServiceHandle svc(w.service, credentials_, w.embedded);
    ISC_STATUS_ARRAY st;
    if (!svc.start(req.bytes() + properties, st))
        throw DbError(st, what + database);
    pump(svc, {}, {});
}

} // namespace fb
