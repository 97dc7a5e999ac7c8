/*
 * Shows the six lists of an AccountPicker as grids in a modal dialog. A call goes through prepare,
 * which hands the restrictions to the lists and sets their start rows; showing the window then
 * runs activate, which empties the old codes and filters and sets the focus. Keys, digits and
 * wheel steps reach the grids through eventFilter. choose and cancelChoice both end in done, which
 * fills or empties the result before the dialog closes, so callers read result() afterwards. One
 * index, 0 to 5, means the same list in the grids, the boxes, the code fields and rowsOf.
 */
#include "accounts/AccountPickerWindow.h"
#include "shell/PelGridCellDelegate.h"

#include "accounts/DetailRules.h"
#include "accounts/LevelLabels.h"
#include "accounts/NameSearchWindow.h"
#include "accounts/WindowCommands.h"
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/TypedCodeBuffer.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The code field of each grid's list.
const char *const CodeFields[6] = {"KCOD", "MCOD", "TCOD", "CODE", "CODE", "CODE"};

// Shows only the given fields of a grid's rows, also after the rows are read again.
void showOnly(PelGrid *grid, QueryRows &rows, const QStringList &fields, int codeDigits)
{
    // The list is held by reference. The connection below ends when either the list or the grid is
    // destroyed, so it cannot call this for a list that is gone.
    const auto apply = [grid, &rows, fields, codeDigits] {
        for (int c = 0; c < rows.columnCount(); ++c)
            grid->view()->setColumnHidden(c, !fields.contains(rows.fields().value(c)));
        // The code column wide enough for its codes and its title; the name takes the rest.
        const int code = int(rows.fields().indexOf(fields.value(0)));
        // A list that has not been read may have no fields yet; its width is then set at the next
        // reset.
        if (code >= 0) {
            const QFontMetrics fm = grid->view()->fontMetrics();
            const QString title = rows.headerData(code, Qt::Horizontal).toString();
            // The header does not make a section narrower than its minimum, so the minimum is
            // lowered before the width is set.
            grid->view()->horizontalHeader()->setMinimumSectionSize(fm.horizontalAdvance(u"99"_s));
            // The wider of digits and title counts, plus 16 pixels: if "99999" takes 40 and the
            // title 22, the column gets 56.
            grid->view()->setColumnWidth(
                code, std::max(fm.horizontalAdvance(QString(codeDigits, u'9')), fm.horizontalAdvance(title)) + 16);
        }
    };
    QObject::connect(&rows, &QAbstractItemModel::modelReset, grid, apply);
    apply();
}

// Code 0 is the blank row that stands for "none": it reads blank.
class PickerCellDelegate : public PelGridCellDelegate {
public:
    using PelGridCellDelegate::PelGridCellDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        PelGridCellDelegate::initStyleOption(option, index);
        const QVariant v = index.data(Qt::EditRole);
        // Texts are left out of the test because a name converts to 0 as well and would be
        // blanked.
        if (v.isValid() && !v.isNull() && v.typeId() != QMetaType::QString && v.toDouble() == 0)
            option->text.clear();
    }
};

} // namespace

