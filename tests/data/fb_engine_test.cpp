#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <ibase.h>

using namespace fb;

TEST(FbEngine, RootHoldsSuperClassicConfigAndLinks)
{
    testsupport::prepareTestEngine();
    const QString root = engineRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), root);
    QFile conf(root + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conf.readAll().contains("ServerMode = SuperClassic"));
    for (const char *name : {"plugins", "intl", "firebird.msg", "plugins.conf"}) {
        const QFileInfo link(root + u'/' + QLatin1String(name));
        EXPECT_TRUE(link.isSymLink()) << name;
        EXPECT_EQ(link.symLinkTarget(), firebirdInstallDir() + u'/' + QLatin1String(name));
    }
    // Asking again changes nothing.
    EXPECT_EQ(prepareEngine(QStringLiteral("/somewhere/else")), root);
}

TEST(FbEngine, TheInstalledEngineIsFoundBesideTheClientLibrary)
{
    // Debian keeps it under the client library's multiarch folder, whatever the processor.
    const QString dir = firebirdInstallDir();
    EXPECT_TRUE(dir.endsWith(QStringLiteral("/firebird/3.0"))) << dir.toStdString();
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/plugins")).isDir()) << dir.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/firebird.msg")));
}

TEST(FbEngine, ConnectionTargets)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
        const char *path;
    };
    const Case cases[] = {
        {"/data/co.fdb", "", 0, "/data/co.fdb"},
        {"server:/data/co.fdb", "server", 0, "/data/co.fdb"},
        {"127.0.0.1/3051:/data/co.fdb", "127.0.0.1", 3051, "/data/co.fdb"},
        {"C:/data/co.fdb", "", 0, "C:/data/co.fdb"},
    };
    for (const Case &c : cases) {
        const ConnectionTarget t = ConnectionTarget::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(t.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(t.port, c.port) << c.text;
        EXPECT_EQ(t.path, QString::fromLatin1(c.path)) << c.text;
        EXPECT_EQ(t.isEmbedded(), QByteArray(c.host).isEmpty());
        EXPECT_EQ(t.toString(), QString::fromLatin1(c.text));
    }
}

// Another process (isql with the same engine root) opens the same file while
// this one holds it open, and each sees what the other committed.
TEST(FbEngine, TwoProcessesShareOneEmbeddedFile)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb is not installed";
    testsupport::TempDatabase t;
    runScript(t.db(), QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1);"));

    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), t.path()});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), engineRoot());
    p.setProcessEnvironment(env);
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write("SELECT 'rows=' || COUNT(*) FROM T; INSERT INTO T VALUES (2); COMMIT; QUIT;\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("rows=1"))) << out.toStdString();

    Transaction tr(t.db(), TransactionOptions::readOnlyCommitted());
    EXPECT_EQ(queryValue(t.db(), tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

// Company files keep forced writes; the test fixture's scratch files do not.
TEST(FbEngine, CreatedDatabaseSettings)
{
    testsupport::TempDatabase scratch;
    fb::Attachment real;
    const QString path = scratch.folder() + QStringLiteral("/real.fdb");
    real.create(path);
    const QString sql = QStringLiteral(
        "SELECT MON$FORCED_WRITES, MON$PAGE_SIZE, MON$SQL_DIALECT, "
        "(SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE) FROM MON$DATABASE");
    const QVariantList r = queryRows(real, sql).at(0);
    EXPECT_EQ(r[0].toInt(), 1);
    EXPECT_EQ(r[1].toInt(), 8192);
    EXPECT_EQ(r[2].toInt(), 3);
    EXPECT_EQ(r[3].toString(), QStringLiteral("UTF8"));
    EXPECT_EQ(queryRows(scratch.db(), sql).at(0)[0].toInt(), 0);
    real.dropDatabase();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(real.isAttached());
}

// The client library shuts the engine down by itself when the process gets
// SIGTERM or SIGINT, on a thread of its own that races the program's own
// ending and its exit. The program ends itself on those signals: the
// library's shutdown is refused and the company stays attached until the
// program lets it go.
TEST(FbEngine, TheClientLibrarysShutdownOnASignalIsRefused)
{
    testsupport::TempDatabase t;
    runScript(t.db(), QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1);"));
    fb_shutdown(0, fb_shutrsn_signal);
    EXPECT_TRUE(t.db().isAttached());
    EXPECT_EQ(queryValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}
