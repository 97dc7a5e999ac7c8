#pragma once
// Window pieces every report window shares: the range controls (range kind,
// dates, voucher numbers, all years, voucher states, opening and closing
// vouchers, the range grid) read into a ReportChoice, the run of a build with
// the progress window and its cancel, and small look-ups.
#include "data/fb/DbError.h"
#include "reports/ReportConditions.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QPointer>
#include <QKeySequence>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

class NavigableDataset;
class PelGrid;
class QBoxLayout;
class QHBoxLayout;
class QAction;
class QMenu;
class QVBoxLayout;
class PersianDateEdit;
class QAbstractItemModel;
class QCheckBox;
class QCloseEvent;
class QComboBox;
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

// The empty-report refusal of the print buttons: the message, then a silent abort.
[[noreturn]] void RefuseUnbuiltReport();

// Prepares the print manager under a window's report identifier (the main
// window's print popup lists its layouts).
void AnnounceReportId(const QString &reportId);

// The voucher states as the summary turnover voucher, the balance sheet and
// the income statement word them.
QStringList PeriodReportStateCaptions();

// The voucher groups (GSND) in a combo box: an empty first item (any group,
// data 0), then each group's name with its code as the item's data.
void FillVoucherGroups(QComboBox *combo);

// The user's name as the main window's status bar shows it.
QString StatusBarUser();
// The caption of a voucher rows' field (the company's own level title), or
// `fallback` when the field has none of its own.
QString VoucherRowCaption(const QString &field, const QString &fallback);
// The caption of the voucher rows' first detail-account column ("تفصيلي").
QString DetailAccountCaption();
// The caption of the voucher rows' sub-subsidiary column ("جزء معين").
QString SubSubsidiaryCaption();

class QScrollArea;

class ReportRangeControls : public QWidget {
    Q_OBJECT
public:
    explicit ReportRangeControls(QWidget *parent = nullptr);

    // The choice the controls give, with the login year and the detail
    // access level of the user.
    ReportChoice choice() const;
    // Shows the controls of a range kind (also run when the kind is chosen).
    void rangeKindChosen();
    // The dates from the working-date record (today when not a date).
    void showWorkingDates();
    // Leaves only the range of vouchers and the states: the reports of the
    // login year's period without the range grid.
    void hideAccountChoices();
    // The choice of a report of the login year's period (range kind, dates
    // or numbers and states only); shows the refusal and gives nothing when
    // the choice cannot be reported.
    std::optional<ReportChoice> loginYearPeriod() const;
    // Checks the three voucher states (on showing the window).
    void checkAllStates();
    // The captions of the three voucher states (final, confirmed, draft) as
    // the window words them.
    void setStateCaptions(const QStringList &captions);
    // "كليه سالها" stays shown and keeps its check in every range kind, by
    // voucher numbers too (the windows that take all years by number).
    void keepAllYearsInEveryKind();
    // Offers the ranges by date and by number only ("كل اطلاعات" left out),
    // by date chosen.
    void offerDatesAndNumbersOnly();
    // The range kind the radio group gives.
    ReportRangeKind rangeKind() const;
    // The range grid with the list column "شامل" (column 4) and the voucher
    // group and detail kind in rows 12 and 13, compared as text; rows 6..11
    // stay empty and the grid scrolls inside its box.
    void offerValueLists();
    // Cleans the lists of column 4 in the grid (before every build).
    void cleanValueLists();

    RadioGroup *rangeKindChoice;
    PersianDateEdit *fromDateEdit;
    PersianDateEdit *toDateEdit;
    QLabel *fromLabel;
    QLabel *toLabel;
    QLineEdit *fromNumberBox;
    QLineEdit *toNumberBox;
    QCheckBox *allYearsCheck;
    QListWidget *voucherStatesList;
    QCheckBox *openingVoucherCheck;
    QCheckBox *closingVoucherCheck;
    QTableWidget *rangeGrid;

private:
    bool m_allYearsInEveryKind = false;
    int m_firstKind = 0; // the range kind of the radio group's first item
    bool m_valueLists = false;
    // The grid row of each filter row (group .. detail kind).
    std::array<int, RangeGridRows> m_gridRows{1, 2, 3, 4, 5, 6, 7};
};

// The result grid of a report window: footers, the filter row, clipboard
// commands, whole rows chosen one or several at a time.
PelGrid *MakeResultGrid(QWidget *parent, QAbstractItemModel *model);

