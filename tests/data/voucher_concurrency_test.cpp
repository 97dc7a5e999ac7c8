// Several workstations saving and deleting vouchers of one fiscal year at
// once: this test program starts copies of itself (the VoucherWorker "test"
// below, which does nothing unless the parent passes it a database), each
// opening the same company file through the embedded engine with its own data
// module and voucher rules. Afterwards the year's serials must be 1..N in
// date order, every stored voucher balanced (or temporary), and every save a
// worker reported as done must be there unless a worker reported deleting it.
//
// PEL_VOUCHER_SECONDS sets how long the workers run (default 12, about 30 s in all);
// PEL_VOUCHER_LOCK_TIMEOUT gives the workers' update transaction a lock timeout in
// seconds instead of no wait.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"
#include "tests/common/FbTestSupport.h"
#include "tests/data/VoucherBench.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <thread>

using namespace testsupport;

namespace {

constexpr int kWorkers = 8;

int workSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PEL_VOUCHER_SECONDS", &ok);
    return ok && s > 0 ? s : 12;
}

// A worker process: the role and its inputs travel in the environment.
QProcess *startWorker(const QString &role, const QString &db, const QString &tpl, int id, const QString &log)
{
    auto *p = new QProcess;
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({"--gtest_filter=VoucherWorker.Run"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_VOUCHER_ROLE", role);
    env.insert("PEL_VOUCHER_DB", db);
    env.insert("PEL_VOUCHER_TEMPLATE", tpl);
    env.insert("PEL_VOUCHER_ID", QString::number(id));
    env.insert("PEL_VOUCHER_LOG", log);
    env.insert("PEL_VOUCHER_SECONDS", QString::number(workSeconds()));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start();
    return p;
}

// What the workers reported: saved and deleted voucher codes.
struct Reports {
    QSet<int> saved, deleted;
    int lines = 0;
};

Reports readReports(const QString &folder)
{
    Reports r;
    for (int i = 0; i < kWorkers; ++i) {
        QFile f(folder + QStringLiteral("/worker%1.log").arg(i));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.size() < 3)
                continue;
            ++r.lines;
            const int code = line.mid(2).toInt();
            (line.at(0) == 'S' ? r.saved : r.deleted).insert(code);
        }
    }
    return r;
}

// The year's invariants, checked on the stored data.
void expectConsistentYear(VoucherBench &b)
{
    fb::inTransaction(b.dm().DB, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        fb::Attachment &db = b.dm().DB;
        const auto serials = fb::queryRows(db, tr, "SELECT SHOM, DAT FROM SANAD_M WHERE FYEAR = 1403 ORDER BY SHOM");
        int expected = 1;
        int lastDate = 0;
        for (const QVariantList &r : serials) {
            ASSERT_EQ(r.value(0).toInt(), expected) << "serials 1..N without gaps or duplicates";
            EXPECT_GE(r.value(1).toInt(), lastDate) << "serials in date order";
            lastDate = r.value(1).toInt();
            ++expected;
        }
        EXPECT_EQ(fb::queryValue(db, tr,
                                 "SELECT COUNT(*) FROM SANAD_M M WHERE M.ATTR <> 'موقت' AND ("
                                 "COALESCE(M.SUMBEDH, 0) <> (SELECT COALESCE(SUM(BEDH), 0) FROM SANAD_D WHERE SHOM = M.CODE) OR "
                                 "COALESCE(M.SUMBEST, 0) <> (SELECT COALESCE(SUM(BEST), 0) FROM SANAD_D WHERE SHOM = M.CODE) OR "
                                 "COALESCE(M.SUMBEDH, 0) <> COALESCE(M.SUMBEST, 0))")
                      .toInt(),
                  0)
            << "every stored voucher balanced";
        EXPECT_EQ(fb::queryValue(db, tr, "SELECT COUNT(*) FROM SANAD_M M WHERE NOT EXISTS "
                                         "(SELECT 1 FROM SANAD_D D WHERE D.SHOM = M.CODE)")
                      .toInt(),
                  0)
            << "no voucher without rows";
        EXPECT_EQ(fb::queryValue(db, tr, "SELECT COUNT(*) - COUNT(DISTINCT SATF) FROM SANAD_M WHERE FYEAR = 1403").toInt(), 0)
            << "reference numbers unique";
    });
}

bool storedVoucher(VoucherBench &b, int code)
{
    return b.countOf("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}) == 1;
}

} // namespace

