// The grid popups of the report windows and the detail views: every item in
// its order with its key, each popup opened from the keyboard, the column
// statistics over the selected rows, and the detail view's item totals.
#include "ReportWindowFixture.h"

#include "reports/AccountDetailModel.h"
#include "reports/AccountDetailWindow.h"
#include "reports/AccountReviewWindow.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/FinancialStatementWindow.h"
#include "reports/ReportWindowParts.h"
#include "reports/StatementLinesModel.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "reports/TurnoverVoucherWindow.h"
#include "reports/VoucherRowsWindow.h"
#include "shell/ChildForm.h"
#include "shell/ColumnStatistics.h"
#include "shell/GridLayouts.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "shell/StatisticsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// One entry of a popup as the user sees it: a separator (empty name and
// text), a named item with its caption and key, or a submenu (its entries).
struct Entry {
    QString name;
    QString text;
    QKeySequence key = {};
    std::vector<Entry> submenu = {};
};
const Entry Separator{};

void ExpectEntries(const QMenu *menu, const std::vector<Entry> &expected)
{
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), qsizetype(expected.size())) << menu->title().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const Entry &e = expected[i];
        const QAction *a = actions[qsizetype(i)];
        SCOPED_TRACE(std::to_string(i) + " " + e.name.toStdString());
        if (e.text.isEmpty()) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_FALSE(a->isSeparator());
        EXPECT_EQ(a->text(), e.text);
        if (a->menu()) {
            EXPECT_EQ(a->menu()->objectName(), e.name);
            ExpectEntries(a->menu(), e.submenu);
        } else {
            EXPECT_EQ(a->objectName(), e.name);
            EXPECT_EQ(a->shortcut(), e.key);
        }
    }
}

// The figures of the statistics dialog while it shows.
struct ShownStatistics {
    QString caption, sum, count, mean, max, min;
};

// Runs `press` and reads the statistics dialog it opens, then closes it.
ShownStatistics ReadStatisticsAfter(const std::function<void()> &press)
{
    ShownStatistics shown;
    bool read = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        StatisticsDialog *d = statisticsDialog();
        if (read || !d->isVisible())
            return;
        shown = {d->windowTitle(), d->EditSum->text(), d->EditCnt->text(), d->EditMean->text(),
                 d->EditMax->text(), d->EditMin->text()};
        read = true;
        d->done(1);
    });
    poll.start();
    press();
    QElapsedTimer t;
    t.start();
    while (!read && t.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return shown;
}

// The figures the dialog should show for these cells.
ShownStatistics Expected(const QString &caption, const QList<QVariant> &cells)
{
    ColumnStatistics s;
    for (const QVariant &c : cells)
        s.addCell(c);
    const ColumnFigures f = s.figures();
    const QString p = StatisticsDialog::figurePattern();
    return {caption, f.sum.format(p), Money::fromCents(f.count * 100).format(p), f.mean.format(p),
            f.max.format(p), f.min.format(p)};
}

void ExpectSame(const ShownStatistics &shown, const ShownStatistics &expected)
{
    EXPECT_EQ(shown.caption, expected.caption);
    EXPECT_EQ(shown.sum, expected.sum);
    EXPECT_EQ(shown.count, expected.count);
    EXPECT_EQ(shown.mean, expected.mean);
    EXPECT_EQ(shown.max, expected.max);
    EXPECT_EQ(shown.min, expected.min);
}

