// Creating a company database: empty from the schema script, or a copy of a
// registered company keeping the chosen parts; the refusals change nothing.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/admin/AdminChecks.h"
#include "data/admin/CompanyCreator.h"
#include "data/admin/ReportSettingsImport.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/PasswordHash.h"
#include "data/session/RightsTree.h"
#include "shell/MessageDialog.h"
#include "tests/common/ImmutableFile.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/SchemaTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace testsupport;

namespace {

// Companies are made through CompanyCreator, empty or as copies, and the result is read back from
// the database file, the registry and the last message shown. The queries go through scalar and
// count, which open an attachment of their own for each call, so they can be used between runs of
// the creator. The fixture gives each test fresh AdminFolders. Refused, failed and cancelled runs
// are held to the same standard: no new file, no new registry entry and, for a copy, an unchanged
// source. Two further tests cover the layout parser and the proposed file name without a database.
QVariant scalar(const QString &database, const QString &sql, const QVariantList &params = {})
{
    fb::Attachment db;
    db.attach(database);
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return fb::queryValue(db, tr, sql, params); });
}

qint64 count(const QString &database, const QString &table)
{
    // A table name cannot be passed as a query parameter, so it is joined into the text; callers
    // pass fixed names.
    return scalar(database, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

CreateRequest emptyCompany(const QString &name, const QString &file) { return emptyCompanyRequest(name, file); }

class CreateTest : public ::testing::Test {
protected:
    // Fewer iterations make each new password hash cheaper to compute. The setting is static and
    // the fixture does not put it back, so it also holds for tests that run later in the same
    // process.
    void SetUp() override { PasswordHash::setIterationsForNewHashes(1000); }
    AdminFolders f;
};

} // namespace

TEST_F(CreateTest, EmptyCompanyOpensWithItsSupervisorYearAndLayouts)
{
    MessageLog log(MsgYes);
    const CreateOutcome out = CompanyCreator(f.ctx).run(emptyCompany(QStringLiteral("شرکت نمونه"), QStringLiteral("acme")));
    ASSERT_TRUE(out.ok) << log.last().text.toStdString();
    // The file name was typed in small letters and comes back as ACME, so it is turned to capitals
    // before the file and the registry entry are made.
    EXPECT_EQ(out.path, f.ctx.databaseFile(QStringLiteral("ACME")));
    EXPECT_EQ(log.last().text, QStringLiteral("شرکت نمونه ايجاد گرديد "));

    DatabaseRegistry reg;
    reg.load(f.ctx.registryFile());
    const int row = reg.indexOfLabel(QStringLiteral("شرکت نمونه"));
    // A missing label would give a negative row, and the lines below use the row as an index, so
    // the test has to stop here.
    ASSERT_GE(row, 0);
    EXPECT_EQ(reg.rows()[row].SNam, QStringLiteral("ACME"));
    EXPECT_EQ(reg.rows()[row].Year, 1403);
    // The database lies in the program's data folder, where its name is enough to find it, so the
    // entry carries no path.
    EXPECT_TRUE(reg.rows()[row].Path.isEmpty());

    // The supervisor alone, with the chosen password and every right.
    EXPECT_EQ(count(out.path, QStringLiteral("USERS")), 1);
    // With a single user there is one USERDEF row for each node of the rights tree. Comparing with
    // the tree itself keeps this right when nodes are added.
    EXPECT_EQ(count(out.path, QStringLiteral("USERDEF")), RightsTree::nodes().size());
    EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT SCUR FROM USERS")).toInt(), 99);
    {
        // The attachment is confined to this block so that it is out of scope before the data
        // module opens the same file.
        fb::Attachment db;
        db.attach(out.path);
        // The right password and a wrong one are both tried, as a check that accepted anything
        // would pass the first line alone.
        EXPECT_EQ(AdminChecks::checkSupervisor(db, SupervisorName(), QStringLiteral("secret")), AdminChecks::Supervisor::Matches);
        EXPECT_EQ(AdminChecks::checkSupervisor(db, SupervisorName(), QStringLiteral("other")),
                  AdminChecks::Supervisor::WrongPassword);
    }
    // 1403 is a leap year: it ends on 30 Esfand.
    EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT SDAT || '-' || EDAT || DEFA FROM SAL_MALI")).toString(),
              QStringLiteral("14030101-14031230*"));
    EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT TRIM(F_NAM1) || '/' || RPTSHRH FROM COMPANY")).toString(),
              QStringLiteral("شرکت نمونه/N"));
    std::vector<ReportSettingsImport::Layout> seed;
    QFile ini(f.ctx.reportSettingsSeed());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The expected number is read from the same seed file that the creator uses, so layouts can be
    // added there without touching this test.
    ASSERT_TRUE(ReportSettingsImport::parse(QString::fromUtf8(ini.readAll()), &seed));
    // Without this line an empty seed would make the comparison below pass as 0 = 0.
    EXPECT_GT(seed.size(), 0u);
    EXPECT_EQ(count(out.path, QStringLiteral("RPTSETTINGS")), qint64(seed.size()));

    // The data module opens the new company.
    DataModule dm;
    dm.TemplatePath = f.ctx.schemaTemplate();
    dm.Connect(out.path);
    // The session identity is shared by the whole process, so it is reset to drop what an earlier
    // test left in it. The year is set afterwards and before the tables are opened.
    Session() = SessionIdentity();
    Session().Label_Year = QStringLiteral("1403");
    EXPECT_TRUE(dm.openWorkingTables());
    dm.makeYearCurrent(QStringLiteral("1403"));
    dm.Disconnect();
}

