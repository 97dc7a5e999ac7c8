#pragma once
// The database maintenance ("مرتب سازي"): brings a company database to a
// consistent state - generators inside the site's key range and above every
// stored key, the chart view V_HESAB made again, empty values filled, kind
// memberships and subsidiary links completed, and the supervisor present
// with every right. Every statement runs in the data module's update
// transaction; a failing statement is skipped without a message.
#include <QString>
#include <QStringList>
#include <functional>

class DataModule;
namespace fb {
class Attachment;
class Transaction;
}

namespace CompanyMaintenance {

// Resets one generator (CalcGenerator): to the largest `field` of `table`
// within the site's range COMPANY.LOCNO x 10,000,000 .. + 9,999,999, raised
// to `minValue` and to the range's start - and never below the generator's
// own value inside the range, so a key already handed out to a workstation
// that has not saved it yet is never handed out again. Creates a missing
// generator. Returns the value set. Names come from the program's lists.
qint64 CalcGenerator(fb::Attachment &db, fb::Transaction &tr, const QString &table, const QString &generator,
                     qint64 minValue, const QString &field);

// The generators the maintenance resets: table, generator, key field.
struct GeneratorKey {
    const char *table;
    const char *generator;
    const char *field;
};
const QList<GeneratorKey> &Generators();

// The statement that creates V_HESAB, read from the company schema script.
QString ChartViewStatement(const QString &scriptPath);

struct Options {
    bool fromButton = false; // the main menu: the closing notice is shown
    QString scriptPath;      // schema script (default: beside the program)
    // Waits for and takes the voucher lock rows of every fiscal year inside
    // the update transaction (default: the logical locks of the data module).
    std::function<bool(const QList<int> &years)> lockVouchers;
};

enum class Result { Done, Refused };

// runMaintenance. Refused when the user keeps a voucher being edited.
Result Run(DataModule &dm, const Options &options = Options());

// The supervisor "مدير سيستم" exists with every right (ISMANAGER 1, SCUR 99);
// one is created when missing (with the installation's first supervisor
// password; none by default).
void EnsureSupervisor(DataModule &dm);

} // namespace CompanyMaintenance
