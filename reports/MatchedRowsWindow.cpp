/*
 * Shows the voucher rows that share one match number and lets the user find one in the ledger,
 * open its voucher or dissolve the match. The constructor reads the rows once into m_rows, copies
 * them as text into the model and adds up debit and credit for the difference line; the commands
 * then work from m_rows and the grid's current row. While active, the window lends its button and
 * navigator to the main window, and gives them back when it closes. Dissolving a match also clears
 * the number in the open ledger's table, so the two windows agree.
 */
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
    // Without a main window there is no workspace to join, so the window is shown on its own. The
    // rows are loaded by then, since the constructor reads them.
    if (s_Main)
        s_Main->showNewChild(w);
    else
        w->show();
    return w;
}

// The order matters: widgets and menu first, then the rows, the header items, the lines and last
// the two labels that need the totals. The rights are copied in the initialiser list, before the
// window is shown, and unlink() later uses that copy.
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
    // In the right-to-left layout the first widget added stands at the right, so the label is at
    // the right and takes the spare width, with the button at the left.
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
    // Adds one menu line and connects it to a member command. The inner lambdas copy the member
    // pointer, because the parameter is gone by the time the action fires. unlink() leaves through
    // Abort(), so commands are started inside RunReportCommand here and on the buttons; connect a
    // new one the same way.
    const auto item = [this](const char *name, const QString &text, void (MatchedRowsWindow::*command)()) {
        QAction *a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { RunReportCommand([this, command] { (this->*command)(); }); });
    };
    item("N3", u"مشاهده رديف در دفتر"_s, &MatchedRowsWindow::showRowInLedger);
    item("N1", u"مشاهدة سند حسابداري"_s, &MatchedRowsWindow::showVoucherOfLine);
    item("N2", u"مشاهده ضمائم"_s, &MatchedRowsWindow::showVoucherWindowAtCurrentRow);
    AttachGridPopup(rowsGrid, gridMenu);
    // A double-click does the same as the menu's first line.
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { RunReportCommand([this] { showRowInLedger(); }); });
    connect(unlinkButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { unlink(); }); });

    if (DM)
        m_rows = ledgermatching::readMatchedRows(DM->DB, number);
    // The columns in their order: field and title.
    const std::pair<const char *, QString> columns[] = {
        {"SHOM", u"شمارة سند"_s},     {"DAT", u"تاريخ"_s},          {"KCOD", u"كل"_s},
        {"MCOD", u"معين"_s},          {"TCOD", u"جزء معين"_s},      {"SHRH", u"شرح"_s},
        {"BEDH", u"بدهكار"_s},        {"BEST", u"بستانكار"_s},      {"PCOD", u"كد پيگيري"_s},
        {"ZCOD", u"مركز"_s},          {"VALE", u"مقدار"_s},         {"BCOD", u"كدشخص"_s},
        {"CODE", u"کدمطلق"_s},        {"SRT", u"رديف"_s},           {"FYEAR", u"سال"_s},
        {"M_SHRH", u"شرح خلاصه"_s},   {"ATTR", u"وضعيت"_s},         {"GRPDF_NAME", u"نام حساب اصلي"_s},
        {"GRUP_NAME", u"نام گروه"_s}, {"KOLL_NAME", u"نام كل"_s},   {"MOIN_NAME", u"نام معين"_s},
        {"TFSL_NAME", u"نام جزء"_s},  {"MRKZ_NAME", u"نام تفصيلي"_s}, {"MRKZ_CNAM", u"كد تفصيلي"_s},
        {"PERSON_NAME", u"نام شخص"_s}, {"RADF", u"رديف سند"_s},     {"GRUP", u"كد گروه"_s},
        {"GRUPDEF", u"كد سرگروه"_s},  {"KOLL_FTYPE", u"ماهيت حساب"_s},
    };
    // The column count follows the table above. Its order must stay the same as that of the cells
    // list below, because the two are paired by position only.
    m_model->setColumnCount(int(std::size(columns)));
    for (int c = 0; c < int(std::size(columns)); ++c) {
        auto *title = new QStandardItem(columns[c].second);
        title->setData(QLatin1String(columns[c].first), Qt::UserRole); // the grid finds columns by field
        m_model->setHorizontalHeaderItem(c, title);
    }
    const QString AmountFormat = u"###,###,###,###;0; "_s;
    const QString QuantityFormat = u"###,###,###,###.###;(###,###,###,###.###); "_s;
    Money debit, credit;
    for (const MatchedVoucherRow &r : std::as_const(m_rows)) {
        // A code of 0 means the row has none and gives an empty cell: 0 becomes "", 12 becomes
        // "12". Voucher number, year and row numbers bypass this and are written even when 0.
        const auto code = [](qint64 v) { return v ? QString::number(v) : QString(); };
        // One text per column, in the order of the table above. A column added there needs its
        // value at the same place here, or the later cells move under the wrong titles.
        const QStringList cells = {QString::number(r.shom), FormatDateInt(r.dat), code(r.kcod), code(r.mcod),
                                   code(r.tcod), r.sharh, r.debit.format(AmountFormat), r.credit.format(AmountFormat),
                                   r.pcod, code(r.zcod), FormatScaledNumber(r.quantity.value, r.quantity.scale, QuantityFormat),
                                   code(r.bcod), QString::number(r.code), QString::number(r.srt),
                                   QString::number(r.fyear), r.voucherDescription, r.state, r.groupTypeName,
                                   r.groupName, r.kollName, r.moinName, r.subSubsidiaryName, r.centreName,
                                   r.centreCode, r.personName, QString::number(r.radf), code(r.group),
                                   code(r.groupType), r.generalKind};
        QList<QStandardItem *> line;
        for (const QString &c : cells)
            line << new QStandardItem(c);
        // The model takes ownership of the items.
        m_model->appendRow(line);
        // The totals add the amounts themselves, not the formatted cell texts.
        debit += r.debit;
        credit += r.credit;
    }
    // Makes the first line current, so the commands have a row to work on at once. With no rows
    // there is no index to set.
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, 0)); // the view shows the proxy
    matchNumberLabel->setText(u"شماره مرجع ارتباط بين رديفهاي پاس شده: "_s + QString::number(number));
    // Debit minus credit: debits of 500 against credits of 300 pass 200, and a balanced match
    // passes 0.
    differenceLabel->setText(ledgermatching::differenceText(debit - credit));
    resize(900, 360);
}