TEST_F(CreateTest, RefusalsLeaveNoFileAndNoEntry)
{
    // This company supplies both things that can be taken already: the caption and the file name.
    addCompany(f.ctx, QStringLiteral("OLD"), QStringLiteral("قدیمی"), 0, QStringLiteral("pw"));
    struct Case {
        const char *what;
        CreateRequest request;
        QString message;
    };
    CreateRequest noYear = emptyCompany(QStringLiteral("جدید"), QStringLiteral("NEW"));
    // A single blank has to count as no year at all and so gets a different message from the three
    // digits below.
    noYear.yearText = QStringLiteral(" ");
    CreateRequest shortYear = emptyCompany(QStringLiteral("جدید"), QStringLiteral("NEW"));
    shortYear.yearText = QStringLiteral("403");
    const QString badFile = QStringLiteral(" نام فايل اطلاعاتي صحيح نيست ");
    // Each request differs from an acceptable one in a single respect, so the message tells which
    // check refused it. In the last case "old" is typed in small letters and still meets OLD,
    // because the name is turned to capitals before the file is looked for.
    const Case cases[] = {
        {"no name", emptyCompany(QString(), QStringLiteral("NEW")), QStringLiteral("نام شركت وارد نشده است")},
        {"no year", noYear, QStringLiteral("سال مالي وارد نشده است")},
        {"three-digit year", shortYear, QStringLiteral("سال مالي صحيح وارد نشده است و بايد 4 رقمي باشد")},
        {"no file name", emptyCompany(QStringLiteral("جدید"), QString()), badFile},
        {"slash", emptyCompany(QStringLiteral("جدید"), QStringLiteral("a/b")), badFile},
        {"dot dot", emptyCompany(QStringLiteral("جدید"), QStringLiteral("..")), badFile},
        {"colon", emptyCompany(QStringLiteral("جدید"), QStringLiteral("c:x")), badFile},
        {"caption taken", emptyCompany(QStringLiteral("قدیمی"), QStringLiteral("NEW")),
         QStringLiteral("شركت مورد نظر قبلا ايجاد شده است")},
        {"file exists", emptyCompany(QStringLiteral("جدید"), QStringLiteral("old")),
         QStringLiteral("سيستم نميتواند فايل ") + f.ctx.databaseFile(QStringLiteral("OLD")) + QStringLiteral(" را ايجاد نمايد")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A log for each case means that last() cannot return the message of the case before it.
        MessageLog log(MsgYes);
        EXPECT_FALSE(CompanyCreator(f.ctx).run(c.request).ok);
        EXPECT_EQ(log.last().text, c.message);
        DatabaseRegistry reg;
        reg.load(f.ctx.registryFile());
        // The single row is OLD, registered above; a second one would be the entry of a refused
        // company.
        EXPECT_EQ(reg.rows().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(f.ctx.databaseFile(QStringLiteral("NEW"))));
    }
    // The case with the taken file name must not have overwritten this database on its way to the
    // refusal.
    EXPECT_EQ(count(f.ctx.databaseFile(QStringLiteral("OLD")), QStringLiteral("USERS")), 1);
}

TEST_F(CreateTest, CopyKeepsTheChosenParts)
{
    addCompany(f.ctx, QStringLiteral("SRC"), QStringLiteral("مبدا"), 6, QStringLiteral("pw"));
    const QString src = f.ctx.databaseFile(QStringLiteral("SRC"));
    {
        // A second fiscal year with vouchers of its own.
        fb::Attachment db;
        db.attach(src);
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            // 1402 is not a leap year, so it ends on 29 Esfand, one day earlier than 1403.
            fb::executeSql(db, tr, QStringLiteral("INSERT INTO SAL_MALI (SAL, SDAT, EDAT) VALUES (1402, 14020101, 14021229)"));
        });
        for (int i = 0; i < 3; ++i)
            fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
                // The number comes from the database's own procedure, so these vouchers cannot
                // clash with the six of 1403. Each one is committed in its own transaction.
                const int code = fb::queryValue(db, tr, QStringLiteral("SELECT SANAD_SHOM FROM P_SANAD_SHOM")).toInt();
                fb::executeSql(db, tr,
                               QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) "
                                              "VALUES (?, 1, 1402, 14020505, ?, ?, 1)"),
                               {code, kDraft, kOrdinary});
            });
    }
    // The five flags are what the user chooses to keep, and the numbers after them are the rows
    // expected in the copy, ending with the fiscal years that remain.
    struct Case {
        const char *what;
        bool chart, subSubsidiary, details, yearVouchers, otherVouchers;
        qint64 koll, tfsl, person, vouchers1403, vouchers1402;
        QString years;
    };
    // Vouchers refer to accounts, so they survive only where the chart, the sub-subsidiaries and
    // the details are all kept: "chart only" asks for both kinds of vouchers and gets none. The
    // year 1402 stays only together with its vouchers, while 1403, the new company's own year, is
    // there even when it has none.
    const Case cases[] = {
        {"chart only", true, false, false, true, true, 2, 0, 0, 0, 0, QStringLiteral("1403")},
        {"everything", true, true, true, true, true, 2, 1, 1, 6, 3, QStringLiteral("1402,1403")},
        {"this year's vouchers", true, true, true, true, false, 2, 1, 1, 6, 0, QStringLiteral("1403")},
        {"other years' vouchers", true, true, true, false, true, 2, 1, 1, 0, 3, QStringLiteral("1402,1403")},
        {"nothing of the chart", false, true, true, true, true, 0, 0, 0, 0, 0, QStringLiteral("1403")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log(MsgYes);
        CreateRequest r = emptyCompany(QStringLiteral("کپی %1").arg(++n), QStringLiteral("COPY%1").arg(n));
        r.copy = true;
        r.sourceCaption = QStringLiteral("مبدا");
        // A copy reveals the books of its source, so the source supervisor's password is demanded.
        r.sourcePassword = QStringLiteral("pw");
        r.keepChart = c.chart;
        r.keepSubSubsidiary = c.subSubsidiary;
        r.keepDetails = c.details;
        r.keepYearVouchers = c.yearVouchers;
        r.keepOtherVouchers = c.otherVouchers;
        const CreateOutcome out = CompanyCreator(f.ctx).run(r);
        ASSERT_TRUE(out.ok) << log.last().text.toStdString();
        EXPECT_EQ(count(out.path, QStringLiteral("KOLL")), c.koll);
        EXPECT_EQ(count(out.path, QStringLiteral("TFSL")), c.tfsl);
        EXPECT_EQ(count(out.path, QStringLiteral("PERSON")), c.person);
        EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1403")).toLongLong(), c.vouchers1403);
        EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1402")).toLongLong(), c.vouchers1402);
        EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT LIST(SAL, ',') FROM (SELECT SAL FROM SAL_MALI ORDER BY SAL)")).toString(),
                  c.years);
        EXPECT_EQ(count(out.path, QStringLiteral("USERS")), 1);
        // The name has to be the new company's; a plain copy of the file would still carry the
        // source's.
        EXPECT_EQ(scalar(out.path, QStringLiteral("SELECT TRIM(F_NAM1) FROM COMPANY")).toString(), r.name);
    }
    // The source is as it was.
    EXPECT_EQ(count(src, QStringLiteral("SANAD_M")), 9);

    // A wrong password of the source's supervisor makes nothing.
    MessageLog log(MsgYes);
    CreateRequest wrong = emptyCompany(QStringLiteral("کپی بد"), QStringLiteral("BAD"));
    wrong.copy = true;
    wrong.sourceCaption = QStringLiteral("مبدا");
    // The wrong password is the only fault in this request; caption and file name are free, so the
    // refusal can come from nothing else.
    wrong.sourcePassword = QStringLiteral("nope");
    EXPECT_FALSE(CompanyCreator(f.ctx).run(wrong).ok);
    EXPECT_EQ(log.last().text, QStringLiteral("رمز عبور صحيح نيست !"));
    EXPECT_FALSE(QFileInfo::exists(f.ctx.databaseFile(QStringLiteral("BAD"))));
}

