#include "tests/server/ServerOffice.h"

#include "data/SessionIdentity.h"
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
    Session() = SessionIdentity();
    dm = std::make_unique<DataModule>();
    dm->TemplatePath = buildDir() + QStringLiteral("/app/System.gdb");
    answerFromQueue(messages, answers);
}

void ServerOffice::TearDown()
{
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
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr,
                              "SELECT TRIM(COALESCE(MON$REMOTE_PROTOCOL, '')) FROM MON$ATTACHMENTS "
                              "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
            .toString();
    });
}

QString ServerOffice::protocolOfDataModule() { return remoteProtocol(dm->DB); }

} // namespace testsupport
