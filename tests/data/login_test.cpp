// Login against a real company database made from the schema script, in a
// temporary working folder: Data/DEMO.gdb and Databases.xml.
#include "data/DataModule.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "data/session/Login.h"
#include "data/session/LoginWindow.h"
#include "data/session/PasswordHash.h"
#include "data/session/RememberedLogin.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "data/session/DatabaseRegistry.h"
#include <QLabel>
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/RecordActions.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"
#include "shell/ShellHooks.h"
#include "tests/common/TestSupport.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/PopupItems.h"
#include "tests/common/ImmutableFile.h"
#include "tests/data/FbTestSupport.h"
#include "tests/data/LegacyTableWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractItemView>
#include <QStatusBar>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One dialog the program tried to show, as recorded by the answerer that SetUp installs. Tests
// read kind and text afterwards, since the answerer replies at once and no dialog waits for a
// person.
struct Message {
    int kind;
    QString text;
};

// A keyring of the test's own (no desktop keyring is touched).
struct MemoryStore : SecretStore {
    QHash<QString, QString> values;
    bool write(const QString &k, const QString &v) override { values[k] = v; return true; }
    // The contains() check comes first because operator[] on this non-const hash would insert an
    // empty value for an unknown key, and a test that expects the store to be empty would then
    // fail. It also keeps "no such key" apart from a stored empty password.
    std::optional<QString> read(const QString &k) override
    {
        if (!values.contains(k))
            return std::nullopt;
        return values[k];
    }
    void remove(const QString &k) override { values.remove(k); }
    // Returned afresh at each available() call, so a test can switch the keyring off and on while
    // the same store object stays registered.
    bool keyring = true; // false: as where no keyring runs
    bool available() override { return keyring; }
};

