// The database passwords of the installation settings: taken from the
// keyring (a store of the test's own here), or from a settings file only
// while it is private to its owner.
#include "data/fb/DbError.h"
#include "data/session/InstallSecrets.h"
#include "data/session/InstallSettings.h"
#include "data/session/RememberedLogin.h"
#include "shell/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class MemoryStore : public SecretStore {
public:
    bool takesWrites = true;
    QMap<QString, QString> kept;
    bool write(const QString &key, const QString &secret) override
    {
        if (!takesWrites)
            return false;
        kept[key] = secret;
        return true;
    }
    std::optional<QString> read(const QString &key) override
    {
        if (!kept.contains(key))
            return std::nullopt;
        return kept.value(key);
    }
    void remove(const QString &key) override { kept.remove(key); }
};

class InstallSecretsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setWorkDir(dir.path() + u'/');
        file = AppPaths::installSettingsFile();
        setSecretStore(&store);
    }
    void TearDown() override
    {
        setSecretStore(nullptr);
        AppPaths::setWorkDir({});
    }
    void writeSettings(const QMap<QString, QString> &values, QFile::Permissions mode)
    {
        {
            QSettings s(file, QSettings::IniFormat);
            for (auto it = values.begin(); it != values.end(); ++it)
                s.setValue(it.key(), it.value());
            s.sync();
        }
        ASSERT_TRUE(QFile::setPermissions(file, mode));
    }
    QString inFile(const QString &key) { return QSettings(file, QSettings::IniFormat).value(key).toString(); }

    QTemporaryDir dir;
    QString file;
    MemoryStore store;
    static constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
};

} // namespace

TEST_F(InstallSecretsTest, APasswordInAFileOthersCanReadIsRefusedWithTheMend)
{
    for (const QFile::Permissions mode : {kPrivate | QFile::ReadGroup, kPrivate | QFile::ReadOther}) {
        writeSettings({{"Database/AdminUser", "SYSDBA"}, {"Database/AdminPassword", "s3cret"}}, mode);
        try {
            InstallSettings::DatabaseAdmin();
            ADD_FAILURE() << "the password was read from a file others can read";
        } catch (const fb::DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("chmod 600 ") + file)) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains("s3cret"));
        }
        EXPECT_EQ(inFile("Database/AdminPassword"), "s3cret") << "the file is left as it was";
        EXPECT_TRUE(store.kept.isEmpty());
    }
    // The program user's password is held to the same rule.
    writeSettings({{"Database/User", "PEL"}, {"Database/Password", "u-pw"}, {"Database/AdminPassword", ""}},
                  kPrivate | QFile::ReadOther);
    EXPECT_THROW(InstallSettings::DatabaseUser(), fb::DbError);
}

