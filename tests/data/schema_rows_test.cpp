// Row numbering procedures, the other voucher procedures, the views and the
// cascading keys of the company schema.
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "tests/data/SchemaTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// SRT values of a voucher's rows in RADF order, and the RADF values.
std::vector<int> srtByRadf(CompanyDb &c, int code)
{
    std::vector<int> out;
    // SANAD_D.SHOM is matched with the header's CODE here, not with the serial SHOM of SANAD_M.
    // SRT as the second sort key keeps the result fixed when two rows share a RADF.
    for (const auto &r : c.rows("SELECT SRT FROM SANAD_D WHERE SHOM = ? ORDER BY RADF, SRT", {code}))
        out.push_back(r[0].toInt());
    return out;
}

// The inverse view of srtByRadf: position i holds the RADF of the row with the i-th lowest SRT.
// SRT names a row and the sort procedures leave it alone, so this list shows where each row went.
std::vector<int> radfBySrt(CompanyDb &c, int code)
{
    std::vector<int> out;
    for (const auto &r : c.rows("SELECT RADF FROM SANAD_D WHERE SHOM = ? ORDER BY SRT", {code}))
        out.push_back(r[0].toInt());
    return out;
}

} // namespace

// Rows with SYST and SYSC 0 come first, in the order of their old RADF; the others follow by SYST,
// SYSC and SYSR, and their old RADF does not count. RADF is then given anew from 1 without gaps,
// so 7 and 30 become 1 and 2.
TEST(VoucherRowProcedures, SortKeepsSourceDocumentsTogetherAndHandEnteredOrder)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105);
    for (int srt = 1; srt <= 5; ++srt)
        c.addRow(code, srt, 1101, money("1"), QVariant());
    // srt: (SYST, SYSC, SYSR, RADF)
    c.exec("UPDATE SANAD_D SET SYST = 21, SYSC = 8, SYSR = 2, RADF = 1 WHERE SHOM = ? AND SRT = 1", {code});
    c.exec("UPDATE SANAD_D SET SYST = 0, SYSC = 0, RADF = 30 WHERE SHOM = ? AND SRT = 2", {code});
    // This row has RADF 9 and SRT 1 has RADF 1, both of document 21/8. SYSR decides between them,
    // so this one still lands before SRT 1.
    c.exec("UPDATE SANAD_D SET SYST = 21, SYSC = 8, SYSR = 1, RADF = 9 WHERE SHOM = ? AND SRT = 3", {code});
    c.exec("UPDATE SANAD_D SET SYST = 0, SYSC = 0, RADF = 7 WHERE SHOM = ? AND SRT = 4", {code});
    c.exec("UPDATE SANAD_D SET SYST = 11, SYSC = 3, SYSR = 1, RADF = 2 WHERE SHOM = ? AND SRT = 5", {code});
    c.exec("EXECUTE PROCEDURE P_SANAD_SORT(?)", {code});
    // Read as rows in their new order: 4 and 2 by hand (old RADF 7, 30), then 5 (type 11), then 3
    // and 1 (type 21, SYSR 1 and 2). The next check gives the same result from the row's side: SRT
    // 1 is now fifth, SRT 4 first.
    EXPECT_EQ(srtByRadf(c, code), (std::vector<int>{4, 2, 5, 3, 1}));
    EXPECT_EQ(radfBySrt(c, code), (std::vector<int>{5, 2, 4, 1, 3}));
}