// Gives each test its own copy of the template database, its own registry path and its own message
// list. The controller reaches the database through the callbacks from backend(), which all use
// the member db, so a test, a controller and a login window share one connection. The session, the
// dialog answerer, the secret store and the shell hooks are process-wide: SetUp points them at
// this object and TearDown must clear the pointers before it is destroyed.
class LoginTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last: the database connection and the controller are
    // gone before the folder and the files in it are removed.
    QTemporaryDir work;
    QString dataDir, registryFile, dbPath;
    fb::Attachment db;
    QList<Message> messages;
    MemoryStore store;
    // Declared after db and store, so it is destroyed before them; its backend callbacks hold a
    // pointer to this fixture and use db.
    std::unique_ptr<LoginController> login;

    void SetUp() override
    {
        // The login writes a value of the desktop's settings: keep it in the test's folder.
        qputenv("XDG_CONFIG_HOME", work.filePath("config").toLocal8Bit());
        // Process-wide setting for new hashes. The two fixture passwords below are made with the
        // same count, passed explicitly.
        PasswordHash::setIterationsForNewHashes(1000);
        testsupport::prepareTestEngine();
        dataDir = work.filePath("Data");
        QDir().mkpath(dataDir);
        registryFile = work.filePath("Databases.xml");
        dbPath = dataDir + "/DEMO.gdb";
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with login still null.
        ASSERT_TRUE(QFile::copy(testsupport::templateFile(), dbPath));
        // QFile::copy carries the source's permissions over, so a copy of a write-protected
        // template would be write-protected too. The updates below need write access.
        QFile(dbPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            // A separate attachment fills the file and is detached before the controller exists.
            // The member db thus starts detached, and connecting is left to the login under test.
            fb::Attachment make;
            make.attach(dbPath);
            exec(make, "update COMPANY set F_NAM1 = ?", {QStringLiteral("شركت نمونه")});
            // Dates are integers of the form yyyymmdd, so 14030101 is 1403/01/01 and comparing
            // numbers compares dates. The end, 14031229, is the day a too-late working date is
            // later expected to move to. A null LOCKED is expected to come out as "N" in the
            // session.
            exec(make, "insert into SAL_MALI (SAL, SDAT, EDAT, DEFA, LOCKED) values (1403, 14030101, 14031229, '*', null)");
            // The supervisor's row already comes with the template, so it is updated rather than
            // inserted. The second user below gets code 5 and SCUR 3, which reappear after login
            // as Label_Code "5" and UserAccessLevel 3.
            exec(make, "update USERS set P_WORD = ? where U_NAME = ?", {PasswordHash::make("admin", 1000), SupervisorName()});
            exec(make, "insert into USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) values (?, ?, 5, 0, 3)",
                 {QStringLiteral("رضا"), PasswordHash::make("pw1", 1000)});
            make.detach();
        }
        // Every dialog is recorded and answered with MsgOk, so a refusal cannot block the run
        // waiting for a click. The lambda captures this, which is why TearDown has to remove it.
        MessageDialog::setAnswerer([this](int kind, const QString &text, const QString &) {
            messages << Message{kind, text};
            return MsgOk;
        });
        setSecretStore(&store);
        const LoginBackend b = backend();
        login = std::make_unique<LoginController>(b);
        login->setFolders(registryFile, dataDir);
        // The session is global; without this reset the user and year of the preceding test would
        // still be in it.
        Session() = SessionIdentity();
        ShellHooks saved = shellHooks();
        // Returns the rights mask of the logged-in user for one menu node. The user code is read
        // at call time, so a second login in the same test gets its own rights. No row gives
        // nullopt, which differs from a row holding 0: the first says nothing about the node, the
        // second grants nothing.
        shellHooks().rightsMask = [this](int node) -> std::optional<int> {
            const auto rows = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
                return fb::queryRows(db, tr, "select SELECTEDINDEX from USERDEF where U_CODE = ? and IMAGEINDEX = ?",
                                     {Session().userCode(), node});
            });
            if (rows.empty())
                return std::nullopt;
            return rows.front().value(0).toInt();
        };
        shellHooks().fiscalYearLocked = [] { return Session().yearLocked(); };
    }
    void TearDown() override
    {
        MessageDialog::setAnswerer(nullptr);
        setSecretStore(nullptr);
        shellHooks().rightsMask = nullptr;
        shellHooks().fiscalYearLocked = nullptr;
        // The check is needed because some tests end with the connection already closed, for
        // example after the third wrong password or where connecting failed.
        if (db.isAttached())
            db.detach();
    }
    // Runs one statement in a read-write transaction of its own; the values in p fill the question
    // marks from left to right.
    static void exec(fb::Attachment &a, const QString &sql, const QVariantList &p = {})
    {
        fb::inTransaction(a, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) { fb::executeSql(a, tr, sql, p); });
    }
    // Compares the whole text exactly, so trailing blanks and spaces before punctuation in the
    // expected strings matter.
    bool sawMessage(const QString &text) const
    {
        for (const Message &m : messages)
            if (m.text == text)
                return true;
        return false;
    }
    // Brings the controller to the point just before confirm(): company connected, user chosen,
    // password filled in. The result of confirm() is left to the test.
    void open(const QString &user, const QString &password)
    {
        login->prepare();
        if (!login->connected()) { // the database found in Data/ has no row yet: listed, not chosen
            login->listCompanies();
            // value(0) yields an empty string on an empty list where first() would be invalid; the
            // assertion below then reports the missing connection.
            login->companyChosen(login->companies.value(0));
        }
        ASSERT_TRUE(login->connected());
        login->userChosen(user);
        login->password = password;
    }
    // The login opens and, where it chose none, the company found in Data/ is chosen.
    void chooseTheCompany()
    {
        // Unlike open(), this asserts nothing about the connection, because the tests that use it
        // damage or write-protect the file and expect connecting to fail.
        login->prepare();
        if (!login->connected()) {
            login->listCompanies();
            if (!login->companies.isEmpty())
                login->companyChosen(login->companies.value(0));
        }
    }
    // The company's own name as SetUp wrote it into COMPANY. It is not
    // CompanyList::unknownLabel(), which builds the label for a database whose name has not been
    // read yet.
    QString unknownLabel() const { return QStringLiteral("شركت نمونه"); }
    // A login as the supervisor that makes DEMO the default company.
    void makeDemoTheDefaultCompany()
    {
        login->prepare();
        login->listCompanies();
        login->makeDefault = true;
        login->companyChosen(login->companies.value(0));
        login->userChosen(SupervisorName());
        login->password = "admin";
        ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
        // Ends this login so that a window opened next has to find the company again through the
        // registry file.
        login->cancel();
    }
    // The login's reach to the test's own database.
    LoginBackend backend()
    {
        LoginBackend b;
        b.attachment = [this] { return &db; };
        b.connect = [this](const QString &c) { db.attach(c); };
        b.disconnect = [this] { if (db.isAttached()) db.detach(); };
        b.isConnected = [this] { return db.isAttached(); };
        return b;
    }
};

} // namespace

