// The comprehensive report's closing voucher issued from two workstations at
// once on one company file (one held inside its save), and a workstation
// killed inside its save.
#include "tests/reports/ComprehensiveYearEnd.h"
#include "tests/vouchers/YearEndTwoWorkstationsFixture.h"

using namespace yearendtest;

class ComprehensiveClosingTwoWorkstations : public YearEndTwoWorkstations {
protected:
    void SetUp() override
    {
        YearEndTwoWorkstations::SetUp();
        comprehensiveIssuer() = issueComprehensiveClosing;
    }
    void TearDown() override
    {
        comprehensiveIssuer() = nullptr;
        YearEndTwoWorkstations::TearDown();
    }
};

TEST_F(ComprehensiveClosingTwoWorkstations, OnlyTheFirstIsStoredAndTheSecondIsToldWhy)
{
    issueFromTwoWorkstations(YearEndVoucher::Comprehensive);
}

TEST_F(ComprehensiveClosingTwoWorkstations, KilledInsideTheSaveLeavesNothingAndTheVoucherCanThenBeIssued)
{
    killedInsideTheSave(YearEndVoucher::Comprehensive);
}

// The worker side (see tests/vouchers/YearEndWorkstations.h).
TEST(YearEndWorkstation, Issue)
{
    comprehensiveIssuer() = issueComprehensiveClosing;
    if (!runYearEndWorker())
        GTEST_SKIP() << "started by the two-workstation tests only";
}
