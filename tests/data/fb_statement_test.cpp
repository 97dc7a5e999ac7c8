/*
 * Checks that values pass between Qt types and database columns unchanged, in both directions.
 * Most tests bind values as parameters, read them back in the same transaction and compare; they
 * share a fixture with one table that has a column for each type of interest. Exact decimals are
 * the thread through several of them, from storing and summing to procedure results. The last test
 * needs no database and checks the decimal arithmetic the others depend on.
 */
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace fb;
using testsupport::TempDatabase;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty T in
// its own temporary database and may reuse the same IDs.
class FbStatement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script has no COMMIT, yet the tests use T from transactions of their own, so
        // runScript must commit what is still open at its end.
        runScript(t.db(), QStringLiteral(R"(
            CREATE TABLE T (
              ID INTEGER NOT NULL PRIMARY KEY,
              S SMALLINT, I INTEGER, B BIGINT,
              N NUMERIC(18,2), N4 NUMERIC(9,4), D DOUBLE PRECISION,
              C CHAR(10), V VARCHAR(200), DT DATE, TS TIMESTAMP,
              BB BLOB SUB_TYPE 0, BT BLOB SUB_TYPE 1, BO BOOLEAN);
        )"));
    }
    TempDatabase t;
};

// Takes the unscaled digits and the number of decimal places: dec(25, 1) is 2.5. The variant holds
// a Decimal, so no double comes in between.
QVariant dec(qint64 v, int s) { return QVariant::fromValue(Decimal(v, s)); }

} // namespace

TEST_F(FbStatement, EveryTypeRoundTrips)
{
    Transaction tr(t.db());
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    const QByteArray binary("\x00\x01\xff'; --", 8);
    // Each letter takes two bytes in UTF-8, 140000 in all, which is more than one blob segment can
    // hold (65535).
    const QString longText = QString(70000, u'ک');
    const QDateTime ts(QDate(2024, 3, 20), QTime(13, 45, 7, 250));
    executeSql(t.db(), tr,
               QStringLiteral("INSERT INTO T (ID,S,I,B,N,N4,D,C,V,DT,TS,BB,BT,BO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {1, -7, 2147483647, qlonglong(9000000000000000000LL), dec(-12345678901234567LL, 2),
                dec(12345, 4), 0.125, QStringLiteral("ab"), QStringLiteral("متن"), QDate(1999, 12, 31), ts,
                binary, longText, true});
    Statement s(t.db(), tr, QStringLiteral("SELECT S,I,B,N,N4,D,C,V,DT,TS,BB,BT,BO, N AS AMOUNT FROM T"));
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0), QVariant(-7));
    EXPECT_EQ(s.value(1), QVariant(2147483647));
    EXPECT_EQ(s.value(2).toLongLong(), 9000000000000000000LL);
    // Seventeen digits are more than a double can hold exactly (whole numbers up to 2^53, about
    // 9.007 x 10^15), so a detour through double would show here.
    EXPECT_EQ(s.toDecimal(3).toString(), QStringLiteral("-123456789012345.67"));
    EXPECT_EQ(s.toDecimal(4).toString(), QStringLiteral("1.2345"));
    EXPECT_EQ(s.toDouble(5), 0.125);
    EXPECT_EQ(s.value(6).toString(), QStringLiteral("ab")); // CHAR padding trimmed
    EXPECT_EQ(s.value(7).toString(), QStringLiteral("متن"));
    EXPECT_EQ(s.value(8).toDate(), QDate(1999, 12, 31));
    EXPECT_EQ(s.value(9).toDateTime(), ts);
    EXPECT_EQ(s.value(10).toByteArray(), binary);
    EXPECT_EQ(s.value(11).toString(), longText);
    EXPECT_EQ(s.value(12), QVariant(true));
    // For a renamed column, name carries the alias while field and table still point to the source
    // column.
    EXPECT_EQ(s.column(13).name, QStringLiteral("AMOUNT"));
    EXPECT_EQ(s.column(13).field, QStringLiteral("N"));
    EXPECT_EQ(s.column(13).table, QStringLiteral("T"));
    EXPECT_EQ(s.column(13).type, ColumnType::Numeric);
    EXPECT_EQ(s.column(13).scale, 2);
    EXPECT_EQ(s.column(3).type, ColumnType::Numeric);
    EXPECT_EQ(s.column(6).type, ColumnType::Char);
    EXPECT_EQ(s.column(11).type, ColumnType::TextBlob);
    EXPECT_FALSE(s.fetch());
}

