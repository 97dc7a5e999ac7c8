// The administration dialogs driven by keys alone: F9 creates a company
// (never throws the typed form away), the backup closes after its work so
// the next keys go elsewhere, and Enter and Tab in the path boxes go on to
// the next box (the pickers are Ctrl+Enter's).
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/RestoreCheck.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/PasswordHash.h"
#include "shell/AppPaths.h"
#include "shell/MessageDialog.h"
#include "shell/MessageKinds.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PopupItems.h"
#include "tests/data/AdminTestSupport.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class AdminKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPaths::setWorkDir(f.ctx.workDir);
        AppPaths::setProgramDir(f.ctx.programDir); // the build's System.gdb and company.sql
        PasswordHash::setIterationsForNewHashes(1000);
    }
    void TearDown() override
    {
        AppPaths::setWorkDir(QString());
        AppPaths::setProgramDir(QString());
    }
    // Any file dialog that opened (the pickers must not open on Enter).
    static bool aFileDialogOpened()
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog *>(t) && t->isVisible())
                return true;
        return false;
    }
    static void show(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        settleKeys();
    }
    AdminFolders f;
};

} // namespace

// The form typed by keys and F9: the company is made and registered, not
// dropped.
TEST_F(AdminKeysTest, F9InTheNewCompanyWindowCreatesWhatWasTyped)
{
    MessageLog log(MsgYes);
    CreateCompanyWindow w;
    show(w);
    w.name->setFocus();
    ASSERT_TRUE(typeKeys(QStringLiteral("شرکت کلید")));
    ASSERT_TRUE(pressKey(Qt::Key_Return));
    ASSERT_EQ(QApplication::focusWidget(), w.yearEdit) << focusedName();
    // The supervisor's name is shown, not typed: Enter passes it.
    ASSERT_TRUE(pressKey(Qt::Key_Return));
    ASSERT_EQ(QApplication::focusWidget(), w.Password) << focusedName();
    ASSERT_TRUE(typeKeys(QStringLiteral("secret")));
    ASSERT_TRUE(pressKey(Qt::Key_Return));
    ASSERT_EQ(QApplication::focusWidget(), w.fileNameEdit) << focusedName();
    w.fileNameEdit->selectAll();
    ASSERT_TRUE(typeKeys(QStringLiteral("KEYS")));
    ASSERT_TRUE(pressKey(Qt::Key_F9));
    EXPECT_TRUE(QFile::exists(f.ctx.databaseFile(QStringLiteral("KEYS")))) << log.last().text.toStdString();
    DatabaseRegistry reg;
    reg.load(f.ctx.registryFile());
    bool registered = false;
    for (const RegistryRow &r : reg.rows())
        registered = registered || r.SLabel == QStringLiteral("شرکت کلید");
    EXPECT_TRUE(registered);
    EXPECT_EQ(w.property("createdCompany").toString(), QStringLiteral("شرکت کلید"));
}

