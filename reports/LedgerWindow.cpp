/*
 * Lets the user choose a ledger book, builds it into an in-memory table and works on its lines:
 * edit, match, drill down, print. The controls are read by currentChoice() and frameChoice(),
 * m_book builds the table from both, and LedgerBookModel shows it through the grid's proxy. A line
 * therefore has a proxy row, a model row and a table row, and commands convert to the table row
 * before they touch the book. Match numbers change in the table first and reach the vouchers
 * through saveMatchNumbers(). firstActivation() has to run before a book is chosen by its text,
 * because it writes the final captions.
 */
#include "reports/LedgerWindow.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountTitleListWindow.h"
#include "accounts/RangeGridPickers.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/results/ResultTableModel.h"
#include "reports/VoucherRowsWindow.h"
#include "reports/BalanceNoticeDialog.h"
#include "shell/GridRowNavigator.h"
#include "reports/MatchedRowsWindow.h"
#include "printing/ReportHeaders.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportWindowParts.h"
#include "reports/VoucherCallUp.h"
#include "shell/FormKeys.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"
#include "shell/StatisticsDialog.h"
#include "shell/GridCommands.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Stands in a name box when its code box is empty: codeCheck() and levelChosen() treat an empty
// code as no restriction on that level, not as a wrong code.
const QString AllAccounts = u"كليه حسابها"_s;
// The part before the first semicolon formats positive sums, the second part puts negative ones in
// parentheses. Both show at least one digit before the decimal point and up to three after it.
const QString FooterFormat = u" ###,###,###,###,##0.###;( ###,###,###,###,##0.###); "_s;
// The position of a text in this list is cast straight to LedgerMode by reportId() and
// currentChoice(), so the order has to stay that of the enum: detailed, per voucher, per day.
const QStringList Modes = {u"تهيه دفتر بصورت مشروح ( ريز اسناد )"_s,
                           u"تهيه دفتر بتفكيك سند ( جمع گردش حساب در هر سند )"_s,
                           u"تهيه دفتر بتفكيك روز ( جمع گردش حساب در هر روز )"_s};

QPointer<LedgerWindow> &instance()
{
    // The pointer belongs to Qt's guarded kind: it turns null by itself when the window is
    // destroyed, so openInstance() returns null afterwards instead of a dangling address. The
    // constructor points it at the newest window.
    static QPointer<LedgerWindow> w;
    return w;
}

// The book's grid: columns named by their fields (layouts, footers and the
// filter row find them), the voucher header's -1 shown as "----".
class LedgerBookModel : public results::ResultTableModel {
public:
    // The model holds the book by reference and shows the book's own table, so the book has to
    // outlive it. The window's destructor deletes the model first for that reason.
    LedgerBookModel(LedgerBook &book, QObject *parent) : ResultTableModel(book.table(), parent), m_book(book) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::UserRole && section >= 0 && section < table().columnCount())
            return table().column(section).name;
        return ResultTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == m_book.columns().dkcod) {
            // index.row() is a position in the model, which can differ from the row in the book's
            // table when the table shows a part of its lines. tableRow() converts it, and a
            // negative result means there is no line behind the index.
            const int row = tableRow(index.row());
            if (row >= 0 && table().intValue(row, index.column()) == -1)
                return u"----"_s;
        }
        // A running balance is never summed (the print engine sums every
        // exact number column): it hands over its text only.
        if (role == Qt::EditRole || role == ExactAmountRole) {
            const auto &k = m_book.columns();
            const int c = index.column();
            if (c == k.mandeh || c == k.mandMeghdar || c == k.daMandehZ)
                return role == Qt::EditRole ? ResultTableModel::data(index, Qt::DisplayRole) : QVariant();
        }
        if (role == Qt::TextAlignmentRole) {
            const results::ColumnKind k = table().column(index.column()).kind;
            return int((k == results::ColumnKind::Text ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return ResultTableModel::data(index, role);
    }

    // Under the edit right the user may change the shown book: a typed cell,
    // a paste, a cut or a delete of lines. Only the table in memory changes.
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = ResultTableModel::flags(index);
        if (m_editable && index.isValid() && m_book.isEditableColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int row = index.isValid() ? tableRow(index.row()) : -1;
        if (role != Qt::EditRole || !m_editable || row < 0 || !m_book.isEditableColumn(index.column()))
            return false;
        // The book decides whether the text fits the column and returns an empty string when it
        // took it. On a refusal the user sees the reason, false goes back to the view and no
        // change is signalled.
        const QString refusal = m_book.setCellText(row, index.column(), value.toString());
        if (!refusal.isEmpty()) {
            MainWindow::showMessage(refusal, MsgPlainError);
            return false;
        }
        // The whole line is announced, not just the typed cell, so the view reads all its cells
        // again. The window's dataChanged connection then recomputes the footers.
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
        return true;
    }
    bool removeRows(int first, int count, const QModelIndex &parent) override
    {
        if (!m_editable || parent.isValid() || first < 0 || count <= 0 || first + count > rowCount())
            return false;
        // The table rows are collected before the first removal, because every removal can shift
        // what tableRow() answers. Model rows 2 to 4 that stand for table rows 7, 3 and 9, for
        // example, are removed as 9, 7, 3.
        std::vector<int> rows;
        for (int r = first; r < first + count; ++r)
            rows.push_back(tableRow(r));
        // From the last table row back, so the others keep their numbers.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            table().removeRow(r);
        return true;
    }

private:
    LedgerBook &m_book;
    // Stays false until activated() copies the edit right into it. While it is false, flags() adds
    // no editable flag, and setData() and removeRows() refuse, so a paste or a delete is stopped
    // here as well as typing.
    bool m_editable = false;
};

// A code box whose drop-down is its picker: the arrow, Ctrl+Enter and the
// item «گـزينه ها» open it.
class PickerCodeBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by the window's constructor after all boxes exist. Until then opening the drop-down does
    // nothing, and the normal list of the combo box is not shown in either case.
    std::function<void()> pick;
    void showPopup() override
    {
        if (pick)
            pick();
    }
};

// A spinner beside a code box (UpDown1 .. UpDownBCod): its arrows step
// through the chart's accounts of the box's level; it keeps no value of its
// own and, as the arrows beside a box, is no stop of the Tab key.
class AccountSpinner : public QAbstractSpinBox {
public:
    AccountSpinner(const char *name, QWidget *parent) : QAbstractSpinBox(parent)
    {
        setObjectName(QLatin1String(name));
        setFocusPolicy(Qt::NoFocus);
        setFixedWidth(20);
    }
    std::function<void(bool up)> step;
    // Only the sign of the step counts: a page step of 10 moves to the neighbouring account just
    // as a single step does, since account codes are stepped by what the chart holds and not by
    // arithmetic.
    void stepBy(int steps) override
    {
        if (step)
            step(steps >= 0);
    }

protected:
    // There is no value with a minimum or maximum that could stop one of the arrows, so both stay
    // live as long as the widget is enabled. levelChosen() switches the spinner off for levels the
    // chosen book does not use.
    StepEnabled stepEnabled() const override { return isEnabled() ? StepUpEnabled | StepDownEnabled : StepNone; }
};

// The result is typed as a plain combo box but is a PickerCodeBox. The constructor casts the four
// code boxes back with static_cast to set their pick function, so they have to be created here.
// The starting text 0 is replaced by an empty text when levelChosen() finds it in an enabled box.
QComboBox *codeBox(const char *name, QWidget *parent)
{
    auto *b = new PickerCodeBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setEditable(true);
    b->setEditText(u"0"_s);
    b->setMinimumWidth(90);
    return b;
}

QLineEdit *nameField(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus); // shows the name: Tab goes from code box to code box
    e->setMinimumWidth(220);
    return e;
}

// Every answer other than MsgNo counts as consent, so callers that destroy or write something
// depend on the message box returning MsgNo for a refusal.
bool ask(const QString &question) { return MainWindow::showMessage(question, MsgWarningAsk) != MsgNo; }

