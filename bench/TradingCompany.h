/*
 * Builds a balanced, reproducible Firebird company for timing reports, or hands back the one an
 * earlier run left in the temporary folder. The voucher count from the command line names the
 * file, sets how many vouchers are written and decides whether an existing file counts as
 * complete. A new company is loaded under a temporary name and moved to its final path as the last
 * step. The build time ties the builder to the printed line: zero means the file was reused.
 */
#pragma once
// The trading company of the report benchmarks: 100,000 vouchers of 10 rows
// in one fiscal year over 20 general accounts of 5 subsidiaries each and 200
// detail accounts (general account 1101 takes the first row of every
// voucher); built once at a path of its own and reused while complete.
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"

#include <cstdio>

namespace bench {

// The options of the report benchmarks: --vouchers N, --runs N.
struct BenchArgs {
    int vouchers = 100000;
    int runs = 5;
};
// Looks at every argument as a possible option name, starting after the program name, so an option
// given last without a value is ignored. Text that is not a number gives 0 vouchers, while runs
// are raised to at least 1.
inline BenchArgs benchArgs(const QStringList &args)
{
    BenchArgs a;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vouchers"))
            a.vouchers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            a.runs = std::max(1, args[i + 1].toInt());
    }
    return a;
}
inline void printCompany(int vouchers, double buildSeconds)
{
    // The pointer from qPrintable lives only until the end of this statement, so the text has to
    // be built inside the call.
    std::printf("company: %d vouchers x 10 rows (%s)\n", vouchers,
                buildSeconds > 0 ? qPrintable(QStringLiteral("built in %1 s").arg(buildSeconds, 0, 'f', 1)) : "reused");
}

// Must stay a multiple of 5: the groups are counted as kGenerals / 5, and account g belongs to
// group 11 + g / 5.
constexpr int kGenerals = 20;
constexpr int kSubsidiaries = 5;
constexpr int kDetails = 200;

// General account g (0..19): code 1101 + g, group 11 + g / 5.
inline int generalCode(int g) { return 1101 + g; }

// The company of this benchmark, at a path of its own (other benchmarks
// change theirs); built once and reused while complete.
inline QString tradingCompany(int vouchers, double *buildSeconds)
{
    const QString path = QDir::tempPath() + QStringLiteral("/pel-trial-balance-bench-%1x10.fdb").arg(vouchers);
    *buildSeconds = 0;
    if (QFile::exists(path)) {
        fb::Attachment db;
        db.attach(path);
        // The row count is the completeness test, widened to 64 bits before multiplying. A file
        // with another count is detached first, then removed and built again.
        const bool complete = countRows(db, QStringLiteral("SANAD_D")) == qint64(vouchers) * 10;
        db.detach();
        if (complete)
            return path;
        QFile::remove(path);
    }
    QElapsedTimer timer;
    timer.start();
    // An interrupted build leaves only this name behind, never a partial file at the final path.
    // The leftover goes first because QFile::copy does not overwrite.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(schemaTemplate(), building))
        throw std::runtime_error("schema template not found: build the project first");
    // The copy takes over the template's permissions, so a read-only template would otherwise give
    // a database that cannot be written.
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    // Synchronous writes are off only for the bulk load and are turned on again before the file is
    // put in place.
    setForcedWrites(building, false);
    fb::Attachment db;
    db.attach(building);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
        fb::executeSql(db, tr, "INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
        for (int grp = 0; grp < kGenerals / 5; ++grp)
            fb::executeSql(db, tr, "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (?, ?, 1)",
                           {11 + grp, QStringLiteral("گروه %1").arg(11 + grp)});
        for (int g = 0; g < kGenerals; ++g) {
            fb::executeSql(db, tr, "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, ?, ?, 'دائم')",
                           {generalCode(g), 11 + g / 5, QStringLiteral("حساب کل %1").arg(generalCode(g))});
            for (int m = 1; m <= kSubsidiaries; ++m)
                fb::executeSql(db, tr, "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, ?, ?)",
                               {generalCode(g), m, QStringLiteral("معین %1-%2").arg(generalCode(g)).arg(m)});
        }
        for (int p = 1; p <= kDetails; ++p)
            fb::executeSql(db, tr, "INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (?, ?, 1)",
                           {double(1000 + p), QStringLiteral("شخص %1").arg(p)});
        fb::executeSql(db, tr, "INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (?, ?, ?, 'N')",
                       {kYear, kYear * 10000 + 101, kYear * 10000 + 1230});
        fb::Statement header(db, tr,
                             "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
                             "VALUES (?, 1, ?, ?, 'سند آزمایشی', ?, ?, 1, ?, ?)");
        fb::Statement row(db, tr,
                          "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BCOD, BEDH, BEST, USR, SYST, SYSC, SHRH) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 'ردیف')");
        const std::vector<int> days = daysOfYear(kYear);
        for (int i = 0; i < vouchers; ++i) {
            const int code = i + 1;
            qint64 amounts[5], total = 0;
            // Amounts are in hundredths: voucher i = 0 gets 100000 to 100400, that is 1000.00 to
            // 1004.00, with a total of 5010.00.
            for (int r = 0; r < 5; ++r)
                total += amounts[r] = (qint64(i % 97) + 1) * 100000 + r * 100;
            // Spreads the vouchers evenly over the year in date order. The index stays below
            // days.size() because i < vouchers, and size_t keeps the product from overflowing an
            // int.
            header.bindInt(0, code).bindInt(1, kYear).bindInt(2, days[size_t(i) * days.size() / size_t(vouchers)]);
            header.bindText(3, kDraft).bindText(4, kOrdinary);
            header.bindDecimal(5, fb::Decimal(total, 2)).bindDecimal(6, fb::Decimal(total, 2)).execute();
            for (int r = 0; r < 10; ++r) {
                // Rows 0 to 4 are debits and rows 5 to 9 credits of the same five amounts, so each
                // voucher balances. The modulus keeps g within 1 to 19 for the later rows: i = 0,
                // r = 5 gives 1 + 16 % 19 = 17, account 1118.
                const bool debit = r < 5;
                // The first row of every voucher goes to general account 1101 (100,000 rows).
                const int g = r == 0 ? 0 : 1 + (debit ? (i * 7 + r) : (i * 3 + r + 11)) % (kGenerals - 1);
                row.bindInt(0, code).bindInt(1, r + 1).bindInt(2, r + 1).bindInt(3, generalCode(g));
                row.bindInt(4, (i + r) % kSubsidiaries + 1);
                // Odd rows name a detail account from 1001 to 1200, even rows none.
                if (r % 2)
                    row.bindDouble(5, double(1001 + (i * 13 + r) % kDetails));
                else
                    row.bindNull(5);
                const fb::Decimal a(amounts[r % 5], 2);
                if (debit)
                    row.bindDecimal(6, a).bindNull(7);
                else
                    row.bindNull(6).bindDecimal(7, a);
                row.execute();
            }
        }
        // Moves the generator past the codes written by hand, so that the next voucher code drawn
        // from it does not collide with them.
        fb::executeSql(db, tr, QStringLiteral("SET GENERATOR GEN_SANAD_SHOM TO %1").arg(vouchers));
    });
    db.detach();
    setForcedWrites(building, true);
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot place the bench company");
    *buildSeconds = timer.nsecsElapsed() / 1e9;
    return path;
}

} // namespace bench