TEST_F(LoginTest, RightPasswordOpensTheSession)
{
    login->prepare();
    // A database found in Data/ gets a row and is listed at once; chosen, it
    // is named by the company.
    ASSERT_EQ(login->companies, QStringList{CompanyList::unknownLabel(QStringLiteral("DEMO"))});
    login->listCompanies();
    ASSERT_EQ(login->companies.size(), 1);
    login->companyChosen(login->companies.first());
    ASSERT_TRUE(login->connected());
    EXPECT_EQ(login->companyText, unknownLabel());
    EXPECT_EQ(login->users, QStringList({SupervisorName(), QStringLiteral("رضا")}));
    EXPECT_EQ(login->years, QStringList({"1403"}));
    // The fiscal year is preselected as soon as the company is connected, before a user is chosen.
    EXPECT_EQ(login->yearText, "1403");
    login->userChosen(QStringLiteral("رضا"));
    login->password = "pw1";
    login->makeDefault = true;
    login->remember = true;
    // 14030510 lies between 14030101 and 14031229, so it is expected in WorkingDate unchanged.
    login->workingDate = 14030510;
    const auto out = login->confirm();
    ASSERT_EQ(out.result, LoginController::Result::LoggedIn);
    const SessionIdentity &s = Session();
    EXPECT_EQ(s.Label_Code, "5");
    EXPECT_EQ(s.Label_User, QStringLiteral("رضا"));
    EXPECT_EQ(s.Label_Year, "1403");
    EXPECT_EQ(s.Label_Lock, "N");
    EXPECT_EQ(s.Label_db, dbPath);
    EXPECT_EQ(s.Label_Alias, "DEMO");
    EXPECT_EQ(s.UserAccessLevel, 3);
    EXPECT_FALSE(IsSupervisor);
    EXPECT_EQ(WorkingDate, 14030510);

    // The registry file holds the company as default with the remembered
    // login, and the password only in the keyring.
    QFile f(registryFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are searched, not the parsed rows, so the password would be found in whatever
    // element or attribute it had been written to.
    const QByteArray xml = f.readAll();
    EXPECT_FALSE(xml.contains("pw1"));
    DatabaseRegistry reg;
    ASSERT_EQ(reg.load(registryFile), DatabaseRegistry::LoadStatus::Ok);
    ASSERT_EQ(reg.rows().size(), 1);
    EXPECT_EQ(reg.rows()[0].SLabel, unknownLabel());
    EXPECT_EQ(reg.rows()[0].Defa, "*");
    EXPECT_EQ(reg.rows()[0].Year, 1403);
    // Despite its name, NTPath carries the remembered login here: it parses into a user name and a
    // keyring id. The id is the key under which the store holds "pw1", so the file by itself does
    // not give the password.
    const auto entry = RememberedLogin::parse(reg.rows()[0].NTPath);
    EXPECT_EQ(entry.user, QStringLiteral("رضا"));
    ASSERT_FALSE(entry.keyringId.isEmpty());
    EXPECT_EQ(store.values.value(entry.keyringId), "pw1");

    // Next time the remembered login is offered for that user.
    login->cancel();
    // The copy keeps the folders and the backend, so it works on the same registry file, secret
    // store and connection as the first controller. prepare() then has to bring back company, user
    // and password without any choice being made.
    LoginController again(*login);
    again.prepare();
    EXPECT_EQ(again.companyText, unknownLabel());
    EXPECT_EQ(again.userText, QStringLiteral("رضا"));
    EXPECT_EQ(again.password, "pw1");
    EXPECT_TRUE(again.remember);
}

TEST_F(LoginTest, ThreeWrongPasswordsGiveUp)
{
    open(QStringLiteral("رضا"), "wrong");
    // The first two refusals keep the company open and count LoginTries to 1 and 2. The third
    // attempt stands outside the loop because its outcome differs: GaveUp, with the database
    // closed.
    for (int i = 1; i <= 2; ++i) {
        const auto out = login->confirm();
        EXPECT_EQ(out.result, LoginController::Result::Refused);
        EXPECT_EQ(out.focus, LoginController::Focus::Password);
        EXPECT_EQ(login->LoginTries, i);
        EXPECT_TRUE(login->connected());
    }
    const auto out = login->confirm();
    EXPECT_EQ(out.result, LoginController::Result::GaveUp);
    EXPECT_FALSE(login->connected()) << "the third wrong password leaves no database open";
    // The session was reset in SetUp and no attempt succeeded, so the user code must still be "0".
    EXPECT_EQ(Session().Label_Code, "0");
    int wrong = 0;
    // Adds one for each message equal to the text. The expected 3 shows that the last attempt is
    // also told as a wrong password, not just the two before it.
    for (const Message &m : messages)
        wrong += m.text == QStringLiteral("رمز عبور صحيح نيست !");
    EXPECT_EQ(wrong, 3);
    // The wrong password was not remembered anywhere.
    EXPECT_TRUE(store.values.isEmpty());
    // Showing the window again gives three new tries.
    login->prepare();
    EXPECT_EQ(login->LoginTries, 0);
}

TEST_F(LoginTest, UnknownUserAndBadDateAndNoCompany)
{
    open(QStringLiteral("كسي ديگر"), "x");
    auto out = login->confirm();
    EXPECT_EQ(out.result, LoginController::Result::Refused);
    EXPECT_EQ(out.focus, LoginController::Focus::User);
    EXPECT_TRUE(sawMessage(QStringLiteral("نام كاربر صحيح نيست ")));
    // Month 13 and day 99 make this no date at all, so it is refused; a real date outside the year
    // is moved into it instead. The user is still the unknown one, yet the focus goes to the date,
    // so the date is checked before the user.
    login->workingDate = 14031399;
    out = login->confirm();
    EXPECT_EQ(out.focus, LoginController::Focus::Date);
    EXPECT_TRUE(sawMessage(QStringLiteral("تاريخ جاري صحيح نيست")));
    // The date is made valid again so that it cannot cause the next refusal. The user is still
    // unknown, which shows that the missing company is also reported ahead of the user.
    login->workingDate = 14030101;
    login->companyText = LoginController::noCompanyText();
    out = login->confirm();
    EXPECT_EQ(out.focus, LoginController::Focus::Company);
    EXPECT_TRUE(sawMessage(QStringLiteral("شركت مشخص نشده است")));
}

TEST_F(LoginTest, NoFiscalYear)
{
    {
        fb::Attachment a;
        a.attach(dbPath);
        // Removes the one year SetUp inserted, before the login connects. The supervisor's
        // password is correct, so the refusal below can only be about the year.
        exec(a, "delete from SAL_MALI");
        a.detach();
    }
    open(SupervisorName(), "admin");
    EXPECT_TRUE(login->years.isEmpty());
    EXPECT_TRUE(login->yearText.isEmpty());
    const auto out = login->confirm();
    EXPECT_EQ(out.result, LoginController::Result::Refused);
    EXPECT_EQ(out.focus, LoginController::Focus::Year);
    EXPECT_TRUE(sawMessage(QStringLiteral("سال مالي صحيح نيست ")));
}

TEST_F(LoginTest, LockedYearRefusesEdits)
{
    {
        fb::Attachment a;
        a.attach(dbPath);
        exec(a, "update SAL_MALI set LOCKED = 'Y'");
        // Every bit set in 47 is also set in 63. As 47 is enough to edit in window 1133, the
        // refusal to edit in window 131 comes from the locked year and not from a missing right.
        exec(a, "insert into USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) values (5, 131, 63)");
        exec(a, "insert into USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) values (5, 1133, 47)");
        a.detach();
    }
    open(QStringLiteral("رضا"), "pw1");
    ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
    EXPECT_EQ(Session().Label_Lock, "Y");
    // AccessValues() sets the global Can... flags for the window it is given, so it has to run
    // before they are read. The later call for 1133 replaces the values left by this one.
    EXPECT_TRUE(AccessValues(131));
    EXPECT_FALSE(CanEdit);
    EXPECT_FALSE(CanInsert);
    EXPECT_FALSE(CanDelete);
    EXPECT_TRUE(CanPrint);
    // The refusal names the year, which is why the year label is passed along with the lock state.
    EXPECT_EQ(RecordActionRefusal(RecordAction::Edit, CurrentRights(), Session().yearLocked(), Session().Label_Year),
              QStringLiteral("سال 1403 توسط مدير سيستم قفل شده است "));
    // the fiscal-years window is never write-locked
    EXPECT_TRUE(AccessValues(1133));
    EXPECT_TRUE(CanEdit);
}

TEST_F(LoginTest, MenuItemWithoutRightIsDisabled)
{
    // The main window must exist before confirm(). Nothing in the test tells it about the login,
    // so its menu has to be brought up to date by the login itself.
    MainWindow main;
    main.setAskOnExit(false);
    {
        fb::Attachment a;
        a.attach(dbPath);
        // A stored mask of 0 disables and marks the item, while 1 on node 133 leaves its item
        // enabled. Both rows belong to user code 5, the user who logs in next.
        exec(a, "insert into USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) values (5, 131, 0)");
        exec(a, "insert into USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) values (5, 133, 1)");
        a.detach();
    }
    open(QStringLiteral("رضا"), "pw1");
    ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
    ASSERT_TRUE(main.action("M131"));
    EXPECT_FALSE(main.action("M131")->isEnabled());
    EXPECT_TRUE(main.isMarked("M131"));
    EXPECT_TRUE(main.action("M133")->isEnabled());
    EXPECT_FALSE(main.isMarked("M133"));
    EXPECT_TRUE(main.action("M116")->text().endsWith(QStringLiteral("رضا")));
    // The supervisor logging in afterwards finds it enabled again.
    login->prepare();
    // The second login follows the first without cancel(), so prepare() has to cope with a company
    // that is already open. The mask rows for user 5 remain in the table and must not affect the
    // supervisor.
    login->userChosen(SupervisorName());
    login->password = "admin";
    ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
    EXPECT_TRUE(main.action("M131")->isEnabled());
    EXPECT_TRUE(IsSupervisor);
}

TEST_F(LoginTest, TheOlderProgramsCompanyListIsTakenOverAtTheFirstShowing)
{
    // The label differs from the name stored in the database, so the checks below can tell that it
    // was taken from the old list. The "*" makes DEMO the default, which is why prepare() connects
    // without a choice.
    testsupport::LegacyRow demo{"DEMO", QStringLiteral("شركت دمو"), 1403, "*", "", ""};
    ASSERT_TRUE(testsupport::writeLegacyCompanyList(work.filePath("System.db"), {demo}));
    login->prepare();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QFile::exists(registryFile));
    EXPECT_TRUE(QFile::exists(work.filePath("OldSystem.Db")));
    // The old file must be gone under its first name and present as OldSystem.Db, so a later
    // showing does not find it to import again.
    EXPECT_FALSE(QFile::exists(work.filePath("System.db")));
    EXPECT_EQ(login->companies, QStringList({QStringLiteral("شركت دمو")}));
    EXPECT_EQ(login->companyText, QStringLiteral("شركت دمو"));
    EXPECT_TRUE(login->connected());
}