AccountPickerWindow::AccountPickerWindow(QWidget *parent)
    : QDialog(parent), m_lists(nullptr, this), m_typed(new TypedCodeBuffer(4, this))
{
    setObjectName(u"h_hesabc"_s);
    setWindowTitle(u"جستجوي حساب ( F3  جستجو بر حسب نام حساب )"_s);
    SetHelpContext(this, 9052);

    const QString titles[6] = {u"حساب كل"_s, u"حساب معين"_s, u"جزء معين"_s, u"تفصيلي"_s, u"تفصيلي 2"_s, u"تفصيلي 3"_s};
    const char *const names[6] = {"DBGridKoll", "DBGridMoin", "DBGridTfsl", "DBBCod1", "DBBCod2", "DBBCod3"};
    for (int i = 0; i < 6; ++i) {
        QueryRows &rows = rowsOf(i);
        const QString code = QString::fromLatin1(CodeFields[i]);
        const QString name = i == 2 ? u"TNAME"_s : u"NAME"_s;
        rows.setTitle(code, u"كد"_s);
        rows.setTitle(name, u"نام "_s + titles[i]);
        auto *grid = new PelGrid;
        grid->setObjectName(QString::fromLatin1(names[i]));
        // The link is not stored in a member; focusGrid finds it again as a child of the grid.
        new QueryRowsGridLink(grid, rows);
        grid->view()->setItemDelegate(new PickerCellDelegate(grid->view()));
        showOnly(grid, rows, {code, name}, i < 3 ? 5 : 10); // account codes are short, detail codes long
        setupListGrid(grid);
        grid->setFilterRowVisible(i != 1); // the subsidiaries have no title filter
        // Both are watched because keys arrive at the view but wheel steps at its viewport.
        grid->view()->installEventFilter(this);
        grid->view()->viewport()->installEventFilter(this);
        connect(grid, &PelGrid::filterApplied, this, [this, i] { applyTitleFilter(i); });
        connect(grid->view(), &QAbstractItemView::doubleClicked, this, [this] { choose(); });
        m_grids[i] = grid;
        auto *box = new QGroupBox(titles[i]);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        v->addWidget(grid);
        m_boxes[i] = box;
    }

    // The grids' menu; its keys work in whichever grid has the focus.
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(u"PM1"_s);
    const auto menuItem = [this](const char *name, const QString &text, Qt::Key key, auto command) {
        QAction *a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(key));
        // The keys then work only in the views the actions are added to below, and other widgets
        // of the window keep their own Return and arrow keys.
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, command);
    };
    menuItem("N1", u"انتخاب"_s, Qt::Key_Return, [this] { choose(); });
    menuItem("N2", u"انصراف"_s, Qt::Key_Escape, [this] { cancelChoice(); });
    menuItem("N3", u"بعدي"_s, Qt::Key_Left, [this] { nextGrid(); });
    menuItem("N30", u"قبلي"_s, Qt::Key_Right, [this] { previousGrid(); });
    menuItem("N8", u"جستجو بر حسب نام حساب"_s, Qt::Key_F3, [this] { searchByName(); });
    for (PelGrid *g : m_grids) {
        g->view()->addActions(gridMenu->actions());
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->view(), &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint &p) { gridMenu->exec(g->view()->viewport()->mapToGlobal(p)); });
    }

    m_hint = new QLabel(u"یرای حرکت بین سرفصلهای بعدی و قبلی از کلیدهای -> و <- و یرای انتقال سرفصل از کلید Enter "
                        u"استفاده نمائید"_s);
    m_hint->setWordWrap(true);
    // The grids carry the same hint, shown over whichever list the mouse rests on.
    for (PelGrid *g : m_grids)
        g->view()->setToolTip(m_hint->text());
    auto *accounts = new QHBoxLayout;
    for (int i = 0; i < 3; ++i)
        accounts->addWidget(m_boxes[i], 1);
    auto *details = new QHBoxLayout;
    for (int i = 3; i < 6; ++i)
        details->addWidget(m_boxes[i], 1);
    auto *lay = new QVBoxLayout(this);
    // showGrids sets the stretch of these two rows by their positions 0 and 1, so nothing may be
    // put before them.
    lay->addLayout(accounts, 3);
    lay->addLayout(details, 2);
    lay->addWidget(m_hint);
    resize(860, 560);
}

// Indexes 3 to 5 are detail levels 1 to 3, so 4 gives detail[1]. There is no check for a larger
// index; callers keep to 0 to 5.
QueryRows &AccountPickerWindow::rowsOf(int i)
{
    switch (i) {
    case 0: return m_lists.general;
    case 1: return m_lists.subsidiary;
    case 2: return m_lists.subSubsidiary;
    default: return *m_lists.detail[i - 3];
    }
}

bool AccountPickerWindow::pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                        const std::array<QVariant, 3> &bcod)
{
    prepare(mask, focusLevel, kcod, mcod, tcod, bcod);
    exec();
    return false;
}

void AccountPickerWindow::prepare(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                        const std::array<QVariant, 3> &bcod)
{
    // The restrictions are set first because m_lists.prepare reads the lists at once with whatever
    // it finds there.
    m_lists.Tag = Tag;
    m_lists.personFilter = detailrules::securityFilter(*DM, 121).condition();
    LevelSwitches levels;
    levels.tcod = TcodLevelActive;
    levels.bcod = {BcodLevelActive, Bcod2LevelActive, Bcod3LevelActive};
    m_lists.prepare(mask, levels, kcod, mcod, tcod, bcod);
    // The optional levels carry the company's own titles.
    const QString fallback[4] = {u"جزء معين"_s, u"تفصيلي"_s, u"تفصيلي 2"_s, u"تفصيلي 3"_s};
    // n counts the optional levels, so box and list are 2 + n: n = 0 is the sub-subsidiary list,
    // whose name field is TNAME, and n = 3 is the last detail list.
    for (int n = 0; n < 4; ++n) {
        const QString title = levelLabel(n, fallback[n]);
        if (auto *box = qobject_cast<QGroupBox *>(m_boxes[2 + n]))
            box->setTitle(title);
        rowsOf(2 + n).setTitle(n == 0 ? u"TNAME"_s : u"NAME"_s, u"نام "_s + title);
    }
    // Comes after m_lists.prepare, which works out what is visible.
    showGrids();
    // Kept as text until the window is shown, when activate turns it back into a number.
    LType = QString::number(focusLevel);
}

