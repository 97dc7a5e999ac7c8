#pragma once
#include "shell/WindowTabs.h"
#include "shell/SpreadsheetExport.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <memory>

class BackgroundPicture;
class HelpWindow;
class MainWindowEnvironment;
class NavigableDataset;
class QAbstractButton;
class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class QToolBar;
enum class RecordAction;

// The main window: the frame of every child window, the menus and toolbars, the
// window tabs, the status bar and the shared services the windows call.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // ---- Messages: the shared message dialog (kinds and results in MessageDialog.h)
    static int showMessageOver(const QString &dialogText, int dialogType, const QString &dialogTitle,
                      QWidget *parentModalForm);
    static int showMessage(const QString &dialogText, int dialogType, const QString &dialogTitle = QString());

    // ---- Child windows
    void registerActiveChild(QWidget *sender);
    // The title bar: the program's name, then the company and year (empty:
    // no company open).
    void setTitleCompany(const QString &companyAndYear);
    void unregisterChild(QWidget *sender);
    bool isChildOpen(const QString &formName) const;
    QWidget *childWindow(const QString &formName) const;
    QList<QWidget *> childWindows() const;
    QWidget *activeChild() const;
    // Creates the child window from its factory when none of that name exists, then
    // shows it or brings it to the front; nullptr (after a notice) when the window
    // is not available in this build.
    QWidget *openChild(const QString &instance, QObject *sender = nullptr);
    // A window of which several may be open at once: always a child of its
    // own, shown and brought to the front.
    void showNewChild(QWidget *w);
    // Binds the record navigator and the ten record actions to a dataset (nullptr clears).
    void setNavigatorSource(NavigableDataset *ds);
    NavigableDataset *navigatorSource() const;
    // The child window registered by the last registerActiveChild (nullptr after unregisterChild).
    QWidget *registeredChild() const { return m_registered; }
    const WindowTabList &windowTabs() const { return m_tabs; }

    // ---- Long-lived windows created at start-up, by instance name
    QObject *longLived(const QString &instance) const;
    void setLongLived(const QString &instance, QObject *object);
    // Shows a long-lived dialog modally (rights saved around it when asked);
    // returns the dialog's result, or -1 after a notice when it is not available.
    int showModal(const QString &instance, bool saveRights);
    // Creates a dialog anew, shows it modally and frees it (backup, restore).
    int showFresh(const QString &instance);

    // ---- Menus and actions
    QAction *action(const QString &name) const;   // by action or menu item name
    QMenu *menu(const QString &name) const;
    void updateFileMenu();                               // File menu states
    // The login marks the items of menu codes the user has no access right to.
    void markMenuItem(const QString &item, bool marked);
    bool isMarked(const QString &item) const { return m_marked.contains(item); }
    void updateRecordActions();
    // The print drop-down's layout items from the saved layouts of the active window's report.
    void refreshPrintSlots();
    // The spreadsheet items: the active window's grid to the target of the
    // item used (Action4 and Action6 a new application, Action2 a new workbook,
    // Action5 a new sheet); the hidden Action1 uses the target chosen last.
    void exportActiveGrid(spreadsheetexport::ExportTarget target);
    // The hidden export action's state: enabled while the export dataset is
    // set, open and holds a row. Report windows call it after binding one.
    void action1Update();

    // ---- Named entry points of the menu and of other windows
    void openCompany();   // open a company database (login)
    void closeCompany();   // close the company database
    // The company's windows show its data: they close with the company and
    // before another login. False when one stays (its own question answered No).
    bool closeCompanyWindows();
    // True while the company closes after its own question was answered: the
    // windows closing with it ask nothing more.
    bool closingCompany() const { return m_closingCompany; }
    void openVoucherWindow(QObject *sender);
    void openChartWindow(QObject *sender);
    void backupCompany();
    void restoreCompany();
    void manageFiscalYears();
    void sortDatabase();
    void openReportBuilder();
    void showHelp(QObject *sender);
    void showAbout();
    void reactivateActiveChild();
    void RefreshWorkingDates();
    // When the voucher window is open: restores it to normal size and marks its
    // grid's current row selected (the window's slot markCurrentRowSelected()).
    void showVoucherWindowAtCurrentRow(QObject *dataset);
    // Account picker (the chart subsystem plugs it in through ShellHooks::pickAccount).
    bool pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod = {},
                 const QVariant &bcod = {}, const QVariant &bcod2 = {}, const QVariant &bcod3 = {});
    // Date picking dialog on a date control (writes the chosen date back).
    void pickDateInto(QWidget *control);
    // Progress window (step 0: cancellable, sets ProcessCancelled) and the
    // fading hint window (an empty text closes it; the title is not shown).
    void StartProcess(const QString &text, int step);
    void EndProcess(bool success);
    void HintMessage(const QString &text, const QString &title = QString());
    // The shared key handler of the forms (see FormKeys.h); true when consumed.
    bool handleFormKey(QWidget *form, QKeyEvent *key);
    // Right-to-left layout and reading, right alignment, for one control.
    static void SetWinControlBiDi(QWidget *control);

    // ---- Status bar
    QLabel *panel(int index) const;
    void setPanelText(int index, const QString &text);
    void setWorkingDatePanel(qint64 date);   // " " + yyyy/mm/dd
    void clearPanel(int index);              // empty, and no width
    void resetSessionPanels();               // " نام كاربر", " سال مالي", " نام شركت"

    // ---- Window tabs: Right, Left, Down, Up; Disable hides them.
    enum class TabPlace { Right, Left, Down, Up, Disable };
    void setTabPlace(TabPlace place);
    // The tab-position items: place the bar and keep the place as the user's value 701.
    void chooseTabPlace(TabPlace place);

    // ---- Settings of the user (MainWindowSettings.cpp)
    // Per-user values of the company database (APPVALS), empty while it is closed.
    static QString ReadValue(int XParam, int XUser);
    static void WriteValue(int XParam, int XUser, const QString &XVal);
    static void DelValue(int XParam, int XUser);
    // After login: the background picture, its stretching and centring and the
    // window-tab position of the user; the background shows.
    void applyUserValues();
    // The background picture and its popup menu.
    BackgroundPicture *backgroundPicture = nullptr;
    QMenu *backgroundMenu = nullptr;
    void choosePicture(const QString &fileName);
    void removePicture();
    void toggleStretch();
    void toggleCentre();
    // The program font item (shows the font dialog).
    void chooseProgramFont();

    void repaintActiveWindow();
    HelpWindow *helpWindow() const { return m_help; }
    // Exit asks "خروج از برنامه؟" first; off for unattended runs.
    void setAskOnExit(bool ask) { m_askOnExit = ask; }

    // Shared fields read and written by other windows.
    int CurrentUser = 0;
    bool DBConnectionIsFromNetwork = false;
    int DefaultPrinterSelected = -1;
    bool PrintInLandScapeMode = false;
    bool PrintInCenterOfPaper = false;
    QPointer<QAbstractButton> activePrintButton;   // print button of the active report window
    QPointer<QObject> scExcelDataset;     // dataset of the spreadsheet export
    QPointer<QObject> CurrentReport;
    QString CurrentPrinterName;

    QMenuBar *mainMenuBar = nullptr;
    QToolBar *mainToolBar = nullptr;
    QToolBar *editToolBar = nullptr;
    QTabBar *Tab_MDI = nullptr;
    QMdiArea *MdiArea = nullptr;
    QStatusBar *mainStatusBar = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *BitBtn_ActiveMDIMenu = nullptr;
    QLineEdit *V_from = nullptr;

