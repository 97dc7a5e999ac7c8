/*
 * Checks two queries over voucher rows, one giving grouped sums and one whole rows, against plain
 * SQL on the V_SANAD view of the same database. The fixture fills a company with two fiscal years
 * of vouchers from a fixed number sequence, so each run works on the same rows. For sums, one
 * request goes both to the query under test and to a hand-built SELECT; both results become maps
 * from key text to value texts and are compared whole. The remaining tests cover joined names, the
 * active year limit and the table's state after a failure.
 */
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/results/TurnoverQuery.h"
#include "data/results/VoucherRowsQuery.h"
#include "tests/common/CompanyFixture.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace results;
using fb::Decimal;

namespace {

// These four are stored in SANAD_M.ATTR and the three below in FTYPE. The conditions bind the same
// constants, so data and filters cannot drift apart in spelling.
const QString Final = QStringLiteral("قطعي");
const QString Confirmed = QStringLiteral("تائيد");
const QString Draft = QStringLiteral("تنظيم");
const QString Temporary = QStringLiteral("موقت");
const QString Ordinary = QStringLiteral("سند معمولي");
const QString Opening = QStringLiteral("سند افتتاحيه");
const QString Closing = QStringLiteral("سند اختتاميه");

// Two fiscal years of vouchers in every state and kind, with sub-subsidiary
// and detail accounts, currency amounts and voucher groups.
class TurnoverQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dates are whole numbers of year, month and day, so conditions can compare them with <
        // and BETWEEN. 1403 is a leap year in the Persian calendar, hence its last day 30.
        company.addFiscalYear(1402, 14020101, 14021229);
        company.addFiscalYear(1403, 14030101, 14031230);
        db.attach(company.path());
        // All inserts share one transaction and go from the top of the chart down, so a code
        // exists before another row refers to it.
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            auto exec = [&](const QString &sql, const QVariantList &params = {}) {
                fb::executeSql(db, tr, sql, params);
            };
            exec(QStringLiteral("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"));
            exec(QStringLiteral("INSERT INTO GRUPDEF (CODE, NAME) VALUES (2, 'بدهی')"));
            exec(QStringLiteral("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"));
            exec(QStringLiteral("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (21, 'بدهی', 2)"));
            for (int k : {1101, 1102, 2101}) {
                // Integer division gives the group: 1101 and 1102 fall in 11, 2101 in 21. The
                // group's FTYPE then ties the first two accounts to type 1 and the last to type 2.
                exec(QStringLiteral("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, ?, ?, 'دائم')"),
                     {k, k / 100, QStringLiteral("کل %1").arg(k)});
                for (int m : {1, 2})
                    exec(QStringLiteral("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, ?, ?)"),
                         {k, m, QStringLiteral("معین %1-%2").arg(k).arg(m)});
            }
            exec(QStringLiteral("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 1, 7, 'جزء هفت')"));
            for (int kind : {1, 2})
                exec(QStringLiteral("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (?, 'نوع')"), {kind});
            exec(QStringLiteral("INSERT INTO PERSON (CODE, NAME, ATTR, SCUR) VALUES (501, 'شخص یک', 1, 0)"));
            exec(QStringLiteral("INSERT INTO PERSON (CODE, NAME, ATTR, SCUR) VALUES (502, 'شخص دو', 2, 5)"));
            exec(QStringLiteral("INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (2, 'دلار', 1)"));
            exec(QStringLiteral("INSERT INTO GSND (CODE, NAME) VALUES (3, 'گروه سه')"));

