/*
 * Lets the user walk down the chart of accounts level by level and shows the lines of the level
 * reached. The path object holds the steps and their lines; the grid model only points into it, so
 * steps that alter the path go through changePath, which detaches the model first and lets
 * showLevel rebuild grid, footers, path grid and buttons afterwards. Drilling and refreshing first
 * ask period for the voucher condition and stop if it is refused. Row numbers passed to the path
 * are those of the model, so they are mapped from the sorted and filtered proxy beforehand.
 */
#include "reports/AccountReviewWindow.h"

#include "data/DataModule.h"
#include "printing/ReportHeaders.h"
#include "reports/AccountDetailWindow.h"
#include "reports/AccountReviewLinesModel.h"
#include "shell/GridRowNavigator.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportWindowParts.h"
#include "shell/FormKeys.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using M = AccountReviewLinesModel;

namespace {

constexpr int PathRows = 13; // the titles and up to twelve steps

const QString NoLinesNotice = u"اطلاعاتی به ازای سرفصل مذکور وجود ندارد"_s;
const QString NoLevelNotice = u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s;

// Takes the names of the two lowest levels from the program's settings, where the buttons are
// first built with the plain level names and get these captions in showEvent.
QString levelCaption(ReviewLevel level)
{
    return accountreview::levelName(level, SubSubsidiaryCaption(), DetailAccountCaption());
}

} // namespace

