// The administration windows over their plain classes (offscreen).
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyUpgrade.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "shell/AppPaths.h"
#include "shell/MessageDialog.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/MessageLog.h"
#include "tests/common/WindowControls.h"
#include "tests/data/AdminTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace testsupport;

namespace {

// The program's working folder is the test's own.
class WindowsTest : public ::testing::Test {
protected:
    // The windows are built without a context argument, so this process-wide folder is how they
    // reach the test's own files. It has to be set before a test body constructs a window.
    void SetUp() override { AppPaths::setWorkDir(f.ctx.workDir); }
    // Runs while f still exists, so the shared path is emptied before the folder it named goes
    // away and the next test starts without it.
    void TearDown() override { AppPaths::setWorkDir(QString()); }

    // Company ACME with `vouchers` vouchers is the session's company; the
    // folder chosen for its backups.
    QString sessionCompany(int vouchers)
    {
        // The password given here is the one a restore of this company has to present later, see
        // RestoreWindowCancelKeepsTheExistingDatabase.
        addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), vouchers, QStringLiteral("pw"));
        // Stands in for a login: BackupWindow is handed no company, so a test of it must fill the
        // session first.
        Session().Label_db = f.ctx.databaseFile(QStringLiteral("ACME"));
        Session().Label_Alias = QStringLiteral("ACME");
        return f.folder(QStringLiteral("target"));
    }

    // Company ACME registered, and a folder holding a backup file of it.
    QString acmeBackupFolder()
    {
        addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 0, QStringLiteral("pw"));
        const QString folder = f.folder(QStringLiteral("disk"));
        // Opening for writing is enough to create the file, which stays empty. An empty return
        // value means it could not be created, and callers assert on that before using the path.
        // The lower-case name differs on purpose from the registered ACME.
        QFile file(folder + QStringLiteral("/acme.g01"));
        return file.open(QIODevice::WriteOnly) ? folder : QString();
    }

    // A new fixture object is built for each test, so companies registered in one test are not in
    // the list of the next.
    AdminFolders f;
};

} // namespace

// Walks the chain of dependent boxes in both directions. The copy box opens the source company and
// the chart box, a ticked chart opens the sub-subsidiaries, and the current vouchers open only
// further down the chain. The steps build on each other, so their order matters.
TEST_F(WindowsTest, CopyBoxesFollowEachOther)
{
    CreateCompanyWindow w;
    w.show();
    EXPECT_FALSE(w.sourceCompanyChoice->isEnabled());
    EXPECT_FALSE(w.copyChartBox->isEnabled());
    EXPECT_TRUE(w.copyChartBox->isChecked()); // ticked from the start, also while disabled
    EXPECT_FALSE(w.copySubSubsidiariesBox->isEnabled());
    EXPECT_FALSE(w.copySubSubsidiariesBox->isChecked()); // a disabled box after it is unchecked
    EXPECT_EQ(w.user->text(), SupervisorName());
    // No company was added in this test, so this is the name suggested for a first one.
    EXPECT_EQ(w.fileNameEdit->text(), QStringLiteral("SYSTEM1"));

    // setChecked emits the toggle signal directly, so the dependent boxes can be checked on the
    // next line without running the event loop.
    w.copyFromCompanyBox->setChecked(true);
    EXPECT_TRUE(w.sourceCompanyChoice->isEnabled());
    EXPECT_TRUE(w.copyChartBox->isEnabled());
    EXPECT_TRUE(w.copyChartBox->isChecked());
    EXPECT_TRUE(w.copySubSubsidiariesBox->isEnabled());
    // The chart alone is not enough for vouchers; the box opens once the sub-subsidiaries and the
    // detail accounts are ticked as well.
    EXPECT_FALSE(w.copyCurrentVouchersBox->isEnabled());
    w.copySubSubsidiariesBox->setChecked(true);
    w.copyDetailAccountsBox->setChecked(true);
    EXPECT_TRUE(w.copyCurrentVouchersBox->isEnabled());
    // Ticked first so that the cascade below has something to clear; otherwise the unchecked state
    // would prove nothing.
    w.copyOtherVouchersBox->setChecked(true);
    // Taking the chart away takes the vouchers with it.
    w.copyChartBox->setChecked(false);
    EXPECT_FALSE(w.copySubSubsidiariesBox->isChecked());
    EXPECT_FALSE(w.copyOtherVouchersBox->isChecked());
    EXPECT_FALSE(w.copyOtherVouchersBox->isEnabled());
    // Unticking the copy keeps the chart box as the user left it.
    w.copyFromCompanyBox->setChecked(false);
    // The chart box began ticked and was unticked by hand above. Finding it still unticked shows
    // that switching the copy off disables the box without restoring its starting value.
    EXPECT_FALSE(w.copyChartBox->isEnabled());
    EXPECT_FALSE(w.copyChartBox->isChecked());
}

