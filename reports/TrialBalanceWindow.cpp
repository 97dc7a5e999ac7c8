#include "reports/TrialBalanceWindow.h"
#include "printing/ReportHeaders.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/DbError.h"
#include "reports/AccountDetailWindow.h"
#include "reports/GridRowNavigator.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceSource.h"
#include "shell/GridHelpers.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using M = TrialBalanceModel;

namespace {

const QString FooterFormat = u" ###,###,###,###,##0.###;( ###,###,###,###,##0.###); "_s;
const QString CurrencyOnly = u"فقط حسابهاي با گردش ارزي"_s;

} // namespace

TrialBalanceWindow::TrialBalanceWindow(QWidget *parent) : ChildForm(u"H31C"_s, u"تراز دوره اي"_s, 1351, parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    // Two rows: the range of vouchers with the buttons, then the shape of the report.
    auto *panelLay = new QVBoxLayout(Panel1);
    panelLay->setContentsMargins(0, 0, 0, 0);
    panelLay->setSpacing(2);
    auto *top = new QHBoxLayout;
    range = new ReportRangeControls(Panel1);
    top->addWidget(range, 1);
    const ReportButtons buttons = AddReportButtons(Panel1, top, u"صدور"_s);
    BitBtn1 = buttons.build;
    BitPrint = buttons.print;
    panelLay->addLayout(top);

    auto *shape = new QHBoxLayout;
    RG_Sath = new RadioGroup(u"تهيه تراز در سطح"_s,
                             {u"گروه حسابها"_s, u"كــل"_s, u"معين"_s, u"جزء معين"_s, u"تفصیلی"_s, u"حساب، تفصیلی"_s},
                             6, Panel1);
    RG_Sath->setObjectName(u"RG_Sath"_s);
    RG_Sath->setItemIndex(3);
    shape->addWidget(RG_Sath);
    RG_Cols = new RadioGroup(u"نوع تراز"_s, {u"4   ستوني"_s, u"8   ستوني"_s, u"12 ستوني"_s, u" ريالي - ارزي"_s}, 4,
                             Panel1);
    RG_Cols->setObjectName(u"RG_Cols"_s);
    RG_Cols->setItemIndex(0);
    shape->addWidget(RG_Cols);
    auto *showBox = new QGroupBox(u"نحوه نمايش حسابها"_s, Panel1);
    auto *showLay = new QHBoxLayout(showBox);
    CB_show = new QComboBox(showBox);
    CB_show->setObjectName(u"CB_show"_s);
    CB_show->addItems({u"تمام حسابها"_s, u"فقط حسابهاي با مانده پايان دوره"_s, u"فقط حسابهاي با مانده طي دوره"_s,
                       u"فقط حسابهاي با مانده بدهکار"_s, u"فقط حسابهاي با مانده بستانکار"_s});
    showLay->addWidget(CB_show);
    Combo_Name = new QComboBox(showBox);
    Combo_Name->setObjectName(u"Combo_Name"_s);
    Combo_Name->addItems({u"نام اصلي حساب"_s, u"نام لاتين حساب"_s, u"ملاحظات حساب"_s});
    showLay->addWidget(Combo_Name);
    shape->addWidget(showBox);
    auto *checks = new QGridLayout;
    CB_Tree = new QCheckBox(u"نمايش درختي"_s, Panel1);
    CB_Tree->setObjectName(u"CB_Tree"_s);
    CB_Tree->setChecked(true);
    CBBCodRev = new QCheckBox(u"معكوس"_s, Panel1);
    CBBCodRev->setObjectName(u"CBBCodRev"_s);
    CBBCodRev->setToolTip(u"تغيير سورت حساب، ×"_s);
    CBBCodRev->hide();
    CBCmnt = new QCheckBox(u"ملاحظات"_s, Panel1);
    CBCmnt->setObjectName(u"CBCmnt"_s);
    CBEftGhabl = new QCheckBox(u"درج سند افتتاحيه درگردش قبل ازدوره"_s, Panel1);
    CBEftGhabl->setObjectName(u"CBEftGhabl"_s);
    CBEftGhabl->setEnabled(false);
    checks->addWidget(CB_Tree, 0, 0);
    checks->addWidget(CBBCodRev, 0, 1);
    checks->addWidget(CBCmnt, 0, 2);
    checks->addWidget(CBEftGhabl, 1, 0, 1, 3);
    shape->addLayout(checks);
    shape->addStretch(1);
    panelLay->addLayout(shape);
    lay->addWidget(Panel1);

    m_model = new TrialBalanceModel(m_table, this);
    DBGrid1 = MakeResultGrid(this, m_model);
    lay->addWidget(DBGrid1, 1);
    m_navigator = new GridRowNavigator(DBGrid1->view(), this);
    m_navigator->removeRow = [this](int gridRow) {
        if (!CanDelete)
            return;
        const int t = m_model->tableRow(DBGrid1->proxy()->mapToSource(DBGrid1->proxy()->index(gridRow, 0)).row());
        if (t < 0)
            return;
        m_table.rows().erase(m_table.rows().begin() + t);
        m_model->refresh();
        updateFooters();
    };

    Popup1 = new QMenu(this);
    const auto item = [this](const char *name, const QString &text, void (TrialBalanceWindow::*slot)()) {
        QAction *a = Popup1->addAction(text);
        a->setObjectName(QLatin1String(name));
        m_items.insert(QLatin1String(name), a);
        connect(a, &QAction::triggered, this, [this, slot] { RunReportCommand([this, slot] { (this->*slot)(); }); });
        return a;
    };
    item("N2", u"مشاهدة ريز حساب"_s, &TrialBalanceWindow::drillDown);
    item("N1", u"تمام صفحه"_s, &TrialBalanceWindow::toggleFullGrid)->setCheckable(true);
    item("N3", u"ذخيرة ستونبندي"_s, &TrialBalanceWindow::saveLayout);
    item("N4", u"حذف ستونبندي"_s, &TrialBalanceWindow::deleteLayout);
    Popup1->addSeparator();
    item("N7", u"محاسبه مجدد مقادير"_s, &TrialBalanceWindow::recomputeBalances);
    Popup1->addSeparator();
    QAction *n5 = Popup1->addAction(u"نمايش زير شاخهها"_s);
    n5->setObjectName(u"N5"_s);
    n5->setCheckable(true);
    m_items.insert(u"N5"_s, n5);
    connect(n5, &QAction::triggered, this, [this] {
        RunReportCommand([this] {
            const QModelIndex cur = DBGrid1->view()->currentIndex();
            if (cur.isValid() && DBGrid1->proxy()->mapToSource(cur).column() == M::noshow)
                toggleTreeRow(cur.row());
            else
                drillDown();
        });
    });
    item("N10", u"توسعه همه"_s, &TrialBalanceWindow::unfoldAll);
    item("N11", u"بستن همه"_s, &TrialBalanceWindow::foldAll);
    item("N12", u"بستن تا سطح کل"_s, &TrialBalanceWindow::foldToGeneral);
    item("N13", u"بستن تا سطح معين"_s, &TrialBalanceWindow::foldToSubsidiary);
    QAction *n14 = Popup1->addAction(u"بستن تا سطح جزء معين"_s);
    n14->setObjectName(u"N14"_s);
    m_items.insert(u"N14"_s, n14);
    QAction *n15 = Popup1->addAction(u"بستن تا سطح اشخاص"_s);
    n15->setObjectName(u"N15"_s);
    m_items.insert(u"N15"_s, n15);
    Popup1->addSeparator();
    QMenu *edit = Popup1->addMenu(u"ويرايش"_s);
    edit->setObjectName(u"N19"_s);
    connect(edit->addAction(u"Cu&t          ذخيره و حذف متن انتخاب شده"_s), &QAction::triggered, this,
            [this] { RunReportCommand([this] { gridhelpers::cutSelection(DBGrid1); }); });
    connect(edit->addAction(u"&Copy        ذخيره متن انتخاب شده"_s), &QAction::triggered, this,
            [this] { RunReportCommand([this] { gridhelpers::copySelection(DBGrid1); }); });
    connect(edit->addAction(u"&Paste       چسباندن متن انتخاب شده"_s), &QAction::triggered, this,
            [this] { RunReportCommand([this] { gridhelpers::pasteClipboard(DBGrid1); updateFooters(); }); });
    connect(edit->addAction(u"&Delete      حذف متن انتخاب شده"_s), &QAction::triggered, this,
            [this] { RunReportCommand([this] { gridhelpers::deleteSelection(DBGrid1); updateFooters(); }); });
    connect(edit->addAction(u"Se&lect All   انتخاب همه متن"_s), &QAction::triggered, this,
            [this] { RunReportCommand([this] { gridhelpers::selectAll(DBGrid1); }); });

    AttachGridPopup(DBGrid1, Popup1, [this] { updatePopup(); });
    connect(DBGrid1->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (DBGrid1->proxy()->mapToSource(i).column() == M::noshow)
            RunReportCommand([this, i] { toggleTreeRow(i.row()); });
    });
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (DBGrid1->proxy()->mapToSource(i).column() != M::noshow)
            RunReportCommand([this] { drillDown(); });
    });
    connect(DBGrid1, &PelGrid::sortMarkingChanged, this, [this] {
        RunReportCommand([this] {
            // The tree column's title folds or unfolds everything instead of sorting.
            if (DBGrid1->sortMarkers().marker(M::fieldName(M::noshow)) != SortMarker::None) {
                DBGrid1->sortMarkers().clear();
                const bool foldNext = m_model->caption(M::noshow) == u"-"_s;
                if (foldNext)
                    foldAll();
                else
                    unfoldAll();
                m_model->setCaption(M::noshow, foldNext ? u"+"_s : u"-"_s);
                return;
            }
            gridhelpers::sortClientDataset(DBGrid1, u"NoPrint"_s);
            m_resorted = !DBGrid1->proxy()->sortKeys().isEmpty();
        });
    });
    connect(DBGrid1, &PelGrid::filterApplied, this, [this] { RunReportCommand([this] { gridhelpers::applyFilter(DBGrid1); }); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateFooters(); });

    ConnectReportButtons(this, {BitBtn1, BitPrint});
    connect(RG_Sath, &RadioGroup::clicked, this, [this] { RunReportCommand([this] { levelChosen(); }); });
    // Ctrl+1 .. Ctrl+6 choose a level as its item does; the group's hint names them.
    for (int l = 0; l < RG_Sath->items().size(); ++l) {
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + l)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, l] {
            RG_Sath->setItemIndex(l);
            RunReportCommand([this] { levelChosen(); });
        });
    }
    RG_Sath->setToolTip(u"انتخاب سطح تراز: Ctrl+1 تا Ctrl+%1"_s.arg(RG_Sath->items().size()));
    // The account's detail from the keyboard too (the popup shows the key).
    if (QAction *detail = m_items.value(u"N2"_s)) {
        detail->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        detail->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(detail);
    }
    connect(CBBCodRev, &QCheckBox::clicked, this, [this] { RunReportCommand([this] { levelChosen(); }); });
    connect(RG_Cols, &RadioGroup::clicked, this, [this] { RunReportCommand([this] { columnKindChosen(); }); });
}

