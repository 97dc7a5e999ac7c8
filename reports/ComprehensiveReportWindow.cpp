/*
 * Collects a voucher range, report levels and column mode, builds a tree of account amounts from
 * them and shows it in a grid that can be folded, filtered, summed, printed and drilled into.
 * build() turns the controls into choices and fills m_report; m_model lists the report rows not
 * hidden, and the grid's proxy filters and sorts that list. A row therefore has three numbers
 * (grid, model, report), and methods convert between them before touching m_report. After a change
 * to m_report the model must be refreshed before the grid is read again. Drill-down uses the
 * period kept from the last build, not the present controls.
 */
#include "reports/ComprehensiveReportWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "accounts/RangeGridPickers.h"
#include "reports/AccountDetailWindow.h"
#include "reports/ComprehensiveClosingVoucher.h"
#include "reports/ComprehensiveReportModel.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportWindowParts.h"
#include "shell/GridCommands.h"
#include "shell/GridLayouts.h"
#include "shell/GridRowNavigator.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/StatisticsDialog.h"
#include "shell/Rights.h"
#include "vouchers/YearEndChecks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using L = ComprehensiveLevel;

namespace {

// The position of a caption is its mode: build() casts the combo index to ComprehensiveColumns,
// and layout file names contain the index. The text matters too, since reportId() ends with it.
// Reordering or rewording the captions therefore changes which mode is built, or which id is
// announced and printed.
const QStringList ModeCaptions = {u"2 ستوني"_s, u"4 ستوني"_s, u"سالانه"_s, u"فصلي"_s,  u"ماهانه"_s,   u"روزانه"_s,
                                  u"سرگروه"_s,  u"گروه"_s,    u"كل"_s,     u"معين"_s, u"تجزيه سني"_s};

} // namespace

