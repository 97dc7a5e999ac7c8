/*
 * Builds the backup and restore dialogs and connects them to CompanyBackup and CompanyRestore,
 * which do the work. Each start method fills a request from the boxes, passes in callbacks for
 * progress and cancelling, and runs the work under a LoopGuard. While that guard is busy, reject()
 * sets the shared flag ProcessCancelled, which the work asks for through its callback, and
 * closeEvent() leaves the close to the guard. The backup dialog closes after its work in any case;
 * the restore dialog stays open after a failure so that the user can try again.
 */
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/session/DatabaseRegistry.h"
#include "mainwindow/MainWindow.h"
#include "shell/FormKeys.h"
#include "shell/PersianDate.h"
#include "shell/ProcessCancel.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus); // shown, not typed: Tab and Enter pass it
    return e;
}

} // namespace

// ---------------------------------------------------------------- backup

BackupWindow::BackupWindow(QWidget *parent) : QDialog(parent)
{
    AdminWindow::prepare(this, QStringLiteral("BckUpC"), QStringLiteral("تهيه پشتيبان اطلاعات ( Backup )"), 114);
    folderEdit = readOnlyBox(this, QStringLiteral("Edit1"));
    folderEdit->setLayoutDirection(Qt::LeftToRight);
    // The box shows the path in the platform's own spelling; startBackup turns it back to '/'
    // before use.
    folderEdit->setText(QDir::toNativeSeparators(AdminContext::standard().backupWorkDir()));
    ChooseFolder = new QToolButton(this);
    ChooseFolder->setText(QStringLiteral("..."));
    volumesBox = new QCheckBox(QStringLiteral("پشتيبان در چند جلد ، هر جلد حداكثر 1,440,000 بايت"), this);
    volumesBox->setObjectName(QStringLiteral("CB_Volumes"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("PB1"));
    // The range sets how fine the bar moves: one step is a ten-thousandth of the work.
    progressBar->setRange(0, 10000);
    progressBar->setValue(0);
    backupButton = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("تهيه پشتيبان"), true);
    cancelButton = AdminWindow::button(this, QStringLiteral("BitBtn2"), QStringLiteral("انصراف"));

    auto *where = new QHBoxLayout;
    where->addWidget(folderEdit, 1);
    where->addWidget(ChooseFolder);
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("محل ايجاد فايل پشتيبان"), this));
    boxes->addLayout(where);
    boxes->addWidget(volumesBox);
    boxes->addWidget(progressBar);
    AdminWindow::formLayout(this, boxes, backupButton, cancelButton);

    // The folder box takes the keyboard first: Enter goes on to the volumes
    // box, Ctrl+Enter opens the folder picker ("..." is for the mouse).
    folderEdit->setFocusPolicy(Qt::StrongFocus);
    folderEdit->setToolTip(QStringLiteral("انتخاب پوشه: Ctrl+Enter"));
    // Keeps the Tab key from stopping at the button, which the folder box already opens by
    // keyboard.
    ChooseFolder->setFocusPolicy(Qt::ClickFocus);
    ChooseFolder->setToolTip(folderEdit->toolTip());
    FormKeys::pathBox(folderEdit, ChooseFolder);
    folderEdit->setFocus();
    connect(ChooseFolder, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("محل ايجاد فايل پشتيبان"), folderEdit->text());
        // A cancelled picker returns an empty path, and the folder shown before then stays.
        if (!dir.isEmpty())
            folderEdit->setText(QDir::toNativeSeparators(dir));
    });
    connect(backupButton, &QPushButton::clicked, this, &BackupWindow::startBackup);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::startBackup()
{
    // showProgress moves the bar forward only, so a start from zero has to be set here.
    progressBar->setValue(0);
    BackupRequest r;
    // The connected database is preferred; without a connection the path kept in the session is
    // used.
    r.database = DM && DM->Connected() ? DM->DB.connectionString() : Session().Label_db;
    r.shortName = Session().Label_Alias;
    r.targetFolder = QDir::fromNativeSeparators(folderEdit->text());
    r.volumes = volumesBox->isChecked();
    // Making the context may already show a message, when the installation settings refused the
    // password.
    CompanyBackup backup(AdminWindow::context(this));
    backup.onProgress = [this](double fraction) { AdminWindow::showProgress(progressBar, fraction); };
    // The backup runs on a worker thread; this window serves its events
    // meanwhile, and a click on Cancel (or Esc) sets the flag asked here.
    backup.cancelRequested = [] { return ProcessCancelled; };
    // The window keeps serving events during the run, so an enabled button could start a second
    // backup inside the first.
    backupButton->setEnabled(false);
    {
        LoopGuard guard(this); // Cancel stops the backup; the window stays until it has stopped
        // The flag is shared and may still be set from earlier work. Left set, it would stop this
        // backup at its first question.
        ProcessCancelled = false;
        backup.run(r);
    }
    progressBar->setValue(progressBar->maximum());
    accept(); // the dialog closes after its work, whatever its outcome
}