// Both procedures number the debit rows first and let the credit rows go on from there. They
// differ in the order inside each half: P_SANAD_SORTONITEMS goes by account code,
// P_SANAD_SORTONITEMSMABL by amount, the largest first.
TEST(VoucherRowProcedures, SortOnItemsPutsDebitsThenCreditsByAccountOrAmount)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105);
    c.addRow(code, 1, 1102, QVariant(), money("30"));
    c.addRow(code, 2, 1102, money("10"), QVariant());
    c.addRow(code, 3, 1101, QVariant(), money("5"));
    c.addRow(code, 4, 1101, money("25"), QVariant());
    c.addRow(code, 5, 1101, QVariant(), QVariant()); // neither: keeps its number
    // A number far outside 1 to 4 shows that the row is left out of the numbering: it stays 50
    // after both sorts and takes no place in the sequence of the other four.
    c.exec("UPDATE SANAD_D SET RADF = 50 WHERE SHOM = ? AND SRT = 5", {code});

    c.exec("EXECUTE PROCEDURE P_SANAD_SORTONITEMS(?)", {code});
    // Debits 1101 (SRT 4) and 1102 (SRT 2) get 1 and 2, credits 1101 (SRT 3) and 1102 (SRT 1) get
    // 3 and 4.
    EXPECT_EQ(radfBySrt(c, code), (std::vector<int>{4, 2, 3, 1, 50}));

    // With the old debit of 10 the order by amount would equal the order by account, 25 before 10.
    // At 40 this row has to change places with SRT 4, which tells the two procedures apart.
    c.exec("UPDATE SANAD_D SET BEDH = 40 WHERE SHOM = ? AND SRT = 2", {code});
    c.exec("EXECUTE PROCEDURE P_SANAD_SORTONITEMSMABL(?)", {code});
    // Debits 40 (SRT 2) and 25 (SRT 4) get 1 and 2, credits 30 (SRT 1) and 5 (SRT 3) get 3 and 4.
    EXPECT_EQ(radfBySrt(c, code), (std::vector<int>{3, 1, 4, 2, 50}));
}

TEST(VoucherRowProcedures, MaxSrtAndSpareCodes)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105);
    // Both call forms give the values; none while the voucher has no row.
    auto viaExecute = [&] {
        // The procedure runs in its own transaction on each call, so the same lambda can be used
        // again after rows were added and sees them.
        return fb::inTransaction(c.db(), fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            return fb::executeProcedure(c.db(), tr, "P_MAX_SRT", {code});
        });
    };
    QVariantList empty = viaExecute();
    // An empty voucher still gives a record of two fields, both null, not an empty list. A caller
    // has to turn null into a starting number itself. The size is asserted because the next lines
    // index into the list.
    ASSERT_EQ(empty.size(), 2);
    EXPECT_FALSE(empty[0].isValid());
    EXPECT_FALSE(empty[1].isValid());
    c.addRow(code, 3, 1101, money("1"), QVariant());
    c.addRow(code, 8, 1101, money("1"), QVariant());
    // The highest RADF now sits on SRT 3 while the highest SRT is 8. The expected pair 8 and 12
    // comes from two different rows, so each maximum is taken by itself and not read off the last
    // row.
    c.exec("UPDATE SANAD_D SET RADF = 12 WHERE SHOM = ? AND SRT = 3", {code});
    EXPECT_EQ(viaExecute(), (QVariantList{8, 12}));
    const auto selected = c.rows("SELECT MAX_SRT, MAX_RADIF FROM P_MAX_SRT(?)", {code});
    EXPECT_EQ(selected[0], (QVariantList{8, 12}));

    // Reading P_SANAD_SHOM or USERS_CODE uses up a number: the second call gives one more although
    // nothing was inserted in between. Call it once per new record and keep the value.
    const int spare = c.value("SELECT SANAD_SHOM FROM P_SANAD_SHOM").toInt();
    EXPECT_GT(spare, code);
    EXPECT_EQ(c.value("SELECT SANAD_SHOM FROM P_SANAD_SHOM").toInt(), spare + 1);
    const int user = c.value("SELECT USER_CODE FROM USERS_CODE").toInt();
    EXPECT_EQ(c.value("SELECT USER_CODE FROM USERS_CODE").toInt(), user + 1);
}

// P_EDGHAM takes the source, the target and the target's highest row key. The caller supplies that
// key, which is added to the numbers of the moved rows so that they don't land on those the target
// already holds.
TEST(VoucherRowProcedures, MergeMovesRowsAfterTheTargetsRows)
{
    CompanyDb c;
    c.addChart();
    const int from = c.addVoucher(1403, 14030105);
    const int to = c.addVoucher(1403, 14030106);
    const int emptyTarget = c.addVoucher(1403, 14030107);
    c.addRow(from, 1, 1101, money("1"), QVariant());
    c.addRow(from, 2, 1102, QVariant(), money("1"));
    c.addRow(to, 1, 1101, money("2"), QVariant());
    c.addRow(to, 2, 1101, money("2"), QVariant());
    // The target has rows 1 and 2, so the shift is 2 and the source's rows 1 and 2 become 3 and 4.
    c.exec("EXECUTE PROCEDURE P_EDGHAM(?, ?, 2)", {from, to});
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {from}).toInt(), 0);
    EXPECT_EQ(radfBySrt(c, to), (std::vector<int>{1, 2, 3, 4}));
    // A target without rows (its highest key is null) takes the rows unshifted.
    c.exec("EXECUTE PROCEDURE P_EDGHAM(?, ?, NULL)", {to, emptyTarget});
    // The four rows collected by the first merge keep 1 to 4 here: a null key counts as no shift
    // and does not turn the numbers into null.
    EXPECT_EQ(radfBySrt(c, emptyTarget), (std::vector<int>{1, 2, 3, 4}));
}

