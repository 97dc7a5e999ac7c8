/*
 * Checks what happens from process start to login: folder permissions, database service, creation
 * of windows, login, font and keyboard settings. The fixture gives each test a temporary working
 * folder, and clears the hooks and window factories before and after it. Tests steer the code
 * through environment variables, settings files and hooks, then call Startup or the service it
 * uses. Real loopback sockets and real file modes are used, so the results depend on the system
 * and not on mocks. Whatever a test changes for the whole process, such as the file mask, has to
 * be put back.
 */
#include "shell/AppPaths.h"
#include "shell/DbService.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "mainwindow/Startup.h"
#include "shell/WindowFactories.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/common/TestSupport.h"
#include "shell/PrivateFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <arpa/inet.h>
#include <cfenv>
#include <cmath>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listening socket on a free loopback port (stands in for a running server).
struct Listener
{
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Only the loopback address is bound. The port was zeroed with the structure, which asks
        // the system to pick a free one; getsockname reads it back afterwards.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        // The port is stored in network byte order, so it is converted before use as a number.
        // Nothing calls accept: the system completes a connection from the listen queue by itself,
        // which is enough for a port check.
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

int closedPort()
{
    Listener l;
    return l.port;   // closed again when l goes
}

class StartupTest : public WorkDirFixture
{
protected:
    // Factories and hooks are process-wide. Tests register lambdas that refer to their own local
    // variables, so these must be gone before the next test could call them.
    void SetUp() override
    {
        WorkDirFixture::SetUp();
        shellHooks() = ShellHooks();
        WindowFactories::clear();
    }
    void TearDown() override
    {
        WindowFactories::clear();
        shellHooks() = ShellHooks();
        WorkDirFixture::TearDown();
    }
    // The settings object writes its file when it is destroyed at the end of this method, so the
    // values are on disk before start-up reads them.
    void writeDatabaseSettings(const QString &server, int port, const QString &program = {})
    {
        QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("Database/Server"), server);
        s.setValue(QStringLiteral("Database/Port"), port);
        s.setValue(QStringLiteral("Database/StartProgram"), program);
    }
};

} // namespace

TEST_F(StartupTest, EmbeddedEngineNeedsNoServiceAndGivesNoWarning)
{
    // No database settings are written here, so start-up runs with its defaults and must leave
    // this list empty.
    QStringList warnings;
    StartupOptions o;
    o.warn = [&](const QString &t) { warnings << t; };
    Startup::prepareProcess(o);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(ShortDateFormat, QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(LongDateFormat, QStringLiteral("yyyy/mm/dd"));
}

// Puts the process's file mask back after a test that changes it.
struct KeptMask {
    // The mask can only be read by setting it, so the guard sets 022 and keeps the value that
    // umask returns. Create it before any other change of the mask, or the wrong value is put
    // back.
    mode_t mask = ::umask(022);
    ~KeptMask() { ::umask(mask); }
};

TEST_F(StartupTest, AFreshStartMakesAPrivateWorkingFolder)
{
    KeptMask kept;
    // Neither this folder nor its parent exists yet, so start-up has to make both levels.
    const QString fresh = work.path() + QStringLiteral("/home/pelmaraan");
    qputenv("PEL_WORK_DIR", fresh.toUtf8());
    StartupOptions o;
    o.warn = [](const QString &) {};
    Startup::prepareProcess(o);
    // With the mask 022 a plain mkdir would give 0755, so 0700 shows that the mode was chosen on
    // purpose. The parent made on the way is checked too.
    EXPECT_EQ(testsupport::fileMode(fresh), 0700);
    EXPECT_EQ(testsupport::fileMode(work.path() + QStringLiteral("/home")), 0700);
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::userDir(QStringLiteral("ali"))));
    EXPECT_EQ(testsupport::fileMode(AppPaths::userDir(QStringLiteral("ali"))), 0700);
}

