// An office where no workstation holds the server administrator's password:
// the companies made through the server belong to the program's own Firebird
// user, the workstations sign in as that user, and only the administrator's
// machine knows SYSDBA's password.
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/CompanyCreator.h"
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
#include "tests/server/ServerOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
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
        // The administrator makes the program's user once, with the right to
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
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(kProgramUser));
        });
        db.detach();
        // The administrator's machine: SYSDBA for its work, and the program's user.
        QSettings s(workDir + QStringLiteral("/Pelmaraan.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("Database/User"), kProgramUser);
        s.setValue(QStringLiteral("Database/Password"), kProgramPassword);
        s.sync();
        QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A company made by the administration: as the program's user, or (no
    // program user) as SYSDBA.
    QString createCompany(const QString &fileName, const QString &caption, bool asProgramUser = true)
    {
        AdminContext ctx = admin();
        if (!asProgramUser)
            ctx.owner = {};
        return createCompanyThrough(ctx, caption, fileName, kSupervisorPassword, false);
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

TEST_F(ProgramUserOffice, CompaniesBelongToTheProgramsUserAndWorkstationsNeedNoAdministrator)
{
    const QString file = createCompany(QStringLiteral("OWNED"), QStringLiteral("شرکت کاربر"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ownerOf(file), kProgramUser);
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
        LoginController &login = window.controller();
        ASSERT_TRUE(login.connected()) << messages.join(u'|').toStdString();
        login.userChosen(SupervisorName());
        login.password = kSupervisorPassword;
        login.workingDate = 14030510;
        ASSERT_EQ(login.confirm().result, LoginController::Result::LoggedIn) << messages.join(u'|').toStdString();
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
        EXPECT_FALSE(readable) << "a workstation reads a company that is not the program user's";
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
