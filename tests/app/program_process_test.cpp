// The program file itself: its command line, and an installation into a
// prefix that starts on its own (the build tree out of its reach).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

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

// Starts the program offscreen, waits for its main window, returns its log, and ends it.
QString startAndLog(const QString &program, const QProcessEnvironment &env, const QStringList &args = {})
{
    QProcess p;
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    p.start(program, args);
    QString log;
    for (int waited = 0; waited < 60000 && !log.contains(QStringLiteral("main window shown")); waited += 100) {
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
    return log + QString::fromUtf8(p.readAllStandardError());
}

} // namespace

TEST(CommandLine, HelpNamesTheOptionsWithoutADisplay)
{
    const ProgramRun r = runProgram(builtProgram(), {QStringLiteral("--help")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *option : {"--help", "--version", "--work-dir"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("پلماران")));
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
                             "share/applications/pelmaraan.desktop", "share/icons/hicolor/scalable/apps/pelmaraan.svg",
                             "share/metainfo/pelmaraan.metainfo.xml"})
        EXPECT_TRUE(QFileInfo::exists(moved + u'/' + QString::fromLatin1(file))) << file;
    QFile metainfo(moved + QStringLiteral("/share/metainfo/pelmaraan.metainfo.xml"));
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
