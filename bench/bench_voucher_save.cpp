// Saving vouchers through the data module's voucher rules on a large year:
// a company with 100,000 vouchers of 10 rows in one fiscal year, then
//  - the median time to save a 20-row voucher dated last (header post: the
//    checks, the update transaction under the year's lock, commit, re-read),
//    and the same dated first (every later serial moves up);
//  - the throughput of 8 workstation processes saving 20-row vouchers at
//    once (embedded engine, one shared file), with the update transaction
//    in no-wait mode (busy lock retried every 300 ms) and with a 1 s lock
//    timeout (the next saver wakes as soon as the lock row is free).
//
//   bench_voucher_save [--vouchers N] [--savers N] [--seconds S] [--async] [--keep]
//
// --async measures with the database's forced writes off (the engine's work
// without the disk's); a company database keeps them on.
#include "bench/BenchCompany.h"
#include "bench/SaverProcesses.h"
#include "bench/VoucherSaveSession.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

using bench::kYear;
using bench::kRows;
using bench::openWorkstation;
using bench::saveVoucher;
using bench::Timing;
using Session_ = bench::Workstation;

using bench::median;
using bench::ms;

// Worker process: opens the company and saves for the given seconds (bench/SaverProcesses.h).
int runWorker(const QStringList &a)
{
    fb::prepareEngine(a.value(4));
    Session_ s = openWorkstation(a.value(0), a.value(1), a.value(3).toInt());
    return bench::saveUntilTimeIsUp(s, a.value(2).toInt());
}

// Starts `n` workers, lets them save for `seconds` and returns saves per second.
double throughput(const QString &path, const QString &tpl, const QString &engineRoot, int n, int seconds,
                  int lockTimeout)
{
    std::vector<QStringList> workers;
    for (int i = 0; i < n; ++i)
        workers.push_back({path, tpl, QString::number(seconds), QString::number(lockTimeout),
                           engineRoot + QStringLiteral("-w%1").arg(i)});
    const bench::SaverCounts c = bench::runSaverProcesses(workers, seconds);
    if (c.refused)
        std::printf("    (%d saves refused)\n", c.refused);
    return double(c.saved) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const std::optional<int> workerExit = bench::runIfWorker(args, runWorker))
        return *workerExit;
    const auto intArg = [&](const char *name, int fallback) { return bench::intOption(args, name, fallback); };
    const int vouchers = intArg("--vouchers", 100000);
    const int savers = intArg("--savers", 8);
    const int seconds = intArg("--seconds", 10);
    const bool keep = args.contains("--keep");
    const bool async = args.contains("--async");

    QTemporaryDir dir(QDir::tempPath() + "/bench_voucher_save-XXXXXX");
    dir.setAutoRemove(!keep);
    const QString root = dir.path() + "/engine";
    fb::prepareEngine(root);
    const QString tpl = bench::schemaTemplate();
    const QString path = dir.path() + "/bench.fdb";
    try {
        // The shared large company, copied: the saves below change it.
        QElapsedTimer t;
        t.start();
        const bench::BigCompany big = bench::bigCompany(vouchers, 10);
        bench::copyBenchCompany(big.path, path);
        bench::setForcedWrites(path, !async); // a company database keeps them on
        std::printf("bench_voucher_save: %d vouchers x 10 rows in fiscal year %d (ready in %.1f s), forced writes %s\n",
                    vouchers, kYear, ms(t) / 1000, async ? "off" : "on");

        t.restart();
        Session_ s = openWorkstation(path, tpl, 0);
        std::printf("open the company in the data module (all %d headers read): %.0f ms\n",
                    s.dm->sanad_m.recordCount(), ms(t));

        const bench::Saves last = bench::saveDatedLast(s, 9);
        std::printf("(a) save a %d-row voucher dated last (header post: checks, lock, write, commit, re-read): %s\n",
                    kRows, qPrintable(median(last.save)));
        std::printf("    entering its header and rows into the caches (row checks included): %s\n",
                    qPrintable(median(last.entry)));
        std::vector<double> firstSave;
        for (int i = 0; i < 3; ++i) {
            const Timing tm = saveVoucher(s, kYear * 10000 + 101);
            if (!tm.saved)
                throw std::runtime_error("a voucher dated first was not saved");
            firstSave.push_back(tm.save);
        }
        std::printf("(b) save a %d-row voucher dated first (every later serial +1, list re-read): %s\n", kRows,
                    qPrintable(median(firstSave)));
        MessageDialog::setAnswerer(nullptr);
        s.dm->Disconnect();

        std::printf("(c) %d savers at once, %d s, 20-row vouchers dated last:\n", savers, seconds);
        std::printf("    no-wait update transaction (busy lock retried every 300 ms): %.1f saves/s\n",
                    throughput(path, tpl, root, savers, seconds, 0));
        std::printf("    1 s lock timeout (the next saver takes the lock when it is freed): %.1f saves/s\n",
                    throughput(path, tpl, root, savers, seconds, 1));
        std::printf("    one saver alone: %.1f saves/s\n", throughput(path, tpl, root, 1, seconds, 0));
        if (keep)
            std::printf("database kept: %s\n", qPrintable(path));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_voucher_save failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
