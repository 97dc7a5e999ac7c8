#include "data/session/ChangePassword.h"
#include "data/session/PasswordHash.h"
#include "data/session/UserPasswords.h"
#include "data/session/UsersRules.h"

#include "data/fb/Dataset.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

static QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(10);
    return e;
}

ChangePasswordWindow::ChangePasswordWindow(fb::Dataset &users, fb::Attachment &db, QWidget *parent)
    : QDialog(parent), m_users(users), m_db(db)
{
    setObjectName(QStringLiteral("ChangePassC"));
    setWindowTitle(QStringLiteral("تغيير رمز عبور"));
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 116);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setReadOnly(true);
    MaskOld = passwordBox(this, "MaskOld");
    MaskEdit1 = passwordBox(this, "MaskEdit1");
    MaskEdit2 = passwordBox(this, "MaskEdit2");
    Label5 = new QLabel(this);
    BitBtn1 = new QPushButton(QStringLiteral("تغيير رمز"), this);
    BitBtn2 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn3 = new QPushButton(this);
    BitBtn3->setVisible(false);
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("نام كاربر"), DBEdit1);
    f->addRow(QStringLiteral("رمز عبور فعلي"), MaskOld);
    m_l1 = new QLabel(QStringLiteral("رمز عبور جديد"), this);
    m_l2 = new QLabel(QStringLiteral("تكرار رمز عبور جديد "), this);
    f->addRow(m_l1, MaskEdit1);
    f->addRow(m_l2, MaskEdit2);
    f->addRow(Label5);
    f->addRow(BitBtn1, BitBtn2);
    // Enter in any box runs the check (or the change once proven).
    for (QLineEdit *e : {MaskOld, MaskEdit1, MaskEdit2})
        connect(e, &QLineEdit::returnPressed, this, &ChangePasswordWindow::checkCurrentPassword);
    connect(BitBtn1, &QPushButton::clicked, this, &ChangePasswordWindow::changePassword);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool ChangePasswordWindow::proven() const { return MaskEdit1->isVisible() || BitBtn1->isEnabled(); }

void ChangePasswordWindow::showNew(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(MaskEdit1), static_cast<QWidget *>(MaskEdit2),
                       static_cast<QWidget *>(m_l1), static_cast<QWidget *>(m_l2)})
        w->setVisible(on);
    BitBtn1->setEnabled(on);
}

void ChangePasswordWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

bool ChangePasswordWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && s_Main)
        if (QWidget *child = s_Main->activeChild())
            AccessValues(HelpContextOf(child));
    return QDialog::event(e);
}

void ChangePasswordWindow::FormActivate()
{
    CanEdit = CanInsert = CanDelete = true;
    MaskOld->clear();
    MaskEdit1->clear();
    MaskEdit2->clear();
    showNew(false);
    Label5->clear();
    m_tries = 0;
    if (!m_users.isOpen() || !m_users.locate(QStringLiteral("U_NAME"), Session().Label_User)) {
        MainWindow::showMessage(QStringLiteral("كد كاربر پيدا نشد"), MsgErrorIn);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    DBEdit1->setText(m_users.asString(QStringLiteral("U_NAME")).trimmed());
    MaskOld->setFocus();
}

void ChangePasswordWindow::checkCurrentPassword()
{
    if (BitBtn1->isEnabled()) {
        changePassword();
        return;
    }
    const QString user = m_users.asString(QStringLiteral("U_NAME"));
    if (UserPasswords::PasswordMatches(m_db, user, m_users.asString(QStringLiteral("P_WORD")), MaskOld->text())) {
        m_users.refresh(); // a clear value may just have been replaced by its hash
        showNew(true);
        MaskEdit1->setFocus();
        return;
    }
    ++m_tries;
    Label5->setText(QStringLiteral("دفعات اشتباه : ") + QString::number(m_tries));
    MainWindow::showMessage(QStringLiteral("كد وارد شده اشتباه است"), MsgErrorIn);
    if (m_tries >= 3) {
        reject();
        return;
    }
    MaskOld->setFocus();
}

void ChangePasswordWindow::changePassword()
{
    if (MaskEdit1->text().isEmpty()) {
        MainWindow::showMessage(QStringLiteral("رمز جديد وارد نشده است"), MsgErrorIn);
        MaskEdit1->setFocus();
        return;
    }
    if (MaskEdit2->text().isEmpty()) {
        MaskEdit2->setFocus();
        return;
    }
    if (MaskEdit1->text() != MaskEdit2->text()) {
        MainWindow::showMessage(QStringLiteral("رمزهاي جديد وارد شده یکسان نيستند"), MsgErrorIn);
        MaskEdit1->setFocus();
        return;
    }
    {
        UsersRules::Suspended rulesOff;
        m_users.edit();
        m_users.setValue(QStringLiteral("P_WORD"), UserPasswords::StorePasswordHash(MaskEdit1->text()));
        m_users.post();
    }
    MaskEdit1->clear();
    MaskEdit2->clear();
    accept();
    MainWindow::showMessage(QStringLiteral("رمز عبور جديد پذيرفته شد"), MsgNotice);
}
