// The controls of the report windows that share the report frame (trial
// balance, ledgers, summary turnover voucher, balance sheet, income
// statement): each named control with its caption as the window shows it,
// the range captions following the range kind chosen by keys, and the rows
// each window hands the main window's exporter and navigator.
#include "ReportWindowFixture.h"

#include "data/fb/Queries.h"
#include "reports/ComprehensiveReportModel.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/FinancialStatementWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/StatementLinesModel.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "reports/ReportWindowParts.h"
#include "reports/TurnoverVoucherWindow.h"
#include "shell/ChildForm.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "shell/Digits.h"
#include "shell/RadioGroup.h"
#include "shell/ShellHooks.h"
#include "tests/common/KeyboardDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// What a control shows: a button's or label's text, a group's title with its
// items, a list's items, a page control's tab captions ("|" between parts).
QString shownText(const QWidget *w)
{
    if (const auto *g = qobject_cast<const RadioGroup *>(w))
        return (QStringList{g->title()} + g->items()).join(u'|');
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items.join(u'|');
    }
    if (const auto *tabs = qobject_cast<const QTabWidget *>(w)) {
        QStringList pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        return pages.join(u'|');
    }
    return {};
}

struct Control {
    QString name;
    QString text; // empty: the control only has to be there
};

const QString RangeKinds = u"محدودة گزارش|كل اطلاعات|برحسب تاريخ|برحسب شماره"_s;
const QString PeriodStates = u"اسناد  قطعي شده|اسناد تائيد شده|اسناد در مرحله تنظيم"_s;

const std::vector<Control> FrameControls = {
    {u"RG_Range"_s, RangeKinds}, {u"DBStart"_s, {}}, {u"DBEnd"_s, {}}, {u"R_F"_s, {}}, {u"R_T"_s, {}},
    {u"L_from"_s, {}},           {u"L_to"_s, {}},
};

struct WindowControls {
    const char *key;
    std::vector<Control> controls;
    bool allYears; // "كليه سالها" and the opening and closing voucher rules
};

const WindowControls Windows[] = {
    {"H31C",
     {{u"RG_Cols"_s, u"نوع تراز|4   ستوني|8   ستوني|12 ستوني"_s},
      {u"CB_Tree"_s, u"نمايش درختي"_s},
      {u"CBBCodRev"_s, u"معكوس"_s},
      {u"CBCmnt"_s, u"ملاحظات"_s},
      {u"CBEftGhabl"_s, u"درج سند افتتاحيه درگردش قبل ازدوره"_s},
      {u"CLB_Sanad"_s, {}},
      {u"SG1"_s, {}},
      {u"BitBtn1"_s, u"صدور"_s},
      {u"BitPrint"_s, u"چاپ"_s}},
     true},
    {"H32C",
     {{u"PageControl1"_s, u"ساير|محدوده|اسناد"_s},
      {u"CBArz"_s, u"دفتر شامل اطلاعات ارزي باشد"_s},
      {u"CBFasl"_s, u"ايجاد فاصله بر حسب تفكيك گزارش"_s},
      {u"CBKhat"_s, u"ایجاد خط جدا کننده بر حسب تفکیک گزارش"_s},
      {u"CB_Besharh"_s, u"درج عبارت «بشرح سند حسابداري»"_s},
      {u"CB_Zero"_s, u"درج اقلام بدون كد در نوع دفتر انتخابی"_s},
      {u"CB_First"_s, u"گردش اول دوره"_s},
      {u"CLB_Sanad"_s, u"اسناد  قطعي|اسناد تائيد|اسناد تنظيم"_s},
      {u"Label_Joz"_s, {}},
      {u"Label_BCod1"_s, {}},
      {u"SG1"_s, {}},
      {u"BitBtn1"_s, u"صدور "_s},
      {u"BitPrint"_s, u"چاپ"_s}},
     true},
    {"H33C",
     {{u"RG_Sath"_s, {}},
      {u"CLB_Sanad"_s, PeriodStates},
      {u"DBLookupComboBox1"_s, {}},
      {u"BitBtn1"_s, u"صدور سند گردش"_s},
      {u"BitPrint"_s, u"چاپ سند گردش"_s}},
     false},
    {"H34C",
     {{u"CLB_Sanad"_s, PeriodStates},
      {u"DBLookupComboBox1"_s, {}},
      {u"BitBtn1"_s, u"صدور ترازنامه"_s},
      {u"BitPrint"_s, u"چاپ ترازنامه"_s},
      {u"MaskEdit1"_s, {}},
      {u"MaskEdit2"_s, {}}},
     false},
    {"H35C",
     {{u"CLB_Sanad"_s, PeriodStates},
      {u"DBLookupComboBox1"_s, {}},
      {u"BitBtn1"_s, u"صدور "_s},
      {u"BitPrint"_s, u"چاپ"_s},
      {u"Label1"_s, {}},
      {u"MaskEdit1"_s, {}}},
     false},
};