AccountReviewWindow::AccountReviewWindow(QWidget *parent) : ChildForm(u"H38C"_s, u"بررسي حسابها"_s, 1366, parent)
{
    const ReportTopPanel frame = AddReportTopPanel(this);
    topPanel = frame.panel;
    range = new ReportRangeControls(topPanel);
    range->rangeGrid->hide(); // no range grid here: the path narrows the accounts
    range->rangeGrid->setObjectName(QString()); // "SG1" is the path grid
    range->keepAllYearsInEveryKind();
    range->setStateCaptions({u"قطعي شده"_s, u"تائيد شده"_s, u"در مرحله تنظيم"_s});
    range->closingVoucherCheck->setObjectName(u"CB_EkT"_s);
    range->closingVoucherCheck->setChecked(false);
    frame.row->addWidget(range, 1);

    auto *side = new QVBoxLayout;
    accountFilterChoice = new QComboBox(topPanel);
    accountFilterChoice->setObjectName(u"CB_show"_s);
    accountFilterChoice->addItems({u"تمام حسابها"_s, u"فقط حسابهاي با گردش طي دوره"_s, u"فقط حسابهاي با مانده صفر"_s,
                       u"فقط حسابهاي با مانده بدهکار"_s, u"فقط حسابهاي با مانده بستانکار"_s, u"فقط حسابهاي با مانده"_s});
    // Index -1 shows the placeholder, and accountFilter reads it as all accounts.
    accountFilterChoice->setCurrentIndex(-1);
    accountFilterChoice->setPlaceholderText(u"تمام حسابها"_s);
    side->addWidget(accountFilterChoice);
    // The refresh is the window's main button: F9 presses it.
    const ReportButtons buttons = StackReportButtons(topPanel, side, u"به لحظه رسانی"_s, u"چـــاپ"_s);
    refreshButton = buttons.build;
    refreshButton->setObjectName(u"Button1"_s);
    FormKeys::mainButton(this, refreshButton);
    printButton = buttons.print;
    frame.row->addLayout(side);

    auto *pathBox = new QGroupBox(u"سطوح انتخاب شده در گزارش"_s, topPanel);
    auto *pathLay = new QVBoxLayout(pathBox);
    pathLay->setContentsMargins(2, 2, 2, 2);
    pathGrid = new QTableWidget(PathRows, 3, pathBox);
    pathGrid->setObjectName(u"SG1"_s);
    pathGrid->horizontalHeader()->hide();
    pathGrid->verticalHeader()->hide();
    pathGrid->verticalHeader()->setDefaultSectionSize(20);
    pathGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pathGrid->setFocusPolicy(Qt::NoFocus);
    pathGrid->setColumnWidth(0, 70);
    pathGrid->setColumnWidth(1, 110);
    pathGrid->horizontalHeader()->setStretchLastSection(true);
    // Six rows of 20 pixels make 120, plus the frame: the titles and five steps are in sight,
    // later steps are reached by scrolling.
    pathGrid->setFixedSize(380, 6 * 20 + 2 * pathGrid->frameWidth());
    const QStringList titles{u"حساب"_s, u"مقدار"_s, u"شرح"_s};
    for (int c = 0; c < 3; ++c)
        pathGrid->setItem(0, c, new QTableWidgetItem(titles[c]));
    pathLay->addWidget(pathGrid);
    frame.row->addWidget(pathBox);
    frame.window->addWidget(topPanel);

    commandBar = new QToolBar(this);
    commandBar->setObjectName(u"ToolBar1"_s);
    commandBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Builds an action that is both a toolbar button and a window shortcut. The callable is
    // captured by copy, because the lambdas passed in are temporaries that are gone long before
    // the action triggers. The shortcut context keeps the keys to this window and its children, so
    // other open windows can use the same ones.
    const auto command = [this](const char *name, const QString &text, auto &&run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { RunReportCommand(run); });
        commandBar->addAction(a);
        addAction(a); // the shortcuts work anywhere in the window
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    voucherRowsCommand = command("ToolButton1", u"ريز اسناد"_s, [this] { showVoucherRows(); });
    voucherRowsCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    voucherRowsCommand->setToolTip(u"ريز اسناد (Ctrl+R)"_s);
    commandBar->addSeparator();
    // Indexed by the numeric value of ReviewLevel, so the order here has to follow that enum and
    // there must be one name per level.
    const char *const names[] = {"T_SarGruh", "T_Gruh", "T_Koll", "T_Moin", "T_Tfsl", "T_Bcod1"};
    for (int l = 0; l < ReviewLevelCount; ++l) {
        const auto level = ReviewLevel(l);
        QAction *a = command(names[l], accountreview::levelName(level), [this, level] { drillTo(level); });
        a->setCheckable(true);
        // Ctrl+1 .. Ctrl+6, in the buttons' order, so the levels need no mouse.
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + l)));
        a->setToolTip(u"%1 (Ctrl+%2)"_s.arg(a->text()).arg(l + 1));
        m_levelButtons[size_t(l)] = a;
    }
    commandBar->addSeparator();
    stepBackCommand = command("ToolButton2", u"قبلی"_s, [this] { stepBack(); });
    stepBackCommand->setShortcut(QKeySequence(Qt::Key_Backspace));
    stepBackCommand->setToolTip(u"قبلی (Backspace)"_s);
    backToStartCommand = command("ToolButton6", u"ابتدا "_s, [this] { backToStart(); });
    backToStartCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    backToStartCommand->setToolTip(u"ابتدا (Ctrl+Backspace)"_s);
    frame.window->addWidget(commandBar);

    m_model = new AccountReviewLinesModel(this);
    rowsGrid = MakeResultGrid(this, m_model);
    for (int f = 0; f < M::FieldCount; ++f)
        rowsGrid->view()->setColumnWidth(f, M::isAmount(f) ? 140 : f == M::Name ? 260 : 110);
    frame.window->addWidget(rowsGrid, 1);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    // The view gets the key presses, so Enter can only be caught by filtering its events.
    rowsGrid->view()->installEventFilter(this);

    gridMenu = new QMenu(this);
    const auto item = [this](const char *name, const QString &text, void (AccountReviewWindow::*run)()) {
        AddGridPopupItem(gridMenu, rowsGrid, name, text, [this, run] { (this->*run)(); });
    };
    item("N2", u"مشاهدة ريز حساب"_s, &AccountReviewWindow::showVoucherRows);
    item("N3", u"ذخيرة ستونبندي"_s, &AccountReviewWindow::saveLayout);
    item("N4", u"حذف ستونبندي"_s, &AccountReviewWindow::deleteLayout);
    AttachGridPopup(rowsGrid, gridMenu);
    new ReportOptionsFold(this, topPanel, frame.window, rowsGrid);

    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this] { RunReportCommand([this] { showVoucherRows(); }); });
    connect(rowsGrid, &PelGrid::sortMarkingChanged, this,
            [this] { RunReportCommand([this] { gridhelpers::sortVirtualTable(rowsGrid); }); });
    // The footers add up the rows that pass the filter, so they are recalculated after it; sorting
    // leaves the sums alone and needs no such step.
    connect(rowsGrid, &PelGrid::filterApplied, this, [this] {
        RunReportCommand([this] {
            gridhelpers::applyFilter(rowsGrid);
            updateFooters();
        });
    });

    ConnectReportButtons(this, {refreshButton, printButton});
    // Changes of the range and options show at once at the current level;
    // the dates only write the working dates until "به لحظه رسانی".
    connect(range->rangeKindChoice, &RadioGroup::clicked, this, [this] { refreshFromControls(); });
    // textEdited, like the clicked signal of the check boxes and activated of the combo box below,
    // comes from the user's own input. Setting these controls from code, as showEvent does with
    // the account filter, therefore starts no query.
    for (QLineEdit *e : {range->fromNumberBox, range->toNumberBox})
        connect(e, &QLineEdit::textEdited, this, [this] { refreshFromControls(); });
    for (QCheckBox *b : {range->allYearsCheck, range->openingVoucherCheck, range->closingVoucherCheck})
        connect(b, &QCheckBox::clicked, this, [this] { refreshFromControls(); });
    connect(accountFilterChoice, &QComboBox::activated, this, [this] { refreshFromControls(); });

    // Comes last because it touches the model, the grid, the path grid and the step and level
    // buttons, which all have to exist by now. The path is still empty, so it sets up the blank
    // start state.
    showLevel();
}

