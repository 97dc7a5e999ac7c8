// Company settings and the database maintenance against a company database.
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/YearSettingsWindows.h"
#include "data/company/CompanyMaintenance.h"
#include "data/company/CompanyRules.h"
#include "data/company/CompanyWindow.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/FieldMapper.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/LockWait.h"
#include "data/session/Locks.h"
#include "shell/ExitBackup.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/UserValues.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PopupItems.h"
#include "tests/common/WindowControls.h"
#include "tests/data/SchemaTestSupport.h"
#include "tests/data/VoucherHeaders.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::MessageLog;
using testsupport::OpenCompany;

namespace {

qint64 generator(DataModule &dm, const char *name)
{
    return fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::nextGeneratorValue(dm.DB, tr, QLatin1String(name), 0);
    });
}

void exec(DataModule &dm, const QString &sql, const QVariantList &params = {}) { fb::executeSql(dm.DB, sql, params); }

QVariant value(DataModule &dm, const QString &sql, const QVariantList &params = {})
{
    return fb::queryValue(dm.DB, sql, params);
}


qint64 calc(DataModule &dm, const char *table, const char *gen, const char *field, qint64 min = 0)
{
    return fb::inTransaction(dm.DB, fb::TransactionOptions::update(), [&](fb::Transaction &tr) {
        return CompanyMaintenance::CalcGenerator(dm.DB, tr, QLatin1String(table), QLatin1String(gen), min,
                                                 QLatin1String(field));
    });
}

CompanyMaintenance::Options options()
{
    CompanyMaintenance::Options o;
    o.scriptPath = testsupport::schemaScriptPath();
    return o;
}

} // namespace

TEST(CalcGenerator, SiteRangeAndKeysAlreadyHandedOut)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    testsupport::addVoucherHeader(dm, 1234, 1403, 14030101);
    exec(dm, u"SET GENERATOR GEN_SANAD_SHOM TO 0"_s);

    // Site 0: the highest stored key.
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE"), 1234);
    EXPECT_EQ(generator(dm, "GEN_SANAD_SHOM"), 1234);
    // A minimum above it wins.
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE", 5000), 5000);

    // Keys up to 2000 were handed out to workstations that have not saved
    // them: the generator does not go back to 1234.
    exec(dm, u"SET GENERATOR GEN_SANAD_SHOM TO 2000"_s);
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE"), 2000);

    // Site 2: the start of its range.
    exec(dm, u"Update COMPANY Set LOCNO = 2"_s);
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE"), 20'000'000);
    // A key of the site's range counts; a key above the range does not.
    testsupport::addVoucherHeader(dm, 20'000'050, 1403, 14030102);
    testsupport::addVoucherHeader(dm, 30'000'001, 1403, 14030103);
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE"), 20'000'050);
    // Back to site 0: a generator left in another site's range is set into this one.
    exec(dm, u"Update COMPANY Set LOCNO = 0"_s);
    EXPECT_EQ(calc(dm, "SANAD_M", "GEN_SANAD_SHOM", "CODE"), 1234);

    // An empty table gives the range's start; a missing generator is created.
    EXPECT_EQ(calc(dm, "SANAD_D", "GEN_TIC_GEN", "TICK"), 0);
    const qint64 users = value(dm, u"Select Max(U_CODE) From USERS"_s).toLongLong();
    EXPECT_EQ(calc(dm, "USERS", "GEN_NOT_THERE_YET", "U_CODE"), users);
    EXPECT_EQ(generator(dm, "GEN_NOT_THERE_YET"), users);

    // Names that are no plain identifiers never reach the statement.
    EXPECT_ANY_THROW(calc(dm, "SANAD_M; DROP TABLE X", "GEN_SANAD_SHOM", "CODE"));
}