// The program's own working folder in the user's data folder, made earlier
// by someone else (an installation into ~/.local puts the program's files
// there, 0755), and a chosen working folder that is also the program's files
// folder, are made private at start; a folder chosen elsewhere, or one shared
// with its group on purpose, keeps its mode.
TEST_F(StartupTest, TheProgramsOwnWorkingFolderIsMadePrivateAtStart)
{
    KeptMask kept;
    // A variable that is not set gives a null array, which differs from an empty one. The end of
    // the test uses this to choose between removing the variable and setting it again.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    struct Case {
        const char *what;
        bool chosen;       // PEL_WORK_DIR names it
        bool programFiles; // it is the program's files folder too
        // Octal modes of the folder before and after start-up. The leading 2 in 02770 is the
        // set-group-ID bit, the mark of a folder shared with its group.
        int before, after;
    };
    // Only 0755 folders that are the program's own or hold its files are tightened to 0700. The
    // group bit protects the second case, and the last folder was chosen by the user and holds
    // nothing of the program.
    const Case cases[] = {
        {"the user's data folder, left open by an installation", false, false, 0755, 0700},
        {"the user's data folder shared with its group", false, false, 02770, 02770},
        {"a chosen folder holding the program's files", true, true, 0755, 0700},
        {"a chosen folder", true, false, 0755, 0755},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own base folder, case1 to case4, so a mode set by one cannot affect
        // the next.
        const QString base = work.path() + QStringLiteral("/case%1").arg(++n);
        const QString folder = base + QStringLiteral("/pelmaraan");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The mode is set explicitly because the one mkpath gives depends on the file mask.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(c.before)), 0);
        if (c.chosen) {
            qputenv("PEL_WORK_DIR", folder.toUtf8());
        } else {
            // PEL_WORK_DIR wins over the data folder, so it must be removed here. The last two
            // cases show this order: XDG_DATA_HOME still points to case2 while the chosen folder
            // is used.
            qunsetenv("PEL_WORK_DIR");
            qputenv("XDG_DATA_HOME", base.toUtf8());
        }
        if (c.programFiles)
            AppPaths::setProgramDir(folder);
        StartupOptions o;
        o.warn = [](const QString &) {};
        Startup::prepareProcess(o);
        // The program folder is process-wide and would otherwise carry over into the next case.
        AppPaths::setProgramDir({});
        // Proves that start-up worked on the intended folder; without it, an unchanged mode could
        // simply mean that another folder was used.
        EXPECT_EQ(QDir(AppPaths::workDir()).canonicalPath(), QDir(folder).canonicalPath()) << c.what;
        EXPECT_EQ(testsupport::fileMode(folder), c.after) << c.what;
    }
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    qputenv("PEL_WORK_DIR", work.path().toUtf8());
}

TEST_F(StartupTest, AGroupSharedWorkingFolderStaysSharedWithItsGroup)
{
    KeptMask kept;
    ::umask(002);
    ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 02770), 0);
    StartupOptions o;
    o.warn = [](const QString &) {};
    Startup::prepareProcess(o);
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::workDir() + QStringLiteral("Backup")));
    // Mask 002 turns 0777 into 0775, and the new folder inherits the set-group-ID bit from its
    // parent, which gives 02775.
    EXPECT_EQ(testsupport::fileMode(AppPaths::workDir() + QStringLiteral("Backup")), 02775);
    // A file the program keeps private there stays readable by the group.
    QFile made(AppPaths::workDir() + QStringLiteral("Databases.xml"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    // The file is created as 0664 under this mask. Restricting it takes away the access of others
    // but keeps the group's, hence 0660.
    ASSERT_TRUE(PrivateFiles::restrict(made.fileName()));
    EXPECT_EQ(testsupport::fileMode(made.fileName()), 0660);
}

TEST_F(StartupTest, ServerThatDoesNotAnswerGivesTheWarningAndStartUpGoesOn)
{
    // The port is closed and the start program does not exist, so the server neither answers nor
    // can be started.
    writeDatabaseSettings(QStringLiteral("127.0.0.1"), closedPort(), QStringLiteral("/nonexistent/fbserver"));
    QStringList warnings;
    StartupOptions o;
    o.warn = [&](const QString &t) { warnings << t; };
    Startup::prepareProcess(o);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], QStringLiteral(
        "سرویس نرم افزار SQL-Server اجرا نشده است. نرم افزار قابل اجرا نیست. در صورت امکان سرویس مذکور را بصورت دستی فعال نمائید."));
    // The date format is set although the server failed: the warning does not end the preparation.
    EXPECT_EQ(ShortDateFormat, QStringLiteral("yyyy/mm/dd"));
}

