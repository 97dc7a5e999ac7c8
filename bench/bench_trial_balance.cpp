// The periodic trial balance on a large year: a company of its own with
// 100,000 vouchers of 10 rows in one fiscal year over 20 general accounts of
// 5 subsidiaries each and 200 detail accounts (general account 1101 takes
// the first row of every voucher), then
//  - the build of one quarter (the second: the first quarter is turnover
//    before the period) at the subsidiary level and at the account + detail
//    level, beside Firebird's bare GROUP BY of the same statements with the
//    same conditions, fetched and dropped, measured in the same run;
//  - how long a cancel takes to stop a build;
//  - the account detail view of general account 1101 (100,000 rows): read
//    and filled with its running balances (its grid model shows the lines
//    in place, without copying them);
//  - the peak memory of the process.
//
//   bench_trial_balance [--vouchers N] [--runs N]
#include "bench/BenchCompany.h"
#include "data/company/IndexStatistics.h"
#include "data/fb/Engine.h"
#include "data/results/TurnoverQuery.h"
#include "reports/AccountDetail.h"
#include "reports/ReportConditions.h"
#include "reports/TrialBalance.h"
#include "reports/TrialBalanceSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using bench::kYear;
using bench::median;
using bench::ms;

void goal(const char *what, double measured, const char *unit, double target, bool lowerIsBetter = true)
{
    const bool met = lowerIsBetter ? measured <= target : measured >= target;
    std::printf("goal: %s %.2f%s (target %.2f%s) %s\n", what, measured, unit, target, unit, met ? "met" : "missed");
}

double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

constexpr int kGenerals = 20;
constexpr int kSubsidiaries = 5;
constexpr int kDetails = 200;

// General account g (0..19): code 1101 + g, group 11 + g / 5.
int generalCode(int g) { return 1101 + g; }

// The company of this benchmark, at a path of its own (other benchmarks
// change theirs); built once and reused while complete.
QString tradingCompany(int vouchers, double *buildSeconds)
{
    const QString path = QDir::tempPath() + QStringLiteral("/pel-trial-balance-bench-%1x10.fdb").arg(vouchers);
    *buildSeconds = 0;
    if (QFile::exists(path)) {
        fb::Attachment db;
        db.attach(path);
        const bool complete = bench::countRows(db, QStringLiteral("SANAD_D")) == qint64(vouchers) * 10;
        db.detach();
        if (complete)
            return path;
        QFile::remove(path);
    }
    QElapsedTimer timer;
    timer.start();
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(bench::schemaTemplate(), building))
        throw std::runtime_error("schema template not found: build the project first");
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    bench::setForcedWrites(building, false);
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
        const std::vector<int> days = bench::daysOfYear(kYear);
        for (int i = 0; i < vouchers; ++i) {
            const int code = i + 1;
            qint64 amounts[5], total = 0;
            for (int r = 0; r < 5; ++r)
                total += amounts[r] = (qint64(i % 97) + 1) * 100000 + r * 100;
            header.bindInt(0, code).bindInt(1, kYear).bindInt(2, days[size_t(i) * days.size() / size_t(vouchers)]);
            header.bindText(3, bench::kDraft).bindText(4, bench::kOrdinary);
            header.bindDecimal(5, fb::Decimal(total, 2)).bindDecimal(6, fb::Decimal(total, 2)).execute();
            for (int r = 0; r < 10; ++r) {
                const bool debit = r < 5;
                // The first row of every voucher goes to general account 1101 (100,000 rows).
                const int g = r == 0 ? 0 : 1 + (debit ? (i * 7 + r) : (i * 3 + r + 11)) % (kGenerals - 1);
                row.bindInt(0, code).bindInt(1, r + 1).bindInt(2, r + 1).bindInt(3, generalCode(g));
                row.bindInt(4, (i + r) % kSubsidiaries + 1);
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
        fb::executeSql(db, tr, QStringLiteral("SET GENERATOR GEN_SANAD_SHOM TO %1").arg(vouchers));
    });
    db.detach();
    bench::setForcedWrites(building, true);
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot place the bench company");
    *buildSeconds = timer.nsecsElapsed() / 1e9;
    return path;
}

ReportChoice quarter()
{
    ReportChoice c;
    c.range = ReportRangeKind::ByDate;
    c.fromDate = kYear * 10000 + 401;
    c.toDate = kYear * 10000 + 631;
    c.loginYear = kYear;
    return c;
}

// The two statements of a build, fetched and dropped.
double bareGroupBy(fb::Attachment &db, const TrialBalanceChoice &choice, const ReportConditions &cond)
{
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db, fb::TransactionOptions::snapshot());
    tr.start();
    for (const BoundCondition *c : {&cond.prior, &cond.period}) {
        const auto stream = results::TurnoverQuery::open(db, TrialBalanceSource::requestFor(choice, *c, TrialSums::Rial), &tr);
        while (stream->next()) {
        }
    }
    tr.commit();
    return ms(t);
}