// The build button "صدور" (BitBtn1) and the print button "چاپ" (BitPrint)
// of a report window, one above the other in `column`.
struct ReportButtons {
    QPushButton *build;
    QPushButton *print;
};
ReportButtons AddReportButtons(QWidget *parent, QBoxLayout *row, const QString &buildCaption);
// The same two buttons at the end of an existing `column`, with their own captions.
ReportButtons StackReportButtons(QWidget *parent, QBoxLayout *column, const QString &buildCaption,
                                 const QString &printCaption);

// The build button runs the window's build(), the print button its
// print(true), each as a report command.
template <typename Window> void ConnectReportButtons(Window *window, const ReportButtons &b)
{
    QObject::connect(b.build, &QPushButton::clicked, window, [window] { RunReportCommand([window] { window->build(); }); });
    QObject::connect(b.print, &QPushButton::clicked, window,
                     [window] { RunReportCommand([window] { window->print(true); }); });
}

// The top of a report window: the window's column, the top panel (Panel1,
// disabled while a build runs) first in it, and the panel's row.
struct ReportTopPanel {
    QVBoxLayout *window;
    QWidget *panel;
    QHBoxLayout *row;
};
ReportTopPanel AddReportTopPanel(QWidget *window);

// The top panel in a strip that keeps every control at its full size: on a
// window narrower than the panel it scrolls sideways (the field with the
// keyboard is scrolled into view) rather than squeezing the controls over
// each other or pushing the window's side past the screen. Added to the
// window's column in the panel's place; hide the strip to hide the panel.
QScrollArea *AddSideScrollingPanel(const ReportTopPanel &top);

// The voucher group choice (box "گروه سند" with DBLookupComboBox1) added to `column`.
QComboBox *AddVoucherGroupChoice(QWidget *parent, QBoxLayout *column);

// The grid opens a cell for typing (a key, or F2) exactly when `on` (the
// user's edit right); a double-click stays the window's own command.
void LetGridTakeEdits(PelGrid *grid, bool on);

// Enter in an open cell editor of the grid takes what was typed into the
// cell and closes the editor; the current cell stays.
void CommitCellEditOnEnter(PelGrid *grid);

// A range-grid cell still open for typing (Enter in the last cell, or F9
// pressed while typing) is taken into the grid before the grid is read.
void TakeOpenRangeCell(QTableWidget *grid);

// The grid's context menu: `menu` pops up where the grid is right-clicked,
// or at the current cell by the menu key or Shift+F10, after `beforeShowing`
// (when given) has brought its items up to date.
void AttachGridPopup(PelGrid *grid, QMenu *menu, std::function<void()> beforeShowing = {});
// One item of a grid's popup, named and captioned, running `command` as a
// report command; its key (when given) works whenever the grid has the keyboard.
QAction *AddGridPopupItem(QMenu *menu, PelGrid *grid, const char *name, const QString &text,
                          std::function<void()> command, const QKeySequence &key = {});
// The item "محاسبه": the column statistics of the grid's current column over
// the selected rows (all rows when fewer than two are selected).
QAction *AddStatisticsItem(QMenu *menu, PelGrid *grid, const char *name, const QKeySequence &key = {});

// The user's saved column layout of a report grid, under the window's file name.
bool LoadReportLayout(PelGrid *grid, const QString &fileName);
void SaveReportLayout(PelGrid *grid, const QString &fileName);
void DeleteReportLayout(const QString &fileName);

// What a report window hands the main window when it becomes active: the
// print button (by the print right), the exporter's and the navigator's rows;
// and takes back when it closes.
void HandReportWindowToMain(QPushButton *print, NavigableDataset *rows);
void TakeReportWindowFromMain(QWidget *window, NavigableDataset *rows);
// After a build: the spreadsheet export follows the rows the exporter holds
// (an empty result leaves it disabled).
void ReportRowsChanged(NavigableDataset *rows);
// Only the print button (the windows whose rows the exporter does not take).
void HandPrintButtonToMain(QPushButton *print);
// A close while a build runs cancels the build; true when the close has to
// wait for the build's end (the window closes then).
bool DeferReportWindowClose(QWidget *window, QCloseEvent *e);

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
    void giveBackKeyboard();

    QWidget *m_panel;
    QPointer<QWidget> m_keyboard; // where the keyboard was when the build began
};
