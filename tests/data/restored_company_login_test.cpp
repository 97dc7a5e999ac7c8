// A company restored under a file name of its own is offered by the login at
// once and reached by keys; it takes its company's name at the first login.
#include "data/SessionIdentity.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/Attachment.h"
#include "data/session/CompanyList.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/LoginWindow.h"
#include "data/session/PasswordHash.h"
#include "shell/MessageDialog.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Tab (or Shift+Tab) until `target` has the keyboard; false when it never does.
bool tabTo(QWidget *target, bool backwards)
{
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
        pressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() == target;
}

} // namespace

TEST(RestoredCompanyLogin, ACompanyRestoredUnderANewNameIsOfferedAtOnceAndNamedAtItsFirstLogin)
{
    PasswordHash::setIterationsForNewHashes(1000);
    AdminFolders f;
    qputenv("XDG_CONFIG_HOME", (f.root() + QStringLiteral("/config")).toLocal8Bit());
    MessageLog log(MsgYes);
    addCompany(f.ctx, QStringLiteral("AFTAB"), QStringLiteral("آفتاب"), 3, QStringLiteral("pw"));
    BackupRequest br;
    br.database = f.ctx.databaseFile(QStringLiteral("AFTAB"));
    br.shortName = QStringLiteral("AFTAB");
    br.targetFolder = f.folder(QStringLiteral("target"));
    const BackupOutcome b = CompanyBackup(f.ctx).run(br);
    ASSERT_TRUE(b.ok);
    const QString copy = f.folder(QStringLiteral("copy")) + QStringLiteral("/AFTAB2.g01");
    ASSERT_TRUE(QFile::copy(b.files[0], copy));
    const RestoreOutcome r = CompanyRestore(f.ctx).run({copy, false, false, QStringLiteral("pw")});
    ASSERT_TRUE(r.ok) << log.last().text.toStdString();
    ASSERT_TRUE(QFile::exists(f.ctx.dataDir + QStringLiteral("/AFTAB2.gdb")));
    log.clear();

    fb::Attachment db;
    LoginBackend backend;
    backend.attachment = [&] { return &db; };
    backend.connect = [&](const QString &c) { db.attach(c); };
    backend.disconnect = [&] { if (db.isAttached()) db.detach(); };
    backend.isConnected = [&] { return db.isAttached(); };
    Session() = SessionIdentity();
    LoginWindow w(backend);
    w.controller().setFolders(f.ctx.registryFile(), f.ctx.dataDir);
    w.show();
    QApplication::setActiveWindow(&w);
    settleKeys();

    // Offered at once, beside the company it came from.
    const QString unknown = CompanyList::unknownLabel(QStringLiteral("AFTAB2"));
    EXPECT_EQ(unknown, QStringLiteral(" نام نامشخص :<AFTAB2>"));
    ASSERT_GE(w.ComboComp->findText(unknown), 0);
    EXPECT_GE(w.ComboComp->findText(QStringLiteral("آفتاب")), 0);

    // A company file put into Data/ while the window is open shows when the
    // box drops down (Alt+Down); the arrows and Enter in the list choose the
    // restored company, which connects and takes its company's name.
    ASSERT_TRUE(QFile::copy(f.ctx.databaseFile(QStringLiteral("AFTAB")), f.ctx.dataDir + QStringLiteral("/AFTAB3.gdb")));
    ASSERT_TRUE(tabTo(w.ComboComp, true)) << focusedName();
    EXPECT_LT(w.ComboComp->findText(CompanyList::unknownLabel(QStringLiteral("AFTAB3"))), 0);
    pressKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_GE(w.ComboComp->findText(CompanyList::unknownLabel(QStringLiteral("AFTAB3"))), 0);
    ASSERT_EQ(w.ComboComp->itemText(0), unknown) << "the list is sorted";
    // Up in the open list to the restored company (the first item), then Enter.
    for (int i = 0; i < 4 && w.ComboComp->view()->currentIndex().data().toString() != unknown; ++i)
        pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(Session().Label_db.endsWith(QStringLiteral("AFTAB2.gdb")))
        << Session().Label_db.toStdString() << " focus " << focusedName() << " index " << w.ComboComp->currentIndex();
    ASSERT_TRUE(db.isAttached());
    EXPECT_EQ(w.ComboComp->currentText(), QStringLiteral("آفتاب (2)"));

    ASSERT_TRUE(tabTo(w.Password, false)) << focusedName();
    typeKeys(QStringLiteral("pw"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted) << (log.count() ? log.last().text.toStdString() : std::string());
    EXPECT_EQ(Session().Label_Alias, QStringLiteral("AFTAB2"));

    // The registry keeps the name for the next login.
    DatabaseRegistry reg;
    reg.load(f.ctx.registryFile());
    const int row = reg.indexOfLabel(QStringLiteral("آفتاب (2)"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(reg.rows()[row].SNam, QStringLiteral("AFTAB2"));
    if (db.isAttached())
        db.detach();
}
