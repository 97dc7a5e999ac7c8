/*
 * Shows voucher lines in a filterable grid, either with running balances or, in the other variant,
 * with optional sums of the rows shown. fill() reads the lines into m_detail while messages are
 * pumped, so the cancel button can stop it, and a scope object then puts the grid back and shows
 * the window on every exit. The grid displays a proxy over m_model, so a shown row number must be
 * mapped to its source row before it indexes the lines. Sums that follow the filter go through
 * shownOrder(). While active, the window lends its navigator and print button to the main window,
 * and closing takes the navigator back.
 */
#include "reports/AccountDetailWindow.h"

#include "printing/ReportHeaders.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/DbError.h"
#include "shell/BdDBNavigator.h"
#include "shell/GridRowNavigator.h"
#include "reports/ReportWindowParts.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/VoucherCallUp.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString LayoutFile = u"View_Detail1.ini"_s;
// Fallback formats: setFooters() takes these two only where the request brings no format of its
// own, while recomputeTotals() uses them directly.
const QString SumFormat = u" ###,###,###,###,### "_s;
const QString BalanceFormat = u" ###,###,###,###,### ; (###,###,###,###,###) ; "_s;
// The totals of the items (ViewDetailC's footers), in the columns' own formats.
const QString ItemSumFormat = u" ###,###,###,###,###.##;0; "_s;
const QString QuantitySumFormat = u" ###,###,###,###.###;( ###,###,###,###.###); "_s;
// The printed report's title (the window's caption is "ريز حساب").
const QString PrintedTitle = u"ريز حسابها"_s;
} // namespace

// The variant with running columns. Its key is the one openFilled() asks the main window for, so
// the two strings must stay equal.
AccountDetailWindow::AccountDetailWindow(QWidget *parent)
    : AccountDetailWindow(u"View_DetailC"_s, LayoutFile, true, parent)
{
}

