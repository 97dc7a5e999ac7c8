// Two workstations issue the same year-end voucher of one company file at
// once (the embedded engine): one is held inside its save while the other
// issues; and a workstation killed inside its save leaves nothing behind.
#include "tests/vouchers/YearEndTwoWorkstationsFixture.h"

using namespace yearendtest;

class YearEndTwoWorkstationsEmbedded : public YearEndTwoWorkstations,
                                       public ::testing::WithParamInterface<YearEndVoucher> {};

TEST_P(YearEndTwoWorkstationsEmbedded, OnlyTheFirstIsStoredAndTheSecondIsToldWhy)
{
    issueFromTwoWorkstations(GetParam());
}

TEST_P(YearEndTwoWorkstationsEmbedded, KilledInsideTheSaveLeavesNothingAndTheVoucherCanThenBeIssued)
{
    killedInsideTheSave(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Vouchers, YearEndTwoWorkstationsEmbedded,
                         ::testing::Values(YearEndVoucher::TemporaryClosing, YearEndVoucher::Closing,
                                           YearEndVoucher::Opening),
                         [](const auto &info) { return std::string(nameOf(info.param)); });

// The worker side (see YearEndWorkstations.h).
TEST(YearEndWorkstation, Issue)
{
    if (!runYearEndWorker())
        GTEST_SKIP() << "started by the two-workstation tests only";
}