TEST_F(InstallSecretsTest, APrivateFileIsReadAndItsPasswordMovesIntoTheKeyring)
{
    writeSettings({{"Database/AdminUser", "SYSDBA"}, {"Database/AdminPassword", "s3cret"}}, kPrivate);
    const fb::Credentials first = InstallSettings::DatabaseAdmin();
    EXPECT_EQ(first.user, "SYSDBA");
    EXPECT_EQ(first.password, "s3cret");
    EXPECT_EQ(store.kept.value(InstallSecrets::keyringKey(file, "Database/AdminPassword")), "s3cret");
    EXPECT_EQ(inFile("Database/AdminPassword"), QString()) << "the keyring holds it now, the file no more";
    EXPECT_EQ(inFile("Database/AdminUser"), "SYSDBA");
    EXPECT_TRUE(inFile("Database/AdminPasswordInKeyring") == QLatin1String("true"));
    const QFile::Permissions mode = QFileInfo(file).permissions();
    EXPECT_TRUE(mode & QFile::ReadOwner);
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::ReadOther)) << "the rewritten file stays private";
    // Next time it comes from the keyring, whatever the file's mode.
    ASSERT_TRUE(QFile::setPermissions(file, kPrivate | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(InstallSettings::DatabaseAdmin().password, "s3cret");
    // A new password written into the file later takes the keyring's place.
    writeSettings({{"Database/AdminPassword", "newer"}}, kPrivate);
    EXPECT_EQ(InstallSettings::DatabaseAdmin().password, "newer");
    EXPECT_EQ(store.kept.value(InstallSecrets::keyringKey(file, "Database/AdminPassword")), "newer");
}

TEST_F(InstallSecretsTest, WithoutAKeyringThePrivateFileKeepsThePassword)
{
    MemoryStore refusing;
    refusing.takesWrites = false;
    setSecretStore(&refusing);
    writeSettings({{"Database/User", "PEL"}, {"Database/Password", "u-pw"}}, kPrivate);
    for (int i = 0; i < 2; ++i) {
        const fb::Credentials c = InstallSettings::DatabaseUser();
        EXPECT_EQ(c.user, "PEL");
        EXPECT_EQ(c.password, "u-pw");
        EXPECT_EQ(inFile("Database/Password"), "u-pw");
    }
}

TEST_F(InstallSecretsTest, NoPasswordNoProgramUserAndTheEmbeddedDefaults)
{
    // No settings at all: the administrator's default name, no password.
    fb::Credentials c = InstallSettings::DatabaseUser();
    EXPECT_EQ(c.user, "SYSDBA");
    EXPECT_EQ(c.password, QString());
    // A readable file without a password is no concern.
    writeSettings({{"Database/Server", "localhost"}}, kPrivate | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_NO_THROW(InstallSettings::DatabaseAdmin());
    // Without a program user the workstation signs in as the administrator.
    writeSettings({{"Database/AdminUser", "ADMIN2"}, {"Database/AdminPassword", "a-pw"}}, kPrivate);
    c = InstallSettings::DatabaseUser();
    EXPECT_EQ(c.user, "ADMIN2");
    EXPECT_EQ(c.password, "a-pw");
}

// Through the desktop keyring itself (qtkeychain over the Secret Service):
// the test starts a session bus and a keyring daemon of its own, and in them
// a copy of this test program (KeyringWorker below).
TEST(InstallSecretsKeyring, TheDesktopKeyringTakesThePasswordWhereOneRuns)
{
    if (!KeyringStore::builtIn())
        GTEST_SKIP() << "built without qtkeychain";
    const QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (bus.isEmpty() || daemon.isEmpty())
        GTEST_SKIP() << "no session bus or keyring daemon installed";
    QTemporaryDir home;
    QProcess worker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("run"));
    env.insert(QStringLiteral("PEL_KEYRING_WORKER"), home.filePath("work"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home.filePath("work"));
    worker.setProcessEnvironment(env);
    worker.setWorkingDirectory(QCoreApplication::applicationDirPath());
    // The daemon's login keyring is made and unlocked with a password of its own.
    worker.start(bus, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("printf unlock | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\" "
                                      "--gtest_filter=KeyringWorker.*"),
                       QStringLiteral("sh"), daemon, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(worker.waitForFinished(60000)) << "the keyring worker did not end";
    const QByteArray out = worker.readAllStandardOutput() + worker.readAllStandardError();
    ASSERT_EQ(worker.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("KEYRING KEPT")) << out.toStdString();
}

TEST(KeyringWorker, PasswordMovesIntoTheKeyringAndComesBack)
{
    const QString work = qEnvironmentVariable("PEL_KEYRING_WORKER");
    if (work.isEmpty())
        GTEST_SKIP() << "started by the keyring test only";
    setSecretStore(nullptr); // the desktop keyring
    AppPaths::setWorkDir(work + u'/');
    const QString file = AppPaths::installSettingsFile();
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Database/AdminUser", "SYSDBA");
        s.setValue("Database/AdminPassword", "k3yring-pw");
        s.sync();
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(InstallSettings::DatabaseAdmin().password, "k3yring-pw");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("k3yring-pw")) << "the password left the file for the keyring";
    f.close();
    EXPECT_EQ(InstallSettings::DatabaseAdmin().password, "k3yring-pw") << "read back from the keyring";
    EXPECT_TRUE(secretStore().available()) << "a running keyring is one the login may offer";
    if (!::testing::Test::HasFailure())
        std::cout << "KEYRING KEPT" << std::endl;
    AppPaths::setWorkDir({});
}

// Where no keyring runs (no session bus), the login is told that nothing can
// be kept, without a password written anywhere to find it out.
TEST(InstallSecretsKeyring, NoKeyringIsToldWhereNoSessionBusRuns)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus runs here";
    setSecretStore(nullptr); // the desktop keyring
    EXPECT_FALSE(secretStore().available());
}
