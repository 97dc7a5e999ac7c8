// The trial balance window and the account detail view on a real company,
// driven by the keyboard and the mouse as a user would.
#include "ReportWindowFixture.h"

#include "data/SessionIdentity.h"
#include "reports/AccountDetailWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/ReportWindows.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PersianDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/RadioGroup.h"
#include "shell/ShellHooks.h"
#include "shell/WindowFactories.h"
#include "tests/common/MessageLog.h"
#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

class TrialBalanceWindowTest : public ReportWindowFixture {
protected:

    TrialBalanceWindow *open() { return ReportWindowFixture::open<TrialBalanceWindow>(u"H31C"_s); }

    // Chooses the range by date and types the period into the date boxes.
    static void typePeriod(TrialBalanceWindow *w, const QString &from, const QString &to)
    {
        const auto radios = w->range->rangeKindChoice->findChildren<QRadioButton *>();
        ASSERT_EQ(radios.size(), 3);
        radios[1]->setFocus();
        QTest::keyClick(radios[1], Qt::Key_Space);
        ASSERT_EQ(w->range->rangeKindChoice->itemIndex(), 1);
        for (auto [edit, text] : {std::pair{w->range->fromDateEdit, from}, std::pair{w->range->toDateEdit, to}}) {
            QLineEdit *box = edit->lineEdit();
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
    }

    int rowOf(TrialBalanceWindow *w, int kcod, int mcod) const
    {
        for (int r = 0; r < w->model()->rowCount(); ++r) {
            const TrialBalanceRow &row = w->table().rows()[size_t(w->model()->tableRow(r))];
            if (row.kcod == kcod && row.mcod == mcod && !row.parent)
                return r;
        }
        return -1;
    }
};

TEST_F(TrialBalanceWindowTest, BuildsFromTheKeyboardAndFoldsAndDrillsDown)
{
    TrialBalanceWindow *w = open();
    ASSERT_TRUE(w);
    w->levelChoice->setItemIndex(2); // subsidiary
    typePeriod(w, u"14030401"_s, u"14031229"_s);
    EXPECT_EQ(dm().TD.FDay, 14030401);
    EXPECT_EQ(dm().TD.TDay, 14031229);
    QTest::keyClick(w->range->toDateEdit->lineEdit(), Qt::Key_F9); // the build
    ASSERT_TRUE(w->table().isBuilt()) << messages.last().text.toStdString();
    EXPECT_EQ(w->model()->rowCount(), 9);
    EXPECT_EQ(w->reportId(), u"TarazD_معين_4   ستوني"_s);
    EXPECT_EQ(PreparedReportId(), w->reportId());
    // Four columns: the period's turnover and balance; the footers carry the totals.
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(TrialBalanceModel::GTDD));
    EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(TrialBalanceModel::GGDD));
    EXPECT_EQ(w->rowsGrid->footerText(u"GTDD"_s).trimmed(), u"1,500"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"GTDC"_s).trimmed(), u"1,500"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"Name"_s), u"جمع كل"_s);

    // A click on the tree column of the bank's general row folds its subsidiaries.
    int bank = -1;
    for (int r = 0; r < w->model()->rowCount(); ++r)
        if (w->table().rows()[size_t(w->model()->tableRow(r))].kcod == 1102)
            bank = bank < 0 ? r : bank;
    ASSERT_GE(bank, 0);
    QTableView *view = w->rowsGrid->view();
    const QRect cell = view->visualRect(w->rowsGrid->proxy()->index(bank, TrialBalanceModel::noshow));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->model()->rowCount(), 7);
    EXPECT_EQ(w->model()->data(w->model()->index(bank, TrialBalanceModel::noshow)).toString(), u"+"_s);
    EXPECT_EQ(w->rowsGrid->footerText(u"GTDD"_s).trimmed(), u"1,500"_s);

    // The tree column's title folds everything, and a second click unfolds everything.
    w->rowsGrid->setSortMarkersFromClick(TrialBalanceModel::noshow, false);
    EXPECT_EQ(w->model()->rowCount(), 2); // the two groups
    EXPECT_TRUE(w->rowsGrid->proxy()->sortKeys().isEmpty());
    w->rowsGrid->setSortMarkersFromClick(TrialBalanceModel::noshow, false);
    EXPECT_EQ(w->model()->rowCount(), 9);
    // Sorting by a title ends the tree commands until the next build.
    w->rowsGrid->setSortMarkersFromClick(TrialBalanceModel::GTDD, false);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->model()->rowCount(), 9);

    // Drill-down from the cash account: its rows of the period with running balances.
    const int cash = rowOf(w, 1101, 1);
    ASSERT_GE(cash, 0);
    view->setCurrentIndex(w->rowsGrid->proxy()->mapFromSource(w->model()->index(cash, TrialBalanceModel::Name)));
    w->drillDown();
    auto *detail = qobject_cast<AccountDetailWindow *>(main->childWindow(u"View_DetailC"_s));
    ASSERT_TRUE(detail);
    const auto &lines = detail->detail().lines();
    ASSERT_EQ(lines.size(), 3u); // 120 and 80 on 1403/06/01, 1000 by the closing voucher
    EXPECT_EQ(lines[0].mandeh, -rials(120));
    EXPECT_EQ(lines[1].mandeh, -rials(200));
    EXPECT_EQ(lines[2].mandeh, -rials(1200));
    EXPECT_EQ(detail->rowsGrid->footerText(u"BEST"_s).trimmed(), u"1,200"_s);
    EXPECT_EQ(detail->rowsGrid->footerText(u"MANDEH"_s).trimmed(), u"(1,200)"_s);

    // Showing the voucher while one is being edited is refused.
    dm().sanad_m.edit();
    detail->rowsGrid->view()->setCurrentIndex(detail->rowsGrid->proxy()->index(0, 0));
    messages.clear();
    detail->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    EXPECT_EQ(messages.last().text, u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s);
    dm().sanad_m.cancel();
    // Browsing: without a voucher window in this program the rights message follows.
    messages.clear();
    detail->gridMenu->findChild<QAction *>(u"N1"_s)->trigger();
    EXPECT_EQ(messages.last().text, u"مجوز مشاهده سند حسابداري توسط مدير سيستم داده نشده است"_s);
}