// Creates the controls, then the grid with its model, then the menus, and connects signals last.
// m_model keeps a reference to m_report, so both must live as long as the window.
ComprehensiveReportWindow::ComprehensiveReportWindow(QWidget *parent)
    : ChildForm(u"H37C"_s, u"گزارش جامع حسابها"_s, 1365, parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    topPanel = new QWidget(this);
    topPanel->setObjectName(u"Panel1"_s);
    auto *top = new QHBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    range = new ReportRangeControls(topPanel);
    range->offerDatesAndNumbersOnly();
    range->keepAllYearsInEveryKind();
    range->offerValueLists();
    range->setStateCaptions({u"قطعي شده"_s, u"تائيد شده"_s, u"در مرحله تنظيم"_s});
    range->closingVoucherCheck->setObjectName(u"CB_EkT"_s);
    range->closingVoucherCheck->setChecked(false);
    top->addWidget(range, 1);

    auto *levelsBox = new QGroupBox(u"سطوح گزارش"_s, topPanel);
    auto *levelsLay = new QVBoxLayout(levelsBox);
    levelsList = new QListWidget(levelsBox);
    levelsList->setObjectName(u"RG_Sath"_s);
    levelsList->setDragDropMode(QAbstractItemView::InternalMove);
    levelsList->setDefaultDropAction(Qt::MoveAction);
    for (int l = 0; l < ComprehensiveLevelCount; ++l) {
        auto *item = new QListWidgetItem(ComprehensiveReport::levelCaption(L(l)), levelsList);
        // The level's code travels with the item, because dragging changes row numbers. Code that
        // needs the level reads Qt::UserRole and never takes the row for it.
        item->setData(Qt::UserRole, l);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    levelsList->setMinimumWidth(130);
    levelsLay->addWidget(levelsList);
    top->addWidget(levelsBox);

    auto *shape = new QGridLayout;
    shape->addWidget(new QLabel(u"ستون بندي"_s, topPanel), 0, 0);
    columnsChoice = new QComboBox(topPanel);
    columnsChoice->setObjectName(u"RG_Cols"_s);
    columnsChoice->addItems(ModeCaptions);
    shape->addWidget(columnsChoice, 0, 1);
    currencyCheck = new QCheckBox(u"گزارش ارزي"_s, topPanel);
    currencyCheck->setObjectName(u"CheckArz"_s);
    shape->addWidget(currencyCheck, 1, 1);
    // Creates a caption and also records it in ageLabels, so that columnModeChosen() can hide it
    // together with its field. A caption added without this helper would stay visible in every
    // mode.
    const auto ageLabel = [this](const char *name, const QString &text) {
        auto *label = new QLabel(text, topPanel);
        label->setObjectName(QString::fromLatin1(name));
        ageLabels.append(label);
        return label;
    };
    shape->addWidget(ageLabel("Label_Age3", u"مدت هر دوره"_s), 2, 0);
    ageDaysBox = new QLineEdit(u"30"_s, topPanel);
    ageDaysBox->setObjectName(u"MaskAge"_s);
    // The mask limits the period length to three digits, so build() cannot receive more than 999
    // days from here; the period count below is limited to 99 in the same way.
    ageDaysBox->setInputMask(u"999"_s);
    auto *daysRow = new QHBoxLayout;
    daysRow->setContentsMargins(0, 0, 0, 0);
    daysRow->addWidget(ageDaysBox, 1);
    daysRow->addWidget(ageLabel("Label_Age2", u"روز"_s));
    shape->addLayout(daysRow, 2, 1);
    shape->addWidget(ageLabel("Label_Age", u"تعداد دوره"_s), 3, 0);
    agePeriodsBox = new QLineEdit(u"5"_s, topPanel);
    agePeriodsBox->setObjectName(u"MaskDore"_s);
    agePeriodsBox->setInputMask(u"99"_s);
    shape->addWidget(agePeriodsBox, 3, 1);
    shape->addWidget(ageLabel("Label_2Day", u"تاريخ تهيه"_s), 4, 0);
    referenceDateBox = new QLineEdit(topPanel);
    referenceDateBox->setObjectName(u"DB2Day"_s);
    referenceDateBox->setInputMask(u"9999/99/99"_s);
    shape->addWidget(referenceDateBox, 4, 1);
    ageFromTrackingCheck = new QCheckBox(u"برحسب ت.پيگيري"_s, topPanel);
    ageFromTrackingCheck->setObjectName(u"CB_Peigiri"_s);
    shape->addWidget(ageFromTrackingCheck, 5, 1);
    accountFilterChoice = new QComboBox(topPanel);
    accountFilterChoice->setObjectName(u"CB_show"_s);
    accountFilterChoice->addItems({u"تمام حسابها"_s, u"فقط حسابهاي با گردش طي دوره"_s, u"فقط حسابهاي با مانده صفر"_s,
                       u"فقط حسابهاي با مانده بدهکار"_s, u"فقط حسابهاي با مانده بستانکار"_s, u"فقط حسابهاي با مانده"_s});
    shape->addWidget(accountFilterChoice, 6, 0, 1, 2);
    buildButton = new QPushButton(u"صدور "_s, topPanel);
    buildButton->setObjectName(u"BitBtn1"_s);
    printButton = new QPushButton(u"چاپ   "_s, topPanel);
    printButton->setObjectName(u"BitPrint"_s);
    shape->addWidget(buildButton, 7, 0);
    shape->addWidget(printButton, 7, 1);
    shape->setRowStretch(8, 1);
    top->addLayout(shape);
    lay->addWidget(topPanel);

    rowsGrid = new PelGrid(this);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_model = new ComprehensiveReportModel(m_report, this);
    rowsGrid->setModel(m_model);
    rowsGrid->setFooterVisible(true);
    rowsGrid->setFilterRowVisible(true);
    rowsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts switched off; activated() opens it according to the edit right.
    LetGridTakeEdits(rowsGrid, false);
    CommitCellEditOnEnter(rowsGrid);
    lay->addWidget(rowsGrid, 1);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);

    gridMenu = new QMenu(this);
    // Wraps a member function without arguments as a popup item of the grid. The actions are later
    // found in gridMenu by the names given here, such as N1.
    const auto item = [this](const char *name, const QString &text, void (ComprehensiveReportWindow::*slot)(),
                             const QKeySequence &key = {}) {
        return AddGridPopupItem(gridMenu, rowsGrid, name, text, [this, slot] { (this->*slot)(); }, key);
    };
    connect(gridMenu, &QMenu::aboutToShow, this, [this] { popupShown(); });
    item("N2", u"مشاهدة ريز حساب"_s, &ComprehensiveReportWindow::drillDown);
    item("N1", u"تمام صفحه"_s, &ComprehensiveReportWindow::toggleFullGrid)->setCheckable(true);
    item("N3", u"ذخيرة ستونبندي"_s, &ComprehensiveReportWindow::saveLayout);
    item("N4", u"حذف ستونبندي"_s, &ComprehensiveReportWindow::deleteLayout);
    item("N6", u"محاسبه"_s, &ComprehensiveReportWindow::showColumnStatistics, QKeySequence(Qt::CTRL | Qt::Key_M));
    gridMenu->addSeparator();
    item("N7", u"محاسبه مجدد مقادير"_s, &ComprehensiveReportWindow::appendTotalRows);
    gridMenu->addSeparator();
    // No command is connected to this item; popupShown() sets its check mark from the current row
    // each time the menu opens.
    showSubtree = gridMenu->addAction(u"نمايش زير شاخهها"_s);
    showSubtree->setCheckable(true);
    item("N10", u"توسعه همه"_s, &ComprehensiveReportWindow::unfoldAll, QKeySequence(Qt::CTRL | Qt::Key_A));
    item("N11", u"بستن همه"_s, &ComprehensiveReportWindow::foldAll, QKeySequence(Qt::CTRL | Qt::Key_Z));
    gridMenu->addSeparator();
    QAction *closingVoucher = gridMenu->addAction(u"ايجاد سند حسابداري براي صفر کردن ستونهاي مانده (بستن حسابها)"_s);
    closingVoucher->setObjectName(u"NB"_s);
    connect(closingVoucher, &QAction::triggered, this, [this] { RunReportCommand([this] { issueClosingVoucher(); }); });
    AttachGridPopup(rowsGrid, gridMenu);
    // Must come after the N1 item is added, since the action is looked up by name in gridMenu and
    // would be null before that.
    new ReportOptionsFold(this, topPanel, lay, rowsGrid, gridMenu->findChild<QAction *>(u"N1"_s));
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { RunReportCommand([this, i] { toggleRow(i.row()); }); });

    // The popup of the range grid and the account filter: "انتخاب گزينه ها"
    // opens the picker of the range grid's cell when the grid has the keyboard.
    auto *choicesMenu = new QMenu(this);
    QAction *choose = choicesMenu->addAction(u"انتخاب گزينه ها"_s);
    choose->setObjectName(u"N29"_s);
    choose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    choose->setShortcutVisibleInContextMenu(true);
    choose->setShortcutContext(Qt::WidgetShortcut); // the account filter keeps Ctrl+Enter for its list
    // With a widget-only shortcut, the action must belong to the range grid itself for Ctrl+Enter
    // to work there.
    range->rangeGrid->addAction(choose);
    connect(choose, &QAction::triggered, this, [this] {
        QTableWidget *grid = range->rangeGrid;
        if (grid->hasFocus() && rangegrid::hasPickers(this))
            RunReportCommand([grid] { rangegrid::pickForCell(grid, grid->currentRow(), grid->currentColumn()); });
    });
    range->rangeGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this table the requested point is in viewport coordinates, so the
    // viewport does the mapping; the combo box below maps its own point.
    connect(range->rangeGrid, &QWidget::customContextMenuRequested, this, [this, choicesMenu](const QPoint &p) {
        choicesMenu->popup(range->rangeGrid->viewport()->mapToGlobal(p));
    });
    accountFilterChoice->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(accountFilterChoice, &QWidget::customContextMenuRequested, this,
            [this, choicesMenu](const QPoint &p) { choicesMenu->popup(accountFilterChoice->mapToGlobal(p)); });

    connect(rowsGrid, &PelGrid::filterApplied, this, [this] { RunReportCommand([this] { applyGridFilter(); }); });
    connect(buildButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { build(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { print(true); }); });
    connect(columnsChoice, &QComboBox::currentIndexChanged, this, [this] { RunReportCommand([this] { columnModeChosen(); }); });
    // The combo box was filled before its signal was connected, so the first mode has triggered
    // nothing yet. This call sets the starting visibility of the age and currency controls.
    columnModeChosen();
}

