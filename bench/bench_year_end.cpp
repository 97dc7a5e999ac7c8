// Closing a generated fiscal year and opening the next through the data
// module, as the year-end windows run them: a company with N vouchers
// (default 10,000) of one to three pairs of rows in 1403, then
//  - the temporary-closing voucher: temporary balances summed in the
//    database, its rows entered into the voucher tables' caches (row checks
//    included); then completed with the profit-and-loss row and saved;
//  - the closing voucher per detail account: permanent balances summed, rows
//    entered, the voucher saved (one transaction);
//  - the opening voucher of 1404 from the closing voucher, saved;
// and checks that every account of 1403 ends at zero and that 1404 starts
// with 1403's permanent balances.
//
//   bench_year_end [--vouchers N] [--keep]
#include "bench/BenchCompany.h"
#include "bench/YearEndCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/years/FiscalYearRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"
#include "vouchers/YearEndBalances.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

using bench::ms;

// Accounts of a kind whose balance in a year (vouchers up to `lastDate`, 0 = all) is not zero.
int accountsNotZero(fb::Attachment &db, int year, const QString &kind, int lastDate = 0)
{
    // The inner query groups the rows by the four account codes and keeps the groups whose debit
    // and credit sums differ; the outer one counts them. COALESCE turns a sum of nothing but nulls
    // into 0, as a comparison with null would drop the group. An account with 500 debit and 300
    // credit counts, one with 500 and 500 does not. The date is bound twice, once for the "0 =
    // all" test and once for the limit.
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr,
                              "SELECT COUNT(*) FROM (SELECT D.KCOD FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
                              "JOIN KOLL K ON K.KCOD = D.KCOD WHERE M.FYEAR = ? AND K.FTYPE = ? AND (? = 0 OR M.DAT <= ?) "
                              "GROUP BY D.KCOD, D.MCOD, D.TCOD, D.BCOD "
                              "HAVING COALESCE(SUM(D.BEDH), 0) <> COALESCE(SUM(D.BEST), 0))",
                              {year, kind, lastDate, lastDate})
            .toInt();
    });
}

// A time equal to the target still counts as met.
void goal(const QString &what, double measured, double target)
{
    std::printf("goal: %s %.0f ms (target %.0f ms) %s\n", qPrintable(what), measured, target,
                measured <= target ? "met" : "missed");
}

} // namespace

