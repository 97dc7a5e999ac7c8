// An installation settings file the program cannot use as written stops the
// making of a company before anything is made: the exact Persian message,
// no database file, no entry in the list of companies. Its refusal is logged
// as what it is, under the session's category, not as an engine error.
#include "data/admin/AdminContext.h"
#include "data/admin/CompanyCreator.h"
#include "data/fb/DbError.h"
#include "data/fb/DbErrorLog.h"
#include "data/session/InstallSecrets.h"
#include "data/session/InstallSettings.h"
#include "data/session/PasswordHash.h"
#include "data/session/RememberedLogin.h"
#include "data/SessionIdentity.h"
#include "shell/AppPaths.h"
#include "shell/MessageDialog.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/MessageLog.h"
#include "tests/common/WithoutFileOverride.h"
#include "tests/data/AdminTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A keyring that takes nothing: no desktop keyring is asked.
struct NoKeyring : SecretStore {
    bool write(const QString &, const QString &) override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    void remove(const QString &) override {}
    bool available() override { return false; }
};

// Each test gets its own folders from AdminFolders, but the work folder, the secret store and the
// hash iterations belong to the whole process. TearDown therefore puts the first two back, or a
// later test would inherit them.
class SettingsRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Few iterations keep the hashing quick, since the last part of the first test really
        // creates a company.
        PasswordHash::setIterationsForNewHashes(1000);
        // The work folder has to be set before installSettingsFile() is asked, because the tests
        // delete and rewrite the file at the path it returns.
        AppPaths::setWorkDir(f.ctx.workDir);
        setSecretStore(&keyring);
        file = AppPaths::installSettingsFile();
    }
    void TearDown() override
    {
        // The store was set as a pointer to a member of this fixture, so it is taken back before
        // that member is destroyed.
        setSecretStore(nullptr);
        AppPaths::setWorkDir({});
    }
    // Puts a fresh settings file in place with exactly these bytes and this mode. A failed ASSERT
    // here only leaves this helper; the calling test runs on.
    void write(const QByteArray &bytes, QFile::Permissions mode)
    {
        // The old file is removed rather than overwritten: one left with mode 0000 could not be
        // opened for writing by its owner, while removing it needs rights on the folder only.
        QFile::remove(file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // Set explicitly, because the mode of a newly created file depends on the umask of the
        // process.
        ASSERT_TRUE(QFile::setPermissions(file, mode));
    }
    // The administration's context as the program builds it, over the build's schema.
    AdminContext standardContext() const
    {
        // Only programDir is replaced. The other paths come from standard(), so the checks against
        // f.ctx hold only while both lead to the same work folder.
        AdminContext c = AdminContext::standard();
        c.programDir = f.ctx.programDir;
        return c;
    }

    AdminFolders f;
    NoKeyring keyring;
    QString file;
    static constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
};

// The refused runs and the final successful one share this request, so only the settings file
// differs between them. SECT is also the name under which the database file is looked up.
CreateRequest company() { return emptyCompanyRequest(QStringLiteral("شرکت بخش"), QStringLiteral("SECT")); }

} // namespace