QString AccountReviewWindow::reportId() { return u"KTarazM"_s; }

QString AccountReviewWindow::layoutFileName() { return u"KTarazM.ini"_s; }

void AccountReviewWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    // A window can be shown again, for example after being minimised; the defaults and the stored
    // layout are applied the first time only, so later changes by the user survive.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QAction *subSubsidiary = levelButton(ReviewLevel::SubSubsidiary);
    QAction *detail = levelButton(ReviewLevel::Detail);
    subSubsidiary->setText(levelCaption(ReviewLevel::SubSubsidiary));
    detail->setText(levelCaption(ReviewLevel::Detail));
    // levelAvailable reads the same two flags, so a level hidden here is also refused by drillTo
    // and passed over by Enter.
    subSubsidiary->setVisible(TcodLevelActive);
    detail->setVisible(BcodLevelActive);
    accountFilterChoice->setCurrentIndex(-1);
    range->checkAllStates();
    range->showWorkingDates();
    RunReportCommand([this] { LoadReportLayout(rowsGrid, layoutFileName()); });
}

void AccountReviewWindow::activated()
{
    ChildForm::activated();
    HandReportWindowToMain(printButton, m_navigator);
    range->checkAllStates();
    range->rangeKindChosen();
    AnnounceReportId(reportId());
    range->showWorkingDates();
}

NavigableDataset *AccountReviewWindow::navigatorDataset() const { return m_navigator; }

void AccountReviewWindow::closeEvent(QCloseEvent *e)
{
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

bool AccountReviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a line goes one level deeper.
    if (watched == rowsGrid->view() && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier
            && m_model->rowCount() > 0) {
            RunReportCommand([this] { drillToNextLevel(); });
            // The key is consumed even if no deeper level was found, so the grid does nothing of
            // its own with it. With an empty grid it goes on to the base class.
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

ReviewAccountFilter AccountReviewWindow::accountFilter() const
{
    const int i = accountFilterChoice->currentIndex();
    // Both -1 (nothing chosen) and 0 mean all accounts. Other indexes are cast directly, so the
    // texts in the combo box have to stay in the order of the ReviewAccountFilter values.
    return i <= 0 ? ReviewAccountFilter::All : ReviewAccountFilter(i);
}

bool AccountReviewWindow::allYears() const { return range->choice().allYears; }

// Gives nullopt after the refusal has been shown, so callers just stop and need no message of
// their own. The two parts of the choice that this window does not use are emptied before the
// check, and so can neither cause a refusal nor reach the condition.
std::optional<BoundCondition> AccountReviewWindow::period() const
{
    ReportChoice choice = range->choice();
    choice.grid = {};          // no range grid
    choice.detailAccess = {};  // nor detail access condition
    const QString refusal = reportframe::checkChoice(choice);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return std::nullopt;
    }
    return accountreview::reviewPeriod(DM->DB, choice);
}

// The row is that of the model, not the position on screen, and -1 when the grid has no current
// cell.
int AccountReviewWindow::currentLine() const
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    return cur.isValid() ? rowsGrid->proxy()->mapToSource(cur).row() : -1;
}

