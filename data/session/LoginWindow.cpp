/*
 * Shows the login dialog and joins its controller to the data module and the shell. Choosing a
 * company and confirming take the same path: fromWindow() copies the boxes into the controller,
 * the controller acts, and toWindow() copies its fields back with m_filling set, so that the
 * boxes' own signals are ignored. Each show of the window starts with prepareLogin(), and
 * confirm() turns the controller's result into closing, staying open or ending the program.
 * DataModuleLoginBackend() builds the controller's hooks on the global DM, which they test because
 * it may be absent. RegisterSessionWindows() has to run before the shell can create these windows
 * or ask for a login.
 */
#include "data/session/LoginWindow.h"
#include "data/company/CompanyMaintenance.h"
#include "data/admin/AdminWindows.h"
#include "data/session/ChangePassword.h"
#include "data/session/InstallSettings.h"
#include "data/session/Locks.h"
#include "data/session/ServerCompany.h"
#include "data/session/ServerCompanyDialog.h"
#include "data/session/UserRights.h"
#include "data/session/UsersWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/DbService.h"
#include "shell/MessageKinds.h"
#include "shell/ProgramEnvironment.h"
#include "shell/FieldKeysMenu.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "shell/HintWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/PersianDate.h"
#include "shell/ProgramFont.h"
#include "shell/ProgressWindow.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "shell/WindowFactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// The picker belongs to the main window and writes into this box; without a main window the date
// can only be typed.
void LoginDateBox::openPicker()
{
    if (s_Main)
        s_Main->pickDateInto(this);
}

// The line edit handles the click first, so its own selection is done before the picker opens.
void LoginDateBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    openPicker();
}

// The callback comes first, so the list that drops down is the one it has just rebuilt.
void CompanyBox::showPopup()
{
    if (beforeDropDown)
        beforeDropDown();
    QComboBox::showPopup();
}

