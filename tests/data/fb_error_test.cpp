/*
 * Provokes engine errors and checks what DbError makes of them: codes, the names of constraints,
 * tables, columns, indexes and exceptions, and the yes/no classifications. The fixture builds a
 * small schema, errorOf turns a failing statement into the DbError it raised, and the tests
 * compare its fields. The lock tests open a second attachment to the same file, because they need
 * two transactions competing for one row. The last test needs no database: it hands DbError status
 * vectors built by hand and also checks the sentences shown to the user.
 */
#include "data/DbErrorMessages.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <ibase.h>
#include <vector>

using namespace fb;
using testsupport::TempDatabase;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts from the same rows:
// MASTER 1 'one', and DETAIL 1 pointing at it with amount 5.
class FbError : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SET TERM switches the terminator to ^ because the trigger body contains semicolons,
        // which would otherwise cut it into pieces. UX_MASTER_NAME is a bare unique index rather
        // than a constraint, so that a violation of it reports an index name. The trigger passes
        // its own text to E_REFUSED, overriding the default 'refused'.
        runScript(t.db(), QStringLiteral(R"(
            CREATE TABLE MASTER (CODE INTEGER NOT NULL, NAME VARCHAR(20),
              CONSTRAINT PK_MASTER PRIMARY KEY (CODE));
            CREATE TABLE DETAIL (ID INTEGER NOT NULL PRIMARY KEY, MCODE INTEGER NOT NULL,
              AMOUNT NUMERIC(18,2),
              CONSTRAINT FK_DETAIL_MASTER FOREIGN KEY (MCODE) REFERENCES MASTER (CODE),
              CONSTRAINT CK_DETAIL_AMOUNT CHECK (AMOUNT >= 0));
            CREATE UNIQUE INDEX UX_MASTER_NAME ON MASTER (NAME);
            CREATE EXCEPTION E_REFUSED 'refused';
            SET TERM ^ ;
            CREATE TRIGGER DETAIL_BI FOR DETAIL BEFORE INSERT AS
            BEGIN
              IF (NEW.AMOUNT = 13) THEN EXCEPTION E_REFUSED 'مبلغ ۱۳';
            END^
            SET TERM ; ^
            INSERT INTO MASTER VALUES (1, 'one');
            INSERT INTO DETAIL VALUES (1, 1, 5);
        )"));
    }

    // Runs one statement in its own transaction and returns the error it raised.
    DbError errorOf(const QString &sql, const QVariantList &params = {})
    {
        // Nothing commits this transaction, so leaving the function rolls it back. Several calls
        // within one test therefore see the same rows, even if a statement unexpectedly succeeds.
        Transaction tr(t.db());
        try {
            executeSql(t.db(), tr, sql, params);
        } catch (const DbError &e) {
            return e;
        }
        // FAIL() can't be used here, since it returns without a value. ADD_FAILURE records the
        // failure and lets the caller go on with a placeholder error.
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return DbError(QStringLiteral("none"));
    }

    // Destroyed after the locals of a test body, so their transactions and extra attachments end
    // before it does.
    TempDatabase t;
};

} // namespace

TEST_F(FbError, ConstraintViolationsCarryCodesAndNames)
{
    struct Case {
        const char *sql;
        QVariantList params;
        qint64 code;
        const char *constraint;
        const char *table;
    };
    // Each row breaks exactly one rule. The first repeats CODE 1 but brings a new name, so the
    // primary key fails and not UX_MASTER_NAME; the second points at MASTER 99, which doesn't
    // exist. The DELETE expects DETAIL, the table that holds the reference, not MASTER, which the
    // statement names.
    const Case cases[] = {
        {"INSERT INTO MASTER (CODE, NAME) VALUES (?, ?)", {1, QStringLiteral("x")}, isc_unique_key_violation,
         "PK_MASTER", "MASTER"},
        {"INSERT INTO DETAIL (ID, MCODE, AMOUNT) VALUES (?, ?, ?)", {2, 99, 1}, isc_foreign_key,
         "FK_DETAIL_MASTER", "DETAIL"},
        {"DELETE FROM MASTER WHERE CODE = ?", {1}, isc_foreign_key, "FK_DETAIL_MASTER", "DETAIL"},
        {"INSERT INTO DETAIL (ID, MCODE, AMOUNT) VALUES (?, ?, ?)", {3, 1, -1}, isc_check_constraint,
         "CK_DETAIL_AMOUNT", "DETAIL"},
    };
    for (const Case &c : cases) {
        const DbError e = errorOf(QString::fromLatin1(c.sql), c.params);
        EXPECT_TRUE(e.hasCode(c.code)) << c.sql << "\n" << e.what();
        EXPECT_EQ(e.constraintName(), QString::fromLatin1(c.constraint)) << c.sql;
        EXPECT_EQ(e.tableName(), QString::fromLatin1(c.table)) << c.sql;
        EXPECT_FALSE(e.isLockConflict());
        EXPECT_NE(e.sqlCode(), 0);
    }
    EXPECT_TRUE(errorOf(QStringLiteral("INSERT INTO MASTER VALUES (1, 'y')")).isUniqueViolation());
    // The delete side of a foreign key: the row is still referenced, as opposed to an insert whose
    // parent is missing.
    const DbError fk = errorOf(QStringLiteral("DELETE FROM MASTER"));
    EXPECT_TRUE(fk.isForeignKeyViolation());
    EXPECT_TRUE(fk.isReferencedByOthers());
    EXPECT_TRUE(errorOf(QStringLiteral("INSERT INTO DETAIL VALUES (4, 1, -2)")).isCheckViolation());
}

