// The company schema script builds every object on a new database, the build
// turns the same script into the schema template, and each table's
// description in the template re-creates that table (the repair source).
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "data/fb/Engine.h"
#include "data/schema/CompanySchema.h"
#include "tests/data/FbTestSupport.h"
#include "tests/data/SchemaTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The create test holds this list to be exact: each name must exist and the count must match. A
// table added to the script has to be added here too, or the create and description tests fail.
const QStringList kTables = {
    "ACCLEVEL", "ADDRESS", "APPVALS", "ARZ", "ARZ_D", "BLNK", "BLNKM", "CENTERS", "COMPANY", "CONDS",
    "DELETEDRECS", "FACT_M", "FIELDPROPERTIES", "GETS_D", "GETS_M", "GRUP", "GRUPDEF", "GSND", "IN_M",
    "KOLL", "LOCKTABLES", "MOIN", "MRKZ", "OUT_M", "PART", "PAYS_D", "PAYS_M", "PERSON", "PERSONTYPE",
    "RPTSETTINGS", "RPTWORDS", "SAL_MALI", "SANAD_D", "SANAD_M", "SHRHSETTINGS", "TATIL", "TFSL",
    "USERDEF", "USERS"};
const QStringList kViews = {"V_HESAB", "V_SANAD", "V_SANAD2", "V_SANAD3"};
// These names must exist, but others may as well: P_SANAD_DELETE_YEAR, for one, is called by the
// numbering tests and is not listed.
const QStringList kProcedures = {"P_CONFIRM", "P_EDGHAM", "P_MAX_SRT", "P_SANAD_SHOM", "P_SANAD_SORT",
                                 "P_SANAD_SORTONITEMS", "P_SANAD_SORTONITEMSMABL", "USERS_CODE"};
// The catalogue query for indices does not filter out the engine's own, so these names are looked
// up in its result and not compared as a whole set.
const QStringList kIndices = {"SNDM_DATE", "SNDM_REL", "SNDM_SHOM", "IND_RELSND", "IND_SHOM", "SANAD_D0",
                              "SANAD_HESAB", "SANAD_TIC", "MOIN_KCOD", "MRKZ_CNAM", "ACCLEVELNAME",
                              "INDEX_U_CODE", "VALCDX"};

// Runs a query in a read-only transaction of its own and collects the first column as a set, so
// row order and duplicates are lost. Names are trimmed because the catalogue stores them in
// blank-padded CHAR columns.
QSet<QString> names(fb::Attachment &db, const QString &sql)
{
    QSet<QString> out;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(db, tr, sql))
            out.insert(r[0].toString().trimmed());
    });
    return out;
}

QSet<QString> tablesOf(fb::Attachment &db)
{
    // Views are rows of RDB$RELATIONS too and differ by having a compiled definition in
    // RDB$VIEW_BLR. The COALESCE makes a null system flag count as a user object.
    return names(db, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
}

// Every user object of a database with its kind, for comparing two databases.
QSet<QString> objectsOf(fb::Attachment &db)
{
    // Each entry starts with a letter for the kind, so an index and a generator of one name stay
    // apart in the set. The rest is what must agree: the active trigger SANAD_SHOM_I, before
    // insert at position 1, becomes "T SANAD_SHOM_I 1 1 0". Flags that may be null go through
    // COALESCE, since one null would make the whole joined text null. Constraints named INTEG_ are
    // left out because the engine numbers them itself.
    return names(db,
        "SELECT 'R ' || RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'F ' || TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) || ' ' || "
        "  TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'P ' || RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'T ' || TRIM(RDB$TRIGGER_NAME) || ' ' || RDB$TRIGGER_TYPE || ' ' || "
        "  RDB$TRIGGER_SEQUENCE || ' ' || COALESCE(RDB$TRIGGER_INACTIVE, 0) "
        "  FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'I ' || TRIM(RDB$INDEX_NAME) || ' ' || COALESCE(RDB$UNIQUE_FLAG, 0) "
        "  FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'G ' || RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "UNION ALL SELECT 'E ' || RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS "
        "UNION ALL SELECT 'C ' || RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS "
        "  WHERE RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_'");
}

// Column layout of a table: name, type, sub-type, length, scale, not null, default.
std::vector<QVariantList> columnsOf(fb::Attachment &db, const QString &table)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // The type is read from the domain in RDB$FIELDS, because a column only points to it. The
        // domain's name is not selected: for a column without a named domain the engine makes one
        // up from RDB$ and a number, which may differ between two databases. Ordering by position
        // makes the results comparable and a swapped column a difference.
        return fb::queryRows(db, tr,
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
            "  F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, COALESCE(RF.RDB$NULL_FLAG, 0), "
            "  CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)) "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION", {table});
    });
}

} // namespace

