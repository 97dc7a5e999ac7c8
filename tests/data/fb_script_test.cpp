/*
 * Checks how a script text is cut into statements and how those statements run. The parser tests
 * work on text alone and compare each statement's kind, text and position. The runner test sends a
 * script to a temporary database, reads the result through its own transaction, then runs a second
 * script that fails half-way. Both runs share one table, so the second relies on the rows and keys
 * the first has left.
 */
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace fb;
using K = ScriptStatement::Kind;

TEST(FbScriptParser, SplitsOnTerminatorOutsideQuotesAndComments)
{
    const auto st = parseScript(QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "SET NAMES UTF8;\n"
        "-- a comment; with a terminator\n"
        "/* block; comment */ INSERT INTO T VALUES ('a;b', 'it''s;', \"Q;\");\n"
        "INSERT INTO T VALUES (q'{x;}y}');;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER X FOR T BEFORE INSERT AS\nBEGIN\n  NEW.A = ';';\nEND^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "SET GENERATOR G TO 5;\n"
        "select 1 from rdb$database"));
    // Ten, because the empty statement between the two terminators of ";;" is dropped and the last
    // statement counts without a terminator.
    ASSERT_EQ(st.size(), 10u);
    EXPECT_EQ(st[0].kind, K::IsqlSetting);
    EXPECT_EQ(st[1].kind, K::IsqlSetting);
    EXPECT_EQ(st[2].text, QStringLiteral("INSERT INTO T VALUES ('a;b', 'it''s;', \"Q;\")"));
    // The position is that of the statement's first word, not of the comment before it: the block
    // comment takes columns 1 to 20, a blank follows, and INSERT begins at 22.
    EXPECT_EQ(st[2].line, 4);
    EXPECT_EQ(st[2].column, 22);
    EXPECT_EQ(st[3].text, QStringLiteral("INSERT INTO T VALUES (q'{x;}y}')"));
    EXPECT_EQ(st[4].kind, K::SetTerm);
    EXPECT_EQ(st[5].kind, K::Sql);
    EXPECT_TRUE(st[5].text.endsWith(QStringLiteral("END")));
    EXPECT_TRUE(st[5].text.contains(QStringLiteral("NEW.A = ';';")));
    EXPECT_EQ(st[6].kind, K::SetTerm);
    EXPECT_EQ(st[7].kind, K::Commit);
    EXPECT_EQ(st[8].kind, K::Sql); // SET GENERATOR is SQL, not an isql setting
    EXPECT_EQ(st[9].text, QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(st[9].index, 9);
}

TEST(FbScriptParser, RejectsBrokenScripts)
{
    // The semicolon stands inside the open literal, so it ends nothing and the text runs out
    // within the quotes.
    EXPECT_THROW(parseScript(QStringLiteral("INSERT INTO T VALUES ('open;")), DbError);
    EXPECT_THROW(parseScript(QStringLiteral("/* never closed; ")), DbError);
    EXPECT_THROW(parseScript(QStringLiteral("SET SQL DIALECT 1;")), DbError);
    EXPECT_EQ(parseScript(QStringLiteral("CREATE DATABASE '/x.fdb';"))[0].kind, K::CreateDatabase);
}

TEST(FbScriptRunner, RunsDdlTriggersAndReportsFailingStatement)
{
    testsupport::TempDatabase t;
    const int n = runScript(t.db(), QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(30));\n"
        "CREATE GENERATOR GEN_T;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS\n"
        "BEGIN\n"
        "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T, 1); -- a comment;\n"
        "  NEW.NOTE = COALESCE(NEW.NOTE, 'x;y');\n"
        "END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T (NOTE) VALUES (NULL);\n"
        "INSERT INTO T (NOTE) VALUES ('b');\n"
        "COMMIT WORK;\n"));
    // The three CREATE statements and the two inserts; SET TERM and COMMIT are not counted.
    EXPECT_EQ(n, 5);
    Transaction tr(t.db());
    const auto rows = queryRows(t.db(), tr, QStringLiteral("SELECT ID, NOTE FROM T ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    // The insert gives no ID, so the trigger takes the generator's first value.
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("x;y"));
    tr.commit();

    // The failing statement is named with its position; what ran before the
    // last commit stays, the rest of the failed transaction is undone.
    try {
        // The third insert brings its own ID, so the trigger leaves it alone and it collides with
        // row 1. Its index is 3 because COMMIT has an index too, and its column is 3 after two
        // blanks.
        runScript(t.db(), QStringLiteral("INSERT INTO T (NOTE) VALUES ('c');\nCOMMIT;\n"
                                         "INSERT INTO T (NOTE) VALUES ('d');\n"
                                         "  INSERT INTO T (ID) VALUES (1);\n"));
        FAIL() << "expected a failure";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.statement().line, 4);
        EXPECT_EQ(e.statement().column, 3);
        EXPECT_EQ(e.statement().index, 3);
        ASSERT_TRUE(e.cause().has_value());
        EXPECT_TRUE(e.cause()->isUniqueViolation());
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("line 4")), -1);
    }
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT LIST(NOTE) FROM T WHERE NOTE IN ('c','d')")).toString(),
              QStringLiteral("c"));

    // The parser accepts this statement and gives it a kind of its own; the refusal comes from the
    // runner.
    EXPECT_THROW(runScript(t.db(), QStringLiteral("CREATE DATABASE 'x.fdb';")), ScriptError);
}
