/*
 * Asks for the data of a new company, and optionally for an existing company to copy from, then
 * has CompanyCreator make it. Showing the window resets the fields from the company registry, and
 * the tick boxes form a chain in which copyChoiceChanged decides what may be chosen. create()
 * gathers the fields into a request, closes the open company and runs the creator while the window
 * goes on serving events. During that time Cancel and closing do not end the dialog: reject()
 * raises the shared ProcessCancelled flag, which the creator polls. The result is left in the
 * "createdCompany" property for the main window.
 */
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyCreator.h"
#include "data/session/DatabaseRegistry.h"
#include "shell/FormKeys.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/ProcessCancel.h"

#include <QCloseEvent>
#include "shell/ProgramValues.h"
#include "shell/ProgressWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The object name is more than a label: copyChoiceChanged finds the source password field by it,
// so a rename has to be made in both places.
QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox *check(QWidget *parent, const QString &name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

CreateCompanyWindow::CreateCompanyWindow(QWidget *parent) : QDialog(parent)
{
    AdminWindow::prepare(this, QStringLiteral("F3C"), QStringLiteral("ايجاد بانك اطلاعاتي جديد"), 2007);
    name = edit(this, QStringLiteral("name"));
    yearEdit = edit(this, QStringLiteral("MaskSal"));
    yearEdit->setInputMask(QStringLiteral("9999;_"));
    yearEdit->setLayoutDirection(Qt::LeftToRight);
    user = edit(this, QStringLiteral("user"));
    // The user name is shown but cannot be typed; resetAndProposeNewCompany fills in the
    // supervisor's name.
    user->setReadOnly(true);
    user->setEnabled(false);
    Password = edit(this, QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    fileNameEdit = edit(this, QStringLiteral("fname"));
    fileNameEdit->setMaxLength(8);
    fileNameEdit->setLayoutDirection(Qt::LeftToRight);
    copyFromCompanyBox = check(this, QStringLiteral("CB_Copy"),
                    QStringLiteral("انتقال اطلاعات از یک بانک اطلاعاتی موجود در این بانک اطلاعاتی جدید"));
    sourceCompanyChoice = new QComboBox(this);
    sourceCompanyChoice->setObjectName(QStringLiteral("Combo_Comp"));
    sourcePasswordEdit = edit(this, QStringLiteral("Edit_Pass"));
    sourcePasswordEdit->setEchoMode(QLineEdit::Password);
    copyChartBox = check(this, QStringLiteral("CB_Hesab"), QStringLiteral("انتقال سرفصلهای حسابداری (گروه، کل، معین)"));
    // Ticked before the signals are connected, so copyChoiceChanged does not run on a half-built
    // window.
    copyChartBox->setChecked(true);
    copySubSubsidiariesBox = check(this, QStringLiteral("CB_JozMoin"), QStringLiteral("انتقال سرفصلهای جزء معین"));
    copyDetailAccountsBox = check(this, QStringLiteral("CB_Tafsili"), QStringLiteral("انتقال سرفصلهای تفصیلی"));
    copyCurrentVouchersBox = check(this, QStringLiteral("CB_Sanad_Jari"),
                          QStringLiteral("انتقال اسناد حسابداری دوره مالی جاری (در صورت وجود)"));
    copyOtherVouchersBox = check(this, QStringLiteral("CB_Sanad_Sayer"),
                           QStringLiteral("انتقال اسناد حسابداری سایر دوره های مالی (در صورت وجود)"));
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("Label6"));
    createButton = AdminWindow::button(this, QStringLiteral("BitBtn2"), QStringLiteral("ايجاد"), true);
    cancelButton = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("انصراف"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام شركت"), name);
    form->addRow(QStringLiteral("سال مالي"), yearEdit);
    form->addRow(QStringLiteral("نام كاربر"), user);
    form->addRow(QStringLiteral("رمز عبور"), Password);
    form->addRow(QStringLiteral("نام پروندة اطلاعاتي ( حداقل 3 حرف ، حداكثر 8 حرف ) :"), fileNameEdit);
    auto *copyBox = new QGroupBox(this);
    auto *copyForm = new QFormLayout(copyBox);
    copyForm->addRow(QString(), copyFromCompanyBox);
    auto *sourceCompanyLabel = new QLabel(QStringLiteral("بانك اطلاعاتي مبدا"), copyBox);
    sourceCompanyLabel->setObjectName(QStringLiteral("Label_Comp"));
    auto *sourcePasswordLabel = new QLabel(QStringLiteral("رمز عبور مدير سيستم مبدا"), copyBox);
    sourcePasswordLabel->setObjectName(QStringLiteral("Label_Pass"));
    copyForm->addRow(sourceCompanyLabel, sourceCompanyChoice);
    copyForm->addRow(sourcePasswordLabel, sourcePasswordEdit);
    for (QCheckBox *c : {copyChartBox, copySubSubsidiariesBox, copyDetailAccountsBox, copyCurrentVouchersBox, copyOtherVouchersBox})
        copyForm->addRow(QString(), c);
    form->addRow(copyBox);
    form->addRow(progressLabel);
    AdminWindow::formLayout(this, form, createButton, cancelButton);

    // Every box reports to the same slot, which works out the whole chain anew and needs no
    // knowledge of which box changed.
    for (QCheckBox *c : {copyFromCompanyBox, copyChartBox, copySubSubsidiariesBox, copyDetailAccountsBox, copyCurrentVouchersBox, copyOtherVouchersBox})
        connect(c, &QCheckBox::toggled, this, &CreateCompanyWindow::copyChoiceChanged);
    connect(sourceCompanyChoice, &QComboBox::currentIndexChanged, this, &CreateCompanyWindow::copyChoiceChanged);
    connect(createButton, &QPushButton::clicked, this, &CreateCompanyWindow::create);
    // F9 confirms, as in every window: it creates, never drops what was typed.
    FormKeys::mainButton(this, createButton);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The file name is typed in Latin letters.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The layout is switched back only when focus leaves this very field; moves between other
        // fields leave the user's own choice of layout alone.
        if (now == fileNameEdit)
            KeyboardLayout::activate(QStringLiteral("00000409"));
        else if (old == fileNameEdit)
            KeyboardLayout::activate(QStringLiteral("00000429"));
    });
    connect(yearEdit, &QLineEdit::editingFinished, this, [this] {
        // The number counts, not the digits typed: 0140 reads as 140 and is refused, and focus
        // returns to the field. An empty year reads as 0.
        if (yearEdit->text().trimmed().toInt() < 1000) {
            MainWindow::showMessageOver(QStringLiteral("سال مالی وارد شده صحیح نیست، سال مالی بایستی بصورت عدد 4 رقمی وارد شود"), MsgErrorIn,
                            QString(), this);
            yearEdit->setFocus();
        }
    });
}

