#include "reports/MatchedRowsWindow.h"

#include "data/DataModule.h"
#include "shell/GridRowNavigator.h"
#include "reports/LedgerWindow.h"
#include "reports/ReportWindowParts.h"
#include "reports/VoucherCallUp.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/GridHelpers.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MatchedRowsWindow *MatchedRowsWindow::open(qint64 number)
{
    auto *w = new MatchedRowsWindow(number);
    if (s_Main)
        s_Main->showNewChild(w);
    else
        w->show();
    return w;
}

MatchedRowsWindow::MatchedRowsWindow(qint64 number, QWidget *parent)
    : ChildForm(u"View_TicC"_s, u"مشاهده رديفهاي پاس شده"_s, 9029, parent)
    , m_number(number)
    , m_ledgerRights(CurrentRights())
{
    setLayoutDirection(Qt::RightToLeft);
    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(u"مشاهده رديف اسنادي كه با هم پاس شده اند"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto *groupLay = new QHBoxLayout(group);
    matchNumberLabel = new QLabel(u"شماره مرجع ارتباط بين رديفها:"_s, group);
    matchNumberLabel->setObjectName(u"Label1"_s);
    printButton = new QPushButton(u"چــاپ     "_s, group);
    printButton->setObjectName(u"BitPrint"_s);
    groupLay->addWidget(matchNumberLabel, 1);
    groupLay->addWidget(printButton);
    lay->addWidget(group);

    rowsGrid = new PelGrid(this);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_model = new QStandardItemModel(this);
    rowsGrid->setModel(m_model);
    rowsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    rowsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridhelpers::installCurrentRowColours(rowsGrid->view());
    lay->addWidget(rowsGrid, 1);
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    m_navigator->setObjectName(u"QS1"_s);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *panelLay = new QHBoxLayout(panel);
    differenceLabel = new QLabel(u"ميزان مغايرت بين اقلام:"_s, panel);
    differenceLabel->setObjectName(u"Label2"_s);
    unlinkButton = new QPushButton(u"لغو ارتباط ايجاد شده بين اقلام"_s, panel);
    unlinkButton->setObjectName(u"BitBtn1"_s);
    panelLay->addWidget(differenceLabel, 1);
    panelLay->addWidget(unlinkButton);
    lay->addWidget(panel);

    gridMenu = new QMenu(this);
    const auto item = [this](const char *name, const QString &text, void (MatchedRowsWindow::*command)()) {
        QAction *a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { RunReportCommand([this, command] { (this->*command)(); }); });
    };
    item("N3", u"مشاهده رديف در دفتر"_s, &MatchedRowsWindow::showRowInLedger);
    item("N1", u"مشاهدة سند حسابداري"_s, &MatchedRowsWindow::showVoucherOfLine);
    item("N2", u"مشاهده ضمائم"_s, &MatchedRowsWindow::showVoucherWindowAtCurrentRow);
    AttachGridPopup(rowsGrid, gridMenu);
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { RunReportCommand([this] { showRowInLedger(); }); });
    connect(unlinkButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });

    if (DM)
        m_rows = ledgermatching::readMatchedRows(DM->DB, number);
    const QStringList titles = {u"شمارة سند"_s, u"تاريخ"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s, u"شرح"_s,
                                u"بدهكار"_s, u"بستانكار"_s, u"كد پيگيري"_s, u"كدشخص"_s, u"کدمطلق"_s, u"رديف"_s,
                                u"سال"_s, u"نام كل"_s, u"نام معين"_s, u"نام شخص"_s};
    m_model->setColumnCount(int(titles.size()));
    m_model->setHorizontalHeaderLabels(titles);
    Money debit, credit;
    for (const MatchedVoucherRow &r : std::as_const(m_rows)) {
        const auto code = [](qint64 v) { return v ? QString::number(v) : QString(); };
        const QStringList cells = {QString::number(r.shom), FormatDateInt(r.dat), code(r.kcod), code(r.mcod),
                                   code(r.tcod), r.sharh, r.debit.format(u"###,###,###,###;0; "_s),
                                   r.credit.format(u"###,###,###,###;0; "_s), r.pcod, code(r.bcod), QString::number(r.code),
                                   QString::number(r.srt), QString::number(r.fyear), r.kollName, r.moinName, r.personName};
        QList<QStandardItem *> line;
        for (const QString &c : cells)
            line << new QStandardItem(c);
        m_model->appendRow(line);
        debit += r.debit;
        credit += r.credit;
    }
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, 0)); // the view shows the proxy
    matchNumberLabel->setText(u"شماره مرجع ارتباط بين رديفهاي پاس شده: "_s + QString::number(number));
    differenceLabel->setText(ledgermatching::differenceText(debit - credit));
    resize(900, 360);
}

void MatchedRowsWindow::activated()
{
    ChildForm::activated();
    // The export, the navigator and the print button serve this window; the
    // print button is the unlink (the window has no report of its own).
    HandReportWindowToMain(printButton, m_navigator);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->move(10, frame->y());
}

NavigableDataset *MatchedRowsWindow::navigatorDataset() const { return m_navigator; }

void MatchedRowsWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    // As wide as the workspace allows.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (QWidget *area = frame->parentWidget())
            frame->resize(qMax(200, area->width() - 20), frame->height());
}

void MatchedRowsWindow::closeEvent(QCloseEvent *e)
{
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

int MatchedRowsWindow::currentRow() const
{
    const int r = rowsGrid->view()->currentIndex().row();
    return r >= 0 && r < m_rows.size() ? r : -1;
}

void MatchedRowsWindow::unlink()
{
    if (MainWindow::showMessage(u"حذف ارتباط موجود بين اقلام نشان داده شده؟"_s, MsgWarningAsk) == MsgNo)
        Abort();
    const QString refusal = ledgermatching::unlink(DM->DB, m_rows.isEmpty() ? 0 : m_number, m_ledgerRights);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        Abort();
    }
    // The open ledger's lines of this match lose their number too.
    if (LedgerWindow *ledger = LedgerWindow::openInstance()) {
        auto &t = ledger->book().table();
        for (int row : ledger->matching().rowsWithNumber(m_number))
            t.setNull(row, ledger->book().columns().tic);
        t.notifyChanged();
    }
}

void MatchedRowsWindow::showRowInLedger()
{
    const int r = currentRow();
    LedgerWindow *ledger = LedgerWindow::openInstance();
    if (r >= 0 && ledger) {
        const auto &t = ledger->book().table();
        const auto &k = ledger->book().columns();
        for (int row = 0; row < t.rowCount(); ++row)
            if (t.intValue(row, k.code) == m_rows[r].code && t.intValue(row, k.radf) == m_rows[r].radf
                && ledger->showTableRow(row)) {
                close();
                return;
            }
    }
    MainWindow::showMessage(u"رديف مذكور در گزارش دفاتر تهيه شده پيدا نشد"_s, MsgPlainError);
}

void MatchedRowsWindow::showVoucherOfLine()
{
    const int r = currentRow();
    if (r < 0)
        return;
    ShowVoucherOfLine(int(m_rows[r].code), int(m_rows[r].srt), true);
}

void MatchedRowsWindow::showVoucherWindowAtCurrentRow() { ShowVoucherWindowAtCurrentRow(m_navigator); }
