// An office where no workstation holds the server administrator's password:
// the companies made through the server belong to the administrator, the
// workstations sign in as the program's own Firebird user, granted what their
// work needs and nothing that drops, replaces or restores a company, and only
// the administrator's machine knows SYSDBA's password.
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyCreator.h"
#include "data/admin/CompanyRestore.h"
#include "data/admin/CompanyUpgrade.h"
#include "data/company/CompanyMaintenance.h"
#include "data/fb/Services.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/InstallSettings.h"
#include "data/session/Login.h"
#include "data/session/LoginWindow.h"
#include "data/session/ServerCompany.h"
#include "data/session/ServerCompanyDialog.h"
#include "shell/AppPaths.h"
#include "shell/MessageDialog.h"
#include "shell/MessageKinds.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/server/ServerOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kProgramUser = QStringLiteral("PEL_OFFICE");
const QString kProgramPassword = QStringLiteral("office-pw-7");
const QString kSupervisorPassword = QStringLiteral("pw-9");

class ProgramUserOffice : public ServerOffice {
protected:
    void SetUp() override
    {
        ServerOffice::SetUp();
        // The administrator makes the program's user once, with no right to
        // create databases.
        fb::Attachment db;
        const QString scratch = server().dataFolder() + QStringLiteral("/users-%1.gdb").arg(QCoreApplication::applicationPid());
        if (!QFile::exists(scratch))
            db.create(server().connection(scratch), server().admin());
        else
            db.attach(server().connection(scratch), server().admin());
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(kProgramUser, kProgramPassword));
        });
        db.detach();
        // The administrator's machine: SYSDBA for its work, and the program's user.
        QSettings s(workDir + QStringLiteral("/Pelmaraan.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("Database/User"), kProgramUser);
        s.setValue(QStringLiteral("Database/Password"), kProgramPassword);
        s.sync();
        QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A company made by the administration, as SYSDBA: with the program's
    // user granted its rights, or (no program user) without.
    QString createCompany(const QString &fileName, const QString &caption, bool asProgramUser = true)
    {
        AdminContext ctx = admin();
        if (!asProgramUser)
            ctx.programUser = {};
        return createCompanyThrough(ctx, caption, fileName, kSupervisorPassword, false);
    }

    // Statements run on a company as the administrator (an older program's schema).
    void changeAsAdministrator(const QString &connection, const QStringList &statements)
    {
        fb::Attachment db;
        db.attach(connection, server().admin());
        for (const QString &sql : statements)
            fb::executeSql(db, sql);
        db.detach();
    }

    // The supervisor logs in to the company the login window has connected to.
    void logInAsSupervisor(LoginController &login)
    {
        ASSERT_TRUE(login.connected()) << messages.join(u'|').toStdString();
        login.userChosen(SupervisorName());
        login.password = kSupervisorPassword;
        login.workingDate = 14030510;
        ASSERT_EQ(login.confirm().result, LoginController::Result::LoggedIn) << messages.join(u'|').toStdString();
    }

    // A backup of the server's company `file` into the new folder `folder` of the test.
    BackupRequest backupRequest(const QString &file, const QString &shortName, const char *folder)
    {
        BackupRequest b;
        b.database = server().connection(file);
        b.shortName = shortName;
        b.targetFolder = dir.filePath(QLatin1String(folder));
        QDir().mkpath(b.targetFolder);
        return b;
    }

    QString ownerOf(const QString &file)
    {
        fb::Attachment db;
        db.attach(server().connection(file), server().admin());
        const QString owner = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(db, tr, "SELECT TRIM(MON$OWNER) FROM MON$DATABASE").toString();
        });
        db.detach();
        return owner;
    }

    // A workstation: its own working folder with the program user's sign-in
    // and nothing else of the server's.
    QString workstation()
    {
        const QString folder = dir.filePath("workstation");
        QDir().mkpath(folder);
        {
            QSettings s(folder + QStringLiteral("/Pelmaraan.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("Database/User"), kProgramUser);
            s.setValue(QStringLiteral("Database/Password"), kProgramPassword);
            s.sync();
            QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        }
        AppPaths::setWorkDir(folder + u'/');
        return folder;
    }
};

} // namespace

