// Files the login and the data module are given that are not (or not yet)
// company databases of the current schema: another application's database is
// left exactly as it was, an older company is offered the upgrade before
// anything is written, and database errors after the connection are shown.
#include "data/DataModule.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "data/session/CompanyDatabaseKind.h"
#include "data/session/Login.h"
#include "data/session/LoginWindow.h"
#include "data/session/PasswordHash.h"
#include "data/SessionIdentity.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/CompanyFixture.h"
#include "tests/data/FbTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Another application's database: its own table, rows, generator, trigger and procedure.
QString makeForeignDatabase(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Data/OTHER.gdb");
    // The engine creates the database file but not its folder, so the folder has to be there
    // before create.
    QDir().mkpath(folder + QStringLiteral("/Data"));
    fb::Attachment db;
    db.create(path);
    // The trigger and procedure bodies hold semicolons, so the terminator is ^ while they are
    // defined. The inserts give no ID: the trigger fills it from the generator, which stands at
    // 41, so the rows get 42 and 43 and the primary key is met.
    fb::runScript(db, QStringLiteral(
                          "CREATE TABLE INVOICES (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER VARCHAR(40), TOTAL NUMERIC(18,2));\n"
                          "CREATE GENERATOR GEN_INVOICE;\n"
                          "SET GENERATOR GEN_INVOICE TO 41;\n"
                          "SET TERM ^ ;\n"
                          "CREATE TRIGGER INVOICES_BI FOR INVOICES BEFORE INSERT AS BEGIN "
                          "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_INVOICE, 1); END^\n"
                          "CREATE PROCEDURE INVOICE_COUNT RETURNS (N INTEGER) AS BEGIN "
                          "SELECT COUNT(*) FROM INVOICES INTO :N; SUSPEND; END^\n"
                          "SET TERM ; ^\n"
                          "INSERT INTO INVOICES (CUSTOMER, TOTAL) VALUES ('Acme', 12.50);\n"
                          "INSERT INTO INVOICES (CUSTOMER, TOTAL) VALUES ('Zenith', 7);\n"
                          "COMMIT;\n"));
    db.detach();
    return path;
}

// Adds one row to the list already in registryFile, so a test that registers the same company
// repeatedly has to remove the file first. The function returns void because a fatal assertion
// needs that.
void registerCompany(const QString &registryFile, const QString &shortName, const QString &path)
{
    DatabaseRegistry reg;
    reg.load(registryFile);
    RegistryRow r;
    r.SNam = shortName;
    r.SLabel = shortName;
    r.Path = path;
    r.Defa = QStringLiteral("*");
    reg.append(r);
    ASSERT_TRUE(reg.save());
}

// The login wired to a data module of the test's own, with every message recorded.
class LoginOnFile : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the data module goes before the folder with its
    // files is removed.
    QTemporaryDir work;
    QStringList messages;
    // Taken while the fixture is constructed, before SetUp puts the test's module in the global.
    DataModule *savedDM = DM;
    std::unique_ptr<DataModule> dm = std::make_unique<DataModule>();

    void SetUp() override
    {
        // Configuration looked up by the XDG rules lands in the test's folder, not in that of the
        // user running the tests.
        qputenv("XDG_CONFIG_HOME", work.filePath("config").toLocal8Bit());
        PasswordHash::setIterationsForNewHashes(1000);
        prepareTestEngine();
        dm->TemplatePath = templateFile();
        DM = dm.get();
        // The session is global: without the reset an identity left by an earlier test would be
        // seen here.
        Session() = SessionIdentity();
        // Any question is answered with OK, so a test that needs a refusal installs its own
        // answerer.
        MessageDialog::setAnswerer([this](int, const QString &t, const QString &) {
            messages << t;
            return int(MsgOk);
        });
    }
    void TearDown() override
    {
        // The answerer refers to the fixture or to locals of a test, so it is taken out first: a
        // message raised by Disconnect cannot reach variables that are gone. The global is put
        // back while dm still lives.
        MessageDialog::setAnswerer(nullptr);
        dm->Disconnect();
        DM = savedDM;
    }
    // Reads the same Databases.xml that the tests write with registerCompany, so the company must
    // be registered before prepare() is called.
    LoginController makeLogin(LoginBackend b = DataModuleLoginBackend())
    {
        LoginController login(std::move(b));
        login.setFolders(work.filePath("Databases.xml"), work.filePath("Data"));
        return login;
    }
};

} // namespace

TEST(CompanyDatabaseKind, TellsCompaniesOlderCompaniesAndOtherDatabasesApart)
{
    prepareTestEngine();
    QTemporaryDir work;
    TempCompany current, older;
    // The COMPANY table itself stays; a missing version column is enough to make the file an older
    // company, while the foreign file has no COMPANY table at all.
    older.execute("ALTER TABLE COMPANY DROP DATABASEVERSION");
    const QString foreign = makeForeignDatabase(work.path());
    for (auto [path, kind] : {std::pair{current.path(), CompanyDatabaseKind::Current},
                              std::pair{older.path(), CompanyDatabaseKind::Older},
                              std::pair{foreign, CompanyDatabaseKind::Foreign}}) {
        fb::Attachment db;
        db.attach(path);
        EXPECT_EQ(RecogniseCompanyDatabase(db), kind) << path.toStdString();
    }
}