TEST_F(LoginTest, AnUnreadableOldCompanyListIsToldInFrontOfTheLogin)
{
    {
        QFile f(work.filePath("System.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("damaged");
    }
    login->prepare();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first().kind, int(MsgErrorIn));
    EXPECT_TRUE(messages.first().text.contains("System.db"));
    // When the import fails the old list stays under its own name and is not moved to
    // OldSystem.Db, so its contents are still there for another attempt.
    EXPECT_TRUE(QFile::exists(work.filePath("System.db")));
    EXPECT_FALSE(QFile::exists(work.filePath("OldSystem.Db")));
}

// The status bar names the company by its own name; the list's label may
// carry " ( شبكه )".
TEST_F(LoginTest, StatusBarShowsTheCompanysNameNotTheListsLabel)
{
    MainWindow main;
    main.setAskOnExit(false);
    {
        DatabaseRegistry list;
        // The file does not exist yet, so the list starts empty. The call is still needed: save()
        // takes no path and writes to the one given here.
        list.load(registryFile);
        RegistryRow row;
        row.SNam = QStringLiteral("N~TDEMO");
        row.SLabel = QStringLiteral("شركت نمونه ( شبكه )");
        row.Path = dbPath;
        row.Defa = QStringLiteral("*");
        list.append(row);
        ASSERT_TRUE(list.save());
    }
    login->prepare();
    ASSERT_EQ(login->companyText, QStringLiteral("شركت نمونه ( شبكه )"));
    ASSERT_TRUE(login->connected());
    login->userChosen(SupervisorName());
    login->password = "admin";
    login->workingDate = 14030510;
    ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
    // The text is the name from COMPANY with one leading blank. The list's label with its suffix
    // is still what the login itself shows.
    EXPECT_EQ(main.panel(6)->text(), QStringLiteral(" شركت نمونه"));
}

TEST_F(LoginTest, RegistryProblemsAreToldAndNothingIsLost)
{
    // not XML
    {
        QFile f(registryFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage");
    }
    login->prepare();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().text.contains("Databases.xml"));
    // an entry whose file is gone: told, not listed, still registered
    DatabaseRegistry reg;
    reg.load(registryFile);
    RegistryRow gone;
    // No path is set, so the file name is derived from SNam: the message is expected to mention
    // GONE.gdb.
    gone.SNam = "GONE";
    gone.SLabel = QStringLiteral("شركت رفته");
    messages.clear();
    {
        // The unreadable file from the first half is removed so that the new list starts empty and
        // holds just the entry without a file.
        QFile::remove(registryFile);
        DatabaseRegistry fresh;
        fresh.load(registryFile);
        fresh.append(gone);
        ASSERT_TRUE(fresh.save());
    }
    login->prepare();
    bool told = false;
    for (const Message &m : messages)
        told = told || m.text.contains("GONE.gdb");
    EXPECT_TRUE(told);
    EXPECT_FALSE(login->companies.contains(gone.SLabel));
    login->listCompanies();
    // One company is left to choose, the DEMO database found in the data folder; the entry without
    // a file is not offered.
    ASSERT_EQ(login->companies.size(), 1);
    login->companyChosen(login->companies.first());
    login->userChosen(SupervisorName());
    login->password = "admin";
    // A successful login writes the registry again. The reload below checks that this adds DEMO
    // without dropping the entry that was not listed.
    ASSERT_EQ(login->confirm().result, LoginController::Result::LoggedIn);
    DatabaseRegistry after;
    ASSERT_EQ(after.load(registryFile), DatabaseRegistry::LoadStatus::Ok);
    QStringList names;
    for (const auto &r : after.rows())
        names << r.SNam;
    EXPECT_TRUE(names.contains("GONE")) << "a registered database whose file is missing stays registered";
    EXPECT_TRUE(names.contains("DEMO"));
}

TEST_F(LoginTest, LoginWindowShowsTheChoiceAndRefusesAWrongPassword)
{
    // The window over the same rules: boxes filled when it opens, a refusal
    // keeps it open with the focus on the password.
    const LoginBackend b = backend();
    makeDemoTheDefaultCompany();
    // An ASSERT inside a helper returns from the helper alone, so the test has to stop itself
    // here. Without a default company the window would open with no users to pick from.
    if (HasFatalFailure())
        return;
    LoginWindow w(b);
    w.controller().setFolders(registryFile, dataDir);
    w.show();
    EXPECT_EQ(w.ComboComp->currentText(), unknownLabel());
    // The chosen company's path is the box's tip, under its title (two blanks before its last word).
    EXPECT_EQ(w.ComboComp->property("balloonTitle").toString(), QStringLiteral("مسير و نام بانک اطلاعاتي انتخاب  شده"));
    EXPECT_TRUE(w.ComboComp->toolTip().contains(QStringLiteral("DEMO"), Qt::CaseInsensitive))
        << w.ComboComp->toolTip().toStdString();
    EXPECT_TRUE(w.CheckComp->isChecked());
    EXPECT_EQ(w.ComboYear->currentText(), "1403");
    EXPECT_EQ(w.ComboUser->count(), 2);
    EXPECT_FALSE(w.DBStart->text().isEmpty());
    w.ComboUser->setCurrentIndex(w.ComboUser->findText(QStringLiteral("رضا")));
    w.Password->setText("nope");
    w.confirm();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(sawMessage(QStringLiteral("رمز عبور صحيح نيست !")));
    w.Password->setText("pw1");
    w.confirm();
    // Checks the dialog result rather than its visibility, since a cancelled window would be
    // hidden too.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Session().Label_User, QStringLiteral("رضا"));
}

// Enter in the password box logs in, as the confirm button does; a wrong
// password keeps the window with the keyboard in the box.
TEST_F(LoginTest, EnterInThePasswordBoxLogsIn)
{
    const LoginBackend b = backend();
    makeDemoTheDefaultCompany();
    if (HasFatalFailure())
        return;
    LoginWindow w(b);
    w.controller().setFolders(registryFile, dataDir);
    w.show();
    // setFocus() gives a widget the keyboard only inside the active window, so the window is
    // activated before focus is set.
    QApplication::setActiveWindow(&w);
    w.ComboUser->setCurrentIndex(w.ComboUser->findText(QStringLiteral("رضا")));
    w.Password->setFocus();
    QTest::keyClicks(w.Password, "nope");
    QTest::keyClick(w.Password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(sawMessage(QStringLiteral("رمز عبور صحيح نيست !")));
    // The refused password is still in the box; typed without clearing, the next attempt would be
    // "nopepw1".
    w.Password->clear();
    QTest::keyClicks(w.Password, "pw1");
    QTest::keyClick(w.Password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Session().Label_User, QStringLiteral("رضا"));
}

// The first login of the run, through the login window by keys: the status
// bar's first panel is emptied and takes no room, as closing a company leaves it.
TEST_F(LoginTest, TheFirstLoginEmptiesTheStatusBarsFirstPanel)
{
    const LoginBackend b = backend();
    makeDemoTheDefaultCompany();
    if (HasFatalFailure())
        return;
    // Created after the helper's login, so this window has not seen that one. The login made by
    // keys below is the first it takes part in.
    MainWindow main;
    main.setAskOnExit(false);
    // A width above zero has to be established first, otherwise the final check for zero would
    // pass without the login having done anything.
    ASSERT_GT(main.panel(0)->width(), 0);
    LoginWindow w(b);
    w.controller().setFolders(registryFile, dataDir);
    w.show();
    QApplication::setActiveWindow(&w);
    w.ComboUser->setCurrentIndex(w.ComboUser->findText(QStringLiteral("رضا")));
    w.Password->setFocus();
    QTest::keyClicks(w.Password, "pw1");
    QTest::keyClick(w.Password, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(main.panel(4)->text(), QStringLiteral(" نام كاربر : رضا"));
    EXPECT_TRUE(main.panel(0)->text().isEmpty());
    EXPECT_EQ(main.panel(0)->width(), 0);
}

// The popup PM2 of the company, user and year boxes: its one item «منو»
// (Ctrl+Enter) drops down the list of the box that has the keyboard, opened
// by Shift+F10 or the menu key; Ctrl+Enter alone does the same.
TEST_F(LoginTest, TheBoxesPopupDropsTheListOfTheBoxWithTheKeyboard)
{
    using namespace testsupport;
    const LoginBackend b = backend();
    LoginWindow w(b);
    w.controller().setFolders(registryFile, dataDir);
    w.show();
    QApplication::setActiveWindow(&w);
    settleKeys();
    const QList<PopupItem> pm2 = {{QStringLiteral("openList"), QStringLiteral("منو"), QKeySequence(Qt::CTRL | Qt::Key_Return)}};
    expectItems(w.findChild<QMenu *>(QStringLiteral("PM2")), pm2);
    // Between them the three rows cover both ways of opening the popup, Shift+F10 and the menu
    // key, and each of the boxes it serves.
    const struct {
        QComboBox *box;
        Qt::Key opens;
        Qt::KeyboardModifiers mods;
    } boxes[] = {{w.ComboComp, Qt::Key_F10, Qt::ShiftModifier},
                 {w.ComboUser, Qt::Key_Menu, Qt::NoModifier},
                 {w.ComboYear, Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto &c : boxes) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->setFocus();
        settleKeys();
        // The popup acts on the box with the keyboard, so a box that did not get the focus would
        // test the wrong list.
        ASSERT_EQ(QApplication::focusWidget(), c.box) << focusedName();
        ASSERT_TRUE(pressKey(c.opens, c.mods));
        QMenu *menu = openPopup();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QStringLiteral("PM2"));
        ASSERT_TRUE(chooseFromPopup(QStringLiteral("openList")));
        EXPECT_TRUE(c.box->view()->isVisible());
        // The open list takes the key presses, so it is closed and the focus is put back on the
        // box before Ctrl+Enter is tried without the menu.
        c.box->hidePopup();
        settleKeys();
        // The item's key without the menu.
        c.box->setFocus();
        ASSERT_TRUE(pressKey(Qt::Key_Return, Qt::ControlModifier));
        EXPECT_TRUE(c.box->view()->isVisible());
        c.box->hidePopup();
        settleKeys();
    }
    // The boxes' names as the window's description gives them.
    EXPECT_EQ(w.CheckComp->objectName(), QStringLiteral("CheckComp"));
    EXPECT_EQ(w.rememberPasswordBox->objectName(), QStringLiteral("CheckBox3"));
    EXPECT_EQ(w.statusLine->objectName(), QStringLiteral("StatusBar1"));
}

// The same login wired to the data module: tables opened, year switched,
// working dates filled.
TEST(LoginOnDataModule, OpensTheCompany)
{
    PasswordHash::setIterationsForNewHashes(1000);
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath("config").toLocal8Bit());
    testsupport::TempCompany company;
    company.addFiscalYear(1403, 14030101, 14031230);
    auto dm = company.makeDataModule();
    // The backend below is built without arguments and works on the global DM, so the test's own
    // module is put there and the earlier one is restored at the end.
    DataModule *saved = DM;
    DM = dm.get();
    // The module starts disconnected, so that Connected() further down is the work of the login.
    dm->Disconnect();
    QStringList messages;
    // Captures the local list by reference; the answerer must be removed before the function
    // returns, as is done at the end.
    MessageDialog::setAnswerer([&](int, const QString &t, const QString &) { messages << t; return MsgOk; });
    {
        DatabaseRegistry reg;
        reg.load(work.filePath("Databases.xml"));
        RegistryRow r;
        r.SNam = "CO";
        r.SLabel = QStringLiteral("شركت");
        // The file lies outside the Data folder handed to the controller, so the row's path is
        // what leads to it. "*" makes prepare() connect to it at once.
        r.Path = company.path();
        r.Defa = "*";
        reg.append(r);
        ASSERT_TRUE(reg.save());
    }
    Session() = SessionIdentity();
    LoginController login(DataModuleLoginBackend());
    login.setFolders(work.filePath("Databases.xml"), work.filePath("Data"));
    login.prepare();
    ASSERT_TRUE(dm->Connected()) << messages.join("\n").toStdString();
    EXPECT_EQ(login.userText, SupervisorName());
    login.workingDate = 14030601;
    const auto out = login.confirm(); // the supervisor has no password yet
    ASSERT_EQ(out.result, LoginController::Result::LoggedIn) << messages.join("\n").toStdString();
    EXPECT_TRUE(IsSupervisor);
    EXPECT_EQ(Session().Label_Year, "1403");
    EXPECT_EQ(Session().Label_Alias, "CO");
    EXPECT_TRUE(dm->person.isOpen());
    // FDay and TDay take the bounds of the fiscal year. CDay and SDay both take the working date,
    // 14030601, which lies inside those bounds and is therefore unchanged.
    EXPECT_EQ(dm->TD.FDay, 14030101);
    EXPECT_EQ(dm->TD.TDay, 14031230);
    EXPECT_EQ(dm->TD.CDay, 14030601);
    EXPECT_EQ(dm->TD.SDay, 14030601);
    MessageDialog::setAnswerer(nullptr);
    dm->Disconnect();
    DM = saved;
}

// A company file the engine cannot read is told as a damaged file, in
// Persian, with what to do: restore a backup or run the repair. The
// engine's English never shows.
TEST_F(LoginTest, DamagedCompanyFileIsToldInPersian)
{
    const QString damaged = QStringLiteral(
        "فايل بانك اطلاعاتي آسيب ديده است و خوانده نمي شود ، آنرا از فايل پشتيبان بازيابي و يا از طريق اصلاح بانك اطلاعاتي ترميم نمائيد");
    struct Damage {
        const char *name;
        qint64 offset; // where the garbage goes
    };
    // Read before anything is damaged, so that each case starts from the whole file and not from
    // the garbage of the case before. A failed read gives an empty array, which the assertion
    // below catches.
    const QByteArray pristine = [&] {
        QFile f(dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(pristine.isEmpty());
    // The first case destroys the beginning of the file. The second leaves the first 8192 bytes
    // intact, so the damage starts after the header.
    for (const Damage &d : {Damage{"header page", 0}, Damage{"pages after the header", 8192}}) {
        SCOPED_TRACE(d.name);
        {
            QFile f(dbPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray bytes = pristine;
            // Overwrites at most 64 * 8192 = 524288 bytes from the offset, or up to the end of a
            // shorter file. The values follow from the position (7, 138, 13 and so on), so each
            // run damages the file in the same way.
            for (qint64 i = d.offset; i < std::min<qint64>(bytes.size(), d.offset + 64 * 8192); ++i)
                bytes[i] = char((i * 131 + 7) & 0xff);
            f.write(bytes);
        }
        messages.clear();
        chooseTheCompany();
        EXPECT_FALSE(login->connected());
        EXPECT_TRUE(sawMessage(damaged));
        // Four Latin letters in a row count as English text. Shorter runs such as a three-letter
        // file extension pass.
        for (const Message &m : messages)
            EXPECT_FALSE(m.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}")))) << m.text.toStdString();
    }
}

// A working date typed outside the chosen year is moved to the year's nearer
// end, and the bookkeeper is told which date new vouchers will carry; a date
// inside the year is taken as typed, without a word.
TEST_F(LoginTest, AWorkingDateOutsideTheYearIsToldAndMovedIntoIt)
{
    const LoginBackend b = backend();
    {
        login->prepare();
        login->listCompanies();
        // No confirm() follows. The windows in the loop open with this company and its users, so
        // the default must already be in the registry file when cancel() returns.
        login->makeDefault = true;
        login->companyChosen(login->companies.value(0));
        login->cancel();
    }
    // The year runs from 14030101 to 14031229. 14050927 lies after its end and becomes 14031229,
    // 14020501 lies before its start and becomes 14030101, and 14030715 lies inside and stays,
    // with no message expected.
    const struct {
        const char *typed;
        int working;
        QString told;
    } cases[] = {
        {"1405/09/27", 14031229,
         QStringLiteral("تاريخ جاري در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي 1403 نيست ، تاريخ "
                        "1403/12/29 به عنوان تاريخ جاري در نظر گرفته شد")},
        {"1402/05/01", 14030101,
         QStringLiteral("تاريخ جاري در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي 1403 نيست ، تاريخ "
                        "1403/01/01 به عنوان تاريخ جاري در نظر گرفته شد")},
        {"1403/07/15", 14030715, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before the window is built, so messages raised while it opens count as well.
        messages.clear();
        LoginWindow w(b);
        w.controller().setFolders(registryFile, dataDir);
        w.show();
        QApplication::setActiveWindow(&w);
        w.ComboUser->setCurrentIndex(w.ComboUser->findText(QStringLiteral("رضا")));
        w.DBStart->setFocus();
        // Selects the date already in the box, so the typed one replaces it instead of being added
        // to it.
        QTest::keyClick(w.DBStart, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.DBStart, c.typed);
        w.Password->setFocus();
        QTest::keyClicks(w.Password, "pw1");
        QTest::keyClick(w.Password, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(WorkingDate, c.working);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        } else {
            // Exactly one message: the correction must not be told again at confirmation if it was
            // told when the box was left.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].text, c.told);
            EXPECT_EQ(messages[0].kind, MsgNotice);
        }
        // Ends the session of this case before the next window opens on the same connection.
        w.controller().cancel();
    }
}

// A company file the program may not write (0444; made immutable here, as
// root passes over modes) is told in Persian, naming the file, and nothing
// of the engine's English reaches the user.
TEST_F(LoginTest, AReadOnlyCompanyFileIsToldInPersianNamingIt)
{
    ASSERT_TRUE(QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const testsupport::ImmutableFile readOnly(dbPath);
    // The test is skipped only when both protections fail: the flag could not be set and the user
    // is root, who may write despite mode 0444. For another user the mode alone is enough.
    if (!readOnly.active() && ::geteuid() == 0)
        GTEST_SKIP() << "the file system takes no immutable flag";
    chooseTheCompany();
    EXPECT_FALSE(login->connected());
    EXPECT_TRUE(sawMessage(QStringLiteral("فايل بانك اطلاعاتي ") + dbPath
                           + QStringLiteral(" يا پوشه آن قابل نوشتن نيست ، دسترسي نوشتن فايل و پوشه آن را بررسي نمائيد")));
    for (const Message &m : messages) {
        QString withoutPath = m.text;
        // The message is meant to contain the path, whose Latin letters would match the pattern,
        // so the path is taken out and the rest of the text is checked.
        withoutPath.remove(dbPath);
        EXPECT_FALSE(withoutPath.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}")))) << m.text.toStdString();
    }
}

// Ticking «رمز عبور براي دفعات بعدي ... حفظ شود» where no keyring runs: the
// bookkeeper is told once that the password cannot be kept here, and the box
// goes back unticked, by the Space key as by the mouse. Where a keyring
// runs, the box stays ticked without a word.
TEST_F(LoginTest, TheRememberBoxTellsOnceWhereNoKeyringRuns)
{
    const QString cannotKeep =
        QStringLiteral("رمز عبور در اين رايانه حفظ نمي شود: محل امن نگهداري رمزها (keyring) در دسترس نيست");
    // Counts exact matches in everything recorded so far, so the number covers the whole test and
    // must stay at 1 across all the clicks and key presses below.
    auto told = [&] {
        int n = 0;
        for (const Message &m : messages)
            n += m.text == cannotKeep;
        return n;
    };
    store.keyring = false;
    setSecretStore(&store); // a store of its own: told once more
    LoginWindow w(backend());
    w.controller().setFolders(registryFile, dataDir);
    w.show();
    QApplication::setActiveWindow(&w);
    w.rememberPasswordBox->setFocus();
    QTest::keyClick(w.rememberPasswordBox, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(w.rememberPasswordBox->isChecked());
    EXPECT_EQ(told(), 1);
    // The second attempt uses the mouse. The box is cleared again, but the count stays at 1
    // because the user has already been told.
    QTest::mouseClick(w.rememberPasswordBox, Qt::LeftButton, {}, w.rememberPasswordBox->rect().center());
    QApplication::processEvents();
    EXPECT_FALSE(w.rememberPasswordBox->isChecked());
    EXPECT_EQ(told(), 1);

    store.keyring = true;
    setSecretStore(&store);
    QTest::mouseClick(w.rememberPasswordBox, Qt::LeftButton, {}, w.rememberPasswordBox->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(w.rememberPasswordBox->isChecked());
    // Two presses untick and tick the box again, so it ends ticked. The count stays at 1, the one
    // message from the part without a keyring.
    QTest::keyClick(w.rememberPasswordBox, Qt::Key_Space);
    QTest::keyClick(w.rememberPasswordBox, Qt::Key_Space);
    EXPECT_TRUE(w.rememberPasswordBox->isChecked());
    EXPECT_EQ(told(), 1);
}
