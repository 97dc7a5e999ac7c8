#pragma once
#include "data/session/CompanyList.h"
#include "data/session/DatabaseRegistry.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Attachment;
class DbError;
}
class QWidget;

// What the login needs of the data module (wired to DM at start-up; tests
// give a company database of their own).
struct LoginBackend {
    std::function<fb::Attachment *()> attachment;          // the company connection
    std::function<void(const QString &connection)> connect; // signs in with the installation's credentials; throws DbError
    std::function<void()> disconnect;
    std::function<bool()> isConnected;
    std::function<bool()> openLoginTables;  // USERS and SAL_MALI (creating missing ones)
    std::function<bool()> openAllTables;    // every working table (openWorkingTables)
    std::function<bool()> schemaRepaired;   // a table or column was repaired while opening
    std::function<void()> sortDatabase;     // the company maintenance "sort" after a repair
    std::function<void(const QString &year)> makeYearCurrent;      // switch the fiscal year
    // The working-dates record TD: CDay, FDay, TDay, SDay.
    std::function<void(qint64 cday, qint64 fday, qint64 tday, qint64 sday)> setWorkingDates;
    std::function<void(qint64 cday)> setWorkingDay;          // TD.CDay alone
    std::function<void()> upgradeCheck;      // an old database (no DatabaseVersion); empty: none
    std::function<void(int userCode)> makeUserCurrent; // the USERS table moves onto the logged-in user
    std::function<void()> afterLogin;        // users window reload and other per-login work
    std::function<void()> startDatabaseService; // the first connection failed: start the server
};

// The login: database registry, company choice and connection, and the
// checks of the confirmation. The window (LoginWindow) only shows its state.
class LoginController {
public:
    enum class Focus { None, Date, Company, User, Password, Year };
    enum class Result { LoggedIn, Refused, GaveUp, Fatal };
    struct Outcome {
        Result result = Result::Refused;
        Focus focus = Focus::None;
    };

    explicit LoginController(LoginBackend backend);

    // Where Databases.xml and Data/ are (default: the working folder).
    void setFolders(const QString &registryFile, const QString &dataDir);
    // Messages are shown above this window.
    void setMessageParent(QWidget *w) { m_parent = w; }

    // ---- the window opens (LoginWindow::prepareLogin)
    void prepare();
    // ---- company box
    CompanyList::Built listCompanies();
    // The company list built again (the box drops down); the choice stays.
    void refreshCompanies();
    void companyChosen(const QString &label);
    bool dbConnect();
    void reloadYears();
    void userChosen(const QString &user); // empties the password, unticks "remember"
    // "remember" ticked: where no keyring runs the password cannot be kept,
    // which is told once a run; false then, and the box goes back unticked.
    bool rememberTicked();
    void calcCurrentDay(bool gregorian);
    // ---- confirmation and cancel
    Outcome confirm();
    void cancel();

    // Window state (the boxes).
    QStringList companies;   // labels
    QString companyText;
    bool makeDefault = false; // CheckComp
    QStringList users;
    QString userText;
    QString password;
    bool remember = false;    // rememberPasswordBox
    QStringList years;
    QString yearText;
    qint64 workingDate = 0;   // DBStart / TD.CDay
    QString statusHint;       // statusLine
    int LoginTries = 0;

    DatabaseRegistry &registry() { return m_registry; }
    QString registryFile() const;
    bool connected() const;

    static QString noCompanyText() { return QStringLiteral("< نام شركت >"); }
    static QString rememberUnavailableText();

private:
    int message(const QString &text, int kind);
    fb::Attachment *db() const;
    void fillUsersAndYears();
    void ensureSupervisor();
    // A database error after the connection: shown as one (and its text).
    void reportDatabaseError(const fb::DbError &e);
    Outcome confirmChecked();
    void rememberLogin(int row);
    bool checkUser(Outcome &out);
    void openWorkingTables(Outcome &out);
    void applyYearState();
    void applyMenuRights();
    void showSessionOnMainWindow();

    LoginBackend m_b;
    DatabaseRegistry m_registry;
    QString m_registryFile;
    QString m_dataDir;
    QWidget *m_parent = nullptr;
    int m_row = -1;              // registry row of the chosen company
    bool m_oldDatabase = false;
    QString m_offeredKeyringId;  // remembered entry of the user shown
    QString m_companyName;       // COMPANY.F_NAM1 of the chosen company
};