// The first voucher is dated on the range's first day, so the lower bound is inclusive. The
// voucher of the 10th and the one of 1402 have to stay drafts.
TEST(VoucherRowProcedures, ConfirmSetsTheStateOfAYearsDateRange)
{
    CompanyDb c;
    const int a = c.addVoucher(1403, 14030101);
    const int b = c.addVoucher(1403, 14030110);
    const int other = c.addVoucher(1402, 14020105);
    c.exec("EXECUTE PROCEDURE P_CONFIRM(?, 1403, 14030101, 14030105)", {kConfirmed});
    EXPECT_EQ(c.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {a}).toString(), kConfirmed);
    EXPECT_EQ(c.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {b}).toString(), kDraft);
    EXPECT_EQ(c.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {other}).toString(), kDraft);
}

// The key changes go from the top of the chart downwards, and each statement finds its rows by the
// code the step before it left behind: the MOIN and TFSL updates ask for 1201, not 1101. Changing
// their order breaks the later conditions.
TEST(CompanyKeys, ACodeChangeCascadesAndAUsedAccountCannotGo)
{
    CompanyDb c;
    c.addChart();
    // This person type names a subsidiary too, while type 3 below names just the general account.
    // That is why 2 types follow the change of KCOD and 1 follows the change of MCOD.
    c.exec("INSERT INTO PERSONTYPE (CODE, NAME, KCOD, MCOD) VALUES (2, 'k', 1101, 1)");
    c.exec("UPDATE PERSON SET KCOD = 1101, MCOD = 1, TCOD = 5 WHERE CODE = 100");
    c.exec("INSERT INTO ADDRESS (CODE, FTYPE, ADDR) VALUES (100, 'خانه', 'x')");
    c.exec("INSERT INTO PERSONTYPE (CODE, NAME, KCOD) VALUES (3, 'k', 1101)");
    const int code = c.addVoucher(1403, 14030105);
    c.addRow(code, 1, 1101, money("5"), QVariant());
    c.addRow(code, 2, 1101, QVariant(), money("5")); // no sub-subsidiary
    // Row 1 gets a sub-subsidiary, a person and a cost centre, row 2 gets none. The later counts
    // of 1 rest on this row, and its ZCOD 7 is what holds the cost centre against deletion.
    c.exec("UPDATE SANAD_D SET TCOD = 5, BCOD = 100, ZCOD = 7 WHERE SHOM = ? AND SRT = 1", {code});

    // The general account's code reaches every level and every row.
    c.exec("UPDATE KOLL SET KCOD = 1201 WHERE KCOD = 1101");
    for (const char *sql : {"SELECT COUNT(*) FROM MOIN WHERE KCOD = 1201", "SELECT COUNT(*) FROM TFSL WHERE KCOD = 1201",
                            "SELECT COUNT(*) FROM PERSON WHERE KCOD = 1201"})
        EXPECT_EQ(c.value(sql).toInt(), 1) << sql;
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM PERSONTYPE WHERE KCOD = 1201").toInt(), 2);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D WHERE KCOD = 1201").toInt(), 2);
    // So does a subsidiary's, and a sub-subsidiary's.
    c.exec("UPDATE MOIN SET MCOD = 2 WHERE KCOD = 1201");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D WHERE KCOD = 1201 AND MCOD = 2").toInt(), 2);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM PERSONTYPE WHERE MCOD = 2").toInt(), 1);
    c.exec("UPDATE TFSL SET TCOD = 6 WHERE KCOD = 1201");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D WHERE TCOD = 6").toInt(), 1);
    // Asking for both codes shows that the change of MCOD had already reached the person when TCOD
    // moved from 5 to 6.
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM PERSON WHERE TCOD = 6 AND MCOD = 2").toInt(), 1);
    c.exec("UPDATE PERSON SET CODE = 101 WHERE CODE = 100");
    EXPECT_EQ(c.value("SELECT BCOD FROM SANAD_D WHERE SHOM = ?", {code}).toInt(), 101);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM ADDRESS WHERE CODE = 101").toInt(), 1);

    try {
        // This has to run while the voucher still exists. Once the header is deleted below, its
        // rows go too and nothing in this test would refer to cost centre 7.
        c.exec("DELETE FROM MRKZ WHERE CODE = 7");
        ADD_FAILURE() << "a used cost centre was deleted";
    } catch (const fb::DbError &e) {
        EXPECT_TRUE(e.isReferencedByOthers()) << e.text().toStdString();
    }
    // Deleting the header takes its rows along.
    c.exec("DELETE FROM SANAD_M WHERE CODE = ?", {code});
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM SANAD_D").toInt(), 0);
}