// The steps build on each other and cannot be reordered: the temporary accounts are closed into
// profit and loss first, the closing voucher then takes the permanent balances including that
// result, and the opening voucher of 1404 is read from the closing voucher. A step that does not
// succeed throws, because the figures after it would mean nothing.
int main(int argc, char **argv)
{
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int vouchers = bench::intOption(args, "--vouchers", 10000);
    const bool keep = args.contains("--keep");

    QTemporaryDir dir(QDir::tempPath() + "/bench_year_end-XXXXXX");
    dir.setAutoRemove(!keep);
    fb::prepareEngine(dir.path() + "/engine");
    const QString path = dir.path() + "/year.fdb";
    // Collects the texts shown during the run, so that a failed step can quote them in its
    // exception.
    QStringList messages;
    // Questions are answered with Yes and other messages with OK, so no dialog waits for a person.
    // The lambda refers to the local list above, which is why the answerer is taken away again on
    // both ways out of main.
    MessageDialog::setAnswerer([&](int kind, const QString &text, const QString &) {
        messages << text;
        return kind == MsgWarningAsk || kind == MsgConfirmAsk ? int(MsgYes) : int(MsgOk);
    });
    try {
        if (!QFile::copy(bench::schemaTemplate(), path))
            throw std::runtime_error("schema template not found: build the project first");
        // QFile::copy carries over the permissions of the template. The copy must be writable by
        // its owner even when the template is read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QElapsedTimer t;
        t.start();
        {
            // A connection of its own for generating the data, detached before the data module
            // connects to the same file.
            fb::Attachment db;
            db.attach(path);
            fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
                // Both years are entered before the data module opens the tables: 1403 is closed,
                // and 1404 must exist for the later switch to it. The end dates differ because
                // 1403 is a leap year, with 30 days in its last month.
                fb::executeSql(db, tr, "INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (1403, 14030101, 14031230, 'N')");
                fb::executeSql(db, tr, "INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (1404, 14040101, 14041229, 'N')");
                // User 5 is the one the session and the voucher rules name below as the current
                // user.
                fb::executeSql(db, tr, "INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')");
            });
            bench::addYearEndChart(db);
            bench::writeYear(db, 1403, vouchers, 7);
            db.detach();
        }
        const double generated = ms(t);
        // The lambda is called on the spot; it keeps the attachment used for counting local and
        // closed before the data module connects.
        const qint64 rows = [&] {
            fb::Attachment db;
            db.attach(path);
            const qint64 n = bench::countRows(db, "SANAD_D");
            db.detach();
            return n;
        }();
        std::printf("bench_year_end: %d vouchers, %lld rows generated in fiscal year 1403 in %.0f ms\n", vouchers,
                    rows, generated);

        DataModule dm;
        dm.TemplatePath = bench::schemaTemplate();
        dm.Connect(path);
        Session().Label_Year = "1403";
        Session().Label_Code = "5";
        if (!dm.openWorkingTables())
            throw std::runtime_error("the company's tables did not open");
        dm.makeYearCurrent("1403");
        BcodLevelActive = true;
        WorkingDate = 14031229;
        voucher::VoucherRules &rules = voucher::InstallVoucherRules(dm);
        // Answers with the same user as the session's Label_Code, without a login.
        rules.env.currentUser = [] { return 5; };

        t.restart();
        // Issued means that the rows are entered but the voucher is not saved yet: it stays in the
        // caches of the voucher tables until the profit-and-loss row below completes it.
        if (yearend::TemporaryClosingVoucher(dm).issue(14031229, "بستن حسابهاي موقت در پايان دوره")
            != yearend::TemporaryClosingVoucher::Outcome::Issued)
            throw std::runtime_error(("temporary-closing voucher not issued: " + messages.join('|')).toStdString());
        const double temporaryClosing = ms(t);
        // Read before the profit-and-loss row is added, so it counts just the rows the closing
        // entered.
        const int temporaryRows = dm.sanad_d.recordCount();
        t.restart();
        // The difference between the header's two sums is what the profit-and-loss row must make
        // up. Debits of 900 against credits of 700 give 200, entered as credit; 700 against 900
        // gives -200, entered as a debit of 200. Afterwards both sides are equal.
        const Money diff = voucher::amountOf(dm.sanad_m, "SUMBEDH") - voucher::amountOf(dm.sanad_m, "SUMBEST");
        dm.sanad_d.append();
        dm.sanad_d.setValue("KCOD", bench::kProfitAndLoss);
        dm.sanad_d.setValue("MCOD", 1);
        if (diff > Money())
            rules.rows.setCreditText(diff.toEditText());
        else
            rules.rows.setDebitText((-diff).toEditText());
        // The row goes in before the header is posted, so that the voucher balances when the save
        // checks it.
        dm.sanad_d.post();
        // A refused save leaves by SilentAbort after its message, which says nothing by itself.
        // The state is examined instead: a header that was saved is back in Browse, one that was
        // refused is still being edited.
        try {
            dm.sanad_m.post();
        } catch (const SilentAbort &) {
        }
        if (dm.sanad_m.state() != fb::DatasetState::Browse)
            throw std::runtime_error(("temporary-closing voucher not saved: " + messages.join('|')).toStdString());
        const double temporarySave = ms(t);
        std::printf("temporary-closing voucher: %d rows summed and entered in %.0f ms; completed and saved in %.0f ms; "
                    "temporary accounts not zero afterwards: %d\n",
                    temporaryRows, temporaryClosing, temporarySave,
                    accountsNotZero(dm.DB, 1403, yearend::temporaryAccounts()));

        t.restart();
        if (yearend::ClosingVoucher(dm).issue(14031229, "نقل به اختتاميه", true) != yearend::ClosingVoucher::Outcome::Saved)
            throw std::runtime_error(("closing voucher not saved: " + messages.join('|')).toStdString());
        const double closing = ms(t);
        // Counted from the database after the save, by the voucher kind of a closing voucher,
        // because the issue call returns just an outcome.
        const int closingRows = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(dm.DB, tr,
                                  "SELECT COUNT(*) FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM WHERE M.FTYPE = ?",
                                  {yearend::closingKind()})
                .toInt();
        });
        std::printf("closing voucher per detail account: %d rows summed, entered and saved in %.0f ms; accounts not "
                    "zero afterwards: %d permanent, %d temporary\n",
                    closingRows, closing, accountsNotZero(dm.DB, 1403, yearend::permanentAccounts()),
                    accountsNotZero(dm.DB, 1403, yearend::temporaryAccounts()));

        // The opening voucher belongs to the new year, so the switch has to come before it is
        // issued. It lies outside the measured time, which restarts below.
        if (!FiscalYears::SelectYear(dm, 1404))
            throw std::runtime_error("cannot switch to 1404");
        t.restart();
        if (yearend::OpeningVoucher(dm).issue(14040101, "1403", "نقل از افتتاحيه") != yearend::OpeningVoucher::Outcome::Saved)
            throw std::runtime_error(("opening voucher not saved: " + messages.join('|')).toStdString());
        const double opening = ms(t);
        // Here a count above zero is the expected result: the date limit 14040101 takes in the
        // vouchers of the first day of 1404, and an account that was opened with a balance is not
        // at zero. In the lines above, zero is the expected result.
        std::printf("opening voucher of 1404: read, entered and saved in %.0f ms; permanent accounts open on "
                    "1404/01/01: %d\n",
                    opening, accountsNotZero(dm.DB, 1404, yearend::permanentAccounts(), 14040101));

        // The English locale groups the digits, so 10000 prints as 10,000.
        const QString size = QLocale(QLocale::English).toString(vouchers);
        goal("temporary-closing voucher of a " + size + "-voucher year summed and entered", temporaryClosing, 1000);
        goal("closing voucher of a " + size + "-voucher year summed, entered and saved", closing, 2000);
        goal("opening voucher read, entered and saved", opening, 2000);
        // Lets go of the database file before its path is reported as kept.
        dm.Disconnect();
        if (keep)
            std::printf("database kept: %s\n", qPrintable(path));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_year_end failed: %s\n", e.what());
        MessageDialog::setAnswerer(nullptr);
        return 1;
    }
    MessageDialog::setAnswerer(nullptr);
    return 0;
}
