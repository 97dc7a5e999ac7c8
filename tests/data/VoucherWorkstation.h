#pragma once
// Several workstations saving and deleting vouchers of one fiscal year at
// once: worker processes (copies of the running test program, in the test
// VoucherWorker.Run, which does nothing unless a parent passes it a database)
// each open the same company with their own data module and voucher rules,
// and log every save and delete they finish. Afterwards the year must hold
// serials 1..N in date order, every stored voucher balanced (or temporary),
// and every save a worker reported must be there unless a worker deleted it.
//
// PEL_VOUCHER_SECONDS sets how long the workers run (default 12);
// PEL_VOUCHER_LOCK_TIMEOUT gives the workers' update transaction a lock timeout in
// seconds instead of no wait.
#include "tests/data/VoucherBench.h"

#include <QProcess>
#include <QSet>
#include <QString>
#include <vector>

namespace testsupport {

constexpr int kVoucherWorkers = 8;

int voucherWorkSeconds();

// Starts one worker. `role` "work" saves and deletes until its time is up;
// "stall" stops inside its first save (printing "APPLIED <code>") and waits
// to be killed. `db` is the connection string (a file, or "host/port:/file"
// through a server); a server's administrator comes from the installation
// settings of `workDir` (empty: the worker's own).
QProcess *startVoucherWorker(const QString &role, const QString &db, const QString &tpl, int id, const QString &log,
                             const QString &workDir = {});

// What the workers reported: saved and deleted voucher codes, and per
// workstation how many saves went through and the longest one took.
struct VoucherWorkerReports {
    QSet<int> saved, deleted;
    int lines = 0;
    std::vector<int> savesOf = std::vector<int>(kVoucherWorkers, 0);
    std::vector<int> longestMsOf = std::vector<int>(kVoucherWorkers, 0);
    std::vector<int> longestLockWaitMsOf = std::vector<int>(kVoucherWorkers, 0);
};
// How evenly the workstations were served: each one's saves against the mean,
// and the longest a single save took (waiting for the lock included).
void printServiceFigures(const VoucherWorkerReports &r);
VoucherWorkerReports readVoucherWorkerReports(const QString &folder);

// Starts kVoucherWorkers workers with logs in `logFolder`, waits for them and
// checks their exit; the reports they wrote.
VoucherWorkerReports runVoucherWorkers(const QString &db, const QString &tpl, const QString &logFolder,
                                       const QString &workDir = {});

// The year 1403's invariants, checked on the stored data.
void expectConsistentYear(VoucherBench &b);
// Every reported save is stored unless reported deleted; no reported delete is stored.
void expectReportsStored(VoucherBench &b, const VoucherWorkerReports &r);

bool storedVoucher(VoucherBench &b, int code);

} // namespace testsupport