// Each administration dialog carries the controls its description names,
// with their captions; the source company's labels follow the copy box.
TEST_F(WindowsTest, EveryDialogCarriesTheControlsItsDescriptionNames)
{
    CreateCompanyWindow create;
    // The captions mix Arabic and Persian forms of the letters yeh and kaf. QString compares code
    // units, so a caption retyped with the other form looks the same and still fails.
    EXPECT_EQ(create.windowTitle(), QStringLiteral("ايجاد بانك اطلاعاتي جديد"));
    // Controls are looked up by object name. A second string in an entry is the expected caption,
    // and entries without one state no caption.
    expectControls(&create, {
        {QStringLiteral("name")}, {QStringLiteral("MaskSal")}, {QStringLiteral("user")}, {QStringLiteral("Password")},
        {QStringLiteral("fname")},
        {QStringLiteral("CB_Copy"), QStringLiteral("انتقال اطلاعات از یک بانک اطلاعاتی موجود در این بانک اطلاعاتی جدید")},
        {QStringLiteral("Combo_Comp")}, {QStringLiteral("Label_Comp")}, {QStringLiteral("Edit_Pass")}, {QStringLiteral("Label_Pass")},
        {QStringLiteral("CB_Hesab"), QStringLiteral("انتقال سرفصلهای حسابداری (گروه، کل، معین)")},
        {QStringLiteral("CB_JozMoin"), QStringLiteral("انتقال سرفصلهای جزء معین")},
        {QStringLiteral("CB_Tafsili"), QStringLiteral("انتقال سرفصلهای تفصیلی")},
        {QStringLiteral("CB_Sanad_Jari"), QStringLiteral("انتقال اسناد حسابداری دوره مالی جاری (در صورت وجود)")},
        {QStringLiteral("CB_Sanad_Sayer"), QStringLiteral("انتقال اسناد حسابداری سایر دوره های مالی (در صورت وجود)")},
        {QStringLiteral("Label6")}, {QStringLiteral("BitBtn2"), QStringLiteral("ايجاد")}, {QStringLiteral("BitBtn1"), QStringLiteral("انصراف")},
    });
    create.show();
    // Looked up as plain QWidget, because only the enabled state matters and the test then does
    // not depend on the label's exact class.
    auto *sourceLabel = create.findChild<QWidget *>(QStringLiteral("Label_Comp"));
    auto *passwordLabel = create.findChild<QWidget *>(QStringLiteral("Label_Pass"));
    ASSERT_TRUE(sourceLabel && passwordLabel);
    EXPECT_FALSE(sourceLabel->isEnabled());
    EXPECT_FALSE(passwordLabel->isEnabled());
    create.copyFromCompanyBox->setChecked(true);
    EXPECT_TRUE(sourceLabel->isEnabled());
    EXPECT_TRUE(passwordLabel->isEnabled());
    create.copyFromCompanyBox->setChecked(false);
    EXPECT_FALSE(sourceLabel->isEnabled());
    create.hide();

    // The two names need no database behind them here, as the upgrade is never started and only
    // the controls are read.
    UpgradeWindow upgrade(QStringLiteral("old.gdb"), QStringLiteral("new.gdb"));
    EXPECT_EQ(upgrade.windowTitle(), QStringLiteral("بروز رسانی بانک اطلاعاتی"));
    expectControls(&upgrade, {{QStringLiteral("DBSource")}, {QStringLiteral("DBDestination")},
                              {QStringLiteral("Button1"), QStringLiteral("بروز رسانی")},
                              {QStringLiteral("BitBtn1"), QStringLiteral("انصراف")},
                              {QStringLiteral("Label3"), QStringLiteral("پیشرفت عملیات")}, {QStringLiteral("Label4")},
                              {QStringLiteral("PBTotal")}, {QStringLiteral("PBBatchmove")}});

    // Shared by the delete and repair windows, which use the same object names for these controls.
    // Their main button BitBtn1 has a different caption in each, so it is checked separately.
    const QList<NamedControl> supervisorBoxes = {{QStringLiteral("DBName")}, {QStringLiteral("Supervisor")},
                                                 {QStringLiteral("Password")}, {QStringLiteral("BitBtn2"), QStringLiteral("انصراف")}};
    DeleteCompanyWindow del;
    EXPECT_EQ(del.windowTitle(), QStringLiteral("حذف كامل يك بانك اطلاعاتي"));
    expectControls(&del, supervisorBoxes);
    // The trailing space belongs to the expected caption.
    expectControls(&del, {{QStringLiteral("BitBtn1"), QStringLiteral("حذف كامل بانك اطلاعات ")}});
    RepairWindow repair;
    EXPECT_EQ(repair.windowTitle(), QStringLiteral("تعمیر يك بانك اطلاعاتي"));
    expectControls(&repair, supervisorBoxes);
    expectControls(&repair, {{QStringLiteral("BitBtn1"), QStringLiteral("ترمیم بانک اطلاعاتی ")}, {QStringLiteral("statusLine")}});

    BackupWindow backup;
    EXPECT_EQ(backup.windowTitle(), QStringLiteral("تهيه پشتيبان اطلاعات ( Backup )"));
    expectControls(&backup, {{QStringLiteral("Edit1")}, {QStringLiteral("PB1")},
                             {QStringLiteral("BitBtn1"), QStringLiteral("تهيه پشتيبان")},
                             {QStringLiteral("BitBtn2"), QStringLiteral("انصراف")}});
    // Backup and restore use different scales for their bars, 10000 here and 100000 below. Code
    // that compares progress should therefore go by maximum() and not by a fixed number.
    EXPECT_EQ(backup.progressBar->maximum(), 10000);
    RestoreWindow restore;
    EXPECT_EQ(restore.windowTitle(), QStringLiteral("بازيابي پشتيبان ( Restore )"));
    expectControls(&restore, {{QStringLiteral("CompanyBox")}, {QStringLiteral("DateBox")}, {QStringLiteral("TimeBox")},
                              {QStringLiteral("BitBtn1"), QStringLiteral("بازيابي پشتيبان")},
                              {QStringLiteral("BitBtn2"), QStringLiteral("انصراف")}});
    EXPECT_EQ(restore.progressBar->maximum(), 100000);
}

