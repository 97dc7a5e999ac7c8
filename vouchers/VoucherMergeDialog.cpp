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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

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

} // namespace

VoucherMergeDialog::VoucherMergeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"EdghamC"_s);
    setWindowTitle(u"ادغام اسناد حسابداري"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    SetHelpContext(this, 9006);
    DP1 = new PersianDateEdit(this);
    ComboBoxAttr = new QComboBox(this);
    ComboBoxAttr->addItems(VoucherMerge::states());
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(VoucherMerge::kinds());
    DBGrid1 = listGrid(this, {u"سريال سند"_s, u"عطف"_s, u"نوع سند"_s, u"شرح خلاصه سند"_s, u"جمع بدهکار"_s, u"جمع بستانکار"_s});
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    SelectionCount = new QLabel(this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(ComboBox2->fontMetrics().horizontalAdvance(u"0000000000"_s) + 40);
    Label2 = new QLabel(u"جهت ادغام، ابتدا اسناد مورد نظر را انتخاب، سپس کليد ادغام را فشار دهيد"_s, this);
    BitOK = new QPushButton(u"ادغام اسناد انتخاب شده"_s, this);
    BitOK->setEnabled(false);
    BitCancel = new QPushButton(u"خروج"_s, this);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [] {
        if (s_Main && s_Main->ProgressBar1)
            s_Main->ProgressBar1->setValue(0);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"تاريخ"_s, this));
    top->addWidget(DP1);
    top->addWidget(new QLabel(u"وضعيت"_s, this));
    top->addWidget(ComboBoxAttr);
    top->addWidget(new QLabel(u"نوع سند"_s, this));
    top->addWidget(ComboBox1);
    top->addStretch(1);
    auto *target = new QHBoxLayout;
    target->addWidget(new QLabel(u"ادغام در سند با سريال "_s, this));
    target->addWidget(ComboBox2);
    target->addStretch(1);
    target->addWidget(BitOK);
    target->addWidget(BitCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(DBGrid1, 1);
    outer->addWidget(SelectionCount);
    outer->addWidget(Label2);
    outer->addLayout(target);
    resize(860, 460);

    connect(DP1, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM)
            DM->TD.C2Day = int(d);
        RunVoucherToolCommand([this] { loadList(); });
    });
    connect(ComboBoxAttr, &QComboBox::activated, this, [this] { RunVoucherToolCommand([this] { loadList(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { RunVoucherToolCommand([this] { nextDate(); }); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { BitOK->setEnabled(ComboBox2->currentIndex() >= 0); });
    connect(BitOK, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { merge(); }); });
    connect(BitCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::doubleClicked, this, [this] { RunVoucherToolCommand([this] { viewVoucher(); }); });
    auto *all = new QShortcut(QKeySequence(u"Ctrl+A"_s), this);
    connect(all, &QShortcut::activated, this, [this] { selectAll(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        QAction *n1 = menu.addAction(u"انتخاب همه"_s);
        n1->setShortcut(QKeySequence(u"Ctrl+A"_s));
        QAction *n2 = menu.addAction(u"مشاهده سند حسابداري"_s);
        QAction *chosen = menu.exec(DBGrid1->viewport()->mapToGlobal(p));
        RunVoucherToolCommand([&] {
            if (chosen == n1)
                selectAll();
            else if (chosen == n2)
                viewVoucher();
        });
    });
}

void VoucherMergeDialog::startFromCurrentVoucher()
{
    if (!DM)
        return;
    fb::Dataset &m = DM->sanad_m;
    const bool known = m.isOpen() && !m.isEmpty();
    DM->TD.C2Day = known ? int(m.asInt(u"DAT"_s)) : DM->TD.CDay;
    const bool temporary = known && m.asString(u"ATTR"_s).trimmed() == texts::stateTemporary();
    ComboBoxAttr->setCurrentIndex(temporary ? 1 : 0);
    ComboBox1->setCurrentIndex(0);
    BitOK->setEnabled(false);
    const QSignalBlocker quiet(DP1);
    DP1->setDate(DM->TD.C2Day != 0 ? DM->TD.C2Day : TodayDate());
    loadList();
}

void VoucherMergeDialog::loadList()
{
    if (!DM)
        return;
    const int date = DM->TD.C2Day;
    m_listed = VoucherMerge(environment()).vouchersOn(date, ComboBoxAttr->currentText(), ComboBox1->currentText());
    if (m_listed.empty() && s_Main)
        s_Main->HintMessage(VoucherMerge::emptyListHint(date));
    else
        DM->TD.CNo = 0;
    const QSignalBlocker quiet(DBGrid1->selectionModel());
    DBGrid1->clearSelection();
    DBGrid1->setRowCount(int(m_listed.size()));
    for (int r = 0; r < int(m_listed.size()); ++r) {
        const auto &v = m_listed[size_t(r)];
        DBGrid1->setItem(r, 0, cell(QString::number(v.shom), true));
        DBGrid1->setItem(r, 1, cell(QString::number(v.reference), true));
        DBGrid1->setItem(r, 2, cell(v.kind, false));
        DBGrid1->setItem(r, 3, cell(v.description, false));
        DBGrid1->setItem(r, 4, cell(v.debit.format(u"###,###,###,###,###"_s), true));
        DBGrid1->setItem(r, 5, cell(v.credit.format(u"###,###,###,###,###"_s), true));
    }
    m_selectionOrder.clear();
    ComboBox2->clear();
    BitOK->setEnabled(false);
    selectAll();
}

void VoucherMergeDialog::nextDate()
{
    if (!DM)
        return;
    const int year = DM->sanad_m.isOpen() && !DM->sanad_m.isEmpty() ? int(DM->sanad_m.asInt(u"FYEAR"_s))
                                                                      : environment().fiscalYear();
    const int next = VoucherMerge(environment()).nextDateWithTwo(DM->TD.C2Day, year, ComboBoxAttr->currentText(),
                                                                 ComboBox1->currentText());
    if (next == 0) {
        MainWindow::showMessage(u"سند ديگري جهت مشاهده وجود ندارد"_s, MsgErrorIn);
        return;
    }
    DM->TD.C2Day = next;
    const QSignalBlocker quiet(DP1);
    DP1->setDate(next);
    loadList();
}

void VoucherMergeDialog::selectAll()
{
    DBGrid1->selectAll();
    m_selectionOrder.clear();
    for (const auto &v : m_listed)
        m_selectionOrder.push_back(v.code);
    selectionChanged();
    fillTargets();
}

void VoucherMergeDialog::selectionChanged()
{
    // Selection order: rows keep the order in which they were selected.
    QList<int> rows;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        rows << i.row();
    std::vector<int> kept;
    for (int code : m_selectionOrder)
        for (int r : rows)
            if (m_listed[size_t(r)].code == code)
                kept.push_back(code);
    for (int r : rows)
        if (std::find(kept.begin(), kept.end(), m_listed[size_t(r)].code) == kept.end())
            kept.push_back(m_listed[size_t(r)].code);
    m_selectionOrder = kept;
    SelectionCount->setText(u"تعداد سند انتخاب شده: "_s + QString::number(m_selectionOrder.size()));
    fillTargets();
}

std::vector<int> VoucherMergeDialog::selectedCodes() const
{
    return m_selectionOrder;
}

void VoucherMergeDialog::fillTargets()
{
    const int chosen = ComboBox2->currentData().toInt();
    ComboBox2->clear();
    for (int code : m_selectionOrder)
        for (const auto &v : m_listed)
            if (v.code == code)
                ComboBox2->addItem(QString::number(v.shom), code);
    const int again = ComboBox2->findData(chosen);
    ComboBox2->setCurrentIndex(again >= 0 ? again : (ComboBox2->count() > 1 ? 0 : -1));
    BitOK->setEnabled(ComboBox2->currentIndex() >= 0 && m_selectionOrder.size() > 1);
}

void VoucherMergeDialog::viewVoucher()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_listed.size()))
        return;
    if (!s_Main || !s_Main->MdiIsVisible(u"H1C"_s)) {
        MainWindow::showMessage(u"پنجره سند حسابداري فعال نيست"_s, MsgErrorIn);
        return;
    }
    if (!VoucherWindowOpening::locateIfOpen(m_listed[size_t(r)].code) && s_Main)
        s_Main->HintMessage(u"سند مورد نظر پيدا نشد"_s);
}

