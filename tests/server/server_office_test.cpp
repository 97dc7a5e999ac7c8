// The administration and the login of an office whose company databases a
// Firebird server serves: a company created through the server, a login
// through "host/port:/path", backup and restore through the server's
// services, repair and delete; and the refusals of a server that cannot be
// reached or does not take the sign-in.
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyCreator.h"
#include "data/admin/CompanyDelete.h"
#include "data/admin/CompanyRepair.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/InstallSettings.h"
#include "data/session/Login.h"
#include "data/session/LoginWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "tests/common/CategoryLog.h"
#include "tests/server/ServerOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kCaption = QStringLiteral("شرکت شبکه");
const QString kPassword = QStringLiteral("pw-1");
const QString kCannotConnect = QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !، شرح خطا متعاقبا اعلام خواهد شد");

class ServerAdministration : public ServerOffice {
protected:
    // Creates the company NET1 through the server; its database file.
    QString createCompany() { return createCompanyThrough(admin(), kCaption, QStringLiteral("NET1"), kPassword, true); }

    std::unique_ptr<LoginController> loginController()
    {
        auto login = std::make_unique<LoginController>(DataModuleLoginBackend());
        login->setFolders(admin().registryFile(), dataDir);
        return login;
    }

    LoginController::Result logIn(LoginController &login, const QString &caption, const QString &password)
    {
        login.prepare();
        login.companyChosen(caption);
        if (!login.connected())
            return LoginController::Result::Refused;
        login.userChosen(SupervisorName());
        login.password = password;
        login.workingDate = 14030510;
        return login.confirm().result;
    }

    RegistryRow registryRow(const QString &caption)
    {
        DatabaseRegistry reg;
        reg.load(admin().registryFile());
        const int i = reg.indexOfLabel(caption);
        return i < 0 ? RegistryRow() : reg.rows()[i];
    }
};

} // namespace