            // Counts on across both years: 1 to 24 are the vouchers of 1402 and 25 to 48 those of
            // 1403, so a number range also picks a year.
            int code = 0;
            // A fixed start makes every amount and account repeatable. The first step gives 7 *
            // 1103 + 12345 = 20066, which makes an 1102/1 debit of Decimal(21066, 2) with detail
            // account 501 and no currency.
            int seed = 7;
            const QStringList states = {Final, Confirmed, Draft, Temporary};
            for (int year : {1402, 1403}) {
                for (int i = 0; i < 24; ++i) {
                    ++code;
                    const QString kind = i == 0 ? Opening : (i == 23 ? Closing : Ordinary);
                    // Two vouchers fall in each month and the day rises with i: in 1403, i = 4
                    // gives 14030305 and i = 23 gives 14031224.
                    const int date = year * 10000 + (i / 2 + 1) * 100 + (i % 28) + 1;
                    exec(QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, GSND) "
                                        "VALUES (?, 1, ?, ?, 'سند', ?, ?, 1, ?)"),
                         {code, year, date, states[i % 4], kind, i % 3 == 0 ? QVariant(3) : QVariant()});
                    for (int r = 1; r <= 6; ++r) {
                        seed = (seed * 1103 + 12345) % 100003;
                        // r % 3 yields 1102, 2101, 1101 and round again. As r and r + 3 differ in
                        // parity, each account gets one debit and one credit in every voucher.
                        const int k = QList<int>{1101, 1102, 2101}[r % 3];
                        // Parity picks the subsidiary here and the detail account below, so
                        // subsidiary 1 goes with 501 and 2 with 502 wherever a detail account is
                        // set.
                        const int m = 1 + seed % 2;
                        const Decimal amount(1000 + seed % 90000, 2);
                        const bool debit = r % 2 == 1;
                        const bool currency = seed % 5 == 0;
                        exec(QStringLiteral(
                                 "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, TCOD, BCOD, BEDH, BEST, BEDZ, "
                                 "BESZ, TYPZ, USR, SYST, SYSC, SHRH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, "
                                 "0, 0, 'ردیف')"),
                             {code, r, r, k, m, k == 1101 && m == 1 ? QVariant(7) : QVariant(),
                              seed % 3 == 0 ? QVariant() : QVariant(501 + seed % 2),
                              debit ? QVariant::fromValue(amount) : QVariant(),
                              debit ? QVariant() : QVariant::fromValue(amount),
                              currency && debit ? QVariant::fromValue(Decimal(seed % 700, 2)) : QVariant(),
                              currency && !debit ? QVariant::fromValue(Decimal(seed % 900, 2)) : QVariant(),
                              currency ? QVariant(2) : QVariant()});
                    }
                }
            }
        });
    }

    // key text -> the sums, through the voucher view with the same condition.
    QMap<QString, QStringList> viewSums(const TurnoverRequest &r)
    {
        QStringList keys;
        for (TurnoverKey k : r.keys)
            keys << QStringLiteral("vs.") + turnoverKeyColumn(k);
        // The trailing comma belongs to the key list, so with no keys the SELECT starts straight
        // at the first SUM and, without GROUP BY, yields one total row.
        const QString keyList = keys.isEmpty() ? QString() : keys.join(QStringLiteral(", ")) + QStringLiteral(", ");
        QString sql = QStringLiteral("SELECT %1 SUM(vs.BEDH), SUM(vs.BEST), SUM(vs.BEDZ), SUM(vs.BESZ), COUNT(*) "
                                     "FROM V_SANAD vs")
                          .arg(keyList);
        if (!r.condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + r.condition;
        if (!keys.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
        QMap<QString, QStringList> sums;
        for (const QVariantList &row : fb::queryRows(db, sql, r.params)) {
            QStringList key;
            // Keys stand first in the row and the sums follow. A null key becomes "-", so detail
            // account 501 without a currency reads 501/- in both maps.
            for (int i = 0; i < int(r.keys.size()); ++i)
                key << (row[i].isNull() ? QStringLiteral("-") : QString::number(row[i].toLongLong()));
            QStringList values;
            for (int i = int(r.keys.size()); i < row.size(); ++i)
                values << (row[i].isNull() ? QStringLiteral("-") : fb::toDecimal(row[i])->toString());
            sums.insert(key.join(u'/'), values);
        }
        return sums;
    }

    // Brings the query's table into the form viewSums gives: the same key order, "-" for null, and
    // the four sums followed by the row count.
    QMap<QString, QStringList> tableSums(const ResultTable &t, const TurnoverRequest &r)
    {
        QMap<QString, QStringList> sums;
        for (int row = 0; row < t.rowCount(); ++row) {
            QStringList key;
            for (TurnoverKey k : r.keys) {
                const int c = t.requireColumn(turnoverKeyColumn(k));
                key << (t.isNull(row, c) ? QStringLiteral("-") : QString::number(t.intValue(row, c)));
            }
            QStringList values;
            for (const char *name : {"BEDH", "BEST", "BEDZ", "BESZ"}) {
                const int c = t.requireColumn(QLatin1String(name));
                values << (t.isNull(row, c) ? QStringLiteral("-") : t.amount(row, c).toString());
            }
            values << QString::number(t.intValue(row, t.requireColumn(QStringLiteral("ROWS_SUMMED"))));
            // insert replaces an earlier entry, so a group wrongly split over two rows would keep
            // only the later part and miss the expected sum.
            sums.insert(key.join(u'/'), values);
        }
        return sums;
    }

    // Declared before db and so destroyed after it: the attachment goes before the company it is
    // attached to.
    testsupport::TempCompany company;
    fb::Attachment db;
};

} // namespace