// Show events come again whenever the window is shown anew; m_shownOnce keeps the later ones from
// resetting the account filter and the captions.
void ComprehensiveReportWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    accountFilterChoice->setCurrentIndex(0);
    // Items 4 and 5 take the voucher rows' captions of the fields.
    if (DM)
        for (int r = 0; r < levelsList->count(); ++r) {
            QListWidgetItem *it = levelsList->item(r);
            const int level = it->data(Qt::UserRole).toInt();
            // Only these two levels have a voucher field to take a caption from. For the others
            // the field is empty, the index becomes -1 and the caption set in the constructor
            // stays.
            const QString field = level == int(L::SubSubsidiary) ? u"TCOD"_s : level == int(L::Detail) ? u"BCOD"_s : QString();
            const int i = field.isEmpty() ? -1 : DM->sanad_d.fieldIndex(field);
            const QString label = i >= 0 ? DM->sanad_d.fieldDef(i).label.trimmed() : QString();
            // A label that is blank or merely repeats the field name tells the user nothing, so
            // the built-in caption is kept.
            if (!label.isEmpty() && label != field)
                it->setText(label);
        }
}

// Runs on each activation and reads the rights and the levels in use again, so a change made
// elsewhere takes effect when the user returns to this window.
void ComprehensiveReportWindow::activated()
{
    ChildForm::activated();
    // Editing has two switches, the model's and the grid's, and both must follow the same right.
    m_model->setEditable(CanEdit); // the grid takes edits with the edit right
    LetGridTakeEdits(rowsGrid, CanEdit);
    printButton->setEnabled(CanPrint);
    // The sub-subsidiary and detail levels are offered while they are in use.
    for (int r = 0; r < levelsList->count(); ++r) {
        QListWidgetItem *it = levelsList->item(r);
        const int level = it->data(Qt::UserRole).toInt();
        const bool inUse = level == int(L::SubSubsidiary) ? TcodLevelActive
                           : level == int(L::Detail)      ? BcodLevelActive
                                                          : true;
        // Only the enabled flag changes; the item keeps its place in the list, its level code and
        // its check mark.
        it->setFlags(inUse ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
    }
    range->checkAllStates();
    // The print button, the exporter's and the navigator's rows.
    HandReportWindowToMain(printButton, m_navigator);
    range->showWorkingDates();
    // An empty date under this mask reads as "//", so the slashes are removed before testing for
    // blank. A date already entered is kept on later activations. A number such as 14030115 fills
    // the mask as 1403/01/15.
    if (DM && referenceDateBox->text().remove(u'/').trimmed().isEmpty())
        referenceDateBox->setText(QString::number(DM->TD.CDay > 0 ? DM->TD.CDay : WorkingDate));
    AnnounceReportId(reportId());
}

NavigableDataset *ComprehensiveReportWindow::navigatorDataset() const { return m_navigator; }

void ComprehensiveReportWindow::closeEvent(QCloseEvent *e)
{
    ProcessCancelled = true; // a build in progress stops at its next row
    // When the close is deferred, nothing below may run: the window stays open and must remain
    // registered with the main window. build() holds a LoopGuard on this window while it works.
    if (LoopGuard::deferClose(this, e))
        return;
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

// Adjusts the controls to the chosen column mode and announces the new report id, which depends on
// that mode. It does not rebuild; the grid keeps the last result until build() runs.
void ComprehensiveReportWindow::columnModeChosen()
{
    const int mode = columnsChoice->currentIndex();
    const bool ages = mode == int(ComprehensiveColumns::Ages);
    // The age settings are shown only for the age analysis.
    for (QWidget *w : {static_cast<QWidget *>(ageDaysBox), static_cast<QWidget *>(agePeriodsBox),
                       static_cast<QWidget *>(referenceDateBox), static_cast<QWidget *>(ageFromTrackingCheck)})
        w->setVisible(ages);
    for (QLabel *label : ageLabels)
        label->setVisible(ages);
    // Modes 0 and 1 are the two-column and four-column layouts; only they offer the currency
    // report, and only while ArzActive is set.
    currencyCheck->setVisible(ArzActive && mode <= 1);
    AnnounceReportId(reportId());
}

QString ComprehensiveReportWindow::reportId() const { return u"KTarazD_"_s + columnsChoice->currentText(); }

// The name combines the highlighted row of the level list with the mode index, not the checked
// levels. With row 2 highlighted in mode 0 it is KTaraz_2_0.ini; with no row highlighted the first
// number is -1.
QString ComprehensiveReportWindow::layoutFileName() const
{
    return u"KTaraz_%1_%2.ini"_s.arg(levelsList->currentRow()).arg(columnsChoice->currentIndex());
}

// The order of the result is the order of the list. Rows keep their key values in the same order,
// which drillDownSelection() relies on.
std::vector<ComprehensiveLevel> ComprehensiveReportWindow::chosenLevels() const
{
    std::vector<ComprehensiveLevel> levels;
    for (int r = 0; r < levelsList->count(); ++r)
        if (levelsList->item(r)->checkState() == Qt::Checked)
            levels.push_back(L(levelsList->item(r)->data(Qt::UserRole).toInt()));
    return levels;
}

void ComprehensiveReportWindow::moveLevel(int from, int to)
{
    if (from < 0 || from >= levelsList->count() || to < 0 || to >= levelsList->count() || from == to)
        return;
    // The item is taken out before it is inserted, so "to" is its final row. Moving 0 to 2 in A,
    // B, C gives B, C, A. takeItem() passes ownership to this method and insertItem() gives it
    // back to the list.
    QListWidgetItem *it = levelsList->takeItem(from);
    levelsList->insertItem(to, it);
}

void ComprehensiveReportWindow::setLevelChecked(ComprehensiveLevel level, bool on)
{
    for (int r = 0; r < levelsList->count(); ++r)
        if (levelsList->item(r)->data(Qt::UserRole).toInt() == int(level))
            levelsList->item(r)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Works in stages: check the range, check the report's own choice, build under a guard, then show
// the result. True means the build finished, even if it found no rows.
bool ComprehensiveReportWindow::build()
{
    range->cleanValueLists();
    ReportChoice frame = range->choice();
    // A refusal here returns before m_report is cleared, so the previous result stays on screen. A
    // refusal by the later check leaves the grid empty.
    const QString refusal = reportframe::checkChoice(frame);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return false;
    }
    ComprehensiveChoice choice;
    choice.levels = chosenLevels();
    // currentIndex() is -1 when nothing is selected; max() turns that into the first mode. The
    // account filter below is treated the same way.
    choice.columns = ComprehensiveColumns(std::max(0, columnsChoice->currentIndex()));
    // A tick left over from another mode does not count, because columnModeChosen() hides the box
    // there.
    choice.currency = currencyCheck->isVisible() && currencyCheck->isChecked();
    choice.ageDays = ageDaysBox->text().trimmed().isEmpty() ? 0 : ageDaysBox->text().trimmed().toInt();
    choice.agePeriods = agePeriodsBox->text().trimmed().isEmpty() ? 0 : agePeriodsBox->text().trimmed().toInt();
    // The date is passed on as one number: 1403/01/15 becomes 14030115.
    choice.referenceDate = referenceDateBox->text().remove(u'/').trimmed().toInt();
    choice.ageFromTracking = ageFromTrackingCheck->isChecked();
    // Only a range by date supplies its own dates; with any other kind of range the bounds come
    // from DM->TD.
    choice.fromDate = frame.range == ReportRangeKind::ByDate ? frame.fromDate : DM->TD.FDay;
    choice.toDate = frame.range == ReportRangeKind::ByDate ? frame.toDate : DM->TD.TDay;
    choice.show = ComprehensiveShow(std::max(0, accountFilterChoice->currentIndex()));
    // The previous result goes first; a refused or cancelled build shows none.
    m_report.clear();
    // The model holds row numbers of the old result, so it must be refreshed at once, before the
    // grid can ask for rows that no longer exist.
    m_model->refresh();
    const QString choiceRefusal = ComprehensiveReport::checkChoice(choice);
    if (!choiceRefusal.isEmpty()) {
        MainWindow::showMessage(choiceRefusal, MsgPlainError);
        if (choice.levels.empty())
            levelsList->setFocus();
        return false;
    }
    ComprehensiveReport::Outcome outcome;
    {
        // The guard and the run object live only in this block, so both have ended before any
        // message is shown or the grid is filled.
        LoopGuard guard(this);
        ReportBuildRun run(topPanel);
        ReportYears years;
        if (reportframe::needsYears(frame))
            years = reportframe::readYears(DM->DB, frame);
        // The period and the all-years flag are kept so that a later drill-down selects from the
        // same vouchers as this result, even if the user has since changed the range controls.
        m_lastPeriod = reportframe::build(frame, years).period;
        m_lastAllYears = frame.allYears;
        outcome = m_report.build(DM->DB, choice, m_lastPeriod, &ReportBuildRun::keepGoing);
        // A cancel can arrive after the last row was processed, when the build already reports
        // Done. The result is dropped then too, so a cancelled build leaves no rows.
        if (ProcessCancelled && outcome == ComprehensiveReport::Outcome::Done) {
            m_report.clear();
            outcome = ComprehensiveReport::Outcome::Cancelled;
        }
    }
    if (outcome == ComprehensiveReport::Outcome::Refused)
        MainWindow::showMessage(m_report.refusal(), MsgPlainError);
    // Runs for every outcome, so that after a refusal or a cancel the grid, footer and navigator
    // also show the present state of m_report.
    showResult();
    if (outcome == ComprehensiveReport::Outcome::Done && m_report.rows().empty())
        MainWindow::showMessage(u"در محدوده انتخاب شده سندي وجود ندارد"_s, MsgNotice);
    return outcome == ComprehensiveReport::Outcome::Done;
}

// Brings the grid in line with m_report and goes to the first row. build(), unfoldAll() and
// foldAll() end here; toggleRow() does not, because it keeps the user's row.
void ComprehensiveReportWindow::showResult()
{
    m_model->refresh();
    QTableView *view = rowsGrid->view();
    const bool loaded = m_report.isBuilt() && gridlayouts::loadLayout(rowsGrid, Session().Label_User, layoutFileName());
    // Default widths apply when no saved layout was loaded. With three levels, columns 0 to 2 get
    // 60, column 3 (the fold mark) 24, column 4 (the name) 260 and the amounts from column 5 on
    // 125.
    if (!loaded)
        for (int c = 0; c < m_model->columnCount(); ++c)
            view->setColumnWidth(c, c >= m_model->firstAmountColumn() ? 125
                                    : c == m_model->nameColumn()     ? 260
                                    : c == m_model->noShowColumn()   ? 24
                                                                     : 60);
    showFooterTotals();
    if (m_model->rowCount() > 0)
        view->setCurrentIndex(rowsGrid->proxy()->index(0, m_model->nameColumn()));
    ReportRowsChanged(m_navigator);
}

// Sums only the rows the grid shows, so it must run again after each fold, filter or build. The
// totals run parallel to the report's columns, and each one is placed by its column's field name.
void ComprehensiveReportWindow::showFooterTotals()
{
    const std::vector<Money> totals = m_report.totalsOf(gridReportRows());
    for (size_t c = 0; c < totals.size(); ++c)
        rowsGrid->setFooterText(m_report.columns()[c].field,
                               totals[c].format(u" ###,###,###,###,##0.###;( ###,###,###,###,##0.###); "_s));
    rowsGrid->setFooterText(u"Name"_s, u"جمع كل"_s);
}

std::vector<int> ComprehensiveReportWindow::gridReportRows() const
{
    std::vector<int> rows;
    const GridProxyModel *proxy = rowsGrid->proxy();
    for (int r = 0; r < proxy->rowCount(); ++r) {
        // Goes from grid row through model row to report row. Walking the proxy means that
        // filtered rows are left out and the user's sort order is kept.
        const int reportRow = m_model->reportRow(proxy->mapToSource(proxy->index(r, 0)).row());
        if (reportRow >= 0)
            rows.push_back(reportRow);
    }
    return rows;
}

void ComprehensiveReportWindow::applyGridFilter()
{
    // The filter must be applied first, because the footer adds up the rows that remain.
    gridcommands::applyFilterRow(rowsGrid);
    showFooterTotals();
}

void ComprehensiveReportWindow::appendTotalRows()
{
    if (!m_report.isBuilt())
        return;
    // The current row is remembered by its report number, since grid positions can shift once the
    // new rows are added and the model is refreshed.
    const int current = currentReportRow();
    const int column = std::max(0, rowsGrid->view()->currentIndex().column());
    m_report.appendTotalRows(gridReportRows());
    m_model->refresh();
    const int shown = m_model->rowOfReportRow(current);
    if (shown >= 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_model->index(shown, column)));
}

void ComprehensiveReportWindow::showColumnStatistics() { ShowColumnStatistics(rowsGrid); }

void ComprehensiveReportWindow::saveLayout() { SaveReportLayout(rowsGrid, layoutFileName()); }

void ComprehensiveReportWindow::deleteLayout() { DeleteReportLayout(layoutFileName()); }

void ComprehensiveReportWindow::toggleFullGrid()
{
    const QAction *full = gridMenu->findChild<QAction *>(u"N1"_s);
    // The check mark of the N1 item is the state; a missing action counts as not checked.
    ReportOptionsFold::of(this)->setFolded(full && full->isChecked());
}

void ComprehensiveReportWindow::popupShown()
{
    const int r = currentReportRow();
    const bool totalRow = r >= 0 && m_report.rows()[size_t(r)].totalRow;
    showSubtree->setEnabled(!totalRow);
    // The item appears checked for any row not marked as folded, and also when there is no current
    // row.
    showSubtree->setChecked(r < 0 || m_report.rows()[size_t(r)].noShow != ComprehensiveReport::FoldedMark);
}

int ComprehensiveReportWindow::currentReportRow() const
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    return cur.isValid() ? m_model->reportRow(rowsGrid->proxy()->mapToSource(cur).row()) : -1;
}