TEST_F(ProgramUserOffice, CompaniesBelongToTheAdministratorAndWorkstationsNeedNoAdministratorsPassword)
{
    const QString file = createCompany(QStringLiteral("OWNED"), QStringLiteral("شرکت کاربر"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ownerOf(file), QStringLiteral("SYSDBA"));
    const QString other = createCompany(QStringLiteral("ADMINS"), QStringLiteral("شرکت مدیر"), false);
    EXPECT_EQ(ownerOf(other), QStringLiteral("SYSDBA"));

    const QString station = workstation();
    const fb::Credentials signIn = InstallSettings::DatabaseUser();
    EXPECT_EQ(signIn.user, kProgramUser);

    // The workstation adds the company from the login window: a text that is
    // no connection string is refused, the right one connects and is listed
    // under the company's name.
    LoginWindow window(DataModuleLoginBackend());
    window.controller().setFolders(station + QStringLiteral("/Databases.xml"), station + QStringLiteral("/Data"));
    window.show();
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<ServerCompanyDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        dialogSeen = true;
        QTest::keyClicks(d->ComboPath, QStringLiteral("OWNED.gdb"));
        d->BtnAdd->click();
        EXPECT_EQ(messages.value(messages.size() - 1),
                  QStringLiteral("مسير بانك اطلاعاتي شبكه صحيح نيست، آن را به صورت server:/path يا server/port:/path وارد نمائيد"));
        EXPECT_TRUE(d->isVisible());
        d->ComboPath->lineEdit()->clear();
        QTest::keyClicks(d->ComboPath, server().connection(file));
        d->BtnAdd->click();
    });
    window.BtnServerCompany->click();
    ASSERT_TRUE(dialogSeen);
    const QString label = QStringLiteral("شرکت کاربر ( شبكه )");
    {
        DatabaseRegistry listed;
        ASSERT_EQ(listed.load(station + QStringLiteral("/Databases.xml")), DatabaseRegistry::LoadStatus::Ok);
        ASSERT_EQ(listed.rows().size(), 1) << messages.join(u'|').toStdString();
        EXPECT_EQ(listed.rows()[0].SNam, QStringLiteral("N~TOWNED"));
        EXPECT_EQ(listed.rows()[0].SLabel, label);
        EXPECT_EQ(listed.rows()[0].Path, server().connection(file));
        // Adding it twice is refused.
        EXPECT_FALSE(ServerCompany::add(station + QStringLiteral("/Databases.xml"),
                                        ServerCompany::entry(server().connection(file), QStringLiteral("دوباره")))
                         .isEmpty());
    }
    EXPECT_EQ(window.ComboComp->currentText(), label);

    // The workstation logs in as the program's user and saves.
    {
        ASSERT_NO_FATAL_FAILURE(logInAsSupervisor(window.controller()));
        EXPECT_EQ(dm->DB.connectionString(), server().connection(file));
        const QString who = fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(dm->DB, tr, "SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE").toString();
        });
        EXPECT_EQ(who, kProgramUser);
        fb::Dataset &sal = dm->sal;
        sal.append();
        sal.setValue(QStringLiteral("SAL"), 1404);
        sal.setValue(QStringLiteral("SDAT"), 14040101);
        sal.setValue(QStringLiteral("EDAT"), 14041229);
        sal.setValue(QStringLiteral("LOCKED"), QStringLiteral("N"));
        sal.post();
        dm->Disconnect();
    }
    {
        fb::Attachment db;
        db.attach(server().connection(file), server().admin());
        EXPECT_EQ(fb::queryValue(db, "SELECT COUNT(*) FROM SAL_MALI WHERE SAL = 1404").toInt(), 1);
        db.detach();
    }

    // Another user's company is out of its reach: the check refuses it and
    // no table of it can be read.
    const ServerCompany::Checked refused = ServerCompany::check(server().connection(other), signIn);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.message.isEmpty());
    {
        fb::Attachment db;
        bool readable = true;
        try {
            db.attach(server().connection(other), signIn);
            fb::queryValue(db, "SELECT COUNT(*) FROM USERS");
        } catch (const fb::DbError &) {
            readable = false;
        }
        EXPECT_FALSE(readable) << "a workstation reads a company made without granting it anything";
    }

    // SYSDBA's password is in no file of the workstation.
    const QByteArray secret = server().admin().password.toUtf8();
    ASSERT_FALSE(secret.isEmpty());
    QDirIterator it(station, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        EXPECT_FALSE(f.readAll().contains(secret)) << f.fileName().toStdString();
        ++files;
    }
    EXPECT_GE(files, 2); // the settings and the list at least
}