TEST(Maintenance, LeavesGeneratorsAboveEveryStoredKey)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log;
    testsupport::addVoucherHeader(dm, 700, 1403, 14030101);
    exec(dm, u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"_s);
    exec(dm, u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"_s);
    exec(dm, u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'کل', 'دائم')"_s);
    exec(dm, u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'معین')"_s);
    exec(dm, u"Insert Into SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, BEST, TICK, USR, SYST, SYSC, SHRH) "
             "Values (700, 1, 1, 1101, 1, 0, 0, 45, 1, 0, 0, 'x')"_s);
    for (const char *g : {"GEN_SANAD_SHOM", "GEN_TIC_GEN", "USERSCODE"})
        exec(dm, u"SET GENERATOR %1 TO 3"_s.arg(QLatin1String(g)));
    QList<int> lockedYears;
    CompanyMaintenance::Options o = options();
    o.lockVouchers = [&](const QList<int> &years) {
        lockedYears = years;
        return true;
    };
    ASSERT_EQ(CompanyMaintenance::Run(dm, o), CompanyMaintenance::Result::Done);
    EXPECT_EQ(lockedYears, QList<int>{1403});
    EXPECT_EQ(generator(dm, "GEN_SANAD_SHOM"), 700);
    EXPECT_EQ(generator(dm, "GEN_TIC_GEN"), 45);
    EXPECT_GE(generator(dm, "USERSCODE"), value(dm, u"Select Max(U_CODE) From USERS"_s).toLongLong());
    // A new voucher takes a key above every stored one.
    EXPECT_GT(fb::inTransaction(dm.DB, fb::TransactionOptions::update(),
                                [&](fb::Transaction &tr) { return fb::nextGeneratorValue(dm.DB, tr, u"GEN_SANAD_SHOM"_s); }),
              700);
    EXPECT_FALSE(dm.Upd_Transaction.isActive());
    EXPECT_TRUE(RepeatedTextCheckOff);
    EXPECT_EQ(log.count(), 0); // called by code: no notice
}

TEST(Maintenance, NoResetWithoutTheVoucherLock)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    testsupport::addVoucherHeader(dm, 700, 1403, 14030101);
    exec(dm, u"SET GENERATOR GEN_SANAD_SHOM TO 3"_s);
    Locks::ensureRow(dm.DB, u"SANAD_M"_s, 1403);
    // Another workstation is saving a voucher of 1403: it holds the lock row.
    auto other = c.company().makeDataModule();
    other->Upd_Transaction.start();
    fb::executeSql(other->DB, other->Upd_Transaction,
                   u"update LOCKTABLES set LOCKED = null where TABLENAME = 'SANAD_M' and FYEAR = 1403"_s);

    CompanyMaintenance::Options o = options();
    int waits = 0;
    o.lockVouchers = [&](const QList<int> &years) {
        const Locks::Context ctx{dm.DB, dm.Upd_Transaction, false, 1403};
        LockWait::Ui ui;
        ui.start = [&](const QString &) {
            if (++waits >= 2)
                ProcessCancelled = true; // the user gives up waiting
        };
        ui.end = [](bool) {};
        for (int y : years)
            if (!Locks::SetLock(ctx, {u"SANAD_M"_s}, y, ui, 5))
                return false;
        return true;
    };
    ProcessCancelled = false;
    ASSERT_EQ(CompanyMaintenance::Run(dm, o), CompanyMaintenance::Result::Done);
    EXPECT_GE(waits, 1);
    EXPECT_EQ(generator(dm, "GEN_SANAD_SHOM"), 3); // left alone, not reset under a running save
    other->Upd_Transaction.rollback();
    // Once the save is over, the maintenance takes the lock and resets.
    o.lockVouchers = nullptr;
    ASSERT_EQ(CompanyMaintenance::Run(dm, o), CompanyMaintenance::Result::Done);
    EXPECT_EQ(generator(dm, "GEN_SANAD_SHOM"), 700);
}