// ---- showing and activation ----------------------------------------------------

void TrialBalanceWindow::showEvent(QShowEvent *e)
{
    ChildForm::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    range->checkAllStates();
    m_model->setEditable(CanEdit);
    const QString detail = DetailAccountCaption();
    QStringList levels = RG_Sath->items();
    levels[4] = detail;
    levels[5] = u"حساب، "_s + detail;
    const int level = RG_Sath->itemIndex();
    RG_Sath->setItems(levels);
    RG_Sath->setItemIndex(level);
    QStringList kinds = RG_Cols->items();
    if (!ArzActive && kinds.size() == 4)
        kinds.removeLast();
    else if (ArzActive && kinds.size() < 4)
        kinds << u" ريالي - ارزي"_s;
    const int kind = RG_Cols->itemIndex();
    RG_Cols->setItems(kinds);
    RG_Cols->setItemIndex(std::min(kind, int(kinds.size()) - 1));
    announceReportId();
    range->showWorkingDates();
}

void TrialBalanceWindow::activated()
{
    ChildForm::activated();
    HandReportWindowToMain(BitPrint, m_navigator);
    CanDelete = CanEdit; // deleting result rows needs the edit right
    range->showWorkingDates();
    announceReportId();
}

NavigableDataset *TrialBalanceWindow::navigatorDataset() const { return m_navigator; }