// For comparison: the same sums grouped over the voucher view with its names.
double viewGroupBy(fb::Attachment &db, const ReportConditions &cond, bool accountAndDetail)
{
    const QString columns = accountAndDetail
        ? QStringLiteral("vs.GRUP, vs.KCOD, vs.MCOD, vs.TCOD, vs.BCOD, vs.PERSON_NAME, vs.TFSL_NAME, vs.MOIN_NAME, vs.KOLL_NAME")
        : QStringLiteral("vs.GRUP, vs.KCOD, vs.MCOD, vs.MOIN_NAME");
    QElapsedTimer t;
    t.start();
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        for (const BoundCondition *c : {&cond.prior, &cond.period})
            fb::queryRows(db, tr,
                          QStringLiteral("Select %1, Sum(vs.BEDH), Sum(vs.BEST) From V_SANAD vs Where %2 Group By %1")
                              .arg(columns, c->text),
                          c->params);
    });
    return ms(t);
}

double build(fb::Attachment &db, const TrialBalanceChoice &choice, const ReportConditions &cond, size_t *rows = nullptr)
{
    QElapsedTimer t;
    t.start();
    TrialBalanceSource source(db);
    TrialBalance tb;
    tb.build(source, choice, cond, [] { return true; });
    if (rows)
        *rows = tb.rows().size();
    return ms(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vouchers = 100000, runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--vouchers"))
            vouchers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    fb::prepareEngine();
    double buildSeconds = 0;
    const QString path = tradingCompany(vouchers, &buildSeconds);
    std::printf("company: %d vouchers x 10 rows (%s)\n", vouchers,
                buildSeconds > 0 ? qPrintable(QStringLiteral("built in %1 s").arg(buildSeconds, 0, 'f', 1)) : "reused");
    fb::Attachment db;
    db.attach(path);
    // As the program does when it opens a company that has grown.
    if (IndexStatistics::refreshWhenStale(db))
        std::printf("index statistics measured again\n");

    const ReportConditions cond = reportframe::build(quarter());
    double worstRatio = 0;
    for (TrialLevel level : {TrialLevel::Subsidiary, TrialLevel::AccountDetail}) {
        TrialBalanceChoice choice;
        choice.level = level;
        choice.columns = TrialColumns::Twelve;
        bareGroupBy(db, choice, cond); // warm the cache once
        std::vector<double> bare, built;
        size_t rows = 0;
        for (int r = 0; r < runs; ++r) {
            bare.push_back(bareGroupBy(db, choice, cond));
            built.push_back(build(db, choice, cond, &rows));
        }
        const double overView = viewGroupBy(db, cond, level == TrialLevel::AccountDetail);
        std::sort(bare.begin(), bare.end());
        std::sort(built.begin(), built.end());
        const double ratio = built[built.size() / 2] / bare[bare.size() / 2];
        worstRatio = std::max(worstRatio, ratio);
        std::printf("%s: trial balance %s; bare GROUP BY %s; %zu result rows; ratio %.2f; "
                    "(the same grouped over V_SANAD with its names: %.1f ms)\n",
                    level == TrialLevel::Subsidiary ? "subsidiary" : "account + detail",
                    qPrintable(median(built)), qPrintable(median(bare)), rows, ratio, overView);
    }

    // Cancel: the flag is set from another thread while a build runs; the
    // build notices it at the next row it reads.
    std::vector<double> cancelMs;
    for (int r = 0; r < runs; ++r) {
        std::atomic<bool> cancelled{false};
        std::atomic<qint64> setAt{0};
        QElapsedTimer clock;
        clock.start();
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50 + 40 * r));
            setAt = clock.nsecsElapsed();
            cancelled = true;
        });
        TrialBalanceChoice choice;
        choice.level = TrialLevel::AccountDetail;
        TrialBalanceSource source(db);
        TrialBalance tb;
        tb.build(source, choice, cond, [&] { return !cancelled.load(); });
        const qint64 endedAt = clock.nsecsElapsed();
        canceller.join();
        cancelMs.push_back(setAt > 0 && endedAt > setAt ? double(endedAt - setAt) / 1e6 : 0);
    }
    std::printf("cancel: %s after the flag is set\n", qPrintable(median(cancelMs)));

    // The detail view of general account 1101 over the year: 100,000 rows.
    AccountDetailRequest request;
    request.selection.text = QStringLiteral("vs.KCOD = ? And vs.FYEAR = ?");
    request.selection.params = {generalCode(0), kYear};
    std::vector<double> detailMs;
    size_t lines = 0;
    for (int r = 0; r < std::min(runs, 3); ++r) {
        QElapsedTimer t;
        t.start();
        AccountDetail detail;
        detail.fill(db, request, [] { return true; });
        detailMs.push_back(ms(t));
        lines = detail.lines().size();
    }
    std::printf("detail view: %zu rows, %s\n", lines, qPrintable(median(detailMs)));
    std::sort(detailMs.begin(), detailMs.end());
    std::sort(cancelMs.begin(), cancelMs.end());

    goal("trial balance of a quarter beside the bare GROUP BY (worst level)", worstRatio, "x", 1.5);
    goal("peak memory", peakMemoryMb(), " MB", 300);
    goal("cancel takes effect (median)", cancelMs[cancelMs.size() / 2] / 1000.0, " s", 0.2);
    goal("detail view of 100,000 rows", detailMs[detailMs.size() / 2] / 1000.0, " s", 2.0);
    db.detach();
    return 0;
}