// Gives model rows, which are also positions in the path's line list. Sorting puts them in the
// level's own order, whatever the grid is sorted by: rows picked as 7, 2, 4 come back as 2, 4, 7.
// The result is empty only if nothing is selected and there is no current line.
std::vector<int> AccountReviewWindow::chosenLines() const
{
    std::vector<int> lines;
    for (int r : rowsGrid->selectedRows(false))
        lines.push_back(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(r, 0)).row());
    if (lines.empty() && currentLine() >= 0)
        lines.push_back(currentLine());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The grid reads the path's lines in place: it lets go of them while the
// path changes and shows the path as it is afterwards, whatever happened.
template <typename Change> auto AccountReviewWindow::changePath(Change &&change)
{
    // The change may replace the very vector the model points to, so the view must not be able to
    // read it meanwhile.
    m_model->setLines(nullptr, ReviewLevel::General);
    // The destructor runs after the return expression has been evaluated, so the result of the
    // change is already kept when showLevel reads the new path. It runs on an exception too, which
    // would otherwise leave the grid empty while the path still has steps.
    struct ShowAfter {
        AccountReviewWindow *w;
        ~ShowAfter() { w->showLevel(); }
    } showAfter{this};
    return change();
}

bool AccountReviewWindow::levelAvailable(ReviewLevel level) const
{
    if (level == ReviewLevel::SubSubsidiary)
        return TcodLevelActive;
    if (level == ReviewLevel::Detail)
        return BcodLevelActive;
    return true;
}

bool AccountReviewWindow::drillTo(ReviewLevel level)
{
    // A button already on the path stays down and nothing happens.
    if (m_path.onPath(level) || !levelAvailable(level)) {
        // A click has already toggled the checkable button by the time this runs; showPath sets it
        // back to what the path says. The same holds for the refused period below.
        showPath();
        return false;
    }
    const std::optional<BoundCondition> base = period();
    if (!base) {
        showPath();
        return false;
    }
    // The selection and the current line are read before the filter is cleared and the model
    // emptied, since both can change or lose them. At the start there is no level to choose from,
    // so the first level is not narrowed.
    const std::vector<int> chosen = m_path.depth() > 0 ? chosenLines() : std::vector<int>();
    const int current = currentLine();
    // Text typed to find an account on the old level could hide lines of the new one.
    clearGridFilter();
    const AccountReviewPath::Outcome outcome =
        changePath([&] { return m_path.drill(DM->DB, *base, level, chosen, current, accountFilter()); });
    if (outcome == AccountReviewPath::Outcome::NoLines) {
        MainWindow::showMessage(NoLinesNotice, MsgNotice);
        return false;
    }
    if (m_model->rowCount() > 0) {
        // showLevel has dropped the sort and the filter is cleared, so proxy row 0 is the level's
        // first line. With the focus there, the next Enter can drill on at once.
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, M::Code));
        rowsGrid->view()->setFocus();
    }
    return true;
}

