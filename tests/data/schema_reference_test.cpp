// Reference numbers (SATF) given by the database when a voucher is inserted:
// the year's highest plus one, or with group numbering on, per voucher group
// in the band group x 100000 + 1 onwards; never given twice in a year.
#include "tests/data/SchemaTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Insert {
    QVariant group; // null: no group
    int year = 1403;
    double expected;
};

struct RefCase {
    const char *name;
    bool byGroup;
    std::vector<Insert> inserts;
};


const QVariant none;

const RefCase kCases[] = {
    {"one sequence per year", false, {{none, 1403, 1}, {2, 1403, 2}, {none, 1403, 3}, {none, 1402, 1}, {3, 1403, 4}}},
    {"groups number in their own bands", true,
     {{2, 1403, 200001}, {3, 1403, 300001}, {2, 1403, 200002}, {2, 1402, 200001}, {3, 1403, 300002}}},
    {"group zero numbers from one", true, {{0, 1403, 1}, {0, 1403, 2}, {5, 1403, 500001}, {0, 1403, 3}}},
    {"a voucher without group takes the year's highest plus one", true,
     {{3, 1403, 300001}, {none, 1403, 300002}, {2, 1403, 200001}, {none, 1403, 300003}}},
    // The group's next number skips what a voucher without group took in its band.
    {"no number twice after a voucher without group", true,
     {{3, 1403, 300001}, {none, 1403, 300002}, {3, 1403, 300003}, {3, 1403, 300004}}},
};

} // namespace

TEST(ReferenceNumbers, FollowTheCompanySwitch)
{
    for (const RefCase &rc : kCases) {
        SCOPED_TRACE(rc.name);
        CompanyDb c;
        c.exec("UPDATE COMPANY SET SATF = ?", {rc.byGroup ? "Y" : "N"});
        int day = 0;
        for (const Insert &in : rc.inserts) {
            const int code = c.addVoucher(in.year, in.year * 10000 + 101 + day++, in.group);
            EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = ?", {code}).toDouble(), in.expected)
                << "voucher " << day;
        }
    }
}

TEST(ReferenceNumbers, ServerValueReplacesTheClientsAndStaysOnUpdate)
{
    CompanyDb c;
    c.exec("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA, SHOM, SATF) "
           "VALUES (900, 1, 1403, 14030105, ?, ?, 1, 1, 77)", {kDraft, kOrdinary});
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = 900").toInt(), 1);
    // Dated first: the serial moves, the reference number does not.
    const int first = c.addVoucher(1403, 14030101);
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = ?", {first}).toInt(), 2);
    c.exec("UPDATE SANAD_M SET DAT = 14030120 WHERE CODE = 900");
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = 900").toInt(), 1);
    // The maintenance may fill a missing one.
    c.exec("UPDATE SANAD_M SET SATF = NULL WHERE CODE = 900");
    c.exec("UPDATE SANAD_M SET SATF = SHOM WHERE SATF IS NULL");
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = 900").toInt(), 2);
}

TEST(ReferenceNumbers, AFullGroupBandContinuesAfterTheYearsHighest)
{
    CompanyDb c;
    c.exec("UPDATE COMPANY SET SATF = 'Y'");
    const int last = c.addVoucher(1403, 14030101, 1);
    c.exec("UPDATE SANAD_M SET SATF = 199999 WHERE CODE = ?", {last}); // band 1 full
    c.addVoucher(1403, 14030102, 4);                                   // 400001
    const int next = c.addVoucher(1403, 14030103, 1);
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = ?", {next}).toInt(), 400002);
    const int again = c.addVoucher(1403, 14030104, 1);
    EXPECT_EQ(c.value("SELECT SATF FROM SANAD_M WHERE CODE = ?", {again}).toInt(), 400003);
}

TEST(ReferenceNumbers, AVoucherMovedToAnotherYearTakesThatYearsNumber)
{
    CompanyDb c;
    c.addVoucher(1404, 14040101);
    c.addVoucher(1404, 14040102);
    const int moving = c.addVoucher(1403, 14030101);
    c.exec("UPDATE SANAD_M SET FYEAR = 1404, DAT = 14040103 WHERE CODE = ?", {moving});
    const auto r = c.rows("SELECT SHOM, SATF FROM SANAD_M WHERE CODE = ?", {moving});
    EXPECT_EQ(r[0][0].toInt(), 3);
    EXPECT_EQ(r[0][1].toInt(), 3);
}
