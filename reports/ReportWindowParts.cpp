/*
 * Supplies the parts report windows are assembled from: result grid, buttons, scrolling options
 * strip, grid popup, range controls and the bracket around a running build.
 * ReportRangeControls::choice() gathers the controls into a ReportChoice; the dates go through
 * DM->TD, which the date boxes write and choice() reads. A ReportBuildRun clears ProcessCancelled
 * and disables the top panel, keepGoing() polls that flag during the build, and the destructor
 * enables the panel again and schedules the return of the keyboard. The main window is reached
 * through s_Main, which may be null.
 */
#include "reports/ReportWindowParts.h"

#include "accounts/RangeGridPickers.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportPrintHandOff.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "accounts/CodeLists.h"
#include "shell/GridLayouts.h"
#include "mainwindow/MainWindow.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/PersianDate.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"
#include "shell/StatisticsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The list column "شامل" of the grids that have it.
constexpr int ListColumn = 4;

// Digits, "." and ":" in every cell; "," only in the list column.
class RangeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // The pattern limits the characters, not their order: an empty cell or "1..:" is accepted
        // here. The validator is a child of the editor and is deleted with it.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(index.column() == ListColumn ? u"[0-9.:,]*"_s : u"[0-9.:]*"_s), edit));
        return w;
    }
};

// Lets a number from 10000101 to 99991231 through and turns anything else into 0, the "not set"
// date of ReportChoice. Only the bounds are tested: 14031399 passes although no month 13 exists,
// while a half-typed 140301 becomes 0. showWorkingDates() adds the calendar test.
int fullDate(qint64 d) { return d >= 10000101 && d <= 99991231 ? int(d) : 0; }

} // namespace

PelGrid *MakeResultGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new PelGrid(parent);
    grid->setObjectName(u"DBGrid1"_s);
    grid->setModel(model);
    grid->setFooterVisible(true);
    grid->setFilterRowVisible(true);
    grid->setEditActions(PelGrid::Cut | PelGrid::Copy | PelGrid::Paste | PelGrid::Delete | PelGrid::SelectAll);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return grid;
}

namespace {

// Makes Enter store and close an open cell editor. When the key is another one, or the focus is
// not on a widget inside the viewport, the event goes on untouched, so Enter on a grid that is not
// being edited keeps its usual meaning.
class CellEditCommit : public QObject {
public:
    explicit CellEditCommit(QAbstractItemView *view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // An open editor is the focused widget on the view's viewport.
        QWidget *editor = QApplication::focusWidget();
        if (!editor || !m_view->viewport()->isAncestorOf(editor))
            return false;
        QAbstractItemDelegate *delegate = m_view->itemDelegateForIndex(m_view->currentIndex());
        // The signals are emitted on the delegate's behalf, and in this order: closing first would
        // drop the typed text before the model had it. NoHint keeps the view from moving on to
        // edit a neighbouring cell.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

// With edits on, the platform's edit key or plain typing opens a cell; a double click or a change
// of current cell does not, in either state.
void LetGridTakeEdits(PelGrid *grid, bool on)
{
    grid->view()->setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void CommitCellEditOnEnter(PelGrid *grid)
{
    grid->view()->installEventFilter(new CellEditCommit(grid->view()));
}

ReportButtons AddReportButtons(QWidget *parent, QBoxLayout *row, const QString &buildCaption)
{
    auto *column = new QVBoxLayout;
    const ReportButtons b = StackReportButtons(parent, column, buildCaption, u"چاپ"_s);
    row->addLayout(column);
    return b;
}

// Both buttons come back unconnected, so the window wires them itself. The stretch at the end
// holds them at the top when the column is taller than they are.
ReportButtons StackReportButtons(QWidget *parent, QBoxLayout *column, const QString &buildCaption,
                                 const QString &printCaption)
{
    ReportButtons b{new QPushButton(buildCaption, parent), new QPushButton(printCaption, parent)};
    b.build->setObjectName(u"BitBtn1"_s);
    b.print->setObjectName(u"BitPrint"_s);
    column->addWidget(b.build);
    column->addWidget(b.print);
    column->addStretch(1);
    return b;
}

// The panel is made a child of the window but is not yet in its layout: the caller places it, or
// AddSideScrollingPanel() does so inside a strip.
ReportTopPanel AddReportTopPanel(QWidget *window)
{
    ReportTopPanel t;
    t.window = new QVBoxLayout(window);
    t.window->setContentsMargins(2, 2, 2, 2);
    t.panel = new QWidget(window);
    t.panel->setObjectName(u"Panel1"_s);
    t.row = new QHBoxLayout(t.panel);
    t.row->setContentsMargins(0, 0, 0, 0);
    return t;
}

namespace {

// As tall as its panel, plus the sideways scroll bar when the panel is wider
// than the strip.
class SideScrollArea : public QScrollArea {
public:
    explicit SideScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // A window that changes only in height need not resize this strip, yet the half-window
        // limit in height() moves with it, so the parent's resizes are watched too.
        if (parent)
            parent->installEventFilter(this);
    }
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width(), height(width())};
    }
    // The minimum width of 0 lets the window become narrower than the panel, which is when the
    // sideways bar is needed.
    QSize minimumSizeHint() const override { return {0, height(width())}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        fitHeight();
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parentWidget() && e->type() == QEvent::Resize)
            fitHeight();
        return QScrollArea::eventFilter(o, e);
    }

private:
    void fitHeight()
    {
        // The test ends the recursion: setFixedHeight() can bring another resize event back here,
        // and by then the minimum height already matches.
        if (minimumHeight() != height(width()))
            setFixedHeight(height(width()));
    }
    // The panel's own height, but never more than half of a short window:
    // the rows below keep the other half, and the panel scrolls.
    int height(int width) const
    {
        if (!widget())
            return 0;
        const bool scrolls = widget()->minimumSizeHint().width() > width;
        // The sideways bar takes its height out of the strip, so it is added here; otherwise it
        // would cover the panel's lowest controls.
        const int whole = widget()->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        const int window = parentWidget() ? parentWidget()->height() : 0;
        // In a window 600 high a panel of 250 keeps its 250, and one of 400 gets 300. In a window
        // 100 high with a font 16 high, the panel of 400 gets 64, the larger of 50 and 4 * 16, so
        // that a few lines stay usable. A parent that has no height yet sets no limit.
        if (window <= 0 || whole <= window / 2)
            return whole;
        return std::max(window / 2, 4 * fontMetrics().height());
    }
};

} // namespace