TEST(ReportSettingsImport, ReadsSectionsSlotsAndLines)
{
    std::vector<ReportSettingsImport::Layout> l;
    // The text mixes the forms the parser must bear: a line before any section, a Windows line
    // end, blanks around a heading, a repeated section and one without lines.
    const QString text = QStringLiteral(
        "ignored before any section\n"
        "[PrintCoding]\r\n"
        "Tag3\n"
        "Font=Tahoma\n"
        "Width=10\n"
        " [XSearch] \n"
        "line one\n"
        "[XSearch]\n"
        "second section of the same report\n"
        "[Empty]\n");
    ASSERT_TRUE(ReportSettingsImport::parse(text, &l));
    // Four headings give three layouts, because the repeated XSearch is dropped together with its
    // line and is not merged into the first.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].label, QStringLiteral("PrintCoding"));
    // "Tag3" is taken as slot 3 and does not appear among the layout's lines.
    EXPECT_EQ(l[0].tag, 3);
    EXPECT_EQ(l[0].lines, (QStringList{"Font=Tahoma", "Width=10"}));
    EXPECT_EQ(l[1].label, QStringLiteral("XSearch"));
    EXPECT_EQ(l[1].lines, (QStringList{"line one"}));
    EXPECT_EQ(l[2].label, QStringLiteral("Empty"));
    // A section without lines is kept as an empty layout and is no error.
    EXPECT_TRUE(l[2].lines.isEmpty());

    QString bad;
    // A Tag line without a number makes the whole parse fail, and the offending line is handed
    // back through the last argument so that the user can be told where it went wrong.
    EXPECT_FALSE(ReportSettingsImport::parse(QStringLiteral("[A]\nTagX\n"), &l, &bad));
    EXPECT_EQ(bad, QStringLiteral("TagX"));
}