TEST(Maintenance, MendsTheDatabase)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log;
    exec(dm, u"Update COMPANY Set ACTIVEYEAR = 1403, SCUR = 'Y'"_s);
    exec(dm, u"Insert Into PERSONTYPE (CODE, NAME) Values (3, 'kind')"_s);
    exec(dm, u"Insert Into PERSON (CODE, NAME, ATTR) Values (101, 'p', 3)"_s);
    exec(dm, u"Insert Into PERSON (CODE, NAME, ATTR) Values (102, 'q', 3)"_s);
    exec(dm, u"Insert Into BLNK (CODE, PTYP) Values (102, 3)"_s); // already a member: not added twice
    exec(dm, u"Update PERSON Set STATUS = Null, SCUR = Null"_s);
    exec(dm, u"Delete From USERDEF"_s);
    exec(dm, u"Delete From USERS"_s);
    exec(dm, u"Drop View V_HESAB"_s);

    CompanyMaintenance::Options o = options();
    o.fromButton = true;
    ASSERT_EQ(CompanyMaintenance::Run(dm, o), CompanyMaintenance::Result::Done);

    EXPECT_TRUE(value(dm, u"Select ACTIVEYEAR From COMPANY"_s).isNull());
    EXPECT_EQ(value(dm, u"Select Count(*) From PERSON Where STATUS = ?"_s, {u"فعال"_s}).toInt(), 2);
    EXPECT_EQ(value(dm, u"Select Count(*) From PERSON Where SCUR Is Null"_s).toInt(), 0);
    EXPECT_EQ(value(dm, u"Select Count(*) From BLNK Where CODE In (101, 102) And PTYP = 3"_s).toInt(), 2);
    // The chart view is back.
    EXPECT_EQ(value(dm, u"Select Count(*) From V_HESAB"_s).toInt() >= 0, true);
    // The supervisor is back, without a password, with every right.
    const QVariantList sup = fb::queryRows(dm.DB, u"Select U_CODE, P_WORD, ISMANAGER, SCUR From USERS Where U_NAME = ?"_s,
                                           {SupervisorName()})
                                 .at(0);
    EXPECT_TRUE(sup.value(1).isNull());
    EXPECT_EQ(sup.value(2).toInt(), 1);
    EXPECT_EQ(sup.value(3).toInt(), 99);
    EXPECT_GT(value(dm, u"Select Count(*) From USERDEF Where U_CODE = ? And SELECTEDINDEX > 0"_s, {sup.value(0)}).toInt(), 30);
    // From the menu the closing notice is shown.
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().kind, int(MsgNotice));
}

TEST(Maintenance, AVoucherBeingEditedAsksFirst)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log(MsgNo);
    dm.sanad_m.insert();
    EXPECT_EQ(CompanyMaintenance::Run(dm, options()), CompanyMaintenance::Result::Refused);
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().kind, int(MsgWarningAsk));
    dm.sanad_m.cancel();
}

TEST(Maintenance, ChartViewTextComesFromTheSchemaScript)
{
    const QString v = CompanyMaintenance::ChartViewStatement(testsupport::schemaScriptPath());
    EXPECT_TRUE(v.startsWith(u"CREATE VIEW V_HESAB"_s));
    EXPECT_TRUE(v.contains(u"FROM TFSL T"_s));
    EXPECT_TRUE(CompanyMaintenance::ChartViewStatement(u"/no/such/file.sql"_s).isEmpty());
}

// ---- the company's caption in the list of databases ---------------------------

TEST(CompanyCaption, InTheListOfDatabases)
{
    QTemporaryDir dir;
    DatabaseRegistry reg;
    reg.load(dir.path() + u"/Databases.xml"_s);
    reg.append({u"ALPHA"_s, u"Alpha Co"_s, 1403, true, QString(), QString(), QString()});
    reg.append({u"N~TBETA"_s, u"( شبكه ) Beta"_s, 1403, true, QString(), u"server:/data/beta.fdb"_s, QString()});
    reg.append({u"BETA"_s, u"Beta local"_s, 1403, true, QString(), QString(), QString()});

    EXPECT_EQ(CompanyRules::FindEntry(reg, u"ALPHA"_s), 0);
    EXPECT_EQ(CompanyRules::FindEntry(reg, u"BETA"_s), 1); // the first match: the network entry
    EXPECT_EQ(CompanyRules::FindEntry(reg, u"GAMMA"_s), -1);

    // The window's save shows the name in the list in memory only.
    EXPECT_EQ(CompanyRules::ShowNameInList(reg, u"BETA"_s, u"Beta Ltd"_s), u"Beta Ltd ( شبكه )"_s);
    EXPECT_FALSE(QFile::exists(dir.path() + u"/Databases.xml"_s));

    // The row's save: a network connection renames the "N~T" entry with the prefix form.
    EXPECT_TRUE(CompanyRules::RenameInRegistry(reg, u"BETA"_s, true, u"Beta"_s, u"Beta Ltd"_s));
    EXPECT_EQ(reg.rows()[1].SLabel, u"( شبكه ) Beta Ltd"_s);
    EXPECT_TRUE(QFile::exists(dir.path() + u"/Databases.xml"_s));
    // A local connection renames the alias's own entry.
    EXPECT_TRUE(CompanyRules::RenameInRegistry(reg, u"BETA"_s, false, u"Beta"_s, u"Beta Two"_s));
    EXPECT_EQ(reg.rows()[2].SLabel, u"Beta Two"_s);
    // An unchanged name leaves everything alone.
    EXPECT_FALSE(CompanyRules::RenameInRegistry(reg, u"ALPHA"_s, false, u"Alpha Co"_s, u"Alpha Co"_s));
    DatabaseRegistry again;
    again.load(dir.path() + u"/Databases.xml"_s);
    EXPECT_EQ(again.rows()[2].SLabel, u"Beta Two"_s);
}