void TrialBalanceWindow::closeEvent(QCloseEvent *e)
{
    if (DeferReportWindowClose(this, e))
        return;
    TakeReportWindowFromMain(this, m_navigator);
    ChildForm::closeEvent(e);
}

// ---- level and column kind -----------------------------------------------------

QString TrialBalanceWindow::levelCaption(int level) const
{
    const QStringList items = RG_Sath->items();
    return level >= 0 && level < items.size() ? items[level] : QString();
}

QString TrialBalanceWindow::reportId() const
{
    const QStringList kinds = RG_Cols->items();
    const int kind = RG_Cols->itemIndex();
    return u"TarazD_"_s + levelCaption(RG_Sath->itemIndex()) + u"_"_s
        + (kind >= 0 && kind < kinds.size() ? kinds[kind] : QString());
}

// The print manager follows the level and the kind, so the main window's
// print popup lists the layouts of the current shape.
void TrialBalanceWindow::announceReportId() { AnnounceReportId(reportId()); }

QString TrialBalanceWindow::layoutFileName() const
{
    return u"Taraz_%1_%2.ini"_s.arg(RG_Sath->itemIndex()).arg(RG_Cols->itemIndex());
}

void TrialBalanceWindow::levelChosen()
{
    const int level = RG_Sath->itemIndex();
    CBBCodRev->setVisible(level == 5);
    if (level >= 4) {
        const QString detail = DetailAccountCaption();
        QStringList items = RG_Sath->items();
        items[4] = detail;
        items[5] = CBBCodRev->isChecked() ? detail + u"، حساب"_s : u"حساب، "_s + detail;
        RG_Sath->setItems(items);
        RG_Sath->setItemIndex(level);
    }
    announceReportId();
}

