// The chart's tree page «درختواره حسابها» under the main window: its
// navigator walks the tree's shown rows, the spreadsheet button sends the
// tree, and both still serve it after another window in front of it closed.
#include "accounts/ChartWindow.h"
#include "tests/accounts/MainWindowFixture.h"
#include "shell/SpreadsheetExport.h"
#include "tests/common/ZipEntries.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class ChartTreeNavigatorTest : public MainWindowAccountsTest {
protected:
    void SetUp() override
    {
        MainWindowAccountsTest::SetUp();
        ASSERT_TRUE(work.isValid() && noPrograms.isValid());
        qputenv("PEL_WORK_DIR", work.path().toUtf8());
        oldPath = qgetenv("PATH");
        qputenv("PATH", noPrograms.path().toLocal8Bit()); // no desktop program opens the workbook
        spreadsheetexport::ExportedWorkbook::session().forget();
    }
    void TearDown() override
    {
        spreadsheetexport::ExportedWorkbook::session().forget();
        qputenv("PATH", oldPath);
        qunsetenv("PEL_WORK_DIR");
        MainWindowAccountsTest::TearDown();
    }
    bool enabled(const char *action) { return main->action(QLatin1String(action))->isEnabled(); }
    // A click on the page's tab, as the user turns to it.
    void clickPage(ChartWindow *w, int page)
    {
        QTabBar *tabs = w->pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        testsupport::settleKeys();
        ASSERT_EQ(w->currentPage(), page);
    }

    QTemporaryDir work, noPrograms;
    QByteArray oldPath;
};

TEST_F(ChartTreeNavigatorTest, TheTreePageIsBrowsedAndExportedThroughTheMainWindow)
{
    main->openChartWindow(nullptr);
    testsupport::settleKeys();
    auto *w = qobject_cast<ChartWindow *>(main->childWindow(u"H20C"_s));
    ASSERT_TRUE(w);
    clickPage(w, ChartWindow::TreePage);
    QTreeView *tree = w->accountTree;
    tree->expandAll();
    tree->setCurrentIndex(tree->model()->index(0, 0));
    testsupport::settleKeys();

    const auto expectBrowsable = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(enabled("DataSetNext1"));
        EXPECT_TRUE(enabled("DataSetLast1"));
        EXPECT_TRUE(enabled("Action6")); // the spreadsheet button
        EXPECT_TRUE(enabled("ActionPrint"));
    };
    expectBrowsable("on turning to the tree");
    EXPECT_FALSE(enabled("DataSetFirst1")); // on the first row already
    // Last goes to the tree's last shown row, Prior one row up, First back to the top.
    main->action(u"DataSetLast1"_s)->trigger();
    EXPECT_FALSE(tree->indexBelow(tree->currentIndex()).isValid());
    EXPECT_FALSE(enabled("DataSetNext1"));
    const QModelIndex last = tree->currentIndex();
    main->action(u"DataSetPrior1"_s)->trigger();
    EXPECT_EQ(tree->indexBelow(tree->currentIndex()), last);
    main->action(u"DataSetFirst1"_s)->trigger();
    EXPECT_EQ(tree->currentIndex().row(), 0);
    EXPECT_FALSE(tree->currentIndex().parent().isValid());
    main->action(u"DataSetNext1"_s)->trigger();
    EXPECT_EQ(tree->currentIndex(), tree->indexBelow(tree->model()->index(0, 0)));
    // A folded branch's rows are passed over.
    tree->collapseAll();
    main->action(u"DataSetLast1"_s)->trigger();
    EXPECT_FALSE(tree->currentIndex().parent().isValid());
    EXPECT_EQ(tree->currentIndex().row(), tree->model()->rowCount() - 1);
    main->action(u"DataSetFirst1"_s)->trigger();

    // Another window in front, then closed: the tree is served again.
    main->openChild(u"B11C"_s, nullptr);
    testsupport::settleKeys();
    QWidget *other = main->childWindow(u"B11C"_s);
    ASSERT_TRUE(other);
    ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), other);
    qobject_cast<QMdiSubWindow *>(other->parentWidget())->close();
    testsupport::settleKeys();
    ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), w);
    expectBrowsable("after activation again");

    // The spreadsheet button sends every node of the tree, folded ones too, indented by depth.
    main->action(u"Action6"_s)->trigger();
    const QString path = spreadsheetexport::ExportedWorkbook::session().path();
    ASSERT_FALSE(path.isEmpty()) << texts().join('|').toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QHash<QString, QByteArray> entries = unzip(f.readAll());
    const QString strings = QString::fromUtf8(entries.value(u"xl/sharedStrings.xml"_s));
    EXPECT_TRUE(strings.contains(u"سرفصلهاي حسابداري"_s)); // the window's caption heads the sheet
    EXPECT_TRUE(strings.contains(u"بانکها"_s));
    EXPECT_TRUE(strings.contains(u"            بانک ملي"_s)) << "a subsidiary three levels down";

    // Another page: the tree's print button and rows are taken back.
    clickPage(w, ChartWindow::GeneralPage);
    EXPECT_FALSE(enabled("ActionPrint"));
    EXPECT_EQ(main->scExcelDataset.data(), nullptr);
}

} // namespace
