// A user outside the group of the machine's shared engine lock folder (Debian's
// server makes /tmp/firebird firebird:firebird 0770) still creates and opens
// embedded companies: the program's engine keeps its locks in a folder of its
// own. The test runs a copy of this test program as another user (setpriv),
// which needs root; the child's own test is disabled in ordinary runs.
#include "data/SessionIdentity.h"
#include "data/admin/CompanyCreator.h"
#include "data/fb/Attachment.h"
#include "data/fb/Engine.h"
#include "data/session/Login.h"
#include "data/session/PasswordHash.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 47913;  // no account needed: setpriv takes the number
constexpr gid_t kLockGroup = 47914;  // the group that owns the shared lock folder

// Keeps only the permission bits, so a plain folder gives 0700 without its file type. A path that
// cannot be read gives 0, which makes the comparisons with 0700 below fail for a missing folder
// too.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets owner, group and exact mode whatever the umask left on the new folder or copy. False when
// either step fails; giving a file to another user needs root.
bool own(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

// Works in two processes: this one builds the folders as root and starts the child test as
// kOtherUser, then judges the child's output and what it left on disk.
TEST(EngineLockFolder, AUserOutsideTheSharedLockFoldersGroupCreatesAndLogsIntoACompany)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs a copy of the test as another user (setpriv), which needs root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv is not installed";

    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    // QTemporaryDir makes its folder for the owner alone; without 0755 the other user could not
    // pass through it to its own work folder.
    ASSERT_TRUE(own(top.path(), 0, 0, 0755));
    const QString sharedLock = top.filePath(QStringLiteral("shared-lock"));
    const QString work = top.filePath(QStringLiteral("work"));
    const QString program = top.filePath(QStringLiteral("program"));
    for (const QString &dir : {sharedLock, work, program})
        ASSERT_TRUE(QDir().mkpath(dir));
    // The child has group 47913 and this folder 47914, so the child falls under the last digit of
    // 0770 and gets no access at all.
    ASSERT_TRUE(own(sharedLock, 0, kLockGroup, 0770)); // as Debian's package leaves /tmp/firebird
    ASSERT_TRUE(own(work, kOtherUser, kOtherUser, 0700));
    // Owned by root with 0644: the child can read these copies but not change them.
    for (const char *file : {"System.gdb", "company.sql", "ReportSettings.Ini"}) {
        const QString copy = program + u'/' + QLatin1String(file);
        ASSERT_TRUE(QFile::copy(testsupport::buildDir() + QStringLiteral("/app/") + QLatin1String(file), copy)) << file;
        ASSERT_TRUE(own(copy, 0, 0, 0644));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PEL_WORK_DIR"), work);
    env.insert(QStringLiteral("HOME"), work);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work + QStringLiteral("/config"));
    // Points the child at the folder it cannot enter. The child expects prepareEngine to replace
    // this value, so an engine that kept the inherited one would fail there.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), sharedLock);
    env.insert(QStringLiteral("PEL_TEST_PROGRAM_DIR"), program);
    // An inherited FIREBIRD could name another engine root, while the child expects its root below
    // the work folder. The two session variables belong to whoever started the test, not to the
    // other user.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(work);
    // Clearing the supplementary groups matters as much as the new ids, as groups kept from root
    // could still open a folder. The filter limits the run to the child test, and the disabled
    // tests must be asked for because its name starts with DISABLED_.
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(kOtherUser), QStringLiteral("--regid=%1").arg(kOtherUser),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=EngineLockFolderChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, since a filter that matches no test can end with 0 too; this line
    // shows that one test really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    // The engine folder sits in the working folder, private; its locks beside it.
    EXPECT_EQ(modeOf(work + QStringLiteral("/firebird")), mode_t(0700));
    EXPECT_EQ(modeOf(work + QStringLiteral("/firebird/lock")), mode_t(0700));
    // Files left in the private lock folder together with an empty shared one show which of the
    // two the engine used.
    EXPECT_FALSE(QDir(work + QStringLiteral("/firebird/lock")).isEmpty());
    EXPECT_TRUE(QDir(sharedLock).isEmpty());
}

// The child, run as the other user: File › new company (embedded), then the login.
TEST(EngineLockFolderChild, DISABLED_CreatesAnEmbeddedCompanyAndLogsIn)
{
    // Set by the parent test; a run by hand without it stops here before touching any folder.
    const QString work = qEnvironmentVariable("PEL_WORK_DIR");
    ASSERT_FALSE(work.isEmpty());
    PasswordHash::setIterationsForNewHashes(1000);
    // Has to come before the first attachment. It also rewrites FIREBIRD_LOCK in this process: the
    // parent passed the shared folder, and the check below expects the lock folder under the
    // engine root.
    const QString root = fb::prepareEngine();
    EXPECT_EQ(root, work + QStringLiteral("/firebird"));
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));

    testsupport::MessageLog log(MsgYes);
    AdminContext ctx;
    ctx.workDir = work;
    ctx.dataDir = work + QStringLiteral("/Data");
    ctx.programDir = qEnvironmentVariable("PEL_TEST_PROGRAM_DIR");
    ASSERT_TRUE(QDir().mkpath(ctx.dataDir));
    CreateRequest request;
    request.name = QStringLiteral("شرکت نمونه");
    request.yearText = QStringLiteral("1403");
    request.user = SupervisorName();
    request.password = QStringLiteral("secret");
    request.fileName = QStringLiteral("ACME");
    const CreateOutcome made = CompanyCreator(ctx).run(request);
    ASSERT_TRUE(made.ok) << log.last().text.toStdString();

    // Declared before the backend and the login because their callbacks hold a reference to it, so
    // it must outlive both.
    fb::Attachment db;
    LoginBackend backend;
    backend.attachment = [&] { return &db; };
    backend.connect = [&](const QString &c) { db.attach(c); };
    backend.disconnect = [&] { if (db.isAttached()) db.detach(); };
    backend.isConnected = [&] { return db.isAttached(); };
    LoginController login(backend);
    login.setFolders(ctx.registryFile(), ctx.dataDir);
    login.prepare();
    // prepare() may already have connected; the company is chosen by name only when it has not.
    if (!login.connected()) {
        login.listCompanies();
        login.companyChosen(request.name);
    }
    ASSERT_TRUE(login.connected()) << log.last().text.toStdString();
    login.userChosen(SupervisorName());
    login.password = request.password;
    // 10/05/1403, a day inside the fiscal year 1403 the company was created with.
    login.workingDate = 14030510;
    EXPECT_EQ(login.confirm().result, LoginController::Result::LoggedIn) << log.last().text.toStdString();
    db.detach();
}