void TrialBalanceWindow::columnKindChosen()
{
    const int kind = RG_Cols->itemIndex();
    const bool currency = kind == int(TrialColumns::RialCurrency);
    m_model->setCaption(M::GGDD, currency ? u"گردش ارزي دوره بد"_s : u"گردش دوره قبل بد"_s);
    m_model->setCaption(M::GGDC, currency ? u"گردش ارزي دوره بس"_s : u"گردش دوره قبل بس"_s);
    m_model->setCaption(M::mgdd, currency ? u"ماندة ارزي دوره بد"_s : u"ماندة دوره قبل بد"_s);
    m_model->setCaption(M::mgdc, currency ? u"ماندة ارزي دوره بس"_s : u"ماندة دوره قبل بس"_s);
    if (CB_show->count() > 5) {
        if (CB_show->currentIndex() == 5)
            CB_show->setCurrentIndex(0);
        CB_show->removeItem(5);
    }
    if (currency) {
        CB_show->addItem(CurrencyOnly);
        CB_show->setCurrentIndex(5);
    }
    const bool eightOrTwelve = kind == int(TrialColumns::Eight) || kind == int(TrialColumns::Twelve);
    CBEftGhabl->setEnabled(eightOrTwelve);
    if (!eightOrTwelve)
        CBEftGhabl->setChecked(false);
    showColumns();
    announceReportId();
}