TEST_F(FbStatement, NullsComeBackAsNull)
{
    Transaction tr(t.db());
    Statement ins(t.db(), tr, QStringLiteral("INSERT INTO T (ID,S,N,V,DT,BB,BT,BO) VALUES (?,?,?,?,?,?,?,?)"));
    ins.bindInt(0, 1);
    // Starts at 1 because parameter 0 is ID, which is NOT NULL.
    for (int i = 1; i < ins.paramCount(); ++i)
        ins.bindNull(i);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    // C was left out of the insert, so its null comes from the missing value and not from
    // bindNull.
    Statement s(t.db(), tr, QStringLiteral("SELECT S,N,V,DT,BB,BT,BO,C FROM T"));
    s.execute();
    ASSERT_TRUE(s.fetch());
    for (int i = 0; i < s.columnCount(); ++i) {
        EXPECT_TRUE(s.isNull(i)) << i;
        EXPECT_TRUE(s.value(i).isNull()) << i;
    }
    // A null reads as a default Decimal, so a caller who must tell the two apart has to ask isNull
    // first.
    EXPECT_EQ(s.toDecimal(1), Decimal());
}

TEST_F(FbStatement, DecimalsSumExactly)
{
    Transaction tr(t.db());
    // 0.1 + 0.2 stored as NUMERIC(18,2): a binary double would give 0.30000000000000004.
    const QVariantList values = {dec(1, 1), dec(2, 1), QVariant(0.1), QStringLiteral("0.2"), 3};
    for (int i = 0; i < values.size(); ++i)
        executeSql(t.db(), tr, QStringLiteral("INSERT INTO T (ID, N) VALUES (?, ?)"), {i, values[i]});
    const QVariant sum = queryValue(t.db(), tr, QStringLiteral("SELECT SUM(N) FROM T WHERE ID < 2"));
    EXPECT_EQ(sum.value<Decimal>(), Decimal(30, 2));
    // Decimals compare by value whatever their scale, so the text is what shows that the sum kept
    // two places.
    EXPECT_EQ(sum.value<Decimal>().toString(), QStringLiteral("0.30"));
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT SUM(N) FROM T")).value<Decimal>().toString(),
              QStringLiteral("3.60"));
    // Exact comparison inside SQL: the two sums are equal.
    EXPECT_EQ(queryValue(t.db(), tr,
                         QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE (SELECT SUM(N) FROM T WHERE ID < 2) = ?"),
                         {dec(3, 1)})
                  .toInt(),
              1);
}

TEST_F(FbStatement, TextIsStoredExactlyThroughParameters)
{
    const QStringList texts = {
        QStringLiteral("O'Brien \"quoted\""),
        QStringLiteral("ي ك"),            // Arabic yeh and kaf
        QStringLiteral("ی ک"),            // Persian yeh and keheh
        QStringLiteral("'; DROP TABLE T; --"),
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("/* c */ ? :p ;"),
        QString(), // a null QString is stored as an empty text, not NULL
        QStringLiteral("  padded  "),
    };
    Transaction tr(t.db());
    for (int i = 0; i < texts.size(); ++i)
        executeSql(t.db(), tr, QStringLiteral("INSERT INTO T (ID, V) VALUES (?, ?)"), {i, texts[i]});
    for (int i = 0; i < texts.size(); ++i) {
        const QVariant v = queryValue(t.db(), tr, QStringLiteral("SELECT V FROM T WHERE ID = ?"), {i});
        ASSERT_FALSE(v.isNull()) << i;
        EXPECT_EQ(v.toString(), texts[i]) << i;
        // Expects one match per text, so a new entry in the list must not compare equal to another
        // one.
        EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT COUNT(*) FROM T WHERE V = ?"), {texts[i]}).toInt(), 1) << i;
    }
    // Arabic and Persian forms are different letters to the database too.
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT COUNT(*) FROM T WHERE V = ?"), {QStringLiteral("ی ك")}).toInt(), 0);
    // The table is still there with all its rows, so none of the texts was run as SQL.
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), texts.size());
}

