/*
 * Runs the login against the chosen company's database and leaves the session ready for the rest
 * of the program. prepare() reads the registry and companyChosen() connects, which fills the user
 * and year lists; confirm() then checks date, company, password and year in that order, opens the
 * working tables and publishes the result in Session() and the global values. The public fields
 * are the state of the boxes: a caller sets them before confirm() and reads them back afterwards.
 * m_oldDatabase carries from the connection to the confirmation that an older file has not been
 * written to yet. Messages are shown from here, so the caller gets only a result and the box to
 * focus.
 */
#include "data/session/Login.h"
#include "shell/LogCategories.h"
#include "data/session/CompanyDatabaseKind.h"
#include "data/session/InstallSettings.h"
#include "data/session/LegacyCompanyList.h"
#include "data/session/RememberedLogin.h"
#include "data/session/UserPasswords.h"

#include "data/fb/Attachment.h"
#include "data/DbErrorMessages.h"
#include "data/fb/DbError.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/AppPaths.h"
#include "shell/MainMenu.h"
#include "shell/ProgramEnvironment.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QSettings>

namespace {

// Runs f inside one read-only transaction and passes its result on by value, so the same helper
// serves lambdas that return rows, a flag or nothing.
template <typename F>
auto readOnly(fb::Attachment &db, F &&f)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), std::forward<F>(f));
}

template <typename F>
auto readWrite(fb::Attachment &db, F &&f)
{
    return fb::inTransaction(db, fb::TransactionOptions::readWrite(), std::forward<F>(f));
}