// The user's rights mask on the window nodes named, for one test.
class WindowRights {
public:
    WindowRights(std::initializer_list<int> nodes, int mask) : m_saved(shellHooks().rightsMask)
    {
        shellHooks().rightsMask = [nodes = std::vector<int>(nodes), mask](int node) -> std::optional<int> {
            return std::find(nodes.begin(), nodes.end(), node) != nodes.end() ? std::optional<int>(mask)
                                                                              : std::nullopt;
        };
    }
    ~WindowRights() { shellHooks().rightsMask = m_saved; }

private:
    std::function<std::optional<int>(int)> m_saved;
};
constexpr int AccessEditPrint = 1 | 4 | 16, AccessPrint = 1 | 16;

class ReportFrameControlsTest : public ReportWindowFixture {
protected:
    // The standard vouchers, and a sale and a salary for the income statement.
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        company.addFiscalYear(1402, 14020101, 14021229);
        addStandardVouchers(maker);
        addIncomeAndExpense(company, maker);
        company.executeAll({u"INSERT INTO GSND (CODE, NAME) VALUES (2, 'فروش')"_s});
    }

    QWidget *openWindow(const char *key)
    {
        QWidget *w = main->openChild(QLatin1String(key));
        if (!w)
            return nullptr;
        main->registerActiveChild(w);
        if (auto *form = qobject_cast<ChildForm *>(w))
            form->activated();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        return w;
    }

    // Chooses a range kind as the bookkeeper does: Space on its radio button.
    static void chooseRangeKind(QWidget *w, int kind)
    {
        auto *group = w->findChild<RadioGroup *>(u"RG_Range"_s);
        ASSERT_TRUE(group);
        const auto radios = group->findChildren<QRadioButton *>();
        ASSERT_EQ(radios.size(), 3);
        radios[kind]->setFocus();
        QTest::keyClick(radios[kind], Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_EQ(group->itemIndex(), kind);
    }
};

} // namespace

TEST_F(ReportFrameControlsTest, EveryNamedControlCarriesItsCaption)
{
    for (const WindowControls &c : Windows) {
        SCOPED_TRACE(c.key);
        QWidget *w = openWindow(c.key);
        ASSERT_TRUE(w);
        std::vector<Control> all = FrameControls;
        all.insert(all.end(), c.controls.begin(), c.controls.end());
        if (c.allYears)
            all.insert(all.end(), {{u"CB_KOllSal"_s, u"كليه سالها"_s},
                                   {u"CB_Eft"_s, u"سند افتتاحيه"_s},
                                   {u"CB_Ekt"_s, u"سند اختتاميه"_s}});
        for (const Control &ctl : all) {
            SCOPED_TRACE(ctl.name.toStdString());
            const QList<QWidget *> found = w->findChildren<QWidget *>(ctl.name);
            ASSERT_EQ(found.size(), 1);
            if (!ctl.text.isEmpty())
                EXPECT_EQ(shownText(found.first()), ctl.text);
        }
        // The voucher states and the range captions by the range kind chosen by keys.
        auto *states = w->findChild<QListWidget *>(u"CLB_Sanad"_s);
        for (int i = 0; i < states->count(); ++i)
            EXPECT_EQ(states->item(i)->checkState(), Qt::Checked);
        auto *from = w->findChild<QLabel *>(u"L_from"_s);
        auto *to = w->findChild<QLabel *>(u"L_to"_s);
        auto *allYears = w->findChild<QWidget *>(u"CB_KOllSal"_s);
        const struct {
            int kind;
            QString from, to;
            bool labels, dates, numbers;
        } kinds[] = {
            {2, u"از سند"_s, u"تا سند"_s, true, false, true},
            {1, u"از"_s, u"تا"_s, true, true, false},
            {0, u"از"_s, u"تا"_s, false, false, false},
        };
        for (const auto &k : kinds) {
            SCOPED_TRACE(k.kind);
            chooseRangeKind(w, k.kind);
            EXPECT_EQ(from->text(), k.from);
            EXPECT_EQ(to->text(), k.to);
            EXPECT_EQ(from->isVisibleTo(w), k.labels);
            EXPECT_EQ(to->isVisibleTo(w), k.labels);
            EXPECT_EQ(w->findChild<QWidget *>(u"DBStart"_s)->isVisibleTo(w), k.dates);
            EXPECT_EQ(w->findChild<QWidget *>(u"R_F"_s)->isVisibleTo(w), k.numbers);
            if (c.allYears && c.key != std::string("H32C"))
                EXPECT_EQ(allYears->isVisibleTo(w), k.kind != 2);
            if (c.key == std::string("H32C")) // the ledger's opening row: by date and by number only
                EXPECT_EQ(w->findChild<QWidget *>(u"CB_First"_s)->isVisibleTo(w), k.kind != 0);
        }
        w->close();
        QApplication::processEvents();
    }
}

