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
// With --year-detail, only the detail view of the whole year (every row of
// the company: a million lines at 100,000 vouchers), its time and the peak
// memory of the process.
//
//   bench_trial_balance [--vouchers N] [--runs N] [--year-detail]
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "data/company/IndexStatistics.h"
#include "bench/TradingCompany.h"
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

using bench::goal;
using bench::peakMemoryMb;

using bench::generalCode;
using bench::kDetails;
using bench::kGenerals;
using bench::kSubsidiaries;

QString tradingCompany(int vouchers, double *buildSeconds) { return bench::tradingCompany(vouchers, buildSeconds); }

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
    const bench::BenchArgs bargs = bench::benchArgs(app.arguments());
    const int vouchers = bargs.vouchers, runs = bargs.runs;
    fb::prepareEngine();
    double buildSeconds = 0;
    const QString path = tradingCompany(vouchers, &buildSeconds);
    bench::printCompany(vouchers, buildSeconds);
    fb::Attachment db;
    db.attach(path);
    // As the program does when it opens a company that has grown.
    if (IndexStatistics::refreshWhenStale(db))
        std::printf("index statistics measured again\n");

    if (app.arguments().contains(QStringLiteral("--year-detail"))) {
        AccountDetailRequest year;
        year.selection.text = QStringLiteral("vs.FYEAR = ?");
        year.selection.params = {kYear};
        const bench::EngineWork before = bench::engineWork(db);
        QElapsedTimer t;
        t.start();
        AccountDetail detail;
        detail.fill(db, year, [] { return true; });
        const double seconds = ms(t) / 1000;
        std::printf("detail view of the year: %d lines, %.2f s, engine: %s\n", detail.lineCount(), seconds,
                    qPrintable((bench::engineWork(db) - before).text()));
        goal(QStringLiteral("detail view of %1 lines, peak memory").arg(detail.lineCount()),
             QStringLiteral("%1 MB").arg(peakMemoryMb(), 0, 'f', 0), QStringLiteral("< 300 MB"), peakMemoryMb() < 300);
        db.detach();
        return 0;
    }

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
    int lines = 0;
    bench::EngineWork detailWork;
    for (int r = 0; r < std::min(runs, 3); ++r) {
        const bench::EngineWork before = bench::engineWork(db);
        QElapsedTimer t;
        t.start();
        AccountDetail detail;
        detail.fill(db, request, [] { return true; });
        detailMs.push_back(ms(t));
        lines = detail.lineCount();
        detailWork = bench::engineWork(db) - before;
    }
    std::printf("detail view: %d rows, %s; engine per filling: %s\n", lines, qPrintable(median(detailMs)),
                qPrintable(detailWork.text()));
    std::sort(detailMs.begin(), detailMs.end());
    std::sort(cancelMs.begin(), cancelMs.end());

    goal("trial balance of a quarter beside the bare GROUP BY (worst level)", worstRatio, "x", 1.5);
    goal("peak memory", peakMemoryMb(), " MB", 300);
    goal("cancel takes effect (median)", cancelMs[cancelMs.size() / 2] / 1000.0, " s", 0.2);
    goal("detail view of 100,000 rows", detailMs[detailMs.size() / 2] / 1000.0, " s", 2.0);
    db.detach();
    return 0;
}
