// The tests' private server: ours, on loopback, on a port of its own.
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/DbService.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/PrivateFirebirdServer.h"
#include "tests/server/ServerOffice.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Proves that connections reach the fixture's own Firebird process over loopback, and that this
// process can be stopped and started again without losing its databases. The helper asks the
// engine about the current connection, and the tests compare the process id it reports with the
// one the fixture holds. Both tests take the server from the same shared accessor, so the one that
// stops it has to start it again.
QVariantList whoServesMe(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // CURRENT_CONNECTION narrows the monitoring table to the caller's own row, so front() has
        // a row to take. Callers read the columns by position: 0 process id, 1 protocol, 2
        // address.
        return fb::queryRows(db, tr,
                             "SELECT MON$SERVER_PID, TRIM(MON$REMOTE_PROTOCOL), TRIM(MON$REMOTE_ADDRESS) "
                             "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
            .front();
    });
}

} // namespace

TEST(PrivateServer, AnswersOnLoopbackAndIsNotTheMachinesServer)
{
    PrivateFirebirdServer &server = PrivateFirebirdServer::shared();
    ASSERT_TRUE(server.running());
    EXPECT_NE(server.port(), 3050) << "the machine's own server keeps its port";
    TempDatabase scratch("reach");
    scratch.db().detach();

    fb::Attachment db;
    db.attach(server.connection(scratch.path()), server.admin());
    const QVariantList me = whoServesMe(db);
    EXPECT_EQ(me.value(0).toLongLong(), server.processId()) << "served by the fixture's own process";
    EXPECT_EQ(me.value(1).toString(), "TCPv4");
    EXPECT_TRUE(me.value(2).toString().startsWith("127.0.0.1/")) << me.value(2).toString().toStdString();
    db.detach();

    // A Firebird service of the machine, if one listens on the usual port,
    // does not know the fixture's administrator password.
    if (DbService::portOpen(QStringLiteral("127.0.0.1"), 3050)) {
        fb::Attachment other;
        EXPECT_THROW(other.attach(QStringLiteral("127.0.0.1/3050:") + scratch.path(), server.admin()), fb::DbError);
    }
}

TEST(PrivateServer, ComesBackAfterAStopWithItsDatabases)
{
    PrivateFirebirdServer &server = PrivateFirebirdServer::shared();
    TempDatabase scratch("back");
    scratch.db().detach();
    // Taken before the stop, to be compared with the id after the restart.
    const qint64 before = server.processId();
    // The start-up's database service check sees what the server does.
    DbService::Config service;
    service.server = server.host();
    service.port = server.port();
    EXPECT_EQ(DbService::status(service), DbService::Status::Running);
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(DbService::status(service), DbService::Status::Stopped);
    EXPECT_FALSE(DbService::ensureRunning(service)) << "no start program configured: nothing starts it";
    fb::Attachment refused;
    EXPECT_THROW(refused.attach(server.connection(scratch.path()), server.admin()), fb::DbError);
    server.start();
    ASSERT_TRUE(server.running());
    EXPECT_NE(server.processId(), before);
    fb::Attachment db;
    // Opening the same path again shows that the database outlived the process that first served
    // it.
    db.attach(server.connection(scratch.path()), server.admin());
    EXPECT_EQ(whoServesMe(db).value(0).toLongLong(), server.processId());
}
