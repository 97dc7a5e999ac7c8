// The read path of the reports on a year of 100,000 vouchers x 10 rows
// (1,000,000 rows), side by side in one run:
//  (a) one quarter summed by subsidiary through the program's read path
//      (statistics kept fresh, the turnover query, a result table) against
//      the bare GROUP BY over a flat table of the same rows that the bench
//      builds; the prior turnover and the period likewise;
//  (b) one quarter's rows of one busy account streamed from the voucher view
//      into a result table: time and peak memory; a whole year too;
//  (c) opening the company with its voucher list, at 10,000 and 100,000
//      vouchers;
//  (d) saving a 20-row voucher dated last, at 10,000 and 100,000 vouchers,
//      forced writes on.
// (c) and (d) also print the engine's work (pages fetched, rows read), which
// unlike their times does not move with the machine's load.
//
//   bench_read_path [--vouchers N] [--small N] [--saves N] [--stream-only | --open-save-only] [--keep]
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "bench/VoucherSaveSession.h"
#include "data/company/IndexStatistics.h"
#include "data/fb/Engine.h"
#include "data/fb/RowStream.h"
#include "data/results/ResultTable.h"
#include "data/results/StreamToTable.h"
#include "data/results/TurnoverQuery.h"
#include "data/results/VoucherRowsQuery.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

using bench::kYear;
using bench::medianOf;
using bench::ms;
using bench::EngineWork;
using bench::engineWork;

// Bound to the three markers of "ATTR IN (?, ?, ?)" in both turnover queries; another state here
// needs another marker in each of them.
const QVariantList States = {QStringLiteral("قطعي"), QStringLiteral("تائيد"), bench::kDraft};
// Dates are integers of the form year * 10000 + month * 100 + day, so number order is calendar
// order and BETWEEN works on them directly. In a year 1400 this would be 14000401.
constexpr int QuarterFrom = kYear * 10000 + 401; // the second quarter: prior turnover exists
constexpr int QuarterTo = kYear * 10000 + 631;

// Peak resident memory of the process in MB since the last resetPeakMemory().
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel writes the figure in kB: "VmHWM:   204800 kB" loses its first six characters, is
    // trimmed to "204800 kB", and its first word divided by 1024 gives 200 MB. Without the file or
    // the line the result is -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

void resetPeakMemory()
{
    // Writing 5 here makes Linux set the peak back to the memory resident now. If the file can't
    // be opened, the peak simply goes on counting from the start of the process.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

using bench::goal;

// The measurements add a table and save vouchers, so they run on a copy and leave the generated
// company as it is for later runs. The voucher count in the name tells the two sizes apart; equal
// counts would name the same file.
QString copyCompany(const bench::BigCompany &c, const QString &folder)
{
    const QString path = folder + QStringLiteral("/company-%1.fdb").arg(c.vouchers);
    QFile::remove(path);
    bench::copyBenchCompany(c.path, path);
    bench::addMissingScriptIndexes(path);
    return path;
}

// The median keeps one disturbed run from deciding the figure: 0.30, 0.31 and 0.90 s give 0.31 s.
template <typename F> double medianSeconds(int runs, F &&work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        t.push_back(ms(clock) / 1000);
    }
    return bench::medianOf(t);
}

// The bare engine: the same rows in one table, no joins, no indexes.
void buildFlatTable(fb::Attachment &db)
{
    // The table is created in a transaction of its own, since Firebird lets statements use a new
    // table only after its creation is committed.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, QStringLiteral("CREATE TABLE FLAT_ROWS (FYEAR SMALLINT, DAT INTEGER, ATTR CHAR(5), "
                                              "FTYPE CHAR(15), KCOD SMALLINT, MCOD SMALLINT, BEDH NUMERIC(18,2), "
                                              "BEST NUMERIC(18,2))"));
    });
    // Each voucher row carries its header's year, date and state with it, so the bare query can
    // filter and group without a join.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, QStringLiteral("INSERT INTO FLAT_ROWS SELECT M.FYEAR, M.DAT, M.ATTR, M.FTYPE, D.KCOD, "
                                              "D.MCOD, D.BEDH, D.BEST FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM"));
    });
}