// Only the end is trimmed; leading blanks count as part of the name. " ab  " becomes " ab", and a
// text of blanks alone becomes empty.
QString rtrim(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

LoginController::LoginController(LoginBackend backend) : m_b(std::move(backend))
{
    m_registryFile = AppPaths::companyListFile();
    m_dataDir = AppPaths::dataDir();
}

// Only stores the paths. The registry already loaded stays in use until the next prepare(), while
// the data folder counts from the next listing or connection.
void LoginController::setFolders(const QString &registryFile, const QString &dataDir)
{
    m_registryFile = registryFile;
    m_dataDir = dataDir;
}

QString LoginController::registryFile() const { return m_registryFile; }

int LoginController::message(const QString &text, int kind)
{
    return programEnvironment().message(text, kind, QString(), m_parent);
}

// Null when the backend has no attachment hook or the hook has nothing to give. Methods that
// dereference the result directly rely on a connection made before.
fb::Attachment *LoginController::db() const
{
    return m_b.attachment ? m_b.attachment() : nullptr;
}

// A backend without an isConnected hook counts as not connected.
bool LoginController::connected() const
{
    return m_b.isConnected && m_b.isConnected();
}

// ---------------------------------------------------------------- opening

void LoginController::prepare()
{
    // Each opening of the window starts the count of wrong passwords again.
    LoginTries = 0;
    // Has to come before load(), which reads the same path.
    const LegacyCompanyList::Outcome legacy = LegacyCompanyList::convertIfPending(m_registryFile);
    if (!legacy.message.isEmpty())
        message(legacy.message, legacy.kind == LegacyCompanyList::Outcome::Converted ? MsgNotice : MsgErrorIn);
    m_registry.load(m_registryFile);
    // A missing registry gives only a hint and other failures an error message. None of them stops
    // the opening: the list is built from whatever rows the registry holds.
    switch (m_registry.status()) {
    case DatabaseRegistry::LoadStatus::Ok:
        break;
    case DatabaseRegistry::LoadStatus::Missing:
        programEnvironment().hint(m_registry.loadMessage());
        break;
    default:
        message(m_registry.loadMessage(), MsgErrorIn);
        break;
    }
    // The company's calendar is not known before its database is read, so the Persian date is set
    // first; companyChosen() calculates the day again from JULIANDATE.
    calcCurrentDay(false);
    const CompanyList::Built built = listCompanies();
    if (!built.missingFiles.isEmpty())
        message(QStringLiteral("فايل بانك اطلاعاتي زير وجود ندارد و در فهرست شركتها نمايش داده نمي شود:\n")
                    + built.missingFiles.join(QLatin1Char('\n')),
                MsgNotice);
    // listCompanies() has put the default company's label here if there is one. With an empty text
    // companyChosen() returns at once and nothing is connected.
    companyChosen(companyText);
}

// Without a default company companyText, makeDefault and yearText keep the values they had. A
// default without a year above 0 leaves only yearText alone.
CompanyList::Built LoginController::listCompanies()
{
    const CompanyList::Built built = CompanyList::build(m_registry, m_dataDir);
    companies = built.labels;
    companies.sort();
    if (built.hasDefault) {
        companyText = built.defaultLabel;
        makeDefault = true;
        if (built.defaultYear > 0)
            yearText = QString::number(built.defaultYear);
    }
    return built;
}

// Works from the registry in memory and does not load its file again. companyText is not touched,
// even when its label is no longer in the new list.
void LoginController::refreshCompanies()
{
    companies = CompanyList::build(m_registry, m_dataDir).labels;
    companies.sort();
}

// Sets the window's date, the global one and the data module's together, so that the three agree
// until the user picks another date.
void LoginController::calcCurrentDay(bool gregorian)
{
    workingDate = gregorian ? TodayGregorianDate() : TodayDate();
    WorkingDate = int(workingDate);
    if (m_b.setWorkingDay)
        m_b.setWorkingDay(workingDate);
}

// ---------------------------------------------------------------- company

void LoginController::companyChosen(const QString &label)
{
    companyText = label;
    // Cleared before any early return, so the main window cannot show the name of the company
    // chosen before.
    m_companyName.clear();
    if (label.isEmpty() || label == noCompanyText())
        return;
    int year = 0;
    m_row = CompanyList::choose(m_registry, label, makeDefault, &year);
    // A label without a registry row empties the choice, and confirm() then refuses with the
    // message that no company is given.
    if (m_row < 0) {
        companyText.clear();
        return;
    }
    if (m_registry.rows()[m_row].hasYear && year > 0)
        yearText = QString::number(year);
    // Set before the connection is tried, so the window shows where the database should be even
    // when connecting fails.
    statusHint = CompanyList::target(m_registry.rows()[m_row], m_dataDir).hint;
    try {
        dbConnect();
    } catch (...) {
        // its own messages have been shown
    }
    if (!connected() || !db())
        return;
    QString name;
    bool julian = false;
    try {
        const auto rows = readOnly(*db(), [&](fb::Transaction &tr) {
            return fb::queryRows(*db(), tr, QStringLiteral("select F_NAM1, JULIANDATE from COMPANY"));
        });
        if (!rows.empty()) {
            name = rows.front().value(0).toString().trimmed();
            // Just "Y" selects the Gregorian calendar; null, an empty text or another letter
            // leaves the Persian one.
            julian = rows.front().value(1).toString() == QLatin1String("Y");
        }
    } catch (const fb::DbError &) {
        // The first query also fails when COMPANY has no JULIANDATE column. The name is then read
        // alone and the calendar stays Persian; if that fails too, the name stays empty and the
        // login goes on without it.
        try {
            name = readOnly(*db(), [&](fb::Transaction &tr) {
                       return fb::queryValue(*db(), tr, QStringLiteral("select F_NAM1 from COMPANY"));
                   }).toString().trimmed();
        } catch (const fb::DbError &) {
        }
    }
    calcCurrentDay(julian);
    m_companyName = name;
    // A copy: the registry changes only through update() below. A row that still has a placeholder
    // label takes the company's own name once the database has told it. This changes memory only;
    // rememberLogin() saves the registry after the password is accepted.
    RegistryRow row = m_registry.rows()[m_row];
    if (CompanyList::isUnknownLabel(row.SLabel) && !name.isEmpty()) {
        const QString newLabel = CompanyList::freeLabel(m_registry, name);
        companies.removeAll(row.SLabel);
        row.SLabel = newLabel;
        m_registry.update(m_row, row);
        companies << newLabel;
        companies.sort();
        companyText = newLabel;
    }
}

// Returns true only when the file is connected, recognised as a company database and its users and
// years have been read. On a database error during that reading the connection is closed again. A
// label that is not in the registry is tried with an empty row.
bool LoginController::dbConnect()
{
    m_row = m_registry.indexOfLabel(companyText);
    const RegistryRow row = m_row >= 0 ? m_registry.rows()[m_row] : RegistryRow();
    const CompanyList::Target t = CompanyList::target(row, m_dataDir);
    programEnvironment().setConnectionFromNetwork(t.network);
    if (t.badAddress) {
        message(QStringLiteral("آدرس IP رايانه بدرستي مشخص نشده است"), MsgErrorIn);
        message(QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !"), MsgErrorIn);
        return false;
    }
    // Stored before the first attempt because openWorkingTables() reconnects with Label_db.
    // Label_Year is provisional: reloadYears() or the user may still change the year, and
    // confirmChecked() stores it again.
    SessionIdentity &s = Session();
    s.Label_db = t.connection;
    s.Label_Alias = t.alias;
    s.Label_Year = yearText;
    m_oldDatabase = false;
    // Foreign until recognition proves otherwise, so no path can write to a file that was not
    // recognised.
    CompanyDatabaseKind kind = CompanyDatabaseKind::Foreign;
    // The second round exists for a database server that was not running: the first failure starts
    // it and tries again. A second failure, or a first one without a startDatabaseService hook, is
    // logged, shown and ends the method.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            // Closes the company chosen before, or what a failed first attempt left open, before
            // connecting anew.
            if (m_b.disconnect)
                m_b.disconnect();
            m_b.connect(t.connection);
            kind = RecogniseCompanyDatabase(*db());
            break;
        } catch (const fb::DbError &e) {
            if (attempt == 1 && m_b.startDatabaseService) {
                m_b.startDatabaseService();
                continue;
            }
            const QString why = ConnectFailureSentence(e);
            fb::logDbError(e, why);
            message(QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !، شرح خطا متعاقبا اعلام خواهد شد"), MsgErrorIn);
            // The installation settings' own refusal names the file and its mending.
            message(InstallSettings::IsSettingsRefusal(e) ? e.text() : why, MsgPlainError);
            return false;
        }
    }
    // Covers a connect hook that returned without throwing although no connection stands.
    if (!connected()) {
        message(QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !"), MsgErrorIn);
        return false;
    }
    // Nothing is written before the file is known to be a company database
    // of this program, and an older one is offered the upgrade first.
    if (kind == CompanyDatabaseKind::Foreign) {
        message(NotACompanyDatabaseMessage(), MsgPlainError);
        if (m_b.disconnect)
            m_b.disconnect();
        return false;
    }
    try {
        if (kind == CompanyDatabaseKind::Older && m_b.upgradeCheck) {
            // The check may close the connection, so that is tested before going on. The kind is
            // read again because a finished upgrade makes the file current, while a declined one
            // leaves it Older.
            m_b.upgradeCheck();
            if (!connected() || !db())
                return false;
            kind = RecogniseCompanyDatabase(*db());
        }
        m_oldDatabase = kind == CompanyDatabaseKind::Older;
        // A declined upgrade leaves the old file as it is until a user has
        // logged in; the current schema repairs its login tables at once.
        if (!m_oldDatabase) {
            // Thrown as a DbError so that a table that cannot be opened takes the same way as a
            // failed query: reported, then disconnected.
            if (m_b.openLoginTables && !m_b.openLoginTables())
                throw fb::DbError(QStringLiteral("USERS / SAL_MALI"));
            ensureSupervisor();
        }
        fillUsersAndYears();
    } catch (const fb::DbError &e) {
        reportDatabaseError(e);
        if (m_b.disconnect)
            m_b.disconnect(); // a company that cannot be read is not offered for login
        return false;
    }
    return true;
}

void LoginController::reportDatabaseError(const fb::DbError &e)
{
    // Read while logging in: a file that cannot be read whole is damaged,
    // not a lost connection.
    const QString why = ConnectFailureSentence(e);
    // Logged before the message boxes, so the record does not wait for the user to answer them.
    fb::logDbError(e, why);
    message(QStringLiteral("خطا در خواندن بانک اطلاعاتي، شرح خطا متعاقبا اعلام خواهد شد"), MsgErrorIn);
    message(why, MsgPlainError);
}

// Gives an empty USERS table its first user, a manager under SupervisorName(); with at least one
// user present it changes nothing. dbConnect() calls it for a current database, checkUser() for an
// older one.
void LoginController::ensureSupervisor()
{
    fb::Attachment &a = *db();
    auto noUsers = [&](fb::Transaction &tr) {
        return fb::queryValue(a, tr, QStringLiteral("select count(*) from USERS")).toInt() == 0;
    };
    // The count is first taken read-only, so an ordinary login starts no write transaction here.
    // It is taken again inside the write transaction, where a user added in between is seen and no
    // second supervisor is inserted.
    if (!readOnly(a, noUsers))
        return;
    const QString initial = InstallSettings::SupervisorInitialPassword();
    if (!initial.isEmpty())
        UserPasswords::EnsurePasswordColumn(a); // an older database's column is too narrow for a hash
    readWrite(a, [&](fb::Transaction &tr) {
        if (!noUsers(tr))
            return;
        // The new user's code is the first value the procedure returns.
        const QVariantList code = fb::executeProcedure(a, tr, QStringLiteral("USERS_CODE"));
        // Without an initial password from the installation settings P_WORD becomes null, not the
        // hash of an empty text.
        fb::executeSql(a, tr,
                       QStringLiteral("insert into USERS (U_NAME, P_WORD, DEFA, U_CODE, ISMANAGER, SCUR) values (?, ?, '*', ?, 1, 0)"),
                       {SupervisorName(), initial.isEmpty() ? QVariant() : QVariant(UserPasswords::StorePasswordHash(initial)),
                        code.value(0)});
    });
}

// Rebuilds everything that depends on the connected company: users, offered user and password, and
// years. The password fields are emptied first, so nothing offered for another company stays
// behind.
void LoginController::fillUsersAndYears()
{
    fb::Attachment &a = *db();
    users.clear();
    readOnly(a, [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(a, tr, QStringLiteral("select U_NAME from USERS order by U_CODE")))
            users << rtrim(r.value(0).toString());
    });
    if (users.isEmpty() && m_oldDatabase)
        users << SupervisorName(); // written when the login is confirmed
    // The rows come ordered by U_CODE, so the user with the lowest code is offered; an empty list
    // gives an empty text.
    userText = users.value(0);
    password.clear();
    remember = false;
    m_offeredKeyringId.clear();
    if (m_row >= 0) {
        // The remembered user counts only if this database still has that name. With users A and B
        // and an entry for C, A stays offered with no password.
        const RememberedLogin::Entry e = RememberedLogin::parse(m_registry.rows()[m_row].NTPath);
        if (!e.user.isEmpty() && users.contains(e.user)) {
            userText = e.user;
            if (!e.keyringId.isEmpty()) {
                // When the keyring has no such entry or cannot be read, the user stays chosen, but
                // the password is empty and "remember" unticked.
                if (const auto secret = secretStore().read(e.keyringId)) {
                    password = *secret;
                    remember = true;
                    m_offeredKeyringId = e.keyringId;
                }
            } else if (!e.legacyClear.isEmpty()) {
                password = e.legacyClear; // offered once; the confirmation stores it protected or drops it
                remember = true;
            }
        }
    }
    reloadYears();
}

// Also settles the year: one that is in the list is kept, another is replaced by the latest. With
// 1401, 1402 and 1403 in the table, 1399 becomes 1403. An empty table empties yearText.
void LoginController::reloadYears()
{
    years.clear();
    if (!db())
        return;
    readOnly(*db(), [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(*db(), tr, QStringLiteral("select SAL from SAL_MALI order by SAL")))
            years << QString::number(r.value(0).toInt());
    });
    // Sorted as text, which matches the order by number as long as the years have the same count
    // of digits.
    years.sort();
    if (!years.contains(yearText))
        yearText = years.isEmpty() ? QString() : years.last();
}

