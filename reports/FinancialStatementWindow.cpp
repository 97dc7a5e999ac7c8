#include "reports/FinancialStatementWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "printing/ReportHeaders.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/StatementLinesModel.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using M = StatementLinesModel;

namespace {

const QString BalanceSheetFormat = u" ###,###,###,###,###.## ; (###,###,###,###,###.##) ; "_s;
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
    Panel1 = frame.panel;
    QHBoxLayout *top = frame.row;
    range = new ReportRangeControls(Panel1);
    range->hideAccountChoices();
    top->addWidget(range, 1);
    auto *side = new QVBoxLayout;
    DBLookupComboBox1 = AddVoucherGroupChoice(Panel1, side);
    const ReportButtons buttons =
        StackReportButtons(Panel1, side, sheet ? u"صدور ترازنامه"_s : u"صدور "_s, sheet ? u"چاپ ترازنامه"_s : u"چاپ"_s);
    BitBtn1 = buttons.build;
    BitPrint = buttons.print;
    top->addLayout(side);
    lay->addWidget(Panel1);

    DBGrid1 = new PelGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    m_model = new StatementLinesModel(sheet ? BalanceSheetFormat : IncomeStatementFormat, this);
    DBGrid1->setModel(m_model);
    DBGrid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int f = 0; f < M::FieldCount; ++f)
        DBGrid1->view()->setColumnWidth(f, M::isAmount(f) ? 150 : f == M::Name ? 260 : 60);
    lay->addWidget(DBGrid1, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    auto *bottom = new QHBoxLayout(Panel2);
    Label1 = new QLabel(sheet ? u"جمع دارائي :"_s : QString(), Panel2);
    MaskEdit1 = new QLineEdit(Panel2);
    MaskEdit1->setObjectName(u"MaskEdit1"_s);
    MaskEdit1->setReadOnly(true);
    MaskEdit1->setAlignment(Qt::AlignLeft);
    Label2 = new QLabel(u"جمع بدهي و سرمايه :"_s, Panel2);
    MaskEdit2 = new QLineEdit(Panel2);
    MaskEdit2->setObjectName(u"MaskEdit2"_s);
    MaskEdit2->setReadOnly(true);
    MaskEdit2->setAlignment(Qt::AlignLeft);
    bottom->addWidget(Label1);
    bottom->addWidget(MaskEdit1);
    bottom->addSpacing(30);
    bottom->addWidget(Label2);
    bottom->addWidget(MaskEdit2);
    bottom->addStretch(1);
    Label2->setVisible(sheet);
    MaskEdit2->setVisible(sheet);
    lay->addWidget(Panel2);

    ConnectReportButtons(this, {BitBtn1, BitPrint});
    connect(range->RG_Range, &RadioGroup::clicked, this, [this] {
        const int k = range->RG_Range->itemIndex();
        if (k == int(ReportRangeKind::ByDate))
            range->DBStart->setFocus();
        else if (k == int(ReportRangeKind::ByNumber))
            range->R_F->setFocus();
    });
}

QString FinancialStatementWindow::reportId() const
{
    return m_kind == Kind::BalanceSheet ? u"TarazNameh"_s : u"DaramadVaHazineh"_s;
}

void FinancialStatementWindow::announceReportId() { AnnounceReportId(reportId()); }

void FinancialStatementWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    range->checkAllStates();
    range->showWorkingDates();
    RunReportCommand([this] { FillVoucherGroups(DBLookupComboBox1); });
    announceReportId();
}

void FinancialStatementWindow::activated()
{
    ChildForm::activated();
    HandPrintButtonToMain(BitPrint);
    // Every activation clears the voucher group filter.
    DBLookupComboBox1->setCurrentIndex(0);
    range->showWorkingDates();
    announceReportId();
}

bool FinancialStatementWindow::built() const
{
    return m_kind == Kind::BalanceSheet ? m_balanceSheet.isBuilt() : m_incomeStatement.isBuilt();
}

bool FinancialStatementWindow::build()
{
    const std::optional<ReportChoice> frame = range->loginYearPeriod();
    if (!frame)
        return false;
    m_model->setLines(nullptr);
    m_balanceSheet.clear();
    m_incomeStatement.clear();
    MaskEdit1->clear();
    MaskEdit2->clear();
    if (m_kind == Kind::IncomeStatement)
        Label1->clear();
    {
        LoopGuard guard(this);
        ReportBuildRun run(Panel1);
        StatementRequest request;
        request.period = reportframe::build(*frame).period;
        request.voucherGroup = DBLookupComboBox1->currentData().toInt();
        request.firstType = m_kind == Kind::BalanceSheet ? BalanceSheet::FirstType : IncomeStatement::FirstType;
        request.lastType = m_kind == Kind::BalanceSheet ? BalanceSheet::LastType : IncomeStatement::LastType;
        const std::vector<StatementAccount> accounts = financialstatement::readAccounts(DM->DB, request);
        if (m_kind == Kind::BalanceSheet)
            m_balanceSheet.build(accounts);
        else
            m_incomeStatement.build(accounts);
    }
    if (m_kind == Kind::BalanceSheet) {
        m_model->setLines(&m_balanceSheet.lines());
        MaskEdit1->setText(financialstatement::boxText(m_balanceSheet.assetTotal()));
        MaskEdit2->setText(financialstatement::boxText(m_balanceSheet.liabilityAndCapitalTotal()));
    } else {
        m_model->setLines(&m_incomeStatement.lines());
        Label1->setText(m_incomeStatement.resultCaption());
        MaskEdit1->setText(financialstatement::boxText(m_incomeStatement.result()));
    }
    if (m_model->rowCount() > 0)
        DBGrid1->view()->setCurrentIndex(DBGrid1->proxy()->index(0, M::Name));
    return true;
}

ReportPrintRequest FinancialStatementWindow::printRequest() const
{
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    r.model = DBGrid1->proxy();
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
