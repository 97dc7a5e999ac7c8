// Opening a company: every working table, and the repair of missing tables
// and columns from the schema template.
#include "data/DataModule.h"
#include "data/SchemaTemplate.h"
#include "data/SessionIdentity.h"
#include "data/TableCaptions.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "shell/MessageDialog.h"
#include "shell/ShellHooks.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::MessageLog;
using testsupport::OpenCompany;
using testsupport::TempCompany;

namespace {

QVariant scalar(DataModule &dm, const QString &sql, const QVariantList &params = {})
{
    dm.FreeQuery.Open(sql, params);
    const QVariant v = dm.FreeQuery.value(0);
    dm.FreeQuery.Close();
    return v;
}

// Definition of a table as the database holds it, in comparable text.
QStringList shape(fb::Attachment &db, const QString &table)
{
    const auto def = schema::readTableDef(db, table);
    if (!def)
        return {};
    QStringList out = schema::createStatements(*def, {u"PERSON"_s, u"ARZ"_s});
    return out;
}

} // namespace

TEST(DataModuleOpen, FreshCompanyOpensEveryWorkingTable)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    EXPECT_FALSE(dm.SchemaRepaired);
    EXPECT_TRUE(dm.StartingProgressEnded);
    for (fb::Dataset *ds : dm.WorkingTables())
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();
    EXPECT_FALSE(dm.v_sanad.isOpen()); // opened when first used
    EXPECT_EQ(dm.comp.recordCount(), 1);
    EXPECT_EQ(dm.User.recordCount(), 1);
    // A table carries only the fields of its list.
    EXPECT_EQ(dm.sanad_m.fieldCount(), dm.FieldList(dm.sanad_m).size());
    EXPECT_EQ(tableCaption(u"sanad_m"_s), u"اسناد حسابداري"_s);
    EXPECT_EQ(tableCaption(u"AccLevel"_s), u"AccLevel"_s);
    dm.v_sanad.open();
    EXPECT_TRUE(dm.v_sanad.isOpen());
}

// The optional levels name the detail and sub-subsidiary columns.
TEST(DataModuleOpen, LevelCaptionsComeFromTheLevelTable)
{
    TempCompany company;
    company.execute(u"INSERT INTO ACCLEVEL (CODE, NAME, LABEL) VALUES (0, 'TCOD', 'جزء')"_s);
    company.execute(u"INSERT INTO ACCLEVEL (CODE, NAME, LABEL) VALUES (1, 'BCOD', 'پروژه')"_s);
    auto dm = company.makeDataModule();
    ASSERT_TRUE(dm->openWorkingTables());
    const auto label = [](fb::Dataset &ds, const QString &f) { return ds.fieldDef(ds.fieldIndex(f)).label; };
    EXPECT_EQ(label(dm->sanad_d, u"BCOD"_s), u"پروژه"_s);
    dm->v_sanad.open();
    EXPECT_EQ(label(dm->v_sanad, u"TCOD"_s), u"جزء"_s);
    EXPECT_EQ(label(dm->v_sanad, u"TFSL_NAME"_s), u"نام جزء"_s);
    EXPECT_EQ(label(dm->v_sanad, u"BCOD"_s), u"کدپروژه"_s);
    EXPECT_EQ(label(dm->v_sanad, u"PERSON_NAME"_s), u"نام پروژه"_s);
}

// What the shell asks of the data module goes through its hooks.
TEST(DataModuleOpen, ShellHooksFollowTheDataModule)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    dm.InstallShellHooks();
    const ShellHooks &h = shellHooks();
    EXPECT_TRUE(h.isDatabaseOpen());
    EXPECT_TRUE(h.isCompanyConnectionOpen());
    EXPECT_EQ(h.fiscalYear(), u"1403"_s);
    EXPECT_FALSE(h.voucherHeaderEditing());
    dm.sanad_m.append();
    EXPECT_TRUE(h.voucherHeaderEditing());
    dm.sanad_m.cancel();
    h.closeDatabase();
    EXPECT_FALSE(h.isCompanyConnectionOpen());
    EXPECT_FALSE(h.isDatabaseOpen());
    shellHooks() = ShellHooks();
}