// Blank text and text that is not a number both give 0. A caller that has to tell an empty box
// from a typed 0 must look at the text itself, as stepCodeBox() does with its separate flags.
qint64 boxNumber(const QComboBox *b)
{
    bool ok = false;
    const qint64 v = b->currentText().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

// Builds the controls, the grid and the popup, then connects them. The order matters in places:
// the range grid needs its cells before captions are written, the popup items must exist before
// the fold and the popup update look them up, and the code boxes must exist before their pickers
// are set. Captions that depend on the program's settings are provisional here and are replaced by
// firstActivation().
LedgerWindow::LedgerWindow(QWidget *parent) : ChildForm(u"H32C"_s, u"دفاتر حسابداري"_s, 133, parent)
{
    instance() = this;
    // Without a data module the number source answers 0, the same value that clearAll() gives a
    // line without a match, so the object exists in both cases and the other methods can use
    // m_matching without a null check.
    m_matching = std::make_unique<LedgerMatching>(m_book, DM ? LedgerMatching::generatorOf(DM->DB)
                                                             : LedgerMatching::NumberSource([] { return qint64(0); }));
    const ReportTopPanel frame = AddReportTopPanel(this);
    QVBoxLayout *lay = frame.window;
    topPanel = frame.panel;
    QHBoxLayout *top = frame.row;

    bookOptionsGroup = new QGroupBox(topPanel);
    bookOptionsGroup->setObjectName(u"GB_Options"_s);
    auto *opt = new QGridLayout(bookOptionsGroup);
    // Both optional levels are switched on and given default names here. firstActivation() sets
    // the list again with the levels that are active and with their real captions.
    bookKindChoice = new RadioGroup(u"نوع دفتر"_s, ledgerbook::bookItemTexts(true, true, u"جزء معين"_s, u"تفصيلي"_s), 4,
                             bookOptionsGroup);
    bookKindChoice->setObjectName(u"RG_Sath"_s);
    bookKindChoice->setItemIndex(0);
    opt->addWidget(bookKindChoice, 0, 0, 1, 4);
    modeChoice = new QComboBox(bookOptionsGroup);
    modeChoice->setObjectName(u"CBTafk"_s);
    modeChoice->addItems(Modes);
    modeChoice->setCurrentIndex(1);
    opt->addWidget(modeChoice, 1, 0, 1, 4);
    generalCodeBox = codeBox("CBKoll", bookOptionsGroup);
    subsidiaryCodeBox = codeBox("CBMoin", bookOptionsGroup);
    subSubsidiaryCodeBox = codeBox("CBTfsl", bookOptionsGroup);
    detailCodeBox = codeBox("CBBcod", bookOptionsGroup);
    generalNameBox = nameField("KollName", bookOptionsGroup);
    subsidiaryNameBox = nameField("MoinName", bookOptionsGroup);
    subSubsidiaryNameBox = nameField("TfslName", bookOptionsGroup);
    detailNameBox = nameField("PersonName", bookOptionsGroup);
    subSubsidiaryCaptionLabel = new QLabel(u"جزء معين"_s, bookOptionsGroup);
    detailCaptionLabel = new QLabel(u"تفصيلي"_s, bookOptionsGroup);
    subSubsidiaryCaptionLabel->setObjectName(u"Label_Joz"_s);
    detailCaptionLabel->setObjectName(u"Label_BCod1"_s);
    // The array runs from the general account down to the detail account. Its index r is also the
    // index into codeSpinners and, as r + 1, the level that stepCodeBox() expects, so a changed
    // order would make a spinner move the wrong box.
    const std::array<std::tuple<QWidget *, QComboBox *, QLineEdit *>, 4> rows = {{
        {new QLabel(u"كل"_s, bookOptionsGroup), generalCodeBox, generalNameBox},
        {new QLabel(u"معين"_s, bookOptionsGroup), subsidiaryCodeBox, subsidiaryNameBox},
        {subSubsidiaryCaptionLabel, subSubsidiaryCodeBox, subSubsidiaryNameBox},
        {detailCaptionLabel, detailCodeBox, detailNameBox},
    }};
    const char *spinnerNames[] = {"UpDown1", "UpDown2", "UpDown3", "UpDownBCod"};
    for (int r = 0; r < 4; ++r) {
        opt->addWidget(std::get<0>(rows[size_t(r)]), 2 + r, 0);
        auto *boxAndSpinner = new QHBoxLayout;
        boxAndSpinner->setSpacing(0);
        boxAndSpinner->addWidget(std::get<1>(rows[size_t(r)]));
        auto *spinner = new AccountSpinner(spinnerNames[r], bookOptionsGroup);
        // r is captured by value because the loop variable is gone when the arrow is pressed. The
        // third row (r = 2) thus keeps calling stepCodeBox(3, up).
        spinner->step = [this, r](bool up) { RunReportCommand([this, r, up] { stepCodeBox(r + 1, up); }); };
        boxAndSpinner->addWidget(spinner);
        codeSpinners[size_t(r)] = spinner;
        opt->addLayout(boxAndSpinner, 2 + r, 1);
        opt->addWidget(std::get<2>(rows[size_t(r)]), 2 + r, 2, 1, 2);
    }
    top->addWidget(bookOptionsGroup);

    optionTabs = new QTabWidget(topPanel);
    optionTabs->setObjectName(u"PageControl1"_s);
    auto *other = new QWidget(optionTabs);
    auto *otherLay = new QVBoxLayout(other);
    const auto check = [other, otherLay](const char *name, const QString &text, bool on) {
        auto *c = new QCheckBox(text, other);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        otherLay->addWidget(c);
        return c;
    };
    currencyCheck = check("CBArz", u"دفتر شامل اطلاعات ارزي باشد"_s, false);
    separateGroupsCheck = check("CBFasl", u"ايجاد فاصله بر حسب تفكيك گزارش"_s, true);
    dividingLinesCheck = check("CBKhat", u"ایجاد خط جدا کننده بر حسب تفکیک گزارش"_s, false);
    voucherPhraseCheck = check("CB_Besharh", u"درج عبارت «بشرح سند حسابداري»"_s, true);
    rowsWithoutCodeCheck = check("CB_Zero", u"درج اقلام بدون كد در نوع دفتر انتخابی"_s, true);
    rowsWithoutCodeCheck->setEnabled(false);
    otherLay->addStretch(1);
    optionTabs->addTab(other, u"ساير"_s);

    // The range grid: ten rows, the captions in row 0 and column 0.
    // Its pickers answer a double-click, Ctrl+Enter and «گـزينه ها».
    auto *pickingGrid = new TitleRangeGrid(LedgerRangeRows, 4, optionTabs);
    connect(pickingGrid, &TitleRangeGrid::pickerAsked, this,
            [this](int row, int column) { RunReportCommand([this, row, column] { pickRangeCell(row, column); }); });
    rangeGrid = pickingGrid;
    rangeGrid->setObjectName(u"SG1"_s);
    rangeGrid->horizontalHeader()->hide();
    rangeGrid->verticalHeader()->hide();
    rangeGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Double-click is left out of the edit triggers on purpose of the connection below: it opens
    // the cell's picker, while typing or the edit key opens the cell for text.
    rangeGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    rangeGrid->verticalHeader()->setMinimumSectionSize(10);
    rangeGrid->verticalHeader()->setDefaultSectionSize(19);
    rangeGrid->horizontalHeader()->setMinimumSectionSize(20);
    const int widths[] = {57, 52, 50, 54};
    for (int c = 0; c < 4; ++c)
        rangeGrid->setColumnWidth(c, widths[c]);
    // Every cell gets an item before the captions are written. writeRangeCaptions() and
    // pickRangeCell() use item(row, column) without a null check, so a cell left without one would
    // crash them.
    for (int r = 0; r < LedgerRangeRows; ++r)
        for (int c = 0; c < 4; ++c)
            rangeGrid->setItem(r, c, new QTableWidgetItem);
    writeRangeCaptions();
    connect(rangeGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { RunReportCommand([this, row, column] { pickRangeCell(row, column); }); });
    // A click or a key in the grid writes the column captions again.
    connect(rangeGrid, &QTableWidget::cellClicked, this, [this] { writeRangeCaptions(); });
    // A change in the caption row is passed over. Changes below it restore the captions, which
    // matters for column 0 because its texts lie in the same grid as the user's entries.
    connect(rangeGrid, &QTableWidget::cellChanged, this, [this](int row) {
        if (row > 0)
            writeRangeCaptions();
    });
    optionTabs->addTab(rangeGrid, u"محدوده"_s);

    auto *vouchers = new QWidget(optionTabs);
    auto *vouchersLay = new QVBoxLayout(vouchers);
    range = new ReportRangeControls(vouchers);
    range->setStateCaptions({u"اسناد  قطعي"_s, u"اسناد تائيد"_s, u"اسناد تنظيم"_s});
    // The ledger's own range grid is on the page «محدوده»; the frame's stays unused.
    range->rangeGrid->hide();
    // With its name cleared, a search for a child by object name cannot land on the hidden grid,
    // and the visible one is the one called SG1.
    range->rangeGrid->setObjectName(QString());
    vouchersLay->addWidget(range);
    openingRowCheck = new QCheckBox(u"گردش اول دوره"_s, vouchers);
    openingRowCheck->setObjectName(u"CB_First"_s);
    openingRowCheck->setChecked(true);
    vouchersLay->addWidget(openingRowCheck);
    optionTabs->addTab(vouchers, u"اسناد"_s);
    optionTabs->setCurrentIndex(2);
    top->addWidget(optionTabs, 1);

    const ReportButtons buttons = AddReportButtons(topPanel, top, u"صدور "_s);
    buildButton = buttons.build;
    printButton = buttons.print;
    lay->addWidget(topPanel);
    topStrip = AddSideScrollingPanel(frame);

    m_model = new LedgerBookModel(m_book, this);
    rowsGrid = MakeResultGrid(this, m_model);
    LetGridTakeEdits(rowsGrid, false); // until the edit right is known
    CommitCellEditOnEnter(rowsGrid);
    lay->addWidget(rowsGrid, 1);
    // An edited amount or a removed line shows in the footers at once.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateFooters(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateFooters(); });
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);

    gridMenu = new QMenu(this);
    // Creates one popup entry, files it in m_items under its name and runs its slot through
    // RunReportCommand. Other methods fetch entries with m_items.value(name) and use the pointer
    // at once, so a renamed entry has to be renamed there too. A key given here is also registered
    // on the grid, because the popup itself is closed while the user works.
    const auto item = [this](const char *name, const QString &text, auto slot, const QKeySequence &key = {}) {
        QAction *a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        m_items.insert(QLatin1String(name), a);
        if (!key.isEmpty()) {
            // The key works while the grid has the focus, the popup closed.
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            rowsGrid->addAction(a);
        }
        connect(a, &QAction::triggered, this, [this, slot] { RunReportCommand([this, slot] { slot(this); }); });
        return a;
    };
    item("N2", u"مشاهدة ريز حساب"_s, [](LedgerWindow *w) { w->drillDown(); });
    item("N1", u"تمام صفحه"_s, [](LedgerWindow *w) { w->toggleFullGrid(); })->setCheckable(true);
    item("N8", u"جستجو"_s, [](LedgerWindow *w) { w->searchRows(); });
    item("N15", u"اعلاميه بدهکاري/بستانکاري"_s, [](LedgerWindow *w) { w->showBalanceNotice(); });
    gridMenu->addSeparator();
    item("N7", u"پاس شدن خودكار ارقام باز و مشابه بر حسب كدهاي پيگيري يكسان"_s, [](LedgerWindow *w) { w->matchByTrackingCode(); });
    item("N4", u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بدهكار دوم بستانكار"_s, [](LedgerWindow *w) { w->matchDebitFirst(); });
    item("N5", u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بستانكار دوم بدهكار"_s, [](LedgerWindow *w) { w->matchCreditFirst(); });
    item("N6", u"پاس شدن خودكار ارقام باز و مشابه بدون در نظر گرفتن ترتيب"_s, [](LedgerWindow *w) { w->matchAnyOrder(); });
    item("N17", u"برداشتن تيک کليه رديفهاي پاس شده (فقط با مجوز مدير سيستم)"_s, [](LedgerWindow *w) { w->clearAllMatches(); });
    item("N18", u"پاس شدن دستي رديفهاي انتخاب شده با هم"_s, [](LedgerWindow *w) { w->matchSelectedLines(); });
    item("N25", u"مشاهده رديفهاي پاس شده با اين رديف"_s, [](LedgerWindow *w) { w->showMatchedRows(); });
    item("N19", u"ذخيره اطلاعات اسناد پاس شده در بانك اطلاعاتي"_s, [](LedgerWindow *w) { w->saveMatchNumbers(true); });
    gridMenu->addSeparator();
    item("N20", u"مشاهده کليه اقلام"_s, [](LedgerWindow *w) { w->showAllLines(); })->setCheckable(true);
    item("N22", u"مشاهده اقلام پاس شده"_s, [](LedgerWindow *w) { w->showMatchedLines(); })->setCheckable(true);
    item("N23", u"مشاهده اقلام پاس نشده"_s, [](LedgerWindow *w) { w->showUnmatchedLines(); })->setCheckable(true);
    m_items.value(u"N20"_s)->setChecked(true);
    gridMenu->addSeparator();
    item("N10", u"ذخيرة ستونبندي"_s, [](LedgerWindow *w) { w->saveLayout(); });
    item("N11", u"حذف ستونبندي"_s, [](LedgerWindow *w) { w->deleteLayout(); });
    item("N13", u"محاسبه"_s, [](LedgerWindow *w) { ShowColumnStatistics(w->rowsGrid); }, QKeySequence(Qt::CTRL | Qt::Key_M));
    item("N29", u"محاسبه از ابتدا تا اين رديف"_s, [](LedgerWindow *w) { ShowRunningStatistics(w->rowsGrid); },
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    item("N27", u"محاسبه مجدد ستون مانده"_s, [](LedgerWindow *w) { w->recomputeBalances(); });
    QMenu *edit = gridcommands::addEditSubmenu(gridMenu, u"N45"_s, [this](gridcommands::EditCommand c) {
        RunReportCommand([this, c] {
            using C = gridcommands::EditCommand;
            switch (c) {
            case C::Cut: gridhelpers::cutSelection(rowsGrid); break;
            case C::Copy: gridhelpers::copySelection(rowsGrid); break;
            case C::Paste: gridhelpers::pasteClipboard(rowsGrid); break;
            case C::Delete: gridhelpers::deleteSelection(rowsGrid); break;
            case C::SelectAll: gridhelpers::selectAll(rowsGrid); break;
            case C::SaveSelection: saveSelection(); break;
            }
        });
    });
    edit->menuAction()->setObjectName(u"N45"_s);

    AttachGridPopup(rowsGrid, gridMenu, [this] { updatePopup(); });
    new ReportOptionsFold(this, topStrip, lay, rowsGrid, m_items.value(u"N1"_s));
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { RunReportCommand([this] { drillDown(); }); });
    connect(rowsGrid, &PelGrid::sortMarkingChanged, this,
            [this] { RunReportCommand([this] { gridhelpers::sortClientDataset(rowsGrid, QString()); }); });
    connect(rowsGrid, &PelGrid::filterApplied, this, [this] { RunReportCommand([this] { gridhelpers::applyFilter(rowsGrid); }); });

    ConnectReportButtons(this, {buildButton, printButton});
    // A new book kind passes true and takes that book's default mode. The mode box and the
    // separation check pass false, otherwise the mode the user has just picked would be
    // overwritten.
    connect(bookKindChoice, &RadioGroup::clicked, this, [this] { RunReportCommand([this] { levelChosen(true); }); });
    connect(modeChoice, &QComboBox::activated, this, [this] { RunReportCommand([this] { levelChosen(false); }); });
    connect(separateGroupsCheck, &QCheckBox::clicked, this, [this] { RunReportCommand([this] { levelChosen(false); }); });
    connect(range->rangeKindChoice, &RadioGroup::clicked, this,
            [this] { openingRowCheck->setVisible(range->rangeKindChoice->itemIndex() != int(ReportRangeKind::All)); });
    // Listed from level 1 to level 4. The first loop ties each box to its check when editing ends,
    // and the second uses checks[level - 1] to give the same box its picker, so both rely on this
    // order.
    const std::pair<QComboBox *, void (LedgerWindow::*)()> checks[] = {
        {generalCodeBox, &LedgerWindow::checkGeneralCode}, {subsidiaryCodeBox, &LedgerWindow::checkSubsidiaryCode},
        {subSubsidiaryCodeBox, &LedgerWindow::checkSubSubsidiaryCode}, {detailCodeBox, &LedgerWindow::checkDetailCode}};
    for (const auto &[box, exit] : checks)
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, exit] {
            // A box the focus leaves because a check puts it back on another
            // box is not checked then: two wrong codes would send the focus
            // back and forth for ever.
            if (!m_refocusing)
                RunReportCommand([this, exit] { (this->*exit)(); });
        });
    for (int level = 1; level <= 4; ++level)
        static_cast<PickerCodeBox *>(checks[level - 1].first)->pick = [this, level] {
            RunReportCommand([this, level] { pickCode(level); });
        };

    // The small popup of the code boxes, the book type and the mode.
    auto *choices = new QMenu(this);
    choices->setObjectName(u"PMMove"_s);
    QAction *open = choices->addAction(u"گـزينه ها"_s);
    open->setObjectName(u"MMenu"_s);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return)); // shown; the shared keys run it
    m_choicesField = nullptr;
    connect(open, &QAction::triggered, this, [this] {
        // showPopup() is virtual: for a code box it opens the account picker, for the mode box the
        // ordinary list. The range grid is handled by its current cell, and pickRangeCell() turns
        // down a row or column of -1 when there is none.
        RunReportCommand([this] {
            if (auto *box = qobject_cast<QComboBox *>(m_choicesField.data()))
                box->showPopup();
            else if (m_choicesField == rangeGrid)
                pickRangeCell(rangeGrid->currentRow(), rangeGrid->currentColumn());
        });
    });
    for (QWidget *field : {static_cast<QWidget *>(generalCodeBox), static_cast<QWidget *>(subsidiaryCodeBox),
                           static_cast<QWidget *>(subSubsidiaryCodeBox), static_cast<QWidget *>(detailCodeBox),
                           static_cast<QWidget *>(modeChoice), static_cast<QWidget *>(bookKindChoice),
                           static_cast<QWidget *>(rangeGrid)}) {
        // In an editable combo box the right click lands on the inner line edit, which would show
        // its own text menu. The policy is therefore set on that line edit, while m_choicesField
        // remembers the outer field that the menu command needs. The mode box is not editable and
        // is its own target.
        QWidget *target = qobject_cast<QComboBox *>(field) && static_cast<QComboBox *>(field)->lineEdit()
                              ? static_cast<QComboBox *>(field)->lineEdit()
                              : field;
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this, [this, field, target, choices](const QPoint &p) {
            m_choicesField = field;
            choices->popup(target->mapToGlobal(p));
        });
    }
}

