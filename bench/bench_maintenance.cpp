// The database maintenance ("مرتب سازي") and the fiscal-year switch on a
// company of 100,000 vouchers of 10 rows in one year: the whole maintenance,
// the generator resets alone (under the voucher lock of the year), and
// selecting a year with its working dates.
#include "bench/BenchCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/company/CompanyMaintenance.h"
#include "data/years/FiscalYearRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::medianOf;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot"));
    const bench::BigCompany big = bench::bigCompany(100000, 10);
    // The maintenance writes: it works on a copy.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/company.fdb");
    QFile::copy(big.path, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    DataModule dm;
    dm.TemplatePath = bench::schemaTemplate();
    dm.Connect(path);
    Session().Label_Year = QStringLiteral("1403");
    dm.openWorkingTables();
    dm.makeYearCurrent(QStringLiteral("1403"));
    CompanyMaintenance::Options o;
    o.scriptPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/company.sql"); // beside the program

    std::vector<double> whole, generators, select;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        CompanyMaintenance::Run(dm, o);
        whole.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        fb::inTransaction(dm.DB, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
            for (const CompanyMaintenance::GeneratorKey &k : CompanyMaintenance::Generators())
                CompanyMaintenance::CalcGenerator(dm.DB, tr, QLatin1String(k.table), QLatin1String(k.generator), 0,
                                                  QLatin1String(k.field));
        });
        generators.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        FiscalYears::SelectYear(dm, 1403);
        dm.RefreshWorkingDates();
        select.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("maintenance: %d vouchers x %d rows\n", big.vouchers, big.rowsPerVoucher);
    std::printf("maintenance: whole run median %.1f ms (max %.1f)\n", medianOf(whole),
                *std::max_element(whole.begin(), whole.end()));
    std::printf("maintenance: the three generator resets median %.1f ms\n", medianOf(generators));
    std::printf("maintenance: select a year with its working dates median %.1f ms\n", medianOf(select));
    return 0;
}