class ReportGridCommandsTest : public ReportWindowFixture {
protected:
    // The standard vouchers, and a sale and a salary through the bank for
    // the income statement.
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        company.addFiscalYear(1402, 14020101, 14021229);
        addStandardVouchers(maker);
        addIncomeAndExpense(company, maker);
    }

    // The grid gets the keyboard on its first row, in `column`.
    void focusGrid(PelGrid *grid, int column)
    {
        QMdiSubWindow *sub = nullptr;
        for (QMdiSubWindow *s : main->MdiArea->subWindowList())
            if (s->widget() == grid->window() || s->widget()->isAncestorOf(grid))
                sub = s;
        if (sub)
            main->MdiArea->setActiveSubWindow(sub);
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        grid->view()->setFocus();
        grid->view()->setCurrentIndex(grid->proxy()->index(0, column));
        QApplication::processEvents();
    }

    // Opens the grid's popup with `key` (the menu key or Shift+F10) and
    // returns the menu that shows; the popup is left open.
    QMenu *openPopupByKey(PelGrid *grid, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(grid->view(), key, mods);
        QApplication::processEvents();
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    // In the open popup, Down until `name` is the active item, then Enter.
    static void chooseByKeys(QMenu *menu, const QString &name)
    {
        for (int i = 0; i < menu->actions().size() && menu->activeAction()
             && menu->activeAction()->objectName() != name;
             ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction());
        ASSERT_EQ(menu->activeAction()->objectName(), name);
        QTest::keyClick(menu, Qt::Key_Return);
    }

    // The first `n` rows chosen by keys (Shift+Down from the first row).
    static void selectFirstRows(PelGrid *grid, int n)
    {
        for (int i = 1; i < n; ++i)
            QTest::keyClick(grid->view(), Qt::Key_Down, Qt::ShiftModifier);
    }

    static QList<QVariant> cells(PelGrid *grid, int column, int rows)
    {
        QList<QVariant> out;
        for (int r = 0; r < rows; ++r)
            out << grid->proxy()->index(r, column).data(Qt::DisplayRole);
        return out;
    }

    // The statistics of `column` over the first `rows` rows, chosen by keys
    // and run from the popup opened by the menu key.
    void expectStatisticsByPopup(PelGrid *grid, int column, int rows, const QString &item)
    {
        ASSERT_GE(grid->proxy()->rowCount(), rows);
        focusGrid(grid, column);
        selectFirstRows(grid, rows);
        ASSERT_EQ(grid->selectedRows(false).size(), rows);
        const ShownStatistics shown = ReadStatisticsAfter([&] {
            QMenu *menu = openPopupByKey(grid, Qt::Key_Menu);
            ASSERT_TRUE(menu);
            chooseByKeys(menu, item);
        });
        ExpectSame(shown, Expected(u"محاسبه مقادير براي %1 رديف"_s.arg(rows), cells(grid, column, rows)));
        EXPECT_FALSE(shown.sum.trimmed().isEmpty());
    }
};

const std::vector<Entry> TrialBalancePopup = {
    {u"N2"_s, u"مشاهدة ريز حساب"_s, QKeySequence(Qt::CTRL | Qt::Key_R)},
    {u"N1"_s, u"تمام صفحه"_s},
    {u"N3"_s, u"ذخيرة ستونبندي"_s},
    {u"N4"_s, u"حذف ستونبندي"_s},
    {u"N6"_s, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M)},
    Separator,
    {u"N7"_s, u"محاسبه مجدد مقادير"_s},
    Separator,
    {u"N5"_s, u"نمايش زير شاخهها"_s},
    {u"N10"_s, u"توسعه همه"_s},
    {u"N11"_s, u"بستن همه"_s},
    {u"N12"_s, u"بستن تا سطح کل"_s},
    {u"N13"_s, u"بستن تا سطح معين"_s},
    {u"N14"_s, u"بستن تا سطح جزء معين"_s},
    {u"N15"_s, u"بستن تا سطح اشخاص"_s},
    Separator,
    {u"N19"_s,
     u"ويرايش"_s,
     {},
     {{u"ppmCut1"_s, u"Cu&t          ذخيره و حذف متن انتخاب شده"_s},
      {u"ppmCopy1"_s, u"&Copy        ذخيره متن انتخاب شده"_s},
      {u"ppmPaste1"_s, u"&Paste       چسباندن متن انتخاب شده"_s},
      {u"ppmDelete1"_s, u"&Delete      حذف متن انتخاب شده"_s},
      {u"ppmSelectAll1"_s, u"Se&lect All   انتخاب همه متن"_s},
      Separator,
      {u"ppmSaveSelection1"_s, u"Save selection as ...   ذخيره متن انتخاب شده در فايل"_s}}},
};

const std::vector<Entry> TurnoverPopup = {
    {u"N2"_s, u"مشاهدة ريز حساب"_s},
    {u"N1"_s, u"تمام صفحه"_s},
    {u"N3"_s, u"محاسبه"_s},
};

const std::vector<Entry> StatementPopup = {{u"N1"_s, u"محاسبه"_s}};

