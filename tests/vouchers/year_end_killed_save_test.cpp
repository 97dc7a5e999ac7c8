// A workstation killed while it saves the closing voucher leaves no part of
// it behind: the test starts a copy of this program (YearEndWorker below,
// which does nothing unless it is given a database) that stops inside the
// save, after the header and the rows are written and before the commit,
// and kills it there.
#include "tests/common/FbTestSupport.h"
#include "tests/vouchers/YearEndFixture.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <chrono>
#include <iostream>
#include <thread>

using namespace yearendtest;
using yearend::ClosingVoucher;
using yearend::TemporaryClosingVoucher;

TEST_F(YearEndTest, KilledDuringTheClosingSaveLeavesNoHalfVoucher)
{
    generate(1403, 200);
    ASSERT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("بستن")),
              TemporaryClosingVoucher::Outcome::Issued);
    ASSERT_TRUE(balanceAndSavePending());
    const int vouchers = voucherCount(), rows = rowCount();

    QProcess worker;
    worker.setProgram(QCoreApplication::applicationFilePath());
    worker.setArguments({"--gtest_filter=YearEndWorker.CloseYearAndStallInTheSave"});
    // An earlier test of this process may have left it in a folder that is gone.
    worker.setWorkingDirectory(QCoreApplication::applicationDirPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PEL_YEAREND_DB", company->company().path());
    env.insert("PEL_YEAREND_TEMPLATE", company->company().templatePath());
    worker.setProcessEnvironment(env);
    worker.start();
    QByteArray out;
    QDeadlineTimer deadline(90000);
    while (!out.contains("APPLIED ") && !deadline.hasExpired() && worker.state() != QProcess::NotRunning) {
        worker.waitForReadyRead(200);
        out += worker.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("APPLIED ")) << out.toStdString() << worker.readAllStandardError().toStdString();
    const qint64 code = out.mid(out.indexOf("APPLIED ") + 8).split('\n').front().trimmed().toLongLong();
    ASSERT_GT(code, 0);
    worker.kill(); // SIGKILL, inside the save
    ASSERT_TRUE(worker.waitForFinished(10000));

    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 0);
    EXPECT_EQ(voucherOfKind(1403, yearend::closingKind()), 0);
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
    // The dead workstation's lock went with it: the closing voucher can be issued here.
    EXPECT_EQ(ClosingVoucher(dm()).issue(14031229, QStringLiteral("نقل به اختتاميه"), true),
              ClosingVoucher::Outcome::Saved)
        << messages.join('|').toStdString();
    EXPECT_TRUE(balancesFromRows(1403, yearend::permanentAccounts()).empty());
}

// The worker side: opens the company given by the parent and issues the
// closing voucher, stalling inside its save.
TEST(YearEndWorker, CloseYearAndStallInTheSave)
{
    const QString path = qEnvironmentVariable("PEL_YEAREND_DB");
    if (path.isEmpty())
        GTEST_SKIP() << "started by the killed-save test only";
    testsupport::prepareTestEngine();
    DataModule dm;
    dm.TemplatePath = qEnvironmentVariable("PEL_YEAREND_TEMPLATE");
    dm.Connect(path);
    Session() = SessionIdentity();
    Session().Label_Year = QStringLiteral("1403");
    Session().Label_Code = QStringLiteral("5");
    ASSERT_TRUE(dm.openWorkingTables());
    dm.makeYearCurrent(QStringLiteral("1403"));
    BcodLevelActive = true;
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(dm);
    rules.env.currentUser = [] { return 5; };
    rules.env.afterApply = [](int code) {
        std::cout << "APPLIED " << code << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(120));
    };
    QStringList messages;
    std::deque<int> answers;
    testsupport::answerFromQueue(messages, answers);
    ClosingVoucher(dm).issue(14031229, QStringLiteral("نقل به اختتاميه"), true);
    std::cout << "NOT STALLED " << messages.join('|').toStdString() << std::endl;
    MessageDialog::setAnswerer(nullptr);
}