// Fills the boxes from a picker, by level from 1 (general) to 4 (detail). Detail accounts come
// from the person data and are checked like a typed code. The other levels use the account picker,
// start it with the codes already in the boxes and copy back the levels down to the chosen one,
// leaving the lower boxes alone. Focus then moves on, except after the general account.
void LedgerWindow::pickCode(int level)
{
    if (level == 4) {
        if (!DM)
            return;
        if (const auto code = rangegrid::pickCode(DM->person, detailNameBox->text())) {
            detailCodeBox->setEditText(*code);
            checkDetailCode();
        }
        FormKeys::focusNext(this, true);
        return;
    }
    ProgramEnvironment &program = programEnvironment();
    if (!program.mainWindow())
        return;
    const QString masks[] = {u"10000"_s, u"11000"_s, u"11100"_s};
    // A sub-subsidiary code is handed to the picker only when it is above 0; an empty or
    // unreadable box gives 0 and goes in as a null value, so it is not looked for as an account.
    const qint64 tcod = boxNumber(subSubsidiaryCodeBox);
    program.pickAccount(masks[level - 1], level, int(boxNumber(generalCodeBox)),
                        level >= 2 ? int(boxNumber(subsidiaryCodeBox)) : 0,
                        level >= 3 && tcod > 0 ? QVariant(tcod) : QVariant(), {}, {}, {});
    // The boxes take what the picker holds, however it was closed.
    const PickerResult &r = accountPicker()->result();
    generalCodeBox->setEditText(r.LKoll);
    generalNameBox->setText(r.LKollName);
    if (level >= 2) {
        subsidiaryCodeBox->setEditText(r.LMoin);
        subsidiaryNameBox->setText(r.LMoinName);
    }
    if (level >= 3) {
        subSubsidiaryCodeBox->setEditText(r.LTfsl);
        subSubsidiaryNameBox->setText(r.LTfslName);
    }
    if (level >= 2)
        FormKeys::focusNext(this, true);
}

