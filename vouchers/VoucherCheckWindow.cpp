#include "vouchers/VoucherToolCommand.h"
#include "vouchers/VoucherCheckWindow.h"

#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramFont.h"
#include "shell/ProgressWindow.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "vouchers/UnconfirmedVouchersWindow.h"
#include "vouchers/VoucherConfirmation.h"
#include "vouchers/VoucherWindowOpening.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

voucher::VoucherEnvironment &environment()
{
    return voucher::InstallVoucherRules(*DM).env;
}

QString dateText(int date)
{
    return FormatDateInt(date);
}

} // namespace

VoucherCheckWindow::VoucherCheckWindow(QWidget *parent)
    : ChildForm(u"SndConfirmC"_s, u"  کنترل و تائيد/قطعي سازي اسناد"_s, 137, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    DP1 = new PersianDateEdit(this);
    DP1->setObjectName(u"DP1"_s);
    Label_date = new QLabel(u"تائيد اسناد تا تاريخ :"_s, this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    CheckConfirm = new QCheckBox(u"کنترل مجدد اسناد تائيد و قطعي شده در محدوده مذکور"_s, this);
    CB_Control_Eft = new QCheckBox(u"کنترل ارتباط حسابها در سند افتتاحیه"_s, this);
    CB_Control_Ekh = new QCheckBox(u"کنترل ارتباط حسابها در سند اختتامیه"_s, this);
    CB_AAshar = new QCheckBox(u"کنترل ارقام اعشاری"_s, this);
    for (QCheckBox *b : {CheckConfirm, CB_Control_Eft, CB_Control_Ekh, CB_AAshar}) {
        b->setChecked(true);
        // A changed option asks for a new check before confirming or finalising.
        connect(b, &QCheckBox::clicked, this, [this] { BitBtn1->setEnabled(RadioGroup1->itemIndex() == 2); });
    }
    auto *kindsBox = new QGroupBox(u"نوع اسناد"_s, this);
    CheckListBox1 = new QListWidget(kindsBox);
    for (const QString &k : VoucherKinds::captions()) {
        auto *item = new QListWidgetItem(k, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    CheckListBox1->setMaximumHeight(CheckListBox1->sizeHintForRow(0) * 4 + 8);
    (new QVBoxLayout(kindsBox))->addWidget(CheckListBox1);
    RadioGroup1 = new RadioGroup(u"عمليات مورد نظر"_s,
                                 {u"تائيد اسناد"_s, u"قطعي سازي اسناد"_s, u"بازگرداني اسناد تائيد شده به مرحلة تنظيم"_s}, 1,
                                 this);
    RadioGroup1->setItemIndex(0);
    Button_Control = new QPushButton(u"كنترل اسناد"_s, this);
    BitBtn1 = new QPushButton(u"تائيد"_s, this);
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton(u"خروج"_s, this);
    // Named as the shared keys look them up: F9 presses "BitBtn1".
    Button_Control->setObjectName(u"Button_Control"_s);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2->setObjectName(u"BitBtn2"_s);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label_date);
    dateRow->addWidget(DP1);
    dateRow->addStretch(1);
    auto *options = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(CheckConfirm), static_cast<QWidget *>(CB_Control_Eft),
                       static_cast<QWidget *>(CB_Control_Ekh), static_cast<QWidget *>(CB_AAshar)})
        options->addWidget(w);
    options->addStretch(1);
    kindsBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *middle = new QHBoxLayout;
    middle->addLayout(options, 1);
    middle->addWidget(kindsBox, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button_Control);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(dateRow);
    outer->addWidget(Label1);
    outer->addWidget(Label2);
    outer->addLayout(middle);
    outer->addWidget(RadioGroup1);
    outer->addStretch(1); // a maximised window keeps its controls together at the top
    outer->addLayout(buttons);

    connect(DP1, &PersianDateEdit::dateChanged, this, [](qint64 d) {
        if (DM) {
            DM->TD.TDay = int(d);
            DM->TD.notify();
        }
    });
    connect(Button_Control, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { runCheck(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { runChosenOperation(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { RunVoucherToolCommand([this] { operationChosen(true); }); });
    operationChosen(false);
}

void VoucherCheckWindow::activated()
{
    ChildForm::activated();
    if (!DM || !DM->Connected())
        return;
    operationChosen(false);
    const QSignalBlocker quiet(DP1);
    DP1->setDate(DM->TD.TDay != 0 ? DM->TD.TDay : TodayDate());
}

int VoucherCheckWindow::chosenDate() const
{
    return int(DP1->date());
}

VoucherKinds VoucherCheckWindow::kinds() const
{
    VoucherKinds k;
    for (int i = 0; i < 4; ++i)
        k.checked[size_t(i)] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    return k;
}

VoucherCheck::Options VoucherCheckWindow::checkOptions() const
{
    VoucherCheck::Options o;
    o.endDate = chosenDate();
    o.recheckConfirmed = CheckConfirm->isChecked();
    o.openingLinks = CB_Control_Eft->isChecked();
    o.closingLinks = CB_Control_Ekh->isChecked();
    o.decimals = CB_AAshar->isChecked();
    o.kinds = kinds();
    if (voucher::VoucherRules *rules = DM ? voucher::VoucherRulesOf(*DM) : nullptr) {
        o.tcodLabel = rules->rows.tcodLabel();
        o.bcodLabel = rules->rows.bcodLabel();
    }
    return o;
}

void VoucherCheckWindow::operationChosen(bool byUser)
{
    const int op = RadioGroup1->itemIndex();
    static const QString dateCaptions[] = {u"تائيد اسناد تا تاريخ :"_s, u"قطعي سازي اسناد تا تاريخ :"_s,
                                           u"بازگرداني اسناد تائيد شده از تاريخ :"_s};
    static const QString actionCaptions[] = {u"تائيد"_s, u"قطعي"_s, u"بازگرداني"_s};
    Label_date->setText(dateCaptions[op < 0 ? 0 : op]);
    BitBtn1->setText(actionCaptions[op < 0 ? 0 : op]);
    Button_Control->setEnabled(op != 2);
    CheckListBox1->setEnabled(op != 1);
    if (op == 1)
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
    showLastVoucherDates();
    if (byUser)
        BitBtn1->setEnabled(op == 2);
}

void VoucherCheckWindow::showLastVoucherDates()
{
    if (!DM || !DM->Connected())
        return;
    try {
        VoucherConfirmation c(environment());
        Label1->setText(u"تاريخ آخرين سند وارد شده : "_s + dateText(c.lastDate()));
        const bool final = RadioGroup1->itemIndex() == 1;
        Label2->setText((final ? u"تاريخ آخرين سند قطعي شده : "_s : u"تاريخ آخرين سند تائيد شده : "_s)
                        + dateText(c.lastDateIn(final ? texts::stateFinal() : texts::stateConfirmed())));
    } catch (const std::exception &) {
    }
}

void VoucherCheckWindow::runCheck()
{
    const int date = chosenDate();
    if (const QString refusal = VoucherConfirmation::dateRefusal(date); !refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgErrorIn);
        DP1->setFocus();
        return;
    }
    if (MainWindow::showMessage(u"در صورت ادامه، اسناد تا تاريخ  "_s + dateText(date) + u" مورد بررسي قرار خواهند گرفت، ادامه ؟"_s,
                       MsgConfirmAsk)
        == MsgNo)
        return;
    VoucherCheck check(environment());
    ProcessCancelled = false;
    QElapsedTimer shown;
    bool progressOpen = false;
    LoopGuard guard(this);
    check.progress = [&](qint64 shom) {
        // The label follows every fifth of a second; messages run after every voucher.
        if (!progressOpen || shown.elapsed() > 200) {
            HProgressC()->StartProcess(u"کنترل سند شماره "_s + QString::number(shom), 0);
            progressOpen = true;
            shown.start();
        }
        PumpMessages();
        return !ProcessCancelled;
    };
    const VoucherCheck::Result result = check.run(checkOptions());
    if (progressOpen)
        HProgressC()->EndProcess(!result.cancelled);
    m_errors = result.lines;
    const VoucherCheck::Verdict verdict = VoucherCheck::verdictOf(result, CanRight6);
    // Only a clean run of a manager opens the way to confirming or finalising.
    BitBtn1->setEnabled(verdict.enableConfirm || RadioGroup1->itemIndex() == 2);
    if (verdict.offerList) {
        if (MainWindow::showMessage(verdict.text, verdict.kind) == MsgNo)
            return;
        if (!s_Main)
            return;
        auto *list = qobject_cast<VoucherErrorListWindow *>(s_Main->childWindow(u"ViewErrorSanadC"_s));
        if (!list) {
            s_Main->openChild(u"ViewErrorSanadC"_s, this);
            list = qobject_cast<VoucherErrorListWindow *>(s_Main->childWindow(u"ViewErrorSanadC"_s));
        }
        if (list) {
            list->setLines(m_errors);
            list->show();
            list->raise();
        }
        return;
    }
    MainWindow::showMessage(verdict.text, verdict.kind);
}

void VoucherCheckWindow::refreshHeaderTable()
{
    if (DM && DM->sanad_m.isOpen() && DM->sanad_m.state() == fb::DatasetState::Browse) {
        try {
            DM->sanad_m.refresh();
        } catch (const std::exception &) {
        }
    }
}

void VoucherCheckWindow::runChosenOperation()
{
    const int date = chosenDate();
    if (const QString refusal = VoucherConfirmation::dateRefusal(date); !refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgErrorIn);
        DP1->setFocus();
        return;
    }
    // However the operation ends, the voucher table and the last dates shown
    // follow what the database now holds.
    struct Refresh {
        VoucherCheckWindow *w;
        ~Refresh()
        {
            w->refreshHeaderTable();
            w->showLastVoucherDates();
        }
    } refresh{this};
    VoucherConfirmation c(environment());
    VoucherToolOutcome out;
    switch (RadioGroup1->itemIndex()) {
    case 0:
        if (MainWindow::showMessage(u"در صورت ادامه، اسناد تا تاريخ  "_s + dateText(date)
                               + u" در وضعيت تائيد شده قرار خواهند گرفت ، ادامه ؟"_s,
                           MsgConfirmAsk)
            == MsgNo)
            return;
        out = c.confirmUpTo(date, kinds());
        break;
    case 1:
        while (!FlagConfirmDontCare && c.draftsUpTo(date)) {
            if (MainWindow::showMessage(u"اسناد تائيد نشده در محدوده مورد نظر جهت قطعي سازي وجود دارند ، ادامه ؟ "_s, MsgWarningAsk)
                == MsgNo)
                return;
            if (auto *list = UnconfirmedVouchersWindow::instance()) {
                list->setRangeEnd(date);
                list->show();
                list->raise();
            }
        }
        if (MainWindow::showMessage(u"در صورت ادامه ، اسناد تا تاريخ  "_s + dateText(date)
                               + u" در وضعيت قطعي شده قرار خواهند گرفت ، ادامه ؟"_s,
                           MsgWarningAsk)
            == MsgNo)
            return;
        out = c.finaliseUpTo(date, FlagConfirmDontCare);
        break;
    default:
        if (c.finalFrom(date)) {
            MainWindow::showMessage(u"بعلت وجود اسناد قطعي در محدوده مورد نظر، بازگرداني امكانپذير نيست"_s, MsgErrorIn);
            return;
        }
        if (MainWindow::showMessage(u"در صورت ادامه ، اسناد از تاريخ  "_s + dateText(date) + u" بازگرداني خواهند شد ، ادامه ؟"_s,
                           MsgWarningAsk)
            == MsgNo)
            return;
        out = c.revertFrom(date, kinds());
        break;
    }
    MainWindow::showMessage(out.message, out.messageKind);
}

void VoucherCheckWindow::closeEvent(QCloseEvent *e)
{
    if (LoopGuard::deferClose(this, e))
        return;
    ChildForm::closeEvent(e);
}

// ---- the error list ----

VoucherErrorListWindow::VoucherErrorListWindow(QWidget *parent)
    : ChildForm(u"ViewErrorSanadC"_s, u"گزارش خطا"_s, 9030, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({u"شرح خطا"_s});
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(m_proxy);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->sortByColumn(-1, Qt::AscendingOrder);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    FilterBox = new QLineEdit(this);
    FilterBox->setPlaceholderText(u"فيلتر"_s);
    connect(FilterBox, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    BitBtn1 = new QPushButton(u"مشاهده سند حسابداري مرتبط با خطا"_s, this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { openVoucherOfLine(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { RunVoucherToolCommand([this] { openVoucherOfLine(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        QAction *go = menu.addAction(u"مشاهده سند حسابداري مرتبط با خطا"_s);
        if (menu.exec(DBGrid1->viewport()->mapToGlobal(p)) == go)
            RunVoucherToolCommand([this] { openVoucherOfLine(); });
    });
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(FilterBox);
    outer->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(BitBtn1);
    row->addStretch(1);
    outer->addLayout(row);
    resize(720, 420);
}

void VoucherErrorListWindow::setLines(const std::vector<VoucherCheck::ErrorLine> &lines)
{
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        auto *item = new QStandardItem(lines[size_t(i)].text);
        item->setData(lines[size_t(i)].code, Qt::UserRole + 1);
        item->setData(lines[size_t(i)].radif, Qt::UserRole + 2);
        m_model->setItem(i, 0, item);
    }
    if (!lines.empty())
        DBGrid1->setCurrentIndex(m_proxy->index(0, 0));
}

int VoucherErrorListWindow::lineCount() const
{
    return m_proxy->rowCount();
}

void VoucherErrorListWindow::openVoucherOfLine()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    const int code = current.data(Qt::UserRole + 1).toInt();
    const int srt = current.data(Qt::UserRole + 2).toInt();
    const QString refusal = VoucherWindowOpening::show(code, srt, this);
    if (!refusal.isEmpty())
        MainWindow::showMessage(refusal, MsgErrorIn);
}

void VoucherErrorListWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ChildForm::keyPressEvent(e);
}
