#pragma once
#include "data/company/CompanyRules.h"
#include "data/session/Login.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <memory>

class QCheckBox;
class QMenu;
class QPushButton;
class QStatusBar;

// The working-date box: Ctrl+Enter (or a double click) opens the date picker.
class LoginDateBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
public slots:
    void openPicker();
protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// The company box: the list is built again each time it drops down, so that a
// company file put into Data/ meanwhile is offered.
class CompanyBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> beforeDropDown;
    void showPopup() override;
};

// The login window SlogC (help context 2005): company, user, password,
// fiscal year and working date. Created once and kept for the whole run; the
// rules are LoginController's.
class LoginWindow : public QDialog, public CompanyRules::LoginCompanyList {
    Q_OBJECT
public:
    explicit LoginWindow(LoginBackend backend, QWidget *parent = nullptr);
    ~LoginWindow() override;

    LoginController &controller() { return *m_c; }
    // The title of the company box's tip that shows the chosen database's path.
    static QString companyPathTipTitle() { return QStringLiteral("مسير و نام بانک اطلاعاتي انتخاب  شده"); }
    DatabaseRegistry &companyRegistry() override;
    void followRenamedCaption(const QString &oldLabel, const QString &newLabel) override;

    void prepareLogin();
    // The company the window chooses when it next shows, unless one is the
    // default (the company just created).
    Q_INVOKABLE void chooseCompanyAtShow(const QString &label);
    void companyChosen();
    void confirm();
    void cancel();
    // Opens the window that adds a company of a server to the list; the
    // company added is chosen.
    void addServerCompany();

    CompanyBox *ComboComp;
    QCheckBox *CheckComp;
    QComboBox *ComboUser;
    QLineEdit *Password;
    QCheckBox *rememberPasswordBox;
    QComboBox *ComboYear;
    LoginDateBox *DBStart;
    QPushButton *confirmButton;
    QPushButton *cancelButton;
    QPushButton *BtnServerCompany; // adds a company a server serves to the list
    QStatusBar *statusLine;
    QMenu *listMenu; // PM2 of the three boxes

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void toWindow();   // controller state -> boxes
    void refreshCompanyBox();
    void fromWindow(); // boxes -> controller state
    void focus(LoginController::Focus f);
    std::unique_ptr<LoginController> m_c;
    bool m_filling = false;
    QString m_companyAtShow;
};

// The login wired to the data module DM (connect, open tables, fiscal year,
// working dates, database service, upgrade check).
LoginBackend DataModuleLoginBackend();

// Registers the session windows (login, users, change password, progress
// and hint windows) and the shell hooks of rights and login. Call before the
// start-up creates the long-lived windows.
void RegisterSessionWindows();