TEST(CompanyCreatorNames, ProposedFileNameSkipsTakenOnes)
{
    DatabaseRegistry reg;
    // The second name is in small letters and still blocks SYSTEM2, since names are compared
    // without regard to case. With 1 and 2 taken the proposal is SYSTEM3, and ACME has no
    // influence on the number.
    for (const char *n : {"SYSTEM1", "system2", "ACME"}) {
        RegistryRow r;
        r.SNam = QString::fromLatin1(n);
        r.SLabel = r.SNam;
        reg.append(r);
    }
    EXPECT_EQ(CompanyCreator::proposedFileName(reg), QStringLiteral("SYSTEM3"));
}

TEST_F(CreateTest, CopyThatTheDatabaseRefusesLeavesNothingBehind)
{
    addCompany(f.ctx, QStringLiteral("SRC"), QStringLiteral("مبدا"), 2, QStringLiteral("pw"));
    const QString src = f.ctx.databaseFile(QStringLiteral("SRC"));
    {
        // A detail account of a sub-subsidiary account: dropping the sub-subsidiaries
        // while keeping the details fails on the foreign key.
        fb::Attachment db;
        db.attach(src);
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            // The three columns are fetched by separate queries. The source has a single TFSL row,
            // so they belong to the same account and the foreign key accepts them.
            fb::executeSql(db, tr, QStringLiteral("UPDATE PERSON SET KCOD = (SELECT FIRST 1 KCOD FROM TFSL), "
                                                  "MCOD = (SELECT FIRST 1 MCOD FROM TFSL), TCOD = (SELECT FIRST 1 TCOD FROM TFSL)"));
        });
    }
    // The snapshot follows the update above, so it describes the source as the copy will find it.
    const auto sourceRows = dumpTables(src);
    const auto sourceObjects = dumpObjects(src);
    QFile registryFile(f.ctx.registryFile());
    ASSERT_TRUE(registryFile.open(QIODevice::ReadOnly));
    // The registry is compared byte for byte, which also reveals a file that was rewritten with
    // the same entries in another form. It is closed here and opened again later, so that the
    // second reading starts at the beginning of what is then on disk.
    const QByteArray registryBefore = registryFile.readAll();
    registryFile.close();

    MessageLog log(MsgYes);
    CreateRequest r = emptyCompany(QStringLiteral("نیمه کاره"), QStringLiteral("HALF"));
    r.copy = true;
    r.sourceCaption = QStringLiteral("مبدا");
    r.sourcePassword = QStringLiteral("pw");
    r.keepChart = true;
    // This and the next line together cause the failure: the account that the detail row points to
    // is removed while the row itself stays.
    r.keepSubSubsidiary = false;
    r.keepDetails = true;
    const CreateOutcome out = CompanyCreator(f.ctx).run(r);
    EXPECT_FALSE(out.ok);
    ASSERT_GT(log.count(), 0);
    EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("سيستم نميتواند فايل "))) << log.last().text.toStdString();
    // The constraint's name in the message shows that the engine's reason reaches the user along
    // with the general sentence.
    EXPECT_TRUE(log.last().text.contains(QStringLiteral("FK_PERSON_TFSL"))) << log.last().text.toStdString();
    EXPECT_EQ(log.last().kind, int(MsgPlainError));

    EXPECT_FALSE(QFileInfo::exists(f.ctx.databaseFile(QStringLiteral("HALF"))));
    ASSERT_TRUE(registryFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(registryFile.readAll(), registryBefore) << "not registered";
    EXPECT_EQ(dumpTables(src), sourceRows);
    EXPECT_EQ(dumpObjects(src), sourceObjects);
}