QScrollArea *AddSideScrollingPanel(const ReportTopPanel &top)
{
    auto *strip = new SideScrollArea(top.panel->parentWidget());
    strip->setObjectName(u"Panel1Strip"_s);
    // The panel leaves the window's layout before setWidget() makes it the strip's own child; the
    // strip then takes the top place. From here on the strip deletes the panel.
    top.window->removeWidget(top.panel);
    strip->setWidget(top.panel);
    strip->setFixedHeight(strip->sizeHint().height());
    top.window->insertWidget(0, strip);
    // The box with the keyboard is scrolled into sight.
    QObject::connect(qApp, &QApplication::focusChanged, strip, [strip](QWidget *, QWidget *now) {
        // Focus changes arrive for the whole application, so widgets outside this panel are
        // ignored. The strip is the connection's context object, which ends the connection with it
        // and keeps the captured pointer from outliving it.
        if (now && strip->widget() && strip->widget()->isAncestorOf(now))
            strip->ensureWidgetVisible(now, 4, 4);
    });
    return strip;
}

namespace {

// The voucher group choice: Delete clears it (any group).
class VoucherGroupCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Index 0 is the blank entry with code 0 that FillVoucherGroups() puts first. With Ctrl or
        // Shift held, Delete keeps the combo's own handling.
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && count() > 0) {
            setCurrentIndex(0);
            e->accept();
            return;
        }
        QComboBox::keyPressEvent(e);
    }
};

} // namespace

QComboBox *AddVoucherGroupChoice(QWidget *parent, QBoxLayout *column)
{
    auto *groupBox = new QGroupBox(u"گروه سند"_s, parent);
    auto *groupLay = new QHBoxLayout(groupBox);
    auto *combo = new VoucherGroupCombo(groupBox);
    combo->setObjectName(u"DBLookupComboBox1"_s);
    groupLay->addWidget(combo);
    column->addWidget(groupBox);
    return combo;
}