// Builds both variants. m_runningColumns is set in the initialiser list because heldView(), called
// throughout the body, derives the column set from it.
AccountDetailWindow::AccountDetailWindow(const QString &key, const QString &layoutFile, bool runningColumns,
                                         QWidget *parent)
    : ChildForm(key, u"ريز حساب"_s, 9029, parent)
    , m_layoutFile(layoutFile)
    , m_runningColumns(runningColumns)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);

    progressPanel = new QWidget(this);
    progressPanel->setObjectName(u"Panel1"_s);
    auto *panelLay = new QHBoxLayout(progressPanel);
    panelLay->addWidget(new QLabel(u"    محاسبه ستون مانده . . ."_s, progressPanel));
    cancelButton = new QPushButton(u"انصراف"_s, progressPanel);
    cancelButton->setObjectName(u"ButtonCancel"_s);
    panelLay->addWidget(cancelButton);
    panelLay->addStretch(1);
    progressPanel->hide();
    lay->addWidget(progressPanel);
    // The click only sets a global flag. The filling notices it in its callback, after the message
    // pump has delivered the click.
    connect(cancelButton, &QPushButton::clicked, this, [] { ProcessCancelled = true; });

    rowsGrid = new PelGrid(this);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_model = new AccountDetailModel(m_detail, heldView(), this);
    rowsGrid->setModel(m_model);
    rowsGrid->setFilterRowVisible(true);
    rowsGrid->setFooterVisible(true);
    rowsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(rowsGrid, 1);
    // The grid shows its own columns; the other fields the view holds are
    // offered to the print manager (and the spreadsheet once shown).
    for (int f = 0; f < AccountDetailModel::FieldCount; ++f)
        rowsGrid->view()->setColumnHidden(f, !AccountDetailModel::inGridAtStart(heldView(), f));
    // These start hidden whatever inGridAtStart() says. fill() later shows or hides the first four
    // to suit the request.
    for (int f : {AccountDetailModel::BEDZ, AccountDetailModel::BESZ, AccountDetailModel::TYPZ,
                  AccountDetailModel::ARZNAME, AccountDetailModel::MANDEHZ})
        rowsGrid->view()->setColumnHidden(f, true);
    QStringList heldFields;
    for (int f = 0; f < AccountDetailModel::FieldCount; ++f)
        if (AccountDetailModel::holds(heldView(), f) && !AccountDetailModel::inGridAtStart(heldView(), f))
            heldFields << AccountDetailModel::fieldName(f);
    rowsGrid->setProperty("heldFields", heldFields);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    // The navigator passes a row as shown, which under a filter or sort differs from the line's
    // own row, hence the mapping. A row outside the proxy maps to an invalid index and removes
    // nothing. The sums are taken again because a line has gone.
    m_navigator->removeRow = [this](int row) {
        const QModelIndex src = rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(row, 0));
        if (src.isValid())
            m_model->removeLine(src.row());
        showItemSums();
    };

    printButton = new QPushButton(u"چــاپ     "_s, this);
    printButton->setObjectName(u"BitBtn1"_s);
    printCommandButton = new QPushButton(u"چــاپ     "_s, this);
    printCommandButton->setObjectName(u"BitPrint"_s);
    // The view's own navigator: first, prior, next, last and delete.
    rowNavigator = new RecordNavigator(this);
    rowNavigator->setObjectName(u"DBNavigator1"_s);
    rowNavigator->setVisibleButtons({RecordNavigator::First, RecordNavigator::Prior, RecordNavigator::Next,
                                     RecordNavigator::Last, RecordNavigator::Delete});
    rowNavigator->setDataset(m_navigator);
    if (m_runningColumns) {
        // The print button and the navigator under the grid; the main
        // window's print command reaches the view through the hidden BitPrint.
        auto *bottom = new QHBoxLayout;
        printCommandButton->hide();
        bottom->addWidget(printButton);
        bottom->addWidget(rowNavigator);
        bottom->addStretch(1);
        lay->addLayout(bottom);
    } else {
        // The box at the bottom: BitPrint, the totals of the items and the navigator.
        printButton->hide();
        auto *box = new QGroupBox(this);
        box->setObjectName(u"GroupBox1"_s);
        auto *bottom = new QHBoxLayout(box);
        bottom->addWidget(printCommandButton);
        // Created in this branch alone: the null pointer in the other variant is what makes
        // showItemSums() return at once there.
        itemsSumCheck = new QCheckBox(u"مشاهده جمع اقلام"_s, box);
        itemsSumCheck->setObjectName(u"CheckBox1"_s);
        bottom->addWidget(itemsSumCheck);
        bottom->addWidget(rowNavigator);
        bottom->addStretch(1);
        lay->addWidget(box);
        connect(itemsSumCheck, &QCheckBox::toggled, this, [this] { showItemSums(); });
    }
    // Both buttons exist in either variant and run the same print, so activated() can hand over
    // printCommandButton without asking which one is visible.
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { print(true); }); });
    connect(printCommandButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { print(true); }); });

    gridMenu = new QMenu(this);
    // Takes a pointer to a member function, so that one helper serves every plain command of the
    // menu.
    const auto item = [this](const char *name, const QString &text, auto slot) {
        return AddGridPopupItem(gridMenu, rowsGrid, name, text, [this, slot] { (this->*slot)(); });
    };
    item("N1", u"مشاهدة سند حسابداري"_s, &AccountDetailWindow::showVoucherOfLine);
    item("N2", u"مشاهده ضمائم"_s, &AccountDetailWindow::showVoucherWindowAtCurrentRow);
    gridMenu->addSeparator();
    if (m_runningColumns)
        AddStatisticsItem(gridMenu, rowsGrid, "N6");
    item("N4", u"ذخیره ستون بندی"_s, &AccountDetailWindow::saveLayout);
    item("N5", u"حذف ستون بندی"_s, &AccountDetailWindow::deleteLayout);
    if (m_runningColumns) {
        gridMenu->addSeparator();
        item("N8", u"محاسبه مجدد جمع و مانده"_s, &AccountDetailWindow::recomputeTotals);
    }
    AttachGridPopup(rowsGrid, gridMenu);
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { RunReportCommand([this] { showVoucherOfLine(); }); });
    // A filter changes which rows are shown, so the item sums are taken after it has been applied.
    connect(rowsGrid, &PelGrid::filterApplied, this, [this] {
        RunReportCommand([this] {
            gridhelpers::applyFilter(rowsGrid);
            showItemSums();
        });
    });
    // Sorting leaves the set of shown rows alone, so no sums are redone. Running balances are not
    // recomputed here either; that is left to the menu command N8.
    connect(rowsGrid, &PelGrid::sortMarkingChanged, this, [this] {
        RunReportCommand([this] { gridhelpers::sortClientDataset(rowsGrid, QString()); });
    });
}

