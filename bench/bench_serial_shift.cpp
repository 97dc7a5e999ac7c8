// What a back-dated save costs on a large year, and where that cost goes:
// on a copy of the shared bench company (N vouchers of 10 rows in one year)
//  (a) a voucher saved on the year's first day (every later serial moves
//      up by one), then the next read of the year, which cleans away the
//      old record versions and index entries the move left;
//  (b) the move alone (the serial procedure's statement over every later
//      voucher, up and back down), as the save runs it;
//  (c) the same with the header's update triggers switched off;
//  (d) the same with the indexes that hold the serial switched off;
// each with the engine's counters of this connection (page reads, writes,
// fetches and marks; records updated; old versions cleaned), which do not
// change with the machine's load, and the time per moved voucher.
//
//   bench_serial_shift [--vouchers N] [--runs N] [--async] [--cache PAGES]
//
// --cache gives the engine a page cache of PAGES pages (its own default
// otherwise), to tell the pages the move must write from those a small
// cache writes and reads again.
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using bench::kYear;
using bench::ms;

const char *const SerialIndexes[] = {"SNDM_DATE", "SNDM_SHOM", "SNDM_YEAR_SHOM_DESC"};
const char *const UpdateTriggers[] = {"SANAD_SHOM_U", "SANAD_AFTER_POST"};

struct Measured {
    double ms = 0;
    bench::EngineWriteWork work;
};

Measured measure(fb::Attachment &db, const std::function<void()> &step)
{
    const bench::EngineWriteWork before = bench::engineWriteWork(db);
    QElapsedTimer t;
    t.start();
    step();
    Measured m{ms(t), {}};
    m.work = bench::engineWriteWork(db) - before;
    return m;
}

void print(const char *what, const Measured &m, qint64 moved)
{
    std::printf("%s: %.1f ms, %.1f us per moved voucher\n    %s\n", what, m.ms, moved > 0 ? m.ms * 1000 / moved : 0.0,
                qPrintable(m.work.text()));
}

void run(fb::Attachment &db, const QString &sql, const QVariantList &params = {})
{
    fb::inTransaction(db, fb::TransactionOptions::update(),
                      [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, params); });
}

void readYear(fb::Attachment &db)
{
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::queryValue(db, tr, "SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = ? AND SHOM > 0", {kYear});
    });
}

// The serial procedure's own statement, with the triggers' flag set (the
// procedure keeps its compiled plan, which an index switched off breaks).
void moveSerials(fb::Attachment &db, int from, int step)
{
    fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        fb::queryValue(db, tr, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'PEL$SHIFT_SHOM', '1') FROM RDB$DATABASE");
        fb::executeSql(db, tr, "UPDATE SANAD_M SET SHOM = SHOM + ? WHERE FYEAR = ? AND SHOM BETWEEN ? AND 1e15",
                       {step, kYear, from});
    });
}

// The move up by one of every serial from 2 on, then back down.
void moveUpAndDown(fb::Attachment &db, int runs, qint64 moved, const char *what)
{
    for (int i = 0; i < runs; ++i) {
        print(qPrintable(QStringLiteral("%1, up").arg(QLatin1String(what))),
              measure(db, [&] { moveSerials(db, 2, 1); }), moved);
        print("    next read of the year", measure(db, [&] { readYear(db); }), moved);
        print(qPrintable(QStringLiteral("%1, down").arg(QLatin1String(what))),
              measure(db, [&] { moveSerials(db, 3, -1); }), moved);
        print("    next read of the year", measure(db, [&] { readYear(db); }), moved);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vouchers = 10000, runs = 2;
    bool async = false;
    int cachePages = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--vouchers" && i + 1 < args.size())
            vouchers = args[++i].toInt();
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--async")
            async = true;
        else if (args[i] == "--cache" && i + 1 < args.size())
            cachePages = args[++i].toInt();
    }
    try {
        QTemporaryDir engineRoot(QDir::tempPath() + "/bench_serial_shift-engine-XXXXXX");
        if (cachePages > 0) {
            QFile conf(engineRoot.path() + "/firebird.conf");
            conf.open(QIODevice::WriteOnly);
            conf.write(QStringLiteral("ServerMode = SuperClassic\nDefaultDbCachePages = %1\n").arg(cachePages).toUtf8());
            conf.close();
            fb::prepareEngine(engineRoot.path());
        } else {
            fb::prepareEngine();
        }
        const bench::BigCompany big = bench::bigCompany(vouchers, bench::kRowsPerVoucher);
        QTemporaryDir dir(QDir::tempPath() + "/bench_serial_shift-XXXXXX");
        const QString path = dir.path() + "/company.fdb";
        bench::copyBenchCompany(big.path, path);
        bench::addMissingScriptIndexes(path);
        if (async)
            bench::setForcedWrites(path, false);
        fb::Attachment db;
        db.attach(path);
        std::printf("bench_serial_shift: %d vouchers x %d rows, forced writes %s, page cache %s\n", vouchers,
                    bench::kRowsPerVoucher, async ? "off" : "on",
                    cachePages > 0 ? qPrintable(QString::number(cachePages)) : "engine default");
        readYear(db);
        const qint64 moved = vouchers - 1;

        int code = vouchers + 1;
        const int firstDay = bench::daysOfYear(kYear).front();
        Measured lastSave;
        for (int i = 0; i < runs; ++i) {
            lastSave = measure(db, [&] {
                fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
                    bench::VoucherWriter(db, tr).write(code++, firstDay, true);
                });
            });
            print("(a) save a voucher dated on the year's first day", lastSave, vouchers + i);
            print("    next read of the year", measure(db, [&] { readYear(db); }), vouchers + i);
        }
        const qint64 shifted = moved + runs;
        moveUpAndDown(db, runs, shifted, "(b) the move alone");

        for (const char *t : UpdateTriggers)
            run(db, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(t)));
        moveUpAndDown(db, runs, shifted, "(c) the move, the header's update triggers off");
        for (const char *t : UpdateTriggers)
            run(db, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QLatin1String(t)));

        for (const char *ix : SerialIndexes)
            run(db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(ix)));
        moveUpAndDown(db, runs, shifted, "(d) the move, the indexes holding the serial off");
        for (const char *ix : SerialIndexes)
            run(db, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(ix)));
        db.detach();
        // The shift is one set-based update of the later headers: one record
        // written per moved voucher, no row and no trigger writing more.
        const qint64 movedBySave = vouchers + runs - 1;
        bench::goal("records updated per moved voucher by a back-dated save",
                    double(lastSave.work.recordUpdates) / double(movedBySave), "", 1.01);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_serial_shift failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