TEST(SchemaCreate, ScriptBuildsEveryObjectOnANewDatabase)
{
    prepareTestEngine();
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed first and the directory is removed when the
    // attachment is already gone.
    fb::Attachment db;
    schema::createCompanyDatabase(db, dir.path() + "/new.fdb", schemaScriptPath());

    const QSet<QString> tables = tablesOf(db);
    for (const QString &t : kTables)
        EXPECT_TRUE(tables.contains(t)) << t.toStdString();
    EXPECT_EQ(tables.size(), kTables.size());

    const QSet<QString> views = names(db, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
                                          "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    EXPECT_EQ(views, QSet<QString>(kViews.begin(), kViews.end()));

    const QSet<QString> procs = names(db, "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES");
    for (const QString &p : kProcedures)
        EXPECT_TRUE(procs.contains(p)) << p.toStdString();

    // Triggers with their kind (1 before insert, 3 before update, 4 after update, 5 before delete) and position.
    const QSet<QString> triggers = names(db,
        "SELECT TRIM(RDB$TRIGGER_NAME) || ' ' || RDB$TRIGGER_TYPE || ' ' || RDB$TRIGGER_SEQUENCE FROM RDB$TRIGGERS "
        "WHERE RDB$RELATION_NAME = 'SANAD_M' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_INACTIVE = 0");
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(triggers, (QSet<QString>{"SANAD_SHOM_I 1 1", "SANAD_SHOM_I2 1 2", "SANAD_SHOM_U 3 1",
                                        "SANAD_AFTER_POST 4 0", "SANAD_SHOM_D 5 1"}));
    QSet<QString> triggerNames;
    for (const QString &t : triggers)
        triggerNames.insert(t.section(' ', 0, 0));
    const QStringList listed = schema::voucherTriggers();
    // The program's own list of voucher triggers must name the same five, so a trigger added to
    // SANAD_M in the script has to go into schema::voucherTriggers() too.
    EXPECT_EQ(triggerNames, QSet<QString>(listed.begin(), listed.end()));

    const QSet<QString> gens = names(db, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    EXPECT_EQ(gens, (QSet<QString>{"GEN_SANAD_SHOM", "GEN_TIC_GEN", "USERSCODE"}));
    EXPECT_EQ(names(db, "SELECT TRIM(RDB$EXCEPTION_NAME) || ':' || RDB$MESSAGE FROM RDB$EXCEPTIONS"),
              QSet<QString>{"ZERO_SUMMARY:ISZERO"});
    const QSet<QString> indices = names(db, "SELECT RDB$INDEX_NAME FROM RDB$INDICES");
    for (const QString &i : kIndices)
        EXPECT_TRUE(indices.contains(i)) << i.toStdString();
    // No external function is declared.
    EXPECT_TRUE(names(db, "SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0").isEmpty());

    // The template the build made holds the same schema.
    CompanyDb copy;
    EXPECT_EQ(objectsOf(copy.db()), objectsOf(db));
}

TEST(SchemaCreate, TemplateHasDatabaseSettingsAndSeedRows)
{
    CompanyDb fresh; // a copy of the built template

    // Dialect 3, UTF8, page size 8192.
    const auto info = fresh.rows("SELECT MON$SQL_DIALECT, MON$PAGE_SIZE, "
                                 "(SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE) FROM MON$DATABASE");
    EXPECT_EQ(info[0][0].toInt(), 3);
    EXPECT_EQ(info[0][1].toInt(), 8192);
    EXPECT_EQ(info[0][2].toString(), "UTF8");

    // One company row of the current schema, the supervisor without password.
    const auto company = fresh.rows("SELECT F_NAM1, DATABASEVERSION, SATF, RPTSHRH, SSH1 FROM COMPANY");
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0][1].toDouble(), 5.0);
    EXPECT_EQ(company[0][2].toString(), "N");
    EXPECT_EQ(company[0][3].toString(), "Y");
    // The text is spelled with the Arabic forms of kaf and yeh. The Persian forms look alike but
    // are other characters and would not match.
    EXPECT_EQ(company[0][4].toString(), QStringLiteral("مركزهزينه"));
    const auto users = fresh.rows("SELECT U_NAME, P_WORD, ISMANAGER, SCUR, U_CODE, DEFA FROM USERS");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][0].toString(), QStringLiteral("مدير سيستم"));
    EXPECT_FALSE(users[0][1].isValid());
    EXPECT_EQ(users[0][2].toInt(), 1);
    EXPECT_EQ(users[0][3].toInt(), 99);
    EXPECT_EQ(users[0][5].toString(), "*");
    // The next user code does not collide with the supervisor's.
    EXPECT_GT(fresh.value("SELECT USER_CODE FROM USERS_CODE").toInt(), users[0][4].toInt());

    // The password column takes a salted hash text.
    const auto width = fresh.value("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = 'USERS' AND RF.RDB$FIELD_NAME = 'P_WORD'");
    EXPECT_GE(width.toInt(), 200);
}