// Returns null when there is no main window or when the child it opens is not of this class. A
// cancelled filling still returns the window, since the result of fill() is not passed on.
AccountDetailWindow *AccountDetailWindow::openFilled(const AccountDetailRequest &request)
{
    AccountDetailWindow *w = nullptr;
    if (s_Main)
        w = qobject_cast<AccountDetailWindow *>(s_Main->openChild(u"View_DetailC"_s));
    if (!w)
        return nullptr;
    w->fill(request);
    return w;
}

// Returns true only for a complete reading. A cancelled one keeps the window open with whatever
// m_detail holds, and an exception from the reading passes through after the closing steps have
// run.
bool AccountDetailWindow::fill(const AccountDetailRequest &request)
{
    for (int f : {AccountDetailModel::BEDZ, AccountDetailModel::BESZ, AccountDetailModel::TYPZ,
                  AccountDetailModel::ARZNAME})
        rowsGrid->view()->setColumnHidden(f, !request.currencyColumns);
    // Painting stays off while messages are pumped, so the grid is not drawn from lines that are
    // still being read.
    rowsGrid->view()->setUpdatesEnabled(false);
    progressPanel->show();
    // Must be reset before the reading: a flag left set by an earlier cancel would end this
    // filling at its first callback.
    ProcessCancelled = false;
    bool done = false;
    // The destructor runs on success, on cancel and on an exception alike, so the panel cannot
    // stay up nor the grid stay frozen. It also runs after setFooters() below, so the window is
    // shown with its totals in place.
    struct Closing {
        AccountDetailWindow *w;
        ~Closing()
        {
            w->progressPanel->hide();
            // The refresh comes before the current row is set, because the proxy has no index for
            // the new lines until the model has announced them.
            w->m_model->refresh();
            w->rowsGrid->view()->setUpdatesEnabled(true);
            if (w->m_model->rowCount() > 0)
                w->rowsGrid->view()->setCurrentIndex(w->rowsGrid->proxy()->index(0, 0));
            w->showItemSums();
            w->show();
            w->raise();
            if (s_Main) {
                s_Main->scExcelDataset = w->m_navigator;
                s_Main->action1Update();
            }
        }
    } closing{this};
    // Marks the window as busy, so that a close request arriving through the pump is put off by
    // closeEvent(). Declared after `closing`, it is released first, before the window is shown
    // again.
    LoopGuard guard(this);
    m_model->refresh();
    // The callback pumps first and tests the flag afterwards, so a click on cancel takes effect in
    // the same call. Returning false asks the reading to stop.
    const AccountDetail::Outcome outcome = m_detail.fill(DM->DB, request, [] {
        PumpMessages();
        return !ProcessCancelled;
    });
    done = outcome == AccountDetail::Outcome::Done;
    // Totals of a cancelled reading would cover only part of the lines, so they are not put in the
    // footer.
    if (done && m_runningColumns)
        setFooters(m_detail.totals());
    return done;
}

// The balance footers are derived here as debit less credit: debits of 500 and credits of 800 give
// -300, written in the balance format. The currency pair BEDZ and BESZ is treated the same way.
void AccountDetailWindow::setFooters(const AccountDetailTotals &t)
{
    const AccountDetailRequest &r = m_detail.request();
    const QString sum = r.sumFormat.isEmpty() ? SumFormat : r.sumFormat;
    const QString balance = r.balanceFormat.isEmpty() ? BalanceFormat : r.balanceFormat;
    rowsGrid->setFooterText(u"BEDH"_s, t.bedh.format(sum));
    rowsGrid->setFooterText(u"BEST"_s, t.best.format(sum));
    rowsGrid->setFooterText(u"BEDZ"_s, t.bedz.format(sum));
    rowsGrid->setFooterText(u"BESZ"_s, t.besz.format(sum));
    rowsGrid->setFooterText(u"MANDEH"_s, (t.bedh - t.best).format(balance));
    rowsGrid->setFooterText(u"MANDEHZ"_s, (t.bedz - t.besz).format(balance));
}

