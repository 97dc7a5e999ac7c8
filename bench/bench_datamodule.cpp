// Opening a company with the data module: connect, open every working table
// (openWorkingTables) and switch to the fiscal year, on a company of 100,000 vouchers of
// 10 rows in one year. Goal: under 1 s. Also shows what the voucher tables
// hold after opening, what reading the earlier headers costs when the user
// goes back to them, and the slowest tables.
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What bringing the voucher window forward reads again: the accounts,
// detail accounts and groups it looks codes up in, and the headers with the
// current voucher's rows.
void rereadForVoucherWindow(DataModule &dm, const char *where, double targetMs)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer r;
        r.start();
        for (fb::Dataset *ds : {&dm.koll, &dm.moin, &dm.Tfsl, &dm.person, &dm.GSnd, &dm.sanad_m})
            ds->refreshIfIdle();
        runs.push_back(r.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("datamodule: voucher window brought forward %s re-reads koll %d, moin %d, person %d rows and "
                "%s headers in median %.1f ms, max %.1f ms\n",
                where, dm.koll.recordCount(), dm.moin.recordCount(), dm.person.recordCount(),
                dm.sanad_m.isPartial() ? "the last 500" : "all", runs[runs.size() / 2], runs.back());
    bench::goal((std::string("voucher window brought forward ") + where + ", median").c_str(), runs[runs.size() / 2],
                " ms", targetMs);
}

double openOnce(const QString &path, bool details)
{
    QElapsedTimer t;
    t.start();
    DataModule dm;
    dm.TemplatePath = bench::schemaTemplate();
    dm.Connect(path);
    Session().Label_Year = QStringLiteral("1403");
    if (!dm.openWorkingTables())
        std::printf("datamodule: openWorkingTables reported a table that did not open\n");
    dm.makeYearCurrent(QStringLiteral("1403"));
    const double ms = t.nsecsElapsed() / 1e6;
    if (details) {
        std::printf("datamodule: after opening, sanad_m has read its last %s headers, sanad_d holds %d rows "
                    "(current voucher %lld)\n",
                    dm.sanad_m.isPartial() ? "500" : "(all)", dm.sanad_d.recordCount(),
                    dm.sanad_m.asInt(QStringLiteral("CODE")));
        rereadForVoucherWindow(dm, "on the last voucher", 100);
        QElapsedTimer rest;
        rest.start();
        dm.sanad_m.first(); // the user goes back to the first voucher: the earlier headers are read
        std::printf("datamodule: going to the first voucher reads all %d headers in %.1f ms\n",
                    dm.sanad_m.recordCount(), rest.nsecsElapsed() / 1e6);
        rereadForVoucherWindow(dm, "on the first voucher", 1000);
        // Each table again on its own, to see where the time goes.
        std::vector<std::pair<double, QString>> each;
        for (fb::Dataset *ds : dm.WorkingTables())
            ds->close();
        for (fb::Dataset *ds : dm.WorkingTables()) {
            QElapsedTimer e;
            e.start();
            dm.openOrRepairTable(*ds);
            each.emplace_back(e.nsecsElapsed() / 1e6, ds->name());
        }
        std::sort(each.rbegin(), each.rend());
        for (size_t i = 0; i < 3 && i < each.size(); ++i)
            std::printf("datamodule:   %-12s %.1f ms\n", qPrintable(each[i].second), each[i].first);
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot"));
    const bench::BigCompany c = bench::bigCompany(100000, 10);
    if (c.buildSeconds > 0)
        std::printf("datamodule: built the company (%d vouchers x %d rows) in %.1f s\n", c.vouchers,
                    c.rowsPerVoucher, c.buildSeconds);
    else
        std::printf("datamodule: reused %s\n", qPrintable(c.path));
    {
        // The engine's own start in this process is not the data module's.
        fb::Attachment warm;
        warm.attach(c.path);
        warm.detach();
    }
    const double first = openOnce(c.path, true);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(openOnce(c.path, false));
    std::sort(runs.begin(), runs.end());
    std::printf("datamodule: open company (connect, all tables, year switch): first %.1f ms, "
                "median %.1f ms, max %.1f ms (goal < 1000 ms)\n",
                first, runs[runs.size() / 2], runs.back());
    bench::goal("open company, median", runs[runs.size() / 2], " ms", 1000);
    return 0;
}