// A copy typed by keys: the chart box is ticked from the start, so ticking
// «انتقال اطلاعات ...» alone keeps the groups, general and subsidiary
// accounts (and drops the rest); unticking the chart box as well drops them.
TEST_F(AdminKeysTest, ACopyKeepsTheChartUnlessItsBoxIsUnticked)
{
    addCompany(f.ctx, QStringLiteral("SRC"), QStringLiteral("مبدا"), 3, QStringLiteral("pw"));
    const auto count = [](const QString &file, const char *table) {
        fb::Attachment db;
        db.attach(file);
        return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
        });
    };
    const QString source = f.ctx.databaseFile(QStringLiteral("SRC"));
    const qint64 groups = count(source, "GRUP"), generals = count(source, "KOLL"), subsidiaries = count(source, "MOIN");
    ASSERT_GT(generals, 0);
    ASSERT_GT(count(source, "TFSL"), 0);
    ASSERT_GT(count(source, "PERSON"), 0);
    struct Case {
        const char *what;
        bool untickChart;
        const char *file;
    };
    for (const Case &c : {Case{"default boxes", false, "KEEP"}, Case{"chart unticked", true, "DROP"}}) {
        SCOPED_TRACE(c.what);
        MessageLog log(MsgYes);
        CreateCompanyWindow w;
        show(w);
        ASSERT_EQ(QApplication::focusWidget(), w.name) << focusedName();
        ASSERT_TRUE(typeKeys(QStringLiteral("کپی ") + QLatin1String(c.file)));
        ASSERT_TRUE(pressKey(Qt::Key_Return)); // the year
        ASSERT_TRUE(pressKey(Qt::Key_Return)); // the password
        ASSERT_TRUE(typeKeys(QStringLiteral("secret")));
        ASSERT_TRUE(pressKey(Qt::Key_Return));
        ASSERT_EQ(QApplication::focusWidget(), w.fileNameEdit) << focusedName();
        w.fileNameEdit->selectAll();
        ASSERT_TRUE(typeKeys(QLatin1String(c.file)));
        ASSERT_TRUE(pressKey(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget(), w.copyFromCompanyBox) << focusedName();
        ASSERT_TRUE(pressKey(Qt::Key_Space));
        ASSERT_TRUE(w.copyFromCompanyBox->isChecked());
        // The chart box is enabled and still ticked; the four after it are not.
        EXPECT_TRUE(w.copyChartBox->isEnabled());
        EXPECT_TRUE(w.copyChartBox->isChecked());
        EXPECT_TRUE(w.copySubSubsidiariesBox->isEnabled());
        EXPECT_FALSE(w.copySubSubsidiariesBox->isChecked());
        EXPECT_FALSE(w.copyDetailAccountsBox->isChecked());
        EXPECT_FALSE(w.copyCurrentVouchersBox->isEnabled());
        ASSERT_TRUE(pressKey(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget(), w.sourceCompanyChoice) << focusedName();
        ASSERT_TRUE(typeKeys(QStringLiteral("م"))); // the company whose caption starts so
        ASSERT_EQ(w.sourceCompanyChoice->currentText(), QStringLiteral("مبدا"));
        ASSERT_TRUE(pressKey(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget(), w.sourcePasswordEdit) << focusedName();
        ASSERT_TRUE(typeKeys(QStringLiteral("pw")));
        ASSERT_TRUE(pressKey(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget(), w.copyChartBox) << focusedName();
        if (c.untickChart) {
            ASSERT_TRUE(pressKey(Qt::Key_Space));
            ASSERT_FALSE(w.copyChartBox->isChecked());
            EXPECT_FALSE(w.copySubSubsidiariesBox->isEnabled());
        }
        ASSERT_TRUE(pressKey(Qt::Key_F9));
        const QString made = f.ctx.databaseFile(QLatin1String(c.file));
        ASSERT_TRUE(QFile::exists(made)) << log.last().text.toStdString();
        EXPECT_EQ(count(made, "GRUP"), c.untickChart ? 0 : groups);
        EXPECT_EQ(count(made, "KOLL"), c.untickChart ? 0 : generals);
        EXPECT_EQ(count(made, "MOIN"), c.untickChart ? 0 : subsidiaries);
        EXPECT_EQ(count(made, "TFSL"), 0);
        EXPECT_EQ(count(made, "PERSON"), 0);
        EXPECT_EQ(count(made, "SANAD_M"), 0);
    }
}

// The folder box has the keyboard first; Enter goes on without opening the
// picker; F9 backs up once and the window closes, so the keys after it
// reach no backup window.
TEST_F(AdminKeysTest, TheBackupGoesOnFromThePathAndClosesAfterItsWork)
{
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 2, QStringLiteral("pw"));
    Session().Label_db = f.ctx.databaseFile(QStringLiteral("ACME"));
    Session().Label_Alias = QStringLiteral("ACME");
    const QString target = f.folder(QStringLiteral("target"));
    MessageLog log(MsgYes);
    BackupWindow w;
    w.folderEdit->setText(target);
    show(w);
    EXPECT_EQ(QApplication::focusWidget(), w.folderEdit) << focusedName();
    ASSERT_TRUE(pressKey(Qt::Key_Return));
    EXPECT_FALSE(aFileDialogOpened());
    EXPECT_EQ(QApplication::focusWidget(), w.volumesBox) << focusedName();
    EXPECT_EQ(w.folderEdit->text(), target);
    ASSERT_TRUE(pressKey(Qt::Key_F9));
    EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("تهيه پشتيبان به پايان رسيد"))) << log.last().text.toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/ACME.g01")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/ACME.g02")));
}

