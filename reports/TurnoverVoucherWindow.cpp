/*
 * Shows the turnover voucher in a window: the user picks a period, a level and a voucher group,
 * and the build reads the sums, lays out the voucher and shows it in an editable grid. The grid
 * model keeps no rows of its own but reads and writes the voucher's lines, so it must be refreshed
 * whenever the voucher is cleared or rebuilt. Printing and the drill-down work on those same
 * lines, edits included, and do nothing useful before a build. The drill-down also relies on the
 * conditions stored by the last build, not on what the controls show now.
 */
#include "reports/TurnoverVoucherWindow.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Decimal.h"
#include "reports/VoucherRowsWindow.h"
#include "reports/FieldColumnsModel.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowOptionsFold.h"
#include "reports/ReportWindowParts.h"
#include "mainwindow/MainWindow.h"
#include "shell/GridRowNavigator.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProcessCancel.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;
using W = TurnoverVoucherWindow;

// The voucher's lines as a grid model; amounts exact for printing.
class TurnoverVoucherModel : public FieldColumnsModel {
public:
    // Both lists follow the order of the window's field constants, because the column number is
    // used directly as the field. Adding or moving a column means changing these lists and the
    // switches below together.
    TurnoverVoucherModel(TurnoverVoucher &voucher, QObject *parent)
        : FieldColumnsModel({u"GRUPDEF"_s, u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"name"_s, u"JozT"_s, u"JozM"_s,
                             u"SGBedh"_s, u"SGBest"_s},
                            {u"نوع"_s, u"گروه"_s, u"كل"_s, u"معين"_s, u"جزء"_s, u"نام حساب"_s, u"رقم جزء"_s,
                             u"رقم معين"_s, u"بدهكار"_s, u"بستانكار"_s},
                            parent),
          m_voucher(voucher)
    {
    }
    // Relies on the four amount fields standing next to each other, from JozT to SGBest.
    static bool isAmount(int f) { return f >= W::JozT && f <= W::SGBest; }
    // The lines take edits (the user's edit right); nothing goes back to the database.
    void setEditable(bool on) { m_editable = on; }
    // The rows have already changed in the voucher by the time this is called; the reset makes the
    // views read everything again and drops the current cell.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_voucher.lines().size());
    }
    // Serves two readers: the display role gives formatted text for the screen, the edit role
    // gives the plain value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const TurnoverVoucherLine &l = m_voucher.lines()[size_t(index.row())];
        const int f = index.column();
        if (role == Qt::TextAlignmentRole)
            return cellAlignment(isAmount(f));
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const bool display = role == Qt::DisplayRole;
        const auto code = [display](qint64 v) { return codeCell(v, display); };
        // On screen a zero amount is an empty cell. For editing and printing the amount goes out
        // as a decimal made from whole cents, so 12345 cents become 123.45 without passing through
        // floating point.
        const auto amount = [display](Money m) -> QVariant {
            if (display)
                return m == Money() ? QString() : m.format(u" ###,###,###,###,###.##"_s);
            return QVariant::fromValue(fb::Decimal(m.cents(), 2));
        };
        switch (f) {
        case W::GRUPDEF: return code(l.grupdef);
        case W::GRUP: return code(l.grup);
        case W::KCOD: return code(l.kcod);
        case W::MCOD: return code(l.mcod);
        case W::TCOD: return code(l.tcod);
        case W::Name: return l.name;
        case W::JozT: return amount(l.jozT);
        case W::JozM: return amount(l.jozM);
        case W::SGBedh: return amount(l.sgBedh);
        case W::SGBest: return amount(l.sgBest);
        }
        return {};
    }

    // With the right given, every cell can be edited, those of the separator and the closing lines
    // too.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = FieldColumnsModel::flags(index);
        if (m_editable && index.isValid())
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Writes one cell into the voucher's line. Sums are not recalculated: changing a subsidiary's
    // figure leaves its general account and the closing totals as they were. A changed code or
    // amount does affect a later drill-down from that line.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !m_editable || !index.isValid() || index.row() >= rowCount())
            return false;
        TurnoverVoucherLine &l = m_voucher.editableLines()[size_t(index.row())];
        const int f = index.column();
        const QString text = value.toString().trimmed();
        if (isAmount(f)) {
            Money m;
            bool cleared = false;
            // Text that cannot be read as an amount is refused and the old figure stays.
            if (!amountFromCell(value.toString(), &m, &cleared))
                return false;
            // The order must match the amount fields, since the column's distance from JozT picks
            // the member: SGBedh is two further on and gives sgBedh.
            Money TurnoverVoucherLine::*const amounts[] = {&TurnoverVoucherLine::jozT, &TurnoverVoucherLine::jozM,
                                                           &TurnoverVoucherLine::sgBedh, &TurnoverVoucherLine::sgBest};
            l.*amounts[f - W::JozT] = m;
        } else if (f == W::Name) {
            // Names are cut to 60 characters, the indent spaces included.
            l.name = value.toString().left(60);
        } else {
            bool ok = true;
            // An emptied code cell means 0, and text that is no number is refused. TCOD is 64 bits
            // wide, the other codes are int: 3000000000 is accepted for TCOD but refused for KCOD,
            // where the cast would change it.
            const qint64 code = text.isEmpty() ? 0 : text.toLongLong(&ok);
            if (!ok || (f != W::TCOD && code > std::numeric_limits<int>::max()))
                return false;
            switch (f) {
            case W::GRUPDEF: l.grupdef = int(code); break;
            case W::GRUP: l.grup = int(code); break;
            case W::KCOD: l.kcod = int(code); break;
            case W::MCOD: l.mcod = int(code); break;
            case W::TCOD: l.tcod = code; break;
            default: return false;
            }
        }
        emit dataChanged(index, index);
        return true;
    }