// The four windows of the trial-balance frame: each popup in order, opened
// by keys after a build, and its "محاسبه" over the rows chosen by keys.
namespace {

// The rows grid and its popup of each trial-balance-frame window.
std::pair<PelGrid *, QMenu *> trialBalanceParts(QWidget *w)
{
    auto *t = qobject_cast<TrialBalanceWindow *>(w);
    return {t->rowsGrid, t->gridMenu};
}
std::pair<PelGrid *, QMenu *> turnoverParts(QWidget *w)
{
    auto *t = qobject_cast<TurnoverVoucherWindow *>(w);
    return {t->rowsGrid, t->gridMenu};
}
std::pair<PelGrid *, QMenu *> statementParts(QWidget *w)
{
    auto *s = qobject_cast<FinancialStatementWindow *>(w);
    return {s->rowsGrid, s->gridMenu};
}

} // namespace

TEST_F(ReportGridCommandsTest, TrialBalanceFrameWindowsCarryTheirPopupsAndStatistics)
{
    struct Window {
        const char *key;
        const std::vector<Entry> *popup;
        QString statisticsItem;
        std::function<std::pair<PelGrid *, QMenu *>(QWidget *)> parts;
        int amountColumn;
    };
    const Window windows[] = {
        {"H31C", &TrialBalancePopup, u"N6"_s, trialBalanceParts, TrialBalanceModel::GTDD},
        {"H33C", &TurnoverPopup, u"N3"_s, turnoverParts, TurnoverVoucherWindow::SGBedh},
        {"H34C", &StatementPopup, u"N1"_s, statementParts, StatementLinesModel::SumH},
        {"H35C", &StatementPopup, u"N1"_s, statementParts, StatementLinesModel::SumH},
    };
    for (const Window &c : windows) {
        SCOPED_TRACE(c.key);
        QWidget *w = main->openChild(QLatin1String(c.key));
        ASSERT_TRUE(w);
        main->registerActiveChild(w);
        if (auto *form = qobject_cast<ChildForm *>(w))
            form->activated();
        auto *build = w->findChild<QPushButton *>(u"BitBtn1"_s);
        ASSERT_TRUE(build);
        build->click();
        const auto [grid, menu] = c.parts(w);
        ASSERT_TRUE(grid && menu);
        ASSERT_GT(grid->proxy()->rowCount(), 2) << (messages.count() == 0 ? std::string() : messages.last().text.toStdString());
        ExpectEntries(menu, *c.popup);

        // Shift+F10 opens the same popup; Esc closes it.
        focusGrid(grid, c.amountColumn);
        EXPECT_EQ(openPopupByKey(grid, Qt::Key_F10, Qt::ShiftModifier), menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(menu->isVisible());

        expectStatisticsByPopup(grid, c.amountColumn, 3, c.statisticsItem);
        w->close();
        QApplication::processEvents();
    }
}

// The column statistics over three chosen rows of the trial balance, against
// the figures of the table itself.
TEST_F(ReportGridCommandsTest, TrialBalanceStatisticsEqualTheSelectedRowsFigures)
{
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    w->levelChoice->setItemIndex(2); // subsidiaries
    w->buildButton->click();
    ASSERT_TRUE(w->table().isBuilt());
    const int column = TrialBalanceModel::GTDD;
    const int rows = 3;
    ASSERT_GE(w->model()->rowCount(), rows);
    Money sum, least, greatest;
    for (int r = 0; r < rows; ++r) {
        const int t = w->model()->tableRow(w->rowsGrid->proxy()->mapToSource(w->rowsGrid->proxy()->index(r, 0)).row());
        const Money v = w->table().rows()[size_t(t)].gtdd;
        sum += v;
        if (r == 0 || v < least)
            least = v;
        if (r == 0 || v > greatest)
            greatest = v;
    }
    focusGrid(w->rowsGrid, column);
    selectFirstRows(w->rowsGrid, rows);
    // Ctrl+M runs it without the popup.
    const ShownStatistics shown = ReadStatisticsAfter([&] { QTest::keyClick(w->rowsGrid->view(), Qt::Key_M, Qt::ControlModifier); });
    const QString p = StatisticsDialog::figurePattern();
    EXPECT_EQ(shown.caption, u"محاسبه مقادير براي 3 رديف"_s);
    EXPECT_EQ(shown.count.trimmed(), u"3"_s);
    EXPECT_EQ(shown.sum, sum.format(p));
    EXPECT_EQ(shown.mean, DivideAmount(sum, rows).format(p));
    EXPECT_EQ(shown.min, least.format(p));
    EXPECT_EQ(shown.max, greatest.format(p));
    EXPECT_FALSE(shown.sum.trimmed().isEmpty());
}

// The trial balance's "Save selection as ..." is the last item of its edit
// submenu; the delete of a saved layout tells of the report's layout.
TEST_F(ReportGridCommandsTest, ReportLayoutDeleteNamesTheReport)
{
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    w->buildButton->click();
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N4"_s)->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, u"تنظيمات ستون بندي گزارش مذكور وجود ندارد"_s);
    EXPECT_EQ(messages.last().kind, MsgNotice);
    w->gridMenu->findChild<QAction *>(u"N3"_s)->trigger();
    ASSERT_TRUE(QFile::exists(gridlayouts::layoutFile(Session().Label_User, w->layoutFileName())));
    messages.clear();
    w->gridMenu->findChild<QAction *>(u"N4"_s)->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, u"تنظيمات ستون بندي گزارش مذكور حذف شد"_s);
    EXPECT_EQ(messages.last().kind, MsgNotice);
    EXPECT_FALSE(QFile::exists(gridlayouts::layoutFile(Session().Label_User, w->layoutFileName())));
}