// The grid's model listens to the book's table: it goes first, while the table still exists.
LedgerWindow::~LedgerWindow() { delete m_model; }

LedgerWindow *LedgerWindow::openInstance() { return instance(); }

// ---- showing and activation --------------------------------------------------------

QString LedgerWindow::subSubsidiaryCaption() const { return SubSubsidiaryCaption(); }

QString LedgerWindow::detailCaption() const { return DetailAccountCaption(); }

// Runs once, from whichever comes first: the show event, the activation or a call that hands over
// an account. The flag falls at the start, so nothing called from here can begin it again. It
// replaces the default captions with those of the installation, in the book list, the labels and
// the table's columns.
void LedgerWindow::firstActivation()
{
    m_firstActivation = false;
    bookKindChoice->setItems(ledgerbook::bookItemTexts(TcodLevelActive, BcodLevelActive, subSubsidiaryCaption(), detailCaption()));
    bookKindChoice->setItemIndex(0);
    subSubsidiaryCaptionLabel->setText(subSubsidiaryCaption());
    detailCaptionLabel->setText(detailCaption());
    auto &t = m_book.table();
    t.setCaption(m_book.columns().dtcod, subSubsidiaryCaption());
    t.setCaption(m_book.columns().dbcod, detailCaption());
    // The name columns follow the level titles as the code columns do.
    t.setCaption(m_book.columns().tfslName, u"نام "_s + subSubsidiaryCaption());
    t.setCaption(m_book.columns().personName, u"نام "_s + detailCaption());
    // A level that is switched off loses its code box, label, name and spinner together. Index 2
    // of codeSpinners is the sub-subsidiary level and index 3 the detail level, in the order the
    // constructor filled them.
    for (QWidget *w : {static_cast<QWidget *>(subSubsidiaryCodeBox), static_cast<QWidget *>(subSubsidiaryCaptionLabel),
                       static_cast<QWidget *>(subSubsidiaryNameBox), static_cast<QWidget *>(codeSpinners[2])})
        w->setVisible(TcodLevelActive);
    for (QWidget *w : {static_cast<QWidget *>(detailCodeBox), static_cast<QWidget *>(detailCaptionLabel),
                       static_cast<QWidget *>(detailNameBox), static_cast<QWidget *>(codeSpinners[3])})
        w->setVisible(BcodLevelActive);
    range->rangeKindChosen();
    openingRowCheck->setVisible(range->rangeKindChoice->itemIndex() != int(ReportRangeKind::All));
    range->showWorkingDates();
}

void LedgerWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_firstActivation)
        firstActivation();
    m_matching->forgetChanges();
}

// Runs at every activation, so a changed edit right or currency setting takes effect when the user
// comes back to the window. levelChosen(false) refreshes the boxes and announces the report
// identifier again without touching the chosen mode. The edit right goes both to the model, which
// decides per cell, and to the grid.
void LedgerWindow::activated()
{
    ChildForm::activated();
    if (m_firstActivation)
        firstActivation();
    writeRangeCaptions();
    range->checkAllStates();
    currencyCheck->setVisible(ArzActive);
    if (!ArzActive)
        currencyCheck->setChecked(false);
    HandReportWindowToMain(printButton, m_navigator);
    levelChosen(false);
    // The grid takes edits exactly under the edit right.
    static_cast<LedgerBookModel *>(m_model)->setEditable(CanEdit);
    LetGridTakeEdits(rowsGrid, CanEdit);
    range->showWorkingDates();
}

NavigableDataset *LedgerWindow::navigatorDataset() const { return m_navigator; }

