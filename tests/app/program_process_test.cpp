// The program file itself: its command line, and an installation into a
// prefix that starts on its own (the build tree out of its reach).
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString buildDir() { return QStringLiteral(PEL_BUILD_TREE); }
QString builtProgram() { return buildDir() + QStringLiteral("/app/pelmaraan"); }

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

std::ostream &operator<<(std::ostream &os, const ProgramRun &r)
{
    return os << "exit " << r.exitCode << "\n" << r.out.toStdString() << r.err.toStdString();
}

// An environment without a display: the command line needs none.
QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PEL_WORK_DIR"})
        env.remove(QString::fromLatin1(name));
    return env;
}

ProgramRun runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = bareEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(30000)) {
        r.err = program + QStringLiteral(": ") + p.errorString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts the program offscreen, waits for `marker` in its log (or its end),
// returns the log, and ends it. `runAs` > 0 starts it as that user (setpriv).
// `exitCode`, when given, receives the program's exit code (-1: it crashed).
QString startUntil(const QString &program, const QProcessEnvironment &env, const QString &marker,
                   const QStringList &args = {}, uid_t runAs = 0, int *exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    if (runAs > 0)
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(runAs),
                                                       QStringLiteral("--regid=%1").arg(runAs),
                                                       QStringLiteral("--clear-groups"), program} + args);
    else
        p.start(program, args);
    QString log;
    for (int waited = 0; waited < 60000 && !log.contains(marker); waited += 100) {
        if (p.state() == QProcess::NotRunning)
            break;
        p.waitForReadyRead(100);
        log += QString::fromUtf8(p.readAllStandardError());
    }
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return log + QString::fromUtf8(p.readAllStandardError());
}

// Starts the program offscreen, waits for its main window, returns its log, and ends it.
QString startAndLog(const QString &program, const QProcessEnvironment &env, const QStringList &args = {})
{
    return startUntil(program, env, QStringLiteral("main window shown"), args);
}

// Every file and folder under `dir`, with its size and mode.
QStringList listing(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(int(f.permissions()), 0, 16);
    }
    out.sort();
    return out;
}

bool chownTo(const QString &path, uid_t uid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

} // namespace

TEST(CommandLine, HelpNamesTheOptionsWithoutADisplay)
{
    const ProgramRun r = runProgram(builtProgram(), {QStringLiteral("--help")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *option : {"--help", "--version", "--work-dir"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("پلماران")));
    // The whole help is Persian: no line of it describes an option in English.
    static const QRegularExpression latinWords(QStringLiteral("[A-Za-z]{3,} [A-Za-z]{3,}"));
    EXPECT_FALSE(r.out.contains(latinWords)) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("--help-all"))) << r.out.toStdString();
}

