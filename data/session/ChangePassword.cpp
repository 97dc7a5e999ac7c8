/*
 * Lets the current user replace the password in two stages: the current one is checked first, and
 * only then do the boxes for the new one appear. Showing the dialog resets it and puts the users
 * dataset on the current user's row; the check and the change both work on that row, so the
 * dataset must not be moved in between. The enabled state of the change button tells which stage
 * the dialog is in.
 */
#include "data/session/ChangePassword.h"
#include "data/session/PasswordHash.h"
#include "data/session/UserPasswords.h"
#include "data/session/UsersRules.h"

#include "data/fb/Dataset.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/ProgramEnvironment.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The length limit is the same for the current and the new password, so what can be set here can
// also be typed in again.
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
    userNameEdit = new QLineEdit(this);
    userNameEdit->setObjectName(QStringLiteral("DBEdit1"));
    userNameEdit->setReadOnly(true);
    currentPasswordEdit = passwordBox(this, "MaskOld");
    newPasswordEdit = passwordBox(this, "MaskEdit1");
    repeatPasswordEdit = passwordBox(this, "MaskEdit2");
    wrongTriesLabel = new QLabel(this);
    changeButton = new QPushButton(QStringLiteral("تغيير رمز"), this);
    cancelButton = new QPushButton(QStringLiteral("انصراف"), this);
    checkButton = new QPushButton(this);
    checkButton->setVisible(false);
    wrongTriesLabel->setObjectName(QStringLiteral("Label5"));
    changeButton->setObjectName(QStringLiteral("BitBtn1"));
    cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    checkButton->setObjectName(QStringLiteral("BitBtn3"));
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("نام كاربر"), userNameEdit);
    f->addRow(QStringLiteral("رمز عبور فعلي"), currentPasswordEdit);
    m_newPasswordLabel = new QLabel(QStringLiteral("رمز عبور جديد"), this);
    m_repeatPasswordLabel = new QLabel(QStringLiteral("تكرار رمز عبور جديد "), this);
    f->addRow(m_newPasswordLabel, newPasswordEdit);
    f->addRow(m_repeatPasswordLabel, repeatPasswordEdit);
    f->addRow(wrongTriesLabel);
    f->addRow(changeButton, cancelButton);
    // Enter in any box runs the check (or the change once proven).
    for (QLineEdit *e : {currentPasswordEdit, newPasswordEdit, repeatPasswordEdit})
        connect(e, &QLineEdit::returnPressed, this, &ChangePasswordWindow::checkCurrentPassword);
    connect(changeButton, &QPushButton::clicked, this, &ChangePasswordWindow::changePassword);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The stage is read from the widgets instead of a flag of its own. isVisible() is also false while
// the dialog itself is hidden, which is why the button is asked as well.
bool ChangePasswordWindow::proven() const { return newPasswordEdit->isVisible() || changeButton->isEnabled(); }

// Boxes, labels and button change together. Enabling the button also changes what Enter does, as
// checkCurrentPassword() looks at it first.
void ChangePasswordWindow::showNew(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(newPasswordEdit), static_cast<QWidget *>(repeatPasswordEdit),
                       static_cast<QWidget *>(m_newPasswordLabel), static_cast<QWidget *>(m_repeatPasswordLabel)})
        w->setVisible(on);
    changeButton->setEnabled(on);
}

void ChangePasswordWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Done at each showing, so a dialog that is used again starts unproven, with empty boxes and
    // no counted tries.
    resetForCurrentUser();
}

bool ChangePasswordWindow::event(QEvent *e)
{
    // resetForCurrentUser() sets the edit, insert and delete flags to true for this dialog; when
    // it loses activation, AccessValues() is called with the help context of the active child
    // window, if there is one.
    if (e->type() == QEvent::WindowDeactivate)
        if (QWidget *child = programEnvironment().activeChild())
            AccessValues(HelpContextOf(child));
    return QDialog::event(e);
}

void ChangePasswordWindow::resetForCurrentUser()
{
    CanEdit = CanInsert = CanDelete = true;
    currentPasswordEdit->clear();
    newPasswordEdit->clear();
    repeatPasswordEdit->clear();
    showNew(false);
    wrongTriesLabel->clear();
    m_tries = 0;
    // The open test comes first so that a closed dataset is not searched. A successful locate()
    // also leaves the dataset on the row that is later read and edited.
    if (!m_users.isOpen() || !m_users.locate(QStringLiteral("U_NAME"), Session().Label_User)) {
        programEnvironment().message(QStringLiteral("كد كاربر پيدا نشد"), MsgErrorIn);
        // This runs inside showEvent(), while the dialog is still being shown, so closing it waits
        // until control is back in the event loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    userNameEdit->setText(m_users.asString(QStringLiteral("U_NAME")).trimmed());
    currentPasswordEdit->setFocus();
}

void ChangePasswordWindow::checkCurrentPassword()
{
    // Once the current password is proven, Enter in any of the boxes goes straight to the change.
    if (changeButton->isEnabled()) {
        changePassword();
        return;
    }
    const QString user = m_users.asString(QStringLiteral("U_NAME"));
    if (UserPasswords::PasswordMatches(m_db, user, m_users.asString(QStringLiteral("P_WORD")), currentPasswordEdit->text())) {
        m_users.refresh(); // a clear value may just have been replaced by its hash
        showNew(true);
        newPasswordEdit->setFocus();
        return;
    }
    ++m_tries;
    wrongTriesLabel->setText(QStringLiteral("دفعات اشتباه : ") + QString::number(m_tries));
    programEnvironment().message(QStringLiteral("كد وارد شده اشتباه است"), MsgErrorIn);
    // The first and second wrong tries return to the box; the third closes the dialog. The count
    // starts again at the next showing.
    if (m_tries >= 3) {
        reject();
        return;
    }
    currentPasswordEdit->setFocus();
}

void ChangePasswordWindow::changePassword()
{
    if (newPasswordEdit->text().isEmpty()) {
        programEnvironment().message(QStringLiteral("رمز جديد وارد نشده است"), MsgErrorIn);
        newPasswordEdit->setFocus();
        return;
    }
    // An empty repeat box only receives the focus, without a message, so Enter in the new password
    // box leads on to it.
    if (repeatPasswordEdit->text().isEmpty()) {
        repeatPasswordEdit->setFocus();
        return;
    }
    if (newPasswordEdit->text() != repeatPasswordEdit->text()) {
        programEnvironment().message(QStringLiteral("رمزهاي جديد وارد شده یکسان نيستند"), MsgErrorIn);
        newPasswordEdit->setFocus();
        return;
    }
    {
        // The block ends the life of rulesOff right after post(), before the dialog closes and the
        // message appears; an exception from edit() or post() ends it too.
        UsersRules::Suspended rulesOff;
        m_users.edit();
        // The field receives the result of StorePasswordHash(), not the typed text.
        m_users.setValue(QStringLiteral("P_WORD"), UserPasswords::StorePasswordHash(newPasswordEdit->text()));
        m_users.post();
    }
    newPasswordEdit->clear();
    repeatPasswordEdit->clear();
    // Accepting first closes the dialog, so the notice comes up after it has gone.
    accept();
    programEnvironment().message(QStringLiteral("رمز عبور جديد پذيرفته شد"), MsgNotice);
}
