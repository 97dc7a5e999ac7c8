#pragma once
// Window pieces every report window shares: the range controls (range kind,
// dates, voucher numbers, all years, voucher states, opening and closing
// vouchers, the range grid) read into a ReportChoice, the run of a build with
// the progress window and its cancel, and small look-ups.
#include "data/fb/DbError.h"
#include "reports/ReportConditions.h"
#include "shell/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QWidget>

class PersianDateEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class RadioGroup;

// Runs a command of a report window: a refusal has shown its message; a
// database error or any other failure is shown here and the window stays usable.
template <typename F> void RunReportCommand(F &&f)
{
    try {
        f();
    } catch (const SilentAbort &) {
    } catch (const fb::DbError &e) {
        MainWindow::showMessage(e.text(), MsgErrorIn);
    } catch (const std::exception &e) {
        MainWindow::showMessage(QString::fromLocal8Bit(e.what()), MsgPlainError);
    }
}

// The user's name as the main window's status bar shows it.
QString StatusBarUser();
// The caption of the voucher rows' first detail-account column ("تفصيلي").
QString DetailAccountCaption();

class ReportRangeControls : public QWidget {
    Q_OBJECT
public:
    explicit ReportRangeControls(QWidget *parent = nullptr);

    // The choice the controls give, with the login year and the detail
    // access level of the user.
    ReportChoice choice() const;
    // Shows the controls of a range kind (also run when the kind is chosen).
    void RG_RangeClick();
    // The dates from the working-date record (today when not a date).
    void showWorkingDates();
    // Checks the three voucher states (on showing the window).
    void checkAllStates();

    RadioGroup *RG_Range;
    PersianDateEdit *DBStart;
    PersianDateEdit *DBEnd;
    QLabel *L_from;
    QLabel *L_to;
    QLineEdit *R_F;
    QLineEdit *R_T;
    QCheckBox *CB_KOllSal;
    QListWidget *CLB_Sanad;
    QCheckBox *CB_Eft;
    QCheckBox *CB_Ekt;
    QTableWidget *SG1;
};

// One build of a report window: clears the cancel flag, shows the progress
// window with "تهیه گزارش" and disables the window's top panel; its end
// (whatever ended the build) reports the cancellation or the end and enables
// the panel again.
class ReportBuildRun {
public:
    explicit ReportBuildRun(QWidget *topPanel);
    ~ReportBuildRun();
    ReportBuildRun(const ReportBuildRun &) = delete;
    ReportBuildRun &operator=(const ReportBuildRun &) = delete;

    // Lets window messages run; false once the build is cancelled.
    static bool keepGoing();

private:
    QWidget *m_panel;
};