TEST_F(FbError, UniqueIndexNamesTheIndex)
{
    // CODE 2 is free, so the primary key passes and the name 'one' alone collides.
    const DbError e = errorOf(QStringLiteral("INSERT INTO MASTER (CODE, NAME) VALUES (2, ?)"), {QStringLiteral("one")});
    EXPECT_TRUE(e.isUniqueViolation());
    EXPECT_TRUE(e.hasCode(isc_no_dup));
    EXPECT_EQ(e.indexName(), QStringLiteral("UX_MASTER_NAME"));
}

TEST_F(FbError, ExceptionAndNotNullNames)
{
    // MCODE 1 exists and 13 satisfies the check, which leaves the trigger as the sole source of
    // the error.
    const DbError x = errorOf(QStringLiteral("INSERT INTO DETAIL (ID, MCODE, AMOUNT) VALUES (5, 1, 13)"));
    EXPECT_TRUE(x.isException()) << x.what();
    EXPECT_EQ(x.exceptionName(), QStringLiteral("E_REFUSED"));
    EXPECT_EQ(x.exceptionMessage(), QStringLiteral("مبلغ ۱۳"));

    // Raised without a text of its own, the exception carries the message given in CREATE
    // EXCEPTION.
    const DbError plain = errorOf(QStringLiteral("EXECUTE BLOCK AS BEGIN EXCEPTION E_REFUSED; END"));
    EXPECT_EQ(plain.exceptionName(), QStringLiteral("E_REFUSED"));
    EXPECT_EQ(plain.exceptionMessage(), QStringLiteral("refused"));

    // MCODE is left out and so becomes NULL in a NOT NULL column.
    const DbError n = errorOf(QStringLiteral("INSERT INTO DETAIL (ID, AMOUNT) VALUES (6, 1)"));
    EXPECT_TRUE(n.isValidationError()) << n.what();
    EXPECT_EQ(n.columnName(), QStringLiteral("MCODE"));
    EXPECT_EQ(n.tableName(), QStringLiteral("DETAIL"));
}

TEST_F(FbError, UpdateTransactionSeesLockConflictAtOnce)
{
    fb::Attachment other;
    other.attach(t.path());
    Transaction holder(t.db(), TransactionOptions::update());
    holder.start();
    // Setting NAME to itself changes no value, yet it still writes the row and holds it until the
    // transaction ends.
    executeSql(t.db(), holder, QStringLiteral("UPDATE MASTER SET NAME = NAME WHERE CODE = 1"));

    Transaction second(other, TransactionOptions::update());
    second.start();
    try {
        executeSql(other, second, QStringLiteral("UPDATE MASTER SET NAME = NAME WHERE CODE = 1"));
        FAIL() << "expected a lock conflict";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_FALSE(e.isUniqueViolation());
    }
    // The loser must end its transaction before it can start again, and the holder's commit is
    // what frees the row.
    second.rollback();
    holder.commit();
    // Once the holder has committed, the row is free again.
    second.start();
    EXPECT_EQ(executeSql(other, second, QStringLiteral("UPDATE MASTER SET NAME = NAME WHERE CODE = 1")), 1);
    second.commit();
}

