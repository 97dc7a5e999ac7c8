/*
 * Takes one temporary company database through successive states, each building on the last: no
 * company row, a row with an explicit choice, a logo saved and removed, and finally no choice.
 */
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "printing/CompanyHeading.h"
#include "tests/common/CompanyFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CompanyHeading, ReadsTheNamesTheDatabaseChoiceAndTheLogoThatIsSaved)
{
    testsupport::TempCompany company;
    auto dm = company.makeDataModule();
    fb::Attachment &db = dm->DB;
    company.execute(u"DELETE FROM COMPANY"_s);
    EXPECT_FALSE(readCompanyHeading(db));
    EXPECT_EQ(readCompanyName(db), QString());

    // The trailing spaces of the first name must be gone when it is read back.
    company.execute(u"INSERT INTO COMPANY (F_NAM1, F_NAM2, SPID) VALUES ('شرکت نمونه  ', 'سهامی خاص', 'N')"_s);
    std::optional<CompanyHeading> h = readCompanyHeading(db);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->name1, u"شرکت نمونه"_s);
    EXPECT_EQ(h->name2, u"سهامی خاص"_s);
    EXPECT_FALSE(h->fromDatabase);
    EXPECT_TRUE(h->picture.isEmpty());
    EXPECT_EQ(readCompanyName(db), u"شرکت نمونه"_s);

    // The explicit length covers 8 signature bytes and 6 of text.
    const QByteArray logo("\x89PNG\r\n\x1a\n-logo-", 14);
    saveCompanyPicture(db, logo);
    EXPECT_EQ(readCompanyHeading(db)->picture, logo);
    saveCompanyPicture(db, QByteArray());
    // Saving an empty picture stores NULL, not an empty blob.
    EXPECT_TRUE(fb::queryValue(db, u"SELECT PICCOMP FROM COMPANY"_s).isNull());

    // A heading not chosen either way comes from the database.
    company.execute(u"UPDATE COMPANY SET SPID = NULL"_s);
    EXPECT_TRUE(readCompanyHeading(db)->fromDatabase);
}