// ---- the window's backup choice and the user values --------------------------------

namespace {

// The company rules and settings hooks installed, user 1 with every right.
void prepareCompanyWindow(DataModule &dm)
{
    InstallSettingsHooks();
    InstallCompanyRules(dm);
    Session().Label_Code = u"1"_s;
    SetCurrentRights({true, true, true, true, true, true, false});
}

// The program's settings in a working folder of the test's own while it lives.
struct WorkFolder {
    QTemporaryDir dir;
    WorkFolder()
    {
        qputenv("PEL_WORK_DIR", dir.path().toUtf8());
        ProgramSettings::reset();
    }
    ~WorkFolder()
    {
        qunsetenv("PEL_WORK_DIR");
        ProgramSettings::reset();
    }
    QString path() const { return dir.path(); }
};

} // namespace

TEST(CompanyWindow, BackupChoiceAndSwitches)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    WorkFolder work;
    MessageLog log;
    prepareCompanyWindow(dm);

    CompanyWindow w(dm);
    w.openOnFirstPage();
    w.showCompanySettings();
    // Defaults: no backup; the home folder for the user without a value.
    EXPECT_FALSE(w.backupOnExitBox->isChecked());
    EXPECT_FALSE(w.DriveBox->isEnabled());
    EXPECT_EQ(w.DriveBox->text(), QDir::homePath());

    // Ticking the box starts the edit; unticking it still keeps the folder.
    w.backupOnExitBox->click();
    EXPECT_TRUE(w.DriveBox->isEnabled());
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Edit);
    w.DriveBox->setText(work.path());
    auto *arz = w.findChild<QCheckBox *>(u"DBCheckBox_ARZ"_s);
    ASSERT_TRUE(arz);
    arz->click();
    w.save();
    EXPECT_EQ(log.last().kind, int(MsgCaution));
    EXPECT_TRUE(ProgramSettings::makeBackup());
    EXPECT_EQ(ReadValue(UserValue::BackupDrive, 1), work.path());
    EXPECT_EQ(value(dm, u"Select ARZ From COMPANY"_s).toString().trimmed(), u"Y"_s);
    EXPECT_TRUE(ArzActive); // compAfterPost

    w.showCompanySettings();
    w.backupOnExitBox->click();
    w.save();
    EXPECT_FALSE(ProgramSettings::makeBackup());
    EXPECT_EQ(ReadValue(UserValue::BackupDrive, 1), work.path());

    // Without the edit right the row does not go into edit state.
    log.clear();
    SetCurrentRights({true, false, false, false, false, false, false});
    w.edit();
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Browse);
    EXPECT_EQ(log.last().text, u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s);
}

// The folder typed into the backup box and taken by Enter is the one saved by
// Ctrl+W; Enter goes on past the browse button.
TEST(CompanyWindow, BackupFolderTypedAndTakenByEnter)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    WorkFolder work;
    MessageLog log;
    prepareCompanyWindow(dm);

    CompanyWindow w(dm);
    w.openOnFirstPage();
    w.showCompanySettings();
    w.show();
    QApplication::setActiveWindow(&w);
    w.backupOnExitBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.backupOnExitBox, Qt::Key_Space); // backup at exit: the folder box opens
    ASSERT_TRUE(w.DriveBox->isEnabled());
    w.DriveBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.DriveBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.DriveBox, work.path());
    QTest::keyClick(w.DriveBox, Qt::Key_Return);
    QWidget *after = QApplication::focusWidget();
    EXPECT_NE(after, w.DriveBox);
    EXPECT_NE(after, static_cast<QWidget *>(w.DriveBrowse));
    QTest::keyClick(after, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Browse);
    EXPECT_TRUE(ProgramSettings::makeBackup());
    EXPECT_EQ(ReadValue(UserValue::BackupDrive, 1), work.path());
}