// Choosing a name drops the offered password even if it is the same name again. Only
// fillUsersAndYears(), at the next connection, offers the remembered one again.
void LoginController::userChosen(const QString &user)
{
    userText = user;
    password.clear();
    remember = false;
    m_offeredKeyringId.clear();
}

bool LoginController::rememberTicked()
{
    if (secretStore().available()) {
        remember = true;
        return true;
    }
    remember = false;
    // Told once for each store (a run has one; tests set their own).
    static int toldForStore = -1;
    // Holds the store count at which the notice was shown; it appears again only after
    // secretStoreChanges() gives another value.
    if (toldForStore != secretStoreChanges()) {
        toldForStore = secretStoreChanges();
        message(rememberUnavailableText(), MsgNotice);
    }
    return false;
}

QString LoginController::rememberUnavailableText()
{
    return QStringLiteral("رمز عبور در اين رايانه حفظ نمي شود: محل امن نگهداري رمزها (keyring) در دسترس نيست");
}

// ---------------------------------------------------------------- confirmation

void LoginController::rememberLogin(int row)
{
    // A label without a registry row has nowhere to keep the choice.
    if (row < 0)
        return;
    const RememberedLogin::Entry old = RememberedLogin::parse(m_registry.rows()[row].NTPath);
    QString id;
    if (remember) {
        // An existing keyring entry is written over under its own id, so a changed password leaves
        // no stray entry behind.
        id = !old.keyringId.isEmpty() ? old.keyringId : RememberedLogin::newKeyringId();
        if (!secretStore().write(id, password)) {
            id.clear(); // no keyring here: the password is not remembered
            programEnvironment().hint(rememberUnavailableText());
        }
    }
    // Removes an entry the registry will no longer point to. With old id k1 and "remember"
    // unticked, or after a failed write, id is empty and k1 goes; after a successful write id is
    // k1 again and it stays.
    if (!old.keyringId.isEmpty() && old.keyringId != id)
        secretStore().remove(old.keyringId);
    // An empty id still records the user's name, so the next login offers the user without a
    // password.
    CompanyList::confirm(m_registry, companyText, makeDefault, yearText.toInt(),
                         RememberedLogin::compose(userText, id));
    // A registry that cannot be saved is reported, but the login goes on.
    if (m_registry.changed()) {
        QString error;
        if (!m_registry.save(&error))
            message(error, MsgErrorIn);
    }
}