TEST_F(LoginOnFile, AnotherApplicationsDatabaseIsRefusedAndKeptExactly)
{
    const QString path = makeForeignDatabase(work.path());
    registerCompany(work.filePath("Databases.xml"), "OTHER", path);
    // Both dumps are taken before the login touches the file, so the comparison at the end covers
    // the login and the data module together.
    const auto objects = dumpObjects(path);
    const auto rows = dumpTables(path);

    LoginController login = makeLogin();
    login.prepare();
    EXPECT_FALSE(login.connected());
    EXPECT_TRUE(messages.contains(NotACompanyDatabaseMessage())) << messages.join('\n').toStdString();
    // The date is 1403/06/01 written as digits. It is set so that the refusal does not rest on a
    // missing date.
    login.workingDate = 14030601;
    EXPECT_NE(login.confirm().result, LoginController::Result::LoggedIn);

    // The data module opened on it directly refuses as well, and repairs nothing.
    messages.clear();
    dm->Connect(path);
    EXPECT_FALSE(dm->openWorkingTables());
    // INVOICES is the only table in this file, so a repair would have to create the missing one,
    // and the dumps below would show it.
    EXPECT_FALSE(dm->openOrRepairTable(dm->User));
    EXPECT_FALSE(dm->openOrRepairTable(dm->LockTables));
    // The list was emptied above, so this text comes from the data module and not from the login's
    // earlier refusal.
    EXPECT_TRUE(messages.contains(NotACompanyDatabaseMessage()));
    dm->Disconnect();

    EXPECT_EQ(dumpObjects(path), objects);
    EXPECT_EQ(dumpTables(path), rows);
}

TEST_F(LoginOnFile, DeclinedUpgradeLeavesTheOlderCompanyUnchanged)
{
    // An older company: no version column, no holidays table, a password
    // column too narrow for a hash, and no user yet.
    TempCompany older;
    // The working date used below, 14030601, lies between these two limits.
    older.addFiscalYear(1403, 14030101, 14031230);
    older.execute("ALTER TABLE COMPANY DROP DATABASEVERSION");
    older.execute("DROP TABLE TATIL");
    // The rows of USERDEF carry a user's code, so they go before the users they belong to.
    older.execute("DELETE FROM USERDEF");
    older.execute("DELETE FROM USERS");
    // The engine does not shorten a character column in place, so it is dropped and added again;
    // USERS is empty by now and no password is lost.
    older.execute("ALTER TABLE USERS DROP P_WORD");
    older.execute("ALTER TABLE USERS ADD P_WORD CHAR(10)");
    dm->TemplatePath = older.templatePath();
    registerCompany(work.filePath("Databases.xml"), "OLD", older.path());
    const auto objects = dumpObjects(older.path());
    const auto rows = dumpTables(older.path());

    // The upgrade is offered before anything was written; the user declines.
    int offered = 0;
    MessageDialog::setAnswerer([&](int, const QString &t, const QString &) {
        messages << t;
        // The whole text is compared: with any other wording the question gets OK, offered stays 0
        // and the count below fails.
        if (t != QStringLiteral("ویرایش بانک اطلاعاتی با برنامه منطبق نیست، بانک اطلاعاتی بروز رسانی شود؟"))
            return int(MsgOk);
        ++offered;
        // Compared while the question is still open, which separates writes made before the answer
        // from those made after it.
        EXPECT_EQ(dumpObjects(older.path()), objects);
        EXPECT_EQ(dumpTables(older.path()), rows);
        return int(MsgNo);
    });
    LoginController login = makeLogin();
    login.prepare();
    ASSERT_TRUE(login.connected()) << messages.join('\n').toStdString();
    EXPECT_EQ(offered, 1);
    // The supervisor is offered by name although USERS is empty; the row dump below shows that no
    // row was stored for it.
    EXPECT_EQ(login.users, QStringList{SupervisorName()});
    dm->Disconnect();
    EXPECT_EQ(dumpObjects(older.path()), objects);
    EXPECT_EQ(dumpTables(older.path()), rows);

    // Logging in to the old file afterwards works (and is what changes it).
    login.companyChosen(login.companyText);
    login.workingDate = 14030601;
    const auto out = login.confirm();
    EXPECT_EQ(out.result, LoginController::Result::LoggedIn) << messages.join('\n').toStdString();
    EXPECT_TRUE(IsSupervisor);
}