private:
    // A reference to the window's own voucher, so each build shows up here without copying.
    TurnoverVoucher &m_voucher;
    bool m_editable = false;
};

TurnoverVoucherWindow::TurnoverVoucherWindow(QWidget *parent) : ChildForm(u"H33C"_s, u"سند گردش"_s, 134, parent)
{
    const ReportTopPanel frame = AddReportTopPanel(this);
    QVBoxLayout *lay = frame.window;
    topPanel = frame.panel;
    QHBoxLayout *top = frame.row;
    range = new ReportRangeControls(topPanel);
    range->hideAccountChoices();
    range->setStateCaptions(PeriodReportStateCaptions());
    top->addWidget(range, 1);
    // The captions stand in the order of TurnoverVoucherLevel, because the chosen index is cast to
    // it. Index 2, set below, is the general account level.
    levelChoice = new RadioGroup(u"تهيه سند در سطح"_s, {u"جامع"_s, u"گروه حسابها"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s}, 1,
                             topPanel);
    levelChoice->setObjectName(u"RG_Sath"_s);
    levelChoice->setItemIndex(2);
    top->addWidget(levelChoice);
    auto *side = new QVBoxLayout;
    voucherGroupChoice = AddVoucherGroupChoice(topPanel, side);
    const ReportButtons buttons = StackReportButtons(topPanel, side, u"صدور سند گردش"_s, u"چاپ سند گردش"_s);
    buildButton = buttons.build;
    printButton = buttons.print;
    top->addLayout(side);
    lay->addWidget(topPanel);

    rowsGrid = new PelGrid(this);
    rowsGrid->setObjectName(u"DBGrid1"_s);
    m_model = new TurnoverVoucherModel(m_voucher, this);
    rowsGrid->setModel(m_model);
    rowsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int f = 0; f < FieldCount; ++f)
        rowsGrid->view()->setColumnWidth(f, TurnoverVoucherModel::isAmount(f) ? 140 : f == Name ? 260 : 60);
    lay->addWidget(rowsGrid, 1);
    // Nothing is built yet, so the columns follow the level just preset.
    showColumns();
    m_navigator = new GridRowNavigator(rowsGrid->view(), this);
    CommitCellEditOnEnter(rowsGrid);
    LetGridTakeEdits(rowsGrid, false); // until the edit right is known

    gridMenu = new QMenu(this);
    QAction *n2 = gridMenu->addAction(u"مشاهدة ريز حساب"_s);
    n2->setObjectName(u"N2"_s);
    // Commands started from the menu or by a double click go through RunReportCommand, whereas
    // drillDown itself can also be called directly.
    connect(n2, &QAction::triggered, this, [this] { RunReportCommand([this] { drillDown(); }); });
    QAction *n1 = gridMenu->addAction(u"تمام صفحه"_s);
    n1->setObjectName(u"N1"_s);
    n1->setCheckable(true);
    auto *fold = new ReportOptionsFold(this, topPanel, lay, rowsGrid, n1);
    connect(n1, &QAction::triggered, fold, &ReportOptionsFold::setFolded);
    AddStatisticsItem(gridMenu, rowsGrid, "N3");
    AttachGridPopup(rowsGrid, gridMenu);
    connect(rowsGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { RunReportCommand([this] { drillDown(); }); });

    // "گـزينه ها": the date picker of the start date, or the list of voucher groups.
    auto *choicesMenu = new QMenu(this);
    choicesMenu->setObjectName(u"PMMove"_s);
    QAction *choices = choicesMenu->addAction(u"گـزينه ها"_s);
    choices->setObjectName(u"MMenu"_s);
    // One menu serves two controls and tells them apart by the keyboard focus. The date edit may
    // hold the focus in an inner widget, hence the ancestor test.
    connect(choices, &QAction::triggered, this, [this] {
        QWidget *f = QApplication::focusWidget();
        if (f && (f == range->fromDateEdit || range->fromDateEdit->isAncestorOf(f)) && s_Main)
            s_Main->pickDateInto(range->fromDateEdit);
        else if (f == voucherGroupChoice)
            voucherGroupChoice->showPopup();
    });
    for (QWidget *w : {static_cast<QWidget *>(voucherGroupChoice), static_cast<QWidget *>(range->fromDateEdit)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [w, choicesMenu](const QPoint &p) {
            // The focus must move here before the menu opens, because a right click alone may
            // leave it elsewhere and the command would then act on the wrong control or on none.
            w->setFocus();
            choicesMenu->popup(w->mapToGlobal(p));
        });
    }

    ConnectReportButtons(this, {buildButton, printButton});
    // Choosing another level changes the report identifier at once, but the grid keeps the built
    // voucher and its columns until the next build.
    connect(levelChoice, &RadioGroup::clicked, this, [this] { announceReportId(); });
}