void AccountPickerWindow::showGrids()
{
    m_boxes[0]->setVisible(m_lists.generalVisible());
    m_boxes[1]->setVisible(m_lists.subsidiaryVisible());
    m_boxes[2]->setVisible(m_lists.subSubsidiaryVisible());
    for (int n = 1; n <= 3; ++n)
        m_boxes[2 + n]->setVisible(m_lists.detailVisible(n));
    // A general list that is shown but not movable is disabled, which also makes nextGrid and
    // previousGrid pass over it.
    m_grids[0]->setEnabled(m_lists.generalMovable());
    // A row of lists with none shown gives its height to the other row.
    if (auto *lay = qobject_cast<QBoxLayout *>(layout())) {
        const auto shown = [this](int from, int to) {
            for (int i = from; i < to; ++i)
                if (!m_boxes[i]->isHidden())
                    return true;
            return false;
        };
        // With mask "111000" the rows get 3 and 0, so the accounts take the full height.
        lay->setStretch(0, shown(0, 3) ? 3 : 0);
        lay->setStretch(1, shown(3, 6) ? 2 : 0);
    }
}

void AccountPickerWindow::activate()
{
    // Drops the codes of the previous call before the user can act; the names stay until a new
    // code replaces them.
    m_result.clearCodes();
    m_typed->clear();
    for (PelGrid *g : m_grids)
        for (const FilterCell &c : g->filterCells())
            g->setFilterText(c.field, QString());
    // An empty LType converts to 0, for which startFocus answers -1, and the focus is left alone.
    const int focus = m_lists.startFocus(LType.toInt());
    if (focus >= 0)
        focusGrid(focus);
}

void AccountPickerWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    activate();
}

void AccountPickerWindow::focusGrid(int i)
{
    // isVisibleTo asks whether the box would show together with the window, so the test also holds
    // before the window is on screen.
    if (i < 0 || i > 5 || !m_boxes[i]->isVisibleTo(this))
        return;
    m_grids[i]->view()->setFocus();
    if (auto *link = m_grids[i]->findChild<QueryRowsGridLink *>())
        link->showCurrent();
}

int AccountPickerWindow::focusedGrid() const
{
    // While a popup of the picker is open, the grid the keyboard returns to.
    const QWidget *f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f))
        f = focusWidget();
    // The focus may be in a child of the grid rather than in its view; that counts as being in
    // this list too.
    for (int i = 0; i < 6; ++i)
        if (f && (f == m_grids[i]->view() || m_grids[i]->isAncestorOf(f)))
            return i;
    return -1;
}

void AccountPickerWindow::choose()
{
    Q_Select = u"True"_s;
    done(Accepted);
}

void AccountPickerWindow::cancelChoice()
{
    Q_Select = u"False"_s;
    done(Rejected);
}

// Hidden and disabled grids are skipped: with mask "110100" and detail level 1 in use, the step
// from grid 1 goes to grid 3. In the last grid nothing happens. With no grid focused the search
// starts at grid 0.
void AccountPickerWindow::nextGrid()
{
    const int from = focusedGrid();
    for (int i = from + 1; i < 6; ++i)
        if (m_boxes[i]->isVisibleTo(this) && m_grids[i]->isEnabled()) {
            focusGrid(i);
            return;
        }
}

void AccountPickerWindow::previousGrid()
{
    const int from = focusedGrid();
    // With no grid focused this starts at -2, so the loop does not run and the focus stays.
    for (int i = from - 1; i >= 0; --i)
        if (m_boxes[i]->isVisibleTo(this) && m_grids[i]->isEnabled()) {
            focusGrid(i);
            return;
        }
}

