// Saving vouchers through the data module's voucher rules on a large year:
// a company with 100,000 vouchers of 10 rows in one fiscal year, then
//  - the median time to save a 20-row voucher dated last (header post: the
//    checks, the update transaction under the year's lock, commit, re-read),
//    and the same dated first (every later serial moves up);
//  - the throughput of 8 workstation processes saving 20-row vouchers at
//    once (embedded engine, one shared file), with the update transaction
//    in no-wait mode (busy lock retried every 300 ms) and with a 1 s lock
//    timeout (the next saver wakes as soon as the lock row is free).
//
//   bench_voucher_save [--vouchers N] [--savers N] [--seconds S] [--async] [--keep]
//
// --async measures with the database's forced writes off (the engine's work
// without the disk's); a company database keeps them on.
#include "bench/BenchCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

using bench::kYear;
constexpr int kRows = 20;

using bench::median;
using bench::ms;

struct Session_ {
    std::unique_ptr<DataModule> dm;
    voucher::VoucherRules *rules = nullptr;
};

// A workstation: the data module open on the company, the rules installed,
// every question answered Yes.
Session_ openWorkstation(const QString &path, const QString &tpl, int lockTimeout)
{
    Session_ s;
    s.dm = std::make_unique<DataModule>();
    s.dm->TemplatePath = tpl;
    s.dm->Connect(path);
    if (lockTimeout > 0)
        s.dm->Upd_Transaction.setOptions(fb::TransactionOptions::update(lockTimeout));
    Session().Label_Year = QString::number(kYear);
    if (!s.dm->act_db())
        throw std::runtime_error("the company's tables did not open");
    s.dm->ChangeSal(QString::number(kYear));
    s.rules = &voucher::InstallVoucherRules(*s.dm);
    s.rules->env.currentUser = [] { return 1; };
    WorkingDate = kYear * 10000 + 1229;
    MessageDialog::setAnswerer([](int kind, const QString &text, const QString &) {
        if (kind != MsgWarningAsk && kind != MsgConfirmAsk)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return int(MsgYes);
    });
    return s;
}

struct Timing {
    double entry = 0; // header and 20 rows typed into the caches
    double save = 0;  // the header post: checks and save
    bool saved = false;
};

// One voucher of 20 rows, as the voucher window enters and saves it.
Timing saveVoucher(Session_ &s, int date)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    fb::Dataset &m = s.dm->sanad_m;
    fb::Dataset &d = s.dm->sanad_d;
    m.append();
    m.setValue("DAT", date);
    for (int r = 0; r < kRows; ++r) {
        d.append();
        d.setValue("KCOD", r % 2 ? 1102 : 1101);
        d.setValue("MCOD", 1);
        if (r % 2)
            s.rules->rows.setCreditText("1234.56");
        else
            s.rules->rows.setDebitText("1234.56");
        d.post();
    }
    t.entry = ms(clock);
    clock.restart();
    try {
        m.post();
    } catch (const SilentAbort &) {
    }
    t.save = ms(clock);
    t.saved = m.state() == fb::DatasetState::Browse && !m.hasPendingUpdates();
    if (!t.saved) {
        s.dm->snd_ms.Tag = -1;
        m.cancel();
        s.dm->snd_ms.Tag = 0;
    }
    return t;
}

// Worker process: opens the company, says READY, waits for GO, saves for
// the given seconds and prints how many saves went through.
int runWorker(const QStringList &a)
{
    const QString path = a.value(0), tpl = a.value(1);
    const int seconds = a.value(2).toInt();
    const int lockTimeout = a.value(3).toInt();
    fb::prepareEngine(a.value(4));
    Session_ s = openWorkstation(path, tpl, lockTimeout);
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    int saved = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        (saveVoucher(s, kYear * 10000 + 1229).saved ? saved : refused)++;
    std::cout << "SAVED " << saved << " REFUSED " << refused << std::endl;
    return 0;
}

