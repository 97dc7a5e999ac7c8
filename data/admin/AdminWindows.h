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
class TF3C : public QDialog {
    Q_OBJECT
public:
    explicit TF3C(QWidget *parent = nullptr);
    void FormActivate();
    void CB_CopyClick();
    void BitBtn2Click();

    QLineEdit *name, *MaskSal, *user, *Password, *fname, *Edit_Pass;
    QCheckBox *CB_Copy, *CB_Hesab, *CB_JozMoin, *CB_Tafsili, *CB_Sanad_Jari, *CB_Sanad_Sayer;
    QComboBox *Combo_Comp;
    QLabel *Label6;
    QPushButton *BitBtn2, *BitBtn1;

protected:
    void showEvent(QShowEvent *e) override;
};

// "بروز رسانی بانک اطلاعاتی": the copy of the upgrade.
class TUpgradeC : public QDialog {
    Q_OBJECT
public:
    TUpgradeC(const QString &source, const QString &destination, QWidget *parent = nullptr);
    void Button1Click();
    void BitBtn1Click();
    // The result: the copy finished.
    bool copied() const { return m_copied; }

    QLineEdit *DBSource, *DBDestination;
    QPushButton *Button1, *BitBtn1;
    QLabel *Label3, *Label4;
    QProgressBar *PBTotal, *PBBatchmove;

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
class TSupervisorDialog : public QDialog {
    Q_OBJECT
public:
    TSupervisorDialog(const QString &caption, const QString &databaseLabel, const QString &buttonText, int helpContext,
                      bool localOnly, QWidget *parent);
    void FormActivate();

    QComboBox *DBName;
    QLineEdit *Supervisor, *Password;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent *e) override;
    virtual void run() = 0;

private:
    bool m_localOnly;
};

// "حذف كامل يك بانك اطلاعاتي".
class TDelSalC : public TSupervisorDialog {
    Q_OBJECT
public:
    explicit TDelSalC(QWidget *parent = nullptr);

protected:
    void run() override;
};

// "تعمیر يك بانك اطلاعاتي".
class TRepairDBC : public TSupervisorDialog {
    Q_OBJECT
public:
    explicit TRepairDBC(QWidget *parent = nullptr);
    QStatusBar *StatusBar1;

protected:
    void run() override;
};

// "تهيه پشتيبان اطلاعات ( Backup )" of the open company.
class TBckUpC : public QDialog {
    Q_OBJECT
public:
    explicit TBckUpC(QWidget *parent = nullptr);
    void BitBtn1Click();

    QLineEdit *Edit1;        // the chosen folder
    QToolButton *ChooseFolder;
    QCheckBox *CB_Volumes;   // volumes of 1,440,000 bytes, in place of floppy disks
    QProgressBar *PB1;
    QPushButton *BitBtn1, *BitBtn2;

    void reject() override;  // while the backup runs: stops it

protected:
    void closeEvent(QCloseEvent *e) override;
};

// "بازيابي پشتيبان ( Restore )".
class TRstoreC : public QDialog {
    Q_OBJECT
public:
    explicit TRstoreC(QWidget *parent = nullptr);
    // Choosing a file: the information panel.
    void FileChosen(const QString &path);
    void BitBtn1Click();

    QLineEdit *FileName;
    QToolButton *ChooseFile;
    QLineEdit *CompanyBox, *DateBox, *TimeBox;
    QLineEdit *Password;     // the supervisor's (of the database replaced, or of the backup)
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1, *BitBtn2;

    void reject() override;  // while the restore runs: stops it

protected:
    void closeEvent(QCloseEvent *e) override;
};
