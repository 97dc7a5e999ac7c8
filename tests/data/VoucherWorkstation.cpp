#include "tests/data/VoucherWorkstation.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/InstallSettings.h"
#include "data/voucher/VoucherRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"
#include "tests/common/FbTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <thread>

namespace testsupport {

int voucherWorkSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PEL_VOUCHER_SECONDS", &ok);
    return ok && s > 0 ? s : 12;
}

QProcess *startVoucherWorker(const QString &role, const QString &db, const QString &tpl, int id, const QString &log,
                             const QString &workDir)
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
    env.insert("PEL_VOUCHER_SECONDS", QString::number(voucherWorkSeconds()));
    if (!workDir.isEmpty())
        env.insert("PEL_WORK_DIR", workDir);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start();
    return p;
}

VoucherWorkerReports readVoucherWorkerReports(const QString &folder)
{
    VoucherWorkerReports r;
    for (int i = 0; i < kVoucherWorkers; ++i) {
        QFile f(folder + QStringLiteral("/worker%1.log").arg(i));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.size() < 3)
                continue;
            ++r.lines;
            const QList<QByteArray> parts = line.split(' ');
            const int code = parts.value(1).toInt();
            (line.at(0) == 'S' ? r.saved : r.deleted).insert(code);
            if (line.at(0) == 'S') {
                ++r.savesOf[i];
                r.longestMsOf[i] = std::max(r.longestMsOf[i], parts.value(2).toInt());
                r.longestLockWaitMsOf[i] = std::max(r.longestLockWaitMsOf[i], parts.value(3).toInt());
            }
        }
    }
    return r;
}

void printServiceFigures(const VoucherWorkerReports &r)
{
    const double mean = double(r.saved.size()) / kVoucherWorkers;
    int fewest = r.savesOf.front();
    int longest = 0;
    int longestLockWait = 0;
    std::cout << "saves per workstation:";
    for (int i = 0; i < kVoucherWorkers; ++i) {
        std::cout << ' ' << r.savesOf[i];
        fewest = std::min(fewest, r.savesOf[i]);
        longest = std::max(longest, r.longestMsOf[i]);
        longestLockWait = std::max(longestLockWait, r.longestLockWaitMsOf[i]);
    }
    std::cout << "\nfewest " << fewest << " (mean " << mean << ", a quarter " << mean / 4 << "), longest save "
              << longest << " ms, of it waiting for the lock " << longestLockWait << " ms\n";
}

VoucherWorkerReports runVoucherWorkers(const QString &db, const QString &tpl, const QString &logFolder,
                                       const QString &workDir)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < kVoucherWorkers; ++i)
        workers.emplace_back(startVoucherWorker("work", db, tpl, i, logFolder + QStringLiteral("/worker%1.log").arg(i),
                                                workDir));
    for (auto &w : workers) {
        EXPECT_TRUE(w->waitForFinished((voucherWorkSeconds() + 90) * 1000)) << "a worker did not finish";
        if (w->state() != QProcess::NotRunning) {
            w->kill();
            w->waitForFinished(5000);
        }
        EXPECT_EQ(w->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardOutput().right(3000).toStdString();
    }
    return readVoucherWorkerReports(logFolder);
}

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

void expectReportsStored(VoucherBench &b, const VoucherWorkerReports &r)
{
    for (int code : r.saved)
        if (!r.deleted.contains(code))
            EXPECT_TRUE(storedVoucher(b, code)) << "reported saved, not stored: " << code;
    for (int code : r.deleted)
        EXPECT_FALSE(storedVoucher(b, code)) << "reported deleted, still stored: " << code;
}

bool storedVoucher(VoucherBench &b, int code)
{
    return b.countOf("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}) == 1;
}

} // namespace testsupport

// ---- the worker side ----------------------------------------------------------

namespace {

std::unique_ptr<DataModule> openCompany(const QString &db, const QString &tpl)
{
    auto dm = std::make_unique<DataModule>();
    dm->TemplatePath = tpl;
    if (!fb::ConnectionTarget::parse(db).isEmbedded())
        dm->Credentials = InstallSettings::DatabaseAdmin();
    dm->Connect(db);
    Session().Label_Year = QStringLiteral("1403");
    if (!dm->openWorkingTables())
        throw std::runtime_error("the company's tables did not open");
    dm->makeYearCurrent(QStringLiteral("1403"));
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
    using namespace testsupport;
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

    // How long each save waits for the year's lock.
    qint64 lockWaitMs = 0;
    rules.env.setLock = [&lockWaitMs, takeLock = rules.env.setLock](int year) {
        QElapsedTimer waited;
        waited.start();
        const bool locked = takeLock(year);
        lockWaitMs += waited.elapsed();
        return locked;
    };

    QFile log(qEnvironmentVariable("PEL_VOUCHER_LOG"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
    QRandomGenerator rnd(quint32(id * 7919 + 17));
    fb::Dataset &m = dm->sanad_m;
    fb::Dataset &d = dm->sanad_d;
    QDeadlineTimer deadline(std::chrono::seconds(role == "stall" ? 120 : voucherWorkSeconds()));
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
        lockWaitMs = 0;
        QElapsedTimer took;
        took.start();
        try {
            m.post();
        } catch (const SilentAbort &) {
        }
        if (m.state() == fb::DatasetState::Browse && !m.hasPendingUpdates()) {
            log.write(QStringLiteral("S %1 %2 %3\n").arg(code).arg(took.elapsed()).arg(lockWaitMs).toLatin1());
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