void LedgerWindow::closeEvent(QCloseEvent *e)
{
    // When the close is deferred, the event is left to that function: the question about unsaved
    // match numbers is not asked yet and the window stays registered with the main window.
    if (DeferReportWindowClose(this, e))
        return;
    // The question comes before the window is withdrawn from the main window, while the book is
    // still there to be saved. saveMatchNumbers(false) then writes without asking a second time
    // and without a closing message.
    if (m_matching->hasUnsavedChanges()
        && MainWindow::showMessage(u"تغييرات اعمال شده در رديفهاي پاس شده در بانك اطلاعاتي ذخيره شود؟"_s, MsgWarningAsk) != MsgNo)
        RunReportCommand([this] { saveMatchNumbers(false); });
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

// ---- book type and codes -------------------------------------------------------------

QString LedgerWindow::itemText() const
{
    const QStringList items = bookKindChoice->items();
    // The index can be -1 when no book is chosen; the range check turns that into an empty text.
    const int i = bookKindChoice->itemIndex();
    return i >= 0 && i < items.size() ? items[i] : QString();
}

// The type is found from the item's text, not from its position, because the items offered depend
// on which account levels are active and on their captions. The captions passed here must be the
// ones firstActivation() used for the list.
std::optional<LedgerBookType> LedgerWindow::bookType() const
{
    return ledgerbook::typeFromItemText(itemText(), subSubsidiaryCaption(), detailCaption());
}

QString LedgerWindow::reportId() const { return ledgerbook::reportIdentifier(itemText(), LedgerMode(modeChoice->currentIndex())); }

// The chosen book kind is part of the name, so each kind has its own saved column layout. The mode
// is not part of it: the detailed and the per-day form of one book share a layout.
QString LedgerWindow::layoutFileName() const { return u"DaftarEH_"_s + itemText() + u".ini"_s; }

void LedgerWindow::announceReportId() { AnnounceReportId(reportId()); }

// Brings the controls in line with the chosen book: the two journal checks, the report identifier,
// the code boxes with their spinners and the check for rows without a code. It runs after a click,
// on activation and when another window chooses a book; with no recognisable book it changes
// nothing.
void LedgerWindow::levelChosen(bool fromClick)
{
    const std::optional<LedgerBookType> type = bookType();
    if (!type)
        return;
    const bool journal = ledgerbook::isJournal(*type);
    // These two checks apply to journals that are separated by group. They are hidden otherwise
    // but keep their state, so the setting is back when the user returns to such a journal.
    dividingLinesCheck->setVisible(separateGroupsCheck->isChecked() && journal);
    voucherPhraseCheck->setVisible(separateGroupsCheck->isChecked() && journal);
    if (fromClick)
        modeChoice->setCurrentIndex(int(ledgerbook::defaultMode(*type)));
    announceReportId();
    const std::array<bool, 4> enabled = ledgerbook::enabledCodeBoxes(*type);
    QComboBox *boxes[4] = {generalCodeBox, subsidiaryCodeBox, subSubsidiaryCodeBox, detailCodeBox};
    QLineEdit *names[4] = {generalNameBox, subsidiaryNameBox, subSubsidiaryNameBox, detailNameBox};
    for (int l = 0; l < 4; ++l) {
        boxes[l]->setEnabled(enabled[size_t(l)]);
        codeSpinners[size_t(l)]->setEnabled(enabled[size_t(l)]);
        // A level the book does not use is emptied, so currentChoice() hands on no leftover code
        // from the previous book. An enabled box that is blank or holds 0 is emptied too, but its
        // name box says that all accounts are meant. A box with a code such as 11 is left as it
        // is.
        if (!enabled[size_t(l)]) {
            boxes[l]->setEditText(QString());
            names[l]->clear();
        } else if (boxes[l]->currentText().trimmed().isEmpty() || boxes[l]->currentText().trimmed() == u"0"_s) {
            boxes[l]->setEditText(QString());
            names[l]->setText(l < 3 ? AllAccounts
                                    : *type == LedgerBookType::Detail ? u"كليه اشخاص"_s : u"کليه اشخاص"_s);
        }
    }
    // The general and subsidiary ledgers leave the lower boxes (the detail box stays).
    rowsWithoutCodeCheck->setEnabled(*type == LedgerBookType::SubSubsidiary || *type == LedgerBookType::Detail
                        || *type == LedgerBookType::AccountAndDetail);
    // Once disabled, the check can no longer be changed by the user, so it is set back to on.
    // Otherwise an off state chosen for a detail book would carry over to a journal.
    if (!rowsWithoutCodeCheck->isEnabled())
        rowsWithoutCodeCheck->setChecked(true);
}

// A text that is not in the list gives index -1: itemText() is then empty and the boxes are left
// as they were. Callers fill in codes after this call, since levelChosen() empties the boxes the
// new book does not use.
void LedgerWindow::selectBookByText(const QString &text)
{
    const int i = bookKindChoice->items().indexOf(text);
    bookKindChoice->setItemIndex(i);
    if (i >= 0)
        levelChosen(true);
}


// Looks up the account name for one code box. An empty box is valid and shows allText. The lookup
// gets the numbers of all four boxes, because a lower code has meaning only together with the
// codes above it. An unknown code, or a missing data module, clears the name, shows the message,
// puts the focus back on the box and returns false.
bool LedgerWindow::codeCheck(QComboBox *box, QLineEdit *name, ledgerbook::CodeBox which, const QString &message,
                             const QString &allText)
{
    if (box->currentText().trimmed().isEmpty()) {
        name->setText(allText);
        return true;
    }
    const std::optional<QString> found =
        DM ? ledgerbook::codeBoxName(DM->DB, which,
                                     {boxNumber(generalCodeBox), boxNumber(subsidiaryCodeBox), boxNumber(subSubsidiaryCodeBox), boxNumber(detailCodeBox)})
           : std::nullopt;
    if (!found) {
        name->clear();
        MainWindow::showMessage(message, MsgErrorIn);
        // Moving the focus makes the box that loses it report the end of editing, which would
        // start another check. The flag suppresses that check. The earlier value is restored
        // instead of plain false, so a nested call does not lift the suppression of an outer one.
        const bool refocusing = std::exchange(m_refocusing, true);
        box->setFocus();
        m_refocusing = refocusing;
        return false;
    }
    name->setText(*found);
    return true;
}

// Moves one box to the neighbouring account and adjusts the boxes that depend on it. Level 1 to 4
// corresponds to CodeBox 0 to 3. The flags for empty boxes travel beside the codes because
// boxNumber() gives 0 for blank text as well. When there is no account to step to, every box stays
// as it was.
void LedgerWindow::stepCodeBox(int level, bool up)
{
    if (!DM || level < 1 || level > 4)
        return;
    QComboBox *boxes[4] = {generalCodeBox, subsidiaryCodeBox, subSubsidiaryCodeBox, detailCodeBox};
    std::array<qint64, 4> codes{};
    std::array<bool, 4> empty{};
    for (int i = 0; i < 4; ++i) {
        codes[size_t(i)] = boxNumber(boxes[i]);
        empty[size_t(i)] = boxes[i]->currentText().trimmed().isEmpty();
    }
    const auto to = ledgerbook::stepAccount(DM->DB, ledgerbook::CodeBox(level - 1), codes, empty, up);
    if (!to)
        return;
    const auto number = [](qint64 v) { return QString::number(v); };
    switch (level) {
    case 1:
        // The lower boxes are emptied before the general code is checked, because for deeper books
        // checkGeneralCode() goes on to the subsidiary code. Going from account 10 with subsidiary
        // 5 to account 11, the old 5 would otherwise be looked up under 11 and might be reported
        // as wrong. Afterwards the first subsidiary and its first sub-subsidiary are filled in,
        // where they exist.
        generalCodeBox->setEditText(number((*to)[0]));
        subsidiaryCodeBox->setEditText(QString());
        subSubsidiaryCodeBox->setEditText(QString());
        checkGeneralCode();
        if (const auto m = ledgerbook::firstSubsidiary(DM->DB, (*to)[0])) {
            subsidiaryCodeBox->setEditText(number(*m));
            if (const auto t = ledgerbook::firstSubSubsidiary(DM->DB, (*to)[0], *m))
                subSubsidiaryCodeBox->setEditText(number(*t));
        }
        checkSubSubsidiaryCode();
        checkSubsidiaryCode();
        break;
    case 2:
        // The old sub-subsidiary code goes first, for the same reason as at the general level. The
        // step returns the general code along with the subsidiary one, so both boxes are written
        // before either is checked and the pair belongs together.
        subSubsidiaryCodeBox->setEditText(QString());
        generalCodeBox->setEditText(number((*to)[0]));
        subsidiaryCodeBox->setEditText(number((*to)[1]));
        checkSubsidiaryCode();
        checkGeneralCode();
        if (const auto t = ledgerbook::firstSubSubsidiary(DM->DB, (*to)[0], (*to)[1]))
            subSubsidiaryCodeBox->setEditText(number(*t));
        checkSubSubsidiaryCode();
        checkSubsidiaryCode();
        break;
    case 3:
        // All three codes are in place before the first check runs, since each lookup reads all
        // the boxes and a half-written set would combine the new account with an old one.
        generalCodeBox->setEditText(number((*to)[0]));
        subsidiaryCodeBox->setEditText(number((*to)[1]));
        subSubsidiaryCodeBox->setEditText(number((*to)[2]));
        checkGeneralCode();
        checkSubsidiaryCode();
        checkSubSubsidiaryCode();
        break;
    case 4:
        // For the detail level the stepped code comes back in element 0, not in element 3.
        detailCodeBox->setEditText(number((*to)[0]));
        checkDetailCode();
        break;
    }
}

// Checks run downwards, since a lower code may no longer fit when the one above it has changed.
// With book index 0 or 1 only the general code is checked, index 2 adds the subsidiary code, and
// from index 3 on checkSubsidiaryCode() continues to the sub-subsidiary code.
void LedgerWindow::checkGeneralCode()
{
    codeCheck(generalCodeBox, generalNameBox, ledgerbook::CodeBox::General, u"كد حساب كل صحيح نيست"_s, AllAccounts);
    if (bookKindChoice->itemIndex() > 1)
        checkSubsidiaryCode();
}

void LedgerWindow::checkSubsidiaryCode()
{
    codeCheck(subsidiaryCodeBox, subsidiaryNameBox, ledgerbook::CodeBox::Subsidiary, u"كد حساب معين صحيح نيست"_s, AllAccounts);
    if (bookKindChoice->itemIndex() > 2)
        checkSubSubsidiaryCode();
}

void LedgerWindow::checkSubSubsidiaryCode()
{
    codeCheck(subSubsidiaryCodeBox, subSubsidiaryNameBox, ledgerbook::CodeBox::SubSubsidiary, u"كد حساب جزء معين صحيح نيست"_s,
              AllAccounts);
}

void LedgerWindow::checkDetailCode()
{
    codeCheck(detailCodeBox, detailNameBox, ledgerbook::CodeBox::Detail, u"كد بايگاني صحيح نيست"_s, AllAccounts);
}

// A user whose ledger menu item is off builds books only for the account
// another window hands over.
static void followLedgerRight(QWidget *options)
{
    // Without a main window or without the menu action the options are disabled, the same as for a
    // user whose menu item is off.
    const QAction *item = s_Main ? s_Main->action(u"Action_M133"_s) : nullptr;
    options->setEnabled(item && item->isEnabled());
}

// Chooses the book for an account handed over by another window and fills in its codes without
// building it. Position 4 or more means the sub-subsidiary book, 3 the subsidiary book, anything
// else the general one. The first activation has to come first because the book is found by its
// caption, and the codes come after the choice because levelChosen() empties unused boxes.
void LedgerWindow::showAccount(int kcod, int mcod, qint64 tcod, int position)
{
    RunReportCommand([&] {
        if (m_firstActivation)
            firstActivation();
        followLedgerRight(bookOptionsGroup);
        const QString text = position >= 4 ? subSubsidiaryCaption() : position == 3 ? u"معين"_s : u"کل"_s;
        selectBookByText(text);
        generalCodeBox->setEditText(QString::number(kcod));
        if (position >= 3)
            subsidiaryCodeBox->setEditText(QString::number(mcod));
        if (position >= 4)
            subSubsidiaryCodeBox->setEditText(QString::number(tcod));
        checkGeneralCode();
        if (position >= 3)
            checkSubsidiaryCode();
        if (position >= 4)
            checkSubSubsidiaryCode();
    });
}

void LedgerWindow::showDetailAccount(qint64 bcod)
{
    RunReportCommand([&] {
        if (m_firstActivation)
            firstActivation();
        followLedgerRight(bookOptionsGroup);
        selectBookByText(detailCaption());
        detailCodeBox->setEditText(QString::number(bcod));
        checkDetailCode();
    });
}

// Chooses the book from the codes that are above 0. Codes 11, 2, 0, 0 give the subsidiary book;
// the same with sub-subsidiary 4 give the sub-subsidiary book; adding detail 7 gives the book by
// account and detail; detail 7 alone gives the detail book. Without a general and a detail code
// the window is left unchanged.
void LedgerWindow::showVoucherRowAccount(int kcod, int mcod, qint64 tcod, qint64 bcod)
{
    RunReportCommand([&] {
        if (m_firstActivation)
            firstActivation();
        if (kcod <= 0 && bcod <= 0)
            return;
        // The most detailed code chooses the book; the boxes keep the codes.
        QString text = kcod > 0 ? u"کل"_s : detailCaption();
        if (kcod > 0 && mcod > 0)
            text = tcod > 0 ? subSubsidiaryCaption() : u"معين"_s;
        if (bcod > 0)
            text = kcod > 0 ? u"حساب، "_s + detailCaption() : detailCaption();
        selectBookByText(text);
        // isEnabledTo() asks for the box's own state and ignores a disabled options group around
        // it. showAccount() may have disabled that group for a user without the ledger right, and
        // the codes still have to be filled in then.
        if (kcod > 0 && generalCodeBox->isEnabledTo(bookOptionsGroup))
            generalCodeBox->setEditText(QString::number(kcod));
        if (mcod > 0 && subsidiaryCodeBox->isEnabledTo(bookOptionsGroup))
            subsidiaryCodeBox->setEditText(QString::number(mcod));
        if (tcod > 0 && subSubsidiaryCodeBox->isEnabledTo(bookOptionsGroup))
            subSubsidiaryCodeBox->setEditText(QString::number(tcod));
        if (bcod > 0 && detailCodeBox->isEnabledTo(bookOptionsGroup))
            detailCodeBox->setEditText(QString::number(bcod));
        checkGeneralCode();
        checkSubsidiaryCode();
        checkSubSubsidiaryCode();
        checkDetailCode();
    });
}

// ---- the build ----------------------------------------------------------------------

LedgerChoice LedgerWindow::currentChoice() const
{
    LedgerChoice c;
    // The fallback to the journal keeps the result complete when no book is chosen; build() turns
    // that case away before it gets here.
    c.type = bookType().value_or(LedgerBookType::Journal);
    // A combo box without a selection has index -1, which is no LedgerMode, so it is raised to 0,
    // the detailed mode.
    c.mode = LedgerMode(std::max(0, modeChoice->currentIndex()));
    c.codes = {generalCodeBox->currentText(), subsidiaryCodeBox->currentText(), subSubsidiaryCodeBox->currentText(), detailCodeBox->currentText()};
    const auto cell = [this](int r, int col) { return rangeGrid->item(r, col) ? rangeGrid->item(r, col)->text() : QString(); };
    c.tracking = {cell(TrackingCodeRow, 1), cell(TrackingCodeRow, 2), cell(TrackingCodeRow, 3),
                  cell(TrackingDateRow, 1), cell(TrackingDateRow, 2), cell(TrackingDateRow, 3)};
    c.currency = currencyCheck->isVisible() && currencyCheck->isChecked();
    c.separateGroups = separateGroupsCheck->isChecked();
    c.dividingLines = dividingLinesCheck->isChecked();
    c.voucherPhrase = voucherPhraseCheck->isChecked();
    c.rowsWithoutCode = rowsWithoutCodeCheck->isChecked();
    // The range kind is tested again because the check box is merely hidden for the full range and
    // keeps its tick. Without the test, a tick set earlier would ask for an opening row in a book
    // that starts at the beginning.
    c.openingRow = range->rangeKindChoice->itemIndex() != int(ReportRangeKind::All) && openingRowCheck->isChecked();
    return c;
}

ReportChoice LedgerWindow::frameChoice() const
{
    ReportChoice frame = range->choice();
    // Rows 1 to 6 and 9 of the ledger's range grid are the report frame's rows.
    const int rows[RangeGridRows] = {1, 2, 3, 4, 5, 6, DetailKindRow};
    // Column 0 holds the captions, so grid columns 1 to 3 become 0 to 2 of the frame. The from
    // cell of the detail kind, in row 9 of the ledger's grid, thus lands in frame.grid[6][0]. Rows
    // 7 and 8, tracking code and tracking date, are left to currentChoice().
    for (int r = 0; r < RangeGridRows; ++r)
        for (int col = 0; col < 3; ++col) {
            const QTableWidgetItem *it = rangeGrid->item(rows[r], col + 1);
            frame.grid[size_t(r)][size_t(col)] = it ? it->text().trimmed() : QString();
        }
    return frame;
}

void LedgerWindow::writeRangeCaptions()
{
    // Setting texts and flags makes the grid emit cellChanged, and the constructor answers that
    // signal by calling this method. Blocking the grid's signals breaks the circle. The grid's
    // model is a separate object, so the new texts are still painted.
    const QSignalBlocker quiet(rangeGrid);
    const QStringList columns = {u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s};
    const QStringList rows = {u"گروه"_s, u"كل"_s, u"معين"_s, SubSubsidiaryCaption(), DetailAccountCaption(),
                              u"گروه سند"_s, u"كدپيگيري"_s, u"تاريخ پيگيري"_s, u"نوع تفصیلی"_s};
    for (int c = 0; c < 4; ++c) {
        rangeGrid->item(0, c)->setText(columns[c]);
        rangeGrid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    }
    // Row r takes caption r - 1, as row 0 belongs to the column captions. The constants for
    // tracking date and detail kind used in pickRangeCell() have to agree with the order of this
    // list.
    for (int r = 1; r < LedgerRangeRows; ++r) {
        rangeGrid->item(r, 0)->setText(rows[r - 1]);
        rangeGrid->item(r, 0)->setFlags(Qt::ItemIsEnabled);
    }
}

// Opens the picker that fits the row; the caption row, the caption column and an absent current
// cell are turned away. Account, detail and voucher group rows share one picker function, the
// tracking date uses the date picker and the detail kind its own list. The tracking code row
// matches no branch, so its cells are filled by typing.
void LedgerWindow::pickRangeCell(int row, int column)
{
    if (!DM || row < 1 || column < 1 || column > 3)
        return;
    QTableWidgetItem *cell = rangeGrid->item(row, column);
    if (row <= rangegrid::VoucherGroupRow) {
        rangegrid::pickForCell(rangeGrid, row, column); // the account rows, detail accounts and voucher groups
    } else if (row == TrackingDateRow) {
        // The date picker on the cell's date; the cell takes the date's digits.
        QLineEdit date;
        bool ok = false;
        const qint64 typed = cell->text().trimmed().toLongLong(&ok);
        // The date picker works on a line edit, so a local one that is never shown carries the
        // value. A typed 14020115 goes in as a formatted date, and after the picker the slashes
        // are taken out again, because the cell stores plain digits. An empty or unreadable result
        // leaves the cell untouched.
        date.setText(ok && typed > 0 ? FormatDateInt(typed) : QString());
        if (s_Main)
            s_Main->pickDateInto(&date);
        const QString digits = date.text().remove(u'/').trimmed();
        if (!digits.isEmpty() && digits.toLongLong() > 0)
            cell->setText(digits);
    } else if (row == DetailKindRow && rangeGrid->item(row, 0)->text() == u"نوع تفصیلی"_s) {
        if (const auto code = rangegrid::pickCode(DM->Persontype, cell->text()))
            cell->setText(*code);
    }
}

// Reads the controls, has them checked and builds the book. Everything that can be refused is
// refused before the old state is reset, so a wrong choice leaves the book on screen as it was.
// The result is true only when the build ran to its end; a failure shows its message, and any
// other ending returns false silently.
bool LedgerWindow::build()
{
    if (!bookType()) {
        MainWindow::showMessage(u"نوع دفتر انتخاب نشده است"_s, MsgPlainError);
        return false;
    }
    // Text still in an open cell editor is not in the cell's item yet. It has to be taken over
    // before frameChoice() and currentChoice() read the items.
    TakeOpenRangeCell(rangeGrid);
    const ReportChoice frame = frameChoice();
    const LedgerChoice choice = currentChoice();
    const QString refusal = LedgerBook::checkChoice(frame, choice);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return false;
    }
    // The old book's matching state goes before the new lines arrive: the view returns to all
    // lines, and the mark for unsaved numbers falls, since the lines it referred to are about to
    // be replaced.
    m_view = MatchView::All;
    m_matching->setView(MatchView::All);
    m_matching->forgetChanges();
    // Sort keys and header marks belong to the previous book. Left in place, they would reorder
    // the new lines and break the sequence in which the running balance is read.
    rowsGrid->proxy()->setSortKeys({});
    rowsGrid->sortMarkers().clear();
    LedgerBook::Outcome outcome = LedgerBook::Outcome::Failed;
    QString message;
    {
        // The inner braces end the guard and the run before the grid is refreshed and a message
        // may open. keepGoing is handed to the book as the callback it can ask whether to
        // continue.
        LoopGuard guard(this);
        ReportBuildRun run(topPanel);
        outcome = m_book.build(DM->DB, frame, choice, &ReportBuildRun::keepGoing, &message);
    }
    // The year scope used for this build is kept, because the user may change the controls
    // afterwards, while drillDown() must ask for the rows behind the book that is on screen.
    m_allYears = frame.allYears;
    refreshGrid();
    ReportRowsChanged(m_navigator);
    if (outcome == LedgerBook::Outcome::Failed)
        MainWindow::showMessage(message, MsgPlainError);
    return outcome == LedgerBook::Outcome::Done;
}