// Lists the source rows in the order shown, leaving out those the filter hides. With source rows
// 0, 1 and 2, row 1 filtered out and the sort reversed, the result is {2, 0}. The numbers index
// the lines of m_detail, not the grid.
std::vector<int> AccountDetailWindow::shownOrder() const
{
    std::vector<int> order;
    const int n = rowsGrid->proxy()->rowCount();
    order.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        order.push_back(rowsGrid->proxy()->mapToSource(rowsGrid->proxy()->index(i, 0)).row());
    return order;
}

// Points the main window's shared export, navigation and print commands at this view. They follow
// the active child, so this has to be done on each activation.
void AccountDetailWindow::activated()
{
    ChildForm::activated();
    if (!s_Main)
        return;
    s_Main->scExcelDataset = m_navigator;
    s_Main->setNavigatorSource(m_navigator);
    s_Main->action1Update();
    s_Main->activePrintButton = printCommandButton;
}

NavigableDataset *AccountDetailWindow::navigatorDataset() const { return m_navigator; }

// The layout and captions are set up on the first showing only. fill() calls show() every time,
// and loading the layout again would undo column changes made since.
void AccountDetailWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (LoadReportLayout(rowsGrid, m_layoutFile))
        for (const char *f : {"BEDH", "BEST", "BEDZ", "BESZ", "MANDEH", "MANDEHZ"})
            rowsGrid->setFooterText(QLatin1String(f), QString());
    // The detail-account columns follow the detail level.
    QString caption = u"تفصيلي"_s, nameCaption = u"نام تفصيلي"_s;
    if (DM && DM->sanad_d.fieldIndex(u"BCOD"_s) >= 0)
        caption = DM->sanad_d.fieldDef(DM->sanad_d.fieldIndex(u"BCOD"_s)).label;
    m_model->setCaption(AccountDetailModel::BCOD, caption);
    if (DM && DM->sanad_d.fieldIndex(u"BCODNAME"_s) >= 0)
        nameCaption = DM->sanad_d.fieldDef(DM->sanad_d.fieldIndex(u"BCODNAME"_s)).label;
    m_model->setCaption(AccountDetailModel::PERSON_NAME, nameCaption);
    // Done after the layout is loaded, so the detail level decides over whatever visibility the
    // saved layout gave these two columns.
    rowsGrid->view()->setColumnHidden(AccountDetailModel::BCOD, !BcodLevelActive);
    rowsGrid->view()->setColumnHidden(AccountDetailModel::PERSON_NAME, !BcodLevelActive);
}

void AccountDetailWindow::closeEvent(QCloseEvent *e)
{
    // Closing during a filling stops it; the window goes once the loop has returned.
    if (LoopGuard::deferClose(this, e))
        return;
    if (s_Main) {
        // Cleared only while it is still this window's navigator: another child may have been
        // activated since, and its dataset must stay. Left in place, the pointer would outlive the
        // navigator.
        if (s_Main->scExcelDataset == m_navigator) {
            s_Main->scExcelDataset = nullptr;
            s_Main->action1Update();
        }
        s_Main->unregisterChild(this);
    }
    ChildForm::closeEvent(e);
}

void AccountDetailWindow::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through close(), so the deferral during a filling and the clean-up in
    // closeEvent() apply to it as well.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ChildForm::keyPressEvent(e);
}

void AccountDetailWindow::showVoucherOfLine()
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    if (!cur.isValid())
        return;
    // m_detail is indexed by source row, so the proxy row cannot be used directly. The bounds are
    // tested before the line is taken.
    const int row = rowsGrid->proxy()->mapToSource(cur).row();
    if (row < 0 || row >= int(m_detail.lines().size()))
        return;
    const AccountDetailLine &l = m_detail.lines()[size_t(row)];
    // The rows view reads the headers again first: the vouchers saved since
    // the header table was opened are found too.
    ShowVoucherOfLine(l.code, l.srt, !m_runningColumns);
}

void AccountDetailWindow::showVoucherWindowAtCurrentRow() { ShowVoucherWindowAtCurrentRow(m_navigator); }

