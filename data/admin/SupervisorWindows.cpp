/*
 * Asks for a company and the supervisor's password, then deletes or repairs that company.
 * SupervisorDialog builds the fields and refills them at each show, and its run button calls
 * run(), which the two derived windows supply. Each run() hands its hooks and the field texts to a
 * worker object, then closes the window or returns the focus to the company box. The repair pumps
 * messages while it works, so a LoopGuard holds back closing until it ends.
 */
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/ChosenCompany.h"
#include "data/admin/CompanyDelete.h"
#include "data/admin/CompanyRepair.h"
#include "mainwindow/MainWindow.h"
#include "shell/FieldKeysMenu.h"
#include "shell/MessageDialog.h"
#include "shell/ProcessCancel.h"

#include <QCloseEvent>
#include "shell/Rights.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

SupervisorDialog::SupervisorDialog(const QString &caption, const QString &databaseLabel, const QString &buttonText,
                                     int helpContext, bool localOnly, QWidget *parent)
    : QDialog(parent), m_localOnly(localOnly)
{
    AdminWindow::prepare(this, QString(), caption, helpContext);
    DBName = new QComboBox(this);
    DBName->setObjectName(QStringLiteral("DBName"));
    DBName->setEditable(true);
    Supervisor = new QLineEdit(this);
    Supervisor->setObjectName(QStringLiteral("Supervisor"));
    Supervisor->setReadOnly(true);
    // The name is shown for information and is filled in from SupervisorName() when the dialog is
    // shown.
    Supervisor->setEnabled(false);
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    runButton = AdminWindow::button(this, QStringLiteral("BitBtn1"), buttonText, true);
    cancelButton = AdminWindow::button(this, QStringLiteral("BitBtn2"), QStringLiteral("انصراف"));

    auto *form = new QFormLayout;
    form->addRow(databaseLabel, DBName);
    form->addRow(QStringLiteral("نام كاربر مافوق"), Supervisor);
    form->addRow(QStringLiteral("رمز عبور"), Password);
    AdminWindow::formLayout(this, form, runButton, cancelButton);

    // The boxes' menu: the next and previous field, and the list of databases.
    fieldMenu = FieldKeysMenu::make(this, QStringLiteral("fieldMenu"),
                                    {{QStringLiteral("nextField"), QStringLiteral("فيلد بعدي"), QKeySequence(Qt::Key_Return)},
                                     {QStringLiteral("nextItem"), QStringLiteral("آيتم بعدي"), QKeySequence(Qt::Key_Down)},
                                     {QStringLiteral("previousField"), QStringLiteral("فيلد قبـلي"), QKeySequence(Qt::Key_Up)},
                                     {QStringLiteral("openList"), QStringLiteral("گـزينه ها"),
                                      QKeySequence(Qt::CTRL | Qt::Key_Return)}});
    FieldKeysMenu::showOver(fieldMenu, {DBName, Supervisor, Password});

    connect(runButton, &QPushButton::clicked, this, [this] { run(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// A window that is shown again starts without the earlier choice and password.
void SupervisorDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    resetAndListCompanies();
}

void SupervisorDialog::resetAndListCompanies()
{
    // The dialog writes with every right while it is open.
    RightsFlags granted = CurrentRights();
    // These three flags are raised on a copy of the current rights, so the others keep their
    // values.
    granted.CanInsert = granted.CanEdit = granted.CanDelete = true;
    SetCurrentRights(granted);
    bool missing = false;
    const QStringList captions = ChosenCompany::captions(AdminWindow::context(this), m_localOnly, &missing);
    if (missing) {
        MainWindow::showMessageOver(QStringLiteral("فايل مشخصات شركتها قابل دسترسي نيست"), MsgErrorIn, QString(), this);
        // This runs inside the show event, so the rejection waits for the event loop instead of
        // hiding a window that is still being shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    DBName->clear();
    DBName->addItems(captions);
    // Adding items to an empty combo box selects the first one. Clearing both index and text
    // leaves no company preselected, so the user has to name the one to work on.
    DBName->setCurrentIndex(-1);
    DBName->setEditText(QString());
    Password->clear();
    Supervisor->setText(SupervisorName());
    DBName->setFocus();
}

// ---------------------------------------------------------------- delete

DeleteCompanyWindow::DeleteCompanyWindow(QWidget *parent)
    : SupervisorDialog(QStringLiteral("حذف كامل يك بانك اطلاعاتي"), QStringLiteral("نام بانك اطلاعاتي مورد نظر براي حذف"),
                        QStringLiteral("حذف كامل بانك اطلاعات "), 112, false, parent)
{
    setObjectName(QStringLiteral("DelSalC"));
}

void DeleteCompanyWindow::run()
{
    CompanyDelete del(AdminWindow::context(this));
    // Both hooks have to be set before run, which receives nothing but the three texts.
    del.closeDatabase = AdminWindow::closeCompany;
    // Without a main window, a login window or its box there is nothing to clear. A box showing
    // another company keeps its choice.
    del.forgetChoice = [](const QString &caption) {
        // The login's company box forgets the deleted company.
        QObject *login = s_Main ? s_Main->longLived(QStringLiteral("SlogC")) : nullptr;
        if (auto *box = login ? login->findChild<QComboBox *>(QStringLiteral("ComboComp")) : nullptr)
            if (box->currentText() == caption) {
                box->setCurrentIndex(-1);
                box->setEditText(QString());
            }
    };
    // The name is trimmed, while the password goes on exactly as typed.
    const bool deleted = del.run({DBName->currentText().trimmed(), Supervisor->text(), Password->text()});
    if (deleted)
        accept();
    else
        DBName->setFocus();
}

// ---------------------------------------------------------------- repair

RepairWindow::RepairWindow(QWidget *parent)
    : SupervisorDialog(QStringLiteral("تعمیر يك بانك اطلاعاتي"), QStringLiteral("نام بانك اطلاعاتي مورد نظر جهت تعمیر"),
                        QStringLiteral("ترمیم بانک اطلاعاتی "), 118, true, parent)
{
    setObjectName(QStringLiteral("RepairDBC"));
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(false);
    // The base constructor has already installed the layout, so the status line lands below the
    // buttons.
    layout()->addWidget(statusLine);
}

void RepairWindow::run()
{
    CompanyRepair repair(AdminWindow::context(this));
    repair.closeDatabase = AdminWindow::closeCompany;
    repair.openTables = AdminWindow::openWithDataModule;
    // Stage 2 opens the progress window for the backup. Stage 3 closes it and opens another for
    // the restore, and stage 4 or later closes that one. The end must therefore come before the
    // start when both apply.
    repair.onStage = [this](int stage, const QString &text) {
        statusLine->showMessage(text);
        if (s_Main) {
            // The progress window accompanies the automatic backup and restore.
            if (stage >= 3)
                s_Main->EndProcess(true);
            if (stage == 2)
                s_Main->StartProcess(QStringLiteral("تهيه خودکار پشتيبان اطلاعاتی "), 1);
            if (stage == 3)
                s_Main->StartProcess(QStringLiteral("بازیابی خودکار پشتيبان اطلاعاتی "), 1);
        }
        // Lets the new text and the progress window be painted while the repair holds this thread.
        PumpMessages();
    };
    // Pumped messages could deliver a second click and start a repair within the running one.
    runButton->setEnabled(false);
    RepairOutcome out;
    {
        // The block ends the guard before the window is closed or takes input again.
        LoopGuard guard(this); // the window serves its events while the work runs
        out = repair.run({DBName->currentText().trimmed(), Supervisor->text(), Password->text()});
    }
    runButton->setEnabled(true);
    // What counts is whether the repair started, not how it went: a request refused beforehand
    // leaves the window open for correction.
    if (out.started)
        accept();
    else
        DBName->setFocus();
}

// Reached by the cancel button and the Escape key. Both do nothing while the guard is active.
void SupervisorDialog::reject()
{
    if (!LoopGuard::isBusy(this))
        QDialog::reject();
}

// When deferClose returns true it has dealt with the event, and the base class must not close the
// window as well.
void SupervisorDialog::closeEvent(QCloseEvent *e)
{
    if (!LoopGuard::deferClose(this, e))
        QDialog::closeEvent(e);
}