// The dialog starts anew each time it is shown. The slot is called directly because
// setChecked(false) sends no signal when the box is already unticked, as on the first showing.
void CreateCompanyWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    copyFromCompanyBox->setChecked(false);
    copyChoiceChanged();
    resetAndProposeNewCompany();
}

void CreateCompanyWindow::resetAndProposeNewCompany()
{
    const AdminContext ctx = AdminWindow::context(this);
    DatabaseRegistry reg;
    reg.load(ctx.registryFile()); // a missing list is an empty one: the first company makes it
    sourceCompanyChoice->clear();
    // Rows with a blank caption are passed over, since the caption is what the user picks and what
    // create() hands on as the source.
    for (const RegistryRow &r : reg.rows())
        if (!r.SLabel.trimmed().isEmpty())
            sourceCompanyChoice->addItem(r.SLabel);
    // A combo box selects its first item when it is filled; going back to -1 makes the user choose
    // the source and leaves currentText() empty until then.
    sourceCompanyChoice->setCurrentIndex(-1);
    // Before any login there is no working date yet: today's year then.
    const qint64 date = WorkingDate > 0 ? WorkingDate : TodayDate();
    // Dates are whole numbers in yyyymmdd form, so dividing by 10000 leaves the year: 14030115
    // gives 1403.
    yearEdit->setText(QString::number(date / 10000).left(4));
    fileNameEdit->setText(CompanyCreator::proposedFileName(reg));
    name->clear();
    user->setText(SupervisorName());
    Password->clear();
    name->setFocus();
}