namespace {

// The keyboard's way to a grid's popup: the menu key or Shift+F10 opens it at
// the current cell. The shared form keys take those keys first and send the
// grid a keyboard context-menu event instead; that opens it at the current
// cell too. A key press taken here is not passed on, so no context-menu event
// follows it and one key press never opens the popup twice.
class GridPopupKeys : public QObject {
public:
    GridPopupKeys(PelGrid *grid, std::function<void(const QPoint &)> open)
        : QObject(grid->view()), m_grid(grid), m_open(std::move(open))
    {
        grid->view()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const bool menuKey = k->key() == Qt::Key_Menu && k->modifiers() == Qt::NoModifier;
            const bool shiftF10 = k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier;
            if (menuKey || shiftF10) {
                openAtCurrentCell();
                return true;
            }
        } else if (e->type() == QEvent::ContextMenu
                   && static_cast<QContextMenuEvent *>(e)->reason() == QContextMenuEvent::Keyboard) {
            openAtCurrentCell();
            return true;
        }
        return false;
    }

private:
    // The point is in viewport coordinates, which the lambda in AttachGridPopup() maps to the
    // screen. With no current cell, or one without a rectangle, the popup opens at the top middle
    // of the rows.
    void openAtCurrentCell()
    {
        QTableView *view = m_grid->view();
        const QModelIndex cur = view->currentIndex();
        const QRect cell = cur.isValid() ? view->visualRect(cur) : QRect();
        m_open(cell.isValid() ? cell.center() : QPoint(view->viewport()->width() / 2, 0));
    }

    PelGrid *m_grid;
    std::function<void(const QPoint &)> m_open;
};

} // namespace

void AttachGridPopup(PelGrid *grid, QMenu *menu, std::function<void()> beforeShowing)
{
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // One lambda serves the mouse and the keyboard. beforeShowing runs ahead of popup(), so it can
    // still set the state of the items for this opening; popup() returns at once and does not wait
    // for a choice.
    const auto open = [grid, menu, beforeShowing = std::move(beforeShowing)](const QPoint &p) {
        if (beforeShowing)
            beforeShowing();
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
        // The keyboard stays in the menu: its first item is ready for Enter.
        if (!menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().constFirst());
    };
    QObject::connect(grid->view(), &QWidget::customContextMenuRequested, menu, open);
    // The key filter belongs to the view but holds a bare pointer to the menu through the lambda,
    // so the menu has to live as long as the view can receive keys.
    new GridPopupKeys(grid, open);
}

QAction *AddGridPopupItem(QMenu *menu, PelGrid *grid, const char *name, const QString &text,
                          std::function<void()> command, const QKeySequence &key)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        // The key works wherever the grid has the keyboard, popup or not.
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(a);
    }
    QObject::connect(a, &QAction::triggered, menu, [command = std::move(command)] { RunReportCommand(command); });
    return a;
}

QAction *AddStatisticsItem(QMenu *menu, PelGrid *grid, const char *name, const QKeySequence &key)
{
    return AddGridPopupItem(menu, grid, name, u"محاسبه"_s, [grid] { ShowColumnStatistics(grid); }, key);
}

bool LoadReportLayout(PelGrid *grid, const QString &fileName)
{
    return gridlayouts::loadLayout(grid, Session().Label_User, fileName);
}

void SaveReportLayout(PelGrid *grid, const QString &fileName)
{
    gridlayouts::saveLayout(grid, Session().Label_User, fileName, StatusBarUser());
}

void DeleteReportLayout(const QString &fileName)
{
    gridlayouts::deleteLayout(Session().Label_User, fileName, gridlayouts::ReportLayoutNotices);
}

// When CanPrint is false the main window's pointer is cleared, so it does not stay on the button
// of a window that was active earlier.
void HandPrintButtonToMain(QPushButton *print)
{
    print->setEnabled(CanPrint);
    if (s_Main)
        s_Main->activePrintButton = print->isEnabled() ? print : nullptr;
}

// Counterpart of TakeReportWindowFromMain(): the main window holds on to these rows until that
// call lets go of them, so a window that is going away has to make it.
void HandReportWindowToMain(QPushButton *print, NavigableDataset *rows)
{
    HandPrintButtonToMain(print);
    if (s_Main) {
        s_Main->scExcelDataset = rows;
        s_Main->setNavigatorSource(rows);
        s_Main->action1Update();
    }
}