signals:
    // After the window was shown for the first time (start-up measures this).
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    spreadsheetexport::ExportTarget m_exportTarget = spreadsheetexport::ExportTarget::NewApplication;
    void buildActions();
    void buildMenus();
    void buildToolbars();
    void buildCentre();
    void buildStatusBar();
    void buildBackgroundPopup();
    void applyToolbarSetting();
    QAction *newAction(const QString &name, const QString &text, const QString &icon = QString());
    void runMenuEntry(const QString &actionName, QObject *sender);
    void runRecordAction(RecordAction a);
    void editCommand(const char *which);
    void onSubWindowActivated(QMdiSubWindow *sub);
    // The child's shared tables read again (opened or brought forward).
    void rereadChildTables(QWidget *child);
    // Puts a window into the workspace in a frame of its own and shows it.
    QMdiSubWindow *adoptChild(QWidget *w);
    void syncTabBar();
    void keepTabBarSize();
    void tabClicked(int index);
    void closeActiveChild();
    void onMainShown();
    bool isChildWindow(const QWidget *w) const;
    void notAvailable(const QString &instance);
    template <typename F> void guarded(F &&f);

    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QPointer<QObject>> m_longLived;
    QSet<QString> m_marked;
    QPointer<NavigableDataset> m_source;
    QMetaObject::Connection m_sourceConn;
    QPointer<QWidget> m_registered;
    WindowTabList m_tabs;
    QList<QLabel *> m_panels;
    QBoxLayout *m_centreLayout = nullptr;
    HelpWindow *m_help = nullptr;
    bool m_askOnExit = true;
    bool m_shownOnce = false;
    bool m_exitBackupDone = false;
    bool m_closingCompany = false;
    // What the rules and services reach of this window (installed while it lives).
    std::unique_ptr<MainWindowEnvironment> m_environment;
};

extern MainWindow *s_Main;

// Notice shown for a part of the program that is not available in this build.
QString NotAvailableText();
