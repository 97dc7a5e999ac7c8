/*
 * Prepares and dismantles a per-test office, and gives tests helpers to create companies and check
 * how a connection reaches the server. SetUp writes the installation settings before pointing the
 * process-wide AppPaths at that folder, so call admin() only after it. The session, work folder
 * and dialog answerer are global state shared with other tests.
 */
#include "tests/server/ServerOffice.h"

#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/CompanyCreator.h"
#include "data/session/Login.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/PasswordHash.h"
#include "shell/AppPaths.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"
#include "tests/common/TestSupport.h"

#include <QDir>

namespace testsupport {

void ServerOffice::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The login writes a value of the desktop's settings: keep it in the test's folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    PasswordHash::setIterationsForNewHashes(1000);
    workDir = dir.filePath("work");
    dataDir = workDir + QStringLiteral("/Data");
    QDir().mkpath(dataDir);
    server().writeInstallSettings(workDir);
    AppPaths::setWorkDir(workDir + u'/');
    // Replaces the global session so that no identity from an earlier test carries over.
    Session() = SessionIdentity();
    dm = std::make_unique<DataModule>();
    dm->TemplatePath = buildDir() + QStringLiteral("/app/System.gdb");
    answerFromQueue(messages, answers);
}

void ServerOffice::TearDown()
{
    // The answerer was set up with this fixture's messages and answers, so it must go before they
    // are destroyed.
    MessageDialog::setAnswerer(nullptr);
    dm.reset();
    AppPaths::setWorkDir({});
}

AdminContext ServerOffice::admin() const
{
    AdminContext c = AdminContext::standard();
    c.programDir = buildDir() + QStringLiteral("/app");
    c.workingDate = 14030512;
    return c;
}

QString remoteProtocol(fb::Attachment &db)
{
    // CURRENT_CONNECTION narrows the monitoring table to the row of db itself; COALESCE turns a
    // null protocol into an empty string.
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr,
                              "SELECT TRIM(COALESCE(MON$REMOTE_PROTOCOL, '')) FROM MON$ATTACHMENTS "
                              "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
            .toString();
    });
}

QString ServerOffice::createCompanyThrough(const AdminContext &ctx, const QString &caption, const QString &fileName,
                                          const QString &password, bool openTables)
{
    CompanyCreator creator(ctx);
    if (openTables)
        creator.openTables = AdminWindow::openWithDataModule;
    CreateRequest r;
    r.name = caption;
    r.yearText = QStringLiteral("1403");
    r.user = SupervisorName();
    r.password = password;
    r.fileName = fileName;
    const CreateOutcome out = creator.run(r);
    // EXPECT rather than ASSERT, because ASSERT needs a void function; after a failure the path is
    // still returned.
    EXPECT_TRUE(out.ok) << messages.join(u'|').toStdString();
    return out.path;
}

QString ServerOffice::protocolOfDataModule() { return remoteProtocol(dm->DB); }

} // namespace testsupport
