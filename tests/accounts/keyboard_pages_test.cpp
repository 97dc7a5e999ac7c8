// The chart's pages and the detail kinds window under the main window,
// driven by keys alone: Ctrl+Tab / Ctrl+Shift+Tab turn the pages, Space
// ticks a kind, a new kind's name and code land in the boxes that have the
// keyboard.
#include "tests/accounts/MainWindowFixture.h"

#include "accounts/AccountWindows.h"
#include "accounts/ChartWindow.h"
#include "accounts/KindsWindow.h"
#include "mainwindow/MainWindow.h"
#include "shell/PelGrid.h"
#include "tests/common/KeyboardDriver.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

class KeyboardPagesTest : public MainWindowAccountsTest {
protected:
    void TearDown() override
    {
        for (fb::Dataset *ds : {&dm->grup, &dm->koll, &dm->moin, &dm->Tfsl, &dm->Persontype})
            if (ds->state() != fb::DatasetState::Browse && ds->state() != fb::DatasetState::Inactive)
                ds->cancel();
        MainWindowAccountsTest::TearDown();
    }
    static bool key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { return testsupport::pressKey(k, mods); }
    static QWidget *focus() { return QApplication::focusWidget(); }
};

} // namespace

// Ctrl+Tab walks the chart's pages forward and round, Ctrl+Shift+Tab back;
// the keyboard goes with the page shown.
TEST_F(KeyboardPagesTest, CtrlTabTurnsTheChartPagesAndTheKeyboardFollows)
{
    auto *w = open<ChartWindow>(u"H20C"_s);
    ASSERT_NE(w, nullptr);
    w->showPage(ChartWindow::GeneralPage);
    w->fieldEdit(ChartWindow::GeneralPage, u"KCOD"_s)->setFocus();
    testsupport::settleKeys();
    ASSERT_TRUE(w->isAncestorOf(focus())) << testsupport::focusedName();
    const int pages = w->pages->count();
    for (int step = 1; step <= pages; ++step) {
        ASSERT_TRUE(key(Qt::Key_Tab, Qt::ControlModifier));
        EXPECT_EQ(w->pages->currentIndex(), (ChartWindow::GeneralPage + step) % pages) << step;
        ASSERT_NE(focus(), nullptr);
        EXPECT_TRUE(w->pages->currentWidget()->isAncestorOf(focus()) || focus() == w->pages->tabBar())
            << step << " " << testsupport::focusedName();
    }
    EXPECT_EQ(w->pages->currentIndex(), int(ChartWindow::GeneralPage));
    ASSERT_TRUE(key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(w->pages->currentIndex(), int(ChartWindow::SubsidiaryPage));
    ASSERT_TRUE(key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(w->pages->currentIndex(), int(ChartWindow::SubSubsidiaryPage));
    EXPECT_EQ(main->childWindow(u"H20C"_s), w);
}

// Inside the subsidiary's relation pages Ctrl+Tab turns those, and the
// kind list ticks and unticks with Space, writing the link list.
TEST_F(KeyboardPagesTest, TheRelationPagesTurnByKeysAndTheKindListTicksWithSpace)
{
    auto *w = open<ChartWindow>(u"H20C"_s);
    ASSERT_NE(w, nullptr);
    w->showPage(ChartWindow::SubsidiaryPage);
    ASSERT_TRUE(dm->moin.locate(QStringList{"KCOD", "MCOD"}, {1101, 2}));
    testsupport::settleKeys();
    w->relationPages->setCurrentIndex(0);
    w->relationPages->tabBar()->setFocus();
    testsupport::settleKeys();
    ASSERT_TRUE(w->relationPages->isAncestorOf(focus())) << testsupport::focusedName();
    ASSERT_TRUE(key(Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_EQ(w->relationPages->currentIndex(), 1);
    EXPECT_EQ(w->pages->currentIndex(), int(ChartWindow::SubsidiaryPage));
    QListWidget *list = w->kindLists[0];
    ASSERT_EQ(list->count(), 2);
    ASSERT_TRUE(key(Qt::Key_E, Qt::ControlModifier)); // the ticks are changed while the row is edited
    ASSERT_EQ(dm->moin.state(), fb::DatasetState::Edit);
    list->setFocus();
    testsupport::settleKeys();
    ASSERT_EQ(focus(), list);
    ASSERT_TRUE(key(Qt::Key_Space));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    ASSERT_TRUE(key(Qt::Key_Down));
    ASSERT_TRUE(key(Qt::Key_Space));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dm->moin.asString("LINK1"), "01,04");
    ASSERT_TRUE(key(Qt::Key_Space));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(key(Qt::Key_W, Qt::ControlModifier));
    EXPECT_EQ(value("Select Link1 From Moin Where KCod = 1101 And MCod = 2").toString(), "01");
}

// Ctrl+Insert: the proposed code and the keyboard in the name box; the name
// typed there, Return to the code box (its proposal selected, typed over),
// Return back to the name, Ctrl+W: stored as typed. The list never takes
// the keyboard while a kind is typed.
TEST_F(KeyboardPagesTest, ANewKindTakesItsNameAndCodeWhereTheKeyboardIs)
{
    auto *w = open<DetailKindsWindow>(u"B121C"_s);
    ASSERT_NE(w, nullptr);
    w->kindsGrid->view()->setFocus();
    testsupport::settleKeys();
    ASSERT_TRUE(key(Qt::Key_Insert, Qt::ControlModifier));
    ASSERT_EQ(dm->Persontype.state(), fb::DatasetState::Insert);
    EXPECT_EQ(focus(), w->descriptionEdit) << testsupport::focusedName();
    EXPECT_EQ(w->codeEdit->text(), u"5"_s);
    ASSERT_TRUE(testsupport::typeKeys(u"مشتری"_s));
    EXPECT_EQ(w->descriptionEdit->text(), u"مشتری"_s);
    ASSERT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(focus(), w->codeEdit) << testsupport::focusedName();
    EXPECT_EQ(w->codeEdit->selectedText(), u"5"_s);
    ASSERT_TRUE(testsupport::typeKeys(u"7"_s));
    EXPECT_EQ(w->codeEdit->text(), u"7"_s);
    ASSERT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(focus(), w->descriptionEdit) << testsupport::focusedName();
    ASSERT_TRUE(key(Qt::Key_W, Qt::ControlModifier));
    EXPECT_EQ(dm->Persontype.state(), fb::DatasetState::Browse) << texts().join('|').toStdString();
    EXPECT_EQ(value("Select Name From PersonType Where Code = 7").toString().trimmed(), u"مشتری"_s);
    EXPECT_TRUE(value("Select Name From PersonType Where Code = 5").isNull());
    // Saved: the list is a place for the keyboard again.
    EXPECT_EQ(w->kindsGrid->view()->focusPolicy(), Qt::StrongFocus);
}
