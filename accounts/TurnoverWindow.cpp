/*
 * Shows the debit, credit and balance of a set of voucher rows in a modal dialog. showTurnover
 * passes a query to a replaceable shower, which by default hands it to one long-lived window;
 * showFor stores the query, and the show event then fills in the dates and runs the sums. The date
 * range is not kept here but in the data module's period: edited dates are written there and read
 * back for the sums, so a change made in this box outlasts it.
 */
#include "accounts/TurnoverWindow.h"

#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/RadioGroup.h"
#include "shell/EventGuard.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Starts on all rows, so the closing showDates hides the date boxes. Nothing is summed here, as
// there is no query yet.
TurnoverWindow::TurnoverWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"GrdsC"_s);
    setWindowTitle(u"گردش"_s);
    SetHelpContext(this, 9007);
    FormKeys::use(this);

    rangeChoice = new RadioGroup(u"برحسب"_s, {u"كليه مقادير"_s, u"برحسب تاريخ"_s}, 2, this);
    rangeChoice->setItemIndex(0);
    startDateLabel = new QLabel(u"از تاريخ"_s);
    endDateLabel = new QLabel(u"تا تاريخ"_s);
    startDateEdit = new QLineEdit;
    endDateEdit = new QLineEdit;
    for (QLineEdit *d : {startDateEdit, endDateEdit}) {
        // Each 9 demands a digit, so Qt holds back editingFinished while a date is incomplete.
        d->setInputMask(u"9999/99/99;_"_s);
        d->setLayoutDirection(Qt::LeftToRight);
        d->installEventFilter(this);
        connect(d, &QLineEdit::editingFinished, this, &TurnoverWindow::datesEdited);
    }
    computeButton = new QPushButton(u"محاسبه"_s);
    // An auto-default button becomes the dialog's default while it has the focus, taking that role
    // from the exit button.
    computeButton->setAutoDefault(true);
    exitButton = new QPushButton(u"خروج"_s);
    exitButton->setObjectName(u"BitBtn1"_s);
    exitButton->setDefault(true);
    debitEdit = new QLineEdit;
    creditEdit = new QLineEdit;
    balanceEdit = new QLineEdit;
    balanceSideEdit = new QLineEdit;
    for (QLineEdit *e : {debitEdit, creditEdit, balanceEdit, balanceSideEdit}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFocusPolicy(Qt::NoFocus);
        // Room for a fifteen-digit amount with its separators.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"999,999,999,999,999"_s) + 16);
    }

    rangeChoice->setObjectName(u"RadioGroup1"_s);
    startDateEdit->setObjectName(u"DBStart"_s);
    endDateEdit->setObjectName(u"DBEnd"_s);
    computeButton->setObjectName(u"BitBtn2"_s);
    debitEdit->setObjectName(u"MBedh"_s);
    creditEdit->setObjectName(u"MBest"_s);
    balanceEdit->setObjectName(u"MMand"_s);
    balanceSideEdit->setObjectName(u"MTash"_s);

    auto *g = new QGridLayout(this);
    g->addWidget(rangeChoice, 0, 0, 1, 4);
    g->addWidget(startDateLabel, 1, 0);
    g->addWidget(startDateEdit, 1, 1);
    g->addWidget(endDateLabel, 1, 2);
    g->addWidget(endDateEdit, 1, 3);
    g->addWidget(computeButton, 2, 3);
    g->addWidget(new QLabel(u"بدهكار"_s), 3, 0);
    g->addWidget(debitEdit, 3, 1);
    g->addWidget(new QLabel(u"بستانكار"_s), 3, 2);
    g->addWidget(creditEdit, 3, 3);
    g->addWidget(new QLabel(u"مانده"_s), 4, 0);
    g->addWidget(balanceEdit, 4, 1);
    g->addWidget(new QLabel(u"تشخيص"_s), 4, 2);
    g->addWidget(balanceSideEdit, 4, 3);
    g->addWidget(exitButton, 5, 3);

    connect(rangeChoice, &RadioGroup::clicked, this, &TurnoverWindow::setRangeChoice);
    connect(computeButton, &QPushButton::clicked, this, &TurnoverWindow::compute);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    showDates();
}

void TurnoverWindow::setQuery(const TurnoverQuery &q)
{
    m_query = q;
    setWindowTitle(q.caption);
}

void TurnoverWindow::showFor(const TurnoverQuery &q)
{
    // Must come before exec, whose show event already computes with m_query.
    setQuery(q);
    exec();
}

void TurnoverWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Refilled at every show, because the window lives on while the period may change elsewhere.
    // The choice of rows is kept from the last time.
    if (DM) {
        startDateEdit->setText(MaskDateInt(DM->TD.FDay));
        endDateEdit->setText(MaskDateInt(DM->TD.TDay));
    }
    compute();
}

void TurnoverWindow::setRangeChoice(int index)
{
    rangeChoice->setItemIndex(index);
    showDates();
    // Choosing dates only moves to the first one, so the old sums stay until the compute button is
    // pressed; choosing all rows sums at once.
    if (index == 1)
        startDateEdit->setFocus();
    else
        compute();
}

void TurnoverWindow::showDates()
{
    const bool byDate = rangeChoice->itemIndex() == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{startDateEdit, endDateEdit, startDateLabel, endDateLabel, computeButton})
        w->setVisible(byDate);
}

void TurnoverWindow::datesEdited()
{
    // The dates are the working period's: the reports start from them too.
    if (!DM)
        return;
    DM->TD.FDay = int(DateTextToInt(startDateEdit->text()));
    DM->TD.TDay = int(DateTextToInt(endDateEdit->text()));
    // Comes after both assignments, so that listeners find the new pair and not one new date
    // beside an old one.
    DM->TD.notify();
}

void TurnoverWindow::compute()
{
    if (!DM || m_query.condition.isEmpty())
        return;
    std::optional<std::pair<int, int>> range;
    if (rangeChoice->itemIndex() == 1) {
        // Takes in what the boxes show now, even if editingFinished has not come.
        datesEdited();
        range = std::make_pair(DM->TD.FDay, DM->TD.TDay);
    }
    TurnoverSums s;
    try {
        s = turnover::compute(DM->DB, m_query, range);
    } catch (const std::exception &e) {
        MainWindow::showMessage(ErrorSentence(e), MsgPlainError);
        return; // the amounts keep what they showed
    }
    debitEdit->setText(turnover::amountText(s.debit));
    creditEdit->setText(turnover::amountText(s.credit));
    // The sign is dropped here and told by the side box: debit 300 and credit 500 give -200, shown
    // as 200 with "بستانكار".
    balanceEdit->setText(turnover::amountText(s.balance().abs()));
    balanceSideEdit->setText(s.kindText());
}

bool TurnoverWindow::eventFilter(QObject *o, QEvent *e)
{
    if ((o == startDateEdit || o == endDateEdit) && e->type() == QEvent::MouseButtonDblClick && s_Main) {
        s_Main->pickDateInto(static_cast<QWidget *>(o));
        // Consumed, so the line edit does not also select text on the double click.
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
    // Built on the first call and shared by reference, so an assignment replaces it for all later
    // calls. The window is looked up only when this default runs.
    static std::function<void(const TurnoverQuery &)> shower = [](const TurnoverQuery &q) {
        turnoverWindow()->showFor(q);
    };
    return shower;
}

void showTurnover(const TurnoverQuery &q)
{
    // An emptied shower turns the call into a no-op; calling it would throw.
    if (turnoverShower())
        turnoverShower()(q);
}