// Starts `n` workers, lets them save for `seconds` and returns saves per second.
double throughput(const QString &path, const QString &tpl, const QString &engineRoot, int n, int seconds,
                  int lockTimeout)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({"--worker", path, tpl, QString::number(seconds), QString::number(lockTimeout),
                         engineRoot + QStringLiteral("-w%1").arg(i)});
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        QByteArray out;
        while (!out.contains("READY") && p->waitForReadyRead(120000))
            out += p->readAllStandardOutput();
        if (!out.contains("READY"))
            throw std::runtime_error("a worker did not start");
    }
    for (auto &p : workers)
        p->write("GO\n");
    int saved = 0, refused = 0;
    for (auto &p : workers) {
        p->waitForFinished((seconds + 120) * 1000);
        const QList<QByteArray> words = p->readAllStandardOutput().simplified().split(' ');
        const int i = int(words.indexOf("SAVED"));
        if (i >= 0) {
            saved += words.value(i + 1).toInt();
            refused += words.value(i + 3).toInt();
        }
    }
    if (refused)
        std::printf("    (%d saves refused)\n", refused);
    return double(saved) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--worker") {
        try {
            return runWorker(args.mid(2));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "worker failed: %s\n", e.what());
            return 1;
        }
    }
    auto intArg = [&](const char *name, int fallback) {
        const int i = int(args.indexOf(QLatin1String(name)));
        return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int vouchers = intArg("--vouchers", 100000);
    const int savers = intArg("--savers", 8);
    const int seconds = intArg("--seconds", 10);
    const bool keep = args.contains("--keep");
    const bool async = args.contains("--async");

    QTemporaryDir dir(QDir::tempPath() + "/bench_voucher_save-XXXXXX");
    dir.setAutoRemove(!keep);
    const QString root = dir.path() + "/engine";
    fb::prepareEngine(root);
    const QString tpl = bench::schemaTemplate();
    const QString path = dir.path() + "/bench.fdb";
    try {
        // The shared large company, copied: the saves below change it.
        QElapsedTimer t;
        t.start();
        const bench::BigCompany big = bench::bigCompany(vouchers, 10);
        if (!QFile::copy(big.path, path))
            throw std::runtime_error("cannot copy the bench company");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        bench::setForcedWrites(path, !async); // a company database keeps them on
        std::printf("bench_voucher_save: %d vouchers x 10 rows in fiscal year %d (ready in %.1f s), forced writes %s\n",
                    vouchers, kYear, ms(t) / 1000, async ? "off" : "on");

        t.restart();
        Session_ s = openWorkstation(path, tpl, 0);
        std::printf("open the company in the data module (all %d headers read): %.0f ms\n",
                    s.dm->sanad_m.recordCount(), ms(t));

        std::vector<double> lastSave, lastEntry, firstSave;
        for (int i = 0; i < 9; ++i) {
            const Timing tm = saveVoucher(s, kYear * 10000 + 1229);
            if (!tm.saved)
                throw std::runtime_error("a voucher dated last was not saved");
            lastSave.push_back(tm.save);
            lastEntry.push_back(tm.entry);
        }
        std::printf("(a) save a %d-row voucher dated last (header post: checks, lock, write, commit, re-read): %s\n",
                    kRows, qPrintable(median(lastSave)));
        std::printf("    entering its header and rows into the caches (row checks included): %s\n",
                    qPrintable(median(lastEntry)));
        for (int i = 0; i < 3; ++i) {
            const Timing tm = saveVoucher(s, kYear * 10000 + 101);
            if (!tm.saved)
                throw std::runtime_error("a voucher dated first was not saved");
            firstSave.push_back(tm.save);
        }
        std::printf("(b) save a %d-row voucher dated first (every later serial +1, list re-read): %s\n", kRows,
                    qPrintable(median(firstSave)));
        MessageDialog::setAnswerer(nullptr);
        s.dm->Disconnect();

        std::printf("(c) %d savers at once, %d s, 20-row vouchers dated last:\n", savers, seconds);
        std::printf("    no-wait update transaction (busy lock retried every 300 ms): %.1f saves/s\n",
                    throughput(path, tpl, root, savers, seconds, 0));
        std::printf("    1 s lock timeout (the next saver takes the lock when it is freed): %.1f saves/s\n",
                    throughput(path, tpl, root, savers, seconds, 1));
        std::printf("    one saver alone: %.1f saves/s\n", throughput(path, tpl, root, 1, seconds, 0));
        if (keep)
            std::printf("database kept: %s\n", qPrintable(path));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_voucher_save failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