TEST(CommandLine, VersionPrintsTheProjectsVersion)
{
    const ProgramRun r = runProgram(builtProgram(), {QStringLiteral("--version")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("pelmaraan " PEL_PROJECT_VERSION "\n"));
}

TEST(CommandLine, AnUnknownOptionOrAStrayArgumentEndsWithCode2)
{
    const QStringList cases[] = {
        {QStringLiteral("--frobnicate")},
        {QStringLiteral("-x")},
        {QStringLiteral("stray.gdb")},
        {QStringLiteral("--work-dir")},              // its folder missing
        {QStringLiteral("--work-dir"), QString()},   // an empty folder name
    };
    for (const QStringList &args : cases) {
        const ProgramRun r = runProgram(builtProgram(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--help"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(CommandLine, WorkDirChoosesTheWorkingFolderOverTheEnvironment)
{
    QTemporaryDir chosen, other;
    QProcessEnvironment env = bareEnvironment();
    env.insert(QStringLiteral("PEL_WORK_DIR"), other.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), other.path());
    const QString log = startAndLog(builtProgram(), env, {QStringLiteral("--work-dir"), chosen.path()});
    EXPECT_TRUE(log.contains(QStringLiteral("main window shown"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("working folder: ") + QDir::cleanPath(chosen.path()) + u'/'))
        << log.toStdString();
    // Qt's own window options pass through the command line.
    const QString styled = startAndLog(builtProgram(), env, {QStringLiteral("-style"), QStringLiteral("fusion")});
    EXPECT_TRUE(styled.contains(QStringLiteral("main window shown"))) << styled.toStdString();
}

TEST(Install, TheInstalledProgramStartsFromItsPrefixAloneAndFindsItsFiles)
{
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const ProgramRun install = runProgram(QStringLiteral(PEL_CMAKE_COMMAND),
                                   {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), prefix},
                                   QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();

    // Moved elsewhere after the installation: nothing points back at the build tree.
    const QString moved = root.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(prefix, moved));
    for (const char *file : {"bin/pelmaraan", "share/pelmaraan/System.gdb", "share/pelmaraan/company.sql",
                             "share/pelmaraan/ReportSettings.Ini", "share/pelmaraan/Help/Total.html",
                             "share/applications/" PEL_APP_ID ".desktop", "share/icons/hicolor/scalable/apps/pelmaraan.svg",
                             "share/metainfo/" PEL_APP_ID ".metainfo.xml"})
        EXPECT_TRUE(QFileInfo::exists(moved + u'/' + QString::fromLatin1(file))) << file;
    QFile metainfo(moved + QStringLiteral("/share/metainfo/" PEL_APP_ID ".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(metainfo.readAll().contains("<release version=\"" PEL_PROJECT_VERSION "\""));

    const QString program = moved + QStringLiteral("/bin/pelmaraan");
    const ProgramRun version = runProgram(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.out, QStringLiteral("pelmaraan " PEL_PROJECT_VERSION "\n"));

    // No standard data folder holds the program's files: the prefix is where they are found.
    QProcessEnvironment env = bareEnvironment();
    env.insert(QStringLiteral("PEL_WORK_DIR"), root.filePath(QStringLiteral("work")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), root.filePath(QStringLiteral("none")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    const QString log = startAndLog(program, env);
    EXPECT_TRUE(log.contains(QStringLiteral("main window shown"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("program files: ") + QDir::cleanPath(moved) + QStringLiteral("/share/pelmaraan/")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(buildDir())) << log.toStdString();
}

// A build tree made by root, installed by another user of the machine into
// that user's own prefix: every file the installation copies is readable by
// others in the build tree, and the installed files are the build's. (That
// user runs the program folder's install script: cmake --install would copy
// the same files, then fail to write its list of them into the build tree.)
TEST(Install, AnotherUserInstallsFromABuildTreeTheyDidNotMake)
{
    constexpr uid_t kOtherUser = 65534; // nobody
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const QString script = buildDir() + QStringLiteral("/app/cmake_install.cmake");
    const auto asOther = [&](const QStringList &command) {
        return runProgram(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=%1").arg(kOtherUser), QStringLiteral("--regid=%1").arg(kOtherUser),
                                      QStringLiteral("--clear-groups"), QStringLiteral("--")}
                              + command,
                          QProcessEnvironment::systemEnvironment());
    };
    if (asOther({QStringLiteral("test"), QStringLiteral("-r"), script}).exitCode != 0)
        GTEST_SKIP() << "the build tree's folders are closed to other users";

    QTemporaryDir root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), kOtherUser, kOtherUser), 0);
    const QString prefix = home + QStringLiteral("/.local");
    const ProgramRun install = asOther({QStringLiteral(PEL_CMAKE_COMMAND), QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix,
                                        QStringLiteral("-P"), script});
    ASSERT_EQ(install.exitCode, 0) << install;

    const auto md5 = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
    };
    const struct {
        const char *installed;
        QString built;
    } files[] = {
        {"bin/pelmaraan", builtProgram()},
        {"share/pelmaraan/System.gdb", buildDir() + QStringLiteral("/app/System.gdb")},
        {"share/pelmaraan/company.sql", QStringLiteral(PEL_SOURCE_TREE "/data/schema/company.sql")},
        {"share/pelmaraan/ReportSettings.Ini", QStringLiteral(PEL_SOURCE_TREE "/app/ReportSettings.Ini")},
        {"share/pelmaraan/Help/Total.html", QStringLiteral(PEL_SOURCE_TREE "/app/Help/Total.html")},
        {"share/applications/" PEL_APP_ID ".desktop", QStringLiteral(PEL_SOURCE_TREE "/app/desktop/" PEL_APP_ID ".desktop")},
        {"share/icons/hicolor/scalable/apps/pelmaraan.svg", QStringLiteral(PEL_SOURCE_TREE "/app/desktop/pelmaraan.svg")},
        {"share/metainfo/" PEL_APP_ID ".metainfo.xml", buildDir() + QStringLiteral("/app/" PEL_APP_ID ".metainfo.xml")},
    };
    for (const auto &f : files) {
        const QString installed = prefix + u'/' + QString::fromLatin1(f.installed);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(installed).constData(), &st), 0) << f.installed;
        EXPECT_EQ(st.st_uid, kOtherUser) << f.installed;
        EXPECT_EQ(md5(installed), md5(f.built)) << f.installed;
        struct stat built {};
        ASSERT_EQ(::stat(QFile::encodeName(f.built).constData(), &built), 0) << f.built.toStdString();
        EXPECT_TRUE(built.st_mode & S_IROTH) << f.built.toStdString() << " is not readable by others";
    }
}

// An installation settings file that exists but cannot be read (another
// owner, 0600) or parsed (random bytes) is named in a Persian message at
// start, and nothing is written: read as empty, it would send new companies
// to the embedded engine instead of the server.
TEST(ProgramSettings, ASettingsFileThatCannotBeReadIsNamedAndNothingIsWritten)
{
    constexpr uid_t kOtherUser = 47915;
    struct Case {
        const char *name;
        bool unreadable; // root's 0600 file, the program run as another user
    };
    for (const Case c : {Case{"random bytes", false}, Case{"another owner's 0600 file", true}}) {
        if (c.unreadable && ::geteuid() != 0) {
            std::cout << "skipped: " << c.name << " (running the program as another user needs root)\n";
            continue;
        }
        QTemporaryDir top;
        ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
        const QString work = top.filePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir().mkpath(work));
        const QString ini = work + QStringLiteral("/Pelmaraan.ini");
        QByteArray bytes;
        if (c.unreadable) {
            bytes = "[Database]\nServer=localhost\nAdminPassword=secret\n";
        } else {
            for (int i = 0; i < 512; ++i)
                bytes.append(char((i * 37 + 11) % 256));
        }
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0600), 0);
        if (c.unreadable)
            ASSERT_TRUE(chownTo(work, kOtherUser)); // the folder is the user's, the file root's
        const QStringList before = listing(work);

        QProcessEnvironment env = bareEnvironment();
        env.insert(QStringLiteral("PEL_WORK_DIR"), work);
        env.insert(QStringLiteral("HOME"), work);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), top.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), top.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        const QString expected = QStringLiteral("فايل تنظيمات ") + QDir::cleanPath(work) + QStringLiteral("/Pelmaraan.ini")
            + (c.unreadable ? QStringLiteral(" قابل خواندن نيست ، مالك فايل و دسترسي آن را بررسي نمائيد")
                            : QStringLiteral(" معتبر نيست و خوانده نشد ، آن را اصلاح يا حذف نمائيد"));
        const QString log = startUntil(builtProgram(), env, expected, {}, c.unreadable ? kOtherUser : 0);
        EXPECT_TRUE(log.contains(expected)) << c.name << "\n" << log.toStdString();
        EXPECT_EQ(listing(work), before) << c.name;
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << c.name;
    }
}

