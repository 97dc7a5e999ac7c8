#include "data/company/IndexStatistics.h"
#include "data/company/ScriptIndexes.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/QueryPlan.h"
#include "data/fb/Transaction.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Adds `count` one-row vouchers after those already there.
void addVouchers(fb::Attachment &db, int count)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const int first = fb::queryValue(db, tr, QStringLiteral("SELECT COALESCE(MAX(CODE), 0) FROM SANAD_M")).toInt();
        for (int code = first + 1; code <= first + count; ++code) {
            fb::executeSql(db, tr,
                           QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) "
                                          "VALUES (?, 1, 1403, ?, 'تنظيم', 'سند معمولي', 1)"),
                           {code, 14030101 + code % 28});
        }
    });
}

double statistics(fb::Attachment &db, const QString &index)
{
    return fb::queryValue(db, QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"), {index})
        .toDouble();
}

// A company of the year 1403 with `vouchers` one-row vouchers, measured.
struct MeasuredCompany {
    explicit MeasuredCompany(int vouchers)
    {
        company.addFiscalYear(1403, 14030101, 14031230);
        db.attach(company.path());
        addVouchers(db, vouchers);
        IndexStatistics::refresh(db);
    }
    testsupport::TempCompany company;
    fb::Attachment db;
};

// Rows of the attachment read in natural order so far.
qint64 sequentialReads(fb::Attachment &db)
{
    return fb::queryValue(db, QStringLiteral("SELECT R.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS A "
                                             "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                             "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

} // namespace

TEST(IndexStatistics, AGrownCompanyIsMeasuredAgainWhenOpened)
{
    testsupport::TempCompany company;
    company.addFiscalYear(1403, 14030101, 14031230);
    {
        fb::Attachment db;
        db.attach(company.path());
        addVouchers(db, 300);
        // Made in the empty template and never measured since.
        EXPECT_EQ(statistics(db, QStringLiteral("SNDM_YEAR_DAT")), 0.0);
        const IndexStatistics::Staleness s = IndexStatistics::check(db);
        EXPECT_EQ(s.headersNow, 300);
        EXPECT_EQ(s.headersMeasured, 0);
        EXPECT_TRUE(s.stale);
    }
    // Opening the company (the data module's connection) measures them.
    {
        auto dm = company.makeDataModule();
        const double year = statistics(dm->DB, QStringLiteral("SNDM_YEAR_DAT"));
        EXPECT_GT(year, 0.0);
        EXPECT_NEAR(year, 1.0 / 28, 1e-6); // 28 distinct (year, date) keys
        const IndexStatistics::Staleness s = IndexStatistics::check(dm->DB);
        EXPECT_EQ(s.headersMeasured, 300);
        EXPECT_FALSE(s.stale);
    }
    // Some growth is not worth a new measurement; half again is.
    fb::Attachment db;
    db.attach(company.path());
    addVouchers(db, 100);
    EXPECT_FALSE(IndexStatistics::refreshWhenStale(db));
    addVouchers(db, 60);
    EXPECT_TRUE(IndexStatistics::check(db).stale);
    EXPECT_TRUE(IndexStatistics::refreshWhenStale(db));
    EXPECT_EQ(IndexStatistics::check(db).headersMeasured, 460);
    // A company too small to matter is left alone.
    fb::executeSql(db, QStringLiteral("DELETE FROM SANAD_M WHERE CODE > ?"), {IndexStatistics::StaleMinimumHeaders - 1});
    EXPECT_FALSE(IndexStatistics::check(db).stale);
}

// The check at every opening costs the same whatever the year's size: the
// headers come from the years' last serials, and the rows are counted only
// to confirm a sum that looks stale.
TEST(IndexStatistics, TheCheckCountsHeadersBySerialAndConfirmsAStaleSumByTheRows)
{
    MeasuredCompany measured(600);
    fb::Attachment &db = measured.db;
    const qint64 before = sequentialReads(db);
    const IndexStatistics::Staleness fresh = IndexStatistics::check(db);
    const qint64 read = sequentialReads(db) - before;
    EXPECT_EQ(fresh.headersNow, 600);
    EXPECT_FALSE(fresh.stale);
    EXPECT_LT(read, 300) << "the headers were read to count them";

    // Serials out of step (the last one far beyond the count): the sum looks
    // stale, the rows say otherwise, nothing is measured again.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::queryValue(db, tr, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'PEL$SHIFT_SHOM', '1') "
                                              "FROM RDB$DATABASE"));
        fb::executeSql(db, tr, QStringLiteral("UPDATE SANAD_M SET SHOM = 5000 WHERE SHOM = 600"));
    });
    ASSERT_EQ(fb::queryValue(db, QStringLiteral("SELECT MAX(SHOM) FROM SANAD_M")).toInt(), 5000);
    const IndexStatistics::Staleness outOfStep = IndexStatistics::check(db);
    EXPECT_EQ(outOfStep.headersNow, 600);
    EXPECT_FALSE(outOfStep.stale);
    EXPECT_FALSE(IndexStatistics::refreshWhenStale(db));
}