// Counts rows without looking at their values, so the time is mostly the engine's own plus the
// fetch loop.
qint64 readAll(fb::Attachment &db, const QString &sql, const QVariantList &params)
{
    fb::RowStream s(db, sql, params);
    qint64 n = 0;
    while (s.next())
        ++n;
    return n;
}

// The program's read path: one turnover query into a result table.
int programTurnover(fb::Attachment &db, const QString &condition, const QVariantList &params)
{
    results::TurnoverRequest r;
    r.keys = {results::TurnoverKey::General, results::TurnoverKey::Subsidiary};
    // The markers added here follow those of the condition, so the parameters must too: for the
    // period that is from, to, year, then the three states.
    r.condition = condition + QStringLiteral(" AND vs.FYEAR = ? AND vs.ATTR IN (?, ?, ?)");
    r.params = params;
    r.params << kYear << States;
    // Filling the table is part of what is measured; the table is dropped on return and only its
    // row count leaves.
    results::ResultTable table;
    results::addTurnoverColumns(table, r);
    results::TurnoverQuery::appendTo(table, db, r);
    return table.rowCount();
}

// Same filter, same grouping and same parameter order as programTurnover, but the groups are only
// counted. The condition must come without the "vs." prefix, as the flat table has no alias.
qint64 bareTurnover(fb::Attachment &db, const QString &condition, const QVariantList &params)
{
    QVariantList all = params;
    all << kYear << States;
    return readAll(db,
                   QStringLiteral("SELECT KCOD, MCOD, SUM(BEDH), SUM(BEST) FROM FLAT_ROWS WHERE ") + condition
                       + QStringLiteral(" AND FYEAR = ? AND ATTR IN (?, ?, ?) GROUP BY KCOD, MCOD"),
                   all);
}

void aggregates(fb::Attachment &db)
{
    const QString period = QStringLiteral("vs.DAT BETWEEN ? AND ?");
    const QString prior = QStringLiteral("vs.DAT < ?");
    const QVariantList periodParams = {QuarterFrom, QuarterTo};
    const QVariantList priorParams = {QuarterFrom};
    // Takes its argument by value because remove() edits the string in place, and the program's
    // side still needs the prefix. "vs.DAT < ?" becomes "DAT < ?".
    auto bare = [](QString c) { return c.remove(QStringLiteral("vs.")); };

    // Warm the cache for both sides alike.
    programTurnover(db, period, periodParams);
    bareTurnover(db, bare(period), periodParams);

    const double programQuarter = medianSeconds(3, [&] { programTurnover(db, period, periodParams); });
    const double bareQuarter = medianSeconds(3, [&] { bareTurnover(db, bare(period), periodParams); });
    // Two queries timed as one piece of work. The year filter still applies to the prior part, so
    // it covers only months 1 to 3 of the same year.
    const double programBoth = medianSeconds(3, [&] {
        programTurnover(db, prior, priorParams);
        programTurnover(db, period, periodParams);
    });
    const double bareBoth = medianSeconds(3, [&] {
        bareTurnover(db, bare(prior), priorParams);
        bareTurnover(db, bare(period), periodParams);
    });
    std::printf("(a) quarter by subsidiary: read path %.3f s, bare GROUP BY on the flat table %.3f s\n",
                programQuarter, bareQuarter);
    std::printf("    prior + period: read path %.3f s, bare %.3f s\n", programBoth, bareBoth);
    // The verdict uses the unrounded times, the text two decimals: 0.45 s against 0.30 s prints
    // 1.50x and sits right on the limit.
    goal(QStringLiteral("quarter aggregate by subsidiary against the bare GROUP BY"),
         QStringLiteral("%1x").arg(programQuarter / bareQuarter, 0, 'f', 2), QStringLiteral("<= 1.5x"),
         programQuarter <= 1.5 * bareQuarter);
    goal(QStringLiteral("prior + period aggregate against the bare GROUP BY"),
         QStringLiteral("%1x").arg(programBoth / bareBoth, 0, 'f', 2), QStringLiteral("<= 1.5x"),
         programBoth <= 1.5 * bareBoth);
}

