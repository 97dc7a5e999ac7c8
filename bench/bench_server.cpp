// Saving vouchers over a Firebird server on loopback beside the embedded
// engine, in the same run, on a company of 100,000 vouchers of 10 rows in one
// fiscal year (the shared bench company, copied once for each road):
//  - the median time to save a 20-row voucher dated last, embedded and
//    through the server (the tests' private server: Debian's server program,
//    its own root, port and administrator);
//  - eight workstation processes saving 20-row vouchers at once through the
//    server: saves per second in all and per workstation.
//
//   bench_server [--vouchers N] [--savers N] [--seconds S]
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "bench/SaverProcesses.h"
#include "bench/VoucherSaveSession.h"
#include "data/fb/Engine.h"
#include "data/session/InstallSettings.h"
#include "tests/common/PrivateFirebirdServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

using bench::kYear;
using bench::median;
using bench::ms;

using bench::goal;
using bench::medianOf;
using bench::saveDatedLast;
using bench::Saves;

// Worker process: signs in with the installation settings of its working
// folder (PEL_WORK_DIR) and saves for the given seconds (bench/SaverProcesses.h).
int runWorker(const QStringList &a)
{
    fb::prepareEngine(a.value(3));
    bench::Workstation s = bench::openWorkstation(a.value(0), a.value(1), 0, InstallSettings::DatabaseAdmin());
    return bench::saveUntilTimeIsUp(s, a.value(2).toInt());
}

bench::SaverCounts saversAtOnce(const QString &db, const QString &tpl, const QString &workDir,
                                const QString &engineRoot, int n, int seconds)
{
    std::vector<QStringList> workers;
    for (int i = 0; i < n; ++i)
        workers.push_back({db, tpl, QString::number(seconds), engineRoot + QStringLiteral("-w%1").arg(i)});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_WORK_DIR", workDir);
    return bench::runSaverProcesses(workers, seconds, env);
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

    QTemporaryDir dir(QDir::tempPath() + "/bench_server-XXXXXX");
    const QString root = dir.path() + "/engine";
    fb::prepareEngine(root);
    const QString tpl = bench::schemaTemplate();
    try {
        QElapsedTimer t;
        t.start();
        const bench::BigCompany big = bench::bigCompany(vouchers, 10);
        const QString embedded = dir.path() + "/embedded.fdb";
        const QString served = dir.path() + "/served.fdb";
        for (const QString &copy : {embedded, served}) {
            bench::copyBenchCompany(big.path, copy);
            bench::setForcedWrites(copy, true); // a company database keeps them on
        }
        testsupport::PrivateFirebirdServer server;
        const QString workDir = dir.path() + "/work";
        QDir().mkpath(workDir);
        server.writeInstallSettings(workDir);
        std::printf("bench_server: %d vouchers x 10 rows in fiscal year %d (ready in %.1f s); server %s (pid %lld)\n",
                    vouchers, kYear, ms(t) / 1000, qPrintable(server.address()), server.processId());

        Saves local, remote;
        {
            t.restart();
            bench::Workstation s = bench::openWorkstation(embedded, tpl, 0);
            std::printf("embedded: open the company in the data module: %.0f ms\n", ms(t));
            local = saveDatedLast(s, 9);
            s.dm->Disconnect();
        }
        {
            t.restart();
            bench::Workstation s = bench::openWorkstation(server.connection(served), tpl, 0, server.admin());
            std::printf("server:   open the company in the data module: %.0f ms\n", ms(t));
            remote = saveDatedLast(s, 9);
            s.dm->Disconnect();
        }
        MessageDialog::setAnswerer(nullptr);
        std::printf("save a 20-row voucher dated last (median of 9): embedded %s, over the loopback server %s\n",
                    qPrintable(median(local.save)), qPrintable(median(remote.save)));
        std::printf("entering its header and rows (row checks included): embedded %s, over the server %s\n",
                    qPrintable(median(local.entry)), qPrintable(median(remote.entry)));

        const bench::SaverCounts many = saversAtOnce(server.connection(served), tpl, workDir, root, savers, seconds);
        QStringList each;
        for (int n : many.perWorkstation)
            each << QString::number(double(n) / seconds, 'f', 1);
        const double perSecond = double(many.saved) / seconds;
        std::printf("%d savers over the server, %d s: %.1f saves/s in all, per workstation %s saves/s%s\n", savers,
                    seconds, perSecond, qPrintable(each.join(", ")),
                    many.refused ? qPrintable(QStringLiteral(" (%1 refused)").arg(many.refused)) : "");

        const double remoteMs = medianOf(remote.save), localMs = medianOf(local.save);
        goal("20-row voucher save over the loopback server", QStringLiteral("%1 ms").arg(remoteMs, 0, 'f', 1),
             "<= 250 ms", remoteMs <= 250);
        goal("server save against the embedded save", QStringLiteral("x%1").arg(remoteMs / std::max(localMs, 0.001), 0, 'f', 2),
             "<= x2", remoteMs <= 2 * localMs);
        goal(QStringLiteral("%1 savers over the server").arg(savers), QStringLiteral("%1 saves/s").arg(perSecond, 0, 'f', 1),
             ">= 8 saves/s", perSecond >= 8);
        goal("every saver's saves went through", QStringLiteral("%1 refused").arg(many.refused), "0 refused",
             many.refused == 0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_server failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
