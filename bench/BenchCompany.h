#pragma once
// Large company databases for benchmarks, written the way the voucher save
// writes them (prepared inserts of a header and its rows). Header-only so
// that every bench program can include it.
//
//   addChart(db); VoucherWriter w(db, tr); w.write(code, date, sortRows);
//   bench::bigCompany(100000, 10)  -- built once, kept in the temporary folder
#include "bench/BenchGoals.h"
#include "data/company/ScriptIndexes.h"
#include "data/fb/Attachment.h"
#include "data/fb/Decimal.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace bench {

constexpr int kYear = 1403;
constexpr int kRowsPerVoucher = 10;
inline const QString kDraft = QStringLiteral("تنظيم");
inline const QString kOrdinary = QStringLiteral("سند معمولي");

// An integer option "--name N" of the command line.
inline int intOption(const QStringList &args, const char *name, int fallback)
{
    const int i = int(args.indexOf(QLatin1String(name)));
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

inline double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The middle value of some timings (0 of none).
inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "median X ms (runs: ...)" of timings in milliseconds.
inline QString median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    QStringList all;
    for (double x : v)
        all << QString::number(x, 'f', 1);
    return QStringLiteral("median %1 ms (runs: %2)").arg(v[v.size() / 2], 0, 'f', 1).arg(all.join(u' '));
}

// A writable copy of the shared bench company at `to`.
inline void copyBenchCompany(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the bench company");
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// Switches a database's forced writes (gfix, through the process's engine root).
inline void setForcedWrites(const QString &path, bool on)
{
    if (QProcess::execute("gfix", {"-write", on ? "sync" : "async", path}) != 0)
        throw std::runtime_error("gfix -write failed");
}

// Every day of the year as yyyymmdd: months 1-6 have 31 days, 7-11 30, 12 29.
inline std::vector<int> daysOfYear(int year)
{
    std::vector<int> days;
    for (int m = 1; m <= 12; ++m) {
        const int n = m <= 6 ? 31 : (m <= 11 ? 30 : 29);
        for (int d = 1; d <= n; ++d)
            days.push_back(year * 10000 + m * 100 + d);
    }
    return days;
}

// Head group 1, group 11, general accounts 1101 and 1102 with subsidiary 1.
inline void addChart(fb::Attachment &db)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
        fb::executeSql(db, tr, "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)");
        for (int k : {1101, 1102}) {
            fb::executeSql(db, tr, "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, 11, 'کل', 'دائم')", {k});
            fb::executeSql(db, tr, "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, 'معین')", {k});
        }
    });
}

// Prepared inserts of a header and its rows, as the voucher save writes them.
class VoucherWriter {
public:
    VoucherWriter(fb::Attachment &db, fb::Transaction &tr, int rowsPerVoucher = kRowsPerVoucher)
        : rows_(rowsPerVoucher),
          header_(db, tr,
                  "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
                  "VALUES (?, 1, ?, ?, ?, ?, ?, 1, ?, ?)"),
          row_(db, tr,
               "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, BEST, USR, SYST, SYSC, SHRH) "
               "VALUES (?, ?, ?, ?, 1, ?, ?, 1, 0, 0, ?)"),
          sort_(db, tr, "EXECUTE PROCEDURE P_SANAD_SORT(?)")
    {
    }

    void write(int code, int date, bool sortRows)
    {
        const fb::Decimal amount(10000, 2); // 100.00 a row
        const fb::Decimal total(amount.value * (rows_ / 2), 2);
        header_.bindInt(0, code).bindInt(1, kYear).bindInt(2, date).bindText(3, QStringLiteral("سند آزمایشی"));
        header_.bindText(4, kDraft).bindText(5, kOrdinary).bindDecimal(6, total).bindDecimal(7, total);
        header_.execute();
        for (int r = 1; r <= rows_; ++r) {
            const bool debit = r <= rows_ / 2;
            row_.bindInt(0, code).bindInt(1, r).bindInt(2, r).bindInt(3, debit ? 1101 : 1102);
            if (debit)
                row_.bindDecimal(4, amount).bindNull(5);
            else
                row_.bindNull(4).bindDecimal(5, amount);
            row_.bindText(6, QStringLiteral("ردیف %1").arg(r));
            row_.execute();
        }
        if (sortRows)
            sort_.bindInt(0, code).execute();
    }

private:
    int rows_;
    fb::Statement header_, row_, sort_;
};

// The schema template beside the program (build/app/System.gdb).
inline QString schemaTemplate()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/System.gdb");
}

// The company schema script beside the program (build/app/company.sql).
inline QString companyScript()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/company.sql");
}

// Gives a company the script's indexes it lacks, as the program does when it
// opens one: a bench company made before an index joined the script is then
// measured with it (a bench program does not find the script beside itself).
inline void addMissingScriptIndexes(const QString &path)
{
    fb::Attachment db;
    db.attach(path);
    ScriptIndexes::createMissing(db, companyScript());
    db.detach();
}

struct BigCompany {
    QString path;
    int vouchers = 0;
    int rowsPerVoucher = 0;
    double buildSeconds = 0; // 0 when an existing file was reused
};

inline qint64 countRows(fb::Attachment &db, const QString &table)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM ") + fb::checkedIdentifier(table))
            .toLongLong();
    });
}