// Whole rows of one account from the voucher view into a result table.
struct StreamFigures {
    qint64 rows = 0;
    double seconds = 0;
    double peakMb = 0;
};

// The columns a ledger shows, typed.
void addLedgerColumns(results::ResultTable &table)
{
    using results::ColumnKind;
    // DAT, SHOM and RADF must stay in this list: streamAccount asks for them by name when it sets
    // the sort order.
    for (const char *name : {"FYEAR", "SHOM", "SRT", "RADF", "KCOD", "MCOD", "TCOD", "BCOD", "TYPZ", "GSND"})
        table.addColumn(QLatin1String(name), ColumnKind::Integer);
    table.addColumn(QStringLiteral("DAT"), ColumnKind::Date);
    for (const char *name : {"BEDH", "BEST", "BEDZ", "BESZ"})
        table.addAmountColumn(QLatin1String(name));
    for (const char *name : {"SHRH", "M_SHRH", "ATTR", "KOLL_NAME", "MOIN_NAME", "TFSL_NAME", "PERSON_NAME"})
        table.addColumn(QLatin1String(name), ColumnKind::Text);
}

// One account's rows of a period into a result table, through the voucher
// view or through the program's row query.
StreamFigures streamAccount(fb::Attachment &db, int from, int to, bool throughView)
{
    results::ResultTable table;
    addLedgerColumns(table);
    // The peak is reset once the empty table exists, so the figure read next is the memory already
    // in use and the one read at the end belongs to this run. Without the reset an earlier, larger
    // run would hide this one.
    resetPeakMemory();
    const double before = peakMemoryMb();
    QElapsedTimer clock;
    clock.start();
    const QString condition = QStringLiteral("vs.KCOD = ? AND vs.MCOD = ? AND vs.DAT BETWEEN ? AND ? AND vs.FYEAR = ?");
    const QVariantList params = {1101, 1, from, to, kYear};
    // Processor time of the whole process, printed beside the elapsed time: a large gap between
    // the two means waiting, on the disk for example.
    const std::clock_t cpuBefore = std::clock();
    StreamFigures f;
    // Both branches must deliver the rows in order of date, voucher and row number to be
    // comparable: here the engine sorts, in the other branch the result table does.
    if (throughView) {
        fb::RowStream stream(db,
                             QStringLiteral("SELECT * FROM V_SANAD vs WHERE ") + condition
                                 + QStringLiteral(" ORDER BY vs.DAT, vs.SHOM, vs.RADF"),
                             params);
        f.rows = results::appendStreamRows(stream, table);
    } else {
        // The engine would sort whole wide rows; the table orders its view instead.
        results::VoucherRowsRequest r;
        r.condition = condition;
        r.params = params;
        r.order = results::VoucherRowOrder::None;
        f.rows = results::VoucherRowsQuery::appendTo(table, db, r);
        table.setSortOrder({{table.requireColumn(QStringLiteral("DAT"))},
                            {table.requireColumn(QStringLiteral("SHOM"))},
                            {table.requireColumn(QStringLiteral("RADF"))}});
        // The count itself is not used. The call stands inside the timed span so that putting the
        // view in order is paid for here, as the engine's sort is in the other branch.
        table.viewRowCount();
    }
    f.seconds = ms(clock) / 1000;
    // Read while the table is still alive and full, so its rows are part of the peak.
    f.peakMb = peakMemoryMb();
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    std::printf("    %s, %lld rows from %d to %d: %.2f s (processor %.2f s), peak memory %.0f MB (%.0f MB before)\n",
                throughView ? "V_SANAD" : "row query", static_cast<long long>(f.rows), from, to, f.seconds,
                cpuSeconds, f.peakMb, before);
    return f;
}