// Which fields the grid shows: the level's codes and name, the tree mark,
// the remarks when asked, and the amounts of the column kind.
void TrialBalanceWindow::showColumns()
{
    const TrialLevel level = m_table.isBuilt() ? m_table.choice().level : TrialLevel(RG_Sath->itemIndex());
    const int kind = RG_Cols->itemIndex();
    QSet<int> shown{M::noshow, M::Name};
    switch (level) {
    case TrialLevel::Groups: shown << M::GRUP; break;
    case TrialLevel::General: shown << M::GRUP << M::KCOD; break;
    case TrialLevel::Subsidiary: shown << M::GRUP << M::KCOD << M::MCOD; break;
    case TrialLevel::SubSubsidiary: shown << M::GRUP << M::KCOD << M::MCOD << M::TCOD; break;
    case TrialLevel::Detail: shown << M::BCOD; break;
    case TrialLevel::AccountDetail: shown << M::GRUP << M::KCOD << M::MCOD << M::TCOD << M::BCOD; break;
    }
    if (CBCmnt->isChecked())
        shown << M::Cmnt;
    switch (TrialColumns(kind)) {
    case TrialColumns::Four: shown << M::GTDD << M::GTDC << M::mtdd << M::mtdc; break;
    case TrialColumns::Eight: shown << M::GGDD << M::GGDC << M::GTDD << M::GTDC << M::gpdd << M::gpdc << M::mpdd << M::mpdc; break;
    case TrialColumns::Twelve:
        for (int f = M::GGDD; f <= M::mpdc; ++f)
            shown << f;
        break;
    case TrialColumns::RialCurrency:
        shown << M::GGDD << M::GGDC << M::mgdd << M::mgdc << M::GTDD << M::GTDC << M::mtdd << M::mtdc << M::ArzName;
        break;
    }
    m_model->setCaption(M::BCOD, DetailAccountCaption());
    for (int f = 0; f < M::FieldCount; ++f)
        DBGrid1->view()->setColumnHidden(f, !shown.contains(f));
}

// ---- the build ---------------------------------------------------------------------

TrialBalanceChoice TrialBalanceWindow::currentChoice() const
{
    TrialBalanceChoice c;
    c.level = TrialLevel(std::max(0, RG_Sath->itemIndex()));
    c.reversed = c.level == TrialLevel::AccountDetail && CBBCodRev->isChecked();
    c.columns = TrialColumns(std::max(0, RG_Cols->itemIndex()));
    c.names = TrialNames(std::max(0, Combo_Name->currentIndex()));
    c.show = TrialShow(std::max(0, CB_show->currentIndex()));
    c.tree = CB_Tree->isChecked();
    return c;
}

bool TrialBalanceWindow::build()
{
    ReportChoice frame = range->choice();
    frame.openingBeforePeriod = CBEftGhabl->isEnabled() && CBEftGhabl->isChecked();
    const QString refusal = reportframe::checkChoice(frame);
    if (!refusal.isEmpty()) {
        MainWindow::showMessage(refusal, MsgPlainError);
        return false;
    }
    const TrialBalanceChoice choice = currentChoice();
    // The previous result goes first; a failed or cancelled build shows none.
    m_table.clear();
    m_model->refresh();
    DBGrid1->proxy()->setSortKeys({});
    DBGrid1->sortMarkers().clear();
    m_resorted = false;
    bool done = false;
    {
        LoopGuard guard(this);
        ReportBuildRun run(Panel1);
        ReportYears years;
        if (reportframe::needsYears(frame))
            years = reportframe::readYears(DM->DB, frame);
        m_lastConditions = reportframe::build(frame, years);
        m_lastChoice = choice;
        m_lastAllYears = frame.allYears;
        TrialBalanceSource source(DM->DB);
        done = m_table.build(source, choice, m_lastConditions, &ReportBuildRun::keepGoing) == TrialBalance::Outcome::Done
            && !ProcessCancelled;
        if (!done)
            m_table.clear();
    }
    showResult();
    return done;
}