TEST_F(WindowsTest, CreateWindowRefusesAFileNameThatLeavesTheFolder)
{
    // Created before the window so that messages are recorded from its construction on; MsgYes is
    // the reply it is set up with.
    MessageLog log(MsgYes);
    CreateCompanyWindow w;
    w.show();
    // Name and year are filled in so that the file name is left as the reason for the refusal.
    w.name->setText(QStringLiteral("نمونه"));
    w.yearEdit->setText(QStringLiteral("1403"));
    // Joined to the data folder, this would resolve to a file named x one level above it.
    w.fileNameEdit->setText(QStringLiteral("../x"));
    w.create();
    EXPECT_EQ(log.last().text, QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "));
    EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Files).isEmpty());
}

TEST_F(WindowsTest, SupervisorDialogsOfferTheRegisteredDatabases)
{
    MessageLog log(MsgYes);
    {
        // No list of companies yet.
        DeleteCompanyWindow del;
        // The complaint comes from showing the window, since no company has been added and no list
        // written yet. The inner block destroys this window before the list exists.
        del.show();
        EXPECT_EQ(log.last().text, QStringLiteral("فايل مشخصات شركتها قابل دسترسي نيست"));
    }
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 0, QStringLiteral("pw"));
    DatabaseRegistry reg;
    // Loading first keeps ACME's row in the list; saving a registry that held only the new row
    // would leave one entry where two are expected.
    reg.load(f.ctx.registryFile());
    RegistryRow remote;
    remote.SNam = QStringLiteral("N~TFAR");
    remote.SLabel = QStringLiteral("دور");
    // A host name and a colon before the path is Firebird's form for a database on another
    // machine.
    remote.Path = QStringLiteral("server.example:/data/far.gdb");
    reg.append(remote);
    // The windows are not given this object, so the added row reaches them only through the saved
    // file.
    ASSERT_TRUE(reg.save());

    DeleteCompanyWindow del;
    del.show();
    EXPECT_EQ(del.DBName->count(), 2); // local and network entries alike
    EXPECT_EQ(del.Supervisor->text(), SupervisorName());
    RepairWindow repair;
    repair.show();
    // Of the two registered rows only ACME remains. The count is asserted because the next line
    // reads item 0.
    ASSERT_EQ(repair.DBName->count(), 1); // only databases of this machine
    EXPECT_EQ(repair.DBName->itemText(0), QStringLiteral("الف"));
}