// What the workstations' password can do to a company: none of the roads that
// drop, replace, restore over or copy out a whole company is open to it, nor
// passing its rights on or dropping a table; the company stays as it was.
TEST_F(ProgramUserOffice, TheWorkstationsUserCannotDropReplaceRestoreOrBackUpACompany)
{
    const QString file = createCompany(QStringLiteral("GUARDED"), QStringLiteral("شرکت محافظت"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString connection = server().connection(file);
    const fb::Credentials station{kProgramUser, kProgramPassword, {}};
    const QString backup = dir.filePath("guarded.fbk");
    fb::ServiceManager(server().admin()).backup(connection, {{backup, 0}});
    const QString stolen = dir.filePath("stolen.fbk");

    struct Attempt {
        const char *what;
        std::function<void()> run;
    };
    const std::vector<Attempt> attempts{
        {"drop the database", [&] {
             fb::Attachment db;
             db.attach(connection, station);
             db.dropDatabase();
         }},
        {"restore a backup over it", [&] {
             fb::RestoreOptions replace;
             replace.replace = true;
             fb::ServiceManager(station).restore({backup}, connection, replace);
         }},
        {"back it up", [&] { fb::ServiceManager(station).backup(connection, {{stolen, 0}}); }},
        {"shut it down for everyone", [&] { fb::ServiceManager(station).shutdownFull(connection); }},
        {"create a database on the server", [&] {
             fb::Attachment db;
             db.create(server().connection(server().dataFolder() + QStringLiteral("/station-made.gdb")), station);
         }},
        {"pass its rights on", [&] {
             fb::Attachment db;
             db.attach(connection, station);
             fb::executeSql(db, QStringLiteral("GRANT SELECT ON USERS TO USER OUTSIDER"));
         }},
        {"drop a table", [&] {
             fb::Attachment db;
             db.attach(connection, station);
             fb::executeSql(db, QStringLiteral("DROP TABLE TATIL"));
         }},
    };
    for (const Attempt &a : attempts)
        EXPECT_THROW(a.run(), fb::DbError) << "the workstation's user may " << a.what;

    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(server().dataFolder() + QStringLiteral("/station-made.gdb")));
    fb::Attachment db;
    db.attach(connection, server().admin());
    EXPECT_EQ(fb::queryValue(db, "SELECT COUNT(*) FROM SAL_MALI").toInt(), 1);
    EXPECT_EQ(fb::queryValue(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TATIL'").toInt(), 1);
    EXPECT_EQ(fb::queryValue(db, "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'OUTSIDER'").toInt(), 0);
    db.detach();
}

// Every command of a workstation works as the program's user in a company
// the administrator owns: the login with its repair of a missing column,
// every table, view, procedure, generator and exception, a voucher with its
// triggers, the users' table, and the maintenance that makes the chart view
// and the generators again.
TEST_F(ProgramUserOffice, EveryWorkstationCommandWorksAsTheProgramsUser)
{
    const QString file = createCompany(QStringLiteral("DAILY"), QStringLiteral("شرکت روزانه"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString connection = server().connection(file);
    // A company of an older program: a column its tables lack.
    changeAsAdministrator(connection, {QStringLiteral("ALTER TABLE CENTERS DROP EMAIL")});

    dm->Credentials = InstallSettings::DatabaseUser();
    ASSERT_EQ(dm->Credentials.user, kProgramUser);
    Session().Label_Year = QStringLiteral("1403");
    dm->Connect(connection);
    ASSERT_TRUE(dm->openWorkingTables()) << messages.join(u'|').toStdString();
    for (fb::Dataset *t : dm->WorkingTables())
        EXPECT_TRUE(t->isOpen()) << t->name().toStdString();
    fb::Attachment &db = dm->DB;
    EXPECT_EQ(fb::queryValue(db, "SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE").toString(), kProgramUser);
    EXPECT_EQ(fb::queryValue(db, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CENTERS' "
                                 "AND RDB$FIELD_NAME = 'EMAIL'")
                  .toInt(),
              1)
        << "the login put the missing column back";

    // Each object of the company is the user's to use.
    for (const QVariantList &row : fb::queryRows(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        EXPECT_NO_THROW(fb::queryValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + row[0].toString()))
            << row[0].toString().toStdString();
    for (const QVariantList &row : fb::queryRows(db, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        EXPECT_NO_THROW(fb::queryValue(db, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(row[0].toString())))
            << row[0].toString().toStdString();
    const auto lacking = [&](const char *catalogue, const char *name, const char *privilege) {
        return fb::queryValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 o WHERE COALESCE(o.RDB$SYSTEM_FLAG, 0) = 0 "
                                                 "AND TRIM(o.RDB$OWNER_NAME) <> CURRENT_USER AND NOT EXISTS (SELECT 1 "
                                                 "FROM RDB$USER_PRIVILEGES p WHERE p.RDB$RELATION_NAME = o.%2 "
                                                 "AND p.RDB$USER = CURRENT_USER AND p.RDB$PRIVILEGE = '%3')")
                                      .arg(QLatin1String(catalogue), QLatin1String(name), QLatin1String(privilege)))
            .toInt();
    };
    EXPECT_EQ(lacking("RDB$RELATIONS", "RDB$RELATION_NAME", "I"), 0);
    EXPECT_EQ(lacking("RDB$RELATIONS", "RDB$RELATION_NAME", "U"), 0);
    EXPECT_EQ(lacking("RDB$RELATIONS", "RDB$RELATION_NAME", "D"), 0);
    EXPECT_EQ(lacking("RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "X"), 0);
    EXPECT_EQ(lacking("RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", "G"), 0);

    // A voucher header (its triggers run the numbering procedures), a second
    // user of the program, and a lock row.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) VALUES "
                               "(GEN_ID(GEN_SANAD_SHOM, 1), 1, 1403, 14030505, 'روزانه', 'تنظيم', 'سند معمولي', 1)");
        fb::executeSql(db, tr, "INSERT INTO USERS (U_NAME, U_CODE, ISMANAGER, SCUR) VALUES ('حسابدار', GEN_ID(USERSCODE, 1), 0, 0)");
        fb::executeSql(db, tr, "UPDATE USERS SET SCUR = 1 WHERE U_NAME = 'حسابدار'");
    });
    EXPECT_EQ(fb::queryValue(db, "SELECT SHOM FROM SANAD_M WHERE FYEAR = 1403").toInt(), 1);

    // The maintenance: the chart view made again and the generators reset,
    // a missing one created, all as the program's user.
    CompanyMaintenance::Options maintenance;
    maintenance.scriptPath = admin().schemaScript();
    ASSERT_EQ(CompanyMaintenance::Run(*dm, maintenance), CompanyMaintenance::Result::Done)
        << messages.join(u'|').toStdString();
    EXPECT_EQ(fb::queryValue(db, "SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V_HESAB'").toString(),
              kProgramUser)
        << "the maintenance made the chart view again";
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        EXPECT_EQ(CompanyMaintenance::CalcGenerator(db, tr, QStringLiteral("SANAD_M"), QStringLiteral("GEN_STATION_NEW"), 7,
                                                    QStringLiteral("CODE")),
                  7);
    });
    EXPECT_EQ(fb::queryValue(db, "SELECT GEN_ID(GEN_STATION_NEW, 0) FROM RDB$DATABASE").toInt(), 7);
    dm->Disconnect();
}

// The administrator's restore and copy of a company give the workstations'
// their rights, also from a company made before there was a program user (a
// backup without grants): the restored and the copied company are the
// administrator's, and the program's user works in both.
TEST_F(ProgramUserOffice, RestoreAndCopyGiveTheWorkstationsTheirRights)
{
    const QString file = createCompany(QStringLiteral("KEPT"), QStringLiteral("شرکت نگهداری"), false);
    ASSERT_TRUE(QFileInfo::exists(file));
    const fb::Credentials station{kProgramUser, kProgramPassword, {}};
    const auto stationWorksIn = [&](const QString &company) {
        fb::Attachment db;
        db.attach(server().connection(company), station);
        EXPECT_GE(fb::queryValue(db, "SELECT COUNT(*) FROM USERS").toInt(), 1) << company.toStdString();
        fb::executeSql(db, "INSERT INTO TATIL (DAT) VALUES (14030101)");
        EXPECT_THROW(db.dropDatabase(), fb::DbError) << company.toStdString();
    };
    EXPECT_THROW(stationWorksIn(file), fb::DbError) << "made without a program user, nothing is granted";
    const AdminContext ctx = admin();

    // The copy, from that company without grants.
    CompanyCreator copier(ctx);
    CreateRequest copy;
    copy.name = QStringLiteral("شرکت رونوشت");
    copy.yearText = QStringLiteral("1404");
    copy.user = SupervisorName();
    copy.password = kSupervisorPassword;
    copy.fileName = QStringLiteral("COPIED");
    copy.copy = true;
    copy.sourceCaption = QStringLiteral("شرکت نگهداری");
    copy.sourcePassword = kSupervisorPassword;
    const CreateOutcome copied = copier.run(copy);
    ASSERT_TRUE(copied.ok) << messages.join(u'|').toStdString();

    // Its backup, restored over it.
    BackupRequest b = backupRequest(file, QStringLiteral("KEPT"), "backups");
    b.silent = true;
    const BackupOutcome backedUp = CompanyBackup(ctx).run(b);
    ASSERT_TRUE(backedUp.ok) << backedUp.serverError.toStdString() << messages.join(u'|').toStdString();
    CompanyRestore restore(ctx);
    RestoreRequest rr;
    rr.backupFile = backedUp.files.front();
    rr.password = kSupervisorPassword;
    rr.silent = true;
    const RestoreOutcome restored = restore.run(rr);
    ASSERT_TRUE(restored.ok) << restored.serverError.toStdString() << messages.join(u'|').toStdString();

    for (const QString &company : {file, copied.path}) {
        EXPECT_EQ(ownerOf(company), QStringLiteral("SYSDBA")) << company.toStdString();
        EXPECT_NO_THROW(stationWorksIn(company));
    }
}

// A workstation's settings hold the program's user and no administrator's
// password: its backup of a company the server holds is refused in Persian,
// before the backup starts, with the message in front of the backup window,
// and nothing is left in the chosen folder or the work folder.
TEST_F(ProgramUserOffice, AWorkstationsBackupOfAServersCompanyIsRefusedInPersian)
{
    const QString file = createCompany(QStringLiteral("STATIONBK"), QStringLiteral("شرکت پشتيبان"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString station = workstation();
    Session().Label_db = server().connection(file);
    Session().Label_Alias = QStringLiteral("STATIONBK");
    const QString target = dir.filePath("station-backups");
    QDir().mkpath(target);

    struct Shown {
        QString text;
        QPointer<QWidget> owner;
    };
    std::vector<Shown> shown;
    MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
        shown.push_back({text, messageDialog()->parentWidget()});
        return int(MsgOk);
    });
    BackupWindow w;
    w.folderEdit->setText(target);
    w.show();
    QApplication::setActiveWindow(&w);
    settleKeys();
    ASSERT_TRUE(pressKey(Qt::Key_F9));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CompanyBackup::serverBackupRefusal());
    EXPECT_EQ(shown[0].owner, &w);
    EXPECT_FALSE(w.isVisible()); // the dialog closes after its work, whatever its outcome
    EXPECT_TRUE(QDir(target).isEmpty()) << QDir(target).entryList(QDir::Files).join(u',').toStdString();
    EXPECT_TRUE(QDir(station + QStringLiteral("/Backup")).entryList(QDir::Files).isEmpty());
}

// The engine's own refusal of a backup by a user who does not own the
// company (the settings give a password, but not the owner's) is told as the
// same Persian sentence, chosen by its status code; nothing is left behind.
TEST_F(ProgramUserOffice, TheEnginesRefusalOfANonOwnersBackupIsToldInPersian)
{
    const QString file = createCompany(QStringLiteral("NOTOWNER"), QStringLiteral("شرکت ديگري"));
    ASSERT_TRUE(QFileInfo::exists(file));
    AdminContext ctx = admin();
    ctx.credentials = {kProgramUser, kProgramPassword, {}}; // a password, but not the owner's
    const BackupRequest b = backupRequest(file, QStringLiteral("NOTOWNER"), "refused-backups");
    const QString target = b.targetFolder;
    const BackupOutcome out = CompanyBackup(ctx).run(b);
    EXPECT_FALSE(out.ok);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), CompanyBackup::serverBackupRefusal()) << out.serverError.toStdString();
    EXPECT_FALSE(out.serverError.isEmpty()) << "the engine's text is kept for the log";
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_TRUE(QDir(ctx.backupWorkDir()).entryList(QDir::Files).isEmpty());
}