void ComprehensiveReportWindow::toggleRow(int gridRow)
{
    // Folding follows the tree order only.
    if (!rowsGrid->proxy()->sortKeys().isEmpty())
        return;
    // The double-clicked row is a grid row and must be converted. An index that does not exist
    // maps to -1 and ends the method.
    const int r = m_model->reportRow(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(gridRow, 0)).row());
    if (r < 0)
        return;
    // The row's own mark decides the direction. When fold() or unfold() reports no change, the
    // refresh is skipped.
    const bool changed = m_report.rows()[size_t(r)].noShow == ComprehensiveReport::FoldedMark ? m_report.unfold(r)
                                                                                               : m_report.fold(r);
    if (!changed)
        return;
    m_model->refresh();
    showFooterTotals();
    // Rows below the toggled one appear or vanish, so its place is looked up again and it stays
    // the current row.
    const int shown = m_model->rowOfReportRow(r);
    if (shown >= 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->mapFromSource(m_model->index(shown, m_model->nameColumn())));
}

void ComprehensiveReportWindow::unfoldAll()
{
    m_report.unfoldAll();
    showResult();
}

void ComprehensiveReportWindow::foldAll()
{
    m_report.foldAll();
    showResult();
}

// Starts from a copy of the last build's period and adds one condition for each level value of the
// row. For levels Group and General with keys 3 and 12 it adds " And vs.GRUP = ? And vs.KCOD = ?"
// with the parameters 3 and 12. A row number out of range returns the period alone.
BoundCondition ComprehensiveReportWindow::drillDownSelection(int reportRow) const
{
    BoundCondition c = m_lastPeriod;
    if (reportRow < 0 || reportRow >= int(m_report.rows().size()))
        return c;
    const ComprehensiveRow &row = m_report.rows()[size_t(reportRow)];
    // The levels come from the built report, not from the check list, which may have changed
    // since; only these match the positions in row.key.
    const auto &levels = m_report.choice().levels;
    for (size_t k = 0; k < levels.size(); ++k) {
        const qint64 v = row.key[k];
        // A level without a value adds no condition, so the row is selected by the levels that do
        // have one.
        if (v == ComprehensiveReport::NoValue || v < 1)
            continue;
        switch (levels[k]) {
        case L::Type:
            c.text += u" And vs.GRUP In (Select CODE From GRUP Where FTYPE = ?)"_s;
            break;
        case L::Group: c.text += u" And vs.GRUP = ?"_s; break;
        case L::General: c.text += u" And vs.KCOD = ?"_s; break;
        case L::Subsidiary: c.text += u" And vs.MCOD = ?"_s; break;
        case L::SubSubsidiary: c.text += u" And vs.TCOD = ?"_s; break;
        case L::Detail: c.text += u" And vs.BCOD = ?"_s; break;
        // This continues the loop, not just the switch, so the parameter below is skipped as well.
        // Each "?" must have exactly one parameter, in the same order.
        default: continue;
        }
        c.params << v;
    }
    return c;
}