// The identifier is made from the level's visible caption, so a renamed caption gives another
// identifier. Without a valid choice only the prefix remains.
QString TurnoverVoucherWindow::reportId() const
{
    const QStringList items = levelChoice->items();
    const int level = levelChoice->itemIndex();
    return u"Gardesh_"_s + (level >= 0 && level < items.size() ? items[level] : QString());
}

void TurnoverVoucherWindow::announceReportId() { AnnounceReportId(reportId()); }

// The dates and the voucher groups are filled at the first showing only; later showings leave the
// list alone.
void TurnoverVoucherWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    range->showWorkingDates();
    RunReportCommand([this] { FillVoucherGroups(voucherGroupChoice); });
    announceReportId();
}

// Runs at each activation and puts the choices back: all states checked, the first voucher group,
// the working dates. The edit right is also read anew here, for the model and the grid together,
// since both must allow an edit.
void TurnoverVoucherWindow::activated()
{
    ChildForm::activated();
    HandReportWindowToMain(printButton, m_navigator);
    m_model->setEditable(CanEdit); // the grid takes edits with the edit right
    LetGridTakeEdits(rowsGrid, CanEdit);
    range->checkAllStates();
    voucherGroupChoice->setCurrentIndex(0);
    // The sub-subsidiary level takes the voucher rows' caption of the field.
    if (const QString label = VoucherRowCaption(u"TCOD"_s, QString()); !label.isEmpty()) {
        QStringList items = levelChoice->items();
        // The index is kept and set again because the captions are replaced as a whole. Position 4
        // is the sub-subsidiary level, which the constructor's five captions guarantee.
        const int level = levelChoice->itemIndex();
        items[4] = label;
        levelChoice->setItems(items);
        levelChoice->setItemIndex(level);
        m_model->setCaption(TCOD, label);
    }
    range->showWorkingDates();
    // Announced last, since the caption above may have changed the identifier.
    announceReportId();
}

NavigableDataset *TurnoverVoucherWindow::navigatorDataset() const { return m_navigator; }

