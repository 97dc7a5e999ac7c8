/*
 * Lists the draft vouchers up to an end date and lets the user confirm one, return it to draft,
 * open it or set the flag that lets finalising include drafts. Each activation of the window
 * reloads the list; the current row then decides which buttons and menu items are enabled. A state
 * change finds the voucher in sanad_m by the code kept in the row and goes through the header
 * rules' save. Buttons and menu items lead to the same methods, run through RunVoucherToolCommand.
 */
#include "vouchers/VoucherToolCommand.h"
#include "vouchers/UnconfirmedVouchersWindow.h"

#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/ProgramFont.h"
#include "vouchers/VoucherCheckWindow.h"
#include "vouchers/VoucherConfirmation.h"
#include "vouchers/VoucherWindowOpening.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

// The order is the column order of the grid: the header captions and the cells built in reload
// must follow it, and ColumnCount must stay last.
enum Column { State, Serial, Date, Description, Kind, Debit, Credit, ColumnCount };

} // namespace

UnconfirmedVouchersWindow *UnconfirmedVouchersWindow::instance()
{
    // Gives null before the main window exists, or when the window found under that name is of
    // another class.
    return s_Main ? qobject_cast<UnconfirmedVouchersWindow *>(s_Main->longLived(u"ViewConfirmC"_s)) : nullptr;
}

