#include "accounts/TurnoverWindow.h"

#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/RadioGroup.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

TurnoverWindow::TurnoverWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"GrdsC"_s);
    setWindowTitle(u"گردش"_s);
    SetHelpContext(this, 9007);
    FormKeys::use(this);

    RadioGroup1 = new RadioGroup(u"برحسب"_s, {u"كليه مقادير"_s, u"برحسب تاريخ"_s}, 2, this);
    RadioGroup1->setItemIndex(0);
    LStart = new QLabel(u"از تاريخ"_s);
    LEnd = new QLabel(u"تا تاريخ"_s);
    DBStart = new QLineEdit;
    DBEnd = new QLineEdit;
    for (QLineEdit *d : {DBStart, DBEnd}) {
        d->setInputMask(u"9999/99/99;_"_s);
        d->setLayoutDirection(Qt::LeftToRight);
        d->installEventFilter(this);
        connect(d, &QLineEdit::editingFinished, this, &TurnoverWindow::datesEdited);
    }
    BitBtn2 = new QPushButton(u"محاسبه"_s);
    BitBtn2->setAutoDefault(true);
    BitBtn1 = new QPushButton(u"خروج"_s);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    MBedh = new QLineEdit;
    MBest = new QLineEdit;
    MMand = new QLineEdit;
    MTash = new QLineEdit;
    for (QLineEdit *e : {MBedh, MBest, MMand, MTash}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        // Room for a fifteen-digit amount with its separators.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"999,999,999,999,999"_s) + 16);
    }

    auto *g = new QGridLayout(this);
    g->addWidget(RadioGroup1, 0, 0, 1, 4);
    g->addWidget(LStart, 1, 0);
    g->addWidget(DBStart, 1, 1);
    g->addWidget(LEnd, 1, 2);
    g->addWidget(DBEnd, 1, 3);
    g->addWidget(BitBtn2, 2, 3);
    g->addWidget(new QLabel(u"بدهكار"_s), 3, 0);
    g->addWidget(MBedh, 3, 1);
    g->addWidget(new QLabel(u"بستانكار"_s), 3, 2);
    g->addWidget(MBest, 3, 3);
    g->addWidget(new QLabel(u"مانده"_s), 4, 0);
    g->addWidget(MMand, 4, 1);
    g->addWidget(new QLabel(u"تشخيص"_s), 4, 2);
    g->addWidget(MTash, 4, 3);
    g->addWidget(BitBtn1, 5, 3);

    connect(RadioGroup1, &RadioGroup::clicked, this, &TurnoverWindow::setRangeChoice);
    connect(BitBtn2, &QPushButton::clicked, this, &TurnoverWindow::compute);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    showDates();
}

void TurnoverWindow::setQuery(const TurnoverQuery &q)
{
    m_query = q;
    setWindowTitle(q.caption);
}

void TurnoverWindow::showFor(const TurnoverQuery &q)
{
    setQuery(q);
    exec();
}

void TurnoverWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (DM) {
        DBStart->setText(MaskDateInt(DM->TD.FDay));
        DBEnd->setText(MaskDateInt(DM->TD.TDay));
    }
    compute();
}

void TurnoverWindow::setRangeChoice(int index)
{
    RadioGroup1->setItemIndex(index);
    showDates();
    if (index == 1)
        DBStart->setFocus();
    else
        compute();
}

void TurnoverWindow::showDates()
{
    const bool byDate = RadioGroup1->itemIndex() == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{DBStart, DBEnd, LStart, LEnd, BitBtn2})
        w->setVisible(byDate);
}

void TurnoverWindow::datesEdited()
{
    // The dates are the working period's: the reports start from them too.
    if (!DM)
        return;
    DM->TD.FDay = int(DateTextToInt(DBStart->text()));
    DM->TD.TDay = int(DateTextToInt(DBEnd->text()));
    DM->TD.notify();
}

void TurnoverWindow::compute()
{
    if (!DM || m_query.condition.isEmpty())
        return;
    std::optional<std::pair<int, int>> range;
    if (RadioGroup1->itemIndex() == 1) {
        datesEdited();
        range = std::make_pair(DM->TD.FDay, DM->TD.TDay);
    }
    TurnoverSums s;
    try {
        s = turnover::compute(DM->DB, m_query, range);
    } catch (const std::exception &e) {
        MainWindow::showMessage(QString::fromLocal8Bit(e.what()), MsgPlainError);
        return; // the amounts keep what they showed
    }
    MBedh->setText(turnover::amountText(s.debit));
    MBest->setText(turnover::amountText(s.credit));
    MMand->setText(turnover::amountText(s.balance().abs()));
    MTash->setText(s.kindText());
}

bool TurnoverWindow::eventFilter(QObject *o, QEvent *e)
{
    if ((o == DBStart || o == DBEnd) && e->type() == QEvent::MouseButtonDblClick && s_Main) {
        s_Main->Pickdate(static_cast<QWidget *>(o));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

TurnoverWindow *turnoverWindow()
{
    return longLivedWindow<TurnoverWindow>(u"GrdsC"_s);
}

std::function<void(const TurnoverQuery &)> &turnoverShower()
{
    static std::function<void(const TurnoverQuery &)> shower = [](const TurnoverQuery &q) {
        turnoverWindow()->showFor(q);
    };
    return shower;
}

void showTurnover(const TurnoverQuery &q)
{
    if (turnoverShower())
        turnoverShower()(q);
}
