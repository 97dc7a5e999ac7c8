// The main window's navigator, spreadsheet button, print button and Ctrl+P
// serve the comprehensive report once it is built, also when it becomes the
// active window again after another child window in front of it closed; and
// they print the report.
#include "ReportWindowFixture.h"

#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "reports/ComprehensiveReportWindow.h"
#include "shell/PelGrid.h"
#include "tests/common/KeyboardDriver.h"

#include <QAction>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

class ReportPrintShortcutTest : public KeyboardReportFixture {
protected:
    bool enabled(const char *action) { return main->action(QLatin1String(action))->isEnabled(); }
    QToolButton *toolbarButton(const char *action)
    {
        return qobject_cast<QToolButton *>(main->mainToolBar->widgetForAction(main->action(QLatin1String(action))));
    }
    // The print manager opened by `press`: its identifier and the pages laid out.
    std::pair<QString, int> printThrough(const std::function<void()> &press)
    {
        PrintManagerDialog dialog;
        PrintManager::instance().setDialog(&dialog);
        QString reportId;
        int pages = 0;
        QTimer::singleShot(0, &dialog, [&] {
            reportId = dialog.reportId();
            const LayoutOutcome out = dialog.build();
            pages = out.status == LayoutOutcome::Laid ? out.report.pageCount() : 0;
            if (out.status == LayoutOutcome::Laid)
                ExpectPdfWritten(out.report, work.path() + u"/printed.pdf"_s);
            dialog.reject();
        });
        press();
        PrintManager::instance().setDialog(nullptr);
        return {reportId, pages};
    }
};

TEST_F(ReportPrintShortcutTest, ComprehensiveReportHandsItsRowsAndPrintButtonToTheMainWindow)
{
    main->openChild(u"H37C"_s, nullptr);
    testsupport::settleKeys();
    auto *w = qobject_cast<ComprehensiveReportWindow *>(main->childWindow(u"H37C"_s));
    ASSERT_TRUE(w);
    // The general level ticked from the keyboard, then F9.
    TickLevelsByKeyboard(w, {ComprehensiveLevel::General});
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_F9));
    ASSERT_GT(w->rowsGrid->proxy()->rowCount(), 1) << messages.last().text.toStdString();

    const auto expectServed = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(enabled("DataSetLast1"));
        EXPECT_TRUE(enabled("DataSetNext1"));
        EXPECT_TRUE(enabled("Action6")); // the spreadsheet button
        EXPECT_TRUE(enabled("ActionPrint"));
        ASSERT_TRUE(toolbarButton("ActionPrint"));
        EXPECT_TRUE(toolbarButton("ActionPrint")->isEnabled());
    };
    expectServed("after the build");
    // The navigator moves the grid's rows.
    w->rowsGrid->view()->setCurrentIndex(w->rowsGrid->proxy()->index(0, 0));
    main->action(u"DataSetLast1"_s)->trigger();
    EXPECT_EQ(w->rowsGrid->view()->currentIndex().row(), w->rowsGrid->proxy()->rowCount() - 1);
    EXPECT_FALSE(enabled("DataSetNext1"));
    main->action(u"DataSetFirst1"_s)->trigger();
    EXPECT_EQ(w->rowsGrid->view()->currentIndex().row(), 0);

    // Another report in front, then closed.
    main->openChild(u"H31C"_s, nullptr);
    testsupport::settleKeys();
    QWidget *other = main->childWindow(u"H31C"_s);
    ASSERT_TRUE(other);
    qobject_cast<QMdiSubWindow *>(other->parentWidget())->close();
    testsupport::settleKeys();
    ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), w);
    expectServed("after another window closed");

    // The progress window of the build took the activation with it when it
    // closed (a desktop's window manager gives it back to the main window).
    activateMain();
    const auto [keyId, keyPages] = printThrough([&] { QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier); });
    EXPECT_EQ(keyId, w->reportId()) << messages.last().text.toStdString();
    EXPECT_GE(keyPages, 1);
    const auto [buttonId, buttonPages] =
        printThrough([&] { QTest::mouseClick(toolbarButton("ActionPrint"), Qt::LeftButton); });
    EXPECT_EQ(buttonId, keyId);
    EXPECT_EQ(buttonPages, keyPages);

    // Closed: the main window's commands no longer reach it.
    qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    testsupport::settleKeys();
    EXPECT_FALSE(enabled("ActionPrint"));
    EXPECT_FALSE(enabled("DataSetLast1"));
}

} // namespace