TEST_F(LoginOnFile, DatabaseErrorsAfterTheConnectionAreShownAsSuch)
{
    TempCompany company;
    company.addFiscalYear(1403, 14030101, 14031230);
    company.execute("DELETE FROM USERDEF");
    company.execute("DELETE FROM USERS");
    // COMPANY stays whole, so the file still passes as a company and the missing procedure is met
    // only after the connection.
    company.execute("DROP PROCEDURE USERS_CODE");
    dm->TemplatePath = company.templatePath();
    registerCompany(work.filePath("Databases.xml"), "CO", company.path());

    LoginController login = makeLogin();
    login.prepare();
    const qsizetype shown = messages.indexOf(QStringLiteral("خطا در خواندن بانک اطلاعاتي، شرح خطا متعاقبا اعلام خواهد شد"));
    // indexOf gives -1 when the text is absent; going on would then check entry 0, an unrelated
    // message. The details are expected in the entry right after the notice, and value() gives an
    // empty string if there is none.
    ASSERT_GE(shown, 0) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.value(shown + 1).contains("USERS_CODE")) << messages.join('\n').toStdString();
    messages.clear();
    login.workingDate = 14030601;
    EXPECT_NE(login.confirm().result, LoginController::Result::LoggedIn);
    // A failing database must not be told as a wrong user name. The list compares whole entries,
    // so the trailing space counts.
    EXPECT_FALSE(messages.contains(QStringLiteral("نام كاربر صحيح نيست "))) << messages.join('\n').toStdString();
}

TEST_F(LoginOnFile, TheUsersTableStandsOnTheLoggedInUser)
{
    TempCompany company;
    company.addFiscalYear(1403, 14030101, 14031230);
    // Two users with different codes let U_CODE tell which row the table stands on: 7 for the one
    // who logs in, 9 for the other.
    company.execute("INSERT INTO USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) VALUES (?, ?, 7, 0, 3)",
                    {QStringLiteral("رضا"), PasswordHash::make("pw1", 1000)});
    company.execute("INSERT INTO USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) VALUES (?, ?, 9, 0, 3)",
                    {QStringLiteral("زهرا"), PasswordHash::make("pw2", 1000)});
    dm->TemplatePath = company.templatePath();
    registerCompany(work.filePath("Databases.xml"), "CO", company.path());

    LoginController login = makeLogin();
    login.prepare();
    ASSERT_TRUE(login.connected()) << messages.join('\n').toStdString();
    login.userChosen(QStringLiteral("رضا"));
    login.password = "pw1";
    login.workingDate = 14030601;
    ASSERT_EQ(login.confirm().result, LoginController::Result::LoggedIn) << messages.join('\n').toStdString();
    ASSERT_TRUE(dm->User.isOpen());
    EXPECT_EQ(dm->User.asInt("U_CODE"), 7);
}

// Files registered as a company that are no database at all, or only the
// start of one: the login says what the file is, logs the engine's code, and
// writes nothing to the file.
TEST_F(LoginOnFile, BadCompanyFilesAreToldAsSuchNotAsALostConnection)
{
    QByteArray company;
    {
        QFile f(templateFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        company = f.readAll();
    }
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The truncated cases keep the genuine start of a company file, while the others have no
    // database header. The text case is 35 bytes repeated 40 times, 1400 in all.
    const Case cases[] = {
        {"text", QByteArray("this is a text file, not a company\n").repeated(40)},
        {"zero bytes", QByteArray()},
        {"truncated to half", company.left(company.size() / 2)},
        {"truncated to 1 KiB", company.left(1024)},
        {"random bytes", [] {
             QByteArray b(64 * 1024, '\0');
             // A fixed start value gives the same bytes on every run. It must not be zero, because
             // shifts and exclusive-ors would keep it at zero and fill the whole block with zeros.
             quint32 x = 2463534242u;
             for (char &c : b) {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 c = char(x & 0xff);
             }
             return b;
         }()},
    };
    QDir().mkpath(work.filePath("Data"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = work.filePath("Data/BAD.gdb");
        {
            // Each case reuses the same path, so Truncate removes the bytes of the one before. The
            // inner block closes the file, which flushes it before the login opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        // Without this the list would gain another BAD row in each round.
        QFile::remove(work.filePath("Databases.xml"));
        registerCompany(work.filePath("Databases.xml"), "BAD", path);
        messages.clear();
        // Created before prepare(), where the engine's error is raised, and anew in each round, so
        // it holds the log of this case alone.
        const CategoryLog log("pelmaraan.database");
        LoginController login = makeLogin();
        login.prepare();
        EXPECT_FALSE(login.connected());
        const QString all = messages.join('\n');
        EXPECT_FALSE(all.contains(QStringLiteral("ارتباط با بانك اطلاعاتي قطع شده است"))) << all.toStdString();
        // Either answer is accepted, since how far the engine gets depends on the bytes: the first
        // must be a whole message, the second may be part of a longer one.
        EXPECT_TRUE(messages.contains(NotACompanyDatabaseMessage())
                    || all.contains(QStringLiteral("فايل بانك اطلاعاتي آسيب ديده است")))
            << all.toStdString();
        EXPECT_TRUE(log.text().contains(QStringLiteral("engine error "))) << log.text().toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even a changed header would show. An empty and a null byte
        // array are equal, so the zero-byte case holds too.
        EXPECT_EQ(f.readAll(), c.bytes) << "nothing written to the file";
    }
}