// The company is found from the file's name, ignoring case: acme.g01 leads to ACME, whose
// registered label is shown. OTHER is not registered, so the placeholder for an unknown company
// appears instead.
TEST_F(WindowsTest, RestoreWindowNamesTheCompanyOfTheChosenFile)
{
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 0, QStringLiteral("pw"));
    const QString folder = f.folder(QStringLiteral("disk"));
    for (const char *n : {"acme.g01", "OTHER.GBK"}) {
        // The files are created empty, so nothing inside them could tell the window which company
        // they belong to.
        QFile file(folder + u'/' + QLatin1String(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    RestoreWindow w;
    // Called directly in place of picking a file in a dialog, and the window need not be shown for
    // it.
    w.FileChosen(folder + QStringLiteral("/acme.g01"));
    EXPECT_EQ(w.CompanyBox->text(), QStringLiteral("الف"));
    // The file has just been made, so the date depends on the day of the run and only its length
    // is fixed: four digits of year, two each of month and day, and two separators make 10.
    EXPECT_EQ(w.DateBox->text().size(), 10);
    w.FileChosen(folder + QStringLiteral("/OTHER.GBK"));
    EXPECT_EQ(w.CompanyBox->text(), QStringLiteral("< شركت نامشخص >"));
}

// The path is typed as well as picked; without one the refusal comes with
// nothing shown as done.
TEST_F(WindowsTest, RestoreWindowTakesATypedPathAndRefusesNoneBeforeAnyProgress)
{
    const QString folder = acmeBackupFolder();
    ASSERT_FALSE(folder.isEmpty());
    MessageLog log(MsgYes);
    RestoreWindow w;
    w.show();
    // Keyboard focus belongs to the active window, so without this the setFocus below would not
    // give the box real focus.
    QApplication::setActiveWindow(&w);
    w.FileName->setFocus();
    // Asserted because keys sent to a read-only box would change nothing and the later checks
    // would fail for a misleading reason.
    ASSERT_FALSE(w.FileName->isReadOnly());
    QTest::keyClicks(w.FileName, folder + QStringLiteral("/acme.g01"));
    // Typing alone only changes the text. Moving the focus away is when a line edit reports that
    // editing is finished, and the company is looked up by then.
    QTest::keyClick(w.FileName, Qt::Key_Tab);
    EXPECT_EQ(w.CompanyBox->text(), QStringLiteral("الف"));
    EXPECT_TRUE(w.findChild<QGroupBox *>(QStringLiteral("InfoPanel"))->isVisible());

    w.FileName->clear();
    // click() does not move the focus, so the refusal cannot depend on the path box having been
    // left first.
    w.restoreButton->click();
    EXPECT_EQ(log.last().text, QStringLiteral("ابتدا محل فايل پشتيبان را مشخص نمائيد"));
    EXPECT_EQ(w.progressBar->value(), 0);
    EXPECT_TRUE(w.isVisible());
    // A typed path that names no file is refused the same way.
    log.clear();
    QTest::keyClicks(w.FileName, folder + QStringLiteral("/nothing.g01"));
    w.restoreButton->click();
    EXPECT_EQ(log.last().text, QStringLiteral("ابتدا محل فايل پشتيبان را مشخص نمائيد"));
    EXPECT_EQ(w.progressBar->value(), 0);
    // The log was cleared before the second attempt, so one entry means the refusal was told once,
    // with no second message from the path box.
    EXPECT_EQ(log.count(), 1);
}

// Enter in the path box takes the path and goes on past the browse button to
// the password, half a path never stays behind.
TEST_F(WindowsTest, RestoreWindowEnterInThePathTakesItAndGoesOnToThePassword)
{
    const QString folder = acmeBackupFolder();
    ASSERT_FALSE(folder.isEmpty());
    MessageLog log(MsgYes);
    RestoreWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.FileName->setFocus();
    QTest::keyClicks(w.FileName, folder + QStringLiteral("/acme.g01"));
    QTest::keyClick(w.FileName, Qt::Key_Return);
    // The next stop in plain tab order would be the browse button; Enter has to skip it.
    EXPECT_EQ(QApplication::focusWidget(), w.Password);
    EXPECT_EQ(w.CompanyBox->text(), QStringLiteral("الف"));
    EXPECT_TRUE(w.findChild<QGroupBox *>(QStringLiteral("InfoPanel"))->isVisible());
    // The box may show the path with the platform's own separators, so it is brought back to
    // forward slashes before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(w.FileName->text()), folder + QStringLiteral("/acme.g01"));
    // In a dialog, Enter can also press the default button. No message and a window still open
    // show that the key did not start the restore.
    EXPECT_EQ(log.count(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(WindowsTest, UpgradeWindowCopiesAndReportsTheEnd)
{
    // Four vouchers in the source and none in the target, so a final count of 4 can only come from
    // the copy.
    addCompany(f.ctx, QStringLiteral("OLD"), QStringLiteral("قدیم"), 4, QStringLiteral("pw"));
    addCompany(f.ctx, QStringLiteral("NEW"), QStringLiteral("جدید"), 0, QStringLiteral("pw"));
    MessageLog log(MsgYes);
    UpgradeWindow w(f.ctx.databaseFile(QStringLiteral("OLD")), f.ctx.databaseFile(QStringLiteral("NEW")));
    w.show();
    // Returns after the copy has ended, so the result and the last message can be read straight
    // away.
    w.startUpgrade();
    EXPECT_TRUE(w.copied());
    EXPECT_EQ(log.last().text, QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی به پایان رسید"));
    // Counts over a connection of its own, which sees only what the upgrade has committed.
    fb::Attachment db;
    db.attach(f.ctx.databaseFile(QStringLiteral("NEW")));
    EXPECT_EQ(fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                                [&](fb::Transaction &tr) {
                                    return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM SANAD_M")).toInt();
                                }),
              4);
}

// A copy the engine refuses (the new company's file is no database) is told in
// Persian, the engine's words at most as detail, and the window stays open.
TEST_F(WindowsTest, UpgradeWindowTellsARefusedCopyInPersian)
{
    addCompany(f.ctx, QStringLiteral("OLD"), QStringLiteral("قدیم"), 1, QStringLiteral("pw"));
    const QString broken = f.ctx.databaseFile(QStringLiteral("OLD")) + QStringLiteral(".new");
    {
        // The inner block closes the file, and so writes out its buffer, before the engine is
        // asked to open it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(16384, 'x'));
    }
    MessageLog log(MsgYes);
    UpgradeWindow w(f.ctx.databaseFile(QStringLiteral("OLD")), broken);
    w.show();
    w.startUpgrade();
    EXPECT_FALSE(w.copied());
    // Guards the index count() - 2 below. The failure is told in two messages, first the headline
    // and then the reason.
    ASSERT_GE(log.count(), 2);
    EXPECT_EQ(log.messages().at(log.count() - 2).text, QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی با اشکال مواجه شد"));
    const QString why = log.last().text;
    ASSERT_FALSE(why.isEmpty());
    // Persian letters belong to Unicode's Arabic script, whereas an English engine text would
    // begin with a Latin letter.
    EXPECT_EQ(why.at(0).script(), QChar::Script_Arabic) << why.toStdString();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(WindowsTest, BackupWindowWritesIntoTheChosenFolder)
{
    const QString target = sessionCompany(3);
    MessageLog log(MsgYes);
    BackupWindow w;
    w.show();
    w.folderEdit->setText(target);
    w.startBackup();
    // The backup file takes its name from the session's alias, with g01 as its ending.
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/ACME.g01")));
    // Only the beginning is compared, which leaves the rest of the message free.
    EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("تهيه پشتيبان به پايان رسيد")));
    EXPECT_EQ(w.progressBar->value(), w.progressBar->maximum());
}

// Cancel while the service runs stops it and leaves nothing in the chosen
// folder; a close request waits for the work to stop, then closes the window.
TEST_F(WindowsTest, BackupWindowCancelStopsTheRunningBackup)
{
    // Both passes share this company and folder, so the first must leave the folder empty for the
    // second to start clean.
    const QString target = sessionCompany(300);
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose);
        MessageLog log(MsgYes);
        BackupWindow w;
        w.show();
        w.folderEdit->setText(target);
        // Queued before startBackup, which does not return until the work ends. The timer fires
        // from the events the window handles during the backup, so the request arrives in the
        // middle of it.
        QTimer::singleShot(0, &w, [&w, byClose] {
            if (byClose)
                w.close();
            else
                w.cancelButton->click();
        });
        w.startBackup();
        EXPECT_EQ(log.last().text, QStringLiteral("عمليات تهيه پشتيبان متوقف شد"));
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
        // Lets a close that was put off until the work stopped be carried out. Either way of
        // stopping ends with the window gone, unlike the restore window, which stays open after
        // Cancel.
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(WindowsTest, RestoreWindowCancelKeepsTheExistingDatabase)
{
    const QString target = sessionCompany(300);
    {
        // Makes a real backup to restore from. The block ends this log and window before the
        // restore sets up its own.
        MessageLog log(MsgYes);
        BackupWindow b;
        b.folderEdit->setText(target);
        b.startBackup();
        ASSERT_TRUE(QFile::exists(target + QStringLiteral("/ACME.g01")));
    }
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    MessageLog log(MsgYes);
    RestoreWindow w;
    w.show();
    w.FileChosen(target + QStringLiteral("/ACME.g01"));
    // The password the company was created with, so that the restore is not turned down before
    // Cancel can reach it.
    w.Password->setText(QStringLiteral("pw"));
    // As with the backup, this has to be queued first, because startRestore handles events while
    // it works and returns only at the end.
    QTimer::singleShot(0, &w, [&w] { w.cancelButton->click(); });
    w.startRestore();
    EXPECT_EQ(log.last().text, QStringLiteral("عمليات بازيابي پشتيبان متوقف شد"));
    EXPECT_TRUE(w.isVisible()); // Cancel stopped the work, not the window
    // Nothing was moved aside, nothing left behind, the company as it was.
    EXPECT_EQ(QDir(f.ctx.dataDir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ACME.gdb")});
    fb::Attachment a;
    a.attach(db);
    // The file being there is not enough: attaching and counting all 300 vouchers shows that the
    // database still opens and is complete.
    EXPECT_EQ(fb::inTransaction(a, fb::TransactionOptions::readOnlyCommitted(),
                                [&](fb::Transaction &tr) {
                                    return fb::queryValue(a, tr, QStringLiteral("SELECT COUNT(*) FROM SANAD_M")).toInt();
                                }),
              300);
}

// From the keyboard: F9 starts the backup, the window goes on serving its
// events while the engine works (its timers tick, it stays shown), the bar
// rises with the work to its end; Esc pressed once the bar has moved stops
// the backup and leaves no file.
TEST_F(WindowsTest, BackupWindowFromTheKeyboardStaysResponsiveAndEscStopsIt)
{
    const QString target = sessionCompany(300);
    {
        MessageLog log(MsgYes);
        BackupWindow w;
        w.show();
        w.activateWindow();
        w.folderEdit->setText(target);
        std::vector<int> values;
        // valueChanged is emitted only when the value really changes, so the list holds the bar's
        // steps without repeats in a row.
        QObject::connect(w.progressBar, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
        int ticksWhileShown = 0;
        // A timer fires only while its thread handles events. Ticks counted during the backup
        // therefore prove that the window was not blocked.
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (w.isVisible())
                ++ticksWhileShown;
        });
        ticker.start();
        // F9 where the keyboard is (the folder box takes it first) presses
        // the form's main button.
        ASSERT_EQ(w.focusWidget(), w.folderEdit);
        // The key starts the backup and this call returns only when it is over, which is why the
        // ticker can be stopped right after it.
        QTest::keyClick(w.folderEdit, Qt::Key_F9);
        ticker.stop();
        EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("تهيه پشتيبان به پايان رسيد"))) << log.last().text.toStdString();
        EXPECT_TRUE(QFile::exists(target + QStringLiteral("/ACME.g01")));
        EXPECT_GT(ticksWhileShown, 0);
        // At least three values give a start, a middle and an end. With exactly three, the middle
        // index is 3 / 2 = 1, and that value must already be above zero.
        ASSERT_GE(values.size(), 3u);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_GT(values[values.size() / 2], 0);
        EXPECT_EQ(values.back(), w.progressBar->maximum());
        // The second half uses the same folder and expects it empty, so the finished backup has to
        // go.
        QFile::remove(target + QStringLiteral("/ACME.g01"));
    }
    {
        MessageLog log(MsgYes);
        BackupWindow w;
        w.show();
        w.activateWindow();
        w.folderEdit->setText(target);
        bool escPressed = false;
        QObject::connect(w.progressBar, &QProgressBar::valueChanged, [&](int v) {
            // Accepts only values strictly between the ends, so the backup has begun and is not
            // yet complete. The flag keeps later changes of the bar from pressing Esc again.
            if (v > 0 && v < w.progressBar->maximum() && !escPressed) {
                escPressed = true;
                QTest::keyClick(&w, Qt::Key_Escape);
            }
        });
        // F9 where the keyboard is (the folder box takes it first) presses
        // the form's main button.
        ASSERT_EQ(w.focusWidget(), w.folderEdit);
        QTest::keyClick(w.folderEdit, Qt::Key_F9);
        // Makes sure the bar really passed through such a value, so that the stop below is the
        // work of the key.
        EXPECT_TRUE(escPressed);
        EXPECT_EQ(log.last().text, QStringLiteral("عمليات تهيه پشتيبان متوقف شد"));
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
        // The unfinished file must be gone from the working folder as well as from the chosen one.
        EXPECT_TRUE(QDir(f.ctx.backupWorkDir()).entryList(QDir::Files).isEmpty());
    }
}

// The server's keys written without their [Database] line: the create
// window, by F9 as by its button, names the file and the line and makes
// nothing (read as written, the company would have gone to the local disk).
TEST_F(WindowsTest, CreateWindowRefusesSettingsWhoseKeysStandOutsideTheirSection)
{
    const QString ini = AppPaths::installSettingsFile();
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Server=localhost\nPort=3050\nAdminUser=SYSDBA\nAdminPassword=pw\n");
    }
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
    const QString expected = QStringLiteral("فايل تنظيمات ") + ini
        + QStringLiteral(" در سطر 1 : کليد Server بيرون از هر بخشي آمده است و خوانده نمي شود ؛ سطر [Database] را پيش از آن "
                         "بنويسيد ، تا اصلاح آن هيچ شرکتي ايجاد يا بازيابي نمي شود");
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F9" : "the button");
        MessageLog log(MsgYes);
        CreateCompanyWindow w;
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(log.last().text, expected); // told as the window opens
        // Emptied so that the message found after the command cannot be the one told on opening.
        log.clear();
        w.name->setFocus();
        ASSERT_TRUE(typeKeys(QStringLiteral("بخش")));
        w.yearEdit->setFocus();
        // Selecting first makes the typed keys replace whatever the box already holds; the file
        // name box, for one, opens with a suggestion.
        w.yearEdit->selectAll();
        ASSERT_TRUE(typeKeys(QStringLiteral("1403")));
        w.fileNameEdit->setFocus();
        w.fileNameEdit->selectAll();
        ASSERT_TRUE(typeKeys(QStringLiteral("SECT")));
        if (byKey)
            ASSERT_TRUE(pressKey(Qt::Key_F9));
        else
            QTest::mouseClick(w.createButton, Qt::LeftButton);
        settleKeys();
        ASSERT_FALSE(log.messages().isEmpty()); // and again at the command
        EXPECT_EQ(log.last().text, expected);
        // The refusal also closes the window, so each pass builds a new one.
        EXPECT_FALSE(w.isVisible());
        // Hidden files are listed too, so a leftover whose name begins with a dot would be
        // noticed.
        EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The list of companies must not be started either, or it would name a company that has no
        // database.
        EXPECT_FALSE(QFileInfo::exists(f.ctx.registryFile()));
    }
}
