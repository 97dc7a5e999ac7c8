// The financial statements on a large year: the trading company of the
// report benchmarks (100,000 vouchers of 10 rows), copied and its four
// account groups given the types assets, liabilities, income and expense;
// then the balance sheet and the income and expense statement of the year,
// each read and built as the window does (beside the year's turnover summed
// over the joined rows), and the comprehensive report at
// the general, subsidiary and month levels in the four-column mode and the
// monthly pivot beside the bare GROUP BY of the same rows.
//
//   bench_statements [--vouchers N] [--runs N]
#include "bench/TradingCompany.h"
#include "data/fb/Engine.h"
#include "data/results/TurnoverQuery.h"
#include "reports/ComprehensiveReport.h"
#include "reports/FinancialStatement.h"
#include "reports/ReportConditions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"

namespace {

using bench::goal;
using bench::kYear;
using bench::median;
using bench::ms;

// A copy of the trading company whose groups 11..14 are of the types 1, 2, 4 and 5.
QString statementsCompany(int vouchers, double *buildSeconds)
{
    const QString source = bench::tradingCompany(vouchers, buildSeconds);
    const QString path = QDir::tempPath() + QStringLiteral("/pel-statements-bench-%1x10.fdb").arg(vouchers);
    if (QFile::exists(path)) {
        fb::Attachment db;
        db.attach(path);
        const bool complete = bench::countRows(db, QStringLiteral("GRUPDEF")) == 5
            && bench::countRows(db, QStringLiteral("SANAD_D")) == qint64(vouchers) * 10;
        db.detach();
        if (complete)
            return path;
        QFile::remove(path);
    }
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(source, building))
        throw std::runtime_error("cannot copy the trading company");
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    fb::Attachment db;
    db.attach(building);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const int types[] = {1, 2, 4, 5};
        for (int t = 2; t <= 5; ++t)
            fb::executeSql(db, tr, "INSERT INTO GRUPDEF (CODE, NAME) VALUES (?, ?)", {t, QStringLiteral("نوع %1").arg(t)});
        for (int g = 0; g < 4; ++g)
            fb::executeSql(db, tr, "UPDATE GRUP SET FTYPE = ? WHERE CODE = ?", {types[g], 11 + g});
    });
    db.detach();
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot place the bench company");
    return path;
}

ReportChoice wholeYear()
{
    ReportChoice c;
    c.range = ReportRangeKind::All;
    c.loginYear = kYear;
    return c;
}

template <typename Statement> double statementOfTheYear(fb::Attachment &db, size_t *lines)
{
    QElapsedTimer t;
    t.start();
    StatementRequest request;
    request.period = reportframe::build(wholeYear()).period;
    request.firstType = Statement::FirstType;
    request.lastType = Statement::LastType;
    Statement s;
    s.build(financialstatement::readAccounts(db, request));
    *lines = s.lines().size();
    return ms(t);
}

// For comparison in the same run: the year's turnover by general account
// summed over the rows joined to their headers (what a selection that asks
// about rows costs), fetched and dropped.
double joinedTurnoverOfTheYear(fb::Attachment &db)
{
    QElapsedTimer t;
    t.start();
    results::TurnoverRequest request;
    request.keys = {results::TurnoverKey::General};
    request.names = false;
    const BoundCondition period = reportframe::build(wholeYear()).period;
    request.condition = period.text;
    request.params = period.params;
    const auto st = results::TurnoverQuery::open(db, request);
    while (st->next()) {
    }
    return ms(t);
}

// For comparison: the bare sort-and-sum of every voucher row by general
// account, without the header's conditions.
double bareGroupByAccount(fb::Attachment &db)
{
    QElapsedTimer t;
    t.start();
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::queryRows(db, tr, QStringLiteral("Select D.KCOD, Sum(D.BEDH), Sum(D.BEST) From SANAD_D D Group By D.KCOD"));
    });
    return ms(t);
}

// The comprehensive report at the general, subsidiary and month levels.
double comprehensive(fb::Attachment &db, ComprehensiveColumns columns, size_t *rows)
{
    QElapsedTimer t;
    t.start();
    ComprehensiveChoice choice;
    choice.levels = {ComprehensiveLevel::General, ComprehensiveLevel::Subsidiary, ComprehensiveLevel::Month};
    choice.columns = columns;
    choice.fromDate = kYear * 10000 + 101;
    choice.toDate = kYear * 10000 + 1229;
    ComprehensiveReport report;
    if (report.build(db, choice, reportframe::build(wholeYear()).period) != ComprehensiveReport::Outcome::Done)
        throw std::runtime_error(report.refusal().toStdString());
    *rows = report.rows().size();
    return ms(t);
}