UnconfirmedVouchersWindow::UnconfirmedVouchersWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"ViewConfirmC"_s);
    setWindowTitle(u"مشاهدة اسناد تائيد نشده"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    SetHelpContext(this, 9028);
    FormKeys::use(this); // F9 confirms the current voucher, Esc closes, F1 helps
    vouchersGrid = new QTableWidget(0, ColumnCount, this);
    vouchersGrid->setObjectName(u"DBGrid1"_s);
    vouchersGrid->setHorizontalHeaderLabels(
        {u"وضعيت"_s, u"شمارة سند"_s, u"تاريخ"_s, u"شرح خلاصه سند"_s, u"نوع سند"_s, u"جمع بدهكار"_s, u"جمع بستانكار"_s});
    vouchersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    vouchersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    vouchersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vouchersGrid->setAlternatingRowColors(true);
    vouchersGrid->verticalHeader()->hide();
    vouchersGrid->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    confirmButton = new QPushButton(u"تائيد سند"_s, this);
    confirmButton->setObjectName(u"BitBtn1"_s);
    returnToDraftButton = new QPushButton(u"بازگرداني"_s, this);
    returnToDraftButton->setObjectName(u"BitBtn4"_s);
    // Starts disabled like its menu item below, because the list is still empty; rowChanged takes
    // over from there.
    returnToDraftButton->setEnabled(false);
    confirmAllButton = new QPushButton(u"تائيد همة اسناد"_s, this);
    confirmAllButton->setObjectName(u"BitBtn2"_s);
    exitButton = new QPushButton(u"خروج"_s, this);
    exitButton->setObjectName(u"BitBtn3"_s);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {confirmButton, returnToDraftButton, confirmAllButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exitButton);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(vouchersGrid, 1);
    outer->addLayout(buttons);
    resize(820, 420);

    connect(confirmButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { confirmVoucher(); }); });
    connect(returnToDraftButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { returnToDraft(); }); });
    connect(confirmAllButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { letFinalisingIncludeDrafts(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(vouchersGrid, &QTableWidget::currentCellChanged, this, [this] { rowChanged(); });
    // The list's popup; each item runs the command its caption names.
    gridMenu = new QMenu(this);
    // Returns the action so that the two items that follow the current row's state can be kept and
    // switched. The other two stay enabled, and their result is dropped.
    const auto menuItem = [this](const char *name, const QString &text, void (UnconfirmedVouchersWindow::*command)()) {
        QAction *a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { RunVoucherToolCommand([this, command] { (this->*command)(); }); });
        return a;
    };
    confirmItem = menuItem("N1", u"تائيد سند"_s, &UnconfirmedVouchersWindow::confirmVoucher);
    returnToDraftItem = menuItem("N2", u"بازگرداني"_s, &UnconfirmedVouchersWindow::returnToDraft);
    menuItem("N3", u"تائيد همة اسناد"_s, &UnconfirmedVouchersWindow::letFinalisingIncludeDrafts);
    menuItem("N5", u"مشاهدة سند"_s, &UnconfirmedVouchersWindow::viewVoucher);
    vouchersGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the viewport, not of the whole table; mapping it
    // from the table itself would shift the popup by the header's height.
    connect(vouchersGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { gridMenu->popup(vouchersGrid->viewport()->mapToGlobal(p)); });
    returnToDraftItem->setEnabled(false);
}

bool UnconfirmedVouchersWindow::event(QEvent *e)
{
    // Vouchers may have changed while another window was in front. The event still goes on to
    // QWidget, which needs it for its own handling.
    if (e->type() == QEvent::WindowActivate)
        RunVoucherToolCommand([this] { reload(); });
    return QWidget::event(e);
}

void UnconfirmedVouchersWindow::reload()
{
    if (!DM || !DM->Connected())
        return;
    // An m_rangeEnd of 0 means that no end was set, and the list then runs up to TD.TDay.
    // letFinalisingIncludeDrafts uses the same rule, so its question names the date the list ends
    // at.
    const int end = m_rangeEnd != 0 ? m_rangeEnd : DM->TD.TDay;
    std::vector<VoucherConfirmation::ListedVoucher> list;
    try {
        list = VoucherConfirmation(voucher::InstallVoucherRules(*DM).env).draftsListUpTo(end);
    } catch (const std::exception &) {
    }
    vouchersGrid->setRowCount(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        const auto &v = list[size_t(r)];
        const QStringList cells{v.state,  QString::number(v.shom), FormatDateInt(v.date), v.description,
                                v.kind,   v.debit.format(u"###,###,###,###,###"_s), v.credit.format(u"###,###,###,###,###"_s)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The row shows the serial number, but vouchers are found by their code, so the code
            // is stored unseen in the State cell, where currentCode reads it.
            if (c == State)
                item->setData(Qt::UserRole, v.code);
            // This picks columns 1, 2, 5 and 6: the serial number, the date and the two amounts.
            // The texts keep the default alignment.
            if (c >= Serial && c != Description && c != Kind)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            vouchersGrid->setItem(r, c, item);
        }
    }
    if (!list.empty())
        vouchersGrid->setCurrentCell(0, 0);
    // Called directly because the grid signals only a change of the current cell. When cell 0,0
    // was current before and still is, no signal comes, though the row may now hold another
    // voucher.
    rowChanged();
}

int UnconfirmedVouchersWindow::currentCode() const
{
    const int r = vouchersGrid->currentRow();
    // 0 stands for no voucher: no current row, or a row without a State item. The callers stop on
    // it.
    return r < 0 || !vouchersGrid->item(r, State) ? 0 : vouchersGrid->item(r, State)->data(Qt::UserRole).toInt();
}

void UnconfirmedVouchersWindow::rowChanged()
{
    const int r = vouchersGrid->currentRow();
    // The test reads the shown text, so it follows what setState has just written and needs no
    // query.
    const bool draft = r >= 0 && vouchersGrid->item(r, State) && vouchersGrid->item(r, State)->text() == texts::stateDraft();
    // Exactly one of the two commands is open for a current row, and neither without one. The menu
    // items copy the buttons, so both ways always agree.
    confirmButton->setEnabled(r >= 0 && draft);
    returnToDraftButton->setEnabled(r >= 0 && !draft);
    confirmItem->setEnabled(confirmButton->isEnabled());
    returnToDraftItem->setEnabled(returnToDraftButton->isEnabled());
}

void UnconfirmedVouchersWindow::setState(const QString &state)
{
    const int code = currentCode();
    if (code == 0 || !DM)
        return;
    voucher::VoucherRules &rules = voucher::InstallVoucherRules(*DM);
    // The voucher save's own rules and lock decide; the list asks no right of its own.
    VoucherConfirmation c(rules.env);
    // setStateOfCurrent gets the dataset and not a code, so the voucher must be its current
    // record. When it cannot be found, the method ends before the list text is touched.
    if (!DM->sanad_m.locate(u"CODE"_s, code))
        return;
    // The list's own copy shows the new state at once; the save's refusal is its own message.
    vouchersGrid->item(vouchersGrid->currentRow(), State)->setText(state);
    // Confirming passes Set for the confirming user; a return to draft passes Keep.
    c.setStateOfCurrent(DM->sanad_m, rules.header, state,
                        state == texts::stateConfirmed() ? VoucherConfirmation::ConfirmingUser::Set
                                                         : VoucherConfirmation::ConfirmingUser::Keep);
    // Changing a cell's text does not move the current cell, so the buttons need this call. After
    // a confirmation the row stays in the list until the next reload, with confirming disabled and
    // returning to draft enabled, so the step can be undone at once.
    rowChanged();
}

void UnconfirmedVouchersWindow::confirmVoucher()
{
    setState(texts::stateConfirmed());
}

void UnconfirmedVouchersWindow::returnToDraft()
{
    setState(texts::stateDraft());
}

void UnconfirmedVouchersWindow::letFinalisingIncludeDrafts()
{
    const int end = m_rangeEnd != 0 ? m_rangeEnd : (DM ? DM->TD.TDay : 0);
    // Only the answer No stops here; any other result goes on.
    if (MainWindow::showMessage(u"در صورت ادامه ، اسناد تا تاريخ  "_s + FormatDateInt(end)
                           + u" در وضعيت تائيد شده قرار خواهند گرفت ، ادامه ؟"_s,
                       MsgConfirmAsk)
        == MsgNo)
        return;
    // The answer is kept as a flag on the check window, and no voucher is written here. Without
    // that window there is nothing to set and the command ends quietly.
    if (auto *w = s_Main ? qobject_cast<VoucherCheckWindow *>(s_Main->childWindow(u"SndConfirmC"_s)) : nullptr)
        w->FlagConfirmDontCare = true;
}

void UnconfirmedVouchersWindow::viewVoucher()
{
    const int code = currentCode();
    if (code == 0)
        return;
    // An empty text means that the voucher was opened; otherwise the text is the reason to show.
    const QString refusal = VoucherWindowOpening::show(code, 0, this);
    if (!refusal.isEmpty())
        MainWindow::showMessage(refusal, MsgErrorIn);
}
