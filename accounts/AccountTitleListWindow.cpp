/*
 * Lets the user choose a level, headings, code ranges and a period, then builds the account title
 * list and shows it in a grid that can be printed or followed to the voucher rows. The choices go
 * through request() into titlelist::build(); its rows are kept in m_rows and copied to m_model in
 * the same order, so a grid line can be traced back to its row. The period and the detail kind
 * live in the data module's TD, which the editors write as they change. levelChanged() fits the
 * controls to the level and has to run after a change of level, turnover choice or level name.
 */
#include "accounts/AccountTitleListWindow.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/DetailRules.h"
#include "accounts/KindLists.h"
#include "accounts/LevelLabels.h"
#include "accounts/RangeGridPickers.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/SilentAbort.h"
#include "shell/StatisticsDialog.h"
#include "shell/WindowFactories.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The field goes into the model's header under Qt::UserRole; the title is the visible text.
struct ListColumn {
    const char *field;
    QString title;
};
// The values and visible arrays in fillModel() and the TcodColumn index follow this order, so a
// new column has to go to the same place in each. The account name stays last, where fillModel()
// puts the current cell.
const QList<ListColumn> &listColumns()
{
    static const QList<ListColumn> cols{{"GRUPDEF", u"سرگروه"_s}, {"GRUP", u"گروه"_s},      {"GName", u"گروه حساب"_s},
                                        {"Attr", u"اعتبار حساب"_s}, {"KCOD", u"كل"_s},         {"MCOD", u"معين"_s},
                                        {"TCOD", u"جزء معين"_s},   {"BCOD", u"تفصيلي"_s},     {"name", u"نام حساب"_s}};
    return cols;
}

// A range cell counts when it holds a whole number above 0.
qint64 cellNumber(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *i = grid->item(row, column);
    bool ok = false;
    // The conversion fails on letters, on empty text and on numbers beyond 64 bits. So 120 with
    // blanks around it gives 120, while 12a, -5 and an empty cell give 0, which means no bound.
    const qint64 v = i ? i->text().trimmed().toLongLong(&ok) : 0;
    return ok && v > 0 ? v : 0;
}

constexpr int TcodColumn = 6; // of listColumns()

QString codeText(qint64 v) { return v > 0 ? QString::number(v) : QString(); }

// A picker's code as a range cell: empty for none or 0.
QString pickedCode(const QString &code) { return code.trimmed() == u"0"_s ? QString() : code.trimmed(); }

} // namespace

// Text being typed is not in the cell until its editor commits, and pickRangeCell() reads the
// cell, so an open editor is committed and closed before the signal goes out. Without a current
// cell the signal carries -1, which pickRangeCell() turns away.
void TitleRangeGrid::openPicker()
{
    // The open cell editor is the grid's focused child.
    if (QWidget *editor = focusWidget(); state() == EditingState && editor && editor != this && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        setFocus();
    }
    emit pickerAsked(currentRow(), currentColumn());
}