TEST(SchemaCreate, TableDescriptionsRecreateEachTable)
{
    CompanyDb source;
    std::vector<std::pair<QString, QString>> statements;
    for (const QVariantList &r : source.rows("SELECT TRIM(RDB$RELATION_NAME), RDB$DESCRIPTION FROM RDB$RELATIONS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"))
        statements.emplace_back(r[0].toString(), r[1].toString());
    ASSERT_EQ(statements.size(), size_t(kTables.size()));

    TempDatabase empty("repair");
    // The statements share one transaction and take effect at its commit, so the column comparison
    // comes after it, in transactions of its own. They run in whatever order the catalogue query
    // returned, so no description may depend on another table being there first.
    fb::inTransaction(empty.db(), fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        for (const auto &[table, stmt] : statements) {
            // The description of USERS, for example, must begin with CREATE TABLE USERS and an
            // opening bracket, which catches a text stored with the wrong table.
            ASSERT_TRUE(stmt.startsWith("CREATE TABLE " + table + " (")) << stmt.toStdString();
            fb::executeSql(empty.db(), tr, stmt);
        }
    });
    for (const auto &[table, stmt] : statements)
        EXPECT_EQ(columnsOf(empty.db(), table), columnsOf(source.db(), table)) << table.toStdString();
    // The key comes along: a second supervisor of the same name is refused.
    auto insertUser = [&] {
        fb::inTransaction(empty.db(), fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(empty.db(), tr, "INSERT INTO USERS (U_NAME) VALUES ('a')");
        });
    };
    // The first insert has to succeed and commit. It shows that U_NAME alone is enough for a row,
    // so the failure of the identical second insert comes from the duplicate.
    insertUser();
    EXPECT_THROW(insertUser(), fb::DbError);
}

TEST(SchemaCreate, IsqlReadsTheTemplate)
{
    prepareTestEngine();
    QTemporaryDir dir;
    const QString copy = dir.path() + "/System.gdb";
    ASSERT_TRUE(QFile::copy(schemaTemplatePath(), copy));
    // QFile::copy carries over the permissions of the source, so a read-only template would give a
    // copy that cannot be opened for writing.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", fb::engineRoot());
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", copy});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("SET NAMES UTF8;\nSHOW TABLES;\nSHOW VIEWS;\nSELECT COUNT(*) FROM SANAD_M;\n");
    // End of input makes isql quit. Without it the process would wait for more commands and the
    // 30-second wait below would run out.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    const QString out = QString::fromUtf8(isql.readAllStandardOutput());
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    // Word boundaries matter because some names begin others: the underscore counts as a word
    // character, so ARZ_D in the output does not satisfy the search for ARZ, nor V_SANAD2 the one
    // for V_SANAD.
    for (const QString &t : kTables + kViews)
        EXPECT_TRUE(out.contains(QRegularExpression("\\b" + t + "\\b"))) << t.toStdString();
}

TEST(SchemaCreate, TextIsStoredExactly)
{
    CompanyDb c;
    c.addChart();
    // Arabic and Persian forms of yeh and kaf, quotes of every kind, zero-width non-joiner.
    const QStringList texts = {QStringLiteral("علي كريمي / علی کریمی"), QStringLiteral("it's \"quoted\" ‘x’ «ی»"),
                               QStringLiteral("می‌شود"), QStringLiteral("'; DROP TABLE SANAD_D; --")};
    const int code = c.addVoucher(1403, 14030105);
    for (int i = 0; i < texts.size(); ++i)
        c.addRow(code, i + 1, 1101, QVariant(), QVariant(), texts[i]);
    const auto rs = c.rows("SELECT SHRH FROM SANAD_D WHERE SHOM = ? ORDER BY SRT", {code});
    ASSERT_EQ(rs.size(), size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(rs[i][0].toString(), texts[i]);
    // Both letter forms stay different letters in comparisons.
    c.exec("INSERT INTO GSND (CODE, NAME) VALUES (1, ?)", {QStringLiteral("يك")});
    c.exec("INSERT INTO GSND (CODE, NAME) VALUES (2, ?)", {QStringLiteral("یک")});
    // With a collation that treats both spellings as equal, this query would find two rows and
    // might return 1.
    EXPECT_EQ(c.value("SELECT CODE FROM GSND WHERE NAME = ?", {QStringLiteral("یک")}).toInt(), 2);
}
