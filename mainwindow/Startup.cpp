#include "mainwindow/Startup.h"
#include "shell/LogCategories.h"
#include "shell/AboutBox.h"
#include "shell/AppPaths.h"
#include "shell/DbService.h"
#include "shell/FileDialogDates.h"
#include "shell/KeyboardLayout.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/SettingsFileCheck.h"
#include "shell/ShellHooks.h"
#include "shell/Splash.h"
#include "shell/TerminationSignal.h"
#include "shell/WindowFactories.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <cfenv>

const QStringList &Startup::creationOrder()
{
    static const QStringList order = {
        QStringLiteral("s_Main"),        QStringLiteral("S_QUESTION"),   QStringLiteral("Splash"),
        QStringLiteral("h_SrchNamC"),    QStringLiteral("DelSalC"),      QStringLiteral("RepairDBC"),
        QStringLiteral("BckUpC"),        QStringLiteral("SlogC"),        QStringLiteral("UpgradeC"),
        QStringLiteral("MohasebeC"),     QStringLiteral("HintFormC"),    QStringLiteral("DM"),
        QStringLiteral("AboutC"),        QStringLiteral("ChangePassC"),  QStringLiteral("ColSelC"),
        QStringLiteral("COMPANYC"),      QStringLiteral("CurDateC"),     QStringLiteral("EdghamC"),
        QStringLiteral("F3C"),           QStringLiteral("FSalC"),        QStringLiteral("HProgressC"),
        QStringLiteral("CalculatorC"),   QStringLiteral("RepeatFrmC"),   QStringLiteral("ShrhMstC"),
        QStringLiteral("PrintLoadSaveC"), QStringLiteral("ElamieC"),     QStringLiteral("DatePickerC"),
        QStringLiteral("DatePickerLC"),  QStringLiteral("snd_prnC"),     QStringLiteral("HPrintC"),
        QStringLiteral("SearchPopupC"),  QStringLiteral("PassC"),        QStringLiteral("RplcC"),
        QStringLiteral("P_ShrhC"),       QStringLiteral("h_hesabc"),     QStringLiteral("ViewConfirmC"),
        QStringLiteral("GrdsC"),         QStringLiteral("HPreviewForm"),
    };
    return order;
}

// Every floating-point exception masked: division by zero and overflow give
// infinities, invalid operations NaN; rounding to nearest. (This is already the
// default on Linux; x86-64 computes doubles in SSE, so there is no 64-bit
// extended-precision mode to choose.)
void Startup::maskFloatingPointExceptions()
{
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
}

QString Startup::workDirProblem(const QString &dir)
{
    const QString folder = QDir::cleanPath(dir);
    if (AppPaths::ensureDir(folder)) {
        const QFileInfo info(folder);
        if (info.isDir() && info.isWritable() && info.isExecutable())
            return {};
    }
    return QStringLiteral("پوشه کار ") + folder
        + QStringLiteral(" ساخته نمي شود يا قابل نوشتن نيست و برنامه بدون آن اجرا نمي شود ؛ دسترسي آن را اصلاح نمائيد يا پوشه "
                         "ديگري را با --work-dir (يا PEL_WORK_DIR) بدهيد");
}

bool Startup::prepareProcess(const Options &options)
{
    maskFloatingPointExceptions();
    AppPaths::takeWorkDir();
    const auto warn = [&options](const QString &text) {
        if (options.warn)
            options.warn(text);
        else
            QMessageBox::warning(nullptr, applicationTitle(), text);
    };
    // Settings, companies and the users' layouts are written there: a folder
    // that takes nothing ends the start-up before any window is built.
    const QString folderProblem = workDirProblem(AppPaths::workDir());
    if (!folderProblem.isEmpty()) {
        qCCritical(lcSession).noquote() << folderProblem;
        warn(folderProblem);
        return false;
    }
    // Settings that cannot be read are said at once: read as empty they would
    // send new companies to the embedded engine instead of the server.
    const QString settingsProblem = SettingsFileCheck::problem(AppPaths::installSettingsFile());
    if (!settingsProblem.isEmpty()) {
        qCWarning(lcSession).noquote() << settingsProblem;
        warn(settingsProblem);
    }
    if (options.checkDatabaseService && !DbService::ensureRunning(DbService::fromSettings()))
        warn(DbService::notRunningText());
    SetDateFormats();
    filedialogdates::install(QCoreApplication::instance());
    KeyboardLayout::activatePersian();
    return true;
}

MainWindow *Startup::createWindows()
{
    MainWindow *main = nullptr;
    for (const QString &name : creationOrder()) {
        if (name == QLatin1String("s_Main")) {
            main = new MainWindow;
            main->setWindowTitle(applicationTitle());
        } else if (name == QLatin1String("S_QUESTION")) {
            main->setLongLived(name, messageDialog());
        } else if (name == QLatin1String("Splash")) {
            if (!Splash)
                Splash = new VersionHolder(main);
            Splash->hide();
            main->setLongLived(name, Splash);
        } else if (name == QLatin1String("AboutC")) {
            main->setLongLived(name, new AboutBox(main));
        } else if (WindowFactories::has(name)) {
            QObject *o = WindowFactories::create(name, main);
            if (auto *w = qobject_cast<QWidget *>(o))
                w->hide();
            main->setLongLived(name, o);
        }
        if (name == QLatin1String("DatePickerLC"))
            QApplication::setWindowIcon(main->windowIcon());
    }
    return main;
}

void Startup::prepareWorkingDates()
{
    if (shellHooks().refreshWorkingDates)
        shellHooks().refreshWorkingDates();
}

bool Startup::showLoginIfCompanies(MainWindow *main)
{
    // A workstation reaching its companies over the network has a list and no Data/.
    const bool companies = QDir(AppPaths::dataDir()).exists() || QFileInfo::exists(AppPaths::companyListFile());
    if (!companies || !shellHooks().showLogin)
        return false;
    qCInfo(lcSession) << "login shown";
    try {
        shellHooks().showLogin(main);
    } catch (...) {
        // The login reports its own failures; start-up goes on without a company.
    }
    return true;
}

int Startup::run(QApplication &app, const Options &options)
{
    // Messages before a login carry the program's Persian name (the login
    // puts the company and year there).
    QGuiApplication::setApplicationDisplayName(applicationTitle());
    if (!prepareProcess(options))
        return kWorkDirUnusable;
    // Asked to end while a start-up warning was open: no window is built and
    // nothing is written.
    if (TerminationSignal::requested())
        return 0;
    MainWindow *main = createWindows();
    prepareWorkingDates();
    if (options.showLogin)
        showLoginIfCompanies(main);
    // Without a window manager "maximised" means nothing: take the screen's free area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    QObject::connect(main, &MainWindow::firstShown, main, [] { qCInfo(lcSession) << "main window shown"; });
    main->showMaximized();
    // Asked to end while the login was open: the message loop is not entered.
    const int rc = TerminationSignal::requested() ? 0 : app.exec();
    delete main;
    delete S_QUESTION;
    return rc;
}