// Group codes 0 and 100 are refused by a check constraint and 99 is accepted, so the tries sit
// right on the edges. A code that is already taken by a user is a different error, a unique
// violation, and DbError keeps the two kinds apart.
TEST(CompanyKeys, GroupCodesAndUserCodesAreChecked)
{
    CompanyDb c;
    c.exec("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'a')");
    for (int bad : {0, 100})
        try {
            c.exec("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (?, 'g', 1)", {bad});
            ADD_FAILURE() << bad;
        } catch (const fb::DbError &e) {
            EXPECT_TRUE(e.isCheckViolation()) << e.text().toStdString();
        }
    c.exec("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (99, 'g', 1)");
    // The new company already has a user. The insert takes over that user's code under another
    // name, so the code is what clashes.
    const int supervisor = c.value("SELECT U_CODE FROM USERS").toInt();
    try {
        c.exec("INSERT INTO USERS (U_NAME, U_CODE) VALUES ('b', ?)", {supervisor});
        ADD_FAILURE();
    } catch (const fb::DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
    }
}

// The three views give the same rows with different names: V_SANAD the plain ones, V_SANAD2 the
// NAM1 texts, V_SANAD3 the NAM2 text of the sub-subsidiary. The values set here differ from each
// other, so a mixed-up column would show.
TEST(VoucherViews, RowsCarryHeaderAndNamesAndFollowTheActiveYear)
{
    CompanyDb c;
    c.addChart();
    c.exec("UPDATE TFSL SET NAM1 = 'Part', NAM2 = 'rem' WHERE TCOD = 5");
    c.exec("UPDATE PERSON SET NAM1 = 'Person' WHERE CODE = 100");
    const int code = c.addVoucher(1403, 14030105);
    c.addRow(code, 1, 1101, money("12.50"), QVariant());
    c.addRow(code, 2, 1102, QVariant(), money("12.50"));
    c.exec("UPDATE SANAD_D SET TCOD = 5, BCOD = 100, ZCOD = 7 WHERE SHOM = ? AND SRT = 1", {code});
    c.addVoucher(1402, 14020105);
    // The voucher added last has the highest code, so this finds the one of 1402.
    const int old = c.value("SELECT MAX(CODE) FROM SANAD_M").toInt();
    c.addRow(old, 1, 1101, money("1"), QVariant());

    // The checks below go by column position: 3 to 9 are the names, 10 is RSIGN, 11 is BEDH. A
    // column added in the middle shifts them. The second row has no sub-subsidiary and no person
    // and still has to appear.
    const auto r = c.rows("SELECT FYEAR, SHOM, DAT, KOLL_NAME, MOIN_NAME, TFSL_NAME, PERSON_NAME, MRKZ_NAME, "
                          "GRPDF_NAME, GRUP_NAME, RSIGN, BEDH, SATF FROM V_SANAD WHERE CODE = ? ORDER BY SRT", {code});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][3].toString(), QStringLiteral("کل 1101"));
    EXPECT_EQ(r[0][4].toString(), QStringLiteral("معین 1101"));
    EXPECT_EQ(r[0][5].toString(), QStringLiteral("جزء"));
    EXPECT_EQ(r[0][6].toString(), QStringLiteral("تفصیلی"));
    EXPECT_EQ(r[0][7].toString(), QStringLiteral("مرکز"));
    EXPECT_EQ(r[0][8].toString(), QStringLiteral("دارایی"));
    EXPECT_EQ(r[0][9].toString(), QStringLiteral("جاری"));
    EXPECT_EQ(r[0][10].toInt(), 0); // no credit
    EXPECT_EQ(r[1][10].toInt(), 1);
    EXPECT_EQ(r[0][11].value<fb::Decimal>(), dec("12.50"));
    EXPECT_FALSE(r[1][5].isValid()); // no sub-subsidiary: null name
    EXPECT_FALSE(r[1][6].isValid());
    EXPECT_EQ(c.value("SELECT TFSL_NAME FROM V_SANAD2 WHERE CODE = ? AND SRT = 1", {code}).toString(), "Part");
    EXPECT_EQ(c.value("SELECT PERSON_NAME FROM V_SANAD2 WHERE CODE = ? AND SRT = 1", {code}).toString(), "Person");
    EXPECT_EQ(c.value("SELECT TFSL_NAME FROM V_SANAD3 WHERE CODE = ? AND SRT = 1", {code}).toString(), "rem");

    // Before a year is made active the view shows both years, 2 + 1 rows. With ACTIVEYEAR 1402 the
    // single row of that year is left.
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM V_SANAD").toInt(), 3);
    c.exec("UPDATE COMPANY SET ACTIVEYEAR = 1402");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM V_SANAD").toInt(), 1);
}

