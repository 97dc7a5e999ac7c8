/*
 * Checks that a record navigator mirrors itself in a right-to-left layout and enables its buttons
 * by the current row. Rows plays a three-row dataset: a button click calls one of its moves, the
 * move changes pos and emits changed(), and the buttons then follow atFirst() and atLast().
 */
#include "shell/BdDBNavigator.h"
#include "shell/NavigableDataset.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class Rows : public NavigableDataset {
public:
    int pos = 0, count = 3;
    QStringList calls;
    bool isOpen() const override { return true; }
    State state() const override { return State::Browse; }
    bool atFirst() const override { return pos == 0; }
    bool atLast() const override { return pos == count - 1; }
    bool isEmpty() const override { return count == 0; }
    void first() override { pos = 0; emit changed(); }
    void prior() override { --pos; emit changed(); }
    // Does not check the range itself; the navigator disables Next on the last row.
    void next() override { ++pos; emit changed(); }
    void last() override { pos = count - 1; emit changed(); }
    void append() override { calls << "append"; }
    void edit() override { calls << "edit"; }
    void post() override {}
    void cancel() override {}
    void deleteRecord() override { calls << "delete"; }
    void refresh() override {}
};
} // namespace

TEST(Navigator, MirroredRightToLeft)
{
    Rows rows;
    RecordNavigator nav;
    nav.setDataset(&rows);
    nav.setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(nav.arrowPointsLeft(RecordNavigator::First));
    EXPECT_FALSE(nav.arrowPointsLeft(RecordNavigator::Last));
    nav.setLayoutDirection(Qt::RightToLeft);
    EXPECT_FALSE(nav.arrowPointsLeft(RecordNavigator::First));
    EXPECT_TRUE(nav.arrowPointsLeft(RecordNavigator::Next));
    // Button positions are read next, so the navigator needs a size and a layout pass first.
    nav.resize(300, 30);
    nav.show();
    // right to left, "first" stands at the right end
    EXPECT_GT(nav.button(RecordNavigator::First)->x(), nav.button(RecordNavigator::Last)->x());
    EXPECT_FALSE(nav.button(RecordNavigator::First)->isEnabled());
    // click() does nothing on a disabled button, so pos becoming 1 also proves that Next was
    // enabled.
    nav.button(RecordNavigator::Next)->click();
    EXPECT_EQ(rows.pos, 1);
    EXPECT_TRUE(nav.button(RecordNavigator::First)->isEnabled());
    nav.button(RecordNavigator::Last)->click();
    EXPECT_FALSE(nav.button(RecordNavigator::Next)->isEnabled());
}