TEST_F(TrialBalanceWindowTest, PrintsTheShownRowsToPdf)
{
    TrialBalanceWindow *w = open();
    ASSERT_TRUE(w);
    w->levelChoice->setItemIndex(2);
    typePeriod(w, u"14030401"_s, u"14031229"_s);
    ASSERT_TRUE(w->build());
    // What the print manager gets: the grid's rows, amounts as exact numbers.
    ModelPrintSource source(*w->rowsGrid->proxy());
    for (int f = 0; f < TrialBalanceModel::FieldCount; ++f)
        if (w->rowsGrid->view()->isColumnHidden(f))
            source.setHidden(f);
    ASSERT_EQ(source.rowCount(), 9);
    const QList<PrintColumn> columns = source.columns();
    EXPECT_EQ(columns[TrialBalanceModel::GTDD].kind, PrintColumnKind::Amount);
    EXPECT_EQ(source.amount(2, TrialBalanceModel::GTDC), fb::Decimal(120000, 2)); // the cash account, 1,200
    ReportRequest request;
    request.reportId = w->reportId();
    request.title = w->windowTitle();
    request.columns = BuildColumnList(columns, {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    EXPECT_EQ(laid.totals.value(TrialBalanceModel::GTDD), laid.totals.value(TrialBalanceModel::GTDC));
    const QString pdf = work.path() + u"/taraz.pdf"_s;
    ExpectPdfWritten(laid.report, pdf);
}

TEST_F(TrialBalanceWindowTest, BadInputIsRefusedAndLeavesNoTable)
{
    TrialBalanceWindow *w = open();
    ASSERT_TRUE(w);
    // Printing before a build.
    w->printButton->click();
    EXPECT_EQ(messages.last().text, u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s);
    // A reversed period.
    typePeriod(w, u"14030601"_s, u"14030501"_s);
    messages.clear();
    w->buildButton->click();
    EXPECT_EQ(messages.last().text, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s);
    EXPECT_FALSE(w->table().isBuilt());
    // Letters in the range grid.
    typePeriod(w, u"14030401"_s, u"14031229"_s);
    w->range->rangeGrid->setItem(2, 1, new QTableWidgetItem(u"ab"_s));
    messages.clear();
    w->buildButton->click();
    EXPECT_EQ(messages.last().text, u"مقدار كل در محدوده گزارش صحيح نيست"_s);
    EXPECT_EQ(w->model()->rowCount(), 0);
    // An empty range: an empty table, and printing it is refused.
    w->range->rangeGrid->setItem(2, 1, new QTableWidgetItem(u"9999"_s));
    messages.clear();
    EXPECT_TRUE(w->build());
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->printButton->click();
    EXPECT_EQ(messages.last().text, u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s);
}

TEST_F(TrialBalanceWindowTest, ClosingTheWindowDuringABuildCancelsIt)
{
    QPointer<TrialBalanceWindow> w = open();
    ASSERT_TRUE(w);
    // The close arrives while the build lets window messages run.
    QTimer::singleShot(0, w, [w] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
    });
    EXPECT_FALSE(w->build());
    EXPECT_TRUE(ProcessCancelled);
    EXPECT_EQ(w->model()->rowCount(), 0); // no half table
    for (int i = 0; i < 20 && !w.isNull(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(w.isNull()); // the close was carried out after the build returned
}

TEST_F(TrialBalanceWindowTest, LevelAndKindChangeTheIdentifierAndColumns)
{
    TrialBalanceWindow *w = open();
    ASSERT_TRUE(w);
    w->levelChoice->setItemIndex(2);
    w->columnsChoice->setItemIndex(2);
    w->columnKindChosen();
    EXPECT_EQ(w->reportId(), u"TarazD_معين_12 ستوني"_s);
    EXPECT_TRUE(w->openingBeforePeriodCheck->isEnabled());
    w->openingBeforePeriodCheck->setChecked(true);
    ASSERT_EQ(w->columnsChoice->items().size(), 3); // no currency system
    ArzActive = true;
    w->columnsChoice->setItems({u"4   ستوني"_s, u"8   ستوني"_s, u"12 ستوني"_s, u" ريالي - ارزي"_s});
    w->columnsChoice->setItemIndex(3);
    w->columnKindChosen();
    ArzActive = false;
    EXPECT_FALSE(w->openingBeforePeriodCheck->isEnabled());
    EXPECT_FALSE(w->openingBeforePeriodCheck->isChecked());
    EXPECT_EQ(w->accountFilterChoice->currentText(), u"فقط حسابهاي با گردش ارزي"_s);
    EXPECT_EQ(w->model()->caption(TrialBalanceModel::GGDD), u"گردش ارزي دوره بد"_s);
    w->columnsChoice->setItemIndex(0);
    w->columnKindChosen();
    EXPECT_EQ(w->accountFilterChoice->count(), 5);
    EXPECT_EQ(w->accountFilterChoice->currentText(), u"تمام حسابها"_s);
    w->levelChoice->setItemIndex(5);
    w->reverseOrderCheck->setChecked(true);
    w->levelChosen();
    EXPECT_TRUE(w->reverseOrderCheck->isVisibleTo(w));
    EXPECT_EQ(w->reportId(), DetailAccountCaption() + u"، حساب"_s == w->levelChoice->items()[5]
                                 ? u"TarazD_"_s + w->levelChoice->items()[5] + u"_4   ستوني"_s
                                 : QString());
}

} // namespace

namespace {

// Pictures of the window for a reader to look at (run under an X display with
// PEL_SHOT_DIR set): a generated year at the subsidiary level with the tree
// and at the general level in twelve columns.
TEST_F(TrialBalanceWindowTest, PicturesOfTwoLevels)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    VoucherMaker maker(dm().DB, 100); // after the standard vouchers
    addGeneratedYear(maker, 200);
    main->resize(1380, 960);
    TrialBalanceWindow *w = open();
    ASSERT_TRUE(w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->showMaximized();
    typePeriod(w, u"14030401"_s, u"14031229"_s);
    w->levelChoice->setItemIndex(2);
    QTest::keyClick(w->range->toDateEdit->lineEdit(), Qt::Key_F9);
    ASSERT_TRUE(w->table().isBuilt());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/trial-balance-subsidiary.png"_s));
    w->levelChoice->setItemIndex(1);
    w->columnsChoice->setItemIndex(2);
    w->columnKindChosen();
    QTest::keyClick(w->range->toDateEdit->lineEdit(), Qt::Key_F9);
    ASSERT_TRUE(w->table().isBuilt());
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/trial-balance-general-12.png"_s));
    w->rowsGrid->view()->setCurrentIndex(w->rowsGrid->proxy()->index(2, TrialBalanceModel::Name));
    w->drillDown();
    QTest::qWait(300);
    EXPECT_TRUE(main->grab().save(folder + u"/account-detail.png"_s));
}

} // namespace