void ComprehensiveReportWindow::drillDown()
{
    if (!m_report.isBuilt())
        return;
    AccountDetailRequest request;
    // Without a current row the number is -1 and the drill-down covers the whole period of the
    // last build.
    request.selection = drillDownSelection(currentReportRow());
    request.allYears = m_lastAllYears;
    request.sumFormat = u" ###,###,###,###,###.### "_s;
    request.balanceFormat = u" ###,###,###,###,###.### ; (###,###,###,###,###.###) ; "_s;
    AccountDetailWindow::openFilled(request);
}

bool ComprehensiveReportWindow::issueClosingVoucher()
{
    // Checked before the prompt, so that the user is not asked for a description that could not be
    // used.
    if (yearend::showRefusal(comprehensiveclosing::pendingVoucherRefusal(*DM)))
        return false;
    MainWindow::showMessage(u"لطفا شرح اقلام سند حسابداري را مشخص نمائيد:"_s, MsgInput);
    // The typed answer is read from the message dialog after the prompt returns. Without a dialog
    // the description is empty, and descriptionRefusal() decides about it.
    const QString description = S_QUESTION ? S_QUESTION->MsgeText->text().trimmed() : QString();
    if (yearend::showRefusal(comprehensiveclosing::descriptionRefusal(description)))
        return false;
    if (s_Main)
        s_Main->openVoucherWindow(nullptr);
    // The grid is not repainted while the voucher is being written; progress appears as a hint in
    // the main window, which is cleared afterwards.
    rowsGrid->setUpdatesEnabled(false);
    const auto showRow = [](int done, int) {
        if (s_Main)
            s_Main->HintMessage(u"ايجاد رديف "_s + QString::number(done) + u" سند حسابداري"_s);
    };
    const comprehensiveclosing::Outcome outcome =
        comprehensiveclosing::issue(*DM, m_report, gridReportRows(), WorkingDate, description, showRow);
    if (s_Main)
        s_Main->HintMessage(QString());
    rowsGrid->setUpdatesEnabled(true);
    return outcome == comprehensiveclosing::Outcome::Issued;
}