void streaming(fb::Attachment &db)
{
    std::printf("(b) one busy account's whole rows streamed into a result table:\n");
    // The first result is thrown away. Then the view runs for comparison, and only the row query's
    // quarter and year go into the goals.
    streamAccount(db, QuarterFrom, QuarterTo, false); // warm the cache
    streamAccount(db, QuarterFrom, QuarterTo, true);
    const StreamFigures quarter = streamAccount(db, QuarterFrom, QuarterTo, false);
    // Runs from day 1 of month 1 to day 30 of month 12, which takes in the last month at its
    // longest.
    const StreamFigures year = streamAccount(db, kYear * 10000 + 101, kYear * 10000 + 1230, false);
    double bareSeconds = 0;
    qint64 bareRows = 0;
    {
        // The same condition and parameters as in streamAccount, using the program's own SQL text
        // but no result table, so the difference to the quarter's time is about what the program
        // adds. The call that chooses the row order runs inside the timed span as well.
        results::VoucherRowsRequest r;
        r.condition = QStringLiteral("vs.KCOD = ? AND vs.MCOD = ? AND vs.DAT BETWEEN ? AND ? AND vs.FYEAR = ?");
        r.params = {1101, 1, QuarterFrom, QuarterTo, kYear};
        r.order = results::VoucherRowOrder::None;
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpuBefore = std::clock();
        const qint64 rows = readAll(
            db, results::VoucherRowsQuery::sql(r, false, results::accountRowOrder(db, nullptr, r.condition, r.params)),
            r.params);
        bareSeconds = ms(clock) / 1000;
        bareRows = rows;
        std::printf("    the same quarter's rows fetched without reading their values or names: %lld rows %.2f s (processor %.2f s)\n",
                    static_cast<long long>(rows), bareSeconds, double(std::clock() - cpuBefore) / CLOCKS_PER_SEC);
    }
    // Scales the quarter to a fixed size: 25,000 rows in 0.2 s count as 0.8 s per 100,000. The
    // lower bound of 1 avoids a division by zero when the account has no rows in the period.
    const double per100k = quarter.seconds * 100000.0 / double(std::max<qint64>(quarter.rows, 1));
    goal(QStringLiteral("peak memory streaming a quarter / a year of one account"),
         QStringLiteral("%1 MB / %2 MB").arg(quarter.peakMb, 0, 'f', 0).arg(year.peakMb, 0, 'f', 0),
         QStringLiteral("< 300 MB"), quarter.peakMb < 300 && year.peakMb < 300);
    goal(QStringLiteral("time to stream 100,000 rows"), QStringLiteral("%1 s").arg(per100k, 0, 'f', 2),
         QStringLiteral("< 1 s"), per100k < 1.0);
    // The engine's own share: when it alone takes the goal's time, the
    // program's part cannot meet it.
    std::printf("    of which the engine's own fetch of the same rows: %.2f s per 100,000 rows\n",
                bareSeconds * 100000.0 / double(std::max<qint64>(bareRows, 1)));
}

// Opening the company in the data module up to its voucher list.
double openCompany(const QString &path, const QString &tpl, EngineWork *work = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    bench::Workstation w = bench::openWorkstation(path, tpl, 0);
    // The time is taken before the counters are read and before disconnecting, so neither adds to
    // it. The counters in turn have to be read while the connection is still open.
    const double seconds = ms(clock) / 1000;
    if (work)
        *work = engineWork(w.dm->DB);
    w.dm->Disconnect();
    return seconds;
}

// Keeps each save's time, for a median, but only the average of the engine's work, which is taken
// over the whole series.
struct SaveFigures {
    std::vector<double> ms;
    EngineWork perSave;
};