// A saved layout is tried only when the book has lines. With an empty book, or when no layout
// could be loaded, showColumns() sets the standard columns instead.
void LedgerWindow::refreshGrid()
{
    const bool loaded = m_book.table().rowCount() > 0
        && LoadReportLayout(rowsGrid, layoutFileName());
    if (!loaded)
        showColumns();
    updateFooters();
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, m_book.columns().sharh));
}

// Collects the columns that fit the built book, taken from m_book.choice() and not from the
// controls, which may have moved on. A general book per day without currency, for example, shows
// line number, date, description, debit, credit, both balances, the balance flag, the general code
// and its name; voucher numbers are left out because a day can hold several vouchers.
void LedgerWindow::showColumns()
{
    const LedgerChoice &c = m_book.choice();
    const auto &k = m_book.columns();
    const bool detailed = c.mode == LedgerMode::Detailed, perDay = c.mode == LedgerMode::PerDay;
    const bool journal = ledgerbook::isJournal(c.type);
    QSet<int> shown{k.radif, k.dat, k.sharh, k.daBedh, k.daBest};
    if (detailed)
        shown << k.pcod << k.pdat << k.ftype << k.meghdar << k.radf << k.tic;
    if (c.currency)
        shown << k.daBedZ << k.daBesZ << k.flagZ;
    if (!journal) {
        shown << k.mandeh << k.mandMeghdar << k.flag;
        if (c.currency)
            shown << k.daMandehZ;
    }
    if (!perDay)
        shown << k.shom << k.satf;
    switch (c.type) {
    case LedgerBookType::Journal: shown << k.dkcod; break;
    case LedgerBookType::JournalBySubsidiary: shown << k.dkcod << k.dmcod; break;
    case LedgerBookType::General: shown << k.dkcod; break;
    case LedgerBookType::Subsidiary:
        shown << k.dkcod << k.dmcod;
        if (detailed)
            shown << k.dbcod;
        break;
    case LedgerBookType::SubSubsidiary:
        shown << k.dkcod << k.dmcod << k.dtcod;
        if (detailed)
            shown << k.dbcod;
        break;
    case LedgerBookType::Detail:
        shown << k.dbcod;
        if (detailed)
            shown << k.dkcod << k.dmcod << k.dtcod;
        break;
    case LedgerBookType::AccountAndDetail: shown << k.dkcod << k.dmcod << k.dtcod << k.dbcod; break;
    }
    // The code column is removed before the loop that adds names. A name column follows its code,
    // so the name of the inactive level stays hidden too.
    if (!TcodLevelActive)
        shown.remove(k.dtcod);
    const std::pair<int, int> names[] = {{k.dkcod, k.kollName}, {k.dmcod, k.moinName}, {k.dtcod, k.tfslName},
                                         {k.dbcod, k.personName}};
    for (const auto &[code, name] : names)
        if (shown.contains(code))
            shown << name;
    QTableView *view = rowsGrid->view();
    for (int f = 0; f < m_book.table().columnCount(); ++f) {
        view->setColumnHidden(f, !shown.contains(f));
        const results::ColumnKind kind = m_book.table().column(f).kind;
        view->setColumnWidth(f, kind == results::ColumnKind::Amount ? 120
                                : f == k.sharh                        ? 260
                                : kind == results::ColumnKind::Text   ? 160
                                : kind == results::ColumnKind::Date   ? 80
                                                                      : 55);
    }
    // The flag column was given a width by its kind in the loop, so this narrower value has to
    // come after it.
    view->setColumnWidth(k.flag, 40);
}