// The turnover voucher's drill-down lists the rows in the list over the
// voucher view (ViewDetailC), as read.
TEST_F(ReportGridCommandsTest, TurnoverDrillDownOpensTheRowsView)
{
    auto *w = open<TurnoverVoucherWindow>(u"H33C"_s);
    ASSERT_TRUE(w);
    w->levelChoice->setItemIndex(3);
    w->buildButton->click();
    ASSERT_TRUE(w->voucher().isBuilt());
    focusGrid(w->rowsGrid, TurnoverVoucherWindow::Name);
    QMenu *menu = openPopupByKey(w->rowsGrid, Qt::Key_Menu);
    ASSERT_EQ(menu, w->gridMenu);
    chooseByKeys(menu, u"N2"_s);
    auto *rows = qobject_cast<VoucherRowsWindow *>(main->childWindow(u"ViewDetailC"_s));
    ASSERT_TRUE(rows);
    EXPECT_FALSE(main->childWindow(u"View_DetailC"_s));
    // The first line is 1101's debit: the opening voucher's row alone.
    ASSERT_EQ(rows->detail().lines().size(), 1u);
    EXPECT_EQ(rows->detail().lines()[0].kcod, 1101);
}

AccountDetailRequest RowsOfCashIn1403()
{
    AccountDetailRequest request;
    request.selection = {u"vs.KCOD = ? And vs.FYEAR = ?"_s, {1101, 1403}};
    return request;
}

// The two detail views: popups in order (View_DetailC with its statistics),
// each opened by the menu key, and the printed title.
TEST_F(ReportGridCommandsTest, DetailViewsCarryTheirPopups)
{
    AccountDetailWindow *running = AccountDetailWindow::openFilled(RowsOfCashIn1403());
    ASSERT_TRUE(running);
    ExpectEntries(running->gridMenu, {
                                         {u"N1"_s, u"مشاهدة سند حسابداري"_s},
                                         {u"N2"_s, u"مشاهده ضمائم"_s},
                                         Separator,
                                         {u"N6"_s, u"محاسبه"_s},
                                         {u"N4"_s, u"ذخیره ستون بندی"_s},
                                         {u"N5"_s, u"حذف ستون بندی"_s},
                                         Separator,
                                         {u"N8"_s, u"محاسبه مجدد جمع و مانده"_s},
                                     });
    EXPECT_FALSE(running->findChild<QCheckBox *>(u"CheckBox1"_s));
    EXPECT_EQ(running->printRequest().title, u"ريز حسابها"_s);
    EXPECT_EQ(running->printRequest().reportId, u"ViewDetail"_s);
    expectStatisticsByPopup(running->rowsGrid, AccountDetailModel::BEST, 4, u"N6"_s);

    VoucherRowsWindow *rows = VoucherRowsWindow::openWithRows(RowsOfCashIn1403());
    ASSERT_TRUE(rows);
    ExpectEntries(rows->gridMenu, {
                                      {u"N1"_s, u"مشاهدة سند حسابداري"_s},
                                      {u"N2"_s, u"مشاهده ضمائم"_s},
                                      Separator,
                                      {u"N4"_s, u"ذخیره ستون بندی"_s},
                                      {u"N5"_s, u"حذف ستون بندی"_s},
                                  });
    EXPECT_EQ(rows->printRequest().title, u"ريز حسابها"_s);
    auto *print = rows->findChild<QPushButton *>(u"BitPrint"_s);
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isHidden());
    focusGrid(rows->rowsGrid, AccountDetailModel::BEDH);
    QMenu *menu = openPopupByKey(rows->rowsGrid, Qt::Key_Menu);
    EXPECT_EQ(menu, rows->gridMenu);
    if (menu)
        QTest::keyClick(menu, Qt::Key_Escape);
}

