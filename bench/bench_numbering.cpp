// Voucher numbering on a large year: builds a company with 100,000 vouchers
// of 10 rows in one fiscal year, then times saving one more voucher dated
// last (no serial moves) and dated first (every later serial moves up).
//
//   bench_numbering [--vouchers N] [--cache PAGES] [--async] [--keep]
//
// --cache writes "DefaultDbCachePages = PAGES" into the engine's private
// configuration (default: the engine's own default). --async switches the
// database's forced writes off (gfix), to tell the engine's work from the
// disk's: a company database keeps them on. --keep leaves the database in
// the temporary folder and prints its path.
#include "data/fb/Attachment.h"
#include "data/fb/Decimal.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "bench/BenchCompany.h"
#include "data/schema/CompanySchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::addChart;
using bench::daysOfYear;
using bench::kRowsPerVoucher;
using bench::kYear;
using bench::VoucherWriter;

using bench::median;
using bench::ms;

struct Company {
    fb::Attachment &db;
    int nextCode = 1;
};

// One save in its own update transaction, timed from start to commit.
double timedSave(Company &c, int date)
{
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(c.db, fb::TransactionOptions::update());
    tr.start();
    VoucherWriter w(c.db, tr);
    w.write(c.nextCode++, date, true);
    tr.commit();
    return ms(t);
}

double timedDelete(Company &c, int code)
{
    QElapsedTimer t;
    t.start();
    fb::inTransaction(c.db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        fb::executeSql(c.db, tr, "DELETE FROM SANAD_M WHERE CODE = ?", {code});
    });
    return ms(t);
}

// Reads every header of the year once: also cleans up the old record
// versions that the last renumbering left behind.
double timedSweepRead(Company &c)
{
    QElapsedTimer t;
    t.start();
    fb::inTransaction(c.db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::queryValue(c.db, tr, "SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = ? AND SHOM > 0", {kYear});
    });
    return ms(t);
}

QString checkSerials(Company &c)
{
    return fb::inTransaction(c.db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        const auto r = fb::queryRows(c.db, tr,
                                     "SELECT COUNT(*), MIN(SHOM), MAX(SHOM), COUNT(DISTINCT SHOM) FROM SANAD_M "
                                     "WHERE FYEAR = ?",
                                     {kYear});
        return QStringLiteral("%1 vouchers, serials %2..%3, %4 distinct")
            .arg(r[0][0].toLongLong())
            .arg(r[0][1].toDouble())
            .arg(r[0][2].toDouble())
            .arg(r[0][3].toLongLong());
    });
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vouchers = 100000;
    int cachePages = 0;
    bool keep = false;
    bool async = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--vouchers" && i + 1 < args.size())
            vouchers = args[++i].toInt();
        else if (args[i] == "--cache" && i + 1 < args.size())
            cachePages = args[++i].toInt();
        else if (args[i] == "--keep")
            keep = true;
        else if (args[i] == "--async")
            async = true;
    }

    QTemporaryDir dir(QDir::tempPath() + "/bench_numbering-XXXXXX");
    dir.setAutoRemove(!keep);
    const QString root = dir.path() + "/engine";
    QDir().mkpath(root);
    if (cachePages > 0) {
        QFile conf(root + "/firebird.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("ServerMode = SuperClassic\nDefaultDbCachePages = %1\n").arg(cachePages).toUtf8());
    }
    fb::prepareEngine(root);

    const QString script = QCoreApplication::applicationDirPath() + "/../app/company.sql";
    const QString path = dir.path() + "/bench.fdb";
    fb::Attachment db;
    try {
        schema::createCompanyDatabase(db, path, script);
        if (async) {
            db.detach();
            bench::setForcedWrites(path, false);
            db.attach(path);
        }
        addChart(db);
        Company c{db};
        const std::vector<int> days = daysOfYear(kYear);

        std::printf("bench_numbering: %d vouchers x %d rows in fiscal year %d, page cache %s, forced writes %s\n",
                    vouchers, kRowsPerVoucher, kYear,
                    cachePages > 0 ? qPrintable(QString::number(cachePages)) : "engine default", async ? "off" : "on");
        QElapsedTimer t;
        t.start();
        {
            fb::Transaction tr(db, fb::TransactionOptions::readWrite());
            tr.start();
            VoucherWriter w(db, tr);
            for (int i = 0; i < vouchers; ++i)
                w.write(c.nextCode++, days[size_t(i) * days.size() / size_t(vouchers)], false);
            tr.commit();
        }
        std::printf("build data set (one transaction, prepared inserts, date order): %.1f s\n", ms(t) / 1000);
        std::printf("  %s\n", qPrintable(checkSerials(c)));

        std::vector<double> last, first, sweep, del;
        for (int i = 0; i < 5; ++i)
            last.push_back(timedSave(c, days.back()));
        std::printf("(a) save a voucher dated last (10 rows, row sort, commit): %s\n", qPrintable(median(last)));

        std::vector<int> firstCodes;
        for (int i = 0; i < 3; ++i) {
            firstCodes.push_back(c.nextCode);
            first.push_back(timedSave(c, days.front()));
            sweep.push_back(timedSweepRead(c));
        }
        std::printf("(b) save a voucher dated first (every later serial +1): %s\n", qPrintable(median(first)));
        std::printf("    next full read of the year (cleans the old versions): %s\n", qPrintable(median(sweep)));
        for (int code : firstCodes)
            del.push_back(timedDelete(c, code));
        std::printf("    delete a voucher dated first (every later serial -1): %s\n", qPrintable(median(del)));
        std::printf("  %s\n", qPrintable(checkSerials(c)));

        // Removing a whole year (copying a company keeps chosen years only).
        t.restart();
        fb::inTransaction(db, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, "EXECUTE PROCEDURE P_SANAD_DELETE_YEAR(?)", {kYear});
        });
        std::printf("delete the whole year (P_SANAD_DELETE_YEAR): %.1f s\n", ms(t) / 1000);
        if (keep)
            std::printf("database kept: %s\n", qPrintable(path));
        db.detach();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_numbering failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
