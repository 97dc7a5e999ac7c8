/*
 * Builds the dialog and turns its boxes into the range and layout that VoucherBatchPrint takes.
 * Serials are read from their boxes at print time, but dates take another path: a picked date is
 * written to the working period in DM->TD, and range() reads it from there. showEvent() fills the
 * date boxes from that same period, which is shared state and not the dialog's own.
 */
#include "printing/VoucherBatchPrintDialog.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "printing/GuardedCommand.h"
#include "shell/PersianDateEdit.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VoucherBatchPrintDialog::VoucherBatchPrintDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"چاپ سند حسابداري"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *box = new QVBoxLayout(this);
    m_rangeKindChoice = new RadioGroup(u"چاپ بر حسب"_s, {u"شماره سند"_s, u"تاريخ سند"_s}, 2, this);
    m_rangeKindChoice->setItemIndex(0);
    box->addWidget(m_rangeKindChoice);
    auto *rangeBox = new QGroupBox(u"محدوده چاپ"_s, this);
    auto *grid = new QGridLayout(rangeBox);
    lfrom = new QLabel(rangeBox);
    lto = new QLabel(rangeBox);
    s_shom = new QLineEdit(rangeBox);
    e_shom = new QLineEdit(rangeBox);
    // Up to six digits, Latin or Persian, or none: six is the width of 999999, the bound that
    // stands in for an empty upper box.
    for (QLineEdit *e : {s_shom, e_shom})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9۰-۹]{0,6}"_s), e));
    DBStart = new PersianDateEdit(rangeBox);
    DBEnd = new PersianDateEdit(rangeBox);
    grid->addWidget(lfrom, 0, 0);
    grid->addWidget(s_shom, 0, 1);
    grid->addWidget(DBStart, 0, 2);
    grid->addWidget(lto, 1, 0);
    grid->addWidget(e_shom, 1, 1);
    grid->addWidget(DBEnd, 1, 2);
    box->addWidget(rangeBox);
    m_layoutChoice = new RadioGroup(u"فرم چاپ"_s, {u"خلاصه"_s, u"استاندارد (جزءمعين)"_s, u"استاندارد (کل)"_s}, 1, this);
    m_layoutChoice->setItemIndex(0);
    box->addWidget(m_layoutChoice);
    auto *buttons = new QHBoxLayout;
    auto *BitPrint = new QPushButton(u"چاپ "_s, this);
    auto *exitButton = new QPushButton(u"خروج"_s, this);
    buttons->addWidget(BitPrint);
    buttons->addWidget(exitButton);
    box->addLayout(buttons);
    setObjectName(u"snd_prnC"_s);
    for (auto [w, name] : {std::pair<QWidget *, const char *>{m_rangeKindChoice, "RadioGroup1"}, {m_layoutChoice, "RadioGroup2"},
                           {s_shom, "s_shom"}, {e_shom, "e_shom"}, {DBStart, "DBStart"}, {DBEnd, "DBEnd"},
                           {lfrom, "lfrom"}, {lto, "lto"}, {BitPrint, "BitPrint"}, {exitButton, "BitBtn3"}})
        w->setObjectName(QLatin1String(name));
    // The inputs' popup PMMove: Enter goes on to the next field.
    auto *moves = new QMenu(this);
    moves->setObjectName(u"PMMove"_s);
    QAction *nextField = moves->addAction(u"فيلد بعدي"_s);
    nextField->setObjectName(u"MNextfield"_s);
    nextField->setShortcut(QKeySequence(Qt::Key_Return));
    // The four inputs share one action; with this context it fires for the input that has the
    // focus, so Return on the buttons is not taken.
    nextField->setShortcutContext(Qt::WidgetShortcut);
    connect(nextField, &QAction::triggered, this, [this] { focusNextChild(); });
    for (QWidget *input : {static_cast<QWidget *>(s_shom), static_cast<QWidget *>(e_shom),
                           static_cast<QWidget *>(DBStart), static_cast<QWidget *>(DBEnd)}) {
        input->addAction(nextField);
        input->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(BitPrint, &QPushButton::clicked, this, &VoucherBatchPrintDialog::printClicked);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_rangeKindChoice, &RadioGroup::clicked, this, &VoucherBatchPrintDialog::modeChanged);
    // The picked dates are the working period.
    connect(DBStart, &PersianDateEdit::dateChanged, this, [this] {
        // Eight digits mean a full yyyymmdd value, such as 14020115; a shorter one, or 0, leaves
        // the working period as it was.
        if (DM && DBStart->date() > 9999999)
            DM->TD.FDay = int(DBStart->date());
    });
    connect(DBEnd, &PersianDateEdit::dateChanged, this, [this] {
        if (DM && DBEnd->date() > 9999999)
            DM->TD.TDay = int(DBEnd->date());
    });
    // Index 0 was chosen before the signal was connected, so this call sets the first captions and
    // visibility.
    modeChanged(0);
}

void VoucherBatchPrintDialog::modeChanged(int index)
{
    const bool byDate = index == 1;
    s_shom->setVisible(!byDate);
    e_shom->setVisible(!byDate);
    DBStart->setVisible(byDate);
    DBEnd->setVisible(byDate);
    lfrom->setText(byDate ? u"از:"_s : u"از شماره :"_s);
    lto->setText(byDate ? u"تا:"_s : u"تا شماره :"_s);
}

void VoucherBatchPrintDialog::showEvent(QShowEvent *event)
{
    // Done at each showing, so a period changed elsewhere in the meantime reaches the boxes.
    if (DM) {
        DBStart->setDate(DM->TD.FDay);
        DBEnd->setDate(DM->TD.TDay);
    }
    QDialog::showEvent(event);
}

VoucherBatchRange VoucherBatchPrintDialog::range() const
{
    VoucherBatchRange r;
    r.byDate = m_rangeKindChoice->itemIndex() == 1;
    r.fromSerial = s_shom->text();
    r.toSerial = e_shom->text();
    // Taken from the working period, so an incomplete entry leaves the last full date in force.
    // Both pairs are handed over and byDate decides which one counts; without DM, 0 leaves the
    // bound open.
    r.fromDate = DM ? DM->TD.FDay : 0;
    r.toDate = DM ? DM->TD.TDay : 0;
    return r;
}

VoucherBatchLayout VoucherBatchPrintDialog::layout() const
{
    // The indexes follow the captions given to m_layoutChoice in the constructor. This method
    // hides QWidget::layout(), so code that wants the dialog's QLayout must name the base class.
    switch (m_layoutChoice->itemIndex()) {
    case 1: return VoucherBatchLayout::StandardBySubsidiary;
    case 2: return VoucherBatchLayout::StandardByGeneral;
    default: return VoucherBatchLayout::Summary;
    }
}

void VoucherBatchPrintDialog::printClicked()
{
    if (!DM)
        return;
    // The printer object is made for this click and checks the edit state of sanad_m as it is now.
    // The result is dropped because print() shows its refusals itself; the dialog stays open for
    // another range.
    guardedDb([&] { VoucherBatchPrint(DM->DB, &DM->sanad_m).print(range(), layout(), Session().year(), this); });
}