void CreateCompanyWindow::copyChoiceChanged()
{
    const bool copy = copyFromCompanyBox->isChecked();
    // The chart box keeps its tick while disabled (it is ticked at the start,
    // so a copy keeps the chart unless the user unticks it); a disabled box
    // among the four after it is unticked.
    auto allow = [](QCheckBox *c, bool on) {
        c->setEnabled(on);
        if (!on)
            c->setChecked(false);
    };
    // The two captions have no member of their own, so they are looked up by object name together
    // with their fields. A name that is not found is passed over silently.
    for (const char *name : {"Combo_Comp", "Label_Comp", "Edit_Pass", "Label_Pass"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(copy);
    // Giving up the copy also forgets the chosen source and its password. Changing the index calls
    // this slot once more, but the second pass changes nothing and the calls end there.
    if (!copy) {
        sourceCompanyChoice->setCurrentIndex(-1);
        sourcePasswordEdit->clear();
    }
    copyChartBox->setEnabled(copy);
    // Each level opens the next: copy allows the chart, the chart allows the sub-subsidiary and
    // detail accounts, and only with both of these ticked can vouchers be chosen. Unticking the
    // detail accounts, for example, disables and unticks both voucher boxes, and ticking them
    // again does not bring those ticks back.
    const bool chart = copy && copyChartBox->isChecked();
    allow(copySubSubsidiariesBox, chart);
    allow(copyDetailAccountsBox, chart);
    const bool vouchers = chart && copySubSubsidiariesBox->isChecked() && copyDetailAccountsBox->isChecked();
    allow(copyCurrentVouchersBox, vouchers);
    allow(copyOtherVouchersBox, vouchers);
}

void CreateCompanyWindow::create()
{
    // The chart box keeps its tick while disabled, so keepChart can be true in a request whose
    // copy is false; copy has to be looked at first.
    CreateRequest r;
    r.name = name->text();
    r.yearText = yearEdit->text();
    r.user = user->text();
    r.password = Password->text();
    r.fileName = fileNameEdit->text();
    r.copy = copyFromCompanyBox->isChecked();
    r.sourceCaption = sourceCompanyChoice->currentText();
    r.sourcePassword = sourcePasswordEdit->text();
    r.keepChart = copyChartBox->isChecked();
    r.keepSubSubsidiary = copySubSubsidiariesBox->isChecked();
    r.keepDetails = copyDetailAccountsBox->isChecked();
    r.keepYearVouchers = copyCurrentVouchersBox->isChecked();
    r.keepOtherVouchers = copyOtherVouchersBox->isChecked();

    CompanyCreator creator(AdminWindow::context(this));
    // The stage shows in the window and in the progress window (the question
    // box is gone before the work starts: the pump lets it close).
    bool progressShown = false;
    // A text opens or renews the progress display and an empty text ends it. progressShown keeps
    // EndProcess from being called when nothing was started. Both the flag and the creator are
    // locals of this method, so the captured reference stays valid for the whole run.
    creator.onProgress = [this, &progressShown](const QString &text) {
        progressLabel->setText(text);
        if (!text.isEmpty()) {
            progressWindow()->StartProcess(text, 1);
            progressShown = true;
        } else if (progressShown) {
            progressWindow()->EndProcess(true);
            progressShown = false;
        }
        PumpMessages();
    };
    creator.cancelRequested = [] { return ProcessCancelled; };
    creator.openTables = AdminWindow::openWithDataModule;
    creator.runMaintenance = AdminWindow::runMaintenance;
    // The open company is closed before the creator starts, and it is not opened again here if the
    // creation fails.
    AdminWindow::closeCompany();
    CreateOutcome out;
    // Messages are pumped during the work, so a second click could otherwise start another run
    // inside this one.
    createButton->setEnabled(false);
    {
        LoopGuard guard(this); // the window serves its events while the work runs
        // The flag is shared and may still be set from an earlier cancelled process, which would
        // stop this run at its first poll.
        ProcessCancelled = false;
        out = creator.run(r);
    }
    createButton->setEnabled(true);
    progressLabel->clear();
    // The main window goes on to the login of the company made.
    setProperty("createdCompany", out.ok ? r.name : QString());
    // Accepting does not mean success: the property set above holds the company's name only when
    // the creation worked and is empty otherwise.
    accept(); // the window closes after its work, refused or done; the login shows the new company
}

void CreateCompanyWindow::reject()
{
    // While create() is running the dialog must stay, since its locals and widgets are in use.
    // Only the flag is set; the creator sees it at its next poll, and create() then closes the
    // window itself.
    if (LoopGuard::isBusy(this))
        ProcessCancelled = true; // Cancel (or Esc) stops the making first
    else
        QDialog::reject();
}

void CreateCompanyWindow::closeEvent(QCloseEvent *e)
{
    // The window's close button takes the same care: the normal close handling runs only when
    // LoopGuard has not put the close off because of running work.
    if (!LoopGuard::deferClose(this, e))
        QDialog::closeEvent(e);
}