void ComprehensiveReportWindow::print(bool withSender)
{
    if (!m_report.isBuilt() || m_model->rowCount() == 0)
        RefuseUnbuiltReport();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    // Printing takes the proxy, so the grid's filter and order would affect the paper; that is why
    // the filter is cleared below before the hand-over.
    r.model = rowsGrid->proxy();
    r.hiddenColumns << m_model->noShowColumn();
    for (int c = m_model->firstAmountColumn(); c < m_model->columnCount(); ++c)
        r.amountColumns << c;
    // The print shows every report row the tree shows: the grid's filter
    // row is dropped (for good) and the total rows are left out meanwhile.
    for (const FilterCell &cell : rowsGrid->filterCells())
        rowsGrid->setFilterText(cell.field, QString());
    rowsGrid->proxy()->setGridFilter(GridFilter{});
    // The destructor brings the total rows back on every way out of print(), including an
    // exception. It runs at the end of the method, after the footer has been summed.
    struct TotalRowsLeftOut {
        ComprehensiveReportModel *m;
        explicit TotalRowsLeftOut(ComprehensiveReportModel *model) : m(model) { m->setTotalRowsLeftOut(true); }
        ~TotalRowsLeftOut() { m->setTotalRowsLeftOut(false); }
    } leftOut(m_model);
    HandToPrintManager(r, withSender, this);
    // The filter was dropped for good, so the footer must now cover all the rows shown again.
    showFooterTotals();
}