void TrialBalanceWindow::showResult()
{
    m_model->refresh();
    columnKindChosen();
    const bool loaded = m_table.isBuilt()
        && LoadReportLayout(DBGrid1, layoutFileName());
    if (!loaded) {
        showColumns();
        QTableView *view = DBGrid1->view();
        for (int f = 0; f < M::FieldCount; ++f)
            view->setColumnWidth(f, M::isAmount(f) ? 128 : f == M::Name ? 230 : f == M::noshow ? 28 : f == M::Cmnt ? 140 : 60);
    }
    updateFooters();
    if (m_model->rowCount() > 0)
        DBGrid1->view()->setCurrentIndex(DBGrid1->proxy()->index(0, M::Name));
}

void TrialBalanceWindow::updateFooters()
{
    const TrialBalanceTotals t = m_table.totals();
    const Money values[] = {t.ggdd, t.ggdc, t.mgdd, t.mgdc, t.gtdd, t.gtdc, t.mtdd, t.mtdc, t.gpdd, t.gpdc, t.mpdd, t.mpdc};
    for (int f = M::GGDD; f <= M::mpdc; ++f)
        DBGrid1->setFooterText(M::fieldName(f), m_table.isBuilt() ? values[f - M::GGDD].format(FooterFormat) : QString());
    DBGrid1->setFooterText(u"Name"_s, u"جمع كل"_s);
}

void TrialBalanceWindow::recomputeBalances()
{
    m_table.computeBalances();
    m_model->refresh();
    updateFooters();
}

// ---- the tree ----------------------------------------------------------------------

bool TrialBalanceWindow::treeUsable() const { return !m_resorted && m_table.treeAvailable(); }

int TrialBalanceWindow::currentTableRow() const
{
    const QModelIndex cur = DBGrid1->view()->currentIndex();
    if (!cur.isValid())
        return -1;
    return m_model->tableRow(DBGrid1->proxy()->mapToSource(cur).row());
}

void TrialBalanceWindow::afterTreeCommand()
{
    m_model->refresh();
    updateFooters();
}

void TrialBalanceWindow::toggleTreeRow(int gridRow)
{
    if (!treeUsable())
        return;
    const int t = m_model->tableRow(DBGrid1->proxy()->mapToSource(DBGrid1->proxy()->index(gridRow, 0)).row());
    const int parent = m_table.treeParentOf(t);
    if (!m_table.toggle(t))
        return;
    afterTreeCommand();
    const int shown = m_model->rowOfTableRow(parent);
    if (shown >= 0)
        DBGrid1->view()->setCurrentIndex(DBGrid1->proxy()->mapFromSource(m_model->index(shown, M::noshow)));
}

void TrialBalanceWindow::treeCommand(void (TrialBalance::*command)())
{
    if (!treeUsable())
        return;
    (m_table.*command)();
    afterTreeCommand();
}

void TrialBalanceWindow::unfoldAll() { treeCommand(&TrialBalance::unfoldAll); }
void TrialBalanceWindow::foldAll() { treeCommand(&TrialBalance::foldAll); }
void TrialBalanceWindow::foldToGeneral() { treeCommand(&TrialBalance::foldToGeneral); }
void TrialBalanceWindow::foldToSubsidiary() { treeCommand(&TrialBalance::foldToSubsidiary); }

void TrialBalanceWindow::updatePopup()
{
    for (const char *n : {"N5", "N10", "N11", "N12", "N13", "N14", "N15"})
        m_items.value(QLatin1String(n))->setEnabled(false);
    if (!treeUsable())
        return;
    const int level = int(m_table.choice().level);
    for (const char *n : {"N5", "N10", "N11"})
        m_items.value(QLatin1String(n))->setEnabled(true);
    m_items.value(u"N12"_s)->setEnabled(level >= 2);
    m_items.value(u"N13"_s)->setEnabled(level == 3);
    const int t = currentTableRow();
    m_items.value(u"N5"_s)->setChecked(t < 0 || m_table.rows()[size_t(t)].noshow != treemark::Folded);
}