// The raised flag stays up after the build has stopped; the constructor of the next ReportBuildRun
// lowers it.
bool DeferReportWindowClose(QWidget *window, QCloseEvent *e)
{
    ProcessCancelled = true; // a build in progress stops at its next row
    return LoopGuard::deferClose(window, e);
}

void ReportRowsChanged(NavigableDataset *rows)
{
    // Rows of a window other than the one the main window now holds do not touch its actions.
    if (s_Main && s_Main->scExcelDataset == rows)
        s_Main->action1Update();
}

void TakeReportWindowFromMain(QWidget *window, NavigableDataset *rows)
{
    if (s_Main) {
        // Another report window may have handed over its own rows in the meantime; those must
        // stay, so the pointer is cleared only while it is still this window's.
        if (s_Main->scExcelDataset == rows) {
            s_Main->scExcelDataset = nullptr;
            s_Main->action1Update();
        }
        s_Main->unregisterChild(window);
    }
}

// The controls are hidden, not reset: choice() goes on reading their values. loginYearPeriod() is
// the reading that overrules them.
void ReportRangeControls::hideAccountChoices()
{
    allYearsCheck->hide();
    openingVoucherCheck->hide();
    closingVoucherCheck->hide();
    rangeGrid->hide();
}

// Takes choice() and overrules what hideAccountChoices() hides: login year only, opening and
// closing vouchers included, the bound cells of the grid empty. This comes before checkChoice(),
// so a cell that is not a number cannot refuse a report that does not use it. On nullopt the user
// has already been shown the reason, and the caller just stops.
std::optional<ReportChoice> ReportRangeControls::loginYearPeriod() const
{
    ReportChoice frame = choice();
    frame.allYears = false;
    frame.openingVoucher = frame.closingVoucher = true;
    frame.grid = {};
    const QString refusal = reportframe::checkChoice(frame);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return std::nullopt;
    }
    return frame;
}

// The request has no model and asks for no dialog, so the hand-off ends once the identifier is
// recorded.
void AnnounceReportId(const QString &reportId)
{
    ReportPrintRequest r;
    r.reportId = reportId;
    HandToPrintManager(r, false);
}

void RefuseUnbuiltReport()
{
    MainWindow::showMessage(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s, MsgPlainError);
    Abort();
}

// The blank entry with code 0 comes first and is added even without a database, so the combo is
// not left empty. Code 0 is the value withVoucherGroup() takes as "no narrowing".
void FillVoucherGroups(QComboBox *combo)
{
    combo->clear();
    combo->addItem(QString(), 0);
    if (!DM || !DM->DB.isAttached())
        return;
    for (const CodeAndName &r : readCodeList(DM->DB, CodeList::VoucherGroups))
        combo->addItem(r.name, r.code.toInt());
}

// The text of the main window's panel 4 wins even when it is empty; the session's user is the
// answer when there is no main window or no such panel.
QString StatusBarUser()
{
    if (s_Main)
        if (QLabel *p = s_Main->panel(4))
            return p->text().trimmed();
    return Session().Label_User;
}

// A label that is blank or merely repeats the field name counts as no title: for BCOD labelled
// "BCOD" the caller gets its fallback.
QString VoucherRowCaption(const QString &field, const QString &fallback)
{
    if (DM) {
        const int i = DM->sanad_d.fieldIndex(field);
        if (i >= 0 && !DM->sanad_d.fieldDef(i).label.trimmed().isEmpty() && DM->sanad_d.fieldDef(i).label != field)
            return DM->sanad_d.fieldDef(i).label.trimmed();
    }
    return fallback;
}

QString DetailAccountCaption() { return VoucherRowCaption(u"BCOD"_s, u"تفصيلي"_s); }

QString SubSubsidiaryCaption() { return VoucherRowCaption(u"TCOD"_s, u"جزء معين"_s); }