TEST(VoucherViews, ChartTreeIdentifiers)
{
    CompanyDb c;
    c.addChart();
    std::vector<QVariantList> got;
    for (const auto &r : c.rows("SELECT DCOD, GCOD, KCOD, MCOD, TCOD, ID_PARENT, ID, ETEB FROM V_HESAB "
                                "WHERE KCOD = 1101 OR KCOD IS NULL ORDER BY ID"))
        got.push_back(r);
    const QVariant n;
    // An identifier is the level times 100000000 plus the code: 300001101 is level 3 and account
    // 1101. Level 4 packs two codes, 400000000 + 1101 x 10000 + 1 = 411010001, as subsidiary 1 may
    // occur under several accounts. Level 5 adds just TCOD. ID_PARENT repeats the ID of the level
    // above, and is null at the top.
    const std::vector<QVariantList> expected = {
        {1, n, n, n, n, n, 100000001, "    "},
        {1, 11, n, n, n, 100000001, 200000011, "    "},
        {1, 11, 1101, n, n, 200000011, 300001101, QStringLiteral("دائم")},
        {1, 11, 1101, 1, n, 300001101, 411010001, QStringLiteral("دائم")},
        {1, 11, 1101, 1, 5, 411010001, 500000005, QStringLiteral("دائم")},
    };
    ASSERT_EQ(got.size(), expected.size());
    // Compared as text, so that a null equals a null and the number types of the driver and of the
    // table above need not match.
    for (size_t i = 0; i < got.size(); ++i)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(got[i][col].toString(), expected[i][col].toString()) << i << ':' << col;
    // ETEB may come back padded with blanks. Both sides are filled to four characters, so trailing
    // blanks do not decide the result.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i][7].toString().leftJustified(4), expected[i][7].toString().leftJustified(4)) << i;
}

TEST(VoucherViews, ChartTreeTakesTheLargestSubSubsidiaryCodes)
{
    CompanyDb c;
    c.addChart();
    // Ten digits, the most the chart's rules allow, and the largest 32-bit value past its band.
    for (qint64 code : {9999999999LL, 2147483647LL})
        c.exec("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 1, ?, 'بزرگ')", {double(code)});
    // The order is by ID, not by insertion: the chart's own code 5 (500000005) comes first, then
    // 2147483647, then the ten-digit code that was inserted first.
    const auto got = c.rows("SELECT TCOD, ID_PARENT, ID FROM V_HESAB WHERE TCOD IS NOT NULL ORDER BY ID");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].value(0).toLongLong(), 2147483647LL);
    // 500000000 + 2147483647 is past the range of a signed 32-bit integer, so the view has to
    // compute in a wider type and readers have to use toLongLong.
    EXPECT_EQ(got[1].value(2).toLongLong(), 2647483647LL);
    EXPECT_EQ(got[2].value(0).toLongLong(), 9999999999LL);
    EXPECT_EQ(got[2].value(1).toLongLong(), 411010001LL);
    EXPECT_EQ(got[2].value(2).toLongLong(), 10499999999LL);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM V_HESAB").toInt(), 9); // 1 + 1 + 2 + 2 levels above, three sub-subsidiaries
}