// ViewDetailC: "مشاهده جمع اقلام" ticked by keys puts the sums of the lines
// shown under the debit, credit and quantity columns; the filter row narrows
// them; unticked, the footers are blank again.
TEST_F(ReportGridCommandsTest, RowsViewFootersSumTheLinesShown)
{
    VoucherRowsWindow *w = VoucherRowsWindow::openWithRows(RowsOfCashIn1403());
    ASSERT_TRUE(w);
    QCheckBox *sums = w->findChild<QCheckBox *>(u"CheckBox1"_s);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->text(), u"مشاهده جمع اقلام"_s);
    EXPECT_FALSE(sums->isChecked());
    for (const char *f : {"BEDH", "BEST", "VALE"})
        EXPECT_TRUE(w->rowsGrid->footerText(QLatin1String(f)).trimmed().isEmpty()) << f;

    const auto shownSum = [w](int column) {
        Money total;
        for (int r = 0; r < w->rowsGrid->proxy()->rowCount(); ++r)
            total += ColumnStatistics::cellAmount(w->rowsGrid->proxy()->index(r, column).data());
        return total;
    };
    const auto footer = [w](const char *f) { return ColumnStatistics::cellAmount(w->rowsGrid->footerText(QLatin1String(f))); };

    focusGrid(w->rowsGrid, AccountDetailModel::BEDH);
    sums->setFocus();
    QTest::keyClick(sums, Qt::Key_Space);
    ASSERT_TRUE(sums->isChecked());
    // 1403: debits 1,000 and 70; credits 500, 120, 80 and 1,000.
    EXPECT_EQ(w->rowsGrid->footerText(u"BEDH"_s).trimmed(), u"1,070"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"BEST"_s).trimmed(), u"1,700"_s);
    EXPECT_EQ(footer("BEDH"), shownSum(AccountDetailModel::BEDH));
    EXPECT_EQ(footer("BEST"), shownSum(AccountDetailModel::BEST));
    EXPECT_EQ(footer("VALE"), shownSum(AccountDetailModel::VALE));

    // The filter row: only the lines whose credit is above 100.
    QLineEdit *cell = nullptr;
    for (QLineEdit *e : w->rowsGrid->findChildren<QLineEdit *>())
        if (e->property("pelColumn").toInt() == AccountDetailModel::BEST && e->isVisible())
            cell = e;
    ASSERT_TRUE(cell);
    cell->setFocus();
    QTest::keyClicks(cell, u">100"_s);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w->rowsGrid->proxy()->rowCount(), 3);
    EXPECT_EQ(w->rowsGrid->footerText(u"BEST"_s).trimmed(), u"1,620"_s);
    EXPECT_EQ(footer("BEST"), shownSum(AccountDetailModel::BEST));
    EXPECT_TRUE(footer("BEDH").isZero());

    sums->setFocus();
    QTest::keyClick(sums, Qt::Key_Space);
    EXPECT_FALSE(sums->isChecked());
    for (const char *f : {"BEDH", "BEST", "VALE"})
        EXPECT_TRUE(w->rowsGrid->footerText(QLatin1String(f)).trimmed().isEmpty()) << f;
}