ReportRangeControls::ReportRangeControls(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QGridLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    rangeKindChoice = new RadioGroup(u"محدودة گزارش"_s, {u"كل اطلاعات"_s, u"برحسب تاريخ"_s, u"برحسب شماره"_s}, 1, this);
    rangeKindChoice->setObjectName(u"RG_Range"_s);
    rangeKindChoice->setItemIndex(0);
    lay->addWidget(rangeKindChoice, 0, 0, 3, 1);

    fromLabel = new QLabel(u"از"_s, this);
    toLabel = new QLabel(u"تا"_s, this);
    fromLabel->setObjectName(u"L_from"_s);
    toLabel->setObjectName(u"L_to"_s);
    fromDateEdit = new PersianDateEdit(this);
    fromDateEdit->setObjectName(u"DBStart"_s);
    toDateEdit = new PersianDateEdit(this);
    toDateEdit->setObjectName(u"DBEnd"_s);
    fromNumberBox = new QLineEdit(this);
    fromNumberBox->setObjectName(u"R_F"_s);
    toNumberBox = new QLineEdit(this);
    toNumberBox->setObjectName(u"R_T"_s);
    for (QLineEdit *e : {fromNumberBox, toNumberBox}) {
        // At most six digits, so a box holds nothing or a number up to 999999. An empty box is
        // accepted here.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), e));
        e->setMaximumWidth(90);
    }
    lay->addWidget(fromLabel, 0, 1);
    lay->addWidget(fromDateEdit, 0, 2);
    lay->addWidget(fromNumberBox, 0, 3);
    lay->addWidget(toLabel, 1, 1);
    lay->addWidget(toDateEdit, 1, 2);
    lay->addWidget(toNumberBox, 1, 3);
    allYearsCheck = new QCheckBox(u"كليه سالها"_s, this);
    allYearsCheck->setObjectName(u"CB_KOllSal"_s);
    lay->addWidget(allYearsCheck, 2, 1, 1, 3);

    voucherStatesList = new QListWidget(this);
    voucherStatesList->setObjectName(u"CLB_Sanad"_s);
    // choice() reads these rows back by position (0 final, 1 confirmed, 2 draft), so the order
    // must stay. The flags leave out selection: a row can be ticked but not highlighted.
    for (const QString &t : {u"اسناد  قطعي شده"_s, u"اسناد  تائيد شده"_s, u"اسناد  تنظيم شده"_s}) {
        auto *it = new QListWidgetItem(t, voucherStatesList);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    // Tall enough for the three rows without scrolling: with rows of 18 and a frame of 1 that is
    // 54 + 2 + 2 = 58.
    voucherStatesList->setFixedSize(160, 3 * voucherStatesList->sizeHintForRow(0) + 2 * voucherStatesList->frameWidth() + 2);
    lay->addWidget(voucherStatesList, 0, 4, 2, 1);
    openingVoucherCheck = new QCheckBox(u"سند افتتاحيه"_s, this);
    openingVoucherCheck->setObjectName(u"CB_Eft"_s);
    openingVoucherCheck->setChecked(true);
    closingVoucherCheck = new QCheckBox(u"سند اختتاميه"_s, this);
    closingVoucherCheck->setObjectName(u"CB_Ekt"_s);
    closingVoucherCheck->setChecked(true);
    auto *vouchers = new QHBoxLayout;
    vouchers->addWidget(openingVoucherCheck);
    vouchers->addWidget(closingVoucherCheck);
    lay->addLayout(vouchers, 2, 4);

    // Row 0 carries the headings. Fourteen rows are made because offerValueLists() uses rows as
    // far down as 13; the fixed height set below shows eight.
    rangeGrid = new QTableWidget(14, 4, this);
    rangeGrid->setObjectName(u"SG1"_s);
    rangeGrid->horizontalHeader()->hide();
    rangeGrid->verticalHeader()->hide();
    rangeGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rangeGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rangeGrid->setItemDelegate(new RangeCellDelegate(rangeGrid));
    rangeGrid->verticalHeader()->setMinimumSectionSize(10);
    rangeGrid->verticalHeader()->setDefaultSectionSize(20);
    rangeGrid->horizontalHeader()->setMinimumSectionSize(20);
    rangeGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Eight rows of 20, the heading and seven more; with a frame of 1 the grid is 162 high.
    rangeGrid->setFixedSize(340, 8 * 20 + 2 * rangeGrid->frameWidth());
    const QStringList head{u"محدوده"_s, u"  از"_s, u"  تا"_s, u"شروع با"_s};
    for (int c = 0; c < 4; ++c) {
        auto *it = new QTableWidgetItem(head[c]);
        it->setFlags(Qt::ItemIsEnabled);
        rangeGrid->setItem(0, c, it);
    }
    lay->addWidget(rangeGrid, 0, 5, 3, 1);
    lay->setColumnStretch(6, 1);
    connect(rangeGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (rangegrid::hasPickers(this))
            RunReportCommand([&] { rangegrid::pickForCell(rangeGrid, row, column); });
    });

    connect(rangeKindChoice, &RadioGroup::clicked, this, [this] { rangeKindChosen(); });
    // The dates are kept in DM->TD, not in this widget, and choice() takes them from there. A date
    // that is not complete is stored as 0, so an earlier valid one does not linger while the user
    // types.
    connect(fromDateEdit, &PersianDateEdit::dateChanged, this, [](qint64 d) {
        if (DM) {
            DM->TD.FDay = fullDate(d);
            DM->TD.notify();
        }
    });
    connect(toDateEdit, &PersianDateEdit::dateChanged, this, [](qint64 d) {
        if (DM) {
            DM->TD.TDay = fullDate(d);
            DM->TD.notify();
        }
    });
    // No click has come yet, so the boxes for the initial kind are shown or hidden by this direct
    // call.
    rangeKindChosen();
}