TEST_F(FbError, LockTimeoutWaitsThenFails)
{
    fb::Attachment other;
    other.attach(t.path());
    Transaction holder(t.db(), TransactionOptions::update());
    holder.start();
    executeSql(t.db(), holder, QStringLiteral("UPDATE MASTER SET NAME = NAME WHERE CODE = 1"));
    // With a timeout given, the update waits for the row before failing. The holder stays open on
    // this same thread, so the wait can't end in success.
    Transaction waiting(other, TransactionOptions::update(1));
    waiting.start();
    try {
        executeSql(other, waiting, QStringLiteral("UPDATE MASTER SET NAME = NAME WHERE CODE = 1"));
        FAIL() << "expected a lock timeout";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
}

TEST_F(FbError, TransactionRollsBackWhenDestroyed)
{
    {
        // The block ends without a commit, leaving the destructor to undo the insert; the count of
        // 0 below proves it.
        Transaction tr(t.db());
        tr.start();
        executeSql(t.db(), tr, QStringLiteral("INSERT INTO MASTER (CODE) VALUES (7)"));
    }
    Transaction tr(t.db(), TransactionOptions::readOnlyCommitted());
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE CODE = 7")).toInt(), 0);
    // A read-only transaction refuses writes.
    EXPECT_THROW(executeSql(t.db(), tr, QStringLiteral("INSERT INTO MASTER (CODE) VALUES (8)")), DbError);
}

// A file the engine may not write, or a folder that refuses a new file, is
// told apart by the status codes and the system's error number: a refused
// table right, a full disk or a file that cannot be read are not it.
TEST(FbErrorWriteRefusal, ByCodeAndSystemErrorNumber)
{
    const char *file = "/srv/pelmaraan/Data/ACME.gdb";
    // A status vector stores strings as addresses in integer slots. Literals live for the whole
    // program, so the addresses stay valid.
    auto str = [](const char *s) { return intptr_t(s); };
    struct Case {
        const char *name;
        std::vector<intptr_t> status;
        bool refused;
    };
    // Neither the code nor the error number decides alone. isc_no_priv counts for the database but
    // not for a table, EACCES counts when creating but not when opening, and a failed create with
    // ENOSPC doesn't count.
    const Case cases[] = {
        {"read-only file",
         {isc_arg_gds, isc_no_priv, isc_arg_string, str("read-write"), isc_arg_string, str("database"), isc_arg_string,
          str(file), isc_arg_end},
         true},
        {"a table's right",
         {isc_arg_gds, isc_no_priv, isc_arg_string, str("SELECT"), isc_arg_string, str("TABLE"), isc_arg_string,
          str("SANAD_M"), isc_arg_end},
         false},
        {"folder refuses a new file",
         {isc_arg_gds, isc_io_error, isc_arg_string, str("open O_CREAT"), isc_arg_string, str(file), isc_arg_gds,
          isc_io_create_err, isc_arg_unix, EACCES, isc_arg_end},
         true},
        {"immutable folder",
         {isc_arg_gds, isc_io_error, isc_arg_string, str("open O_CREAT"), isc_arg_string, str(file), isc_arg_gds,
          isc_io_create_err, isc_arg_unix, EPERM, isc_arg_end},
         true},
        {"read-only file system",
         {isc_arg_gds, isc_io_error, isc_arg_string, str("open O_CREAT"), isc_arg_string, str(file), isc_arg_gds,
          isc_io_create_err, isc_arg_unix, EROFS, isc_arg_end},
         true},
        {"disk full",
         {isc_arg_gds, isc_io_error, isc_arg_string, str("open O_CREAT"), isc_arg_string, str(file), isc_arg_gds,
          isc_io_create_err, isc_arg_unix, ENOSPC, isc_arg_end},
         false},
        {"file that cannot be read",
         {isc_arg_gds, isc_io_error, isc_arg_string, str("open"), isc_arg_string, str(file), isc_arg_gds,
          isc_io_open_err, isc_arg_unix, EACCES, isc_arg_end},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DbError e(c.status.data(), QStringLiteral("attach"));
        EXPECT_EQ(e.isWriteRefused(), c.refused);
        if (c.refused) {
            // The path is the third string in the isc_no_priv case and the second in the create
            // errors, so its position can't be assumed.
            EXPECT_EQ(e.refusedFile(), QString::fromLatin1(file));
            // The comparison is exact: the sentence uses the Arabic forms of yeh and kaf, and
            // typing the Persian ones would break it.
            EXPECT_EQ(DbErrorSentence(e), QStringLiteral("فايل بانك اطلاعاتي ") + QString::fromLatin1(file)
                                              + QStringLiteral(" يا پوشه آن قابل نوشتن نيست ، دسترسي نوشتن فايل و پوشه آن را بررسي نمائيد"));
            EXPECT_EQ(ConnectFailureSentence(e), DbErrorSentence(e));
        }
    }
}