// The window's popup over its fields: «ثبت اطلاعات» (Ctrl+W) saves as the
// navigator's post, «انصراف» (Ctrl+U) throws the edit away; opened by
// Shift+F10 in a text box and by the menu key on a switch.
TEST(CompanyWindow, ThePopupSavesAndCancels)
{
    using namespace testsupport;
    OpenCompany c;
    DataModule &dm = c.dm();
    WorkFolder work;
    MessageLog log;
    prepareCompanyWindow(dm);

    CompanyWindow w(dm);
    w.show();
    QApplication::setActiveWindow(&w);
    settleKeys();
    // The controls the window names, with their captions.
    expectControls(&w, {{u"CB_BackUp"_s, u"هنگام  خروج از برنامه پشتيبان اطلاعاتي در مسير "_s},
                        {u"DBCheckBox_ARZ"_s, u"روال حسابداري ارزي در برنامه فعال باشد"_s},
                        {u"DBCheckBox_NOSANADDARJ"_s, u"در زمان درج سند حسابداري در محدوده اسناد در مرحله تنظيم پيام هشدار داده نشود"_s},
                        {u"DBCheckBox_SATF"_s, u"درج گروه سند در شماره عطف سند حسابداري"_s},
                        {u"DBCheckBox_NODARJTAEED"_s, u"امکان درج سند حسابداري در محدوده اسناد تائيد شده وجود نداشته باشد"_s},
                        {u"DBCheckBox_UNBALANCEDDOCUMENTS"_s, u"امکان ثبت اسناد حسابداري بصورت موقت (غير تراز) وجود داشته باشد"_s},
                        {u"DBCheckBox_TFSLHASNAME"_s, u"درج نام تفصيلي در نام حساب در زمان چاپ سند حسابداری"_s},
                        {u"DBCheckBox_RPTSHRH"_s, u"کنترل شرح تکراري حسابها"_s},
                        {u"DBCheckBox_JULIANDATE"_s, u"امکان درج تاريخ ميلادي در اسناد حسابداري"_s},
                        {u"DBCheckBox_CNTRLPG"_s, u"کنترل کد پيگيري تکراري در سرفصل اسناد حسابداری"_s},
                        {u"DBEdit_SNDSAVEMINUTE"_s}, {u"DBGridEh1"_s}, {u"Button1"_s, u"مرتب سازي"_s},
                        {u"NavEdit"_s, u"ويرايش"_s}, {u"NavPost"_s, u"ثبت"_s}, {u"NavCancel"_s, u"انصراف"_s}});
    EXPECT_EQ(w.pages->tabText(0), u"مشخصات شركت"_s);
    EXPECT_EQ(w.pages->tabText(1), u"حسابداري"_s);
    expectItems(w.findChild<QMenu *>(u"popupMenu"_s),
                {{u"postItem"_s, u"ثبت اطلاعات"_s, QKeySequence(Qt::CTRL | Qt::Key_W)},
                 {u"cancelItem"_s, u"انصراف"_s, QKeySequence(Qt::CTRL | Qt::Key_U)}});

    auto *line2 = w.findChild<QLineEdit *>(u"DBEdit_F_NAM2"_s);
    ASSERT_TRUE(line2);
    line2->setFocus();
    settleKeys();
    QTest::keyClick(line2, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(typeKeys(u"شعبه مرکزی"_s));
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Edit);
    ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
    ASSERT_TRUE(openPopup());
    EXPECT_EQ(openPopup()->objectName(), u"popupMenu"_s);
    ASSERT_TRUE(chooseFromPopup(u"postItem"_s));
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Browse);
    EXPECT_EQ(log.last().kind, int(MsgCaution));
    EXPECT_EQ(value(dm, u"Select F_NAM2 From COMPANY"_s).toString().trimmed(), u"شعبه مرکزی"_s);

    // A switch ticked, then thrown away by the popup's cancel.
    auto *arz = w.findChild<QCheckBox *>(u"DBCheckBox_ARZ"_s);
    ASSERT_TRUE(arz);
    w.pages->setCurrentIndex(1);
    arz->setFocus();
    settleKeys();
    const bool wasTicked = arz->isChecked();
    ASSERT_TRUE(pressKey(Qt::Key_Space));
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Edit);
    ASSERT_TRUE(pressKey(Qt::Key_Menu));
    ASSERT_TRUE(chooseFromPopup(u"cancelItem"_s));
    EXPECT_EQ(dm.comp.state(), fb::DatasetState::Browse);
    EXPECT_EQ(arz->isChecked(), wasTicked);
    EXPECT_EQ(value(dm, u"Select ARZ From COMPANY"_s).toString().trimmed(), wasTicked ? u"Y"_s : u"N"_s);
}

