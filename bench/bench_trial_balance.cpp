// The periodic trial balance on a large year: a company with 100,000
// vouchers of 10 rows in one fiscal year, then
//  - the build of one quarter (the second: the first quarter is turnover
//    before the period) at the subsidiary level and at the account + detail
//    level, beside Firebird's bare GROUP BY of the same statements with the
//    same conditions, fetched and dropped, measured in the same run;
//  - how long a cancel takes to stop a build;
//  - the account detail view of an account with 100,000 rows, filled with
//    its running balances;
//  - the peak memory of the process.
//
//   bench_trial_balance [--vouchers N] [--runs N]
#include "bench/BenchCompany.h"
#include "data/fb/Engine.h"
#include "reports/AccountDetail.h"
#include "reports/ReportConditions.h"
#include "reports/TrialBalance.h"
#include "reports/TrialBalanceSource.h"

#include <QCoreApplication>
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
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        for (const BoundCondition *c : {&cond.prior, &cond.period}) {
            fb::Statement st(db, tr, TrialBalanceSource::aggregateSql(choice, c->text, TrialSums::Rial));
            st.execute(c->params);
            while (st.fetch()) {
            }
        }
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
    const bench::BigCompany company = bench::bigCompany(vouchers, bench::kRowsPerVoucher);
    std::printf("company: %d vouchers x %d rows (%s)\n", company.vouchers, company.rowsPerVoucher,
                company.buildSeconds > 0 ? qPrintable(QStringLiteral("built in %1 s").arg(company.buildSeconds, 0, 'f', 1))
                                         : "reused");
    fb::Attachment db;
    db.attach(company.path);

    const ReportConditions cond = reportframe::build(quarter());
    bool allWithin = true;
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
        std::sort(bare.begin(), bare.end());
        std::sort(built.begin(), built.end());
        const double ratio = built[built.size() / 2] / bare[bare.size() / 2];
        worstRatio = std::max(worstRatio, ratio);
        allWithin = allWithin && ratio <= 1.5;
        std::printf("%s: trial balance %s; bare GROUP BY %s; %zu result rows; ratio %.2f\n",
                    level == TrialLevel::Subsidiary ? "subsidiary" : "account + detail",
                    qPrintable(median(built)), qPrintable(median(bare)), rows, ratio);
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

    // The detail view of account 1101 over the first fifth of the year: 100,000 rows.
    const std::vector<int> days = bench::daysOfYear(kYear);
    const int lastDay = days[size_t(20000) * days.size() / size_t(vouchers) - 1];
    AccountDetailRequest request;
    request.selection.text = QStringLiteral("vs.DAT Between ? And ? And vs.KCOD = ? And vs.FYEAR = ?");
    request.selection.params = {kYear * 10000 + 101, lastDay, 1101, kYear};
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