bool AccountReviewWindow::drillToNextLevel()
{
    if (m_path.depth() == 0)
        return false;
    // Levels can be taken out of order by their buttons, so a deeper one may already be used. With
    // the path 3, 1, 2 the search starts at 3, finds it on the path and takes 4 if that is
    // available. From the last level the loop has nothing to try and the result is false.
    for (int l = int(m_path.steps().back().level) + 1; l < ReviewLevelCount; ++l)
        if (levelAvailable(ReviewLevel(l)) && !m_path.onPath(ReviewLevel(l)))
            return drillTo(ReviewLevel(l));
    return false;
}

bool AccountReviewWindow::stepBack()
{
    if (!changePath([this] { return m_path.back(); }))
        return false;
    // Has to follow changePath: only then does the grid hold the earlier level's lines again, and
    // the return row counts in those.
    showReturnRow();
    return true;
}

void AccountReviewWindow::showReturnRow()
{
    const int row = m_path.returnRow();
    if (row >= 0) {
        // The path remembers a model row, which the proxy may show elsewhere. The row is made
        // current and also selected as a whole, replacing other selections, so chosenLines finds
        // the same line again; a negative row leaves the grid as it is.
        const QModelIndex at = rowsGrid->proxy()->mapFromSource(m_model->index(row, M::Code));
        rowsGrid->view()->setCurrentIndex(at);
        rowsGrid->view()->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void AccountReviewWindow::backToStart()
{
    changePath([this] { m_path.toStart(); });
}

// Runs the last step again with the present range and filter. It is silent at the start, so
// setting the controls before a level is chosen brings up no notice; build adds that notice for
// the button. The period is checked before anything is cleared, so a refusal leaves the shown
// lines in place.
bool AccountReviewWindow::refresh()
{
    if (m_path.depth() == 0)
        return false;
    const std::optional<BoundCondition> base = period();
    if (!base)
        return false;
    clearGridFilter();
    const AccountReviewPath::Outcome outcome =
        changePath([&] { return m_path.refresh(DM->DB, *base, accountFilter()); });
    if (outcome == AccountReviewPath::Outcome::NoLines) {
        showReturnRow(); // the path has left the level: the one drilled from, on its line
        MainWindow::showMessage(NoLinesNotice, MsgNotice);
        return false;
    }
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, M::Code));
    return true;
}

void AccountReviewWindow::refreshFromControls()
{
    RunReportCommand([this] { refresh(); });
}

bool AccountReviewWindow::build()
{
    if (m_path.depth() == 0) {
        MainWindow::showMessage(NoLevelNotice, MsgNotice);
        return false;
    }
    return refresh();
}

// Empties the filter boxes and applies the filter again only if one of them held text.
void AccountReviewWindow::clearGridFilter()
{
    bool any = false;
    for (int f = 0; f < M::FieldCount; ++f)
        if (!rowsGrid->filterText(M::fieldName(f)).isEmpty()) {
            rowsGrid->setFilterText(M::fieldName(f), QString());
            any = true;
        }
    if (any)
        gridhelpers::applyFilter(rowsGrid);
}

void AccountReviewWindow::showLevel()
{
    // The order chosen on one level does not carry over: markers and sort keys are dropped before
    // the new lines arrive, which then appear in the path's own order.
    rowsGrid->sortMarkers().clear();
    rowsGrid->proxy()->setSortKeys({});
    // The model keeps this address, which is why later changes of the path go through changePath.
    if (m_path.depth() > 0)
        m_model->setLines(&m_path.lines(), m_path.steps().back().level);
    else
        m_model->setLines(nullptr, ReviewLevel::General);
    updateFooters();
    showPath();
    // A level shown: its rows take the window's height.
    if (m_path.depth() > 0)
        if (ReportOptionsFold *fold = ReportOptionsFold::of(this))
            fold->reportBuilt();
}

// Walks the proxy, so lines hidden by the filter are left out of the sums. Each column is added up
// line by line on its own; the balance totals are not worked out from the turnover totals. At the
// start the footers are blank rather than zero.
void AccountReviewWindow::updateFooters()
{
    const bool shown = m_path.depth() > 0;
    for (int f = M::SumBedh; f <= M::MBest; ++f) {
        Money total;
        for (int r = 0; r < rowsGrid->proxy()->rowCount(); ++r)
            if (const AccountReviewLine *l =
                    m_model->line(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(r, 0)).row()))
                total += M::amountOf(*l, f);
        rowsGrid->setFooterText(M::fieldName(f), shown ? total.format(u" ###,###,###,###,###.##  ; "_s) : QString());
    }
}

