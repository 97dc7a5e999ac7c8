// The steps that once needed the mouse, done by keys alone as a bookkeeper
// does: a child window maximised, restored, its window menu opened and the
// window closed; the trial balance's levels by their keys (each named in its
// tip); the report options folded and brought back; and the focus mark around
// whatever has the keyboard after Tab and Shift+Tab.
#include "ReportWindowFixture.h"
#include "reports/TrialBalanceWindow.h"
#include "shell/FocusMark.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"
#include "tests/common/KeyboardDriver.h"

#include <QFocusFrame>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace reportstest;
using testsupport::pressKey;

namespace {

class DesktopKeysTest : public ReportWindowFixture {
protected:
    // The mark is drawn around the control that has the keyboard.
    static void expectFocusMarked(const char *step)
    {
        SCOPED_TRACE(step);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focusmark::markedWidget(), focused) << testsupport::focusedName();
        auto *frame = focused->parentWidget() ? focused->parentWidget()->findChild<QFocusFrame *>(
                                                    QString(), Qt::FindDirectChildrenOnly)
                                              : nullptr;
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->geometry().contains(focused->geometry())) << "the mark lies around the control";
    }
};

} // namespace

TEST_F(DesktopKeysTest, ChildWindowsAreMaximisedRestoredAndClosedByKeys)
{
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_TRUE(sub);
    sub->showNormal();
    w->levelChoice->findChildren<QRadioButton *>().value(0)->setFocus();
    testsupport::settleKeys();

    const struct {
        const char *step;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool maximised;
    } steps[] = {{"Ctrl+F10 maximises", Qt::Key_F10, Qt::ControlModifier, true},
                 {"Ctrl+F10 again restores", Qt::Key_F10, Qt::ControlModifier, false},
                 {"and maximises once more", Qt::Key_F10, Qt::ControlModifier, true}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(pressKey(s.key, s.mods));
        EXPECT_EQ(sub->isMaximized(), s.maximised);
    }

    // Alt+- opens the window's own menu (restore, move, size ... close); Esc closes it.
    ASSERT_TRUE(pressKey(Qt::Key_Minus, Qt::AltModifier));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, sub->systemMenu());
    QTest::keyClick(menu, Qt::Key_Escape);
    testsupport::settleKeys();

    // Ctrl+F4 closes it.
    QPointer<QMdiSubWindow> open(sub);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    w->levelChoice->findChildren<QRadioButton *>().value(0)->setFocus();
    ASSERT_TRUE(pressKey(Qt::Key_F4, Qt::ControlModifier));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!open || !open->isVisible());
}

TEST_F(DesktopKeysTest, TrialBalanceLevelsByKeysNamedInTheirTips)
{
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    const QList<QRadioButton *> levels = w->levelChoice->findChildren<QRadioButton *>();
    ASSERT_EQ(levels.size(), 6);
    levels[0]->setFocus();
    for (int l = 0; l < 6; ++l) {
        SCOPED_TRACE(l);
        ASSERT_TRUE(pressKey(Qt::Key(Qt::Key_1 + l), Qt::ControlModifier));
        EXPECT_EQ(w->levelChoice->itemIndex(), l);
        // The tip of each level's button names its key (kept when the
        // detail level's caption follows the company's title).
        const QList<QRadioButton *> shown = w->levelChoice->findChildren<QRadioButton *>();
        EXPECT_EQ(shown.value(l)->toolTip(), u"Ctrl+%1"_s.arg(l + 1));
    }
}

TEST_F(DesktopKeysTest, FocusMarkFollowsTabShiftTabAndTheReportOptions)
{
    auto *w = open<TrialBalanceWindow>(u"H31C"_s);
    ASSERT_TRUE(w);
    w->levelChoice->findChildren<QRadioButton *>().value(0)->setFocus();
    testsupport::settleKeys();
    expectFocusMarked("a field given the keyboard");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pressKey(Qt::Key_Tab));
        expectFocusMarked("after Tab");
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
        expectFocusMarked("after Shift+Tab");
    }

    // F9 builds; the options fold away and the rows have the keyboard, marked.
    ASSERT_TRUE(pressKey(Qt::Key_F9));
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    testsupport::settleKeys();
    ASSERT_GT(w->rowsGrid->view()->model()->rowCount(), 0);
    EXPECT_FALSE(w->topPanel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->rowsGrid->view());
    expectFocusMarked("the rows after a build");
    // F11 brings the options back with the keyboard where it was; the
    // bar's button does the same as the key.
    ASSERT_TRUE(pressKey(Qt::Key_F11));
    EXPECT_TRUE(w->topPanel->isVisible());
    EXPECT_TRUE(w->topPanel->isAncestorOf(QApplication::focusWidget())) << testsupport::focusedName();
    expectFocusMarked("the options again");
    ASSERT_TRUE(pressKey(Qt::Key_F11));
    EXPECT_FALSE(w->topPanel->isVisible());
    auto *button = w->findChild<QAbstractButton *>(u"OptionsButton"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->text().contains(u"F11"_s));
    button->click();
    EXPECT_TRUE(w->topPanel->isVisible());
    EXPECT_FALSE(button->isVisible());
}