void AccountPickerWindow::searchByName()
{
    NameSearchWindow *search = nameSearchWindow();
    search->exec();
    const NameSearchResult &r = search->result();
    // Located from the top down, since each move reads the list below again. An empty code leaves
    // its list where it is.
    if (!r.LKoll.isEmpty())
        m_lists.general.locate({u"KCOD"_s}, {r.LKoll.toInt()});
    if (!r.LMoin.isEmpty())
        m_lists.subsidiary.locate({u"KCOD"_s, u"MCOD"_s}, {r.LKoll.toInt(), r.LMoin.toInt()});
    if (!r.LTfsl.isEmpty())
        m_lists.subSubsidiary.locate({u"KCOD"_s, u"MCOD"_s, u"TCOD"_s},
                                     {r.LKoll.toInt(), r.LMoin.toInt(), r.LTfsl.toLongLong()});
}

void AccountPickerWindow::typeDigit(int i, QChar digit)
{
    if (i < 0 || i > 5)
        return;
    QueryRows &rows = rowsOf(i);
    const QString buffer = m_typed->push(digit);
    // The row is remembered so that a prefix no code begins with leaves the user where they were.
    const int at = rows.current();
    if (!rows.locatePrefix(QString::fromLatin1(CodeFields[i]), buffer) && at >= 0)
        rows.setCurrent(at);
}

// Grid 1 has no branch because its filter row is hidden. Grids 3 to 5 become detail levels 1 to 3,
// so grid 4 filters level 2.
void AccountPickerWindow::applyTitleFilter(int i)
{
    PelGrid *g = m_grids[i];
    const QString code = g->filterText(QString::fromLatin1(CodeFields[i]));
    const QString name = g->filterText(i == 2 ? u"TNAME"_s : u"NAME"_s);
    if (i == 0)
        m_lists.filterGeneral(code, name);
    else if (i == 2)
        m_lists.filterSubSubsidiary(code, name);
    else if (i >= 3)
        m_lists.filterDetail(i - 2, code, name);
}

void AccountPickerWindow::done(int r)
{
    // Q_Select decides here, not r; choose and cancelChoice set it before they call done.
    if (Q_Select == u"False"_s) {
        m_result.clearCodes();
    } else {
        // The focus is read while the window is still open. Only grids 0 to 2 count as account
        // lists, where a general list at its end may step onto the row it shows.
        const int f = focusedGrid();
        const PickerResult chosen = m_lists.choose(f >= 0 && f <= 2);
        // The codes are copied one by one, even when empty, because assigning the whole result
        // would also overwrite the names kept below.
        m_result.LKoll = chosen.LKoll;
        m_result.LMoin = chosen.LMoin;
        m_result.LTfsl = chosen.LTfsl;
        m_result.LPerson = chosen.LPerson;
        m_result.LBCod2 = chosen.LBCod2;
        m_result.LBCod3 = chosen.LBCod3;
        // A name is replaced only when its code is returned.
        if (!chosen.LKoll.isEmpty())
            m_result.LKollName = chosen.LKollName;
        if (!chosen.LMoin.isEmpty())
            m_result.LMoinName = chosen.LMoinName;
        if (!chosen.LTfsl.isEmpty())
            m_result.LTfslName = chosen.LTfslName;
    }
    QDialog::done(r);
}

bool AccountPickerWindow::eventFilter(QObject *o, QEvent *e)
{
    int i = -1;
    for (int k = 0; k < 6; ++k)
        if (o == m_grids[k]->view() || o == m_grids[k]->view()->viewport())
            i = k;
    if (i < 0)
        return QDialog::eventFilter(o, e);
    QTableView *view = m_grids[i]->view();
    if (e->type() == QEvent::Wheel) {
        // A wheel step is one row down or up.
        const int dy = static_cast<QWheelEvent *>(e)->angleDelta().y();
        // An angle of -120 becomes Key_Down. The key passes through this filter again and, being
        // neither a listed key nor a digit, goes on to the view.
        QKeyEvent key(QEvent::KeyPress, dy < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(view, &key);
        return true;
    }
    if (e->type() != QEvent::KeyPress || o != view)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    // The menu's shortcut names only Return, so Enter on the number pad is handled here.
    case Qt::Key_Enter: choose(); return true;
    case Qt::Key_Escape: cancelChoice(); return true;
    case Qt::Key_Left: nextGrid(); return true;
    case Qt::Key_Right: previousGrid(); return true;
    case Qt::Key_F3: searchByName(); return true;
    default: break;
    }
    const QString t = k->text();
    if (t.size() == 1 && t[0].isDigit()) {
        // Digits of other scripts are turned into Latin ones before the search: a Persian five has
        // digitValue 5 and becomes "5".
        typeDigit(i, QChar(u'0' + t[0].digitValue()));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

AccountPickerWindow *accountPicker()
{
    return longLivedWindow<AccountPickerWindow>(u"h_hesabc"_s);
}
