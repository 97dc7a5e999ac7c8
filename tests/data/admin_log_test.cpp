// The administration log keeps what became of each company's file: made,
// copied, deleted, upgraded, with the database user it was done as and the
// system user who ran the program.
#include "data/admin/CompanyCreator.h"
#include "data/admin/CompanyDelete.h"
#include "data/session/PasswordHash.h"
#include "shell/MessageDialog.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "data/SessionIdentity.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(AdministrationLog, NamesTheFileAndTheUsersOfEveryCompanyMadeCopiedOrDeleted)
{
    PasswordHash::setIterationsForNewHashes(1000);
    AdminFolders f;
    // The embedded engine signs in as SYSDBA where the settings name nobody.
    const QString users = QStringLiteral(" - database user SYSDBA - system user ");
    MessageLog messages(MsgYes);
    const CategoryLog log("pelmaraan.administration");

    const CreateOutcome made =
        CompanyCreator(f.ctx).run(emptyCompanyRequest(QStringLiteral("شرکت الف"), QStringLiteral("ALEF"), QStringLiteral("pw")));
    ASSERT_TRUE(made.ok) << messages.last().text.toStdString();
    ASSERT_EQ(log.lines.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("company created: ") + made.path + users)) << log.text().toStdString();

    CreateRequest copy = emptyCompanyRequest(QStringLiteral("شرکت ب"), QStringLiteral("BE"));
    copy.copy = true;
    copy.sourceCaption = QStringLiteral("شرکت الف");
    copy.sourcePassword = QStringLiteral("pw");
    const CreateOutcome copied = CompanyCreator(f.ctx).run(copy);
    ASSERT_TRUE(copied.ok) << messages.last().text.toStdString();
    ASSERT_EQ(log.lines.size(), 2) << log.text().toStdString();
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("company copied from شرکت الف into: ") + copied.path + users))
        << log.text().toStdString();

    // Deleting signs in as the administrator.
    ASSERT_TRUE(CompanyDelete(f.ctx).run({QStringLiteral("شرکت الف"), SupervisorName(), QStringLiteral("pw")}))
        << messages.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(made.path));
    ASSERT_EQ(log.lines.size(), 3) << log.text().toStdString();
    EXPECT_TRUE(log.lines[2].startsWith(QStringLiteral("company deleted: ") + made.path + users))
        << log.text().toStdString();

    // A refused making logs nothing of a company.
    EXPECT_FALSE(CompanyCreator(f.ctx).run(emptyCompanyRequest(QStringLiteral("شرکت ب"), QStringLiteral("BE2"), QStringLiteral("pw"))).ok);
    EXPECT_EQ(log.lines.size(), 3) << log.text().toStdString();
}
