// The ledger books on a large year: the company of 100,000 vouchers of 10
// rows (rows 1 to 5 debit general account 1101, rows 6 to 10 credit 1102),
// then
//  - the detailed subsidiary ledger of the busy account 1101 over the first
//    20,000 vouchers (100,000 rows), with running balances;
//  - the detailed journal of one month;
// each beside a bare ordered SELECT of the same rows with the same
// conditions (fetched and dropped) measured in the same run, and the peak
// memory of the process.
//
//   bench_ledger [--runs N]
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "data/fb/Engine.h"
#include "data/fb/RowStream.h"
#include "reports/LedgerBook.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace {

using bench::kYear;
using bench::median;
using bench::ms;

struct Book {
    const char *what;
    ReportChoice frame;
    LedgerChoice choice;
};

// The book's own statement under its conditions, fetched and dropped.
double bareSelect(fb::Attachment &db, const Book &b, qint64 *rows)
{
    QElapsedTimer t;
    t.start();
    const LedgerConditions cond = LedgerBook::conditions(db, b.frame, b.choice);
    const results::RowSourceOrder order = results::accountRowOrder(db, nullptr, cond.period.text, cond.period.params);
    fb::RowStream s(db, LedgerBook::bookSql(b.choice, cond.period, order), cond.period.params);
    *rows = 0;
    while (s.next())
        ++*rows;
    return ms(t);
}

double buildBook(fb::Attachment &db, const Book &b, int *rows)
{
    QElapsedTimer t;
    t.start();
    LedgerBook book;
    QString message;
    if (book.build(db, b.frame, b.choice, [] { return true; }, &message) != LedgerBook::Outcome::Done)
        std::printf("build failed: %s\n", qPrintable(message));
    *rows = book.table().rowCount();
    return ms(t);
}

ReportChoice byDate(int from, int to)
{
    ReportChoice c;
    c.range = ReportRangeKind::ByDate;
    c.fromDate = from;
    c.toDate = to;
    c.loginYear = kYear;
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    fb::prepareEngine();
    const bench::BigCompany company = bench::bigCompany(100000, 10);
    std::printf("company: %d vouchers x %d rows (%s)\n", company.vouchers, company.rowsPerVoucher,
                company.buildSeconds > 0 ? qPrintable(QStringLiteral("built in %1 s").arg(company.buildSeconds, 0, 'f', 1))
                                         : "reused");
    fb::Attachment db;
    db.attach(company.path);

    // The first 20,000 vouchers are dated up to the 73rd day of the year.
    const std::vector<int> days = bench::daysOfYear(kYear);
    const int lastDay = days[size_t(19999) * days.size() / 100000];
    Book ledger{"detailed ledger of 1101", byDate(kYear * 10000 + 101, lastDay), {}};
    ledger.choice.type = LedgerBookType::Subsidiary;
    ledger.choice.mode = LedgerMode::Detailed;
    ledger.choice.codes = {QStringLiteral("1101"), QStringLiteral("1")};
    ledger.choice.openingRow = true;
    Book journal{"detailed journal of a month", byDate(kYear * 10000 + 401, kYear * 10000 + 431), {}};
    journal.choice.type = LedgerBookType::Journal;
    journal.choice.mode = LedgerMode::Detailed;

    double worst = 0;
    for (const Book *b : {&ledger, &journal}) {
        qint64 selected = 0;
        int rows = 0;
        bareSelect(db, *b, &selected); // warm the cache once
        std::vector<double> bare, built;
        for (int r = 0; r < runs; ++r) {
            bare.push_back(bareSelect(db, *b, &selected));
            built.push_back(buildBook(db, *b, &rows));
        }
        std::sort(bare.begin(), bare.end());
        std::sort(built.begin(), built.end());
        const double ratio = built[built.size() / 2] / bare[bare.size() / 2];
        worst = std::max(worst, ratio);
        std::printf("%s: book %s (%d book rows); bare ordered SELECT %s (%lld rows); ratio %.2f\n", b->what,
                    qPrintable(median(built)), rows, qPrintable(median(bare)), static_cast<long long>(selected), ratio);
    }
    bench::goal("ledger and journal beside the bare ordered SELECT (worst)", worst, "x", 2.0);
    bench::goal("peak memory", bench::peakMemoryMb(), " MB", 300);
    db.detach();
    return 0;
}