// The bare GROUP BY of the same rows by the same columns, fetched and dropped.
double bareGroupByLevels(fb::Attachment &db)
{
    const BoundCondition period = reportframe::build(wholeYear()).period;
    QElapsedTimer t;
    t.start();
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::RowStream st(db,
                         QStringLiteral("Select D.KCOD, D.MCOD, M.FYEAR, M.DAT / 100, Sum(D.BEDH), Sum(D.BEST) "
                                        "From SANAD_D D Join SANAD_M M On M.CODE = D.SHOM Where ")
                             + QString(period.text).replace(QStringLiteral("vs."), QStringLiteral("M."))
                             + QStringLiteral(" Group By D.KCOD, D.MCOD, M.FYEAR, M.DAT / 100"),
                         period.params, &tr);
        while (st.next()) {
        }
    });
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
    const QString path = statementsCompany(vouchers, &buildSeconds);
    bench::printCompany(vouchers, buildSeconds);
    fb::Attachment db;
    db.attach(path);

    size_t lines = 0;
    std::vector<double> sheetMs, incomeMs;
    statementOfTheYear<BalanceSheet>(db, &lines); // warm the cache once
    for (int r = 0; r < runs; ++r)
        sheetMs.push_back(statementOfTheYear<BalanceSheet>(db, &lines));
    std::printf("balance sheet of the year: %zu lines, %s\n", lines, qPrintable(median(sheetMs)));
    for (int r = 0; r < runs; ++r)
        incomeMs.push_back(statementOfTheYear<IncomeStatement>(db, &lines));
    std::printf("income statement of the year: %zu lines, %s\n", lines, qPrintable(median(incomeMs)));
    std::vector<double> joinedMs;
    for (int r = 0; r < runs; ++r)
        joinedMs.push_back(joinedTurnoverOfTheYear(db));
    std::printf("the year's turnover by general account over the joined rows: %s\n", qPrintable(median(joinedMs)));
    std::vector<double> bareMs;
    for (int r = 0; r < runs; ++r)
        bareMs.push_back(bareGroupByAccount(db));
    std::printf("bare GROUP BY of every row by general account: %s\n", qPrintable(median(bareMs)));
    std::vector<double> bareLevelsMs, fourMs, monthlyMs;
    size_t fourRows = 0, monthlyRows = 0;
    bareGroupByLevels(db);
    for (int r = 0; r < runs; ++r) {
        bareLevelsMs.push_back(bareGroupByLevels(db));
        fourMs.push_back(comprehensive(db, ComprehensiveColumns::FourColumns, &fourRows));
        monthlyMs.push_back(comprehensive(db, ComprehensiveColumns::ByMonth, &monthlyRows));
    }
    std::printf("comprehensive report (general, subsidiary, month): four columns %s, %zu rows; monthly pivot %s, "
                "%zu rows; bare GROUP BY %s\n",
                qPrintable(median(fourMs)), fourRows, qPrintable(median(monthlyMs)), monthlyRows,
                qPrintable(median(bareLevelsMs)));
    std::sort(bareLevelsMs.begin(), bareLevelsMs.end());
    std::sort(fourMs.begin(), fourMs.end());
    std::sort(monthlyMs.begin(), monthlyMs.end());
    const double bareMedian = bareLevelsMs[bareLevelsMs.size() / 2];
    std::sort(sheetMs.begin(), sheetMs.end());
    std::sort(incomeMs.begin(), incomeMs.end());

    goal("balance sheet of the year", sheetMs[sheetMs.size() / 2] / 1000.0, " s", 1.0);
    goal("income statement of the year", incomeMs[incomeMs.size() / 2] / 1000.0, " s", 1.0);
    goal("comprehensive report, four columns, beside the bare GROUP BY", fourMs[fourMs.size() / 2] / bareMedian, "x", 2.0);
    goal("comprehensive report, monthly pivot, beside the bare GROUP BY", monthlyMs[monthlyMs.size() / 2] / bareMedian,
         "x", 2.0);
    goal("peak memory", bench::peakMemoryMb(), " MB", 300);
    db.detach();
    return 0;
}
