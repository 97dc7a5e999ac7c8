#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyCreator.h"
#include "data/session/DatabaseRegistry.h"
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
    MaskSal = edit(this, QStringLiteral("MaskSal"));
    MaskSal->setInputMask(QStringLiteral("9999;_"));
    MaskSal->setLayoutDirection(Qt::LeftToRight);
    user = edit(this, QStringLiteral("user"));
    user->setReadOnly(true);
    user->setEnabled(false);
    Password = edit(this, QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    fname = edit(this, QStringLiteral("fname"));
    fname->setMaxLength(8);
    fname->setLayoutDirection(Qt::LeftToRight);
    CB_Copy = check(this, QStringLiteral("CB_Copy"),
                    QStringLiteral("انتقال اطلاعات از یک بانک اطلاعاتی موجود در این بانک اطلاعاتی جدید"));
    Combo_Comp = new QComboBox(this);
    Combo_Comp->setObjectName(QStringLiteral("Combo_Comp"));
    Edit_Pass = edit(this, QStringLiteral("Edit_Pass"));
    Edit_Pass->setEchoMode(QLineEdit::Password);
    CB_Hesab = check(this, QStringLiteral("CB_Hesab"), QStringLiteral("انتقال سرفصلهای حسابداری (گروه، کل، معین)"));
    CB_Hesab->setChecked(true);
    CB_JozMoin = check(this, QStringLiteral("CB_JozMoin"), QStringLiteral("انتقال سرفصلهای جزء معین"));
    CB_Tafsili = check(this, QStringLiteral("CB_Tafsili"), QStringLiteral("انتقال سرفصلهای تفصیلی"));
    CB_Sanad_Jari = check(this, QStringLiteral("CB_Sanad_Jari"),
                          QStringLiteral("انتقال اسناد حسابداری دوره مالی جاری (در صورت وجود)"));
    CB_Sanad_Sayer = check(this, QStringLiteral("CB_Sanad_Sayer"),
                           QStringLiteral("انتقال اسناد حسابداری سایر دوره های مالی (در صورت وجود)"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    BitBtn2 = AdminWindow::button(this, QStringLiteral("BitBtn2"), QStringLiteral("ايجاد"), true);
    BitBtn1 = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("انصراف"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام شركت"), name);
    form->addRow(QStringLiteral("سال مالي"), MaskSal);
    form->addRow(QStringLiteral("نام كاربر"), user);
    form->addRow(QStringLiteral("رمز عبور"), Password);
    form->addRow(QStringLiteral("نام پروندة اطلاعاتي ( حداقل 3 حرف ، حداكثر 8 حرف ) :"), fname);
    auto *copyBox = new QGroupBox(this);
    auto *copyForm = new QFormLayout(copyBox);
    copyForm->addRow(QString(), CB_Copy);
    copyForm->addRow(QStringLiteral("بانك اطلاعاتي مبدا"), Combo_Comp);
    copyForm->addRow(QStringLiteral("رمز عبور مدير سيستم مبدا"), Edit_Pass);
    for (QCheckBox *c : {CB_Hesab, CB_JozMoin, CB_Tafsili, CB_Sanad_Jari, CB_Sanad_Sayer})
        copyForm->addRow(QString(), c);
    form->addRow(copyBox);
    form->addRow(Label6);
    AdminWindow::formLayout(this, form, BitBtn2, BitBtn1);

    for (QCheckBox *c : {CB_Copy, CB_Hesab, CB_JozMoin, CB_Tafsili, CB_Sanad_Jari, CB_Sanad_Sayer})
        connect(c, &QCheckBox::toggled, this, &CreateCompanyWindow::copyChoiceChanged);
    connect(Combo_Comp, &QComboBox::currentIndexChanged, this, &CreateCompanyWindow::copyChoiceChanged);
    connect(BitBtn2, &QPushButton::clicked, this, &CreateCompanyWindow::create);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // The file name is typed in Latin letters.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == fname)
            KeyboardLayout::activate(QStringLiteral("00000409"));
        else if (old == fname)
            KeyboardLayout::activate(QStringLiteral("00000429"));
    });
    connect(MaskSal, &QLineEdit::editingFinished, this, [this] {
        if (MaskSal->text().trimmed().toInt() < 1000) {
            MainWindow::showMessageOver(QStringLiteral("سال مالی وارد شده صحیح نیست، سال مالی بایستی بصورت عدد 4 رقمی وارد شود"), MsgErrorIn,
                            QString(), this);
            MaskSal->setFocus();
        }
    });
}

void CreateCompanyWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CB_Copy->setChecked(false);
    copyChoiceChanged();
    FormActivate();
}