// Makes and connects the controls, then lays them out. fillKinds() and levelChanged() come last
// because they use widgets made all through the constructor.
AccountTitleListWindow::AccountTitleListWindow(QWidget *parent)
    : ChildForm(u"HListC"_s, u"فهرست عناوين حسابها"_s, 1363, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *levels = new QGroupBox(u"سطح حساب"_s, this);
    levels->setObjectName(u"RG_Sath"_s);
    auto *levelsLay = new QVBoxLayout(levels);
    levelChoice = new QButtonGroup(this);
    // The button ids are the TitleLevel values, so checkedId() can be cast straight to a level.
    for (int i = 0; i <= int(TitleLevel::Detail); ++i) {
        auto *b = new QRadioButton(titlelist::levelCaption(TitleLevel(i)), levels);
        levelChoice->addButton(b, i);
        levelsLay->addWidget(b);
    }
    levelChoice->button(3)->setChecked(true);
    // idClicked is sent for clicks only; code that checks a button itself has to call
    // levelChanged() as well.
    connect(levelChoice, &QButtonGroup::idClicked, this, [this] { levelChanged(); });

    showHeadingsBox = new QCheckBox(u"نمايش سرگروه حساب"_s, this);
    showGroupsBox = new QCheckBox(u"نمايش گروه حساب"_s, this);
    showHeadingsBox->setObjectName(u"CB_Tree"_s);
    showGroupsBox->setObjectName(u"CBGruh"_s);
    showGroupsBox->setChecked(true);
    turnoverChoice = new QComboBox(this);
    turnoverChoice->setObjectName(u"CB_Attr"_s);
    turnoverChoice->addItems({u"کليه اقلام"_s, u"اقلام داراي گردش"_s, u"اقلام بدون گردش"_s});
    // Connected after the items are added: filling an empty combo box changes its index, and
    // levelChanged() would then reach for labels and date boxes that are not made yet.
    connect(turnoverChoice, &QComboBox::currentIndexChanged, this, [this] { levelChanged(); });
    startDateEdit = new PersianDateEdit(this);
    endDateEdit = new PersianDateEdit(this);
    startDateEdit->setObjectName(u"DBStart"_s);
    endDateEdit->setObjectName(u"DBEnd"_s);
    startDateLabel = new QLabel(u"از تاريخ"_s, this);
    endDateLabel = new QLabel(u"تا تاريخ"_s, this);

    detailKindLabel = new QLabel(u"نوع تفصيلي"_s, this);
    detailKindChoice = new QComboBox(this);
    detailKindChoice->setObjectName(u"DBBCod"_s);
    detailKindChoice->installEventFilter(this);
    // The chosen kind goes to TD at once. Code that fills or presets this box therefore blocks its
    // signals, or it would overwrite the stored kind.
    connect(detailKindChoice, &QComboBox::currentIndexChanged, this, [this] {
        if (!DM || detailKindChoice->signalsBlocked())
            return;
        DM->TD.PersonType = detailKindChoice->currentData().toInt();
        DM->TD.notify();
    });
    // While there is a data module, request() takes the period from TD and not from the boxes, so
    // a new date has effect only through these writes.
    connect(startDateEdit, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM) {
            DM->TD.FDay = int(d);
            DM->TD.notify();
        }
    });
    connect(endDateEdit, &PersianDateEdit::dateChanged, this, [this](qint64 d) {
        if (DM) {
            DM->TD.TDay = int(d);
            DM->TD.notify();
        }
    });

    // Row 0 holds the headings and column 0 the captions. Rows 1 to 6 are the ranges in the order
    // request() reads them, and columns 1 to 3 are from, to and startsWith.
    rangeGrid = new TitleRangeGrid(7, 4, this);
    rangeGrid->setObjectName(u"SG1"_s);
    // Double click is left out of the edit triggers because it opens the picker instead.
    rangeGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    connect(rangeGrid, &TitleRangeGrid::pickerAsked, this, [this](int row, int column) {
        runCommand([&] { pickRangeCell(row, column); });
    });
    connect(rangeGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        runCommand([&] { pickRangeCell(row, column); });
    });
    rangeGrid->horizontalHeader()->hide();
    rangeGrid->verticalHeader()->hide();
    const QStringList heads{u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s};
    const QStringList rowsCaptions{u"گروه"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s, u"تفصيلي"_s, u"گروه سند"_s};
    for (int c = 0; c < 4; ++c) {
        auto *i = new QTableWidgetItem(heads[c]);
        // Enabled without the editable and selectable flags, so headings and captions cannot be
        // typed over.
        i->setFlags(Qt::ItemIsEnabled);
        rangeGrid->setItem(0, c, i);
    }
    for (int r = 0; r < rowsCaptions.size(); ++r) {
        auto *i = new QTableWidgetItem(rowsCaptions[r]);
        i->setFlags(Qt::ItemIsEnabled);
        rangeGrid->setItem(r + 1, 0, i);
    }
    rangeGrid->horizontalHeader()->setMinimumSectionSize(20);
    rangeGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rangeGrid->setColumnWidth(0, 90);
    for (int c = 1; c < 4; ++c)
        rangeGrid->setColumnWidth(c, 80);
    const int rowHeight = rangeGrid->fontMetrics().height() + 8;
    rangeGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    rangeGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rangeGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The size must fit all rows and columns exactly, 90 + 3 * 80 = 330 pixels wide plus the
    // frame, because with the scroll bars off a smaller grid would cut cells away.
    rangeGrid->setFixedSize(90 + 3 * 80 + 2 * rangeGrid->frameWidth(), 7 * rowHeight + 2 * rangeGrid->frameWidth());

    buildButton = new QPushButton(u"تهيه فهرست"_s, this);
    buildButton->setObjectName(u"BitBtn1"_s); // F9 builds the list
    printButton = new QPushButton(u"چاپ فهرست"_s, this);
    printButton->setObjectName(u"BitPrint"_s);
    connect(buildButton, &QPushButton::clicked, this, [this] { runCommand([this] { buildList(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { runCommand([this] { printList(); }); });

    m_model = new QStandardItemModel(0, listColumns().size(), this);
    for (int c = 0; c < listColumns().size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, listColumns()[c].title);
        m_model->setHeaderData(c, Qt::Horizontal, QLatin1String(listColumns()[c].field), Qt::UserRole);
    }
    listGrid = new PelGrid(this);
    listGrid->setObjectName(u"DBGrid1"_s);
    listGrid->setModel(m_model);
    listGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listGrid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QMenu *menu = gridPopup(listGrid);
    menu->setObjectName(u"ListMenu"_s);
    addPopupItem(menu, listGrid, u"مشاهدة ريز حساب"_s, {}, [this] { showVoucherRows(); })->setObjectName(u"VoucherRows"_s);
    fullGridAction = addPopupItem(menu, listGrid, u"تمام صفحه"_s, {}, [this] { setFullGrid(fullGridAction->isChecked()); });
    fullGridAction->setObjectName(u"FullScreen"_s);
    fullGridAction->setCheckable(true);
    addPopupItem(menu, listGrid, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ShowColumnStatistics(listGrid); })
        ->setObjectName(u"Statistics"_s);

    auto *choices = new QGridLayout;
    choices->addWidget(showHeadingsBox, 0, 0, 1, 2);
    choices->addWidget(showGroupsBox, 1, 0, 1, 2);
    choices->addWidget(new QLabel(u"نحوه نمايش"_s, this), 2, 0);
    choices->addWidget(turnoverChoice, 2, 1);
    choices->addWidget(startDateLabel, 3, 0);
    choices->addWidget(startDateEdit, 3, 1);
    choices->addWidget(endDateLabel, 4, 0);
    choices->addWidget(endDateEdit, 4, 1);
    choices->addWidget(detailKindLabel, 5, 0);
    choices->addWidget(detailKindChoice, 5, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(buildButton);
    buttons->addWidget(printButton);
    buttons->addStretch();
    // Everything above the list sits in this one panel, so setFullGrid() can hide it in a single
    // step.
    choicesPanel = new QWidget(this);
    auto *top = new QHBoxLayout(choicesPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(levels);
    top->addLayout(choices);
    top->addWidget(rangeGrid);
    top->addLayout(buttons);
    top->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(choicesPanel);
    // Shown while a list is being built.
    auto *progressPanel = new QWidget(this);
    // buildList() looks the panel up by this name, so the two have to match.
    progressPanel->setObjectName(u"ProgressPanel"_s);
    auto *progressLay = new QHBoxLayout(progressPanel);
    progressLay->setContentsMargins(0, 0, 0, 0);
    progressLay->addWidget(new QLabel(u"در حال پردازش"_s, progressPanel));
    auto *progressBar = new QProgressBar(progressPanel);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressLay->addWidget(progressBar, 1);
    progressPanel->hide();
    lay->addWidget(progressPanel);
    lay->addWidget(listGrid, 1);
    fillKinds();
    levelChanged();
}

void AccountTitleListWindow::activated()
{
    ChildForm::activated();
    printButton->setEnabled(CanPrint);
    // The sub-subsidiary level goes by the company's own title.
    const QString subSubsidiary = levelLabel(0, u"جزء معين"_s);
    // The button's text is part of reportName(), so the renaming has to come before
    // levelChanged(), which stores that name on the print button.
    levelChoice->button(4)->setText(subSubsidiary);
    rangeGrid->item(4, 0)->setText(subSubsidiary);
    m_model->setHeaderData(TcodColumn, Qt::Horizontal, subSubsidiary);
    levelChanged();
    if (s_Main)
        s_Main->activePrintButton = CanPrint ? printButton : nullptr;
    // TD is shared, so the boxes are refreshed on each activation to show what was set elsewhere
    // in the meantime.
    showWorkingDates();
}

void AccountTitleListWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    // A showing starts with all items. If another choice was left from before, the index change
    // runs levelChanged(), which hides the date boxes.
    turnoverChoice->setCurrentIndex(0);
}

// The period and the detail kind are the working dates' fields, shared with
// the report windows.
void AccountTitleListWindow::showWorkingDates()
{
    if (!DM)
        return;
    // Without the blockers, filling the boxes would write the shown values back into TD, and an
    // empty date there would turn into today's.
    const QSignalBlocker startBlocker(startDateEdit), endBlocker(endDateEdit), kindBlocker(detailKindChoice);
    const int today = WorkingDate > 0 ? WorkingDate : DM->TD.CDay;
    startDateEdit->setDate(DM->TD.FDay > 0 ? DM->TD.FDay : today);
    endDateEdit->setDate(DM->TD.TDay > 0 ? DM->TD.TDay : today);
    // findData() gives -1 for a kind that is not in the list; qMax turns that into 0, the empty
    // entry.
    detailKindChoice->setCurrentIndex(qMax(0, detailKindChoice->findData(DM->TD.PersonType)));
}

void AccountTitleListWindow::fillKinds()
{
    // Clearing and refilling move the index, which would otherwise store kind 0 in TD.
    const QSignalBlocker blocker(detailKindChoice);
    detailKindChoice->clear();
    // The empty entry carries 0, which request() passes on as any kind. It has to stay at index 0,
    // where Delete and an unknown kind lead.
    detailKindChoice->addItem(QString(), 0);
    if (!DM)
        return;
    for (const KindRow &k : kindlists::load(DM->DB))
        detailKindChoice->addItem(QString::number(k.code) + u" - "_s + k.name.trimmed(), k.code);
}

bool AccountTitleListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Delete empties the detail kind.
    if (watched == detailKindChoice && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Signals are not blocked here, so the change also stores kind 0 in TD.
        detailKindChoice->setCurrentIndex(0);
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

// The name follows the visible caption of the level, so renaming a level button also changes the
// name its layouts are found under. One button is checked from the constructor on, so there is a
// text to read.
QString AccountTitleListWindow::reportName() const { return u"List_"_s + levelChoice->checkedButton()->text(); }

void AccountTitleListWindow::levelChanged()
{
    const int level = levelChoice->checkedId();
    // The main window's print drop-down lists the layouts saved under this name.
    printButton->setProperty("reportName", reportName());
    showHeadingsBox->setEnabled(level >= 1 && level <= 4);
    showGroupsBox->setEnabled(level >= 2 && level <= 4);
    const bool turnover = level >= 3;
    turnoverChoice->setVisible(turnover);
    // The period matters only when the list is filtered by turnover; index 0 is all items.
    const bool dates = turnover && turnoverChoice->currentIndex() > 0;
    detailKindLabel->setVisible(level == 5);
    detailKindChoice->setVisible(level == 5);
    for (QWidget *w : {static_cast<QWidget *>(startDateEdit), static_cast<QWidget *>(endDateEdit),
                       static_cast<QWidget *>(startDateLabel), static_cast<QWidget *>(endDateLabel)})
        w->setVisible(dates);
}

TitleListRequest AccountTitleListWindow::request() const
{
    TitleListRequest r;
    r.level = TitleLevel(levelChoice->checkedId());
    r.typeHeadings = showHeadingsBox->isChecked();
    r.groupHeadings = showGroupsBox->isChecked();
    // The combo box keeps its index while hidden, so the levels above Subsidiary are set to all
    // items here. Its entries have to stay in the order of TurnoverChoice for the cast to hold.
    r.turnover = int(r.level) >= 3 ? TurnoverChoice(turnoverChoice->currentIndex()) : TurnoverChoice::All;
    // The period is the working dates' (the date boxes write it; empty: all dates).
    r.fromDate = DM ? DM->TD.FDay : int(startDateEdit->date());
    r.toDate = DM ? DM->TD.TDay : int(endDateEdit->date());
    // Entry i belongs to grid row i + 1, from the group in row 1 to the voucher group in row 6.
    // All six are read at any level, as build() uses only those that apply to it.
    CodeRange *ranges[] = {&r.group, &r.general, &r.subsidiary, &r.subSubsidiary, &r.detail, &r.voucherGroup};
    for (int i = 0; i < 6; ++i)
        *ranges[i] = {cellNumber(rangeGrid, i + 1, 1), cellNumber(rangeGrid, i + 1, 2), cellNumber(rangeGrid, i + 1, 3)};
    if (r.level == TitleLevel::Detail) {
        r.detailKind = detailKindChoice->currentData().toInt();
        if (DM)
            r.detailAccess = detailrules::securityFilter(*DM, 121).condition();
    }
    return r;
}

void AccountTitleListWindow::buildList()
{
    if (!DM)
        return;
    auto *progressPanel = findChild<QWidget *>(u"ProgressPanel"_s);
    progressPanel->show();
    // build() runs on this thread and holds up the event loop, so the panel would not be drawn in
    // time without an immediate repaint.
    progressPanel->repaint();
    // Hides the panel on every way out, including an exception from the database.
    const auto hidePanel = qScopeGuard([progressPanel] { progressPanel->hide(); });
    // If build() throws, m_rows and the model both keep the previous list and still match each
    // other.
    m_rows = titlelist::build(DM->DB, request());
    fillModel();
}

// Writes one model row for each entry of m_rows, in the same order; showVoucherRows() relies on
// this to use a model row as an index into m_rows.
void AccountTitleListWindow::fillModel()
{
    const int level = levelChoice->checkedId();
    m_model->setHeaderData(TcodColumn, Qt::Horizontal, level == 5 ? u"كد ارتباط"_s : u"جزء معين"_s);
    m_model->removeRows(0, m_model->rowCount());
    for (const TitleRow &r : m_rows) {
        QList<QStandardItem *> items;
        const QString values[] = {codeText(r.type), codeText(r.group), r.groupName, r.kind, codeText(r.general),
                                  codeText(r.subsidiary), codeText(r.subSubsidiary), codeText(r.detail), r.name};
        for (const QString &v : values)
            items << new QStandardItem(v);
        // Rows are coloured by their deepest code.
        QColor colour;
        // Tested from the deepest code upwards, and the first one above 0 decides: a subsidiary
        // row also carries its general code but gets the subsidiary's shade. Detail rows have none
        // of these codes and keep the grid's own colours.
        if (r.subSubsidiary > 0)
            colour = Qt::white;
        else if (r.subsidiary > 0)
            colour = QColor(221, 238, 255);
        else if (r.general > 0)
            colour = QColor(193, 224, 255);
        else if (r.group > 0)
            colour = QColor(151, 203, 255);
        else if (r.type > 0)
            colour = QColor(119, 187, 255);
        if (colour.isValid())
            for (QStandardItem *i : items)
                i->setBackground(colour);
        m_model->appendRow(items);
    }
    const bool typeOn = showHeadingsBox->isChecked() && level >= 1 && level <= 4;
    const bool groupOn = showGroupsBox->isChecked() && level >= 2 && level <= 4;
    // One flag per column, in the order of listColumns(). The group name has a column of its own
    // only while group headings are off, since the headings show it otherwise. At the subsidiary
    // level with group headings alone, the visible columns are GRUP, Attr, KCOD, MCOD and name.
    const bool visible[] = {level == 0 || typeOn, level == 1 || groupOn, level >= 2 && level <= 4 && !groupOn,
                            level == 2 || level == 3, level >= 2 && level <= 4, level == 3 || level == 4,
                            level == 4, level == 5, true};
    for (int c = 0; c < listColumns().size(); ++c)
        listGrid->view()->setColumnHidden(c, !visible[c]);
    listGrid->view()->resizeColumnsToContents();
    // The name column is never hidden, so the current cell is a visible one. The index has to come
    // from the proxy, which is what the view shows.
    if (m_model->rowCount())
        listGrid->view()->setCurrentIndex(listGrid->proxy()->index(0, listColumns().size() - 1));
}

void AccountTitleListWindow::printList()
{
    // An empty m_rows means that no list has been built yet or that the last one found nothing;
    // both end in the message.
    if (m_rows.isEmpty()) {
        MainWindow::showMessage(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s, MsgErrorIn);
        return;
    }
    const QString report = reportName();
    QObject *print = s_Main ? s_Main->longLived(u"HPrintC"_s) : nullptr;
    // The print object is called by method name, so the name and argument types have to match its
    // own declaration exactly. A missing object or a failed call both lead to the notice. It gets
    // the proxy, so it reads the rows as the grid arranges them.
    if (!print || !QMetaObject::invokeMethod(print, "printModel", Q_ARG(QString, report), Q_ARG(QString, windowTitle()),
                                             Q_ARG(QAbstractItemModel *, listGrid->proxy())))
        MainWindow::showMessage(windowTitle() + u" :\n"_s + NotAvailableText(), MsgNotice);
}

void AccountTitleListWindow::showVoucherRows()
{
    const QModelIndex current = listGrid->view()->currentIndex();
    if (!current.isValid() || !s_Main)
        return;
    // The view's index belongs to the proxy; mapped to the model, its row is the position in
    // m_rows.
    const int row = listGrid->proxy()->mapToSource(current).row();
    if (row < 0 || row >= m_rows.size())
        return;
    // This works for headings too: the codes below a heading are 0 and set no limit, so the rows
    // of all its accounts are shown.
    const BoundCondition c = titlelist::voucherRowsCondition(m_rows[row], Session().year());
    QWidget *view = s_Main->openChild(u"ViewDetailC"_s, this);
    if (view) // else the main window said it is not available
        QMetaObject::invokeMethod(view, "showSelection", Q_ARG(QString, c.text), Q_ARG(QVariantList, c.params));
}

// Setting the check mark here keeps the menu item in step with the panel, whoever calls this.
void AccountTitleListWindow::setFullGrid(bool on)
{
    choicesPanel->setVisible(!on);
    fullGridAction->setChecked(on);
}

void AccountTitleListWindow::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *i = rangeGrid->item(row, column);
    // A range cell has no item until something is put into it.
    if (!i)
        rangeGrid->setItem(row, column, i = new QTableWidgetItem);
    i->setText(text);
}

void AccountTitleListWindow::pickRangeCell(int row, int column)
{
    // Turns away the heading row, the caption column and the -1 of a grid without a current cell.
    if (!DM || !s_Main || row < 1 || column < 1 || column > 3)
        return;
    const auto text = [&](int r) {
        const QTableWidgetItem *i = rangeGrid->item(r, column);
        return i ? i->text().trimmed() : QString();
    };
    const auto code = [&](int r) { return int(cellNumber(rangeGrid, r, column)); };
    switch (row) {
    case 1:
    case 5:
        // An empty result leaves the cell as it was.
        if (const auto picked = rangegrid::pickCode(row == 1 ? DM->grup : DM->person, text(row)))
            setCell(row, column, *picked);
        return;
    case 2:
    case 3:
    case 4: {
        // Rows 2, 3 and 4 take the masks in turn, with 1, 2 and 3 as the second argument. The
        // starting codes come from the clicked column only: with 101 as the general account under
        // from, a pick for the subsidiary's from passes 101 along.
        const QString masks[] = {u"10000"_s, u"11000"_s, u"11100"_s};
        const int tcod = row == 4 ? code(4) : 0;
        s_Main->pickAccount(masks[row - 2], row - 1, code(2), row >= 3 ? code(3) : 0,
                        tcod > 0 ? QVariant(tcod) : QVariant());
        const PickerResult &picked = accountPicker()->result();
        // The codes above the picked one are written as well, in the same column, so that the
        // bounds name one account. A pick in row 3 fills rows 2 and 3 and leaves row 4 alone.
        setCell(2, column, pickedCode(picked.LKoll));
        if (row >= 3)
            setCell(3, column, pickedCode(picked.LMoin));
        if (row == 4)
            setCell(4, column, pickedCode(picked.LTfsl));
        return;
    }
    default:
        return; // the voucher-group row has no picker
    }
}

void RegisterAccountTitleListWindow()
{
    // DM is tested when the window is asked for and not at registration, so registering may come
    // before the data module exists.
    WindowFactories::add(u"HListC"_s, [](QWidget *parent) -> QObject * {
        return DM ? new AccountTitleListWindow(parent) : nullptr;
    });
}
