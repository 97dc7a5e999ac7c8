// scripts/office-server.sh run twice over a private root (PEL_OFFICE_ROOT:
// its files only, the machine's Firebird service untouched): the second run
// takes no file of the administrator's, keeps the passwords and every section
// of her settings file, and replaces only a password it is given.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the server setup script three times over a temporary root and compares the files it leaves.
// The first run creates the settings with given passwords, the second gets none and must change
// nothing, and the third changes one password. Between the first two runs the test adds files and
// a section of its own, then records contents and owners as the reference for what follows. It
// needs root, the firebird account and the user nobody, and is skipped without them.
struct RunResult {
    int exitCode = -1;
    QString output;
};

RunResult runScript(const QString &root, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PEL_OFFICE_ROOT"), root);
    p.setProcessEnvironment(env);
    // Error output is merged in, so the checks on output also cover what the script writes to
    // stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(PEL_SOURCE_TREE "/scripts/office-server.sh")} + args);
    RunResult r;
    // A script that does not start or finish within 30 seconds leaves exitCode at -1, which no
    // caller accepts.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    bool operator==(const Owner &) const = default;
};

Owner ownerOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The mask drops the file type and keeps the permission and special bits: 0100600 becomes
    // 0600.
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

QString iniValue(const QByteArray &ini, const QString &key)
{
    // The key must begin the line, so looking for "Password" does not stop at "AdminPassword=".
    // Sections are ignored and the first match wins.
    for (const QByteArray &line : ini.split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

} // namespace

TEST(OfficeServerScript, ASecondRunKeepsOwnersPasswordsAndSections)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the script runs as root only";
    // getpwnam and getgrnam answer in static buffers: each answer is copied at once.
    const group *firebird = ::getgrnam("firebird");
    if (!firebird || !::getpwnam("firebird"))
        GTEST_SKIP() << "needs the firebird user and group (firebird3.0-server)";
    const gid_t firebirdGid = firebird->gr_gid;
    const passwd *admin = ::getpwnam("nobody");
    if (!admin)
        GTEST_SKIP() << "needs the user nobody";
    const uid_t adminUid = admin->pw_uid;

    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("etc/firebird/3.0"))));
    const QString sysdbaFile = root.filePath(QStringLiteral("etc/firebird/3.0/SYSDBA.password"));
    {
        // The inner block closes the file, which flushes it before the script reads it.
        QFile f(sysdbaFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ISC_USER=SYSDBA\nISC_PASSWORD=made-at-install\n");
    }
    const RunResult first = runScript(root.path(), {QStringLiteral("nobody"), QStringLiteral("Sys-1"), QStringLiteral("Prog-1")});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QString work = root.filePath(QStringLiteral("srv/pelmaraan"));
    const QString ini = work + QStringLiteral("/Pelmaraan.ini");
    EXPECT_EQ(ownerOf(ini), (Owner{adminUid, firebirdGid, 0600}));
    EXPECT_EQ(ownerOf(work + QStringLiteral("/Data")).gid, firebirdGid);
    EXPECT_EQ(iniValue(contents(ini), QStringLiteral("AdminPassword")), QStringLiteral("Sys-1"));
    EXPECT_EQ(iniValue(contents(ini), QStringLiteral("Password")), QStringLiteral("Prog-1"));
    // The password written above, made-at-install, has been replaced by the one given.
    EXPECT_TRUE(contents(sysdbaFile).contains("ISC_PASSWORD=Sys-1\n"));
    // The closing words send the administrator to the network edit of step 3.
    EXPECT_TRUE(first.output.contains(QStringLiteral("RemoteBindAddress"))) << first.output.toStdString();

    // The administrator's own things: a [Login] section, a backup folder and a private file.
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n[Login]\nSupervisorInitialPassword=hers\n");
    }
    const QString backup = work + QStringLiteral("/Backup");
    const QString privateFile = work + QStringLiteral("/Databases.xml");
    ASSERT_TRUE(QDir().mkpath(backup));
    ASSERT_EQ(::chown(QFile::encodeName(backup).constData(), adminUid, firebirdGid), 0);
    // Modes closed to the group: a run that reset permissions across the folder would show up in
    // the comparison.
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0700), 0);
    {
        QFile f(privateFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<list/>");
    }
    ASSERT_EQ(::chown(QFile::encodeName(privateFile).constData(), adminUid, adminUid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);

    // Taken after the additions above, so the second run is measured against them too.
    const QByteArray iniBefore = contents(ini);
    const QByteArray sysdbaBefore = contents(sysdbaFile);
    // The settings file stays last, because ownersBefore.last() is used for it at the end.
    const QStringList paths{work, work + QStringLiteral("/Data"), backup, privateFile, ini};
    QList<Owner> ownersBefore;
    for (const QString &p : paths)
        ownersBefore << ownerOf(p);

    const RunResult second = runScript(root.path(), {QStringLiteral("nobody")});
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(contents(ini), iniBefore);
    EXPECT_EQ(contents(sysdbaFile), sysdbaBefore);
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ownerOf(paths[i]), ownersBefore[i]) << paths[i].toStdString();
    // The kept password must not be shown in the output either.
    EXPECT_FALSE(second.output.contains(QStringLiteral("Sys-1"))) << second.output.toStdString();

    // A password given replaces only itself.
    const RunResult third = runScript(root.path(), {QStringLiteral("nobody"), QString(), QStringLiteral("Prog-2")});
    ASSERT_EQ(third.exitCode, 0) << third.output.toStdString();
    QByteArray expected = iniBefore;
    // The search text includes the old value, so the AdminPassword line, which holds Sys-1, is not
    // touched. The rest must match byte for byte, with the added [Login] section.
    expected.replace("Password=Prog-1", "Password=Prog-2");
    EXPECT_EQ(contents(ini), expected);
    EXPECT_EQ(contents(sysdbaFile), sysdbaBefore);
    EXPECT_EQ(ownerOf(ini), ownersBefore.last());
}
