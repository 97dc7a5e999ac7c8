/*
 * Runs the dialogs for merging vouchers and for swapping one with another. The merge dialog takes
 * its date from DM->TD.C2Day, loads the matching vouchers into m_listed and the grid, and keeps
 * the chosen codes in m_selectionOrder, from which the target list and the merge itself are fed.
 * The swap dialog loads the candidates for the current voucher and swaps it with the grid's
 * current row. In both, startFromCurrentVoucher() has to run before the user works with the
 * dialog, and the header dataset is refreshed after a change so that the program shows the stored
 * state.
 */
#include "vouchers/VoucherToolCommand.h"
#include "vouchers/VoucherMergeDialog.h"

#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/PelGrid.h"
#include "shell/ProgramFont.h"
#include "vouchers/VoucherWindowOpening.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

// Dereferences DM, so callers need an existing data module; loadList() and nextDate() return early
// without one.
voucher::VoucherEnvironment &environment()
{
    return voucher::InstallVoucherRules(*DM).env;
}

QTableWidget *listGrid(QWidget *parent, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(u"DBGrid1"_s);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    return g;
}

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// A cell of the merge list: numbers to the left.
QStandardItem *listCell(const QString &text, bool number)
{
    auto *item = new QStandardItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

VoucherMergeDialog::VoucherMergeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"EdghamC"_s);
    setWindowTitle(u"ادغام اسناد حسابداري"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    SetHelpContext(this, 9006);
    dateEdit = new PersianDateEdit(this);
    stateChoice = new QComboBox(this);
    stateChoice->addItems(VoucherMerge::states());
    kindChoice = new QComboBox(this);
    kindChoice->addItems(VoucherMerge::kinds());
    // The list of the header query, its columns named by the header's fields;
    // the count of the selected vouchers shows in the description's footer.
    listModel = new QStandardItemModel(0, 6, this);
    const std::pair<const char *, QString> columns[] = {
        {"SHOM", u"سريال سند"_s},          {"SATF", u"عطف"_s},        {"FTYPE", u"نوع سند"_s},
        {"SHRH", u"شرح خلاصه سند"_s}, {"SUMBEDH", u"جمع بدهکار"_s}, {"SUMBEST", u"جمع بستانکار"_s}};
    // The column order here must match the cells appended in loadList(). The field name under
    // UserRole gives a column an identity apart from its Persian title.
    for (int c = 0; c < 6; ++c) {
        listModel->setHeaderData(c, Qt::Horizontal, columns[c].second);
        listModel->setHeaderData(c, Qt::Horizontal, QLatin1String(columns[c].first), Qt::UserRole);
    }
    vouchersGrid = new PelGrid(this);
    vouchersGrid->setObjectName(u"DBGrid1"_s);
    vouchersGrid->setModel(listModel);
    vouchersGrid->setFooterVisible(true);
    QTableView *listView = vouchersGrid->view();
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click toggles one row and leaves the others selected, which lets the user build up a
    // selection without holding a key.
    listView->setSelectionMode(QAbstractItemView::MultiSelection);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setAlternatingRowColors(true);
    listView->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    targetChoice = new QComboBox(this);
    targetChoice->setMinimumWidth(targetChoice->fontMetrics().horizontalAdvance(u"0000000000"_s) + 40);
    hintLabel = new QLabel(u"جهت ادغام، ابتدا اسناد مورد نظر را انتخاب، سپس کليد ادغام را فشار دهيد"_s, this);
    okButton = new QPushButton(u"ادغام اسناد انتخاب شده"_s, this);
    okButton->setEnabled(false);
    cancelButton = new QPushButton(u"خروج"_s, this);
    progressResetTimer = new QTimer(this);
    progressResetTimer->setSingleShot(true);
    progressResetTimer->setInterval(1000);
    // Clears the main window's bar one second after a merge, so that its last position can be
    // seen. The pointers are tested when the timer fires, since the window may be gone by then.
    connect(progressResetTimer, &QTimer::timeout, this, [] {
        if (s_Main && s_Main->progressBar)
            s_Main->progressBar->setValue(0);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"تاريخ"_s, this));
    top->addWidget(dateEdit);
    top->addWidget(new QLabel(u"وضعيت"_s, this));
    top->addWidget(stateChoice);
    top->addWidget(new QLabel(u"نوع سند"_s, this));
    top->addWidget(kindChoice);
    top->addStretch(1);
    auto *target = new QHBoxLayout;
    target->addWidget(new QLabel(u"ادغام در سند با سريال "_s, this));
    target->addWidget(targetChoice);
    target->addStretch(1);
    target->addWidget(okButton);
    target->addWidget(cancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(vouchersGrid, 1);
    outer->addWidget(hintLabel);
    outer->addLayout(target);
    resize(860, 460);

    // The date is stored before the reload because loadList() reads C2Day and not the editor.
    connect(dateEdit, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM)
            DM->TD.C2Day = int(d);
        RunVoucherToolCommand([this] { loadList(); });
    });
    // The signal activated comes only from a user's choice, so setCurrentIndex() in
    // startFromCurrentVoucher() starts no query of its own.
    connect(stateChoice, &QComboBox::activated, this, [this] { RunVoucherToolCommand([this] { loadList(); }); });
    // A new kind looks for a later date that has at least two such vouchers, instead of reloading
    // the present date.
    connect(kindChoice, &QComboBox::activated, this, [this] { RunVoucherToolCommand([this] { nextDate(); }); });
    // Connected after setModel(), because a Qt view gets a new selection model when its model is
    // set and a connection to the earlier one would be lost.
    connect(listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    connect(targetChoice, &QComboBox::activated, this, [this] { okButton->setEnabled(targetChoice->currentIndex() >= 0); });
    connect(okButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { merge(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(listView, &QTableView::doubleClicked, this, [this] { RunVoucherToolCommand([this] { viewVoucher(); }); });
    auto *all = new QShortcut(QKeySequence(u"Ctrl+A"_s), this);
    connect(all, &QShortcut::activated, this, [this] { selectAll(); });
    listView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        QAction *selectAllItem = menu.addAction(u"انتخاب همه"_s);
        selectAllItem->setShortcut(QKeySequence(u"Ctrl+A"_s));
        QAction *viewVoucherItem = menu.addAction(u"مشاهده سند حسابداري"_s);
        // The position arrives in viewport coordinates, so the viewport maps it to the screen. A
        // dismissed menu returns null, which matches neither item, and nothing runs.
        QAction *chosen = menu.exec(vouchersGrid->view()->viewport()->mapToGlobal(p));
        RunVoucherToolCommand([&] {
            if (chosen == selectAllItem)
                selectAll();
            else if (chosen == viewVoucherItem)
                viewVoucher();
        });
    });
}

// Prepares the dialog from the voucher the header dataset stands on: its date, and its state if
// temporary. Without a current voucher it takes the program's day and the draft state. The kind
// starts at the first entry in either case.
void VoucherMergeDialog::startFromCurrentVoucher()
{
    if (!DM)
        return;
    fb::Dataset &m = DM->sanad_m;
    const bool known = m.isOpen() && !m.isEmpty();
    DM->TD.C2Day = known ? int(m.asInt(u"DAT"_s)) : DM->TD.CDay;
    const bool temporary = known && m.asString(u"ATTR"_s).trimmed() == texts::stateTemporary();
    // The indexes follow VoucherMerge::states(), where draft is 0 and temporary is 1; a change of
    // order there must be made here too.
    stateChoice->setCurrentIndex(temporary ? 1 : 0);
    kindChoice->setCurrentIndex(0);
    okButton->setEnabled(false);
    // Keeps setDate() from firing dateChanged, whose handler would load the list a first time
    // before the call below loads it.
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(DM->TD.C2Day != 0 ? DM->TD.C2Day : TodayDate());
    loadList();
}

// Replaces the list by the vouchers of the stored date and the chosen state and kind, then selects
// all of them. It also runs after a merge, so the grid and the targets do not keep deleted
// vouchers.
void VoucherMergeDialog::loadList()
{
    if (!DM)
        return;
    const int date = DM->TD.C2Day;
    m_listed = VoucherMerge(environment()).vouchersOn(date, stateChoice->currentText(), kindChoice->currentText());
    if (m_listed.empty() && s_Main)
        s_Main->HintMessage(VoucherMerge::emptyListHint(date));
    else
        DM->TD.CNo = 0;
    // m_listed already holds the new vouchers while the grid still has the old rows. Unblocked,
    // clearing the selection would call selectionChanged(), which could index the new list with
    // old row numbers. The block lasts to the end of the method, selectAll() included.
    const QSignalBlocker quiet(vouchersGrid->view()->selectionModel());
    vouchersGrid->view()->clearSelection();
    listModel->setRowCount(0);
    // Rows are appended in the order of m_listed, so a source row number is also an index into it;
    // selectionChanged() and viewVoucher() depend on that.
    for (const auto &v : m_listed)
        listModel->appendRow(QList<QStandardItem *>{
            listCell(QString::number(v.shom), true), listCell(QString::number(v.reference), true),
            listCell(v.kind, false), listCell(v.description, false),
            listCell(v.debit.format(u"###,###,###,###,###"_s), true),
            listCell(v.credit.format(u"###,###,###,###,###"_s), true)});
    m_selectionOrder.clear();
    targetChoice->clear();
    okButton->setEnabled(false);
    selectAll();
}

// Moves to the nearest later date with something to merge. When there is none, a message is shown
// and the date and list stay as they were.
void VoucherMergeDialog::nextDate()
{
    if (!DM)
        return;
    // The search stays in the current voucher's year; the login year serves only when no voucher
    // is loaded.
    const int year = DM->sanad_m.isOpen() && !DM->sanad_m.isEmpty() ? int(DM->sanad_m.asInt(u"FYEAR"_s))
                                                                      : environment().fiscalYear();
    const int next = VoucherMerge(environment()).nextDateWithTwo(DM->TD.C2Day, year, stateChoice->currentText(),
                                                                 kindChoice->currentText());
    if (next == 0) {
        MainWindow::showMessage(u"سند ديگري جهت مشاهده وجود ندارد"_s, MsgErrorIn);
        return;
    }
    DM->TD.C2Day = next;
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(next);
    loadList();
}

// Selects all rows and resets the order to that of the list, by serial, whatever was clicked
// before. selectionChanged() is called directly because loadList() has the signal blocked when it
// comes here.
void VoucherMergeDialog::selectAll()
{
    vouchersGrid->view()->selectAll();
    m_selectionOrder.clear();
    for (const auto &v : m_listed)
        m_selectionOrder.push_back(v.code);
    selectionChanged();
    fillTargets();
}

// Brings m_selectionOrder in line with the grid. Qt reports the selected rows without the order of
// the clicks, so that order is carried over from the previous call, and it later decides the order
// in which merge() moves the vouchers.
void VoucherMergeDialog::selectionChanged()
{
    // Selection order: rows keep the order in which they were selected.
    QList<int> rows;
    for (const QModelIndex &i : vouchersGrid->view()->selectionModel()->selectedRows())
        rows << vouchersGrid->proxy()->mapToSource(i).row();
    std::vector<int> kept;
    // Codes still selected keep their places first, then new ones go to the end: with the order
    // 11, 14 and the rows of 12 and 14 now selected, 14 is kept and 12 follows, giving 14, 12.
    for (int code : m_selectionOrder)
        for (int r : rows)
            if (m_listed[size_t(r)].code == code)
                kept.push_back(code);
    for (int r : rows)
        if (std::find(kept.begin(), kept.end(), m_listed[size_t(r)].code) == kept.end())
            kept.push_back(m_listed[size_t(r)].code);
    m_selectionOrder = kept;
    vouchersGrid->setFooterText(u"SHRH"_s, u"تعداد سند انتخاب شده: "_s + QString::number(m_selectionOrder.size()));
    fillTargets();
}

std::vector<int> VoucherMergeDialog::selectedCodes() const
{
    return m_selectionOrder;
}

// Rebuilds the target list from the selection. An entry shows the serial but carries the code,
// since merge() and the database work with codes.
void VoucherMergeDialog::fillTargets()
{
    const int chosen = targetChoice->currentData().toInt();
    targetChoice->clear();
    for (int code : m_selectionOrder)
        for (const auto &v : m_listed)
            if (v.code == code)
                targetChoice->addItem(QString::number(v.shom), code);
    const int again = targetChoice->findData(chosen);
    // The earlier target is kept while it is still selected; otherwise the first entry is taken if
    // there are several, and none if there is only one. The index is set explicitly because
    // filling an empty combo box makes Qt choose entry 0 by itself.
    targetChoice->setCurrentIndex(again >= 0 ? again : (targetChoice->count() > 1 ? 0 : -1));
    okButton->setEnabled(targetChoice->currentIndex() >= 0 && m_selectionOrder.size() > 1);
}

void VoucherMergeDialog::viewVoucher()
{
    // Uses the current cell, not the selection. The proxy maps it to the source row, and with no
    // current cell this gives -1, which the check below catches.
    const int r = vouchersGrid->proxy()->mapToSource(vouchersGrid->view()->currentIndex()).row();
    if (r < 0 || r >= int(m_listed.size()))
        return;
    if (!s_Main || !s_Main->isChildOpen(u"H1C"_s)) {
        MainWindow::showMessage(u"پنجره سند حسابداري فعال نيست"_s, MsgErrorIn);
        return;
    }
    if (!VoucherWindowOpening::locateIfOpen(m_listed[size_t(r)].code) && s_Main)
        s_Main->HintMessage(u"سند مورد نظر پيدا نشد"_s);
}

void VoucherMergeDialog::merge()
{
    const std::vector<int> selected = selectedCodes();
    // Without a chosen target 0 is passed on, and VoucherMerge::merge() answers it with its own
    // refusal, so the message comes from one place.
    const int target = targetChoice->currentIndex() >= 0 ? targetChoice->currentData().toInt() : 0;
    VoucherMerge merge(environment());
    QProgressBar *bar = s_Main ? s_Main->progressBar : nullptr;
    if (bar && selected.size() > 1) {
        // The target itself is not moved, so four selected vouchers make three steps, and the last
        // progress call fills the bar.
        bar->setMaximum(int(selected.size()) - 1);
        bar->setValue(0);
    }
    merge.progress = [bar](int done) {
        if (bar) {
            bar->setValue(done);
            // Painted at once, because the merge blocks the event loop and an ordinary update
            // would not show until it had ended.
            bar->repaint();
        }
    };
    const VoucherToolOutcome out = merge.merge(selected, target);
    // Started after a failure too, so a bar that stopped halfway is also cleared.
    progressResetTimer->start();
    if (!out.done()) {
        MainWindow::showMessage(out.message, MsgErrorIn, out.status == VoucherToolOutcome::Status::Failed ? QString() : u"سند حسابداري"_s);
        // After a refusal the focus goes to the control that needs input: the target list, or the
        // grid when fewer than two vouchers are selected.
        if (target == 0)
            targetChoice->setFocus();
        else if (selected.size() < 2)
            vouchersGrid->view()->setFocus();
    } else if (DM) {
        // The refresh comes before locate(), since the merge has deleted headers and changed the
        // target's totals in the database.
        DM->sanad_m.refresh();
        DM->sanad_m.locate(u"CODE"_s, target);
        VoucherWindowOpening::locateIfOpen(target);
    }
    loadList();
}

// ---- swap ----

VoucherSwapDialog::VoucherSwapDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"RplcC"_s);
    setWindowTitle(u"جابجائي سند"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    SetHelpContext(this, 9020);
    currentSerialEdit = new QLineEdit(this);
    currentSerialEdit->setReadOnly(true);
    otherSerialEdit = new QLineEdit(this);
    vouchersGrid = listGrid(this, {u"سريال سند"_s, u"شرح خلاصه سند"_s});
    vouchersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    vouchersGrid->horizontalHeader()->setStretchLastSection(true);
    okButton = new QPushButton(u"جابجائي"_s, this);
    okButton->setEnabled(false);
    cancelButton = new QPushButton(u"انصراف"_s, this);
    auto *form = new QFormLayout;
    form->addRow(u"جابجائي سند شمارة "_s, currentSerialEdit);
    form->addRow(u"با سند"_s, otherSerialEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(vouchersGrid, 1);
    outer->addLayout(buttons);
    resize(520, 360);
    // textChanged also fires for setText(), so a double click on a candidate passes through
    // typedSerial() and enables the button just as typing does.
    connect(otherSerialEdit, &QLineEdit::textChanged, this, [this] { typedSerial(); });
    connect(vouchersGrid, &QTableWidget::doubleClicked, this, [this] {
        if (vouchersGrid->currentRow() >= 0)
            otherSerialEdit->setText(QString::number(m_candidates[size_t(vouchersGrid->currentRow())].shom));
    });
    connect(okButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { swap(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the current voucher and its swap candidates. False means there is nothing to swap, either
// because no voucher is loaded or, after a message, because no candidate was found.
bool VoucherSwapDialog::startFromCurrentVoucher()
{
    if (!DM || DM->sanad_m.isEmpty())
        return false;
    fb::Dataset &m = DM->sanad_m;
    m_code = int(m.asInt(u"CODE"_s));
    currentSerialEdit->setText(QString::number(m.asInt(u"SHOM"_s)));
    otherSerialEdit->clear();
    // Clearing the text does not disable the button, since typedSerial() ignores text that is not
    // a number, so it is done here.
    okButton->setEnabled(false);
    m_candidates = VoucherSwap(environment()).candidatesFor(m_code);
    vouchersGrid->setRowCount(int(m_candidates.size()));
    for (int r = 0; r < int(m_candidates.size()); ++r) {
        vouchersGrid->setItem(r, 0, cell(QString::number(m_candidates[size_t(r)].shom), true));
        vouchersGrid->setItem(r, 1, cell(m_candidates[size_t(r)].description, false));
    }
    if (m_candidates.empty()) {
        MainWindow::showMessage(VoucherSwap::noNeighbourMessage(int(m.asInt(u"DAT"_s))), MsgErrorIn);
        return false;
    }
    vouchersGrid->setCurrentCell(0, 0);
    return true;
}

void VoucherSwapDialog::typedSerial()
{
    bool ok = false;
    const qint64 serial = otherSerialEdit->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // Only a complete serial counts. With candidates 12 and 125, typing 1 disables the button, 12
    // selects the first and enables it, and 125 moves on to the second.
    for (int r = 0; r < int(m_candidates.size()); ++r)
        if (m_candidates[size_t(r)].shom == serial) {
            vouchersGrid->setCurrentCell(r, 0); // the typed voucher is the one swapped
            okButton->setEnabled(true);
            return;
        }
    okButton->setEnabled(false);
}

// The partner is the grid's current row, not the typed text. A refused swap leaves the dialog open
// for another choice; a completed one closes it.
void VoucherSwapDialog::swap()
{
    const int r = vouchersGrid->currentRow();
    if (r < 0 || r >= int(m_candidates.size()))
        return;
    const VoucherToolOutcome out = VoucherSwap(environment()).swap(m_code, m_candidates[size_t(r)].code);
    if (!out.done())
        MainWindow::showMessage(out.message, MsgErrorIn);
    // Done after a refusal as well, as the stored vouchers may differ from those loaded. The
    // voucher is found again by its code, which identifies it independently of its serial.
    if (DM) {
        DM->sanad_m.refresh();
        DM->sanad_m.locate(u"CODE"_s, m_code);
    }
    if (out.done())
        accept();
}
