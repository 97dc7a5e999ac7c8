/*
 * Runs one window for two statements: the kind given at construction picks the captions, the
 * number format, the account types and which statement object is filled. build() takes the period
 * from the range controls, reads the accounts, builds the statement and lends its lines to the
 * grid's model, then fills the boxes below; print() hands on what the grid holds. The lines belong
 * to the statement object and the model gets only their address, so it is detached before they are
 * cleared. The first showing prepares the choices, and each activation resets the voucher group
 * and applies the edit right.
 */
#include "reports/FinancialStatementWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "printing/ReportHeaders.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportWindowParts.h"
#include "reports/StatementLinesModel.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/GridRowNavigator.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProcessCancel.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using M = StatementLinesModel;

namespace {

// The sections stand for positive, negative and zero values: a negative is put in parentheses and
// zero stays blank.
const QString BalanceSheetFormat = u" ###,###,###,###,###.## ; (###,###,###,###,###.##) ; "_s;
// Negatives carry neither sign nor parentheses here, so the line's debit or credit mark is what
// tells the side.
const QString IncomeStatementFormat = u" ###,###,###,###,###.## ; ###,###,###,###,###.## ; "_s;

} // namespace

FinancialStatementWindow::FinancialStatementWindow(Kind kind, QWidget *parent)
    : ChildForm(kind == Kind::BalanceSheet ? u"H34C"_s : u"H35C"_s,
                kind == Kind::BalanceSheet ? u"تراز نامه"_s : u"صورت درآمد و هزينه"_s,
                kind == Kind::BalanceSheet ? 1352 : 1361, parent),
      m_kind(kind)
{
    const bool sheet = kind == Kind::BalanceSheet;
    const ReportTopPanel frame = AddReportTopPanel(this);
    QVBoxLayout *lay = frame.window;
    topPanel = frame.panel;
    QHBoxLayout *top = frame.row;
    range = new ReportRangeControls(topPanel);
    range->hideAccountChoices();
    range->setStateCaptions(PeriodReportStateCaptions());
    top->addWidget(range, 1);
    auto *side = new QVBoxLayout;
    voucherGroupChoice = AddVoucherGroupChoice(topPanel, side);
    const ReportButtons buttons =
        StackReportButtons(topPanel, side, sheet ? u"صدور ترازنامه"_s : u"صدور "_s, sheet ? u"چاپ ترازنامه"_s : u"چاپ"_s);
    buildButton = buttons.build;
    printButton = buttons.print;
    top->addLayout(side);
    lay->addWidget(topPanel);

    rowsGrid = new PelGrid(this);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_model = new StatementLinesModel(sheet ? BalanceSheetFormat : IncomeStatementFormat, this);
    rowsGrid->setModel(m_model);
    rowsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int f = 0; f < M::FieldCount; ++f)
        rowsGrid->view()->setColumnWidth(f, M::isAmount(f) ? 150 : f == M::Name ? 260 : 60);
    lay->addWidget(rowsGrid, 1);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    CommitCellEditOnEnter(rowsGrid);
    LetGridTakeEdits(rowsGrid, false); // until the edit right is known
    gridMenu = new QMenu(this);
    AddStatisticsItem(gridMenu, rowsGrid, "N1");
    AttachGridPopup(rowsGrid, gridMenu);
    new ReportOptionsFold(this, topPanel, lay, rowsGrid);

    totalsPanel = new QWidget(this);
    totalsPanel->setObjectName(u"Panel2"_s);
    auto *bottom = new QHBoxLayout(totalsPanel);
    // The income statement starts without a caption, because build() chooses between the profit
    // and the loss text by the sign of the result.
    totalCaption = new QLabel(sheet ? u"جمع دارائي :"_s : QString(), totalsPanel);
    if (!sheet)
        totalCaption->setObjectName(u"Label1"_s);
    totalBox = new QLineEdit(totalsPanel);
    totalBox->setObjectName(u"MaskEdit1"_s);
    totalBox->setReadOnly(true);
    totalBox->setAlignment(Qt::AlignLeft);
    liabilitiesCaption = new QLabel(u"جمع بدهي و سرمايه :"_s, totalsPanel);
    liabilitiesTotalBox = new QLineEdit(totalsPanel);
    liabilitiesTotalBox->setObjectName(u"MaskEdit2"_s);
    liabilitiesTotalBox->setReadOnly(true);
    liabilitiesTotalBox->setAlignment(Qt::AlignLeft);
    bottom->addWidget(totalCaption);
    bottom->addWidget(totalBox);
    bottom->addSpacing(30);
    bottom->addWidget(liabilitiesCaption);
    bottom->addWidget(liabilitiesTotalBox);
    bottom->addStretch(1);
    // The second box is created for both kinds and only hidden for the income statement, so
    // build() can clear it without asking for the kind.
    liabilitiesCaption->setVisible(sheet);
    liabilitiesTotalBox->setVisible(sheet);
    lay->addWidget(totalsPanel);

    ConnectReportButtons(this, {buildButton, printButton});
    // Takes the user to the first field of the chosen range; with any other choice the focus stays
    // where it is.
    connect(range->rangeKindChoice, &RadioGroup::clicked, this, [this] {
        const int k = range->rangeKindChoice->itemIndex();
        if (k == int(ReportRangeKind::ByDate))
            range->fromDateEdit->setFocus();
        else if (k == int(ReportRangeKind::ByNumber))
            range->fromNumberBox->setFocus();
    });
}