// Builds the boxes empty and connects them; the registry is read and a company connected only when
// the window is shown. The controller lives as long as the window, so its state survives hiding
// and showing.
LoginWindow::LoginWindow(LoginBackend backend, QWidget *parent)
    : QDialog(parent), m_c(std::make_unique<LoginController>(std::move(backend)))
{
    setObjectName(QStringLiteral("SlogC"));
    setWindowTitle(QStringLiteral("ورود به برنامه"));
    setLayoutDirection(Qt::RightToLeft);
    SetHelpContext(this, 2005);
    m_c->setMessageParent(this);
    // From here on company windows can reach this list, for example to pass on a renamed label;
    // the destructor takes it back.
    CompanyRules::setLoginCompanyList(this);

    ComboComp = new CompanyBox(this);
    ComboComp->setObjectName(QStringLiteral("ComboComp"));
    ComboComp->setPlaceholderText(LoginController::noCompanyText());
    CheckComp = new QCheckBox(QStringLiteral(" هنگام اجراي برنامه اين بانك اطلاعاتي انتخاب پيش فرض باشد"), this);
    CheckComp->setObjectName(QStringLiteral("CheckComp"));
    ComboUser = new QComboBox(this);
    ComboUser->setObjectName(QStringLiteral("ComboUser"));
    ComboUser->setPlaceholderText(QStringLiteral("< نام كاربر >"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // The limit holds for typed text and for text set by toWindow() alike.
    Password->setMaxLength(10);
    rememberPasswordBox = new QCheckBox(QStringLiteral("رمز عبور براي دفعات بعدي ورود به برنامه حفظ شود"), this);
    rememberPasswordBox->setObjectName(QStringLiteral("CheckBox3"));
    ComboYear = new QComboBox(this);
    ComboYear->setObjectName(QStringLiteral("ComboYear"));
    ComboYear->setPlaceholderText(QStringLiteral("< سال >"));
    DBStart = new LoginDateBox(this);
    DBStart->setObjectName(QStringLiteral("DBStart"));
    // The mask keeps the slashes in place but accepts missing digits, so a half-typed date can
    // reach the controller, which checks it at the confirmation.
    DBStart->setInputMask(QStringLiteral("0000/00/00;_"));
    DBStart->setLayoutDirection(Qt::LeftToRight);
    confirmButton = new QPushButton(QStringLiteral("تائيد"), this);
    confirmButton->setObjectName(QStringLiteral("BitBtn1"));
    confirmButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("انصراف"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    BtnServerCompany = new QPushButton(QStringLiteral("افزودن بانك اطلاعاتي شبكه ..."), this);
    BtnServerCompany->setObjectName(QStringLiteral("BtnServerCompany"));
    // A dialog's push buttons are auto-default and take over Enter when focused. With this off,
    // the button does not take the default role from the confirm button.
    BtnServerCompany->setAutoDefault(false);
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    // The line shows a file path or address, which has to read from the left in this right-to-left
    // window.
    statusLine->setLayoutDirection(Qt::LeftToRight);
    statusLine->setSizeGripEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("بانك اطلاعاتي"), ComboComp);
    form->addRow(QString(), CheckComp);
    form->addRow(QString(), BtnServerCompany);
    form->addRow(QStringLiteral("نام كاربر"), ComboUser);
    form->addRow(QStringLiteral("رمز عبور"), Password);
    form->addRow(QString(), rememberPasswordBox);
    form->addRow(QStringLiteral("سال مالي"), ComboYear);
    form->addRow(QStringLiteral("تاريخ جاري"), DBStart);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    lay->addWidget(statusLine);

    BalloonTips::AddToolTip(confirmButton, 1, QStringLiteral("توسط اين كليد مي توانيد با توجه به گزينه هاي انتخاب شده برنامه را اجرا نمائيد"), QStringLiteral("كليد تائيد"));
    BalloonTips::AddToolTip(cancelButton, 2, QStringLiteral("با اين کليد برنامه بصورت مختصر اجرا خواهد شد، در اين حالت ايجاد شرکت جديد يا بازيابي بانک اطلاعاتي ممکن خواهد بود"), QStringLiteral("كليد انصراف"));
    BalloonTips::AddToolTip(ComboYear, 1, QStringLiteral("امکان تغيير سال مالي را فراهم مي نمايد"), QStringLiteral("انتخاب سال مالي"));
    BalloonTips::AddToolTip(DBStart, 1, QStringLiteral("با تغيير تاريخ جاري کليه اسناد جديد به صورت پيش فرض به تاريخ مذکور ايجاد خواهند شد "), QStringLiteral("تاريخ جاري"));
    BalloonTips::AddToolTip(Password, 1, QStringLiteral("در اين محل رمز عبور با توجه با نام کاربر وارد مي شود، رمز عبور بصورت ستاره نمايش داده مي شود"), QStringLiteral("رمز عبور"));
    BalloonTips::AddToolTip(ComboUser, 1, QStringLiteral("براي مشخص نمودن کاربر استفاده مي شود"), QStringLiteral("نام کاربر"));
    BalloonTips::AddToolTip(rememberPasswordBox, 2, QStringLiteral("احتياط: اگر تيک شود در آينده هنگام ورود به برنامه، نياز به وارد کردن رمز عبور نخواهد بود"), QStringLiteral("رمز عبور براي دفعات بعدي حفظ شود"));
    BalloonTips::AddToolTip(CheckComp, 1, QStringLiteral("در صورتي که تيک شود همواره در زمان ورود به برنامه، بانک اطلاعاتي همين خواهد بود"), QStringLiteral(" هنگام اجراي برنامه اين بانك فعال شود"));
    BalloonTips::AddToolTip(ComboComp, 1, QStringLiteral("امکان انتخاب يک بانک اطلاعاتي از پيش ايجاد شده را فراهم مي نمايد"), QStringLiteral("انتخاب بانک اطلاعاتي"));

    // The boxes' popup: «منو» drops down the list of the box that has the keyboard.
    listMenu = FieldKeysMenu::make(this, QStringLiteral("PM2"),
                                   {{QStringLiteral("openList"), QStringLiteral("منو"), QKeySequence(Qt::CTRL | Qt::Key_Return)}});
    FieldKeysMenu::showOver(listMenu, {ComboComp, ComboUser, ComboYear});

    ComboComp->beforeDropDown = [this] { refreshCompanyBox(); };
    // activated comes from the user's choice, not from setCurrentIndex(), so a company is
    // connected only when someone picks it.
    connect(ComboComp, &QComboBox::activated, this, [this] {
        if (!m_filling)
            companyChosen();
    });
    connect(ComboUser, &QComboBox::activated, this, [this] {
        if (m_filling)
            return;
        m_c->userChosen(ComboUser->currentText());
        // The two boxes are cleared directly instead of through toWindow(), which would overwrite
        // a date or year changed in the window but not yet copied to the controller.
        Password->clear();
        rememberPasswordBox->setChecked(false);
    });
    // toggled also comes from setChecked(), so without the m_filling test a remembered login
    // filled in by toWindow() would ask for the keyring again. Only a tick by the user gets as far
    // as rememberTicked(); if that returns false, the box is unticked under the same flag.
    connect(rememberPasswordBox, &QCheckBox::toggled, this, [this](bool ticked) {
        if (m_filling || !ticked || m_c->rememberTicked())
            return;
        m_filling = true;
        rememberPasswordBox->setChecked(false);
        m_filling = false;
    });
    connect(confirmButton, &QPushButton::clicked, this, &LoginWindow::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &LoginWindow::cancel);
    connect(BtnServerCompany, &QPushButton::clicked, this, &LoginWindow::addServerCompany);
    FormKeys::use(this);
    FormKeys::enterPressesDefault(Password); // the password typed, Enter logs in
}

// Another login window may have registered itself since, as showLogin can make one of its own;
// only this window's own registration is withdrawn.
LoginWindow::~LoginWindow()
{
    if (CompanyRules::loginCompanyList() == this)
        CompanyRules::setLoginCompanyList(nullptr);
}

DatabaseRegistry &LoginWindow::companyRegistry() { return m_c->registry(); }

// Changes the label in the controller's list, in its choice and in the box, since a label left
// behind in one of them would no longer be found in the registry. The item is renamed in place:
// the selection stays and no company is connected again. The list is not sorted anew.
void LoginWindow::followRenamedCaption(const QString &oldLabel, const QString &newLabel)
{
    for (QString &l : m_c->companies)
        if (l == oldLabel)
            l = newLabel;
    if (m_c->companyText == oldLabel)
        m_c->companyText = newLabel;
    const int i = ComboComp->findText(oldLabel);
    if (i >= 0)
        ComboComp->setItemText(i, newLabel);
}

void LoginWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs at each show, so a window kept between logins reads the registry afresh. It comes
    // before adjustSize() and the move, because the size, and with it the centre, depends on what
    // the boxes hold.
    prepareLogin();
    // In the middle of the program's main window.
    adjustSize();
    QWidget *main = parentWidget() ? parentWidget()->window() : s_Main;
    if (main && main->isVisible())
        move(main->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// Kept for the next show only, and used there only if the registry names no default company.
void LoginWindow::chooseCompanyAtShow(const QString &label) { m_companyAtShow = label; }

// A path reads left to right also inside the right-to-left window.
static QString leftToRight(const QString &text)
{
    // U+202A opens a left-to-right stretch and U+202C closes it. An empty text stays empty instead
    // of becoming two invisible characters.
    return text.isEmpty() ? text : QChar(0x202A) + text + QChar(0x202C);
}

// The index is set last because adding items to an empty box can select the first one. A text that
// is not among the items gives -1, so nothing is selected and the placeholder shows.
static void fillBox(QComboBox *box, const QStringList &items, const QString &current)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.indexOf(current));
}

// Overwrites each box with the controller's value, so changes the user made and fromWindow() has
// not copied are lost.
void LoginWindow::toWindow()
{
    m_filling = true;
    fillBox(ComboComp, m_c->companies, m_c->companyText);
    CheckComp->setChecked(m_c->makeDefault);
    fillBox(ComboUser, m_c->users, m_c->userText);
    Password->setText(m_c->password);
    rememberPasswordBox->setChecked(m_c->remember);
    fillBox(ComboYear, m_c->years, m_c->yearText);
    // A date of 0 means none and leaves the box empty.
    DBStart->setText(m_c->workingDate ? FormatDateInt(m_c->workingDate) : QString());
    statusLine->showMessage(leftToRight(m_c->statusHint));
    // The chosen company's database path, as a tip of its own title.
    if (!m_c->statusHint.isEmpty())
        BalloonTips::AddToolTip(ComboComp, 1, leftToRight(m_c->statusHint), LoginWindow::companyPathTipTitle());
    m_filling = false;
}

// Renews only the company list and keeps what the box shows, not what the controller holds. If
// that label has gone from the list, the box is left without a selection. The other boxes keep
// what was typed.
void LoginWindow::refreshCompanyBox()
{
    if (m_filling)
        return;
    const QString shown = ComboComp->currentIndex() >= 0 ? ComboComp->currentText() : QString();
    m_c->refreshCompanies();
    m_filling = true;
    fillBox(ComboComp, m_c->companies, shown);
    m_filling = false;
}

void LoginWindow::fromWindow()
{
    // With nothing selected the controller gets an empty text, which confirm() refuses as no
    // company.
    m_c->companyText = ComboComp->currentIndex() >= 0 ? ComboComp->currentText() : QString();
    m_c->makeDefault = CheckComp->isChecked();
    m_c->userText = ComboUser->currentText();
    m_c->password = Password->text();
    m_c->remember = rememberPasswordBox->isChecked();
    m_c->yearText = ComboYear->currentText();
    m_c->workingDate = DateTextToInt(DBStart->text());
}

void LoginWindow::focus(LoginController::Focus f)
{
    switch (f) {
    case LoginController::Focus::Date: DBStart->setFocus(); break;
    case LoginController::Focus::Company: ComboComp->setFocus(); break;
    case LoginController::Focus::User: ComboUser->setFocus(); break;
    // The refused password is selected, so typing replaces it.
    case LoginController::Focus::Password: Password->setFocus(); Password->selectAll(); break;
    case LoginController::Focus::Year: ComboYear->setFocus(); break;
    case LoginController::Focus::None: break;
    }
}

// Loads the controller first and touches the boxes only once the company is settled, so they are
// filled a single time.
void LoginWindow::prepareLogin()
{
    setFont(ProgramFont::font());
    m_c->prepare();
    // No default company: the one just created, or the only one there is.
    QString pick = std::exchange(m_companyAtShow, QString());
    if (pick.isEmpty() && m_c->companies.size() == 1)
        pick = m_c->companies.first();
    // A default company already chosen by prepare() wins. Without one, a single company in the
    // list is opened by itself, while with two nothing is opened unless chooseCompanyAtShow()
    // named one; a name no longer in the list is ignored.
    if (m_c->companyText.isEmpty() && !pick.isEmpty() && m_c->companies.contains(pick))
        m_c->companyChosen(pick);
    toWindow();
    // The company, user and year are usually filled in by now, so the password is what remains to
    // type.
    Password->setFocus();
}

// The boxes are copied first, so the new label and the tick for the default company reach the
// controller before it connects.
void LoginWindow::companyChosen()
{
    fromWindow();
    m_c->companyChosen(m_c->companyText);
    toWindow();
}

// Nothing changes when the dialog is cancelled.
void LoginWindow::addServerCompany()
{
    ServerCompanyDialog dialog(m_c->registryFile(), ServerCompany::knownConnections(m_c->registry()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog works on the registry by its file name, so the controller loads the file again
    // before the new label is looked up. If the label is not in the list, the company prepare()
    // chose stays.
    m_c->prepare();
    if (m_c->companies.contains(dialog.addedLabel()))
        m_c->companyChosen(dialog.addedLabel());
    toWindow();
    ComboUser->setFocus();
}

void LoginWindow::confirm()
{
    fromWindow();
    const LoginController::Outcome out = m_c->confirm();
    switch (out.result) {
    case LoginController::Result::LoggedIn:
        accept();
        break;
    case LoginController::Result::GaveUp:
        // The base class is named to pass by reject() below, which would cancel again; the
        // controller has already closed the connection.
        QDialog::reject();
        break;
    case LoginController::Result::Fatal:
        QDialog::reject();
        // The program ends (also when this runs before the message loop started).
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        break;
    case LoginController::Result::Refused:
        // The controller may have changed its fields before refusing, such as the years and the
        // chosen year, so the boxes are filled again before the focus moves.
        toWindow();
        focus(out.focus);
        break;
    }
}

// Disconnects before the dialog closes, so whoever continues after exec() finds no company open.
void LoginWindow::cancel()
{
    m_c->cancel();
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they disconnect just as the cancel button
// does. cancel() has to call the base class by name, or the two would call each other without end.
void LoginWindow::reject()
{
    cancel();
}

// ---------------------------------------------------------------- wiring

LoginBackend DataModuleLoginBackend()
{
    // The hooks look at DM when they are called, not now, so the backend may be built before the
    // data module exists.
    LoginBackend b;
    b.attachment = [] { return DM ? &DM->DB : nullptr; };
    b.connect = [](const QString &c) {
        // Thrown rather than passed over, so dbConnect() reports it like any other failed
        // connection.
        if (!DM)
            throw fb::DbError(QStringLiteral("no data module"));
        // An embedded company opens whatever the settings' password; their refusal is said.
        QString refusal;
        // The credentials depend on the connection text, so they are set anew for each connection
        // and before Connect().
        DM->Credentials = InstallSettings::DatabaseUserFor(c, &refusal);
        if (!refusal.isEmpty())
            programEnvironment().message(refusal, MsgErrorIn, QString(), nullptr);
        DM->Connect(c);
    };
    b.disconnect = [] {
        if (DM)
            DM->Disconnect();
    };
    b.isConnected = [] { return DM && DM->Connected(); };
    // USERS comes first; if it cannot be opened or repaired, sal is not tried and the login
    // reports an error.
    b.openLoginTables = [] { return DM && DM->openOrRepairTable(DM->User) && DM->openOrRepairTable(DM->sal); };
    b.openAllTables = [] { return DM && DM->openWorkingTables(); };
    b.schemaRepaired = [] { return DM && DM->SchemaRepaired; };
    b.makeYearCurrent = [](const QString &y) {
        if (DM)
            DM->makeYearCurrent(y);
    };
    // The listeners are notified once, after all four dates are set, so they do not see the new
    // day beside the old year's limits.
    b.setWorkingDates = [](qint64 c, qint64 f, qint64 t, qint64 s) {
        if (!DM)
            return;
        DM->TD.CDay = int(c);
        DM->TD.FDay = int(f);
        DM->TD.TDay = int(t);
        DM->TD.SDay = int(s);
        DM->TD.notify();
    };
    b.setWorkingDay = [](qint64 c) {
        if (!DM)
            return;
        DM->TD.CDay = int(c);
        DM->TD.notify();
    };
    // Without an open USERS table there is no row to move to, and the login goes on.
    b.makeUserCurrent = [](int code) {
        if (DM && DM->User.isOpen())
            DM->User.locate(QStringLiteral("U_CODE"), code);
    };
    b.afterLogin = [] {
        // The users window may not have been created; the cast then gives null and there are no
        // rights to load again.
        if (s_Main)
            if (auto *pass = qobject_cast<UsersWindow *>(s_Main->longLived(QStringLiteral("PassC"))))
                pass->loadRights();
        // The user's background picture and window-tab position.
        if (s_Main)
            s_Main->applyUserValues();
    };
    b.sortDatabase = [] {
        if (DM)
            CompanyMaintenance::Run(*DM);
    };
    b.upgradeCheck = RunLoginUpgradeCheck;
    b.startDatabaseService = [] {
        DbService::ensureRunning(DbService::fromSettings());
        // Gives the server a second and a half to come up before dbConnect() tries its second and
        // last time. The calling thread waits, so the window does not respond meanwhile.
        QThread::msleep(1500);
    };
    return b;
}

// Names the windows for the shell, which creates them by these texts, and fills the shell's hooks.
// The factories run later, on demand, so the data module need not exist yet.
void RegisterSessionWindows()
{
    WindowFactories::add(QStringLiteral("SlogC"), [](QWidget *parent) -> QObject * {
        return new LoginWindow(DataModuleLoginBackend(), parent);
    });
    WindowFactories::add(QStringLiteral("PassC"), [](QWidget *parent) -> QObject * {
        // Gives null while there is no data module, so whoever asks for this window has to expect
        // none; the password window does the same.
        return DM ? new UsersWindow(DM->User, DM->DB, parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("ChangePassC"), [](QWidget *parent) -> QObject * {
        return DM ? new ChangePasswordWindow(DM->User, DM->DB, parent) : nullptr;
    });
    // Hands out the window hintWindow() keeps instead of making one, so the parent is not used;
    // the progress window works the same way.
    WindowFactories::add(QStringLiteral("HintFormC"), [](QWidget *) -> QObject * { return hintWindow(); });
    WindowFactories::add(QStringLiteral("HProgressC"), [](QWidget *) -> QObject * { return progressWindow(); });

    ShellHooks &h = shellHooks();
    // Uses the main window's long-lived login window if it has one. Otherwise a temporary one is
    // made, which own keeps alive until exec() returns and then deletes. The dialog's result is
    // not passed on.
    h.showLogin = [](QWidget *main) {
        QDialog *login = s_Main ? qobject_cast<QDialog *>(s_Main->longLived(QStringLiteral("SlogC"))) : nullptr;
        std::unique_ptr<LoginWindow> own;
        if (!login) {
            own = std::make_unique<LoginWindow>(DataModuleLoginBackend(), main);
            login = own.get();
        }
        login->exec();
    };
    h.rightsMask = [](int node) -> std::optional<int> {
        // No value means there is no user to ask about: no data module, no connection or a user
        // code of 0. That differs from a mask of 0, which is an answer.
        if (!DM || !DM->Connected() || Session().userCode() == 0)
            return std::nullopt;
        return UserRights::mask(DM->DB, Session().userCode(), node);
    };
    // An empty text when there is no main window or no login window of its own.
    h.companyListHint = [] {
        if (!s_Main)
            return QString();
        auto *login = qobject_cast<LoginWindow *>(s_Main->longLived(QStringLiteral("SlogC")));
        return login ? login->controller().statusHint : QString();
    };
}
