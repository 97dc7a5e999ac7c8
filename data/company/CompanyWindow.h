#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class FieldMapper;
class DataModule;

// The company settings window COMPANYC " مشخصات شركت و پارامترهاي تنظيم
// سيستم" (help context and rights node 1132): the company's particulars, the
// switches the other windows obey, the optional account levels and the
// backup on exit. Its hidden button runs the database maintenance.
class CompanyWindow : public QDialog {
    Q_OBJECT
public:
    explicit CompanyWindow(DataModule &dm, QWidget *parent = nullptr);
    ~CompanyWindow() override;

    void openOnFirstPage();
    void showCompanySettings();
    void backupOnExitChanged();
    // The navigator's buttons: edit, post (the window's save) and cancel.
    void edit();
    void save();
    void cancelEdit();
    // The maintenance (runMaintenance); from the main menu: with its notice.
    Q_INVOKABLE void sortDatabase();
    void runMaintenance(bool fromButton);

    QTabWidget *pages;
    QCheckBox *backupOnExitBox;
    QLineEdit *DriveBox;         // the backup folder
    QToolButton *DriveBrowse;
    QSpinBox *MinuteBox;         // SNDSAVEMINUTE
    QTableView *levelsGrid;       // ACCLEVEL
    QPushButton *NavEdit;
    QPushButton *NavPost;
    QPushButton *NavCancel;
    QPushButton *maintenanceButton;        // hidden: the maintenance
    QMenu *popupMenu;                      // save and cancel
    FieldMapper *mapper() const { return m_mapper; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool startEdit();
    void updateNavigator();

    DataModule &m_dm;
    FieldMapper *m_mapper;
    int m_observer = -1;
};