// A table dropped from the company is created again exactly as the template
// defines it: columns, types, defaults, keys, foreign keys and indices.
TEST(DataModuleOpen, MissingTablesAreCreatedFromTheTemplate)
{
    const QStringList tables = {u"ACCLEVEL"_s, u"ADDRESS"_s, u"FIELDPROPERTIES"_s, u"SAL_MALI"_s, u"GSND"_s};
    TempCompany company;
    for (const QString &t : tables)
        company.execute(u"DROP TABLE "_s + t);
    MessageLog log;
    auto dm = company.makeDataModule();
    EXPECT_TRUE(dm->openWorkingTables());
    EXPECT_TRUE(dm->SchemaRepaired);
    EXPECT_EQ(log.count(), 0);
    for (fb::Dataset *ds : dm->WorkingTables())
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();

    fb::Attachment templ;
    templ.attach(company.templatePath());
    for (const QString &t : tables)
        EXPECT_EQ(shape(dm->DB, t), shape(templ, t)) << t.toStdString();
    templ.detach();

    // The cascade of the re-created foreign key works.
    company.execute(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'a')"_s);
    dm->FreeQuery.ExecSQL(u"INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (5, 'p', 1)"_s);
    dm->FreeQuery.ExecSQL(u"INSERT INTO ADDRESS (CODE, FTYPE) VALUES (5, 'home')"_s);
    dm->FreeQuery.ExecSQL(u"DELETE FROM PERSON WHERE CODE = 5"_s);
    EXPECT_EQ(scalar(*dm, u"SELECT COUNT(*) FROM ADDRESS"_s).toInt(), 0);
}

// The six small tables that older databases lack create themselves with the
// program's own statements before they open.
TEST(DataModuleOpen, SmallTablesCreateThemselves)
{
    TempCompany company;
    // LOCKTABLES cannot be dropped here: the voucher numbering of this schema
    // uses it (a database without it is older than those triggers).
    for (const QString &t : {u"TATIL"_s, u"RPTWORDS"_s, u"SHRHSETTINGS"_s, u"CENTERS"_s, u"ARZ_D"_s})
        company.execute(u"DROP TABLE "_s + t);
    auto dm = company.makeDataModule();
    EXPECT_TRUE(dm->openWorkingTables());
    EXPECT_FALSE(dm->SchemaRepaired); // created before opening: nothing failed
    for (fb::Dataset *ds : {&dm->Tatil, &dm->LockTables, &dm->RptWords, &dm->Shrh, &dm->Centers, &dm->Arz_D})
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();
    EXPECT_EQ(scalar(*dm, u"SELECT TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS "
                          "WHERE RDB$CONSTRAINT_NAME = 'INTEG_575'"_s)
                  .toString(),
              u"FOREIGN KEY"_s);
    EXPECT_EQ(dm->FieldList(dm->Centers), (QStringList{u"CODE"_s, u"NAME"_s, u"EMAIL"_s}));
}

// Dropped columns come back with the template's type and default; the rows
// keep their other values. A NOT NULL column without a default cannot be
// added to a table that holds rows: it is added without NOT NULL.
TEST(DataModuleOpen, MissingColumnsAreAddedFromTheTemplate)
{
    TempCompany company;
    company.execute(u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'd')"_s);
    company.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (1, 'g', 1)"_s);
    company.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (10, 1, 'k', 'دائم')"_s);
    company.execute(u"INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'USD', 1)"_s);
    company.execute(u"ALTER TABLE KOLL DROP NOETEBAR"_s);
    company.execute(u"ALTER TABLE KOLL DROP NAM2"_s);
    company.execute(u"ALTER TABLE ARZ DROP ZRIB"_s); // NOT NULL, no default, table not empty
    company.execute(u"ALTER TABLE GSND DROP NAME"_s); // NOT NULL, table empty
    auto dm = company.makeDataModule();
    EXPECT_TRUE(dm->openWorkingTables());
    EXPECT_TRUE(dm->SchemaRepaired);
    ASSERT_TRUE(dm->koll.isOpen());
    ASSERT_TRUE(dm->Arz.isOpen());
    ASSERT_TRUE(dm->GSnd.isOpen());
    ASSERT_TRUE(dm->koll.locate(u"KCOD"_s, 10));
    EXPECT_EQ(dm->koll.asString(u"NAME"_s), u"k"_s);
    EXPECT_TRUE(dm->koll.isNull(u"NOETEBAR"_s));

    const auto koll = schema::readTableDef(dm->DB, u"KOLL"_s);
    ASSERT_TRUE(koll);
    EXPECT_EQ(schema::columnClause(*koll->column(u"NOETEBAR"_s)), u"NOETEBAR CHAR(1) DEFAULT 'N'"_s);
    EXPECT_EQ(schema::columnClause(*koll->column(u"NAM2"_s)), u"NAM2 VARCHAR(60)"_s);
    EXPECT_EQ(schema::columnClause(*schema::readTableDef(dm->DB, u"ARZ"_s)->column(u"ZRIB"_s)),
              u"ZRIB DOUBLE PRECISION"_s);
    EXPECT_EQ(schema::columnClause(*schema::readTableDef(dm->DB, u"GSND"_s)->column(u"NAME"_s)),
              u"NAME CHAR(40) NOT NULL"_s);
}