// ---------------------------------------------------------------- restore

RestoreWindow::RestoreWindow(QWidget *parent) : QDialog(parent)
{
    AdminWindow::prepare(this, QStringLiteral("RstoreC"), QStringLiteral("بازيابي پشتيبان ( Restore )"), 115);
    // The path is picked or typed.
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->setLayoutDirection(Qt::LeftToRight);
    ChooseFile = new QToolButton(this);
    ChooseFile->setText(QStringLiteral("..."));
    CompanyBox = readOnlyBox(this, QStringLiteral("CompanyBox"));
    DateBox = readOnlyBox(this, QStringLiteral("DateBox"));
    TimeBox = readOnlyBox(this, QStringLiteral("TimeBox"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    progressBar = new QProgressBar(this);
    // Ten times finer than the backup's bar: one step is a hundred-thousandth of the work.
    progressBar->setRange(0, 100000);
    progressBar->setValue(0);
    restoreButton = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("بازيابي پشتيبان"), true);
    cancelButton = AdminWindow::button(this, QStringLiteral("BitBtn2"), QStringLiteral("انصراف"));

    auto *group = new QGroupBox(QStringLiteral("بازيابي پشتيبان از محل"), this);
    auto *where = new QHBoxLayout(group);
    where->addWidget(FileName, 1);
    where->addWidget(ChooseFile);
    auto *info = new QGroupBox(this);
    info->setObjectName(QStringLiteral("InfoPanel"));
    auto *form = new QFormLayout(info);
    form->addRow(QStringLiteral("نام شركت"), CompanyBox);
    form->addRow(QStringLiteral("تاريخ تهيه پشتيبان"), DateBox);
    form->addRow(QStringLiteral("ساعت تهيه"), TimeBox);
    // Shown by FileChosen once an existing file with a usable name is picked or typed.
    info->hide();
    auto *pass = new QFormLayout;
    pass->addRow(QStringLiteral("رمز عبور مدير سيستم"), Password);
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(group);
    boxes->addWidget(info);
    boxes->addLayout(pass);
    boxes->addWidget(progressBar);
    AdminWindow::formLayout(this, boxes, restoreButton, cancelButton);

    connect(ChooseFile, &QToolButton::clicked, this, [this] {
        // The filter offers volumes 1 to 5 and one-file backups in either letter case; the path of
        // a higher volume can be typed into the box.
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("بازيابي پشتيبان از محل"), QFileInfo(FileName->text()).absolutePath(),
            QStringLiteral("Backup (*.g01 *.g02 *.g03 *.g04 *.g05 *.gbk *.G01 *.G02 *.G03 *.G04 *.G05 *.GBK)"));
        if (!file.isEmpty())
            FileChosen(file);
    });
    FormKeys::pathBox(FileName, ChooseFile);
    // Tab from the path goes on to the password; Ctrl+Enter opens the picker.
    ChooseFile->setFocusPolicy(Qt::ClickFocus);
    ChooseFile->setToolTip(QStringLiteral("انتخاب فايل: Ctrl+Enter"));
    FileName->setToolTip(ChooseFile->toolTip());
    // Typing takes the same way as picking. The signal comes from the user leaving the box or
    // pressing Enter, not from setText, so the setText in FileChosen does not call this again.
    connect(FileName, &QLineEdit::editingFinished, this, [this] {
        const QString typed = QDir::fromNativeSeparators(FileName->text().trimmed());
        if (!typed.isEmpty())
            FileChosen(typed);
    });
    connect(restoreButton, &QPushButton::clicked, this, &RestoreWindow::startRestore);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::reject()
{
    // The dialog may not go away while startBackup is still running on it. The first Cancel
    // therefore just asks the work to stop, and startBackup closes the window when run() returns.
    if (LoopGuard::isBusy(this))
        ProcessCancelled = true; // Cancel (or Esc) stops the backup first
    else
        QDialog::reject();
}

void BackupWindow::closeEvent(QCloseEvent *e)
{
    // When deferClose takes the event over, the base class must not handle it as well, or the
    // window would close under the running work.
    if (!LoopGuard::deferClose(this, e))
        QDialog::closeEvent(e);
}

void RestoreWindow::reject()
{
    // As in the backup window, a running restore is asked to stop. Here the window can stay open
    // afterwards, and a further Cancel then closes it.
    if (LoopGuard::isBusy(this))
        ProcessCancelled = true;
    else
        QDialog::reject();
}

void RestoreWindow::closeEvent(QCloseEvent *e)
{
    if (!LoopGuard::deferClose(this, e))
        QDialog::closeEvent(e);
}

// Fills the information panel for a chosen path, and hides the panel when the path is no file. It
// informs only: startRestore reads the path from the box again and takes nothing from the panel.
void RestoreWindow::FileChosen(const QString &path)
{
    FileName->setText(QDir::toNativeSeparators(path));
    // A missing file and a name that consists of nothing but its extension both give an empty
    // name, and so no panel.
    const QString name = QFileInfo(path).isFile() ? BackupFiles::companyNameOfBackup(path) : QString();
    auto *info = findChild<QGroupBox *>(QStringLiteral("InfoPanel"));
    info->setVisible(!name.isEmpty());
    if (name.isEmpty())
        return;
    DatabaseRegistry reg;
    // The registry is read at each choice, so a company added while the window is open is found
    // too.
    reg.load(AdminContext::standard().registryFile());
    // Stays as the caption when no registry row has this short name; the backup can still be
    // restored.
    QString caption = QStringLiteral("< شركت نامشخص >");
    // The first matching row wins. ACME.G01 gives "ACME", which also matches a row that holds
    // "acme" with spaces around it.
    for (const RegistryRow &r : reg.rows())
        if (r.SNam.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            caption = r.SLabel;
            break;
        }
    CompanyBox->setText(caption);
    // Date and time are those of the file's last change, not the stamp in the backup's head, so a
    // copy that was given a new file time shows that time.
    const QDateTime written = QFileInfo(path).lastModified();
    // The file system's date is Gregorian and is converted to the Persian calendar for display.
    DateBox->setText(MaskDateInt(GregorianToPersianDate(written.date())));
    TimeBox->setText(written.time().toString(QStringLiteral("HH:mm:ss")));
}

void RestoreWindow::startRestore()
{
    progressBar->setValue(0);
    RestoreRequest r;
    // Taken from the box, so a path typed without a valid file behind it also gets this far; the
    // focus rule at the end deals with that case.
    r.backupFile = QDir::fromNativeSeparators(FileName->text());
    r.companyOpen = AdminWindow::companyOpen();
    r.password = Password->text();
    CompanyRestore restore(AdminWindow::context(this));
    restore.onProgress = [this](double fraction) {
        // showProgress would ignore a step back, so a fraction of zero sets the bar directly.
        if (fraction <= 0)
            progressBar->setValue(0); // the work came to nothing: told next
        else
            AdminWindow::showProgress(progressBar, fraction);
    };
    // Lets the restore test a database by opening its working tables through the data module,
    // without knowing that module itself.
    restore.openTables = AdminWindow::openWithDataModule;
    restore.cancelRequested = [] { return ProcessCancelled; };
    restoreButton->setEnabled(false);
    RestoreOutcome out;
    {
        LoopGuard guard(this);
        // Cleared before the run, or a Cancel left from earlier work would stop this one.
        ProcessCancelled = false;
        // The outcome is declared outside the block because it is needed after the guard has
        // ended.
        out = restore.run(r);
    }
    // Unlike the backup, a failed restore leaves the window open, so its button must work again.
    restoreButton->setEnabled(true);
    // Full only for a restore that took its place; anything else did nothing.
    if (!out.ok)
        progressBar->setValue(0);
    // Done after failure too, because the work may have changed which company is open.
    if (s_Main)
        s_Main->updateFileMenu();
    // Success closes the window. If the work did not start because the path is empty or names no
    // file, the cursor goes to the path box; after other failures the focus is left alone.
    if (out.ok)
        accept();
    else if (!out.started && (r.backupFile.trimmed().isEmpty() || !QFileInfo(r.backupFile).isFile()))
        FileName->setFocus();
}