void MatchedRowsWindow::activated()
{
    ChildForm::activated();
    // The export, the navigator and the print button serve this window; the
    // print button is the unlink (the window has no report of its own).
    HandReportWindowToMain(printButton, m_navigator);
    // The cast succeeds only inside the workspace; a window shown on its own stays where it is.
    // The left edge returns to 10 at each activation, while the height on the screen is kept.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->move(10, frame->y());
}

NavigableDataset *MatchedRowsWindow::navigatorDataset() const { return m_navigator; }

void MatchedRowsWindow::showEvent(QShowEvent *e)
{
    // The 20 pixels taken off below leave 10 on each side once activated() has put the frame at
    // 10: a workspace 1000 wide gives a frame of 980. The width does not go below 200.
    ChildForm::showEvent(e);
    // As wide as the workspace allows.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (QWidget *area = frame->parentWidget())
            frame->resize(qMax(200, area->width() - 20), frame->height());
}

void MatchedRowsWindow::closeEvent(QCloseEvent *e)
{
    // The counterpart of the hand-over in activated(), done before the base class handles the
    // close.
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

int MatchedRowsWindow::currentRow() const
{
    // The result is -1 when the view has no current line or its number lies outside m_rows.
    // Callers must test for that before they index m_rows.
    const int r = rowsGrid->view()->currentIndex().row();
    return r >= 0 && r < m_rows.size() ? r : -1;
}

void MatchedRowsWindow::unlink()
{
    if (MainWindow::showMessage(u"حذف ارتباط موجود بين اقلام نشان داده شده؟"_s, MsgWarningAsk) == MsgNo)
        Abort();
    // With no rows read, 0 is passed instead of the match number. A non-empty answer is the
    // refusal text; it is shown and the command ends there, so the ledger's lines keep their
    // number.
    const QString refusal = ledgermatching::unlink(DM->DB, m_rows.isEmpty() ? 0 : m_number, m_ledgerRights);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        Abort();
    }
    // The open ledger's lines of this match lose their number too.
    if (LedgerWindow *ledger = LedgerWindow::openInstance()) {
        // The ledger's table is changed in place, without building the book again. The change is
        // announced once, after the last line is cleared.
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
    // A missing current row or a closed ledger ends in the same message as a row that was not
    // found.
    if (r >= 0 && ledger) {
        const auto &t = ledger->book().table();
        const auto &k = ledger->book().columns();
        // Both the voucher's code and the row number within it must agree, as row numbers repeat
        // from voucher to voucher. A line the ledger's grid does not show makes showTableRow()
        // return false, and the search goes on. This window closes only after a line was really
        // made current.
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
    // The voucher is opened by code and SRT, whereas the ledger search above compares RADF.
    ShowVoucherOfLine(int(m_rows[r].code), int(m_rows[r].srt), true);
}

void MatchedRowsWindow::showVoucherWindowAtCurrentRow() { ShowVoucherWindowAtCurrentRow(m_navigator); }