// Also writes the captions of the range grid, into the rows m_gridRows names at that moment. A
// window with value lists therefore calls offerValueLists() first, since that changes the row map.
// Calling again is harmless: setItem() deletes the item it replaces.
void ReportRangeControls::checkAllStates()
{
    for (int i = 0; i < voucherStatesList->count(); ++i)
        voucherStatesList->item(i)->setCheckState(Qt::Checked);
    // The row captions; the sub-subsidiary and detail rows follow the level titles.
    const QStringList rows{u"گروه"_s, u"كل"_s, u"معين"_s, SubSubsidiaryCaption(), DetailAccountCaption(), u"گروه سند"_s,
                           u"نوع تفصيلي"_s};
    for (int r = 0; r < rows.size(); ++r) {
        auto *it = new QTableWidgetItem(rows[r]);
        it->setFlags(Qt::ItemIsEnabled);
        rangeGrid->setItem(m_gridRows[size_t(r)], 0, it);
    }
}

void ReportRangeControls::offerValueLists()
{
    m_valueLists = true;
    // The position in this array is still the RangeGridRow; only the grid row behind it moves.
    // VoucherGroup (5) is now read from row 12 and DetailKind (6) from row 13.
    m_gridRows = {1, 2, 3, 4, 5, 12, 13};
    rangeGrid->setColumnCount(ListColumn + 1);
    auto *head = new QTableWidgetItem(u"شامل"_s);
    head->setFlags(Qt::ItemIsEnabled);
    rangeGrid->setItem(0, ListColumn, head);
    // The fixed height shows eight of the fourteen rows, so rows 12 and 13 can be reached only by
    // scrolling.
    rangeGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows 6..11 are not used: nothing is typed there.
    for (int r = 6; r < 12; ++r)
        for (int c = 0; c <= ListColumn; ++c) {
            auto *it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled);
            rangeGrid->setItem(r, c, it);
        }
}

// Writes the cleaned list back into its cell, so the user sees what will be used: ",12,,15,"
// becomes "12,15". choice() merely trims the cell, so this has to run before it. Without value
// lists it does nothing.
void ReportRangeControls::cleanValueLists()
{
    if (!m_valueLists)
        return;
    // Text still in an open editor is not in the item yet and would be missed below.
    TakeOpenRangeCell(rangeGrid);
    for (const int row : m_gridRows)
        if (QTableWidgetItem *it = rangeGrid->item(row, ListColumn)) {
            const QString clean = reportframe::cleanValueList(it->text());
            if (clean != it->text())
                it->setText(clean);
        }
}

void ReportRangeControls::rangeKindChosen()
{
    const ReportRangeKind kind = rangeKind();
    const bool byDate = kind == ReportRangeKind::ByDate, byNumber = kind == ReportRangeKind::ByNumber;
    fromLabel->setVisible(byDate || byNumber);
    toLabel->setVisible(byDate || byNumber);
    fromLabel->setText(byNumber ? u"از سند"_s : u"از"_s);
    toLabel->setText(byNumber ? u"تا سند"_s : u"تا"_s);
    fromDateEdit->setVisible(byDate);
    toDateEdit->setVisible(byDate);
    fromNumberBox->setVisible(byNumber);
    toNumberBox->setVisible(byNumber);
    if (m_allYearsInEveryKind)
        return;
    // For a range of numbers the box is unticked as well as hidden, so going back to dates does
    // not bring an old tick with it.
    allYearsCheck->setVisible(!byNumber);
    if (byNumber)
        allYearsCheck->setChecked(false);
}