void LedgerWindow::updateFooters()
{
    const auto &t = m_book.table();
    const auto &k = m_book.columns();
    // Amounts: the sum of the shown rows; balances: the last shown row's value.
    for (int col : {k.daBedh, k.daBest, k.daBedZ, k.daBesZ}) {
        // Sums are kept in whole units and get their decimals when formatted: 12345 units with a
        // scale of 2 stand for 123.45. Only rows in the table's view are added, so the total
        // changes when the user switches between matched and unmatched lines, and callers that
        // change the view must call this method again.
        qint64 sum = 0;
        for (int p = 0; p < t.viewRowCount(); ++p)
            sum += t.amountUnits(t.viewRow(p), col);
        rowsGrid->setFooterText(t.column(col).name, t.viewRowCount() ? FormatScaledNumber(sum, 2, FooterFormat) : QString());
    }
    for (int col : {k.mandeh, k.mandMeghdar, k.daMandehZ}) {
        // A balance already contains the lines before it, so adding balances up would mean
        // nothing. With no line in view, last is -1 and the footer is emptied instead of keeping
        // the value of the previous book.
        const int last = t.viewRowCount() ? t.viewRow(t.viewRowCount() - 1) : -1;
        rowsGrid->setFooterText(t.column(col).name, last >= 0 ? FormatScaledNumber(t.amountUnits(last, col), t.column(col).scale,
                                                                                  FooterFormat)
                                                             : QString());
    }
}

// ---- the popup ----------------------------------------------------------------------

void LedgerWindow::updatePopup()
{
    // The built book decides, not the mode box. A match number belongs to a single voucher row,
    // and the summed books have no line for a single row, so the matching and view entries work in
    // the detailed mode alone. The first entry changes its text because drillDown() opens a
    // voucher there and a row list elsewhere.
    const bool detailed = m_book.choice().mode == LedgerMode::Detailed;
    m_items.value(u"N2"_s)->setText(detailed ? u"مشاهده سند حسابداري"_s : u"مشاهده ريز حساب"_s);
    for (const char *n : {"N4", "N5", "N6", "N7", "N17", "N18", "N19", "N20", "N22", "N23"})
        m_items.value(QLatin1String(n))->setEnabled(detailed);
}

int LedgerWindow::currentTableRow() const
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    if (!cur.isValid())
        return -1;
    // Two steps lead from the grid to the book: the proxy undoes its sorting and filtering to give
    // a model row, and the model gives the row in the table. Using the grid's row number directly
    // would hit another line once the grid is sorted.
    return m_model->tableRow(rowsGrid->proxy()->mapToSource(cur).row());
}

std::vector<int> LedgerWindow::selectedTableRows() const
{
    std::vector<int> rows;
    // selectedRows() returns rows that are selected across all their columns, so single marked
    // cells do not count. The order is that of the selection and need not be the order of the
    // table.
    for (const QModelIndex &i : rowsGrid->view()->selectionModel()->selectedRows()) {
        const int t = m_model->tableRow(rowsGrid->proxy()->mapToSource(i).row());
        if (t >= 0)
            rows.push_back(t);
    }
    return rows;
}

bool LedgerWindow::showTableRow(int row)
{
    // Goes the opposite way to currentTableRow(). It returns false when the line is outside the
    // table's current view or has been filtered out by the proxy, and the current cell then stays
    // where it is.
    const int p = m_book.table().viewPosition(row);
    if (p < 0)
        return false;
    const QModelIndex i = rowsGrid->proxy()->mapFromSource(m_model->index(p, m_book.columns().sharh));
    if (!i.isValid())
        return false;
    rowsGrid->view()->setCurrentIndex(i);
    return true;
}

// Opens what stands behind the current line. In a detailed book that is the voucher, placed on the
// row the line came from. In a summed book it is the list of voucher rows that make up the sum,
// selected by conditions rebuilt from the line's own values.
void LedgerWindow::drillDown()
{
    const int r = currentTableRow();
    if (r < 0)
        return;
    const auto &t = m_book.table();
    const auto &k = m_book.columns();
    if (m_book.choice().mode == LedgerMode::Detailed) {
        // The voucher is found by these two fields, so a line that lacks one of them leads to no
        // voucher. Abort() has to leave the command here, as the code below reads both fields as
        // present.
        if (t.isNull(r, k.code) || t.isNull(r, k.radf)) {
            MainWindow::showMessage(u"سند حسابداري مرتبط پيدا نشد"_s, MsgPlainError);
            Abort();
        }
        const QVariant srt = ledgerbook::voucherRowOrder(DM->DB, t.intValue(r, k.code), t.intValue(r, k.radf));
        if (srt.isNull()) {
            MainWindow::showMessage(u"سند حسابداري مرتبط پيدا نشد"_s, MsgPlainError);
            Abort();
        }
        ShowVoucherOfLine(int(t.intValue(r, k.code)), srt.toInt(), true);
        return;
    }
    AccountDetailRequest request;
    // The request starts from the period of the last build, not from the current controls, so the
    // rows it lists cover the same period as the sum on screen.
    request.selection = m_book.lastConditions().period;
    const auto equal = [&](const char *column, int field) {
        // A value of 0 or below adds no condition, which also leaves out the -1 that marks a
        // voucher header. Parameters are positional, so text and value are appended together. A
        // per-day line with general code 11, date 14020115, no other codes and a debit adds
        // conditions on KCOD, DAT and BEDH, with the parameters 11 and 14020115.
        if (t.intValue(r, field) > 0) {
            request.selection.text += u" And vs."_s + QLatin1String(column) + u" = ?"_s;
            request.selection.params << t.intValue(r, field);
        }
    };
    equal("KCOD", k.dkcod);
    equal("MCOD", k.dmcod);
    equal("TCOD", k.dtcod);
    equal("BCOD", k.dbcod);
    const bool journal = ledgerbook::isJournal(m_book.choice().type);
    if (m_book.choice().mode == LedgerMode::PerVoucher)
        equal("SHOM", journal ? k.code : k.shom);
    else
        equal("DAT", k.dat);
    // A line that carries a debit lists debit rows only, otherwise a line with a credit lists
    // credit rows only. With neither above 0, both sides are listed.
    if (t.amountUnits(r, k.daBedh) > 0)
        request.selection.text += u" And vs.BEDH > 0"_s;
    else if (t.amountUnits(r, k.daBest) > 0)
        request.selection.text += u" And vs.BEST > 0"_s;
    request.allYears = m_allYears;
    request.currencyColumns = m_book.choice().currency;
    VoucherRowsWindow::openWithRows(request);
}

// Qt switches a checkable action before it sends triggered, so isChecked() already holds the state
// the user wants.
void LedgerWindow::toggleFullGrid() { ReportOptionsFold::of(this)->setFolded(m_items.value(u"N1"_s)->isChecked()); }

void LedgerWindow::showBalanceNotice()
{
    std::vector<int> rows = selectedTableRows();
    if (rows.empty()) {
        MainWindow::showMessage(BalanceNotice::noSelectionText(), MsgPlainError);
        Abort();
    }
    BalanceNoticeDialog::prepareAndShow(m_book, rows,
                                        {generalCodeBox->currentText(), subsidiaryCodeBox->currentText(), subSubsidiaryCodeBox->currentText(), detailCodeBox->currentText()},
                                        {generalNameBox->text(), subsidiaryNameBox->text(), subSubsidiaryNameBox->text(), detailNameBox->text()}, this);
}

// Common course of the automatic matching commands: ask, show all lines, run the given pass of
// LedgerMatching, repaint and report. The numbers stand in the table afterwards and still have to
// be saved.
void LedgerWindow::automaticMatch(const QString &question, int (LedgerMatching::*pass)())
{
    if (!question.isEmpty() && !ask(question))
        Abort();
    // All lines are brought into view before the pass, so the freshly numbered ones can be seen; a
    // view limited to unmatched lines would have no place for them.
    showAllLines();
    const int count = ((*m_matching).*pass)();
    rowsGrid->view()->viewport()->update();
    // In a journal the count is reported only for matching by tracking code. The other passes end
    // there without a message.
    if (!ledgerbook::isJournal(m_book.choice().type) || pass == &LedgerMatching::matchByTrackingCode)
        MainWindow::showMessage(u"عمليات به پايان رسيد، تعداد رديفهاي تيک شده: "_s + QString::number(count), MsgNotice);
}