TEST_F(FbStatement, GeneratorAndProcedures)
{
    // Run before the transaction below starts, so that it finds the generator and the procedures
    // in place.
    runScript(t.db(), QStringLiteral(R"(
        CREATE GENERATOR GEN_T;
        SET TERM ^ ;
        CREATE PROCEDURE P_ADD (A INTEGER, B NUMERIC(18,2)) RETURNS (S NUMERIC(18,2), TXT VARCHAR(20)) AS
        BEGIN
          S = A + B; TXT = 'جمع;';
        END^
        CREATE PROCEDURE P_RANGE (N INTEGER) RETURNS (K INTEGER) AS
        BEGIN
          K = 1;
          WHILE (K <= N) DO BEGIN SUSPEND; K = K + 1; END
        END^
        SET TERM ; ^
    )"));
    Transaction tr(t.db());
    EXPECT_EQ(nextGeneratorValue(t.db(), tr, QStringLiteral("GEN_T")), 1);
    // The name matches in lower case too, and the step is added to the current value: 1 + 10 = 11.
    EXPECT_EQ(nextGeneratorValue(t.db(), tr, QStringLiteral("gen_t"), 10), 11);
    // A name cannot be bound as a parameter, so anything that is not a plain name has to be
    // refused.
    EXPECT_THROW(nextGeneratorValue(t.db(), tr, QStringLiteral("GEN_T, 1) FROM RDB$DATABASE --")), DbError);

    // 2 + 2.5 comes back as 4.50, with the scale of the output parameter and not that of the
    // argument.
    const QVariantList out = executeProcedure(t.db(), tr, QStringLiteral("P_ADD"), {2, dec(25, 1)});
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].value<Decimal>().toString(), QStringLiteral("4.50"));
    EXPECT_EQ(out[1].toString(), QStringLiteral("جمع;"));

    // Each SUSPEND hands out one row, so an argument of 3 gives K = 1, 2 and 3.
    const auto rows = queryRows(t.db(), tr, QStringLiteral("SELECT K FROM P_RANGE(?)"), {3});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0].toInt(), 3);
}

TEST_F(FbStatement, StatementIsReusedWithNewParameters)
{
    Transaction tr(t.db());
    Statement ins(t.db(), tr, QStringLiteral("INSERT INTO T (ID, V) VALUES (?, ?)"));
    EXPECT_EQ(ins.kind(), Statement::Kind::Insert);
    for (int i = 0; i < 5; ++i)
        ins.execute({i, QString::number(i)});
    Statement upd(t.db(), tr, QStringLiteral("UPDATE T SET V = V || 'x' WHERE ID >= ?"));
    upd.execute({2});
    // IDs run from 0 to 4, and 2, 3 and 4 meet the condition.
    EXPECT_EQ(upd.rowsAffected(), 3);
    EXPECT_THROW(ins.execute({1}), DbError); // wrong number of values
    Statement unbound(t.db(), tr, QStringLiteral("DELETE FROM T WHERE ID = ?"));
    // A parameter that was never bound is an error, not a silent NULL.
    EXPECT_THROW(unbound.execute(), DbError);
}

TEST(FbDecimal, ParseFormatRescale)
{
    EXPECT_EQ(Decimal::parse(QStringLiteral("-0.05"))->toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("12"))->scale, 0);
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1e3")));
    // Twenty digits exceed the largest qint64, 9223372036854775807; the parse reports failure with
    // an empty result, not an exception.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("99999999999999999999")));
    EXPECT_EQ(Decimal(125, 2).rescaled(1), Decimal(13, 1));   // half away from zero
    EXPECT_EQ(Decimal(-125, 2).rescaled(1), Decimal(-13, 1));
    // 1.50 equals 1.5: equality looks at the value, not at the stored digits and scale.
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
    // On a common scale of 18 the left side becomes -10^18, which still fits in a qint64.
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 18));
    EXPECT_EQ((Decimal(1, 1) + Decimal(2, 1)).toString(), QStringLiteral("0.3"));
    // Two more places mean multiplying by 100, which no longer fits; the call must throw and not
    // wrap round to a wrong amount.
    EXPECT_THROW(Decimal(std::numeric_limits<qint64>::max(), 0).rescaled(2), std::overflow_error);
    // The double nearest to 0.1 is not exactly a tenth, but the conversion must give exactly one
    // tenth.
    EXPECT_EQ(*toDecimal(QVariant(0.1)), Decimal(1, 1));
}
