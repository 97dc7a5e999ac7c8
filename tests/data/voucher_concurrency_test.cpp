// Several workstations on one company file through the embedded engine: each
// worker process opens the file itself (see VoucherWorkstation.h).
#include "tests/common/FbTestSupport.h"
#include "tests/data/VoucherWorkstation.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace testsupport;

TEST(VoucherConcurrency, EightWorkstationsSaveAndDeleteInOneYear)
{
    VoucherBench b; // the company, its chart, and a data module to check with
    QTemporaryDir logs;
    const VoucherWorkerReports r =
        runVoucherWorkers(b.company.company().path(), b.company.company().templatePath(), logs.path());
    EXPECT_GT(r.saved.size(), kVoucherWorkers) << "the workers saved next to nothing";
    EXPECT_FALSE(r.deleted.isEmpty());
    expectReportsStored(b, r);
    expectConsistentYear(b);
    std::cout << "saves " << r.saved.size() << ", deletes " << r.deleted.size() << " in " << voucherWorkSeconds()
              << " s by " << kVoucherWorkers << " workers\n";
    printServiceFigures(r);
}

TEST(VoucherConcurrency, KilledSaverLeavesNoPartialVoucher)
{
    VoucherBench b;
    b.newVoucher(14030601);
    b.addPair("10");
    ASSERT_TRUE(b.save());

    // A worker stops inside its save, after header and rows are written, and is killed there.
    QTemporaryDir logs;
    std::unique_ptr<QProcess> w(startVoucherWorker("stall", b.company.company().path(),
                                                   b.company.company().templatePath(), 0, logs.path() + "/stall.log"));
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