// The administrator upgrades a company of an older schema over the server (as
// the login does: the program's connection is the workstations' user's, the
// new database is the administrator's); afterwards a workstation logs in as
// the program's user and saves a voucher in the upgraded company.
TEST_F(ProgramUserOffice, AnUpgradedCompanyIsTheAdministratorsAndWorkstationsWorkInIt)
{
    const QString file = createCompany(QStringLiteral("OLDER"), QStringLiteral("شرکت قديمي"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString connection = server().connection(file);
    // As an older version of the program left it.
    changeAsAdministrator(connection, {QStringLiteral("ALTER TABLE COMPANY DROP DATABASEVERSION"),
                                       QStringLiteral("DROP TABLE TATIL")});
    const AdminContext ctx = admin();
    dm->Credentials = InstallSettings::DatabaseUser();
    ASSERT_EQ(dm->Credentials.user, kProgramUser);
    dm->Connect(connection);
    ASSERT_TRUE(Upgrade::needed(dm->DB));
    CompanyUpgrade up(ctx);
    up.closeConnection = [&] { dm->Disconnect(); };
    up.copyWindow = [&](const QString &from, const QString &to) {
        // What the upgrade window does with the two databases.
        fb::Attachment a, b;
        a.attach(from, ctx.companyOwner());
        b.attach(to, ctx.companyOwner());
        return DatabaseCopy(a, b).run() == DatabaseCopy::Result::Finished;
    };
    {
        // Another workstation still in the company: the upgrade waits for it,
        // though the program's own connection may not see others' sessions.
        fb::Attachment other;
        other.attach(connection, fb::Credentials{kProgramUser, kProgramPassword, {}});
        answers = {MsgYes, MsgNo}; // upgrade it; do not try again
        EXPECT_EQ(up.run(dm->DB, {connection, QStringLiteral("OLDER"), false}), CompanyUpgrade::Outcome::Stopped);
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral(" کاربر دیگر در شبکه فعال هستند"))) << messages.join(u'|').toStdString();
        EXPECT_TRUE(Upgrade::needed(dm->DB));
    }
    ASSERT_EQ(up.run(dm->DB, {connection, QStringLiteral("OLDER"), false}), CompanyUpgrade::Outcome::Upgraded)
        << messages.join(u'|').toStdString();
    EXPECT_EQ(ownerOf(file), QStringLiteral("SYSDBA"));

    const QString station = workstation();
    ASSERT_TRUE(ServerCompany::add(station + QStringLiteral("/Databases.xml"),
                                   ServerCompany::entry(connection, QStringLiteral("شرکت قديمي")))
                    .isEmpty())
        << messages.join(u'|').toStdString();
    LoginWindow window(DataModuleLoginBackend());
    window.controller().setFolders(station + QStringLiteral("/Databases.xml"), station + QStringLiteral("/Data"));
    window.show();
    ASSERT_NO_FATAL_FAILURE(logInAsSupervisor(window.controller()));
    fb::Attachment &db = dm->DB;
    EXPECT_EQ(fb::queryValue(db, "SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE").toString(), kProgramUser);
    EXPECT_FALSE(Upgrade::needed(db));
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) VALUES "
                               "(GEN_ID(GEN_SANAD_SHOM, 1), 1, 1403, 14030505, 'پس از بروز رساني', 'تنظيم', 'سند معمولي', 1)");
        fb::executeSql(db, tr, "INSERT INTO TATIL (DAT) VALUES (14030101)");
    });
    EXPECT_EQ(fb::queryValue(db, "SELECT SHOM FROM SANAD_M WHERE FYEAR = 1403").toInt(), 1);
    EXPECT_THROW(db.dropDatabase(), fb::DbError);
    dm->Disconnect();
    EXPECT_TRUE(QFileInfo::exists(file));
}
