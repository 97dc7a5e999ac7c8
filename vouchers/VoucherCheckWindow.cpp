/*
 * Lets the user check the vouchers up to a date, then confirm, finalise or revert them, and lists
 * the defects found in a second window. VoucherCheck and VoucherConfirmation do the work; the code
 * here gathers options, asks the questions and shows the outcome. The radio index (0 confirm, 1
 * finalise, 2 revert) steers the captions, the enabled controls and the operation run. For 0 and 1
 * the operation button waits for a check whose verdict enables it; 2 needs no check. Each defect
 * keeps its voucher code and row number in the list, so a line can open its voucher.
 */
#include "vouchers/VoucherToolCommand.h"
#include "vouchers/VoucherCheckWindow.h"

#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "mainwindow/MainWindow.h"
#include "printing/ModelPrintSource.h"
#include "printing/PrintManager.h"
#include "shell/GridHelpers.h"
#include "shell/GridRowNavigator.h"
#include "shell/PelGrid.h"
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
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace texts = voucher::texts;

namespace {

// Dereferences DM without a test, so the data module must exist before this is called. Both the
// check and the confirmation calls get their environment here and so work on the same voucher
// rules.
voucher::VoucherEnvironment &environment()
{
    return voucher::InstallVoucherRules(*DM).env;
}

QString dateText(int date)
{
    return FormatDateInt(date);
}

} // namespace