TEST(UserValues, StoredInAppvals)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    InstallSettingsHooks();
    ASSERT_TRUE(UserValuesOpen());
    EXPECT_EQ(ReadValue(701, 5), QString());
    WriteValue(701, 5, u"Left"_s);
    WriteValue(701, 6, u"Down"_s);
    WriteValue(701, 5, u"Right"_s); // updated, not added
    EXPECT_EQ(ReadValue(701, 5), u"Right"_s);
    EXPECT_EQ(ReadValue(701, 0), u"Right"_s); // user 0: the first row of the parameter
    DelValue(701, 5);
    EXPECT_EQ(ReadValue(701, 5), QString());
    EXPECT_EQ(ReadValue(701, 6), u"Down"_s);
    dm.AppVals.close();
    EXPECT_EQ(ReadValue(701, 6), QString()); // closed: empty
}

TEST(ExitBackupOfTheCompany, WrittenIntoTheDatedFolder)
{
    OpenCompany c;
    QTemporaryDir work, place;
    qputenv("PEL_WORK_DIR", work.path().toUtf8());
    MessageLog log;
    Session().Label_db = c.company().path();
    Session().Label_Alias = u"company"_s;
    ExitBackupEnv env;
    env.connectionOpen = true;
    env.makeBackup = true;
    env.place = place.path();
    env.workingDate = 14030521;
    env.message = [](const QString &text, int kind) { return MainWindow::showMessage(text, kind); };
    env.backup = BackUpOpenCompany;
    bool ended = false, success = false;
    env.endProgress = [&](bool ok) {
        ended = true;
        success = ok;
    };
    EXPECT_EQ(RunExitBackup(env), ExitBackupResult::Done);
    EXPECT_TRUE(ended && success);
    const QDir dated(place.path() + u"/Tavelsan_BackUp/1403_05_21"_s);
    EXPECT_FALSE(dated.entryList(QDir::Files).isEmpty()) << dated.path().toStdString();
    EXPECT_EQ(log.count(), 0);

    // A database that cannot be backed up: a failure, told as one.
    Session().Label_db = work.path() + u"/missing.fdb"_s;
    EXPECT_EQ(RunExitBackup(env), ExitBackupResult::Failed);
    EXPECT_FALSE(success);
    EXPECT_EQ(log.last().text, ExitBackupFailedText());
    qunsetenv("PEL_WORK_DIR");
}

TEST(Maintenance, MeasuresTheIndexesAgainAndMakesMissingOnes)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    MessageLog log;
    for (int code = 1; code <= 30; ++code)
        testsupport::addVoucherHeader(dm, code, 1403, 14030101 + code % 5);
    exec(dm, u"DROP INDEX SNDM_YEAR_SHOM_DESC"_s);
    const auto statistics = [&](const QString &index) {
        return value(dm, u"SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'"_s.arg(index)).toDouble();
    };
    EXPECT_EQ(statistics(u"SNDM_YEAR_DAT"_s), 0.0); // too few vouchers for the opening's rule
    CompanyMaintenance::Options o = options();
    o.lockVouchers = [](const QList<int> &) { return true; };
    ASSERT_EQ(CompanyMaintenance::Run(dm, o), CompanyMaintenance::Result::Done);
    EXPECT_NEAR(statistics(u"SNDM_YEAR_DAT"_s), 1.0 / 5, 1e-6);
    EXPECT_GT(statistics(u"SNDM_YEAR_SHOM_DESC"_s), 0.0); // made again, measured with its rows
}