TEST_F(ServerAdministration, CompanyCreatedLoggedIntoBackedUpRestoredRepairedAndDeletedThroughTheServer)
{
    const AdminContext ctx = admin();
    ASSERT_EQ(ctx.server, server().address()) << "the administration takes the server from the installation settings";
    ASSERT_EQ(ctx.credentials.password, server().admin().password);

    const QString file = createCompany();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).canonicalPath(), QFileInfo(dataDir).canonicalFilePath());
    const RegistryRow row = registryRow(kCaption);
    EXPECT_EQ(row.Path, server().connection(file)) << "the login reaches it through the same server";

    // Login through host/port:/path: the data module's tables open over TCP.
    {
        auto login = loginController();
        ASSERT_EQ(logIn(*login, kCaption, kPassword), LoginController::Result::LoggedIn) << messages.join(u'|').toStdString();
        EXPECT_EQ(Session().Label_db, server().connection(file));
        EXPECT_EQ(protocolOfDataModule(), "TCPv4");
        for (fb::Dataset *t : dm->WorkingTables())
            EXPECT_TRUE(t->isOpen()) << t->name().toStdString();
        EXPECT_EQ(dm->sal.recordCount(), 1);
    }

    // Backup through the server's service while the company is open.
    const QString target = dir.filePath("backups");
    QDir().mkpath(target);
    BackupRequest b;
    b.database = Session().Label_db;
    b.shortName = QStringLiteral("NET1");
    b.targetFolder = target;
    b.silent = true;
    const BackupOutcome backedUp = CompanyBackup(ctx).run(b);
    ASSERT_TRUE(backedUp.ok) << backedUp.serverError.toStdString() << messages.join(u'|').toStdString();
    ASSERT_EQ(backedUp.files.size(), 1);
    dm->Disconnect();

    // A voucher-free change after the backup, which the restore takes back.
    {
        fb::Attachment db;
        db.attach(server().connection(file), server().admin());
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, "INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (1404, 14040101, 14041229, 'N')");
        });
    }
    CompanyRestore restore(ctx);
    restore.openTables = AdminWindow::openWithDataModule;
    RestoreRequest rr;
    rr.backupFile = backedUp.files.front();
    rr.password = kPassword;
    const RestoreOutcome restored = restore.run(rr);
    ASSERT_TRUE(restored.ok) << restored.serverError.toStdString() << messages.join(u'|').toStdString();
    EXPECT_EQ(restored.target, file);
    EXPECT_TRUE(QFileInfo::exists(restored.keptFile)) << "the replaced database is kept";
    {
        fb::Attachment db;
        db.attach(server().connection(file), server().admin());
        EXPECT_EQ(remoteProtocol(db), "TCPv4");
        const int years = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(db, tr, "SELECT COUNT(*) FROM SAL_MALI").toInt();
        });
        EXPECT_EQ(years, 1) << "the restored database is the backup's";
    }

    // Repair: mend, backup and restore through the server.
    CompanyRepair repair(ctx);
    repair.openTables = AdminWindow::openWithDataModule;
    repair.closeDatabase = [this] { dm->Disconnect(); };
    const RepairOutcome repaired = repair.run({kCaption, SupervisorName(), kPassword});
    EXPECT_TRUE(repaired.complete()) << repaired.message.toStdString();

    // The company logs in again after all this.
    {
        auto login = loginController();
        ASSERT_EQ(logIn(*login, kCaption, kPassword), LoginController::Result::LoggedIn) << messages.join(u'|').toStdString();
        dm->Disconnect();
    }

    // Delete: a wrong password changes nothing; the right one drops it through the server.
    CompanyDelete remover(ctx);
    remover.closeDatabase = [this] { dm->Disconnect(); };
    EXPECT_FALSE(remover.run({kCaption, SupervisorName(), QStringLiteral("wrong")}));
    EXPECT_TRUE(messages.contains(QStringLiteral("رمز عبور صحيح نيست !")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(remover.run({kCaption, SupervisorName(), kPassword})) << messages.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(registryRow(kCaption).SLabel, QString()) << "the list forgets it";
}

// Connections that cannot work: the login's connection message, no
// connection, and nothing changed in the company or its list.
TEST_F(ServerAdministration, UnreachableServerOrRefusedSignInGivesTheConnectionMessage)
{
    const QString file = createCompany();
    ASSERT_TRUE(QFileInfo::exists(file));
    const QByteArray before = [&] {
        QFile f(admin().registryFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    struct Case {
        const char *what;
        QString path;
        bool wrongPassword = false;
        QString why; // the sentence that says which failure it is
    };
    const QString unreachable = QStringLiteral("سرور بانك اطلاعاتي در دسترس نيست ، از روشن بودن رايانه سرور و برقراري ارتباط شبكه اطمينان حاصل نمائيد");
    const int closedPort = [] {
        // The private server's port is taken; one more server's worth above
        // it is, on a test machine, a port nobody listens on.
        PrivateFirebirdServer &s = PrivateFirebirdServer::shared();
        return s.port() == 65535 ? s.port() - 1 : s.port() + 1;
    }();
    const Case cases[] = {
        {"wrong host", QStringLiteral("nohost.invalid/%1:%2").arg(server().port()).arg(file), false, unreachable},
        {"closed port", QStringLiteral("127.0.0.1/%1:%2").arg(closedPort).arg(file), false, unreachable},
        {"wrong administrator password", server().connection(file), true,
         QStringLiteral("نام كاربر يا رمز عبور برنامه براي ورود به سرور بانك اطلاعاتي صحيح نيست ، تنظيمات نصب برنامه را بررسي نمائيد")},
        {"path the server cannot reach", server().connection(QStringLiteral("/no/such/folder/NET1.gdb")), false,
         QStringLiteral("فايل بانك اطلاعاتي در مسير تعيين شده وجود ندارد يا قابل دسترسي نيست")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wrongPassword) {
            QSettings s(workDir + QStringLiteral("/Pelmaraan.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("Database/AdminPassword"), QStringLiteral("not-the-password"));
        }
        // A list entry of its own for each case, by the path it names.
        DatabaseRegistry reg;
        reg.load(admin().registryFile());
        RegistryRow row;
        row.SNam = QStringLiteral("N~T") + QString::fromLatin1(c.what).left(3);
        row.SLabel = QString::fromLatin1(c.what);
        row.Path = c.path;
        reg.append(row);
        ASSERT_TRUE(reg.save());
        messages.clear();

        const CategoryLog log("pelmaraan.database");
        auto login = loginController();
        EXPECT_EQ(logIn(*login, row.SLabel, kPassword), LoginController::Result::Refused);
        EXPECT_FALSE(dm->Connected());
        EXPECT_TRUE(messages.contains(kCannotConnect)) << messages.join(u'|').toStdString();
        // Which failure it is, and the engine's code in the database log.
        EXPECT_TRUE(messages.contains(c.why)) << messages.join(u'|').toStdString();
        EXPECT_TRUE(log.text().contains(QStringLiteral("engine error 3355"))) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(c.why)) << log.text().toStdString();

        reg.remove(reg.indexOfLabel(row.SLabel));
        ASSERT_TRUE(reg.save());
        server().writeInstallSettings(workDir);
    }
    QFile f(admin().registryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The company still opens through the server as before.
    auto login = loginController();
    EXPECT_EQ(logIn(*login, kCaption, kPassword), LoginController::Result::LoggedIn);
}
