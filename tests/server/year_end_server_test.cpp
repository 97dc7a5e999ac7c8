// The year-end vouchers issued from two workstations at once through the
// tests' private server: the company is served over TCP, this process and the
// worker each reach it as a workstation of an office (the worker signs in
// with the installation settings of its working folder).
#include "tests/common/CompanyFixture.h"
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/reports/ComprehensiveYearEnd.h"
#include "tests/server/ServerOffice.h"
#include "tests/vouchers/YearEndTwoWorkstationsFixture.h"

#include <QTemporaryDir>

using namespace yearendtest;

class ServedYearEnd : public YearEndTwoWorkstations, public ::testing::WithParamInterface<YearEndVoucher> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        testsupport::PrivateFirebirdServer &server = testsupport::PrivateFirebirdServer::shared();
        server.writeInstallSettings(work.path());
        testsupport::serveCompaniesThrough(server.address(), server.admin());
        YearEndTwoWorkstations::SetUp();
        comprehensiveIssuer() = issueComprehensiveClosing;
    }
    void TearDown() override
    {
        comprehensiveIssuer() = nullptr;
        YearEndTwoWorkstations::TearDown();
        testsupport::serveCompaniesThrough({}, {});
    }
    QTemporaryDir work;
};

TEST_P(ServedYearEnd, OnlyTheFirstIsStoredAndTheSecondIsToldWhy)
{
    ASSERT_EQ(testsupport::remoteProtocol(dm().DB), "TCPv4");
    issueFromTwoWorkstations(GetParam(), work.path());
}

INSTANTIATE_TEST_SUITE_P(Vouchers, ServedYearEnd,
                         ::testing::Values(YearEndVoucher::TemporaryClosing, YearEndVoucher::Closing,
                                           YearEndVoucher::Opening, YearEndVoucher::Comprehensive),
                         [](const auto &info) { return std::string(nameOf(info.param)); });

TEST_F(ServedYearEnd, KilledInsideTheClosingSaveLeavesNothing)
{
    killedInsideTheSave(YearEndVoucher::Closing, work.path());
}

// The worker side (see tests/vouchers/YearEndWorkstations.h).
TEST(YearEndWorkstation, Issue)
{
    comprehensiveIssuer() = issueComprehensiveClosing;
    if (!runYearEndWorker())
        GTEST_SKIP() << "started by the two-workstation tests only";
}
