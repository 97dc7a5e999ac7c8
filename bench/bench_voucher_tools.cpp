// The voucher tools on a large year: a company with 100,000 vouchers of 10
// rows in one fiscal year, then
//  - the voucher check over the whole year (every rule, window messages let
//    through after every voucher as the check window does), and
//  - confirming every voucher of the year in one bulk change (update
//    transaction, the year's lock, one statement), then finalising them all.
//
//   bench_voucher_tools [--vouchers N] [--keep]
#include "bench/BenchCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "vouchers/VoucherCheck.h"
#include "vouchers/VoucherConfirmation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

using bench::kYear;
using bench::ms;

// Seconds strictly below the target count as met. The caller passes 1e9 for a run that did not
// complete, so an unfinished run prints as missed instead of looking fast.
void goal(const char *what, double seconds, double target)
{
    std::printf("goal: %s %.2f s (target %.0f s) %s\n", what, seconds, target, seconds < target ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int vouchers = bench::intOption(args, "--vouchers", 100000);
    QTemporaryDir dir(QDir::tempPath() + "/bench_voucher_tools-XXXXXX");
    // With --keep the directory and the database in it stay on disk after the run; otherwise both
    // go when dir is destroyed at the end of main.
    dir.setAutoRemove(!args.contains("--keep"));
    fb::prepareEngine(dir.path() + "/engine");
    const QString path = dir.path() + "/bench.fdb";
    try {
        QElapsedTimer t;
        t.start();
        const bench::BigCompany big = bench::bigCompany(vouchers, 10);
        // Confirming and finalising change the vouchers, so the run works on its own copy and the
        // generated company can serve again as it was.
        bench::copyBenchCompany(big.path, path);
        bench::setForcedWrites(path, true); // as a company database keeps them
        std::printf("bench_voucher_tools: %d vouchers x 10 rows in fiscal year %d (ready in %.1f s)\n", vouchers, kYear,
                    ms(t) / 1000);

        // Created inside the try block, so it is destroyed before dir: its destructor disconnects
        // from the database before the temporary directory is removed.
        auto dm = std::make_unique<DataModule>();
        dm->TemplatePath = bench::schemaTemplate();
        dm->Connect(path);
        Session().Label_Year = QString::number(kYear);
        if (!dm->openWorkingTables())
            throw std::runtime_error("the company's tables did not open");
        dm->makeYearCurrent(QString::number(kYear));
        voucher::VoucherRules &rules = voucher::InstallVoucherRules(*dm);
        // The tools take the acting user and the right to manage from this environment. The
        // benchmark has no login, so both are answered here, before the check and the confirmation
        // are built from rules.env.
        rules.env.currentUser = [] { return 1; };
        rules.env.canManage = [] { return true; };
        // Nobody sits in front of the benchmark: a message is written to stderr and answered with
        // Yes, so that no dialog holds up a timed step.
        MessageDialog::setAnswerer([](int, const QString &text, const QString &) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            return int(MsgYes);
        });

        // The check, letting window messages run after every voucher.
        VoucherCheck check(rules.env);
        ProcessCancelled = false;
        VoucherCheck::Options options;
        // Dates are the number yyyymmdd: year 1403 would give 14030000 + 1230 = 14031230. Day 30
        // of month 12 is the last a Persian year can have, so the whole year is covered in leap
        // and common years alike.
        options.endDate = kYear * 10000 + 1230;
        t.restart();
        // Only the time of this first run is used. The second run below has the progress callback
        // set, and its result is the one reported and judged.
        check.run(options);
        std::printf("check without window messages: %.2f s\n", ms(t) / 1000);
        // The callback hands control to the message queue and then reports whether to go on: it
        // returns false once something handled there has set ProcessCancelled.
        check.progress = [](qint64) {
            PumpMessages();
            return !ProcessCancelled;
        };
        t.restart();
        const VoucherCheck::Result r = check.run(options);
        const double checkSeconds = ms(t) / 1000;
        std::printf("check: %d vouchers examined, %zu lines%s in %.2f s\n", r.checked, r.lines.size(),
                    r.ranToEnd() ? "" : " (did not run to the end)", checkSeconds);

        VoucherConfirmation confirmation(rules.env);
        t.restart();
        const VoucherToolOutcome confirmed = confirmation.confirmUpTo(options.endDate, VoucherKinds{});
        const double confirmSeconds = ms(t) / 1000;
        // Counted in the database instead of being taken from the tool's own outcome. The query
        // has no year condition; it can be compared with the number of vouchers because the
        // company holds a single fiscal year.
        const qint64 done = fb::queryValue(dm->DB, QStringLiteral("SELECT COUNT(*) FROM SANAD_M WHERE ATTR = ?"),
                                           {QStringLiteral("تائيد")})
                                .toLongLong();
        std::printf("confirm: %lld vouchers confirmed in %.2f s (%s)\n", done, confirmSeconds,
                    qPrintable(confirmed.message));

        t.restart();
        const VoucherToolOutcome finalised = confirmation.finaliseUpTo(options.endDate, false);
        const double finaliseSeconds = ms(t) / 1000;
        std::printf("finalise: %.2f s (%s)\n", finaliseSeconds, qPrintable(finalised.message));

        goal("check of a year's vouchers", checkSeconds, 10);
        // The measured time counts only if the check ran to its end, the confirmation reports done
        // and the counted vouchers equal the number generated. With 99,999 of 100,000 confirmed,
        // 1e9 is passed and the goal is missed.
        goal("confirming a year's vouchers", r.ranToEnd() && confirmed.done() && done == vouchers ? confirmSeconds : 1e9,
             10);
        MessageDialog::setAnswerer(nullptr);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_voucher_tools failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