void CreateCompanyWindow::FormActivate()
{
    const AdminContext ctx = AdminWindow::context(this);
    DatabaseRegistry reg;
    reg.load(ctx.registryFile()); // a missing list is an empty one: the first company makes it
    Combo_Comp->clear();
    for (const RegistryRow &r : reg.rows())
        if (!r.SLabel.trimmed().isEmpty())
            Combo_Comp->addItem(r.SLabel);
    Combo_Comp->setCurrentIndex(-1);
    // Before any login there is no working date yet: today's year then.
    const qint64 date = WorkingDate > 0 ? WorkingDate : TodayDate();
    MaskSal->setText(QString::number(date / 10000).left(4));
    fname->setText(CompanyCreator::proposedFileName(reg));
    name->clear();
    user->setText(SupervisorName());
    Password->clear();
    name->setFocus();
}

void CreateCompanyWindow::copyChoiceChanged()
{
    const bool copy = CB_Copy->isChecked();
    auto allow = [](QWidget *w, bool on) {
        w->setEnabled(on);
        if (auto *c = qobject_cast<QCheckBox *>(w); c && !on)
            c->setChecked(false);
    };
    for (QWidget *w : {static_cast<QWidget *>(Combo_Comp), static_cast<QWidget *>(Edit_Pass)})
        w->setEnabled(copy);
    if (!copy) {
        Combo_Comp->setCurrentIndex(-1);
        Edit_Pass->clear();
    }
    allow(CB_Hesab, copy);
    const bool chart = copy && CB_Hesab->isChecked();
    allow(CB_JozMoin, chart);
    allow(CB_Tafsili, chart);
    const bool vouchers = chart && CB_JozMoin->isChecked() && CB_Tafsili->isChecked();
    allow(CB_Sanad_Jari, vouchers);
    allow(CB_Sanad_Sayer, vouchers);
}

void CreateCompanyWindow::create()
{
    CreateRequest r;
    r.name = name->text();
    r.yearText = MaskSal->text();
    r.user = user->text();
    r.password = Password->text();
    r.fileName = fname->text();
    r.copy = CB_Copy->isChecked();
    r.sourceCaption = Combo_Comp->currentText();
    r.sourcePassword = Edit_Pass->text();
    r.keepChart = CB_Hesab->isChecked();
    r.keepSubSubsidiary = CB_JozMoin->isChecked();
    r.keepDetails = CB_Tafsili->isChecked();
    r.keepYearVouchers = CB_Sanad_Jari->isChecked();
    r.keepOtherVouchers = CB_Sanad_Sayer->isChecked();

    CompanyCreator creator(AdminWindow::context(this));
    // The stage shows in the window and in the progress window (the question
    // box is gone before the work starts: the pump lets it close).
    bool progressShown = false;
    creator.onProgress = [this, &progressShown](const QString &text) {
        Label6->setText(text);
        if (!text.isEmpty()) {
            HProgressC()->StartProcess(text, 1);
            progressShown = true;
        } else if (progressShown) {
            HProgressC()->EndProcess(true);
            progressShown = false;
        }
        PumpMessages();
    };
    creator.cancelRequested = [] { return ProcessCancelled; };
    creator.openTables = AdminWindow::openWithDataModule;
    creator.runMaintenance = AdminWindow::runMaintenance;
    AdminWindow::closeCompany();
    CreateOutcome out;
    BitBtn2->setEnabled(false);
    {
        LoopGuard guard(this); // the window serves its events while the work runs
        ProcessCancelled = false;
        out = creator.run(r);
    }
    BitBtn2->setEnabled(true);
    Label6->clear();
    // The main window goes on to the login of the company made.
    setProperty("createdCompany", out.ok ? r.name : QString());
    accept(); // the window closes after its work, refused or done; the login shows the new company
}

void CreateCompanyWindow::reject()
{
    if (LoopGuard::isBusy(this))
        ProcessCancelled = true; // Cancel (or Esc) stops the making first
    else
        QDialog::reject();
}

void CreateCompanyWindow::closeEvent(QCloseEvent *e)
{
    if (!LoopGuard::deferClose(this, e))
        QDialog::closeEvent(e);
}