QString FinancialStatementWindow::reportId() const
{
    // Also the key by which printRequest() asks for the header lines and summary items, so a
    // change here has to be matched there.
    return m_kind == Kind::BalanceSheet ? u"TarazNameh"_s : u"DaramadVaHazineh"_s;
}

void FinancialStatementWindow::announceReportId() { AnnounceReportId(reportId()); }

void FinancialStatementWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    // Show events come again, for instance when a minimised window is restored. Without this check
    // the states and dates the user has set would be overwritten each time.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    range->checkAllStates();
    range->showWorkingDates();
    RunReportCommand([this] { FillVoucherGroups(voucherGroupChoice); });
    announceReportId();
}

void FinancialStatementWindow::activated()
{
    ChildForm::activated();
    HandReportWindowToMain(printButton, m_navigator);
    // Model and grid get the same right together, so that they agree on whether a cell can be
    // edited.
    m_model->setEditable(CanEdit); // the grid takes edits with the edit right
    LetGridTakeEdits(rowsGrid, CanEdit);
    // Every activation clears the voucher group filter.
    voucherGroupChoice->setCurrentIndex(0);
    range->showWorkingDates();
    announceReportId();
}

NavigableDataset *FinancialStatementWindow::navigatorDataset() const { return m_navigator; }

void FinancialStatementWindow::closeEvent(QCloseEvent *e)
{
    // Undoes the hand-over made in activated(), before the base class deals with the close.
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

bool FinancialStatementWindow::built() const
{
    // Only the statement of this window's kind is asked, since build() clears the other one and
    // does not fill it.
    return m_kind == Kind::BalanceSheet ? m_balanceSheet.isBuilt() : m_incomeStatement.isBuilt();
}

bool FinancialStatementWindow::build()
{
    // A refused period returns before anything is cleared, so a statement built earlier stays in
    // the grid and can still be printed.
    const std::optional<ReportChoice> frame = range->loginYearPeriod();
    if (!frame)
        return false;
    // The model was given the address of the statement's own lines and has to let go before they
    // are cleared. From here on the window counts as unbuilt: if reading the accounts throws, the
    // grid and the boxes stay empty.
    m_model->setLines(nullptr);
    m_balanceSheet.clear();
    m_incomeStatement.clear();
    totalBox->clear();
    liabilitiesTotalBox->clear();
    if (m_kind == Kind::IncomeStatement)
        totalCaption->clear();
    {
        // The inner block ends the guard and the run as soon as the statement is built, or when an
        // exception leaves it, and before the grid is filled again.
        LoopGuard guard(this);
        ReportBuildRun run(topPanel);
        StatementRequest request;
        request.period = reportframe::build(*frame).period;
        // Without a current entry the data converts to 0, which stands for any voucher group.
        request.voucherGroup = voucherGroupChoice->currentData().toInt();
        request.firstType = m_kind == Kind::BalanceSheet ? BalanceSheet::FirstType : IncomeStatement::FirstType;
        request.lastType = m_kind == Kind::BalanceSheet ? BalanceSheet::LastType : IncomeStatement::LastType;
        const std::vector<StatementAccount> accounts = financialstatement::readAccounts(DM->DB, request);
        if (m_kind == Kind::BalanceSheet)
            m_balanceSheet.build(accounts);
        else
            m_incomeStatement.build(accounts);
    }
    if (m_kind == Kind::BalanceSheet) {
        // The model works on the statement's lines themselves, not on the side totals: an edited
        // line does not change the boxes below.
        m_model->setLines(&m_balanceSheet.editableLines());
        totalBox->setText(financialstatement::boxText(m_balanceSheet.assetTotal()));
        liabilitiesTotalBox->setText(financialstatement::boxText(m_balanceSheet.liabilityAndCapitalTotal()));
    } else {
        m_model->setLines(&m_incomeStatement.editableLines());
        totalCaption->setText(m_incomeStatement.resultCaption());
        // The box drops the sign, so the caption has to carry it: a result of -300 shows as 300
        // beside the loss caption. A result of 0 leaves both empty.
        totalBox->setText(financialstatement::boxText(m_incomeStatement.result()));
    }
    // The index has to come from the proxy, the model that the view shows; one made by m_model
    // would not belong to the view.
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, M::Name));
    ReportRowsChanged(m_navigator);
    return true;
}

ReportPrintRequest FinancialStatementWindow::printRequest() const
{
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    // The proxy goes to the printer, not m_model, so that the rows are the ones the grid presents.
    r.model = rowsGrid->proxy();
    for (int f = 0; f < M::FieldCount; ++f)
        if (M::isAmount(f))
            r.amountColumns << f;
    r.headerLines = reportheaders::rangeLines(r.reportId, ReportRange::readFrom(this));
    r.bands.summaryItems = reportheaders::summaryItems(r.reportId, this);
    return r;
}

void FinancialStatementWindow::print(bool withSender)
{
    if (!built() || m_model->rowCount() == 0) {
        RefuseUnbuiltReport();
    }
    HandToPrintManager(printRequest(), withSender, this);
}