TEST(VoucherConcurrency, EightWorkstationsSaveAndDeleteInOneYear)
{
    VoucherBench b; // the company, its chart, and a data module to check with
    QTemporaryDir logs;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back(startWorker("work", b.company.company().path(), b.company.company().templatePath(), i,
                                         logs.path() + QStringLiteral("/worker%1.log").arg(i)));
    for (auto &w : workers) {
        ASSERT_TRUE(w->waitForFinished((workSeconds() + 90) * 1000)) << "a worker did not finish";
        EXPECT_EQ(w->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardOutput().right(3000).toStdString();
    }
    const Reports r = readReports(logs.path());
    EXPECT_GT(r.saved.size(), kWorkers) << "the workers saved next to nothing";
    EXPECT_FALSE(r.deleted.isEmpty());
    for (int code : r.saved)
        if (!r.deleted.contains(code))
            EXPECT_TRUE(storedVoucher(b, code)) << "reported saved, not stored: " << code;
    for (int code : r.deleted)
        EXPECT_FALSE(storedVoucher(b, code)) << "reported deleted, still stored: " << code;
    expectConsistentYear(b);
    std::cout << "saves " << r.saved.size() << ", deletes " << r.deleted.size() << " in " << workSeconds()
              << " s by " << kWorkers << " workers\n";
}

TEST(VoucherConcurrency, KilledSaverLeavesNoPartialVoucher)
{
    VoucherBench b;
    b.newVoucher(14030601);
    b.addPair("10");
    ASSERT_TRUE(b.save());

    // A worker stops inside its save, after header and rows are written, and is killed there.
    QTemporaryDir logs;
    std::unique_ptr<QProcess> w(startWorker("stall", b.company.company().path(), b.company.company().templatePath(), 0,
                                            logs.path() + "/stall.log"));
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!out.contains("APPLIED ") && !deadline.hasExpired() && w->state() != QProcess::NotRunning) {
        w->waitForReadyRead(200);
        out += w->readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("APPLIED ")) << out.toStdString();
    const int code = out.mid(out.indexOf("APPLIED ") + 8).split('\n').front().trimmed().toInt();
    ASSERT_GT(code, 0);
    w->kill(); // SIGKILL
    ASSERT_TRUE(w->waitForFinished(10000));

    EXPECT_FALSE(storedVoucher(b, code));
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 0);
    // The dead workstation's lock is gone with it: the next save goes through.
    b.newVoucher(14030501);
    b.addPair("5");
    EXPECT_TRUE(b.save()) << b.messages.join('|').toStdString();
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_M"), 2);
    expectConsistentYear(b);
}

// ---- the worker side ----------------------------------------------------------

namespace {

std::unique_ptr<DataModule> openCompany(const QString &path, const QString &tpl)
{
    auto dm = std::make_unique<DataModule>();
    dm->TemplatePath = tpl;
    dm->Connect(path);
    Session().Label_Year = QStringLiteral("1403");
    if (!dm->act_db())
        throw std::runtime_error("the company's tables did not open");
    dm->ChangeSal(QStringLiteral("1403"));
    return dm;
}

int randomDate(QRandomGenerator &rnd)
{
    const int month = rnd.bounded(1, 13);
    return 14030000 + month * 100 + rnd.bounded(1, month <= 6 ? 32 : 30);
}

} // namespace

TEST(VoucherWorker, Run)
{
    const QString role = qEnvironmentVariable("PEL_VOUCHER_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "started by the concurrency tests only";
    prepareTestEngine();
    const int id = qEnvironmentVariableIntValue("PEL_VOUCHER_ID");
    std::unique_ptr<DataModule> dm = openCompany(qEnvironmentVariable("PEL_VOUCHER_DB"), qEnvironmentVariable("PEL_VOUCHER_TEMPLATE"));
    if (qEnvironmentVariableIsSet("PEL_VOUCHER_LOCK_TIMEOUT"))
        dm->Upd_Transaction.setOptions(fb::TransactionOptions::update(qEnvironmentVariableIntValue("PEL_VOUCHER_LOCK_TIMEOUT")));
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(*dm);
    rules.env.currentUser = [] { return 1; };
    WorkingDate = 14030510;
    QStringList shown;
    MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
        shown << text;
        return int(MsgYes);
    });
    if (role == "stall") {
        rules.env.afterApply = [](int code) {
            std::cout << "APPLIED " << code << std::endl;
            std::this_thread::sleep_for(std::chrono::seconds(120));
        };
    }

    QFile log(qEnvironmentVariable("PEL_VOUCHER_LOG"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
    QRandomGenerator rnd(quint32(id * 7919 + 17));
    fb::Dataset &m = dm->sanad_m;
    fb::Dataset &d = dm->sanad_d;
    QDeadlineTimer deadline(std::chrono::seconds(role == "stall" ? 120 : workSeconds()));
    int failures = 0;
    do {
        if (role == "work" && rnd.bounded(4) == 0) {
            // Delete a voucher somebody saved.
            m.refresh();
            if (!m.isEmpty()) {
                m.moveTo(rnd.bounded(m.recordCount()));
                const int code = int(m.asInt("CODE"));
                try {
                    m.remove();
                } catch (const SilentAbort &) {
                }
                if (!m.locate("CODE", code)) {
                    log.write(QStringLiteral("D %1\n").arg(code).toLatin1());
                    log.flush();
                }
                shown.clear();
                continue;
            }
        }
        m.append();
        m.setValue("DAT", randomDate(rnd));
        const int code = int(m.asInt("CODE"));
        const int pairs = rnd.bounded(1, 4);
        for (int p = 0; p < pairs; ++p) {
            const QString amount = QString::number(rnd.bounded(1, 100000)) + "." + QString::number(rnd.bounded(10, 100));
            d.append();
            d.setValue("KCOD", 1101);
            d.setValue("MCOD", 1);
            rules.rows.setDebitText(amount);
            d.post();
            d.append();
            d.setValue("KCOD", 1102);
            d.setValue("MCOD", 1);
            rules.rows.setCreditText(amount);
            d.post();
        }
        try {
            m.post();
        } catch (const SilentAbort &) {
        }
        if (m.state() == fb::DatasetState::Browse && !m.hasPendingUpdates()) {
            log.write(QStringLiteral("S %1\n").arg(code).toLatin1());
            log.flush();
        } else {
            ++failures;
            std::cout << "save refused: " << shown.join('|').toStdString() << std::endl;
            dm->snd_ms.Tag = -1;
            m.cancel();
            dm->snd_ms.Tag = 0;
        }
        shown.clear();
    } while (!deadline.hasExpired());
    MessageDialog::setAnswerer(nullptr);
    EXPECT_EQ(failures, 0);
}