TEST_F(TurnoverQueryTest, SumsAsThePlainSumOverTheVoucherView)
{
    using K = TurnoverKey;
    const QString states = QStringLiteral("vs.ATTR IN (?, ?, ?)");
    const QVariantList allStates = {Final, Confirmed, Draft};
    struct Case {
        const char *what;
        std::vector<TurnoverKey> keys;
        QString condition;
        QVariantList params;
    };
    // Parameters follow the order of the question marks. In the first case the dates take in i = 4
    // to 11 of 1403, and the state filter drops i = 7 and 11, leaving six vouchers. In the case by
    // number, 2 to 20 with group 3 gives 4, 7, 10, 13, 16 and 19, of which 4 and 16 are Temporary
    // and fall out. The detail case has its OR outside brackets, so a query that joins terms of
    // its own to the condition has to bracket it first.
    const std::vector<Case> cases = {
        {"period by subsidiary", {K::General, K::Subsidiary},
         QStringLiteral("vs.DAT BETWEEN ? AND ? AND vs.FYEAR = ? AND ") + states,
         QVariantList{14030301, 14030631, 1403} + allStates},
        {"prior with the opening voucher", {K::General, K::Subsidiary},
         QStringLiteral("(vs.DAT < ? OR vs.FTYPE = ?) AND vs.FYEAR = ? AND ") + states,
         QVariantList{14030301, Opening, 1403} + allStates},
        {"all years, first opening and last closing only", {K::General},
         QStringLiteral("vs.DAT > 0 AND (vs.FTYPE <> ? OR vs.FYEAR = ?) AND (vs.FTYPE <> ? OR vs.FYEAR = ?) AND ")
             + states,
         QVariantList{Opening, 1402, Closing, 1403} + allStates},
        {"final only, no opening or closing", {K::Group, K::General},
         QStringLiteral("vs.FTYPE <> ? AND vs.FTYPE <> ? AND vs.ATTR IN (?, 'X')"),
         QVariantList{Opening, Closing, Final}},
        {"by number with a voucher group", {K::General, K::Subsidiary, K::SubSubsidiary},
         QStringLiteral("vs.SHOM BETWEEN ? AND ? AND COALESCE(vs.GSND, 0) = ? AND ") + states,
         QVariantList{2, 20, 3} + allStates},
        {"detail accounts and their access", {K::Detail, K::Currency},
         QStringLiteral("(vs.PERSON_SCUR IS NULL OR vs.PERSON_SCUR <= ?) AND vs.PERSON_ATTR = 1 OR vs.BCOD IS NULL"),
         QVariantList{3}},
        {"leading digits of a code", {K::General, K::Subsidiary},
         QStringLiteral("CAST(vs.KCOD AS VARCHAR(10)) STARTING WITH ? AND vs.GRUP >= ?"),
         QVariantList{QStringLiteral("11"), 11}},
        {"by account type", {K::AccountType}, QStringLiteral("vs.FYEAR = ? AND ") + states,
         QVariantList{1403} + allStates},
        {"one account type by group and general", {K::AccountType, K::Group, K::General},
         QStringLiteral("vs.GRUPDEF = ? AND vs.DAT > 0"), QVariantList{2}},
        {"account types of chosen general accounts", {K::AccountType},
         QStringLiteral("vs.KCOD IN (?, ?) AND vs.ATTR IN (?, 'X')"), QVariantList{1101, 2101, Final}},
        {"one total", {}, QString(), {}},
        {"nothing qualifies", {K::General}, QStringLiteral("vs.ATTR IN ('X')"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TurnoverRequest r;
        r.keys = c.keys;
        r.condition = c.condition;
        r.params = c.params;
        // tableSums looks up BEDZ and BESZ, so the request must ask for them before the columns
        // are made.
        r.currencyAmounts = true;
        ResultTable table;
        addTurnoverColumns(table, r);
        TurnoverQuery::appendTo(table, db, r);
        const QMap<QString, QStringList> expected = viewSums(r);
        EXPECT_EQ(tableSums(table, r), expected);
        // Two empty maps would compare equal, so the cases that filter on bound states must find
        // something. The case with only the literal 'X' does not contain the searched text and may
        // stay empty.
        if (c.keys.size() > 0 && c.condition.contains(QStringLiteral("ATTR IN (?")))
            EXPECT_GT(expected.size(), 0);
    }
}

TEST_F(TurnoverQueryTest, NamesComeOntoTheSummedRowsAndTheActiveYearHolds)
{
    TurnoverRequest r;
    r.keys = {TurnoverKey::General, TurnoverKey::Subsidiary, TurnoverKey::SubSubsidiary, TurnoverKey::Detail};
    ResultTable table;
    addTurnoverColumns(table, r);
    const qint64 appended = TurnoverQuery::appendTo(table, db, r);
    EXPECT_EQ(appended, table.rowCount());
    table.setKeyColumns({table.requireColumn(QStringLiteral("KCOD")), table.requireColumn(QStringLiteral("MCOD")),
                         table.requireColumn(QStringLiteral("TCOD")), table.requireColumn(QStringLiteral("BCOD"))});
    // Such a row comes from an even seed not divisible by 3, since an even seed picks both
    // subsidiary 1 and detail account 501.
    const int row = table.findRow({1101, 1, 7, 501});
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.text(row, table.requireColumn(QStringLiteral("KOLL_NAME"))), QStringLiteral("کل 1101"));
    EXPECT_EQ(table.text(row, table.requireColumn(QStringLiteral("MOIN_NAME"))), QStringLiteral("معین 1101-1"));
    EXPECT_EQ(table.text(row, table.requireColumn(QStringLiteral("TFSL_NAME"))), QStringLiteral("جزء هفت"));
    EXPECT_EQ(table.text(row, table.requireColumn(QStringLiteral("PERSON_NAME"))), QStringLiteral("شخص یک"));
    // Null counts as a key value here: 1102/2 never has a sub-subsidiary, and rows whose seed
    // divides by 3 have no detail account.
    const int noDetail = table.findRow({1102, 2, QVariant(), QVariant()});
    ASSERT_GE(noDetail, 0);
    EXPECT_TRUE(table.isNull(noDetail, table.requireColumn(QStringLiteral("PERSON_NAME"))));

    // The account type's name comes through its groups.
    TurnoverRequest byType;
    byType.keys = {TurnoverKey::AccountType};
    ResultTable types;
    addTurnoverColumns(types, byType);
    TurnoverQuery::appendTo(types, db, byType);
    // Three general accounts fold into two rows, because 1101 and 1102 share type 1 through group
    // 11.
    ASSERT_EQ(types.rowCount(), 2);
    types.setKeyColumns({types.requireColumn(QStringLiteral("GRUPDEF"))});
    const int liabilities = types.findRow({2});
    ASSERT_GE(liabilities, 0);
    EXPECT_EQ(types.text(liabilities, types.requireColumn(QStringLiteral("GRPDF_NAME"))).trimmed(), QStringLiteral("بدهی"));

    // A name that needs a key not summed by is left out.
    TurnoverRequest bySubsidiaryOnly;
    bySubsidiaryOnly.keys = {TurnoverKey::Subsidiary};
    ResultTable shortTable;
    addTurnoverColumns(shortTable, bySubsidiaryOnly);
    // MCOD 1 exists under all three general accounts, so without KCOD no single name would fit the
    // row.
    EXPECT_EQ(shortTable.columnIndex(QStringLiteral("MOIN_NAME")), -1);

    // The company limited to one year: the view and the query agree.
    fb::executeSql(db, QStringLiteral("UPDATE COMPANY SET ACTIVEYEAR = 1402"));
    TurnoverRequest total;
    ResultTable one;
    addTurnoverColumns(one, total);
    TurnoverQuery::appendTo(one, db, total);
    const QVariantList expected = fb::queryRows(db, QStringLiteral("SELECT SUM(BEDH), COUNT(*) FROM V_SANAD")).front();
    EXPECT_EQ(one.amount(0, one.requireColumn(QStringLiteral("BEDH"))), *fb::toDecimal(expected[0]));
    EXPECT_EQ(one.intValue(0, one.requireColumn(QStringLiteral("ROWS_SUMMED"))), expected[1].toLongLong());
    // 24 vouchers of 6 rows give 144. Without this check, view and query could agree while both
    // still counted the 288 rows of two years.
    EXPECT_EQ(expected[1].toLongLong(), 24 * 6);
}

// appendTo empties the table when it throws, so a caller that catches the error cannot take old
// rows for a result. First the SQL itself fails, then the run is stopped from outside.
TEST_F(TurnoverQueryTest, AFailingQueryLeavesTheTableEmpty)
{
    TurnoverRequest r;
    r.keys = {TurnoverKey::General};
    ResultTable table;
    addTurnoverColumns(table, r);
    table.appendRow(); // what an earlier build left
    r.condition = QStringLiteral("vs.NO_SUCH_COLUMN = ?");
    r.params = {1};
    EXPECT_THROW(TurnoverQuery::appendTo(table, db, r), fb::DbError);
    EXPECT_EQ(table.rowCount(), 0);

    r.condition.clear();
    r.params.clear();
    // The request is valid again, so the throw comes from the callback, whose true answer stops
    // the query.
    EXPECT_THROW(TurnoverQuery::appendTo(table, db, r, nullptr, [] { return true; }), fb::DbError);
    EXPECT_EQ(table.rowCount(), 0);
}

// The request names no order, yet rows are compared one by one, so the query itself has to deliver
// them by date, voucher number and row number.
TEST_F(TurnoverQueryTest, WholeRowsAsTheVoucherViewShowsThem)
{
    VoucherRowsRequest r;
    r.condition = QStringLiteral("vs.KCOD = ? AND vs.DAT BETWEEN ? AND ? AND vs.ATTR IN (?, ?) AND "
                                 "(vs.PERSON_SCUR IS NULL OR vs.PERSON_SCUR <= ?)");
    // The limit 3 admits 501 and rows without a person and drops 502. Final and Draft fit 18 of
    // the 36 vouchers in the date range, each with two 1101 rows, so 36 rows is the upper bound.
    r.params = {1101, 14020101, 14030631, Final, Draft, 3};
    ResultTable table;
    // The columns are added in the order of the SELECT list below, because the comparison uses one
    // index c for both.
    for (const char *name : {"SHOM", "RADF", "DAT", "KCOD", "MCOD", "TCOD", "BCOD"})
        table.addColumn(QLatin1String(name), ColumnKind::Integer);
    for (const char *name : {"BEDH", "BEST", "BEDZ"})
        table.addAmountColumn(QLatin1String(name));
    for (const char *name : {"SHRH", "M_SHRH", "ATTR", "KOLL_NAME", "MOIN_NAME", "TFSL_NAME", "PERSON_NAME"})
        table.addColumn(QLatin1String(name), ColumnKind::Text);
    VoucherRowsQuery::appendTo(table, db, r);

    const std::vector<QVariantList> expected = fb::queryRows(
        db,
        QStringLiteral("SELECT vs.SHOM, vs.RADF, vs.DAT, vs.KCOD, vs.MCOD, vs.TCOD, vs.BCOD, vs.BEDH, vs.BEST, "
                       "vs.BEDZ, vs.SHRH, vs.M_SHRH, vs.ATTR, vs.KOLL_NAME, vs.MOIN_NAME, vs.TFSL_NAME, "
                       "vs.PERSON_NAME FROM V_SANAD vs WHERE ")
            + r.condition + QStringLiteral(" ORDER BY vs.DAT, vs.SHOM, vs.RADF"),
        r.params);
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(table.rowCount(), int(expected.size()));
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const QVariant want = expected[size_t(row)][c];
            const QVariant got = table.value(row, c);
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(table.column(c).name).toStdString());
            // Nulls are settled first, as the last branch dereferences the converted value.
            if (want.isNull()) {
                EXPECT_TRUE(table.isNull(row, c));
            } else if (table.column(c).kind == ColumnKind::Text) {
                EXPECT_EQ(got.toString(), want.toString());
            } else {
                EXPECT_EQ(fb::toDecimal(got)->compare(*fb::toDecimal(want)), 0);
            }
        }
    }
}