TEST(DataModuleOpen, MissingTemplateFileLeavesTheTableClosed)
{
    TempCompany company;
    company.execute(u"DROP TABLE FIELDPROPERTIES"_s);
    MessageLog log;
    auto dm = company.makeDataModule();
    dm->TemplatePath = company.folder() + u"/none/System.gdb"_s;
    EXPECT_FALSE(dm->openWorkingTables());
    EXPECT_TRUE(dm->SchemaRepaired);
    EXPECT_FALSE(dm->FieldProperties.isOpen());
    EXPECT_TRUE(dm->person.isOpen());
    ASSERT_GE(log.count(), 1);
    EXPECT_EQ(log.last().kind, MsgPlainError);
    EXPECT_EQ(log.last().text, u"فايل "_s + dm->TemplatePath
                                   + u" در مسير صب برنامه وجود ندارد، بروز رساني ساختار فايل بدليل عدم وجود فايل مذکور امکان پذير نيست"_s);
}

// A table the template does not define either: nothing is executed and every
// attempt of openWorkingTables ends false.
TEST(DataModuleOpen, TableMissingFromTheTemplateStaysClosed)
{
    TempCompany company;
    company.execute(u"DROP TABLE CONDS"_s);
    {
        fb::Attachment templ;
        templ.attach(company.templatePath());
        fb::inTransaction(templ, fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(templ, tr, u"DROP TABLE CONDS"_s); });
        templ.detach();
    }
    auto dm = company.makeDataModule();
    EXPECT_FALSE(dm->openWorkingTables());
    EXPECT_FALSE(dm->conds.isOpen());
    EXPECT_TRUE(dm->sanad_d.isOpen());
    EXPECT_FALSE(dm->System.isAttached()); // the template is let go after every attempt
    EXPECT_TRUE(dm->StartingProgressEnded);
}

// A company made before the chart view's identifiers were 64-bit gets the
// view of the template when it is opened, and then reads ten-digit codes.
TEST(DataModuleOpen, OlderChartViewIsRenewedFromTheTemplate)
{
    TempCompany company;
    company.execute(u"CREATE OR ALTER VIEW V_HESAB (DCOD, GCOD, KCOD, MCOD, TCOD, NAME, ID_PARENT, ID, ETEB) AS "
                    "SELECT CAST(G.FTYPE AS INTEGER), CAST(K.GCOD AS INTEGER), CAST(T.KCOD AS INTEGER), "
                    "CAST(T.MCOD AS INTEGER), CAST(T.TCOD AS INTEGER), CAST(T.TNAME AS CHAR(60)), "
                    "CAST(T.KCOD * 10000 + T.MCOD + 400000000 AS INTEGER), CAST(T.TCOD + 500000000 AS INTEGER), "
                    "CAST(K.FTYPE AS CHAR(4)) FROM TFSL T JOIN KOLL K ON K.KCOD = T.KCOD JOIN GRUP G ON G.CODE = K.GCOD"_s);
    company.execute(u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'a')"_s);
    company.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'g', 1)"_s);
    company.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'k', 'دائم')"_s);
    company.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'm')"_s);
    company.execute(u"INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 1, 9999999999, 't')"_s);
    MessageLog log;
    auto dm = company.makeDataModule();
    EXPECT_THROW(scalar(*dm, u"SELECT MAX(ID) FROM V_HESAB"_s), fb::DbError);
    ASSERT_TRUE(dm->openWorkingTables());
    EXPECT_EQ(scalar(*dm, u"SELECT MAX(ID) FROM V_HESAB"_s).toLongLong(), 10499999999LL);
    EXPECT_EQ(scalar(*dm, u"SELECT COUNT(*) FROM V_HESAB"_s).toInt(), 5) << "every level again, as the template has it";
}