// The comprehensive report and the account review word their range controls
// their own way: the comprehensive report offers by date and by number only
// (by date first), both count the closing voucher only when asked, and
// "كليه سالها" keeps its place and check by voucher numbers too.
TEST_F(ReportFrameControlsTest, ComprehensiveAndReviewRangeControls)
{
    const QString States = u"قطعي شده|تائيد شده|در مرحله تنظيم"_s;
    const struct {
        const char *key;
        std::vector<Control> controls;
        int byNumber;              // the radio button of the range by voucher numbers
        ReportRangeKind startKind; // the range kind at start
    } windows[] = {
        {"H37C",
         {{u"RG_Range"_s, u"محدودة گزارش|برحسب تاريخ|برحسب شماره"_s},
          {u"CLB_Sanad"_s, States},
          {u"CB_KOllSal"_s, u"كليه سالها"_s},
          {u"CB_Eft"_s, u"سند افتتاحيه"_s},
          {u"CB_EkT"_s, u"سند اختتاميه"_s},
          {u"CheckArz"_s, u"گزارش ارزي"_s},
          {u"CB_Peigiri"_s, u"برحسب ت.پيگيري"_s},
          {u"SG1"_s, {}},
          {u"BitBtn1"_s, u"صدور "_s},
          {u"BitPrint"_s, u"چاپ   "_s}},
         1,
         ReportRangeKind::ByDate},
        {"H38C",
         {{u"RG_Range"_s, RangeKinds},
          {u"CLB_Sanad"_s, States},
          {u"CB_KOllSal"_s, u"كليه سالها"_s},
          {u"CB_Eft"_s, u"سند افتتاحيه"_s},
          {u"CB_EkT"_s, u"سند اختتاميه"_s},
          {u"SG1"_s, {}},
          {u"Button1"_s, u"به لحظه رسانی"_s},
          {u"BitPrint"_s, u"چـــاپ"_s}},
         2,
         ReportRangeKind::All},
    };
    for (const auto &c : windows) {
        SCOPED_TRACE(c.key);
        QWidget *w = openWindow(c.key);
        ASSERT_TRUE(w);
        for (const Control &ctl : c.controls) {
            SCOPED_TRACE(ctl.name.toStdString());
            const QList<QWidget *> found = w->findChildren<QWidget *>(ctl.name);
            ASSERT_EQ(found.size(), 1);
            if (!ctl.text.isEmpty())
                EXPECT_EQ(shownText(found.first()), ctl.text);
        }
        EXPECT_TRUE(w->findChild<QCheckBox *>(u"CB_Eft"_s)->isChecked());
        EXPECT_FALSE(w->findChild<QCheckBox *>(u"CB_EkT"_s)->isChecked());
        auto *range = w->findChild<ReportRangeControls *>();
        ASSERT_TRUE(range);
        EXPECT_EQ(range->choice().range, c.startKind);
        EXPECT_FALSE(range->choice().closingVoucher);

        // By voucher numbers, chosen by keys: "كليه سالها" stays with its check.
        auto *allYears = w->findChild<QCheckBox *>(u"CB_KOllSal"_s);
        allYears->setFocus();
        QTest::keyClick(allYears, Qt::Key_Space);
        ASSERT_TRUE(allYears->isChecked());
        const auto radios = w->findChild<RadioGroup *>(u"RG_Range"_s)->findChildren<QRadioButton *>();
        ASSERT_GT(radios.size(), c.byNumber);
        radios[c.byNumber]->setFocus();
        QTest::keyClick(radios[c.byNumber], Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(range->choice().range, ReportRangeKind::ByNumber);
        EXPECT_EQ(w->findChild<QLabel *>(u"L_from"_s)->text(), u"از سند"_s);
        EXPECT_TRUE(w->findChild<QWidget *>(u"R_F"_s)->isVisibleTo(w));
        EXPECT_FALSE(w->findChild<QWidget *>(u"DBStart"_s)->isVisibleTo(w));
        EXPECT_TRUE(allYears->isVisibleTo(w));
        EXPECT_TRUE(allYears->isChecked());
        EXPECT_TRUE(range->choice().allYears);
        // Back to dates.
        radios[c.byNumber - 1]->setFocus();
        QTest::keyClick(radios[c.byNumber - 1], Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(range->choice().range, ReportRangeKind::ByDate);
        EXPECT_EQ(w->findChild<QLabel *>(u"L_from"_s)->text(), u"از"_s);
        EXPECT_TRUE(w->findChild<QWidget *>(u"DBStart"_s)->isVisibleTo(w));
        w->close();
        QApplication::processEvents();
    }
}

// Every report window of the frame hands its rows to the main window's
// exporter and navigator when active (the export enabled once a build gave
// rows), and takes them back when closed.
TEST_F(ReportFrameControlsTest, ReportsHandTheirRowsToTheExporterAndNavigator)
{
    for (const char *key : {"H31C", "H32C", "H33C", "H34C", "H35C"}) {
        SCOPED_TRACE(key);
        QWidget *w = openWindow(key);
        ASSERT_TRUE(w);
        auto *form = qobject_cast<ChildForm *>(w);
        ASSERT_TRUE(form && form->navigatorDataset());
        EXPECT_EQ(main->navigatorSource(), form->navigatorDataset());
        EXPECT_EQ(main->scExcelDataset.data(), form->navigatorDataset());
        EXPECT_FALSE(main->action(u"Action1"_s)->isEnabled()); // nothing built yet

        auto *build = w->findChild<QPushButton *>(u"BitBtn1"_s);
        build->setFocus();
        QTest::keyClick(build, Qt::Key_F9);
        QApplication::processEvents();
        auto *grid = w->findChild<PelGrid *>(u"DBGrid1"_s);
        ASSERT_TRUE(grid);
        ASSERT_GT(grid->proxy()->rowCount(), 2);
        EXPECT_TRUE(main->action(u"Action1"_s)->isEnabled()); // the spreadsheet export
        // The navigator moves the window's row.
        main->action(u"DataSetFirst1"_s)->trigger();
        EXPECT_EQ(grid->view()->currentIndex().row(), 0);
        main->action(u"DataSetNext1"_s)->trigger();
        EXPECT_EQ(grid->view()->currentIndex().row(), 1);
        main->action(u"DataSetLast1"_s)->trigger();
        EXPECT_EQ(grid->view()->currentIndex().row(), grid->proxy()->rowCount() - 1);

        w->close();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->scExcelDataset.data(), nullptr);
    }
}

// With the edit right the rows of the summary turnover voucher, the balance
// sheet, the income statement and the comprehensive report take typed text
// and amounts (a wrong amount is told and the cell keeps its value); without
// it they take nothing. The database is never written.
TEST_F(ReportFrameControlsTest, PeriodReportGridsTakeEditsOnlyUnderTheEditRight)
{
    constexpr int FromTheBuild = -1; // the comprehensive report's columns follow its levels
    const struct {
        const char *key;
        int name, amount;
    } windows[] = {
        {"H33C", TurnoverVoucherWindow::Name, TurnoverVoucherWindow::SGBedh},
        {"H34C", StatementLinesModel::Name, StatementLinesModel::SumH},
        {"H35C", StatementLinesModel::Name, StatementLinesModel::SumH},
        {"H37C", FromTheBuild, FromTheBuild},
    };
    const auto storedSums = [this] {
        return fb::queryRows(dm().DB, u"Select Cast(Sum(BEDH) As VarChar(30)), Count(*) From SANAD_D"_s).at(0);
    };
    const QVariantList stored = storedSums();
    for (const bool editRight : {true, false}) {
        const WindowRights rights({134, 1352, 1361, 1365}, editRight ? AccessEditPrint : AccessPrint);
        for (auto c : windows) {
            SCOPED_TRACE(std::string(c.key) + (editRight ? " with the edit right" : " without it"));
            QWidget *w = openWindow(c.key);
            ASSERT_TRUE(w);
            if (auto *comprehensive = qobject_cast<ComprehensiveReportWindow *>(w)) {
                // The report of the general accounts: Space checks its level.
                QListWidget *levels = comprehensive->levelsList;
                for (int r = 0; r < levels->count(); ++r)
                    if (levels->item(r)->data(Qt::UserRole).toInt() == int(ComprehensiveLevel::General))
                        levels->setCurrentRow(r);
                levels->setFocus();
                QTest::keyClick(levels, Qt::Key_Space);
            }
            auto *build = w->findChild<QPushButton *>(u"BitBtn1"_s);
            build->setFocus();
            QTest::keyClick(build, Qt::Key_F9);
            QApplication::processEvents();
            auto *grid = w->findChild<PelGrid *>(u"DBGrid1"_s);
            ASSERT_GT(grid->proxy()->rowCount(), 2);
            if (auto *comprehensive = qobject_cast<ComprehensiveReportWindow *>(w)) {
                c.name = comprehensive->model()->nameColumn();
                c.amount = comprehensive->model()->firstAmountColumn();
            }
            // An account line: one with an amount in the column.
            int row = 0;
            while (row < grid->proxy()->rowCount() && grid->proxy()->index(row, c.amount).data().toString().trimmed().isEmpty())
                ++row;
            ASSERT_LT(row, grid->proxy()->rowCount());
            const auto shown = [&](int column) { return grid->proxy()->index(row, column).data().toString().trimmed(); };
            const auto type = [&](int column, const QString &text) {
                main->activateWindow();
                QApplication::setActiveWindow(main.get());
                grid->view()->setFocus();
                grid->view()->setCurrentIndex(grid->proxy()->index(row, column));
                testsupport::typeKeys(text);
                testsupport::pressKey(Qt::Key_Return);
            };
            const QString name = shown(c.name), amount = shown(c.amount);
            type(c.name, u"اصلاح دستي"_s);
            EXPECT_EQ(shown(c.name), editRight ? u"اصلاح دستي"_s : name);
            type(c.amount, u"1,500"_s);
            // 1,500 in the window's amount format ("1,500" or "1,500.00").
            const auto isTyped = [](QString t) { return t.remove(u' ').remove(u".00"_s) == u"1,500"_s; };
            if (editRight)
                EXPECT_TRUE(isTyped(shown(c.amount))) << shown(c.amount).toStdString();
            else
                EXPECT_EQ(shown(c.amount), amount);
            const int before = messages.count();
            type(c.amount, u"12x"_s);
            if (editRight) {
                ASSERT_EQ(messages.count(), before + 1);
                EXPECT_EQ(messages.last().text, RefusedCharacterText());
                EXPECT_TRUE(isTyped(shown(c.amount)));
            } else {
                EXPECT_EQ(messages.count(), before);
            }
            w->close();
            QApplication::processEvents();
        }
    }
    EXPECT_EQ(storedSums(), stored);
}

// The trial balance's amounts take typing under the edit right (too long and
// not an amount are told); a double-click on an amount is the drill-down and
// opens no cell; without the right nothing is typed into the rows.
TEST_F(ReportFrameControlsTest, TrialBalanceAmountsTakeTypingAndDoubleClickDrillsDown)
{
    for (const bool editRight : {true, false}) {
        SCOPED_TRACE(editRight ? "with the edit right" : "without it");
        const WindowRights rights({1351}, editRight ? AccessEditPrint : AccessPrint);
        auto *w = qobject_cast<TrialBalanceWindow *>(openWindow("H31C"));
        ASSERT_TRUE(w);
        w->buildButton->setFocus();
        QTest::keyClick(w->buildButton, Qt::Key_F9);
        QApplication::processEvents();
        PelGrid *grid = w->rowsGrid;
        int row = 0;
        while (row < grid->proxy()->rowCount()
               && grid->proxy()->index(row, TrialBalanceModel::GTDD).data().toString().trimmed().isEmpty())
            ++row;
        ASSERT_LT(row, grid->proxy()->rowCount());
        const QModelIndex cell = grid->proxy()->index(row, TrialBalanceModel::GTDD);
        const QString before = cell.data().toString();
        const auto type = [&](const QString &text) {
            main->activateWindow();
            QApplication::setActiveWindow(main.get());
            grid->view()->setFocus();
            grid->view()->setCurrentIndex(cell);
            testsupport::typeKeys(text);
            testsupport::pressKey(Qt::Key_Return);
        };
        const int shownMessages = messages.count();
        type(u"1,500"_s);
        if (!editRight) {
            EXPECT_EQ(cell.data().toString(), before);
            EXPECT_EQ(messages.count(), shownMessages);
        } else {
            EXPECT_EQ(cell.data().toString().remove(u' ').remove(u".00"_s), u"1,500"_s);
            const struct {
                QString typed, message;
            } refusals[] = {{u"12x"_s, RefusedCharacterText()},
                            {u"1234567890123456"_s, u"مقدار وارد شده بيش از ظرفيت فيلد مي باشد"_s}};
            for (const auto &r : refusals) {
                SCOPED_TRACE(r.typed.toStdString());
                const int n = messages.count();
                type(r.typed);
                ASSERT_EQ(messages.count(), n + 1);
                EXPECT_EQ(messages.last().text, r.message);
                EXPECT_EQ(cell.data().toString().remove(u' ').remove(u".00"_s), u"1,500"_s);
            }
        }
        // A double-click on the amount: the account's detail, no cell opened.
        const QRect r = grid->view()->visualRect(cell);
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        int openEditors = 0;
        for (const QWidget *e : grid->view()->viewport()->findChildren<QWidget *>())
            openEditors += e->isVisible();
        EXPECT_EQ(openEditors, 0);
        EXPECT_TRUE(main->childWindow(u"View_DetailC"_s)); // the detail view over the voucher view
        for (QWidget *c : main->childWindows())
            c->close();
        QApplication::processEvents();
    }
}

// The voucher group choice of the period reports: a chosen group is cleared
// by Delete (any group again).
TEST_F(ReportFrameControlsTest, DeleteClearsTheVoucherGroup)
{
    for (const char *key : {"H33C", "H34C", "H35C"}) {
        SCOPED_TRACE(key);
        QWidget *w = openWindow(key);
        ASSERT_TRUE(w);
        auto *groups = w->findChild<QComboBox *>(u"DBLookupComboBox1"_s);
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->count(), 2);
        groups->setCurrentIndex(1); // a group chosen
        groups->setFocus();
        ASSERT_EQ(groups->currentData().toInt(), 2);
        QTest::keyClick(groups, Qt::Key_Delete);
        EXPECT_EQ(groups->currentIndex(), 0);
        EXPECT_EQ(groups->currentData().toInt(), 0);
        w->close();
        QApplication::processEvents();
    }
}

// The ledger's sub-subsidiary and detail rows and columns take the company's
// level titles: the code columns and the name columns alike.
TEST_F(ReportFrameControlsTest, LedgerFollowsTheLevelTitles)
{
    dm().sanad_d.setFieldLabel(u"TCOD"_s, u"پروژه"_s);
    dm().sanad_d.setFieldLabel(u"BCOD"_s, u"طرف حساب"_s);
    auto *w = qobject_cast<LedgerWindow *>(openWindow("H32C"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLabel *>(u"Label_Joz"_s)->text(), u"پروژه"_s);
    EXPECT_EQ(w->findChild<QLabel *>(u"Label_BCod1"_s)->text(), u"طرف حساب"_s);
    const auto &t = w->book().table();
    const auto &k = w->book().columns();
    const std::pair<int, QString> captions[] = {
        {k.dtcod, u"پروژه"_s}, {k.tfslName, u"نام پروژه"_s}, {k.dbcod, u"طرف حساب"_s}, {k.personName, u"نام طرف حساب"_s}};
    for (const auto &[column, caption] : captions)
        EXPECT_EQ(t.column(column).caption, caption);
}