// Saves at the two sizes taken in turns, so that a burst of other work on
// the machine (its disk above all: every save waits for forced writes) falls
// on both alike.
std::pair<SaveFigures, SaveFigures> savesInTurn(const QString &littlePath, const QString &bigPath, const QString &tpl,
                                                int count)
{
    bench::Workstation little = bench::openWorkstation(littlePath, tpl, 0);
    bench::Workstation big = bench::openWorkstation(bigPath, tpl, 0);
    std::pair<SaveFigures, SaveFigures> f;
    // Taken after both companies are open, so that subtracting it leaves the work of the saves
    // without that of the opening.
    const EngineWork littleBefore = engineWork(little.dm->DB), bigBefore = engineWork(big.dm->DB);
    for (int i = 0; i < count; ++i) {
        // Pairs each open workstation with its own figures, so one round saves once in the small
        // company and once in the large one. Pointers are used so that the results reach f and not
        // a copy.
        for (auto [w, figures] : {std::pair{&little, &f.first}, std::pair{&big, &f.second}}) {
            const bench::Timing tm = bench::saveVoucher(*w, kYear * 10000 + 1229);
            // A save that did not go through would leave a misleading time among the figures, so
            // the whole run ends here; main reports it and returns 1.
            if (!tm.saved)
                throw std::runtime_error("a voucher was not saved");
            figures->ms.push_back(tm.save);
        }
    }
    // Divides the series by its length: 3000 page fetches over 15 saves are 200 per save. The
    // bound of 1 covers a count of 0.
    const auto perSave = [count](const EngineWork &all) {
        return EngineWork{all.pageFetches / std::max(count, 1), all.rowsRead / std::max(count, 1)};
    };
    f.first.perSave = perSave(engineWork(little.dm->DB) - littleBefore);
    f.second.perSave = perSave(engineWork(big.dm->DB) - bigBefore);
    MessageDialog::setAnswerer(nullptr);
    little.dm->Disconnect();
    big.dm->Disconnect();
    return f;
}

// The defaults named here are repeated by hand from the intArg calls in main, so the two have to
// be changed together.
const char Usage[] =
    "bench_read_path: the reports' read path on a generated year, side by side with the bare engine.\n"
    "  --vouchers N      vouchers of the large company (default 100000), 10 rows each\n"
    "  --small N         vouchers of the small company for the growth figures (default 10000)\n"
    "  --saves N         20-row vouchers saved at each size (default 15)\n"
    "  --stream-only     only the index statistics and the streamed rows\n"
    "  --open-save-only  only opening the company and saving vouchers\n"
    "  --keep            keep the copies of the companies in the temporary folder\n"
    "  --help            this text\n"
    "Each goal ends in a line 'goal: <what> <measured> (target <target>) met|missed'.\n";

} // namespace