QStringList PeriodReportStateCaptions()
{
    return {u"اسناد  قطعي شده"_s, u"اسناد تائيد شده"_s, u"اسناد در مرحله تنظيم"_s};
}

// Changes texts only; ticks and order stay, as choice() goes by position. Surplus captions are
// ignored, and rows without a new one keep their text.
void ReportRangeControls::setStateCaptions(const QStringList &captions)
{
    for (int i = 0; i < voucherStatesList->count() && i < captions.size(); ++i)
        voucherStatesList->item(i)->setText(captions[i]);
}

void ReportRangeControls::keepAllYearsInEveryKind()
{
    // The flag works in two places: rangeKindChosen() no longer hides and unticks the box, and
    // choice() honours it for a range of numbers too.
    m_allYearsInEveryKind = true;
    allYearsCheck->show();
}

void ReportRangeControls::offerDatesAndNumbersOnly()
{
    // Set before rangeKindChosen() runs, because rangeKind() adds this offset to the button's
    // index.
    m_firstKind = int(ReportRangeKind::ByDate);
    rangeKindChoice->setItems({u"برحسب تاريخ"_s, u"برحسب شماره"_s});
    rangeKindChoice->setItemIndex(0);
    rangeKindChosen();
}

// Maps the button to the kind. With the first kind at ByDate (1), button 0 gives 1, ByDate, and
// button 1 gives 2, ByNumber. An index of -1, nothing chosen, counts as the first button.
ReportRangeKind ReportRangeControls::rangeKind() const
{
    return ReportRangeKind(m_firstKind + std::max(0, rangeKindChoice->itemIndex()));
}

void ReportRangeControls::showWorkingDates()
{
    if (!DM)
        return;
    const auto valid = [](int d) { return d > 0 && IsValidDate(d); };
    const int today = WorkingDate > 0 ? WorkingDate : DM->TD.CDay;
    fromDateEdit->setDate(valid(DM->TD.FDay) ? DM->TD.FDay : today);
    toDateEdit->setDate(valid(DM->TD.TDay) ? DM->TD.TDay : today);
}

void TakeOpenRangeCell(QTableWidget *grid)
{
    // Leaving the cell commits what its editor holds.
    const int row = grid->currentRow(), column = grid->currentColumn();
    // The position was read beforehand, so the same cell becomes current again and the user's
    // place is kept. Without a current cell there is no edit to commit.
    if (grid->currentIndex().isValid()) {
        grid->setCurrentIndex(QModelIndex());
        grid->setCurrentCell(row, column);
    }
}

// Collects the controls without judging them; the result still has to pass checkChoice() before
// build(). Although const, it closes an open cell editor, because the typed text would otherwise
// be left out.
ReportChoice ReportRangeControls::choice() const
{
    TakeOpenRangeCell(rangeGrid);
    ReportChoice c;
    c.range = rangeKind();
    // Without DM both dates stay 0, "not set".
    if (DM) {
        c.fromDate = DM->TD.FDay;
        c.toDate = DM->TD.TDay;
    }
    c.fromNumber = fromNumberBox->text().trimmed();
    c.toNumber = toNumberBox->text().trimmed();
    c.finalVouchers = voucherStatesList->item(0)->checkState() == Qt::Checked;
    c.confirmedVouchers = voucherStatesList->item(1)->checkState() == Qt::Checked;
    c.draftVouchers = voucherStatesList->item(2)->checkState() == Qt::Checked;
    // By number the year condition applies unless the window keeps all years there too.
    c.allYears = (m_allYearsInEveryKind || c.range != ReportRangeKind::ByNumber) && allYearsCheck->isChecked();
    c.loginYear = Session().year();
    c.openingVoucher = openingVoucherCheck->isChecked();
    c.closingVoucher = closingVoucherCheck->isChecked();
    for (int r = 0; r < RangeGridRows; ++r) {
        const int row = m_gridRows[size_t(r)];
        // Column 0 holds the captions, so grid columns 1 to 3 become From, To and StartsWith. A
        // cell that was never filled has no item and reads as empty.
        for (int col = 0; col < 3; ++col) {
            const QTableWidgetItem *it = rangeGrid->item(row, col + 1);
            c.grid[size_t(r)][size_t(col)] = it ? it->text().trimmed() : QString();
        }
        if (m_valueLists)
            if (const QTableWidgetItem *it = rangeGrid->item(row, ListColumn))
                c.lists[size_t(r)] = it->text().trimmed();
    }
    c.kindRowsAsText = m_valueLists;
    // With no attached database the access filter keeps its default value.
    if (DM && DM->DB.isAttached())
        c.detailAccess = detailrules::securityFilter(*DM, 121);
    return c;
}

