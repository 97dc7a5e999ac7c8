#include "reports/MatchedRowsWindow.h"

#include "data/DataModule.h"
#include "reports/LedgerWindow.h"
#include "reports/ReportWindowParts.h"
#include "reports/VoucherCallUp.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MatchedRowsWindow *MatchedRowsWindow::open(qint64 number)
{
    auto *w = new MatchedRowsWindow(number, s_Main);
    w->show();
    w->raise();
    return w;
}

MatchedRowsWindow::MatchedRowsWindow(qint64 number, QWidget *parent) : QWidget(parent, Qt::Window), m_number(number)
{
    setObjectName(u"View_TicC"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"مشاهده رديفهاي پاس شده"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(u"مشاهده رديف اسنادي كه با هم پاس شده اند"_s, this);
    auto *groupLay = new QHBoxLayout(group);
    matchNumberLabel = new QLabel(group);
    printButton = new QPushButton(u"چــاپ     "_s, group);
    groupLay->addWidget(matchNumberLabel, 1);
    groupLay->addWidget(printButton);
    lay->addWidget(group);

    rowsGrid = new QTableWidget(this);
    rowsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(rowsGrid, 1);

    auto *panel = new QHBoxLayout;
    differenceLabel = new QLabel(this);
    unlinkButton = new QPushButton(u"لغو ارتباط ايجاد شده بين اقلام"_s, this);
    panel->addWidget(differenceLabel, 1);
    panel->addWidget(unlinkButton);
    lay->addLayout(panel);

    gridMenu = new QMenu(this);
    connect(gridMenu->addAction(u"مشاهده رديف در دفتر"_s), &QAction::triggered, this, [this] { RunReportCommand([this] { showRowInLedger(); }); });
    connect(gridMenu->addAction(u"مشاهدة سند حسابداري"_s), &QAction::triggered, this, [this] { RunReportCommand([this] { showVoucherOfLine(); }); });
    rowsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rowsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { gridMenu->popup(rowsGrid->viewport()->mapToGlobal(p)); });
    connect(rowsGrid, &QTableWidget::cellDoubleClicked, this, [this] { RunReportCommand([this] { showRowInLedger(); }); });
    connect(unlinkButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });

    if (DM)
        m_rows = ledgermatching::readMatchedRows(DM->DB, number);
    const QStringList titles = {u"شمارة سند"_s, u"تاريخ"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s, u"شرح"_s,
                                u"بدهكار"_s, u"بستانكار"_s, u"كد پيگيري"_s, u"كدشخص"_s, u"کدمطلق"_s, u"رديف"_s,
                                u"سال"_s, u"نام كل"_s, u"نام معين"_s, u"نام شخص"_s};
    rowsGrid->setColumnCount(int(titles.size()));
    rowsGrid->setHorizontalHeaderLabels(titles);
    rowsGrid->setRowCount(int(m_rows.size()));
    Money debit, credit;
    for (int i = 0; i < m_rows.size(); ++i) {
        const MatchedVoucherRow &r = m_rows[i];
        const auto code = [](qint64 v) { return v ? QString::number(v) : QString(); };
        const QStringList cells = {QString::number(r.shom), FormatDateInt(r.dat), code(r.kcod), code(r.mcod),
                                   code(r.tcod), r.sharh, r.debit.format(u"###,###,###,###;0; "_s),
                                   r.credit.format(u"###,###,###,###;0; "_s), r.pcod, code(r.bcod), QString::number(r.code),
                                   QString::number(r.srt), QString::number(r.fyear), r.kollName, r.moinName, r.personName};
        for (int c = 0; c < cells.size(); ++c)
            rowsGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
        debit += r.debit;
        credit += r.credit;
    }
    matchNumberLabel->setText(u"شماره مرجع ارتباط بين رديفهاي پاس شده: "_s + QString::number(number));
    differenceLabel->setText(ledgermatching::differenceText(debit - credit));
    resize(900, 360);
}

int MatchedRowsWindow::currentRow() const
{
    const int r = rowsGrid->currentRow();
    return r >= 0 && r < m_rows.size() ? r : -1;
}

void MatchedRowsWindow::unlink()
{
    if (MainWindow::showMessage(u"حذف ارتباط موجود بين اقلام نشان داده شده؟"_s, MsgWarningAsk) == MsgNo)
        Abort();
    const QString refusal = ledgermatching::unlink(DM->DB, m_rows.isEmpty() ? 0 : m_number, CurrentRights());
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

void MatchedRowsWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
