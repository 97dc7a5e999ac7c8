#pragma once
// The windows of the database administration, thin over the plain classes
// CompanyCreator, CompanyUpgrade, CompanyDelete, CompanyBackup,
// CompanyRestore and CompanyRepair.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

// Registers F3C, DelSalC, BckUpC, RstoreC, RepairDBC and UpgradeC with the
// window factories.
void RegisterAdminWindows();

// The login's upgrade check (an old database is connected): offers the
// upgrade, runs it through the upgrade window and swaps the files. Afterwards
// the data module is connected to the database at its old path again,
// upgraded or not; it stays closed when the login must stop.
void RunLoginUpgradeCheck();

// "ايجاد بانك اطلاعاتي جديد": a new company database, empty or a copy.
class CreateCompanyWindow : public QDialog {
    Q_OBJECT
public:
    explicit CreateCompanyWindow(QWidget *parent = nullptr);
    void resetAndProposeNewCompany();
    void copyChoiceChanged();
    void create();

    QLineEdit *name, *yearEdit, *user, *Password, *fileNameEdit, *sourcePasswordEdit;
    QCheckBox *copyFromCompanyBox, *copyChartBox, *copySubSubsidiariesBox, *copyDetailAccountsBox, *copyCurrentVouchersBox, *copyOtherVouchersBox;
    QComboBox *sourceCompanyChoice;
    QLabel *progressLabel;
    QPushButton *createButton, *cancelButton;

    // While the new company is made (on a worker thread) Esc or Cancel stops
    // the making; a close waits for the end of the work.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

// "بروز رسانی بانک اطلاعاتی": the copy of the upgrade.
class UpgradeWindow : public QDialog {
    Q_OBJECT
public:
    UpgradeWindow(const QString &source, const QString &destination, QWidget *parent = nullptr);
    void startUpgrade();
    void cancelUpgrade();
    // The result: the copy finished.
    bool copied() const { return m_copied; }

    QLineEdit *DBSource, *DBDestination;
    QPushButton *upgradeButton, *cancelButton;
    QLabel *progressCaption, *stepLabel;
    QProgressBar *totalProgress, *tableProgress;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool m_copied = false;
    bool m_running = false;
    bool m_cancel = false;
};

// The repair and delete dialogs share their boxes: the database, the
// supervisor (always the built-in one) and the password.
class SupervisorDialog : public QDialog {
    Q_OBJECT
public:
    SupervisorDialog(const QString &caption, const QString &databaseLabel, const QString &buttonText, int helpContext,
                      bool localOnly, QWidget *parent);
    void resetAndListCompanies();

    QComboBox *DBName;
    QLineEdit *Supervisor, *Password;
    QPushButton *runButton, *cancelButton;
    QMenu *fieldMenu; // of the three boxes

    // While run() works (on a worker thread) Esc does nothing and a close
    // waits for the end of the work.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    virtual void run() = 0;

private:
    bool m_localOnly;
};

// "حذف كامل يك بانك اطلاعاتي".
class DeleteCompanyWindow : public SupervisorDialog {
    Q_OBJECT
public:
    explicit DeleteCompanyWindow(QWidget *parent = nullptr);

protected:
    void run() override;
};

// "تعمیر يك بانك اطلاعاتي".
class RepairWindow : public SupervisorDialog {
    Q_OBJECT
public:
    explicit RepairWindow(QWidget *parent = nullptr);
    QStatusBar *statusLine;

protected:
    void run() override;
};

// "تهيه پشتيبان اطلاعات ( Backup )" of the open company.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);
    void startBackup();

    QLineEdit *folderEdit;        // the chosen folder
    QToolButton *ChooseFolder;
    QCheckBox *volumesBox;   // volumes of 1,440,000 bytes, in place of floppy disks
    QProgressBar *progressBar;
    QPushButton *backupButton, *cancelButton;

    void reject() override;  // while the backup runs: stops it

protected:
    void closeEvent(QCloseEvent *e) override;
};

// "بازيابي پشتيبان ( Restore )".
class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    explicit RestoreWindow(QWidget *parent = nullptr);
    // Choosing a file: the information panel.
    void FileChosen(const QString &path);
    void startRestore();

    QLineEdit *FileName;
    QToolButton *ChooseFile;
    QLineEdit *CompanyBox, *DateBox, *TimeBox;
    QLineEdit *Password;     // the supervisor's (of the database replaced, or of the backup)
    QProgressBar *progressBar;
    QPushButton *restoreButton, *cancelButton;

    void reject() override;  // while the restore runs: stops it

protected:
    void closeEvent(QCloseEvent *e) override;
};