// A company of `vouchers` balanced vouchers of `rows` rows in fiscal year
// 1403 (with its SAL_MALI row), dated in order over the year. Kept at a fixed
// path in the temporary folder: a later run finds it complete and reuses it.
// The engine must be prepared (fb::prepareEngine) before.
inline BigCompany bigCompany(int vouchers = 100000, int rows = kRowsPerVoucher)
{
    BigCompany c;
    c.vouchers = vouchers;
    c.rowsPerVoucher = rows;
    c.path = QDir::tempPath() + QStringLiteral("/pel-bench-company-%1x%2.fdb").arg(vouchers).arg(rows);
    if (QFile::exists(c.path)) {
        fb::Attachment db;
        db.attach(c.path);
        const bool complete = countRows(db, QStringLiteral("SANAD_M")) == vouchers
            && countRows(db, QStringLiteral("SANAD_D")) == qint64(vouchers) * rows;
        db.detach();
        if (complete)
            return c;
        QFile::remove(c.path);
    }
    QElapsedTimer timer;
    timer.start();
    const QString building = c.path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(schemaTemplate(), building))
        throw std::runtime_error("schema template not found: build the project first");
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    {
        fb::Attachment db;
        db.attach(building);
        addChart(db);
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, "INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (?, ?, ?, 'N')",
                           {kYear, kYear * 10000 + 101, kYear * 10000 + 1230});
            const std::vector<int> days = daysOfYear(kYear);
            VoucherWriter w(db, tr, rows);
            for (int i = 0; i < vouchers; ++i)
                w.write(i + 1, days[size_t(i) * days.size() / size_t(vouchers)], false);
            fb::executeSql(db, tr, QStringLiteral("SET GENERATOR GEN_SANAD_SHOM TO %1").arg(vouchers));
        });
        db.detach();
    }
    if (!QFile::rename(building, c.path))
        throw std::runtime_error("cannot place the bench company");
    c.buildSeconds = timer.nsecsElapsed() / 1e9;
    return c;
}

// What the engine did for a connection so far: pages fetched and rows read.
// Unlike the times, these do not change with the machine's load, so they
// show whether some work grows with the year.
struct EngineWork {
    qint64 pageFetches = 0;
    qint64 rowsRead = 0;
    EngineWork operator-(const EngineWork &o) const { return {pageFetches - o.pageFetches, rowsRead - o.rowsRead}; }
    QString text() const { return QStringLiteral("%1 page fetches, %2 rows read").arg(pageFetches).arg(rowsRead); }
};

// This connection's counters: `columns` over the I/O statistics (I) and the
// record statistics (R) of the engine's monitoring tables; empty when none.
inline QVariantList connectionCounters(fb::Attachment &db, const QString &columns)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        const std::vector<QVariantList> r = fb::queryRows(
            db, tr,
            QStringLiteral("SELECT ") + columns
                + QStringLiteral(" FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
                                 "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                 "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        return r.empty() ? QVariantList{} : r.front();
    });
}

inline EngineWork engineWork(fb::Attachment &db)
{
    const QVariantList v =
        connectionCounters(db, QStringLiteral("I.MON$PAGE_FETCHES, R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS"));
    return v.isEmpty() ? EngineWork{} : EngineWork{v.value(0).toLongLong(), v.value(1).toLongLong()};
}

// What the engine wrote for a connection so far: pages read from disk,
// written, fetched and marked dirty, and records updated, plus the old
// versions and index entries cleaned away (backouts, purges, expunges).
// Load-independent like EngineWork.
struct EngineWriteWork {
    qint64 pageReads = 0, pageWrites = 0, pageFetches = 0, pageMarks = 0;
    qint64 recordUpdates = 0, recordInserts = 0, backouts = 0, purges = 0, expunges = 0;
    EngineWriteWork operator-(const EngineWriteWork &o) const
    {
        return {pageReads - o.pageReads,         pageWrites - o.pageWrites,       pageFetches - o.pageFetches,
                pageMarks - o.pageMarks,         recordUpdates - o.recordUpdates, recordInserts - o.recordInserts,
                backouts - o.backouts,           purges - o.purges,               expunges - o.expunges};
    }
    QString text() const
    {
        return QStringLiteral("page reads %1, writes %2, fetches %3, marks %4; records updated %5, inserted %6, "
                              "backouts %7, purges %8, expunges %9")
            .arg(pageReads).arg(pageWrites).arg(pageFetches).arg(pageMarks).arg(recordUpdates).arg(recordInserts)
            .arg(backouts).arg(purges).arg(expunges);
    }
};

inline EngineWriteWork engineWriteWork(fb::Attachment &db)
{
    const QVariantList v = connectionCounters(
        db, QStringLiteral("I.MON$PAGE_READS, I.MON$PAGE_WRITES, I.MON$PAGE_FETCHES, I.MON$PAGE_MARKS, "
                           "R.MON$RECORD_UPDATES, R.MON$RECORD_INSERTS, R.MON$RECORD_BACKOUTS, "
                           "R.MON$RECORD_PURGES, R.MON$RECORD_EXPUNGES"));
    if (v.isEmpty())
        return EngineWriteWork{};
    const auto at = [&v](int i) { return v.value(i).toLongLong(); };
    return EngineWriteWork{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
}

} // namespace bench