void LedgerWindow::matchDebitFirst()
{
    automaticMatch(u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بدهكار دوم بستانكار؟"_s, &LedgerMatching::matchDebitFirst);
}
void LedgerWindow::matchCreditFirst()
{
    automaticMatch(u"پاس شدن خودكار ارقام باز و مشابه به ترتيب اول بستانكار دوم بدهكار؟"_s, &LedgerMatching::matchCreditFirst);
}
void LedgerWindow::matchAnyOrder()
{
    automaticMatch(u"پاس شدن خودكار ارقام باز و مشابه بدون در نظر گرفتن ترتيب؟"_s, &LedgerMatching::matchAnyOrder);
}
void LedgerWindow::matchByTrackingCode()
{
    automaticMatch(u"پاس شدن خودكار ارقام باز و مشابه بر حسب كدهاي پيگيري يكسان؟"_s, &LedgerMatching::matchByTrackingCode);
}

// Removes every match of the book and writes this to the vouchers at once. It needs the management
// right and a confirmation, and both come before anything is changed.
void LedgerWindow::clearAllMatches()
{
    if (!CanRight6) {
        MainWindow::showMessage(u"مجوز مديريت داده نشده است"_s, MsgWarningAsk);
        Abort();
    }
    if (!ask(u"در صورت ادامه تيک هاي زده شده از بين خواهد رفت، ادامه؟"_s))
        Abort();
    showAllLines();
    m_matching->clearAll();
    // The order must stay: the generator is set back by the largest number left in the vouchers,
    // so the cleared lines have to be written first. If saving is refused, saveMatchNumbers()
    // leaves through Abort() and the generator is not touched.
    saveMatchNumbers(false);
    LedgerMatching::resetGenerator(DM->DB);
    MainWindow::showMessage(u"عمليات به پايان رسيد"_s, MsgNotice);
}

void LedgerWindow::matchSelectedLines()
{
    const std::vector<int> rows = selectedTableRows();
    // With fewer than two lines the question is skipped, because matchRows() refuses that
    // selection anyway and its message explains why. The confirmation is thus asked only when
    // there is something to match.
    if (rows.size() >= 2 && !ask(u"در صورت ادامه رديفهاي انتخاب شده با هم تيک زده خواهند شد، ادامه؟"_s))
        Abort();
    const LedgerMatching::ManualResult r = m_matching->matchRows(rows);
    if (!r.refusal.isEmpty()) {
        MainWindow::showMessage(r.refusal, MsgPlainError);
        Abort();
    }
    MainWindow::showMessage(u"رديفهاي مذكور تحت شماره مرجع "_s + QString::number(r.number) + u" با يكديگر پاس شدند"_s, MsgNotice);
}

// Writes the match numbers, with a question and a final message when asked is true. Callers that
// have already put their own question pass false: closing the window, clearing all matches and
// showing matched rows. A refusal is shown in both cases and ends the whole command, so those
// callers do not go on as if the numbers were stored.
void LedgerWindow::saveMatchNumbers(bool asked)
{
    if (asked && !ask(u"در صورت ادامه تيک هاي زده شده در فايل اسناد ذخيره خواهند شد، ادامه؟"_s))
        Abort();
    const QString refusal = m_matching->save(DM->DB, CurrentRights());
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        Abort();
    }
    if (asked)
        MainWindow::showMessage(u"عمليات به پايان رسيد"_s, MsgNotice);
}

void LedgerWindow::showMatchedRows()
{
    // The line is remembered as a table row, which stays valid while grid positions may change, so
    // the cursor can return to it after the other window was opened.
    const int r = currentTableRow();
    if (m_matching->hasUnsavedChanges()
        && ask(u"جهت مشاهده صحيح اقلام تيك شده ذخيره تغييرات در بانك اطلاعاتي الزاميست، تغييرات اعمال شده در بانك اطلاعاتي ذخيره شود؟"_s))
        saveMatchNumbers(false);
    // The number comes from the table, while the window opened below is given nothing but that
    // number. That is why saving is offered first. No current line gives 0 as well, and so ends
    // with the same message as an unmatched line.
    const qint64 number = r >= 0 ? m_book.table().intValue(r, m_book.columns().tic) : 0;
    if (number == 0) {
        MainWindow::showMessage(u"رديف مذكور جزو رديفهاي تيك خورده نمي باشد"_s, MsgPlainError);
        Abort();
    }
    MatchedRowsWindow::open(number);
    if (r >= 0)
        showTableRow(r);
}

void LedgerWindow::showAllLines()
{
    // The three view entries are independent check marks, not an exclusive group, so each of these
    // methods sets all of them. This also restores the mark when the user clicks the active entry,
    // which Qt has just unchecked. The footers follow because their sums cover the lines in view.
    m_view = MatchView::All;
    m_matching->setView(m_view);
    m_items.value(u"N20"_s)->setChecked(true);
    m_items.value(u"N22"_s)->setChecked(false);
    m_items.value(u"N23"_s)->setChecked(false);
    updateFooters();
}

void LedgerWindow::showMatchedLines()
{
    m_view = MatchView::Matched;
    m_matching->setView(m_view);
    m_items.value(u"N20"_s)->setChecked(false);
    m_items.value(u"N22"_s)->setChecked(true);
    m_items.value(u"N23"_s)->setChecked(false);
    updateFooters();
}

void LedgerWindow::showUnmatchedLines()
{
    m_view = MatchView::Unmatched;
    m_matching->setView(m_view);
    m_items.value(u"N20"_s)->setChecked(false);
    m_items.value(u"N22"_s)->setChecked(false);
    m_items.value(u"N23"_s)->setChecked(true);
    updateFooters();
}

void LedgerWindow::searchRows()
{
    // The search itself belongs to the main window's action. Without a main window, or while that
    // action is disabled, the command does nothing.
    if (QAction *search = s_Main ? s_Main->action(u"ActionSearch"_s) : nullptr)
        if (search->isEnabled())
            search->trigger();
}

void LedgerWindow::saveSelection()
{
    gridcommands::saveSelectedCells(rowsGrid);
    if (rowsGrid->proxy()->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, m_book.columns().sharh));
}

void LedgerWindow::saveLayout() { SaveReportLayout(rowsGrid, layoutFileName()); }

void LedgerWindow::deleteLayout() { DeleteReportLayout(layoutFileName()); }

void LedgerWindow::recomputeBalances()
{
    // Needed after amounts were edited or lines removed, as the balance of a line depends on those
    // before it. The footers come second because they show the balance of the last line.
    m_book.recomputeBalances(false);
    updateFooters();
}

// ---- printing -----------------------------------------------------------------------

void LedgerWindow::print(bool withSender)
{
    // Abort() must leave the method here, so an empty book is not handed to the print manager.
    if (m_model->rowCount() == 0) {
        MainWindow::showMessage(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s, MsgPlainError);
        Abort();
    }
    HandToPrintManager(printRequest(), withSender, this);
}

// Gathers what the print engine needs from the grid as it stands. The proxy is passed as the
// model, so the print has the order and the filter of the screen, and columns hidden in the grid
// are reported as hidden. Grouping comes from the built book, while identifier and title come from
// the controls.
ReportPrintRequest LedgerWindow::printRequest() const
{
    const auto &k = m_book.columns();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = reportheaders::ledgerTitle(itemText());
    r.model = rowsGrid->proxy();
    for (int f = 0; f < m_book.table().columnCount(); ++f)
        if (rowsGrid->view()->isColumnHidden(f))
            r.hiddenColumns << f;
    r.amountColumns = {k.daBedh, k.daBest, k.daBedZ, k.daBesZ};
    // A single field name is used unchanged. In a composite expression the text after the last
    // opening parenthesis, up to the next closing one, is taken: F(A)+G(B) gives B, the last and
    // most detailed part.
    const QString group = ledgerbook::groupExpression(m_book.choice().type, m_book.choice().mode);
    // The print engine groups by one field; the composite keys group by their
    // most detailed code.
    r.groupColumn = group.contains(u'+') ? group.section(u'(', -1).section(u')', 0, 0) : group;
    // The header's range and account lines, taken now.
    r.headerLines = reportheaders::rangeLines(r.reportId, ReportRange::readFrom(this));
    r.bands = reportheaders::ledgerBands(pageHeading());
    return r;
}

// Prepares the values for the page heading: the kind of book, which code boxes are filled, the
// level captions and one entry for each row of the grid.
LedgerHeading LedgerWindow::pageHeading() const
{
    LedgerHeading h;
    switch (m_book.choice().type) {
    case LedgerBookType::Journal:
    case LedgerBookType::JournalBySubsidiary: h.book = LedgerHeading::Book::Journal; break;
    case LedgerBookType::General: h.book = LedgerHeading::Book::General; break;
    case LedgerBookType::Subsidiary: h.book = LedgerHeading::Book::Subsidiary; break;
    case LedgerBookType::SubSubsidiary: h.book = LedgerHeading::Book::SubSubsidiary; break;
    case LedgerBookType::Detail: h.book = LedgerHeading::Book::Detail; break;
    case LedgerBookType::AccountAndDetail: h.book = LedgerHeading::Book::AccountAndDetail; break;
    }
    const QComboBox *boxes[] = {generalCodeBox, subsidiaryCodeBox, subSubsidiaryCodeBox, detailCodeBox};
    // Only whether a code was entered is kept, not the code itself; blanks count as empty.
    for (int i = 0; i < 4; ++i)
        h.codeBoxes[i] = !boxes[i]->currentText().trimmed().isEmpty();
    h.subSubsidiaryLabel = subSubsidiaryCaption();
    h.detailLabel = detailCaption();
    // The printed rows are the grid's, in its order.
    const auto &t = m_book.table();
    const auto &k = m_book.columns();
    const auto code = [&](int row, int column) {
        // A missing code and a code of 0 both become an empty text, so the heading does not print
        // a zero for a level the line does not have.
        return t.isNull(row, column) || t.intValue(row, column) == 0 ? QString() : QString::number(t.intValue(row, column));
    };
    const QAbstractItemModel *grid = rowsGrid->proxy();
    for (int p = 0; p < grid->rowCount(); ++p) {
        const int row = m_model->tableRow(rowsGrid->proxy()->mapToSource(grid->index(p, 0)).row());
        // A grid row without a table line still adds an empty entry. Entries and printed rows are
        // matched by position, and leaving one out would shift the heading data of every row after
        // it.
        if (row < 0) {
            h.addRow({});
            continue;
        }
        h.addRow({t.intValue(row, k.shom), int(t.date(row, k.dat)), code(row, k.dkcod), t.text(row, k.kollName).trimmed(),
                  code(row, k.dmcod), t.text(row, k.moinName).trimmed(), code(row, k.dtcod),
                  t.text(row, k.tfslName).trimmed(), code(row, k.dbcod), t.text(row, k.personName).trimmed()});
    }
    return h;
}
