#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/TableCaptions.h"
#include "tests/common/CompanyFixture.h"

#include <gtest/gtest.h>

using testsupport::OpenCompany;

TEST(DataModuleOpen, FreshCompanyOpensEveryWorkingTable)
{
    OpenCompany c;
    TDM &dm = c.dm();
    EXPECT_FALSE(dm.SchemaRepaired);
    EXPECT_TRUE(dm.StartingProgressEnded);
    for (fb::Dataset *ds : dm.WorkingTables())
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();
    // Views and the voucher view stay closed until first used.
    EXPECT_FALSE(dm.v_sanad.isOpen());
    // The seeded company row and supervisor are there.
    EXPECT_EQ(dm.comp.recordCount(), 1);
    EXPECT_EQ(dm.User.recordCount(), 1);
    EXPECT_EQ(RetTableName(u"sanad_m"_qs), QStringLiteral("اسناد حسابداري"));
}
