// Vouchers of a company that the tests' private server serves: every data
// module here reaches the database over TCP, as a workstation of an office.
#include "data/fb/DbError.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/data/VoucherWorkstation.h"
#include "tests/server/ServerOffice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace testsupport;

namespace {

class ServedVouchers : public ::testing::Test {
protected:
    void SetUp() override { serveCompaniesThrough(server().address(), server().admin()); }
    void TearDown() override { serveCompaniesThrough({}, {}); }
    PrivateFirebirdServer &server() { return PrivateFirebirdServer::shared(); }
};

} // namespace

TEST_F(ServedVouchers, SavedInSerialOrderAndDeletedOverTcp)
{
    VoucherBench b;
    ASSERT_EQ(remoteProtocol(b.dm().DB), "TCPv4");
    const int later = b.newVoucher(14030601);
    b.addPair("1250.50");
    ASSERT_TRUE(b.save()) << b.messages.join('|').toStdString();
    const int earlier = b.newVoucher(14030301);
    b.addPair("75");
    b.addPair("25");
    ASSERT_TRUE(b.save()) << b.messages.join('|').toStdString();

    EXPECT_EQ(b.countOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {earlier}), 1);
    EXPECT_EQ(b.countOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {later}), 2);
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {earlier}), 4);
    EXPECT_EQ(b.valueOf("SELECT CAST(SUMBEDH AS VARCHAR(30)) FROM SANAD_M WHERE CODE = ?", {later}).toString(), "1250.50");

    ASSERT_TRUE(b.dm().sanad_m.locate("CODE", earlier));
    b.answers = {MsgYes};
    b.messages.clear();
    try {
        b.dm().sanad_m.remove(); // the voucher delete ends its command with the silent abort
    } catch (const SilentAbort &) {
    }
    EXPECT_FALSE(storedVoucher(b, earlier));
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {earlier}), 0);
    EXPECT_EQ(b.countOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {later}), 1) << "serials closed up";
    expectConsistentYear(b);
}

TEST_F(ServedVouchers, EightWorkstationsSaveAndDeleteThroughTheServer)
{
    VoucherBench b;
    QTemporaryDir logs, work;
    // The workers sign in with the installation settings of their working folder.
    server().writeInstallSettings(work.path());
    const VoucherWorkerReports r = runVoucherWorkers(b.company.company().connectionString(),
                                                     b.company.company().templatePath(), logs.path(), work.path());
    EXPECT_GT(r.saved.size(), kVoucherWorkers) << "the workers saved next to nothing";
    EXPECT_FALSE(r.deleted.isEmpty());
    expectReportsStored(b, r);
    expectConsistentYear(b);
    std::cout << "over the server: saves " << r.saved.size() << ", deletes " << r.deleted.size() << " in "
              << voucherWorkSeconds() << " s by " << kVoucherWorkers << " workers\n";
    printServiceFigures(r);
}