TEST_F(StartupTest, ServiceStatusByPort)
{
    // The listener must live until the end of the test, since its open port is what counts as a
    // running service.
    Listener l;
    DbService::Config running;
    running.server = QStringLiteral("127.0.0.1");
    running.port = l.port;
    EXPECT_EQ(DbService::status(running), DbService::Status::Running);
    EXPECT_TRUE(DbService::ensureRunning(running));

    DbService::Config stopped = running;
    stopped.port = closedPort();
    // Keeps the wait for a server short.
    stopped.startWaitMs = 200;
    EXPECT_EQ(DbService::status(stopped), DbService::Status::Stopped);
    EXPECT_FALSE(DbService::ensureRunning(stopped));   // no start program configured

    DbService::Config remote;
    remote.server = QStringLiteral("fileserver.example");
    EXPECT_FALSE(DbService::serverOnThisMachine(remote));
    EXPECT_FALSE(DbService::start(remote));   // a remote server is never started from here
    // A default configuration counts as local, while a foreign host name does not.
    EXPECT_TRUE(DbService::serverOnThisMachine(DbService::Config()));
}

TEST_F(StartupTest, LocalServerIsStartedWithItsProgram)
{
    // The "server" program here is a shell that listens on the port.
    const QString marker = work.path() + QStringLiteral("/started");
    DbService::Config c;
    c.server = QStringLiteral("localhost");
    c.port = closedPort();
    c.startProgram = QStringLiteral("/bin/sh");
    // The shell only writes the marker file and ends, so the port stays closed and ensureRunning
    // has to report failure after its wait.
    c.startArguments = {QStringLiteral("-c"), QStringLiteral("echo x > '%1'").arg(marker)};
    c.startWaitMs = 300;
    EXPECT_FALSE(DbService::ensureRunning(c));   // it started but never listened
    // The child runs on its own, so the marker may appear late. The loop allows up to 50 times 10
    // ms more and stops as soon as the file is there.
    for (int i = 0; i < 50 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(StartupTest, WindowsAreCreatedInTheFixedOrderAndMissingOnesSkipped)
{
    QStringList created;
    // The names are registered in a different order from the expected one, so the result cannot
    // just follow the registration.
    for (const char *name : {"HPrintC", "SlogC", "DM", "F3C"}) {
        const QString n = QLatin1String(name);
        // The name is captured by value because it ends with each loop pass; the list is captured
        // by reference and outlives the calls.
        WindowFactories::add(n, [&created, n](QWidget *parent) -> QObject * {
            created << n;
            // DM is a plain object and not a widget, so the code that creates windows must cope
            // with both kinds.
            if (n == QLatin1String("DM"))
                return new QObject(parent);
            return new QDialog(parent);
        });
    }
    MainWindow *main = Startup::createWindows();
    main->setAskOnExit(false);
    EXPECT_EQ(created, (QStringList{QStringLiteral("SlogC"), QStringLiteral("DM"), QStringLiteral("F3C"),
                                    QStringLiteral("HPrintC")}));
    EXPECT_EQ(s_Main, main);
    // These three exist without a registered factory, while PassC has none and is skipped, giving
    // null.
    EXPECT_NE(main->longLived(QStringLiteral("S_QUESTION")), nullptr);
    EXPECT_NE(main->longLived(QStringLiteral("Splash")), nullptr);
    EXPECT_NE(main->longLived(QStringLiteral("AboutC")), nullptr);
    EXPECT_EQ(main->longLived(QStringLiteral("PassC")), nullptr);
    auto *slog = qobject_cast<QWidget *>(main->longLived(QStringLiteral("SlogC")));
    ASSERT_NE(slog, nullptr);
    EXPECT_FALSE(slog->isVisible());
    EXPECT_EQ(main->longLived(QStringLiteral("DM"))->parent(), main);
    delete main;
}

TEST_F(StartupTest, LoginOnlyWhenThereAreCompanies)
{
    int logins = 0;
    shellHooks().showLogin = [&](QWidget *) { ++logins; };
    ASSERT_FALSE(QDir(AppPaths::dataDir()).exists());
    EXPECT_FALSE(Startup::showLoginIfCompanies(nullptr));
    EXPECT_EQ(logins, 0);

    // A workstation's list of network companies, without a Data folder.
    {
        // The inner block closes the file, so its content is on disk before the next call looks
        // for companies.
        QFile list(AppPaths::companyListFile());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<z:row SNam='N~TACME' SLabel='ACME' Path='server:/srv/pelmaraan/Data/ACME.gdb'/>");
    }
    EXPECT_TRUE(Startup::showLoginIfCompanies(nullptr));
    EXPECT_EQ(logins, 1);
    // With the list gone, the Data folder alone has to bring up the login below.
    ASSERT_TRUE(QFile::remove(AppPaths::companyListFile()));
    logins = 0;

    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::dataDir()));
    EXPECT_TRUE(Startup::showLoginIfCompanies(nullptr));
    EXPECT_EQ(logins, 1);

    // A login that fails does not stop the start-up.
    shellHooks().showLogin = [](QWidget *) { throw std::runtime_error("no database"); };
    // True means that a login was tried, not that it succeeded: the exception is caught inside.
    EXPECT_TRUE(Startup::showLoginIfCompanies(nullptr));

    // No login plugged in yet: nothing happens.
    shellHooks().showLogin = nullptr;
    EXPECT_FALSE(Startup::showLoginIfCompanies(nullptr));
}

