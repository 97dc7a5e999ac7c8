#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace fb {
class Attachment;
class Dataset;
}

// The change-password dialog ChangePassC "تغيير رمز عبور" (help context 116):
// the current password first (three wrong tries close the dialog), then the
// new one twice.
class ChangePasswordWindow : public QDialog {
    Q_OBJECT
public:
    ChangePasswordWindow(fb::Dataset &users, fb::Attachment &db, QWidget *parent = nullptr);

    void resetForCurrentUser();
    void checkCurrentPassword();   // Enter: check the current password, or change when proven
    void changePassword();  // change
    int wrongTries() const { return m_tries; }
    bool proven() const;

    QLineEdit *userNameEdit;   // user name (read only)
    QLineEdit *currentPasswordEdit;
    QLineEdit *newPasswordEdit;
    QLineEdit *repeatPasswordEdit;
    QLabel *wrongTriesLabel;
    QPushButton *changeButton; // "تغيير رمز"
    QPushButton *cancelButton; // "انصراف"
    QPushButton *checkButton; // hidden default button: Enter runs the check

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void showNew(bool on);
    fb::Dataset &m_users;
    fb::Attachment &m_db;
    int m_tries = 0;
    QLabel *m_newPasswordLabel;
    QLabel *m_repeatPasswordLabel;
};