// The making runs on a worker thread with a measured progress; a cancel stops
// the engine's work and nothing of the new company stays: no file, no entry,
// no transfer file of a copy; the source of a copy as it was.
TEST_F(CreateTest, ACancelledMakingLeavesNothingOfTheNewCompany)
{
    MessageLog log(MsgYes);
    addCompany(f.ctx, QStringLiteral("SRC"), QStringLiteral("مبدا"), 300, QStringLiteral("pw"));
    const QMap<QString, QStringList> source = dumpTables(f.ctx.databaseFile(QStringLiteral("SRC")));
    // Both rounds ask for the same name, so the copy also proves that the cancelled empty company
    // left nothing: a leftover file or caption would be refused as taken before any progress was
    // made.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        CreateRequest r = emptyCompany(QStringLiteral("شركت نو"), QStringLiteral("NEWCO"));
        if (copy) {
            r.copy = true;
            r.sourceCaption = QStringLiteral("مبدا");
            r.sourcePassword = QStringLiteral("pw");
            r.password.clear();
        }
        std::vector<double> seen;
        CompanyCreator creator(f.ctx);
        creator.onFraction = [&](double v) { seen.push_back(v); };
        // Stopped a tenth of the way: in the script, or in the copy's backup.
        creator.cancelRequested = [&] { return !seen.empty() && seen.back() >= 0.1; };
        const CreateOutcome out = creator.run(r);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.cancelled);
        EXPECT_EQ(log.last().text, QStringLiteral("عمليات ايجاد شركت متوقف شد"));
        ASSERT_FALSE(seen.empty());
        // The progress must not run backwards, even where a copy passes from one stage to the
        // next.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // A value of 1.0 would announce a finished company although the work was stopped.
        EXPECT_LT(seen.back(), 1.0);
        EXPECT_FALSE(QFile::exists(f.ctx.databaseFile(QStringLiteral("NEWCO"))));
        // A copy travels through a backup file in this folder, so the cancel has to remove that
        // file as well as the new database.
        EXPECT_TRUE(QDir(f.ctx.backupWorkDir()).entryList(QDir::Files).isEmpty());
        DatabaseRegistry registry;
        registry.load(f.ctx.registryFile());
        for (const RegistryRow &row : registry.rows())
            EXPECT_NE(row.SNam.trimmed(), QStringLiteral("NEWCO"));
    }
    EXPECT_EQ(dumpTables(f.ctx.databaseFile(QStringLiteral("SRC"))), source);
}

