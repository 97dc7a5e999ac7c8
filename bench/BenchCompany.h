#pragma once
// A large company database for benchmarks: `vouchers` balanced vouchers of
// `rows` rows each in fiscal year 1403, dated in order over the whole year,
// on a small chart. Built once from the schema template the build made
// (app/System.gdb) and kept at a fixed path in the temporary folder, so later
// runs reuse it. Header-only so that every bench program can include it.
#include "data/fb/Attachment.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/PersianDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace bench {

struct BigCompany {
    QString path;
    int vouchers = 0;
    int rowsPerVoucher = 0;
    int year = 1403;
    double buildSeconds = 0; // 0 when an existing file was reused
};

// The schema template beside the program (build/app/System.gdb).
inline QString schemaTemplate()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/System.gdb");
}

// Every bench program uses one engine root of its own in the temporary folder.
inline void prepareBenchEngine() { fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot")); }

inline qint64 countRows(fb::Attachment &db, const QString &table)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM ") + fb::checkedIdentifier(table))
            .toLongLong();
    });
}

inline BigCompany bigCompany(int vouchers = 100000, int rows = 10)
{
    prepareBenchEngine();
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

    fb::Attachment db;
    db.attach(building);
    const auto exec = [&](const QString &sql, const QVariantList &params = {}) {
        fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, params); });
    };
    for (const char *sql : {"INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (1403, 14030101, 14031230, 'N')",
                            "INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'dara')",
                            "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (1, 'group', 1)",
                            "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1, 1, 'cash', 'دائم')",
                            "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (2, 1, 'sales', 'موقت')",
                            "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1, 1, 'box')",
                            "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (2, 1, 'goods')"})
        exec(QString::fromUtf8(sql));

    // One block a day: the day's vouchers, each with its rows (debit rows on
    // account 1, credit rows on account 2, balanced).
    const QString block = QStringLiteral(
        "EXECUTE BLOCK (FIRSTCODE INTEGER = ?, N INTEGER = ?, NROWS INTEGER = ?, DAT INTEGER = ?) AS "
        "DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE C INTEGER; "
        "BEGIN "
        "  WHILE (I < N) DO BEGIN "
        "    C = FIRSTCODE + I; "
        "    INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
        "    VALUES (:C, 1, 1403, 0, :DAT, 'سند روزانه', 'تنظيم', 'سند معمولي', 1, "
        "            (:NROWS / 2) * 1000, (:NROWS / 2) * 1000); "
        "    J = 1; "
        "    WHILE (J <= NROWS) DO BEGIN "
        "      INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, USR, SYST, SYSC, SHRH, BEDH, BEST) "
        "      VALUES (:C, :J, :J, 2 - MOD(:J, 2), 1, 1, 1, 1, 'ردیف سند', "
        "              IIF(MOD(:J, 2) = 1, 1000, 0), IIF(MOD(:J, 2) = 0, 1000, 0)); "
        "      J = J + 1; "
        "    END "
        "    I = I + 1; "
        "  END "
        "END");
    const int days = 366; // 1403 is a leap year
    int code = 1;
    qint64 day = PersianDateToDayNumber(14030101);
    for (int d = 0; d < days; ++d, ++day) {
        const int n = int(qint64(vouchers) * (d + 1) / days - qint64(vouchers) * d / days);
        if (n > 0)
            exec(block, {code, n, rows, int(DayNumberToPersianDate(double(day)))});
        code += n;
        if (d % 60 == 59)
            std::printf("bench company: %d of %d vouchers written\n", code - 1, vouchers), std::fflush(stdout);
    }
    exec(QStringLiteral("SET GENERATOR GEN_SANAD_SHOM TO %1").arg(code - 1));
    db.detach();
    if (!QFile::rename(building, c.path))
        throw std::runtime_error("cannot place the bench company");
    c.buildSeconds = timer.nsecsElapsed() / 1e9;
    return c;
}

} // namespace bench