int main(int argc, char **argv)
{
    // Handled before QApplication and the engine are set up, so the help needs neither.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they are measured
    const QStringList args = app.arguments();
    // Gives the fallback when the option is missing or is the last word without a value. A value
    // that is not a number becomes 0, as toInt does, not the fallback.
    auto intArg = [&](const char *name, int fallback) {
        const int i = int(args.indexOf(QLatin1String(name)));
        return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int vouchers = intArg("--vouchers", 100000);
    const int small = intArg("--small", 10000);
    const int saveCount = intArg("--saves", 15);
    // The two options exclude each other: one ends the run after the streaming, the other skips
    // everything up to it, so with both given nothing is measured.
    const bool streamOnly = args.contains(QStringLiteral("--stream-only"));
    const bool openSaveOnly = args.contains(QStringLiteral("--open-save-only"));

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_read_path-XXXXXX"));
    dir.setAutoRemove(!args.contains(QStringLiteral("--keep")));
    // Stands before the schema template and the companies are asked for, ahead of the first
    // attachment made here.
    fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot"));
    const QString tpl = bench::schemaTemplate();
    try {
        QElapsedTimer clock;
        clock.start();
        const bench::BigCompany big = bench::bigCompany(vouchers, bench::kRowsPerVoucher);
        const bench::BigCompany little = bench::bigCompany(small, bench::kRowsPerVoucher);
        std::printf("bench_read_path: %d and %d vouchers x %d rows in fiscal year %d (ready in %.1f s)\n", vouchers,
                    small, bench::kRowsPerVoucher, kYear, ms(clock) / 1000);
        const QString bigPath = copyCompany(big, dir.path());
        const QString littlePath = copyCompany(little, dir.path());

        if (!openSaveOnly) {
            // Lives only in this block, so this attachment is out of the way before the same file
            // is switched to forced writes and opened through the data module.
            fb::Attachment db;
            db.attach(bigPath);
            // Checked before the refresh, which may measure again, so the line below can show the
            // count the old statistics were based on.
            const IndexStatistics::Staleness stale = IndexStatistics::check(db);
            clock.restart();
            const bool refreshed = IndexStatistics::refreshWhenStale(db);
            std::printf("index statistics: measured for %lld headers, %lld now: %s in %.2f s\n",
                        static_cast<long long>(stale.headersMeasured), static_cast<long long>(stale.headersNow),
                        refreshed ? "measured again" : "fresh", ms(clock) / 1000);
            if (!streamOnly) {
                clock.restart();
                // Left out for --stream-only, as only the aggregates read the flat table. It is
                // timed by itself and does not enter their figures.
                buildFlatTable(db);
                std::printf("flat table of the same rows built in %.1f s\n", ms(clock) / 1000);
                aggregates(db);
            }
            streaming(db);
        }
        if (streamOnly)
            return 0;

        // The first opening measures the statistics (a grown company); the
        // figures are of the openings after it.
        bench::setForcedWrites(bigPath, true);
        // With forced writes on, a commit waits for its pages to reach the disk, so the saves
        // below include that wait instead of leaving it to the system's cache.
        bench::setForcedWrites(littlePath, true);
        EngineWork openLittleWork, openBigWork;
        openCompany(littlePath, tpl);
        openCompany(bigPath, tpl);
        openCompany(littlePath, tpl, &openLittleWork);
        openCompany(bigPath, tpl, &openBigWork);
        // Three more openings at each size give the median. The two before them supply only the
        // engine's counters.
        const double openLittle =
            medianOf({openCompany(littlePath, tpl), openCompany(littlePath, tpl), openCompany(littlePath, tpl)});
        const double openBig = medianOf({openCompany(bigPath, tpl), openCompany(bigPath, tpl), openCompany(bigPath, tpl)});
        std::printf("(c) open the company and its voucher list: %d vouchers %.3f s, %d vouchers %.3f s\n", small,
                    openLittle, vouchers, openBig);
        std::printf("    engine work of one opening: %d vouchers %s; %d vouchers %s\n", small,
                    qPrintable(openLittleWork.text()), vouchers, qPrintable(openBigWork.text()));
        // The default sizes differ by ten times while the limit is 2x, so an opening whose cost
        // followed the number of vouchers would miss it: 0.20 s growing to 0.30 s is 1.50x and
        // meets it.
        goal(QStringLiteral("opening growth from %1 to %2 vouchers").arg(small).arg(vouchers),
             QStringLiteral("%1x").arg(openBig / openLittle, 0, 'f', 2), QStringLiteral("<= 2x"),
             openBig <= 2 * openLittle);

        // Comes after the openings because the saves add vouchers to both copies, which would
        // change what is being opened.
        const auto [littleFigures, bigFigures] = savesInTurn(littlePath, bigPath, tpl, saveCount);
        const std::vector<double> &littleSaves = littleFigures.ms, &bigSaves = bigFigures.ms;
        std::printf("(d) save a 20-row voucher dated last, forced writes on: %d vouchers %s\n", small,
                    qPrintable(bench::median(littleSaves)));
        std::printf("    %d vouchers %s\n", vouchers, qPrintable(bench::median(bigSaves)));
        std::printf("    engine work of one save: %d vouchers %s; %d vouchers %s\n", small,
                    qPrintable(littleFigures.perSave.text()), vouchers, qPrintable(bigFigures.perSave.text()));
        const double littleMedian = medianOf(littleSaves), bigMedian = medianOf(bigSaves);
        goal(QStringLiteral("save growth from %1 to %2 vouchers").arg(small).arg(vouchers),
             QStringLiteral("%1x").arg(bigMedian / littleMedian, 0, 'f', 2), QStringLiteral("<= 1.2x"),
             bigMedian <= 1.2 * littleMedian);
        // An absolute limit beside the relative one: a save that is slow at both sizes would pass
        // the growth goal and fail here.
        goal(QStringLiteral("median save at %1 vouchers").arg(vouchers), QStringLiteral("%1 ms").arg(bigMedian, 0, 'f', 1),
             QStringLiteral("< 30 ms"), bigMedian < 30);
    } catch (const std::exception &e) {
        // Failures that throw, from the engine or from an unsaved voucher, end up here and give
        // exit code 1. Missed goals do not: the program still returns 0.
        std::fprintf(stderr, "bench_read_path failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