TEST_F(StartupTest, FloatingPointExceptionsAreMasked)
{
    Startup::maskFloatingPointExceptions();
    // Volatile keeps the compiler from working out the divisions beforehand, so they really run in
    // the processor. With traps enabled, the first one would end the process with a signal.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_EQ(fegetexcept() & FE_ALL_EXCEPT, 0);
}

TEST_F(StartupTest, ProgramFontDefaultsToAPersianFontAndIsWrittenBack)
{
    // No font is stored yet, so load chooses the default and also saves it, with size 10.
    ProgramFont::load();
    EXPECT_EQ(ProgramFontName, QStringLiteral("Noto Sans Arabic"));
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Noto Sans Arabic"));
    QSettings s(AppPaths::settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Root/FontName")).toString(), QStringLiteral("Noto Sans Arabic"));
    EXPECT_EQ(s.value(QStringLiteral("Root/FontSize")).toInt(), 10);

    s.setValue(QStringLiteral("Root/FontName"), QStringLiteral("Noto Naskh Arabic"));
    s.setValue(QStringLiteral("Root/FontSize"), 12);
    // Writes the new values to the file at once, so that the second load reads them.
    s.sync();
    ProgramFont::load();
    EXPECT_EQ(ProgramFontName, QStringLiteral("Noto Naskh Arabic"));
    EXPECT_EQ(ProgramFontSize, 12);
}

TEST_F(StartupTest, KeyboardGroupsComeFromTheSettings)
{
    // Without a setting the answer is -1, which stays distinct from 0, a valid group number used
    // for the Latin layout below.
    EXPECT_EQ(KeyboardLayout::configuredGroup(QStringLiteral("00000429")), -1);
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Keyboard/PersianGroup"), 1);
    s.setValue(QStringLiteral("Keyboard/LatinGroup"), 0);
    s.sync();
    EXPECT_EQ(KeyboardLayout::configuredGroup(QStringLiteral("00000429")), 1);
    EXPECT_EQ(KeyboardLayout::configuredGroup(QStringLiteral("00000409")), 0);
    KeyboardLayout::activatePersian();   // no X display here: nothing happens
}