void VoucherMergeDialog::merge()
{
    const std::vector<int> selected = selectedCodes();
    const int target = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toInt() : 0;
    VoucherMerge merge(environment());
    QProgressBar *bar = s_Main ? s_Main->ProgressBar1 : nullptr;
    if (bar && selected.size() > 1) {
        bar->setMaximum(int(selected.size()) - 1);
        bar->setValue(0);
    }
    merge.progress = [bar](int done) {
        if (bar) {
            bar->setValue(done);
            bar->repaint();
        }
    };
    const VoucherToolOutcome out = merge.merge(selected, target);
    Timer1->start();
    if (!out.done()) {
        MainWindow::showMessage(out.message, MsgErrorIn, out.status == VoucherToolOutcome::Status::Failed ? QString() : u"سند حسابداري"_s);
        if (target == 0)
            ComboBox2->setFocus();
        else if (selected.size() < 2)
            DBGrid1->setFocus();
    } else if (DM) {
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
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setReadOnly(true);
    MaskEdit2 = new QLineEdit(this);
    DBGrid1 = listGrid(this, {u"سريال سند"_s, u"شرح خلاصه سند"_s});
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    BitOK = new QPushButton(u"جابجائي"_s, this);
    BitOK->setEnabled(false);
    BitCancel = new QPushButton(u"انصراف"_s, this);
    auto *form = new QFormLayout;
    form->addRow(u"جابجائي سند شمارة "_s, MaskEdit1);
    form->addRow(u"با سند"_s, MaskEdit2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitOK);
    buttons->addWidget(BitCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(DBGrid1, 1);
    outer->addLayout(buttons);
    resize(520, 360);
    connect(MaskEdit2, &QLineEdit::textChanged, this, [this] { typedSerial(); });
    connect(DBGrid1, &QTableWidget::doubleClicked, this, [this] {
        if (DBGrid1->currentRow() >= 0)
            MaskEdit2->setText(QString::number(m_candidates[size_t(DBGrid1->currentRow())].shom));
    });
    connect(BitOK, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { swap(); }); });
    connect(BitCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool VoucherSwapDialog::startFromCurrentVoucher()
{
    if (!DM || DM->sanad_m.isEmpty())
        return false;
    fb::Dataset &m = DM->sanad_m;
    m_code = int(m.asInt(u"CODE"_s));
    MaskEdit1->setText(QString::number(m.asInt(u"SHOM"_s)));
    MaskEdit2->clear();
    BitOK->setEnabled(false);
    m_candidates = VoucherSwap(environment()).candidatesFor(m_code);
    DBGrid1->setRowCount(int(m_candidates.size()));
    for (int r = 0; r < int(m_candidates.size()); ++r) {
        DBGrid1->setItem(r, 0, cell(QString::number(m_candidates[size_t(r)].shom), true));
        DBGrid1->setItem(r, 1, cell(m_candidates[size_t(r)].description, false));
    }
    if (m_candidates.empty()) {
        MainWindow::showMessage(VoucherSwap::noNeighbourMessage(int(m.asInt(u"DAT"_s))), MsgErrorIn);
        return false;
    }
    DBGrid1->setCurrentCell(0, 0);
    return true;
}

void VoucherSwapDialog::typedSerial()
{
    bool ok = false;
    const qint64 serial = MaskEdit2->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    for (int r = 0; r < int(m_candidates.size()); ++r)
        if (m_candidates[size_t(r)].shom == serial) {
            DBGrid1->setCurrentCell(r, 0); // the typed voucher is the one swapped
            BitOK->setEnabled(true);
            return;
        }
    BitOK->setEnabled(false);
}

void VoucherSwapDialog::swap()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_candidates.size()))
        return;
    const VoucherToolOutcome out = VoucherSwap(environment()).swap(m_code, m_candidates[size_t(r)].code);
    if (!out.done())
        MainWindow::showMessage(out.message, MsgErrorIn);
    if (DM) {
        DM->sanad_m.refresh();
        DM->sanad_m.locate(u"CODE"_s, m_code);
    }
    if (out.done())
        accept();
}