// Checks the name, then the password, and fills the session's user only when both match. On
// refusal it returns false and out tells which box gets the focus, or that the tries are used up.
bool LoginController::checkUser(Outcome &out)
{
    SessionIdentity &s = Session();
    // Cleared before any check, so a refused attempt does not keep the code and level of the user
    // logged in before.
    s.UserAccessLevel = 0;
    s.Label_Code = QStringLiteral("0");
    if (!connected() || !db()) {
        message(QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !"), MsgErrorIn);
        out.focus = Focus::Company;
        return false;
    }
    if (m_oldDatabase)
        ensureSupervisor(); // not at the connection: a declined upgrade leaves the file as it was until now
    QVariantList user;
    readOnly(*db(), [&](fb::Transaction &tr) {
        // Names are compared here with trailing blanks removed on both sides, so padding in the
        // column does not matter, but upper and lower case do. If two rows match, the later one
        // read is used.
        for (const QVariantList &r : fb::queryRows(*db(), tr, QStringLiteral("select U_CODE, U_NAME, P_WORD, SCUR from USERS")))
            if (rtrim(r.value(1).toString()) == rtrim(userText))
                user = r;
    });
    if (user.isEmpty()) {
        message(QStringLiteral("نام كاربر صحيح نيست "), MsgErrorIn);
        out.focus = Focus::User;
        return false;
    }
    if (!UserPasswords::PasswordMatches(*db(), user.value(1).toString(), user.value(2).toString(), password)) {
        message(QStringLiteral("رمز عبور صحيح نيست !"), MsgErrorIn);
        // The first and second wrong password go back to the password box; the third makes the
        // count 3, closes the connection and gives up. An unknown user name returns earlier and is
        // not counted.
        if (++LoginTries < 3) {
            out.focus = Focus::Password;
            return false;
        }
        if (m_b.disconnect)
            m_b.disconnect();
        out.result = Result::GaveUp;
        return false;
    }
    programEnvironment().setCurrentUser(user.value(0).toInt());
    s.Label_Code = QString::number(user.value(0).toInt());
    // Trimmed at both ends, because confirmChecked() compares it with SupervisorName() to set
    // IsSupervisor.
    s.Label_User = user.value(1).toString().trimmed();
    s.UserAccessLevel = user.value(3).toInt();
    return true;
}

// Tries three times, reconnecting to the same database after the first and second failure. A
// failed reconnection is passed over, as the next attempt then decides. A backend that gives
// openAllTables must also give disconnect and connect, which are called here without a test.
void LoginController::openWorkingTables(Outcome &out)
{
    bool opened = false;
    for (int attempt = 1; attempt <= 3 && !opened; ++attempt) {
        // A backend without this hook counts as having its tables open.
        opened = !m_b.openAllTables || m_b.openAllTables();
        if (!opened && attempt < 3) {
            try {
                m_b.disconnect();
                m_b.connect(Session().Label_db);
            } catch (const fb::DbError &) {
            }
        }
    }
    if (!opened) {
        message(QStringLiteral("عمليات تطبيق بانک اطلاعاتي با نسخه جديد برنامه با مشکل مواجه شد، براي رفع مشکل از برنامه IBPump جهت بروز رساني بانک اطلاعاتي استفاده نمائيد."),
                MsgPlainError);
        if (m_b.disconnect)
            m_b.disconnect();
        out.result = Result::Fatal;
        return;
    }
    // Sorting runs only after the opening repaired a table or column; an unchanged database skips
    // it.
    if (m_b.schemaRepaired && m_b.schemaRepaired() && m_b.sortDatabase) {
        programEnvironment().hint(QStringLiteral(" ... مرتب سازي بانک اطلاعاتي، لطفا تامل فرمائيد"));
        m_b.sortDatabase();
        programEnvironment().hint(QStringLiteral("مرتب سازي بانک اطلاعاتي به پايان رسيد."));
    }
}

// Needs Label_Year already set and has to follow the year switch, which replaces the working date.
// Reads the year's limits and lock, moves the date between the limits and hands all of it to the
// data module.
void LoginController::applyYearState()
{
    SessionIdentity &s = Session();
    fb::Attachment &a = *db();
    // Stays "N" when SAL_MALI has no row for the year; the working dates are then left as the year
    // switch set them.
    s.Label_Lock = QStringLiteral("N");
    // Zero means the date was not moved. The notice waits until after the transaction, so none is
    // held open while the message box is shown.
    qint64 movedInto = 0;
    readWrite(a, [&](fb::Transaction &tr) {
        const auto rows = fb::queryRows(a, tr, QStringLiteral("select SDAT, EDAT, LOCKED from SAL_MALI where SAL = ?"),
                                        {s.year()});
        if (rows.empty())
            return;
        QString locked = rows.front().value(2).toString().trimmed();
        // A null or unknown mark counts as not locked, and the table is corrected to match.
        if (locked != QLatin1String("Y") && locked != QLatin1String("N")) {
            locked = QStringLiteral("N");
            fb::executeSql(a, tr, QStringLiteral("update SAL_MALI set LOCKED = 'N' where SAL = ?"), {s.year()});
        }
        s.Label_Lock = locked;
        const qint64 sdat = rows.front().value(0).toLongLong();
        const qint64 edat = rows.front().value(1).toLongLong();
        // The year switch recomputed today's date; the date chosen in this
        // window is the working date, moved into the year when outside it.
        qint64 chosen = workingDate;
        // A limit of 0 means there is none. With limits 100 and 200, a date of 250 becomes 200, 50
        // becomes 100 and 150 stays.
        if (edat && chosen > edat)
            chosen = edat;
        else if (sdat && chosen < sdat)
            chosen = sdat;
        WorkingDate = int(chosen);
        if (chosen != workingDate)
            movedInto = chosen;
        // Once limited, the date is not after edat, so the last value equals the working date.
        // With edat 0 it becomes 0.
        if (m_b.setWorkingDates)
            m_b.setWorkingDates(WorkingDate, sdat, edat, std::min<qint64>(edat, WorkingDate));
    });
    // A date outside the chosen year is not taken without a word: the
    // bookkeeper learns which date new vouchers will carry.
    if (movedInto) {
        // showSessionOnMainWindow() has already shown the date before it was moved, so the panel
        // is written again.
        programEnvironment().setWorkingDatePanel(WorkingDate);
        message(QStringLiteral("تاريخ جاري در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي ") + s.Label_Year +
                    QStringLiteral(" نيست ، تاريخ ") + FormatDateInt(movedInto) +
                    QStringLiteral(" به عنوان تاريخ جاري در نظر گرفته شد"),
                MsgNotice);
    }
}

void LoginController::applyMenuRights()
{
    ProgramEnvironment &program = programEnvironment();
    if (!program.mainWindow())
        return;
    // Marks of an earlier login do not carry over to this user.
    for (const MenuEntry &e : MainMenuEntries())
        if (program.isMenuItemMarked(QLatin1String(e.item)))
            program.markMenuItem(QLatin1String(e.item), false);
    // The user's rights are read once into a table from menu code to mask, which saves a query for
    // each menu item.
    const QHash<int, int> rows = [&] {
        QHash<int, int> out;
        readOnly(*db(), [&](fb::Transaction &tr) {
            for (const QVariantList &r : fb::queryRows(*db(), tr,
                     QStringLiteral("select IMAGEINDEX, SELECTEDINDEX from USERDEF where U_CODE = ?"), {Session().userCode()}))
                out.insert(r.value(0).toInt(), r.value(1).toInt());
        });
        return out;
    }();
    // Parents before children: a disabled parent keeps its items disabled.
    for (const MenuEntry &e : MainMenuEntries()) {
        const QString item = QLatin1String(e.item);
        if (!item.startsWith(QLatin1Char('M')))
            continue;
        // The number after the M is the code looked up: M116 gives 116. Items whose rest is not a
        // number, or that have no row for this user, stay unmarked.
        bool ok = false;
        const int code = item.mid(1).toInt(&ok);
        if (!ok || !rows.contains(code))
            continue;
        // A marked item is one the user may not open. An item with its own view right is still
        // marked when its parent is.
        const bool view = MaskBit(rows.value(code), 1);
        const bool parentMarked = program.isMenuItemMarked(QLatin1String(e.menu));
        program.markMenuItem(item, !view || parentMarked);
    }
}

// Runs before the year is switched, so the date panel first shows the date picked in the window;
// applyYearState() writes it again if the date moves.
void LoginController::showSessionOnMainWindow()
{
    ProgramEnvironment &program = programEnvironment();
    QWidget *main = program.mainWindow();
    if (!main)
        return;
    const SessionIdentity &s = Session();
    program.setWorkingDatePanel(WorkingDate);
    program.setPanelText(4, QStringLiteral(" نام كاربر : ") + s.Label_User);
    program.setPanelText(5, QStringLiteral(" سال ") + yearText);
    // The company's own name; its label in the list may carry " ( شبكه )".
    program.setPanelText(6, QStringLiteral(" ") + (m_companyName.isEmpty() ? companyText : m_companyName));
    program.clearPanel(0);
    program.setTitleCompany(companyText + QStringLiteral(" ") + yearText);
    if (QAction *a = program.action(QStringLiteral("M116")))
        a->setText(QStringLiteral("تـغـيـيـر  رمـز عـبـور ") + s.Label_User);
}

// Turns a database error from any step into a refusal, so the window stays open with the company
// box focused. Steps already taken, such as the saved registry or the session's user, are not
// undone.
LoginController::Outcome LoginController::confirm()
{
    try {
        return confirmChecked();
    } catch (const fb::DbError &e) {
        reportDatabaseError(e);
        Outcome out;
        out.focus = Focus::Company;
        return out;
    }
}

LoginController::Outcome LoginController::confirmChecked()
{
    Outcome out;
    {
        // The inner block ends the QSettings object at once, so the value is written out before
        // the checks begin.
        QSettings reg(QStringLiteral("Tavelsansoft"), QStringLiteral("Pelmaran"));
        reg.setValue(QStringLiteral("Tavelsansoft"), AppPaths::programDir());
    }
    WorkingDate = int(workingDate);
    if (!IsValidDate(workingDate, MaxValidDate)) {
        message(QStringLiteral("تاريخ جاري صحيح نيست"), MsgErrorIn);
        out.focus = Focus::Date;
        return out;
    }
    if (companyText.isEmpty() || companyText == noCompanyText()) {
        message(QStringLiteral("شركت مشخص نشده است"), MsgErrorIn);
        out.focus = Focus::Company;
        return out;
    }
    if (!checkUser(out)) {
        qCInfo(lcSession).noquote() << "login of" << userText << "to" << companyText << "refused";
        if (out.result == Result::GaveUp) {
            IsSupervisor = false;
            Session().UserAccessLevel = 0;
        }
        return out;
    }
    // The registry remembers the choice only for a user who proved the password.
    rememberLogin(m_registry.indexOfLabel(companyText));

    // reloadYears() replaces an unlisted year with the latest one, so the refusal below is reached
    // when the company has no years at all.
    if (!years.contains(yearText)) {
        reloadYears();
        if (!years.contains(yearText) || yearText.isEmpty()) {
            message(QStringLiteral("سال مالي صحيح نيست "), MsgErrorIn);
            out.focus = Focus::Year;
            return out;
        }
    }
    openWorkingTables(out);
    if (out.result == Result::Fatal)
        return out;
    WorkingDate = int(workingDate);
    // dbConnect() stored an earlier year; applyYearState() looks up the session's year, so the
    // confirmed one has to be in place first.
    Session().Label_Year = yearText;
    showSessionOnMainWindow();
    if (m_b.makeYearCurrent)
        m_b.makeYearCurrent(yearText);
    applyYearState();
    if (m_b.makeUserCurrent)
        m_b.makeUserCurrent(Session().userCode());
    applyMenuRights();
    if (m_b.afterLogin)
        m_b.afterLogin();
    // AccessValues() leaves its answer in shared values such as CanInsert and CanAccess. Each
    // answer is copied before the next call replaces it.
    AccessValues(159);
    SearchAllFields = CanInsert;
    AccessValues(117);
    Session().PrintLayoutAllowed = CanAccess;
    IsSupervisor = Session().Label_User == SupervisorName();
    programEnvironment().updateRecordActions();
    qCInfo(lcSession).noquote() << Session().Label_User << "logged in to" << companyText << "year" << yearText;
    out.result = Result::LoggedIn;
    return out;
}

// Only closes the connection; the fields behind the boxes keep their values.
void LoginController::cancel()
{
    if (m_b.disconnect)
        m_b.disconnect();
}