// A working folder the program cannot use (another user's folder, one that
// cannot be made under a file) is named in a Persian message at start, the
// program ends with a non-zero exit code, and nothing is written there.
TEST(ProgramStart, AWorkingFolderThatCannotBeUsedIsNamedAndTheProgramEnds)
{
    constexpr uid_t kOtherUser = 47916;
    QTemporaryDir top;
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    const QString othersFolder = top.filePath(QStringLiteral("root-owned"));
    ASSERT_TRUE(QDir().mkpath(othersFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(othersFolder).constData(), 0755), 0);
    const QString aFile = top.filePath(QStringLiteral("a-file"));
    {
        QFile f(aFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *name;
        QString folder;
        uid_t runAs;
    };
    const Case cases[] = {
        {"a folder the user cannot write", othersFolder, kOtherUser},
        {"a folder under a file", aFile + QStringLiteral("/work"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runAs > 0 && ::geteuid() != 0) {
            std::cout << "skipped: " << c.name << " (running the program as another user needs root)\n";
            continue;
        }
        const QStringList before = listing(top.path());
        QProcessEnvironment env = bareEnvironment();
        env.insert(QStringLiteral("HOME"), top.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), top.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), top.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        const QString expected = QStringLiteral("پوشه کار ") + c.folder
            + QStringLiteral(" ساخته نمي شود يا قابل نوشتن نيست و برنامه بدون آن اجرا نمي شود ؛ دسترسي آن را اصلاح نمائيد يا پوشه "
                             "ديگري را با --work-dir (يا PEL_WORK_DIR) بدهيد");
        int exitCode = 0;
        const QString log = startUntil(builtProgram(), env, expected, {QStringLiteral("--work-dir"), c.folder}, c.runAs,
                                       &exitCode);
        EXPECT_TRUE(log.contains(expected)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("main window shown"))) << log.toStdString();
        EXPECT_EQ(exitCode, 1) << log.toStdString();
        EXPECT_EQ(listing(top.path()), before);
    }
}

// A workstation reaches its companies over the network: its working folder
// holds the list of companies and no Data/ folder, and the login still opens
// at start. A working folder with neither starts without it.
TEST(ProgramStart, TheLoginOpensWhenAListOfCompaniesExistsWithoutData)
{
    QTemporaryDir top;
    const QString workstation = top.filePath(QStringLiteral("workstation"));
    const QString fresh = top.filePath(QStringLiteral("fresh"));
    ASSERT_TRUE(QDir().mkpath(workstation));
    ASSERT_TRUE(QDir().mkpath(fresh));
    {
        QFile list(workstation + QStringLiteral("/Databases.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<z:row SNam='N~TACME' SLabel='ACME ( \xd8\xb4\xd8\xa8\xd9\x83\xd9\x87 )' "
                   "Path='127.0.0.1/1:/srv/pelmaraan/Data/ACME.gdb'/>");
    }
    QProcessEnvironment env = bareEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), top.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PEL_WORK_DIR"), workstation);
    const QString log = startUntil(builtProgram(), env, QStringLiteral("login shown"));
    EXPECT_TRUE(log.contains(QStringLiteral("login shown"))) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(workstation + QStringLiteral("/Data")));

    env.insert(QStringLiteral("PEL_WORK_DIR"), fresh);
    const QString freshLog = startAndLog(builtProgram(), env);
    EXPECT_TRUE(freshLog.contains(QStringLiteral("main window shown"))) << freshLog.toStdString();
    EXPECT_FALSE(freshLog.contains(QStringLiteral("login shown"))) << freshLog.toStdString();
}