// The focus widget is noted in the initialiser list, before the body disables the panel: disabling
// takes the focus away, and afterwards it could not be found.
ReportBuildRun::ReportBuildRun(QWidget *topPanel)
    : m_panel(topPanel), m_keyboard(topPanel ? topPanel->window()->focusWidget() : nullptr)
{
    // Lowered here, or a cancel left over from an earlier run or a closing window would stop this
    // build at its first keepGoing().
    ProcessCancelled = false;
    if (m_panel)
        m_panel->setEnabled(false);
    if (s_Main)
        s_Main->StartProcess(u"تهیه گزارش"_s, 0);
}

// As a destructor this also runs when the build returns early or throws, so the panel does not
// stay disabled. The panel is enabled before the keyboard is given back, since a disabled widget
// cannot take it.
ReportBuildRun::~ReportBuildRun()
{
    if (s_Main)
        s_Main->EndProcess(!ProcessCancelled);
    if (m_panel)
        m_panel->setEnabled(true);
    giveBackKeyboard();
    // A cancelled build leaves the options open. of() climbs from the panel to the window that has
    // a fold and gives nullptr when there is none or the panel is null.
    if (!ProcessCancelled)
        if (ReportOptionsFold *fold = ReportOptionsFold::of(m_panel))
            fold->reportBuilt(m_keyboard);
}

namespace {

// Hands the keyboard to the first shown grid with rows in `form`, else back
// to `keyboard`; waits while a build still holds the panel.
void handKeyboardOver(QPointer<QWidget> form, QPointer<QWidget> panel, QPointer<QWidget> keyboard)
{
    // The form or the panel may have been destroyed while the timer was waiting; the guarded
    // pointers are null then.
    if (!form || !panel)
        return;
    if (!panel->isEnabled()) {
        QTimer::singleShot(0, form, [form, panel, keyboard] { handKeyboardOver(form, panel, keyboard); });
        return;
    }
    for (PelGrid *grid : form->findChildren<PelGrid *>()) {
        if (grid->isVisible() && grid->view()->model() && grid->view()->model()->rowCount() > 0) {
            grid->view()->setFocus(Qt::OtherFocusReason);
            if (!grid->view()->currentIndex().isValid())
                grid->view()->setCurrentIndex(grid->view()->model()->index(0, 0));
            return;
        }
    }
    if (keyboard)
        keyboard->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The panel was disabled while the report was built, which took the keyboard
// from the box that had it: a built report hands it to its rows, else it goes
// back where it was. The rows are shown after the run ends, hence the wait.
void ReportBuildRun::giveBackKeyboard()
{
    // If the keyboard was outside the panel, disabling the panel did not take it away, and there
    // is nothing to give back.
    if (!m_panel || !m_keyboard || !m_panel->isAncestorOf(m_keyboard))
        return;
    QWidget *form = m_panel;
    // Climbs to the report's own form, stopping below its MDI sub-window or at a top-level window,
    // so the later search for grids does not reach into other reports.
    while (form->parentWidget() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()) && !form->isWindow())
        form = form->parentWidget();
    QPointer<QWidget> formGuard(form), panel(m_panel), keyboard(m_keyboard);
    // The run is being destroyed at this point, so the lambda captures guarded pointers and not
    // this. With the form as context, the call is dropped if the form goes first.
    QTimer::singleShot(0, form, [formGuard, panel, keyboard] { handKeyboardOver(formGuard, panel, keyboard); });
}

// To be called regularly from the build's loop. Pumping first lets a waiting cancel or close
// request be handled and raise the flag, which is why it is read afterwards. Other handlers can
// run in here too; the disabled panel keeps its own controls from starting a second build.
bool ReportBuildRun::keepGoing()
{
    PumpMessages();
    return !ProcessCancelled;
}