void AccountDetailWindow::saveLayout() { SaveReportLayout(rowsGrid, m_layoutFile); }

void AccountDetailWindow::deleteLayout() { DeleteReportLayout(m_layoutFile); }

// Works over the shown rows in their shown order, so after a filter or a sort the footers and the
// running column agree with what is on screen. The order is taken once and used for both.
void AccountDetailWindow::recomputeTotals()
{
    progressPanel->show();
    // The work below does not return to the event loop, so the panel is given its chance to paint
    // here.
    PumpMessages();
    struct Hide {
        QWidget *panel;
        ~Hide() { panel->hide(); }
    } hide{progressPanel};
    const std::vector<int> order = shownOrder();
    const AccountDetailTotals t = m_detail.totalsOf(order);
    rowsGrid->setFooterText(u"BEDH"_s, t.bedh.format(SumFormat));
    rowsGrid->setFooterText(u"BEST"_s, t.best.format(SumFormat));
    rowsGrid->setFooterText(u"BEDZ"_s, t.bedz.format(SumFormat));
    rowsGrid->setFooterText(u"BESZ"_s, t.besz.format(SumFormat));
    rowsGrid->setFooterText(u"VALE"_s, FormatScaledNumber(t.vale.value, t.vale.scale, SumFormat));
    rowsGrid->setFooterText(u"MANDEH"_s, (t.bedh - t.best).format(BalanceFormat));
    rowsGrid->setFooterText(u"MANDEHZ"_s, (t.bedz - t.besz).format(BalanceFormat));
    // Remembered so that the user stays on the same row once the grid has been told of the new
    // values.
    const QModelIndex keep = rowsGrid->view()->currentIndex();
    m_detail.recomputeRunning(order);
    // The balances were changed in m_detail behind the model's back, and any row may be affected,
    // so the whole table is announced as changed.
    emit m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, AccountDetailModel::FieldCount - 1));
    if (keep.isValid())
        rowsGrid->view()->setCurrentIndex(keep);
}

// When the box is not ticked the three strings stay empty, and writing them clears the footers.
// Callers can therefore call this after any change of rows without testing the box.
void AccountDetailWindow::showItemSums()
{
    if (!itemsSumCheck)
        return;
    QString debit, credit, quantity;
    if (itemsSumCheck->isChecked()) {
        const AccountDetailTotals t = m_detail.totalsOf(shownOrder());
        debit = t.bedh.format(ItemSumFormat);
        credit = t.best.format(ItemSumFormat);
        quantity = FormatScaledNumber(t.vale.value, t.vale.scale, QuantitySumFormat);
    }
    rowsGrid->setFooterText(u"BEDH"_s, debit);
    rowsGrid->setFooterText(u"BEST"_s, credit);
    rowsGrid->setFooterText(u"VALE"_s, quantity);
}

void AccountDetailWindow::print(bool withSender) { HandToPrintManager(printRequest(), withSender, this); }

ReportPrintRequest AccountDetailWindow::printRequest() const
{
    ReportPrintRequest r;
    r.reportId = u"ViewDetail"_s;
    r.title = PrintedTitle;
    // The proxy, not m_model, is handed over, so the print keeps the grid's filter and order.
    r.model = rowsGrid->proxy();
    for (int f = 0; f < AccountDetailModel::FieldCount; ++f) {
        // The grid's own columns as it shows them; the view's other fields
        // (the voucher group of the rows view, the centres, the second and
        // third detail accounts, the system codes ...) always.
        const bool held = AccountDetailModel::inGridAtStart(heldView(), f) ? !rowsGrid->view()->isColumnHidden(f)
                                                                          : AccountDetailModel::holds(heldView(), f);
        if (!held)
            r.hiddenColumns << f;
    }
    r.amountColumns = {AccountDetailModel::BEDH, AccountDetailModel::BEST, AccountDetailModel::VALE};
    ReportRange chosenBy;
    // The heading lines describe the criteria of the last request rather than any filter typed
    // into the grid.
    chosenBy.criteria = m_detail.request().criteria;
    r.headerLines = reportheaders::rangeLines(r.reportId, chosenBy);
    return r;
}