// Reads the path back from the grid's texts, so it is as current as the last showPath. The first
// fully blank row ends it, because showPath blanks the rows after the last step.
QList<QStringList> AccountReviewWindow::pathRows() const
{
    QList<QStringList> rows;
    for (int r = 1; r < pathGrid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << (pathGrid->item(r, c) ? pathGrid->item(r, c)->text() : QString());
        if (cells.join(QString()).isEmpty())
            break;
        rows << cells;
    }
    return rows;
}

// With three steps, rows 1 to 3 show their level names, rows 1 and 2 also their codes and
// descriptions, and rows 4 to 12 are blanked, which removes what a longer path left there. setItem
// takes ownership and deletes the item it replaces.
void AccountReviewWindow::showPath()
{
    const auto &steps = m_path.steps();
    for (int r = 1; r < PathRows; ++r) {
        const size_t i = size_t(r - 1);
        const bool onPath = i < steps.size();
        // A step shows its chosen accounts once the path has gone on from it.
        const bool left = i + 1 < steps.size();
        const QStringList cells{onPath ? levelCaption(steps[i].level) : QString(), left ? steps[i].codes : QString(),
                                left ? steps[i].description : QString()};
        for (int c = 0; c < 3; ++c)
            pathGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Button states are always set from the path, which undoes the toggle of a click that led
    // nowhere.
    for (int l = 0; l < ReviewLevelCount; ++l)
        m_levelButtons[size_t(l)]->setChecked(m_path.onPath(ReviewLevel(l)));
    stepBackCommand->setEnabled(m_path.depth() > 0);
    backToStartCommand->setEnabled(m_path.depth() > 0);
}

void AccountReviewWindow::showVoucherRows()
{
    const std::optional<BoundCondition> base = period();
    if (!base)
        return;
    AccountDetailRequest request;
    // The chosen lines narrow the voucher rows without becoming a step, so the path and the grid
    // stay as they are. At the start an empty choice is passed.
    request.selection = m_path.detailSelection(*base, m_path.depth() > 0 ? chosenLines() : std::vector<int>());
    request.allYears = allYears();
    request.sumFormat = u" ###,###,###,###,###.## "_s;
    request.balanceFormat = u" ###,###,###,###,###.## ; (###,###,###,###,###.##) ; "_s;
    // The path, with the lines chosen here as its last step.
    request.criteria = pathRows();
    // showPath leaves the codes of the last step blank, so they are filled in here from the chosen
    // lines, keeping the level name. At the start there is no last row to replace, hence the test.
    if (!request.criteria.isEmpty()) {
        const accountreview::ChosenText chosen = accountreview::describe(m_path.linesAt(chosenLines()));
        request.criteria.last() = {request.criteria.last().value(0), chosen.codes, chosen.description};
    }
    AccountDetailWindow::openFilled(request);
}

void AccountReviewWindow::print(bool withSender)
{
    if (m_path.depth() == 0 || m_model->rowCount() == 0)
        RefuseUnbuiltReport();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    // The proxy is handed over rather than the model, so the print has the rows and the order seen
    // in the grid.
    r.model = rowsGrid->proxy();
    TakeGridColumns(r, rowsGrid->view(), M::FieldCount, &M::isAmount);
    // The page header reads the range and the path as they are now.
    ReportRange printed = ReportRange::readFrom(this);
    // Here the last step keeps only its level name, since the print covers that level's shown
    // lines and not a selection.
    printed.criteria = pathRows();
    r.headerLines = reportheaders::rangeLines(r.reportId, printed);
    HandToPrintManager(r, withSender, this);
}

void AccountReviewWindow::saveLayout() { SaveReportLayout(rowsGrid, layoutFileName()); }

void AccountReviewWindow::deleteLayout() { DeleteReportLayout(layoutFileName()); }