// Tab from the restore's path goes to the password, not to "...".
TEST_F(AdminKeysTest, TabFromTheRestorePathGoesToThePassword)
{
    MessageLog log(MsgYes);
    RestoreWindow w;
    show(w);
    w.FileName->setFocus();
    settleKeys();
    ASSERT_TRUE(pressKey(Qt::Key_Tab));
    EXPECT_EQ(QApplication::focusWidget(), w.Password) << focusedName();
    ASSERT_TRUE(pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(QApplication::focusWidget(), w.FileName) << focusedName();
    EXPECT_FALSE(aFileDialogOpened());
}

// The boxes' menu of the delete and repair dialogs: «فيلد بعدي» (Enter),
// «آيتم بعدي» (Down), «فيلد قبـلي» (Up) and «گـزينه ها» (Ctrl+Enter, the list of
// databases), each doing from the menu what its key does.
TEST_F(AdminKeysTest, TheBoxesMenuOfTheDeleteAndRepairDialogs)
{
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 0, QStringLiteral("pw"));
    MessageLog log(MsgNo);
    const QList<PopupItem> items = {
        {QStringLiteral("nextField"), QStringLiteral("فيلد بعدي"), QKeySequence(Qt::Key_Return)},
        {QStringLiteral("nextItem"), QStringLiteral("آيتم بعدي"), QKeySequence(Qt::Key_Down)},
        {QStringLiteral("previousField"), QStringLiteral("فيلد قبـلي"), QKeySequence(Qt::Key_Up)},
        {QStringLiteral("openList"), QStringLiteral("گـزينه ها"), QKeySequence(Qt::CTRL | Qt::Key_Return)},
    };
    DeleteCompanyWindow del;
    RepairWindow repair;
    for (SupervisorDialog *w : {static_cast<SupervisorDialog *>(&del), static_cast<SupervisorDialog *>(&repair)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        show(*w);
        ASSERT_TRUE(w->isVisible());
        expectItems(w->findChild<QMenu *>(QStringLiteral("fieldMenu")), items);
        w->DBName->setFocus();
        settleKeys();
        // «گـزينه ها»: the list of databases drops down.
        ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
        ASSERT_TRUE(openPopup());
        ASSERT_TRUE(chooseFromPopup(QStringLiteral("openList")));
        EXPECT_TRUE(w->DBName->view()->isVisible());
        w->DBName->hidePopup();
        w->DBName->setFocus();
        settleKeys();
        // «فيلد بعدي»: past the supervisor's name (shown, not typed) to the password.
        ASSERT_TRUE(pressKey(Qt::Key_Menu));
        ASSERT_TRUE(chooseFromPopup(QStringLiteral("nextField")));
        EXPECT_EQ(QApplication::focusWidget(), w->Password) << focusedName();
        // «فيلد قبـلي»: back to the database.
        ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
        ASSERT_TRUE(chooseFromPopup(QStringLiteral("previousField")));
        EXPECT_EQ(QApplication::focusWidget(), w->DBName) << focusedName();
        // «آيتم بعدي»: on again.
        ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
        ASSERT_TRUE(chooseFromPopup(QStringLiteral("nextItem")));
        EXPECT_EQ(QApplication::focusWidget(), w->Password) << focusedName();
        EXPECT_TRUE(w->isVisible()); // nothing was run
        w->reject();
        settleKeys();
    }
    EXPECT_EQ(log.count(), 0) << log.last().text.toStdString();
}

// The restore's bar behind what it tells: nothing done behind a refusal (a
// cut backup, a wrong password), whether F9 or the button started it; full
// behind the notice of a restore that took its place.
TEST_F(AdminKeysTest, TheRestoreBarIsFullOnlyBehindARestoreThatTookItsPlace)
{
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 20, QStringLiteral("pw"));
    BackupRequest br;
    br.database = f.ctx.databaseFile(QStringLiteral("ACME"));
    br.shortName = QStringLiteral("ACME");
    br.targetFolder = f.folder(QStringLiteral("good"));
    BackupOutcome good;
    {
        MessageLog quiet(MsgYes);
        good = CompanyBackup(f.ctx).run(br);
    }
    ASSERT_TRUE(good.ok);
    QFile whole(good.files[0]);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = f.folder(QStringLiteral("cut")) + QStringLiteral("/ACME.g01");
    {
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
    }
    struct Shown {
        QString text;
        int bar;
    };
    struct Try {
        QString file, password, refusal; // refusal empty: the restore takes its place
    };
    const QList<Try> tries = {
        {cut, QStringLiteral("pw"), QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد\n") + RestoreCheck::incompleteText()},
        {good.files[0], QStringLiteral("not the password"), QStringLiteral("رمز عبور صحيح نيست !")},
        {good.files[0], QStringLiteral("pw"), QString()},
    };
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F9" : "the button");
        for (const Try &t : tries) {
            SCOPED_TRACE(t.refusal.toStdString());
            RestoreWindow w;
            QList<Shown> shown;
            MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
                shown << Shown{text, w.progressBar->value()};
                return int(MsgYes);
            });
            show(w);
            w.FileName->setFocus();
            ASSERT_TRUE(typeKeys(t.file));
            ASSERT_TRUE(pressKey(Qt::Key_Tab));
            ASSERT_EQ(QApplication::focusWidget(), w.Password) << focusedName();
            ASSERT_TRUE(typeKeys(t.password));
            if (byKey)
                ASSERT_TRUE(pressKey(Qt::Key_F9));
            else
                w.restoreButton->click();
            MessageDialog::setAnswerer(nullptr);
            ASSERT_FALSE(shown.isEmpty());
            if (!t.refusal.isEmpty()) {
                EXPECT_EQ(shown.last().text, t.refusal);
                EXPECT_EQ(shown.last().bar, 0);
                EXPECT_EQ(w.progressBar->value(), 0);
                EXPECT_TRUE(w.isVisible());
            } else {
                EXPECT_TRUE(shown.last().text.startsWith(QStringLiteral("بازيابي  پشتيبان به پايان رسيد")))
                    << shown.last().text.toStdString();
                EXPECT_EQ(shown.last().bar, w.progressBar->maximum());
                // The questions came before the database took its place: not full yet.
                for (int i = 0; i + 1 < shown.size(); ++i)
                    EXPECT_LT(shown[i].bar, w.progressBar->maximum()) << shown[i].text.toStdString();
            }
        }
    }
}