// ---- drill-down, printing, layouts -------------------------------------------------

void TrialBalanceWindow::drillDown()
{
    const int t = currentTableRow();
    if (t < 0 || !m_table.isBuilt())
        return;
    const TrialBalanceRow &r = m_table.rows()[size_t(t)];
    AccountDetailRequest request;
    request.view = TrialBalanceSource::viewOf(m_lastChoice.names);
    request.selection = m_lastConditions.period;
    const auto equal = [&](const char *column, qint64 v) {
        if (v >= 1) {
            request.selection.text += u" And vs."_s + QLatin1String(column) + u" = ?"_s;
            request.selection.params << v;
        }
    };
    equal("GRUP", r.grup);
    equal("KCOD", r.kcod);
    equal("MCOD", r.mcod);
    equal("TCOD", r.tcod);
    equal("BCOD", r.bcod);
    request.allYears = m_lastAllYears;
    request.currencyColumns = m_lastChoice.columns == TrialColumns::RialCurrency;
    AccountDetailWindow::openFilled(request);
}

void TrialBalanceWindow::fillPageHeaderRange()
{
    if (!DM)
        return;
    const int kind = range->RG_Range->itemIndex();
    const auto showNumbers = [&](const VoucherSpan &span) {
        range->R_F->setText(span.firstNumber ? QString::number(*span.firstNumber) : QString());
        range->R_T->setText(span.lastNumber ? QString::number(*span.lastNumber) : QString());
    };
    if (kind == int(ReportRangeKind::All)) {
        const VoucherSpan span = reportframe::yearSpan(DM->DB, Session().year());
        showNumbers(span);
        DM->TD.FDay = span.firstDate;
        DM->TD.TDay = span.lastDate;
        DM->TD.notify();
    } else if (kind == int(ReportRangeKind::ByDate) && DM->TD.FDay > 0 && DM->TD.TDay > 0) {
        showNumbers(reportframe::spanBetweenDates(DM->DB, Session().year(), DM->TD.FDay, DM->TD.TDay));
    } else if (kind == int(ReportRangeKind::ByNumber) && !range->R_F->text().isEmpty() && !range->R_T->text().isEmpty()) {
        const VoucherSpan span = reportframe::spanBetweenNumbers(DM->DB, Session().year(), range->R_F->text().toLongLong(),
                                                                 range->R_T->text().toLongLong());
        DM->TD.FDay = span.firstDate;
        DM->TD.TDay = span.lastDate;
        DM->TD.notify();
    }
}

void TrialBalanceWindow::print(bool withSender)
{
    if (!m_table.isBuilt() || m_model->rowCount() == 0) {
        RefuseUnbuiltReport();
    }
    fillPageHeaderRange();
    ReportPrintRequest r;
    r.reportId = reportId();
    r.title = windowTitle();
    ReportRange printed = ReportRange::readFrom(this);
    printed.allYears = range->CB_KOllSal->isChecked();
    r.headerLines = reportheaders::rangeLines(r.reportId, printed);
    r.model = DBGrid1->proxy();
    TakeGridColumns(r, DBGrid1->view(), M::FieldCount, &M::isAmount);
    // Rows marked not to print stay out while the print manager reads the grid.
    struct PrintFilter {
        TrialBalanceModel *m;
        PrintFilter(TrialBalanceModel *model) : m(model) { m->setPrintFilter(true); }
        ~PrintFilter() { m->setPrintFilter(false); }
    } filter(m_model);
    HandToPrintManager(r, withSender, this);
}

void TrialBalanceWindow::saveLayout() { SaveReportLayout(DBGrid1, layoutFileName()); }

void TrialBalanceWindow::deleteLayout() { DeleteReportLayout(layoutFileName()); }

void TrialBalanceWindow::toggleFullGrid()
{
    const bool full = m_items.value(u"N1"_s)->isChecked();
    Panel1->setVisible(!full);
}