TEST_F(SettingsRefusalTest, ABadSettingsFileIsToldExactlyAndNothingIsCreated)
{
    QByteArray garbage;
    // A fixed pattern, the same on every run: 3, 154, 49, 200 and so on. As 151 is odd, the first
    // 256 steps give each byte value once, zero included, and the last 44 repeat the start.
    for (int i = 0; i < 300; ++i)
        garbage.append(char((i * 151 + 3) % 256));
    const QString head = QStringLiteral("فايل تنظيمات ") + file;
    const QString mend = QStringLiteral(" ، تا اصلاح آن هيچ شرکتي ايجاد يا بازيابي نمي شود");
    struct Case {
        const char *name;
        QByteArray bytes;
        QFile::Permissions mode;
        QString message;
    };
    const Case cases[] = {
        {"no section", "Server=localhost\nPort=3050\nAdminUser=SYSDBA\nAdminPassword=pw\n", kPrivate,
         head + QStringLiteral(" در سطر 1 : کليد Server بيرون از هر بخشي آمده است و خوانده نمي شود ؛ سطر [Database] را پيش از آن بنويسيد")
             + mend},
        {"misspelt key", "[Database]\nServer=localhost\nAdminPasword=pw\n", kPrivate,
         head + QStringLiteral(" در سطر 3 : کليد AdminPasword در بخش [Database] شناخته نيست ؛ کليدهاي اين بخش Server ، Port ، "
                               "StartProgram ، StartArguments ، AdminUser ، AdminPassword ، AdminPasswordInKeyring ، User ، "
                               "Password ، PasswordInKeyring هستند و با همين حروف بزرگ و کوچک نوشته مي شوند")
             + mend},
        {"bad port", "[Database]\nServer=localhost\nPort=3O50\n", kPrivate,
         head + QStringLiteral(" در سطر 3 : مقدار Port «3O50» شماره درگاه سرور نيست و بايد عددي از 1 تا 65535 باشد") + mend},
        {"unknown section", "[Server]\nServer=localhost\n", kPrivate,
         head + QStringLiteral(" در سطر 1 : بخش [Server] شناخته نيست ؛ بخشهاي اين فايل [Database] ، [Keyboard] ، [Login] هستند و "
                               "نام آنها با همين حروف بزرگ و کوچک نوشته مي شود")
             + mend},
        {"garbage", garbage, kPrivate, head + QStringLiteral(" معتبر نيست و خوانده نشد ، آن را اصلاح يا حذف نمائيد")},
        {"0644 with a password", "[Database]\nAdminPassword=pw\n", kPrivate | QFile::ReadGroup | QFile::ReadOther,
         InstallSecrets::refusalText(file)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes, c.mode);
        // A new log for each case, so last() cannot return the message of the case before.
        MessageLog log(MsgYes);
        const CreateOutcome out = CompanyCreator(standardContext()).run(company());
        EXPECT_FALSE(out.ok);
        // Must stop the test here when nothing was told, since the next line reads the last
        // message.
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_EQ(log.last().text, c.message);
        // Hidden files are listed too, so a leftover whose name starts with a dot would also be
        // noticed.
        EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.ctx.registryFile()));
    }

    // A file this user cannot read (0000, modes that keep even its owner out).
    write("[Database]\nServer=localhost\n", {});
    {
        // Root reads a file whatever its mode, so that privilege has to be off while the company
        // is tried. Without the check of active() the run could read the file and the refusal
        // would not be tested.
        const WithoutFileOverride asAnyUser;
        ASSERT_TRUE(asAnyUser.active());
        MessageLog log(MsgYes);
        EXPECT_FALSE(CompanyCreator(standardContext()).run(company()).ok);
        EXPECT_EQ(log.last().text, head + QStringLiteral(" قابل خواندن نيست ، مالك فايل و دسترسي آن را بررسي نمائيد"));
    }
    EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.ctx.registryFile()));

    // Mended, the same company is made.
    write("[Database]\nAdminUser=SYSDBA\n", kPrivate);
    MessageLog log(MsgYes);
    // The streamed text is evaluated only when the expectation fails, so a run without messages
    // does not read an empty log.
    EXPECT_TRUE(CompanyCreator(standardContext()).run(company()).ok) << log.last().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(f.ctx.databaseFile(QStringLiteral("SECT"))));
}

TEST_F(SettingsRefusalTest, ARefusedSettingsFileIsLoggedAsSuchUnderTheSession)
{
    // Mode 0604: the password is readable by others though not by the group.
    write("[Database]\nUser=PELMARAAN\nPassword=pw\n", kPrivate | QFile::ReadOther);
    auto logRefusal = [] {
        try {
            // The returned user is of no interest; the call has to throw before the next line is
            // reached.
            InstallSettings::DatabaseUser();
            ADD_FAILURE() << "a password others can read was used";
        } catch (const fb::DbError &e) {
            EXPECT_TRUE(InstallSettings::IsSettingsRefusal(e));
            fb::logDbError(e, QStringLiteral("login"));
        }
    };
    {
        const CategoryLog session("pelmaraan.session");
        logRefusal();
        ASSERT_EQ(session.lines.size(), 1) << session.text().toStdString();
        EXPECT_EQ(session.lines[0], QStringLiteral("installation settings refused: ") + InstallSecrets::refusalText(file));
    }
    const CategoryLog database("pelmaraan.database");
    // The refusal is raised a second time because the first was logged before this listener
    // existed.
    logRefusal();
    EXPECT_TRUE(database.lines.isEmpty()) << database.text().toStdString();
}