// Builds the controls with all options and kinds ticked and confirming as the chosen operation.
// The operation button starts disabled, since no check has run yet.
VoucherCheckWindow::VoucherCheckWindow(QWidget *parent)
    : ChildForm(u"SndConfirmC"_s, u"  کنترل و تائيد/قطعي سازي اسناد"_s, 137, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    dateEdit = new PersianDateEdit(this);
    dateEdit->setObjectName(u"DP1"_s);
    dateLabel = new QLabel(u"تائيد اسناد تا تاريخ :"_s, this);
    lastEnteredLabel = new QLabel(this);
    lastConfirmedLabel = new QLabel(this);
    recheckConfirmedBox = new QCheckBox(u"کنترل مجدد اسناد تائيد و قطعي شده در محدوده مذکور"_s, this);
    openingLinksBox = new QCheckBox(u"کنترل ارتباط حسابها در سند افتتاحیه"_s, this);
    closingLinksBox = new QCheckBox(u"کنترل ارتباط حسابها در سند اختتامیه"_s, this);
    decimalsBox = new QCheckBox(u"کنترل ارقام اعشاری"_s, this);
    // The handlers connected here use operationButton and operationChoice, which are created
    // further down. That works because they capture this and read the members only at the click.
    // QCheckBox::clicked is not emitted by setChecked, so ticking the boxes here calls nothing.
    for (QCheckBox *b : {recheckConfirmedBox, openingLinksBox, closingLinksBox, decimalsBox}) {
        b->setChecked(true);
        // A changed option asks for a new check before confirming or finalising.
        connect(b, &QCheckBox::clicked, this, [this] { operationButton->setEnabled(operationChoice->itemIndex() == 2); });
    }
    auto *kindsBox = new QGroupBox(u"نوع اسناد"_s, this);
    kindsList = new QListWidget(kindsBox);
    for (const QString &k : VoucherKinds::captions()) {
        auto *item = new QListWidgetItem(k, kindsList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Shows about four rows and scrolls beyond that: with a row hint of 20 the limit is 20 * 4 + 8
    // = 88 pixels. The items must be added first, because an empty list gives a hint of -1 and the
    // limit would shrink to 4 pixels.
    kindsList->setMaximumHeight(kindsList->sizeHintForRow(0) * 4 + 8);
    (new QVBoxLayout(kindsBox))->addWidget(kindsList);
    operationChoice = new RadioGroup(u"عمليات مورد نظر"_s,
                                 {u"تائيد اسناد"_s, u"قطعي سازي اسناد"_s, u"بازگرداني اسناد تائيد شده به مرحلة تنظيم"_s}, 1,
                                 this);
    operationChoice->setItemIndex(0);
    checkButton = new QPushButton(u"كنترل اسناد"_s, this);
    operationButton = new QPushButton(u"تائيد"_s, this);
    operationButton->setEnabled(false);
    exitButton = new QPushButton(u"خروج"_s, this);
    for (auto [w, name] : {std::pair<QWidget *, const char *>{recheckConfirmedBox, "CheckConfirm"},
                           {openingLinksBox, "CB_Control_Eft"}, {closingLinksBox, "CB_Control_Ekh"},
                           {decimalsBox, "CB_AAshar"}, {kindsList, "CheckListBox1"}, {operationChoice, "RadioGroup1"},
                           {dateLabel, "Label_date"}, {lastEnteredLabel, "Label1"}, {lastConfirmedLabel, "Label2"}})
        w->setObjectName(QLatin1String(name));
    // Named as the shared keys look them up: F9 presses "BitBtn1".
    checkButton->setObjectName(u"Button_Control"_s);
    operationButton->setObjectName(u"BitBtn1"_s);
    exitButton->setObjectName(u"BitBtn2"_s);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(dateEdit);
    dateRow->addStretch(1);
    auto *options = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(recheckConfirmedBox), static_cast<QWidget *>(openingLinksBox),
                       static_cast<QWidget *>(closingLinksBox), static_cast<QWidget *>(decimalsBox)})
        options->addWidget(w);
    options->addStretch(1);
    kindsBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *middle = new QHBoxLayout;
    middle->addLayout(options, 1);
    middle->addWidget(kindsBox, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkButton);
    buttons->addWidget(operationButton);
    buttons->addStretch(1);
    buttons->addWidget(exitButton);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(dateRow);
    outer->addWidget(lastEnteredLabel);
    outer->addWidget(lastConfirmedLabel);
    outer->addLayout(middle);
    outer->addWidget(operationChoice);
    outer->addStretch(1); // a maximised window keeps its controls together at the top
    outer->addLayout(buttons);

    // The date is not private to this window: an edit moves the working date in TD. The new value
    // is stored before notify(), so whoever is notified reads the new date.
    connect(dateEdit, &PersianDateEdit::dateChanged, this, [](qint64 d) {
        if (DM) {
            DM->TD.TDay = int(d);
            DM->TD.notify();
        }
    });
    connect(checkButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { runCheck(); }); });
    connect(operationButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { runChosenOperation(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
    connect(operationChoice, &RadioGroup::clicked, this, [this] { RunVoucherToolCommand([this] { operationChosen(true); }); });
    // Must come last, as it sets texts and states on the labels, list and buttons built above.
    // Passing false leaves the operation button disabled.
    operationChosen(false);
}

// Runs on each return to the window and brings the last dates and the working date up to date.
// Without a connection the controls keep what they show.
void VoucherCheckWindow::activated()
{
    ChildForm::activated();
    if (!DM || !DM->Connected())
        return;
    // With false the operation button keeps its state, so a passed check still counts after the
    // user has looked at another window and come back.
    operationChosen(false);
    // Blocks dateChanged while the field is filled; otherwise merely showing the window would
    // write TD.TDay and notify its listeners. When TDay is 0 the field shows today, but TDay
    // itself stays 0 until the user edits the date.
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(DM->TD.TDay != 0 ? DM->TD.TDay : TodayDate());
}

int VoucherCheckWindow::chosenDate() const
{
    return int(dateEdit->date());
}

// Reads the ticks by position, so the list must hold at least four items in the order of
// VoucherKinds::captions(), as the constructor fills it. QListWidget::item returns null past the
// end, and a shorter list would crash here.
VoucherKinds VoucherCheckWindow::kinds() const
{
    VoucherKinds k;
    for (int i = 0; i < 4; ++i)
        k.checked[size_t(i)] = kindsList->item(i)->checkState() == Qt::Checked;
    return k;
}

VoucherCheck::Options VoucherCheckWindow::checkOptions() const
{
    VoucherCheck::Options o;
    o.endDate = chosenDate();
    o.recheckConfirmed = recheckConfirmedBox->isChecked();
    o.openingLinks = openingLinksBox->isChecked();
    o.closingLinks = closingLinksBox->isChecked();
    o.decimals = decimalsBox->isChecked();
    o.kinds = kinds();
    // The captions let the messages name the columns as the row grid does. When no voucher rules
    // are found, the defaults in Options stay in place.
    if (voucher::VoucherRules *rules = DM ? voucher::VoucherRulesOf(*DM) : nullptr) {
        o.tcodLabel = rules->rows.tcodLabel();
        o.bcodLabel = rules->rows.bcodLabel();
    }
    return o;
}

// Brings captions, enabled controls and last dates in line with the chosen operation. byUser tells
// a real click from a refresh by the constructor or by activation; only a click may change the
// operation button.
void VoucherCheckWindow::operationChosen(bool byUser)
{
    const int op = operationChoice->itemIndex();
    static const QString dateCaptions[] = {u"تائيد اسناد تا تاريخ :"_s, u"قطعي سازي اسناد تا تاريخ :"_s,
                                           u"بازگرداني اسناد تائيد شده از تاريخ :"_s};
    static const QString actionCaptions[] = {u"تائيد"_s, u"قطعي"_s, u"بازگرداني"_s};
    // Without a selection the index is -1, and the captions fall back to those of confirming.
    dateLabel->setText(dateCaptions[op < 0 ? 0 : op]);
    operationButton->setText(actionCaptions[op < 0 ? 0 : op]);
    checkButton->setEnabled(op != 2);
    // Finalising takes no selection of kinds: finaliseUpTo is not given one. The list is therefore
    // locked with every kind ticked, which also makes a check before finalising cover all of them.
    // The ticks stay when the user moves on to another operation.
    kindsList->setEnabled(op != 1);
    if (op == 1)
        for (int i = 0; i < kindsList->count(); ++i)
            kindsList->item(i)->setCheckState(Qt::Checked);
    showLastVoucherDates();
    // Switching between confirming and finalising withdraws an earlier verdict, so a check must be
    // run again. Reverting is available at once.
    if (byUser)
        operationButton->setEnabled(op == 2);
}

// Failures are swallowed because the dates are only information, and because the Refresh
// destructor in runChosenOperation calls this: an exception leaving a destructor would end the
// program. If the second query fails, the first label is already new and the second keeps its old
// text.
void VoucherCheckWindow::showLastVoucherDates()
{
    if (!DM || !DM->Connected())
        return;
    try {
        VoucherConfirmation c(environment());
        lastEnteredLabel->setText(u"تاريخ آخرين سند وارد شده : "_s + dateText(c.lastDate()));
        // The second label follows the operation: the last final voucher for finalising, the last
        // confirmed one for the other two.
        const bool final = operationChoice->itemIndex() == 1;
        lastConfirmedLabel->setText((final ? u"تاريخ آخرين سند قطعي شده : "_s : u"تاريخ آخرين سند تائيد شده : "_s)
                        + dateText(c.lastDateIn(final ? texts::stateFinal() : texts::stateConfirmed())));
    } catch (const std::exception &) {
    }
}

// Order matters here: the right is read first, then the date is tested, the user asked, the check
// run and its verdict shown. A refused date or a No leaves the earlier error lines and the button
// state untouched.
void VoucherCheckWindow::runCheck()
{
    // The management right of this window's own node: the question and the
    // progress window below take the toolbar and its rights flags meanwhile.
    const bool canManage = NodeRights(helpContext()).CanRight6;
    const int date = chosenDate();
    if (const QString refusal = VoucherConfirmation::dateRefusal(date); !refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgErrorIn);
        dateEdit->setFocus();
        return;
    }
    if (MainWindow::showMessage(u"در صورت ادامه، اسناد تا تاريخ  "_s + dateText(date) + u" مورد بررسي قرار خواهند گرفت، ادامه ؟"_s,
                       MsgConfirmAsk)
        == MsgNo)
        return;
    VoucherCheck check(environment());
    // A cancel left over from an earlier process would otherwise stop this run after its first
    // voucher.
    ProcessCancelled = false;
    QElapsedTimer shown;
    bool progressOpen = false;
    // The progress callback pumps messages, so a close request can reach this window while the run
    // is still on the stack. closeEvent consults LoopGuard for that case before it lets the close
    // go on.
    LoopGuard guard(this);
    // The first call opens the progress window at once; progressOpen is tested first, so the timer
    // is not read before it has started. At 30 ms a voucher the label then changes on every
    // seventh one, as 7 * 30 = 210 is the first multiple above 200. Pumping on every call lets a
    // cancel take effect after the current voucher.
    check.progress = [&](qint64 shom) {
        // The label follows every fifth of a second; messages run after every voucher.
        if (!progressOpen || shown.elapsed() > 200) {
            progressWindow()->StartProcess(u"کنترل سند شماره "_s + QString::number(shom), 0);
            progressOpen = true;
            shown.start();
        }
        PumpMessages();
        return !ProcessCancelled;
    };
    const VoucherCheck::Result result = check.run(checkOptions());
    // A range without vouchers makes no progress call, so there may be no progress window to end.
    if (progressOpen)
        progressWindow()->EndProcess(!result.cancelled);
    m_errors = result.lines;
    const VoucherCheck::Verdict verdict = VoucherCheck::verdictOf(result, canManage);
    // Only a clean run of a manager opens the way to confirming or finalising.
    operationButton->setEnabled(verdict.enableConfirm || operationChoice->itemIndex() == 2);
    if (verdict.offerList) {
        if (MainWindow::showMessage(verdict.text, verdict.kind) == MsgNo)
            return;
        if (!s_Main)
            return;
        // The list deletes itself on closing, so no pointer to it is kept: it is looked up by name
        // each time. An open list is reused and refilled; otherwise it is opened and looked up
        // again.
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

// Refreshes only a table that is open and in Browse state, so a voucher being edited is not
// disturbed. It also runs from the Refresh destructor and must let no database exception out.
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
        dateEdit->setFocus();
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
    switch (operationChoice->itemIndex()) {
    case 0:
        if (MainWindow::showMessage(u"در صورت ادامه، اسناد تا تاريخ  "_s + dateText(date)
                               + u" در وضعيت تائيد شده قرار خواهند گرفت ، ادامه ؟"_s,
                           MsgConfirmAsk)
            == MsgNo)
            return;
        out = c.confirmUpTo(date, kinds());
        break;
    case 1:
        // draftsUpTo is asked anew on each pass, so the question returns until no drafts remain,
        // the flag is set or the user answers No. A set flag skips the test and is handed on to
        // finaliseUpTo.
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
        // Here the date is the start of the range, not its end. One final voucher from that date
        // on refuses the whole operation, before the user is asked anything.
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

// A deferred close returns without reaching ChildForm, so the window stays while a check is still
// using its members.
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
    errorsGrid = new PelGrid(this);
    errorsGrid->setObjectName(u"DBGrid1"_s);
    errorsGrid->setModel(m_model);
    errorsGrid->setFilterRowVisible(true);
    QTableView *view = errorsGrid->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Filtering and sorting go through the shared grid helpers. Opening, counting and printing
    // lines all go through the grid's proxy, so they must not assume the order of m_model.
    connect(errorsGrid, &PelGrid::filterApplied, this,
            [this] { RunVoucherToolCommand([this] { gridhelpers::applyFilter(errorsGrid); }); });
    connect(errorsGrid, &PelGrid::sortMarkingChanged, this,
            [this] { RunVoucherToolCommand([this] { gridhelpers::sortVirtualTable(errorsGrid); }); });
    m_navigator = new GridRowNavigator(view, this);
    m_navigator->setObjectName(u"DS1"_s);

    openVoucherButton = new QPushButton(u"مشاهده سند حسابداري مرتبط با خطا"_s, this);
    openVoucherButton->setObjectName(u"BitBtn1"_s);
    printButton = new QPushButton(u"چاپ گزارش خطا"_s, this);
    printButton->setObjectName(u"BitPrint"_s);
    printButton->setProperty("reportName", reportId());
    connect(openVoucherButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { openVoucherOfLine(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunVoucherToolCommand([this] { print(true); }); });
    connect(view, &QTableView::doubleClicked, this, [this] { RunVoucherToolCommand([this] { openVoucherOfLine(); }); });

    gridMenu = new QMenu(this);
    QAction *go = gridMenu->addAction(u"مشاهده سند حسابداري مرتبط با خطا"_s);
    go->setObjectName(u"N1"_s);
    connect(go, &QAction::triggered, this, [this] { RunVoucherToolCommand([this] { openVoucherOfLine(); }); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives the position in viewport coordinates. Mapping it from the view
    // itself would shift the menu by the size of the headers.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { gridMenu->exec(errorsGrid->view()->viewport()->mapToGlobal(p)); });

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(errorsGrid, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(openVoucherButton);
    row->addWidget(printButton);
    row->addStretch(1);
    outer->addLayout(row);
    resize(720, 420);
}

// Hands this window's print button and navigator to the main window, so the shared toolbar acts on
// the error list. CanPrint is shared between windows, so it is read again on each activation,
// after the base class has run.
void VoucherErrorListWindow::activated()
{
    ChildForm::activated();
    printButton->setEnabled(CanPrint);
    if (s_Main) {
        s_Main->activePrintButton = printButton;
        s_Main->scExcelDataset = m_navigator;
        s_Main->setNavigatorSource(m_navigator);
        s_Main->action1Update();
    }
    errorsGrid->view()->setFocus();
}

NavigableDataset *VoucherErrorListWindow::navigatorDataset() const { return m_navigator; }

// Replaces the whole content. The model owns its items, so removing the rows frees the old ones,
// and a second check can refill an open list.
void VoucherErrorListWindow::setLines(const std::vector<VoucherCheck::ErrorLine> &lines)
{
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        auto *item = new QStandardItem(lines[size_t(i)].text);
        // The two roles carry what openVoucherOfLine needs: the voucher's CODE in UserRole + 1 and
        // the row's SRT in UserRole + 2, which is 0 for a line about the header. Change them in
        // both places together.
        item->setData(lines[size_t(i)].code, Qt::UserRole + 1);
        item->setData(lines[size_t(i)].radif, Qt::UserRole + 2);
        m_model->setItem(i, 0, item);
    }
    // The index must come from the proxy, since the view works with proxy indexes and not with
    // those of m_model.
    if (!lines.empty())
        errorsGrid->view()->setCurrentIndex(errorsGrid->proxy()->index(0, 0));
    emit m_navigator->changed();
}

// Counts the proxy's rows, not those of m_model: if 12 lines were set and the proxy lets 3
// through, the result is 3.
int VoucherErrorListWindow::lineCount() const
{
    return errorsGrid->proxy()->rowCount();
}

// Serves the button, the menu entry and the double click alike. Without a current line it does
// nothing.
void VoucherErrorListWindow::openVoucherOfLine()
{
    const QModelIndex current = errorsGrid->view()->currentIndex();
    if (!current.isValid())
        return;
    // Code and SRT are stored on the item in column 0, so that column is read whichever cell is
    // current.
    const QModelIndex line = current.siblingAtColumn(0);
    const int code = line.data(Qt::UserRole + 1).toInt();
    const int srt = line.data(Qt::UserRole + 2).toInt();
    // An empty text means there was no refusal; any other text is the reason, shown to the user.
    const QString refusal = VoucherWindowOpening::show(code, srt, this);
    if (!refusal.isEmpty())
        MainWindow::showMessage(refusal, MsgErrorIn);
}

void VoucherErrorListWindow::print(bool showDialog)
{
    // The report's name rides on the print button for the main window's print popup.
    if (!showDialog)
        return;
    // Printing reads the proxy, so the report has the rows and order the grid presents, not the
    // full list from the check.
    ModelPrintSource source(*errorsGrid->proxy());
    PrintRequest request;
    request.reportId = reportId();
    request.title = windowTitle();
    PrintManager::instance().print(source, request, this);
}

void VoucherErrorListWindow::closeEvent(QCloseEvent *e)
{
    // The navigator is a child of this window and dies with it, so the main window must not go on
    // pointing to it. The comparison protects another window that has registered its own dataset
    // in the meantime.
    if (s_Main && s_Main->scExcelDataset == m_navigator) {
        s_Main->scExcelDataset = nullptr;
        s_Main->action1Update();
    }
    ChildForm::closeEvent(e);
}

void VoucherErrorListWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ChildForm::keyPressEvent(e);
}