// A data folder the program may not write (made immutable here, as root
// passes over modes) is told in Persian naming the file, not in the
// engine's English, and nothing is registered.
TEST_F(CreateTest, AFolderThatCannotBeWrittenIsToldInPersian)
{
    // The guard is held until the end of the test, so the folder is immutable during the whole
    // run. Where the flag cannot be set the folder stays writable, and the test is skipped because
    // the company would simply be made.
    const testsupport::ImmutableFile readOnlyFolder(f.ctx.dataDir);
    if (!readOnlyFolder.active())
        GTEST_SKIP() << "the file system takes no immutable flag";
    MessageLog log(MsgYes);
    const CreateOutcome out = CompanyCreator(f.ctx).run(emptyCompany(QStringLiteral("جدید"), QStringLiteral("NEW")));
    EXPECT_FALSE(out.ok);
    const QString file = f.ctx.databaseFile(QStringLiteral("NEW"));
    // The first sentence is the one used when the file already exists; the second adds the cause
    // and names the file again, so the user knows what to check the rights of.
    EXPECT_EQ(log.last().text, QStringLiteral("سيستم نميتواند فايل ") + file + QStringLiteral(" را ايجاد نمايد\n")
                                   + QStringLiteral("فايل بانك اطلاعاتي ") + file
                                   + QStringLiteral(" يا پوشه آن قابل نوشتن نيست ، دسترسي نوشتن فايل و پوشه آن را بررسي نمائيد"));
    EXPECT_FALSE(QFileInfo::exists(file));
    // No company was registered in this test, so the registry file does not exist beforehand, and
    // a failed creation must not bring it into being.
    EXPECT_FALSE(QFileInfo::exists(f.ctx.registryFile()));
}