// The window is withdrawn from the main window first, while its navigator still exists.
void TurnoverVoucherWindow::closeEvent(QCloseEvent *e)
{
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

// Name, debit and credit are shown at every level; the codes and figure columns depend on it. A
// built voucher decides by its own level, so a level chosen afterwards does not hide columns that
// its lines need.
void TurnoverVoucherWindow::showColumns()
{
    QSet<int> shown{Name, SGBedh, SGBest};
    switch (m_voucher.isBuilt() ? m_voucher.level() : TurnoverVoucherLevel(levelChoice->itemIndex())) {
    case TurnoverVoucherLevel::Types: shown << GRUPDEF; break;
    case TurnoverVoucherLevel::Groups: shown << GRUPDEF << GRUP; break;
    case TurnoverVoucherLevel::General: shown << KCOD; break;
    case TurnoverVoucherLevel::Subsidiary: shown << KCOD << MCOD << JozM; break;
    case TurnoverVoucherLevel::SubSubsidiary: shown << KCOD << MCOD << TCOD << JozM << JozT; break;
    }
    for (int f = 0; f < FieldCount; ++f)
        rowsGrid->view()->setColumnHidden(f, !shown.contains(f));
}

// A refused period returns before anything is cleared, so the previous voucher stays in the grid.
// After that the old lines go first: if reading fails, the grid is empty and the voucher counts as
// not built, which also blocks the drill-down and printing.
bool TurnoverVoucherWindow::build()
{
    const std::optional<ReportChoice> frame = range->loginYearPeriod();
    if (!frame)
        return false;
    m_voucher.clear();
    m_model->refresh();
    {
        LoopGuard guard(this);
        ReportBuildRun run(topPanel);
        TurnoverVoucherRequest request;
        // No chosen level counts as index 0, the account types.
        request.level = TurnoverVoucherLevel(std::max(0, levelChoice->itemIndex()));
        request.conditions = reportframe::build(*frame);
        request.voucherGroup = voucherGroupChoice->currentData().toInt();
        Money priorDebit, priorCredit;
        const auto accounts = turnovervoucher::readAccounts(DM->DB, request, &priorDebit, &priorCredit);
        m_voucher.build(request.level, accounts, priorDebit, priorCredit);
        m_lastConditions = request.conditions;
        // The reader adds the voucher group to the conditions itself, so the request keeps them
        // without it. The stored copy needs the group added here, or the drill-down would list
        // vouchers of other groups.
        m_lastConditions.period = reportframe::withVoucherGroup(request.conditions.period, request.voucherGroup);
    }
    m_model->refresh();
    showColumns();
    // The name column is chosen because it is visible at every level.
    if (m_model->rowCount() > 0)
        rowsGrid->view()->setCurrentIndex(rowsGrid->proxy()->index(0, Name));
    ReportRowsChanged(m_navigator);
    return true;
}

// Narrows the last build's period to the rows behind one line. The placeholders are positional, so
// each value must be appended in the same order as its piece of text. A line number out of range
// gives the whole period.
BoundCondition TurnoverVoucherWindow::drillDownSelection(int line) const
{
    BoundCondition c = m_lastConditions.period;
    if (line < 0 || line >= int(m_voucher.lines().size()))
        return c;
    const TurnoverVoucherLine &l = m_voucher.lines()[size_t(line)];
    // At these two levels grup 1 marks the credit section; used as a group code it would wrongly
    // limit the rows to group 1.
    const bool creditSectionMark =
        (m_voucher.level() == TurnoverVoucherLevel::Subsidiary || m_voucher.level() == TurnoverVoucherLevel::SubSubsidiary)
        && l.grup == 1;
    const auto equal = [&c](const char *column, qint64 v) {
        // A code of 0 is one the line does not have, so it adds no condition. A line with KCOD 10
        // and MCOD 0 therefore takes in all subsidiaries of 10.
        if (v > 0) {
            c.text += u" And vs."_s + QLatin1String(column) + u" = ?"_s;
            c.params << v;
        }
    };
    // Voucher rows are matched by group, so a type is translated into the groups that belong to
    // it.
    if (l.grupdef > 0) {
        c.text += u" And vs.GRUP In (Select CODE From GRUP Where FTYPE = ?)"_s;
        c.params << l.grupdef;
    }
    if (!creditSectionMark)
        equal("GRUP", l.grup);
    equal("KCOD", l.kcod);
    equal("MCOD", l.mcod);
    equal("TCOD", l.tcod);
    c.text += u" And vs.FYEAR = ?"_s;
    c.params << Session().year();
    // A line with an amount in the debit or credit column opens only the rows of that side, so an
    // account listed twice shows different rows from each of its lines.
    if (l.sgBedh > Money())
        c.text += u" And vs.BEDH > 0"_s;
    else if (l.sgBest > Money())
        c.text += u" And vs.BEST > 0"_s;
    return c;
}

void TurnoverVoucherWindow::drillDown()
{
    const QModelIndex cur = rowsGrid->view()->currentIndex();
    if (!cur.isValid() || !m_voucher.isBuilt())
        return;
    // The rows as read, in the list over the voucher view (ViewDetailC).
    AccountDetailRequest request;
    // The grid shows the lines through a proxy, whose row numbers need not match the voucher's;
    // the position has to be mapped back first.
    request.selection = drillDownSelection(rowsGrid->proxy()->mapToSource(cur).row());
    VoucherRowsWindow::openWithRows(request);
}

void TurnoverVoucherWindow::print(bool withSender)
{
    if (!m_voucher.isBuilt() || m_model->rowCount() == 0)
        RefuseUnbuiltReport();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    // Handing over the proxy prints the lines as the grid presents them, with the user's edits.
    r.model = rowsGrid->proxy();
    // The type code is left out of the print even at the levels that show it on screen. The loop
    // skips it so that it is not listed twice.
    r.hiddenColumns << GRUPDEF;
    for (int f = 0; f < FieldCount; ++f) {
        if (f != GRUPDEF && rowsGrid->view()->isColumnHidden(f))
            r.hiddenColumns << f;
        if (TurnoverVoucherModel::isAmount(f))
            r.amountColumns << f;
    }
    HandToPrintManager(r, withSender, this);
}
