#pragma once
// An office on the tests' private Firebird server: a working folder whose
// installation settings name the server and its administrator, a data folder
// the server serves, a data module, and the administration's context built
// from those settings as the program builds it.
#include "data/DataModule.h"
#include "data/admin/AdminContext.h"
#include "tests/common/PrivateFirebirdServer.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class ServerOffice : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PrivateFirebirdServer &server() { return PrivateFirebirdServer::shared(); }
    // The administration's context of this office (AdminContext::standard()
    // with the build's program folder).
    AdminContext admin() const;
    // The remote protocol of the data module's own connection ("TCPv4" over
    // the server, empty embedded).
    QString protocolOfDataModule();
    // Creates a company through the server as the administration `ctx` does
    // (fiscal year 1403, the supervisor with `password`), its tables opened by
    // the data module when `openTables`; its database file (a failure is one).
    QString createCompanyThrough(const AdminContext &ctx, const QString &caption, const QString &fileName,
                                 const QString &password, bool openTables);

    QTemporaryDir dir;
    QString workDir, dataDir;
    std::unique_ptr<DataModule> dm;
    QStringList messages;
    std::deque<int> answers;
};

// The remote protocol of a connection, as the server's monitoring tables report it.
QString remoteProtocol(fb::Attachment &db);

} // namespace testsupport