// The account review and the comprehensive report: their popups in order,
// opened by the menu key.
TEST_F(ReportGridCommandsTest, ReviewAndComprehensivePopupsInOrder)
{
    auto *review = open<AccountReviewWindow>(u"H38C"_s);
    ASSERT_TRUE(review);
    ExpectEntries(review->gridMenu, {
                                        {u"N2"_s, u"مشاهدة ريز حساب"_s},
                                        {u"N3"_s, u"ذخيرة ستونبندي"_s},
                                        {u"N4"_s, u"حذف ستونبندي"_s},
                                    });

    auto *report = open<ComprehensiveReportWindow>(u"H37C"_s);
    ASSERT_TRUE(report);
    ExpectEntries(report->gridMenu, {
                                        {u"N2"_s, u"مشاهدة ريز حساب"_s},
                                        {u"N1"_s, u"تمام صفحه"_s},
                                        {u"N3"_s, u"ذخيرة ستونبندي"_s},
                                        {u"N4"_s, u"حذف ستونبندي"_s},
                                        {u"N6"_s, u"محاسبه"_s, QKeySequence(Qt::CTRL | Qt::Key_M)},
                                        Separator,
                                        {u"N7"_s, u"محاسبه مجدد مقادير"_s},
                                        Separator,
                                        {QString(), u"نمايش زير شاخهها"_s},
                                        {u"N10"_s, u"توسعه همه"_s, QKeySequence(Qt::CTRL | Qt::Key_A)},
                                        {u"N11"_s, u"بستن همه"_s, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                                        Separator,
                                        {u"NB"_s, u"ايجاد سند حسابداري براي صفر کردن ستونهاي مانده (بستن حسابها)"_s},
                                    });
    // The report needs its levels chosen before it builds.
    report->setLevelChecked(ComprehensiveLevel::General, true);
    report->setLevelChecked(ComprehensiveLevel::Subsidiary, true);
    report->buildButton->click();
    ASSERT_GT(report->rowsGrid->proxy()->rowCount(), 0) << (messages.count() == 0 ? std::string() : messages.last().text.toStdString());
    QApplication::processEvents();
    // The built report folds the top panel away: "تمام صفحه" is checked.
    EXPECT_FALSE(report->topPanel->isVisible());
    EXPECT_TRUE(report->gridMenu->findChild<QAction *>(u"N1"_s)->isChecked());
    focusGrid(report->rowsGrid, 0);
    QMenu *menu = openPopupByKey(report->rowsGrid, Qt::Key_Menu);
    ASSERT_EQ(menu, report->gridMenu);
    // "تمام صفحه" by keys shows the top panel, and again hides it.
    chooseByKeys(menu, u"N1"_s);
    EXPECT_TRUE(report->topPanel->isVisible());
    focusGrid(report->rowsGrid, 0);
    menu = openPopupByKey(report->rowsGrid, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(menu, report->gridMenu);
    chooseByKeys(menu, u"N1"_s);
    EXPECT_FALSE(report->topPanel->isVisible());
}

} // namespace

namespace {

// A picture of the trial balance's popup opened by the menu key (only with
// PEL_SHOT_DIR set, on a real display): the whole screen, popup included.
TEST_F(ReportGridCommandsTest, PopupPicture)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    main->showMaximized();
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    if (QMdiSubWindow *sub = main->MdiArea->currentSubWindow())
        sub->showMaximized();
    w->buildButton->click();
    focusGrid(w->rowsGrid, TrialBalanceModel::GTDD);
    QTest::qWait(300);
    QMenu *menu = openPopupByKey(w->rowsGrid, Qt::Key_Menu);
    ASSERT_EQ(menu, w->gridMenu);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::qWait(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u"/trial-balance-popup.png"_s));
    QTest::keyClick(menu, Qt::Key_Escape);
}

} // namespace

// A report built by F9 from its panel hands the keyboard to its rows: the
// arrows read them and Shift+F10 opens their popup at once.
TEST_F(ReportGridCommandsTest, F9FromThePanelLeavesTheKeyboardInTheRows)
{
    const struct {
        const char *key;
        std::pair<PelGrid *, QMenu *> (*parts)(QWidget *);
    } windows[] = {
        {"H31C", trialBalanceParts},
        {"H33C", turnoverParts},
        {"H34C", statementParts},
        {"H35C", statementParts},
    };
    for (const auto &c : windows) {
        SCOPED_TRACE(c.key);
        QWidget *w = main->openChild(QLatin1String(c.key));
        ASSERT_TRUE(w);
        main->registerActiveChild(w);
        if (auto *form = qobject_cast<ChildForm *>(w))
            form->activated();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        auto *build = w->findChild<QPushButton *>(u"BitBtn1"_s);
        ASSERT_TRUE(build);
        build->setFocus(); // the keyboard somewhere in the panel
        QApplication::processEvents();
        const auto [grid, menu] = c.parts(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QApplication::processEvents();
        ASSERT_GT(grid->proxy()->rowCount(), 0);
        QWidget *keyboard = main->focusWidget(); // the window's keyboard, whether or not it is active now
        EXPECT_EQ(keyboard, grid->view()) << (keyboard ? keyboard->metaObject()->className() : "none") << " "
                                          << (keyboard && keyboard->parentWidget() ? keyboard->parentWidget()->objectName().toStdString() : std::string());
        EXPECT_EQ(openPopupByKey(grid, Qt::Key_F10, Qt::ShiftModifier), menu);
        if (menu->isVisible())
            QTest::keyClick(menu, Qt::Key_Escape);
        w->close();
        QApplication::processEvents();
    }
}