TEST(IndexStatistics, RefreshMeasuresEveryIndexOfTheProgramsTables)
{
    testsupport::TempCompany company;
    company.addFiscalYear(1403, 14030101, 14031230);
    fb::Attachment db;
    db.attach(company.path());
    addVouchers(db, 50);
    EXPECT_GT(IndexStatistics::refresh(db), 20);
    const int unmeasured = fb::queryValue(db, QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = 'SANAD_M' AND COALESCE(I.RDB$STATISTICS, 0) = 0"))
                               .toInt();
    EXPECT_EQ(unmeasured, 0);
}

TEST(ScriptIndexes, AnOlderCompanyGetsTheIndexesItLacks)
{
    const QString script = testsupport::sourceDir() + QStringLiteral("/data/schema/company.sql");
    const std::vector<ScriptIndexes::IndexStatement> all = ScriptIndexes::fromScript(script);
    const auto headerList = std::find_if(all.begin(), all.end(), [](const ScriptIndexes::IndexStatement &i) {
        return i.name == QLatin1String("SNDM_YEAR_SHOM_DESC");
    });
    ASSERT_NE(headerList, all.end());
    EXPECT_EQ(headerList->table, QStringLiteral("SANAD_M"));

    testsupport::TempCompany company;
    company.execute(QStringLiteral("DROP INDEX SNDM_YEAR_SHOM_DESC"));
    company.execute(QStringLiteral("DROP INDEX SANAD_HESAB"));
    fb::Attachment db;
    db.attach(company.path());
    QStringList created = ScriptIndexes::createMissing(db, script);
    created.sort();
    EXPECT_EQ(created, (QStringList{QStringLiteral("SANAD_HESAB"), QStringLiteral("SNDM_YEAR_SHOM_DESC")}));
    EXPECT_EQ(fb::queryValue(db, QStringLiteral("SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                             {QStringLiteral("SNDM_YEAR_SHOM_DESC")})
                  .toInt(),
              1); // descending
    EXPECT_TRUE(ScriptIndexes::createMissing(db, script).isEmpty());
    EXPECT_TRUE(ScriptIndexes::createMissing(db, QStringLiteral("/no/such/script.sql")).isEmpty());
}

TEST(HeaderList, TheLastHeadersOfAYearComeFromAnIndexWithoutSortingTheYear)
{
    MeasuredCompany measured(300);
    fb::Attachment &db = measured.db;
    fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
    // The voucher list's opening read: the last rows of the year, newest first.
    const QString plan = fb::queryPlan(
        db, tr, QStringLiteral("SELECT * FROM SANAD_M WHERE (FYEAR = ?) ORDER BY FYEAR DESC, SHOM DESC ROWS 501"));
    EXPECT_TRUE(plan.contains(QStringLiteral("ORDER SNDM_YEAR_SHOM_DESC"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("SORT"))) << plan.toStdString();
}