namespace {

QByteArray md5Of(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

} // namespace

// The installed template is shared by the machine's users (root's under
// /usr/local): a login that repairs a table, a column and the chart view
// reads it without changing a byte of it.
TEST(DataModuleOpen, TheTemplateIsReadWithoutBeingWritten)
{
    TempCompany company;
    company.execute(u"DROP TABLE FIELDPROPERTIES"_s);
    company.execute(u"ALTER TABLE KOLL DROP NAM2"_s);
    company.execute(u"CREATE OR ALTER VIEW V_HESAB (DCOD, GCOD, KCOD, MCOD, TCOD, NAME, ID_PARENT, ID, ETEB) AS "
                    "SELECT CAST(G.FTYPE AS INTEGER), CAST(K.GCOD AS INTEGER), CAST(T.KCOD AS INTEGER), "
                    "CAST(T.MCOD AS INTEGER), CAST(T.TCOD AS INTEGER), CAST(T.TNAME AS CHAR(60)), "
                    "CAST(T.KCOD * 10000 + T.MCOD + 400000000 AS INTEGER), CAST(T.TCOD + 500000000 AS INTEGER), "
                    "CAST(K.FTYPE AS CHAR(4)) FROM TFSL T JOIN KOLL K ON K.KCOD = T.KCOD JOIN GRUP G ON G.CODE = K.GCOD"_s);
    const QString templ = company.templatePath();
    ASSERT_TRUE(QFile::setPermissions(templ, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = md5Of(templ);
    const QDateTime modified = QFileInfo(templ).lastModified();
    ASSERT_FALSE(before.isEmpty());

    auto dm = company.makeDataModule();
    ASSERT_TRUE(dm->openWorkingTables());
    EXPECT_TRUE(dm->SchemaRepaired);
    EXPECT_TRUE(dm->FieldProperties.isOpen());
    EXPECT_TRUE(schema::readTableDef(dm->DB, u"KOLL"_s)->column(u"NAM2"_s).has_value());
    EXPECT_EQ(scalar(*dm, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'V_HESAB' "
                           "AND RDB$FIELD_NAME = 'ID' AND RDB$FIELD_SOURCE IN (SELECT RDB$FIELD_NAME FROM "
                           "RDB$FIELDS WHERE RDB$FIELD_TYPE = 16)"_s)
                  .toInt(),
              1)
        << "the chart view is the template's again";
    EXPECT_FALSE(dm->System.isAttached());
    EXPECT_EQ(md5Of(templ), before);
    EXPECT_EQ(QFileInfo(templ).lastModified(), modified);
    EXPECT_EQ(QFileInfo(templ).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
}

// A template the program cannot read is named in a message and in the log,
// and the table it would repair stays closed.
TEST(DataModuleOpen, ATemplateThatCannotBeReadIsNamed)
{
    TempCompany company;
    company.execute(u"DROP TABLE FIELDPROPERTIES"_s);
    const QString unreadable = company.folder() + u"/folder/System.gdb"_s;
    ASSERT_TRUE(QDir().mkpath(unreadable)); // a folder where the file should be: no copy of it can be made
    MessageLog log;
    testsupport::CategoryLog database("pelmaraan.database");
    auto dm = company.makeDataModule();
    dm->TemplatePath = unreadable;
    EXPECT_FALSE(dm->openWorkingTables());
    EXPECT_FALSE(dm->FieldProperties.isOpen());
    EXPECT_TRUE(dm->person.isOpen());
    ASSERT_GE(log.count(), 1);
    EXPECT_EQ(log.last().kind, MsgPlainError);
    EXPECT_EQ(log.last().text, u"فايل "_s + unreadable + u" قابل خواندن نيست"_s);
    EXPECT_TRUE(database.text().contains(unreadable)) << database.text().toStdString();
}
