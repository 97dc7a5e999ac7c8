// Tab follows the layout of a window, whatever order its fields were made in;
// arrows choose among radio buttons; the keyboard focus shows on buttons and
// check boxes.
#include "shell/FormKeys.h"
#include "shell/LayoutTabOrder.h"
#include "shell/PersianDateEdit.h"
#include "shell/RadioGroup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *w)
{
    if (!w)
        return u"none"_s;
    if (w->objectName().isEmpty() && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        return w->parentWidget()->objectName();
    return w->objectName();
}

template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

void show(QDialog &d)
{
    LayoutTabOrder::installFilter();
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
}

// Tab `count` times from the focused widget: the names it visits.
std::string tabWalk(int count, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QStringList seen{nameOf(QApplication::focusWidget())};
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
        seen << nameOf(QApplication::focusWidget());
    }
    return seen.join(u'|').toStdString();
}

// A right-to-left form whose fields are made bottom up, so that the order of
// their making is the reverse of their places: buttons, a tab page, a group
// of boxes beside a date, then a grid of two rows of two fields.
struct ScrambledForm {
    QDialog d;
    ScrambledForm()
    {
        d.setLayoutDirection(Qt::RightToLeft);
        auto *ok = named(new QPushButton(u"تائيد"_s, &d), u"ok"_s);
        auto *cancel = named(new QPushButton(u"انصراف"_s, &d), u"cancel"_s);
        auto *tabs = new QTabWidget(&d);
        auto *page = new QWidget;
        auto *note = named(new QLineEdit(page), u"note"_s);
        auto *box = new QGroupBox(u"گزينه‌ها"_s, &d);
        auto *second = named(new QCheckBox(u"دوم"_s, box), u"second"_s);
        auto *first = named(new QCheckBox(u"اول"_s, box), u"first"_s);
        auto *date = named(new PersianDateEdit(&d), u"date"_s);
        auto *d2 = named(new QLineEdit(&d), u"d2"_s);
        auto *c2 = named(new QLineEdit(&d), u"c2"_s);
        auto *b1 = named(new QLineEdit(&d), u"b1"_s);
        auto *a1 = named(new QLineEdit(&d), u"a1"_s);

        auto *grid = new QGridLayout; // column 0 stands on the right
        grid->addWidget(d2, 1, 1);
        grid->addWidget(c2, 1, 0);
        grid->addWidget(b1, 0, 1);
        grid->addWidget(a1, 0, 0);
        auto *boxLay = new QVBoxLayout(box);
        boxLay->addWidget(first);
        boxLay->addWidget(second);
        auto *middle = new QHBoxLayout;
        middle->addWidget(date);
        middle->addWidget(box);
        (new QVBoxLayout(page))->addWidget(note);
        tabs->addTab(page, u"ساير"_s);
        auto *buttons = new QHBoxLayout;
        buttons->setDirection(QBoxLayout::RightToLeft); // read the other way: cancel stands first
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *all = new QVBoxLayout(&d);
        all->addLayout(grid);
        all->addLayout(middle);
        all->addWidget(tabs);
        all->addLayout(buttons);
    }
};

} // namespace

TEST(LayoutTabOrder, TabAndShiftTabFollowTheLayoutNotTheOrderOfMaking)
{
    ScrambledForm f;
    show(f.d);
    // The first field of the layout has the keyboard when the window opens.
    EXPECT_EQ(nameOf(QApplication::focusWidget()), u"a1"_s);
    EXPECT_EQ(tabWalk(9), "a1|b1|c2|d2|DateText|first|second|qt_tabwidget_tabbar|note|cancel");
    EXPECT_EQ(tabWalk(9, Qt::ShiftModifier), "cancel|note|qt_tabwidget_tabbar|second|first|DateText|d2|c2|b1|a1");
    // Right to left, top to bottom on the screen as well.
    auto at = [&f](const char *name) {
        QWidget *w = f.d.findChild<QWidget *>(QLatin1String(name));
        return w->mapTo(&f.d, QPoint(w->width(), 0));
    };
    EXPECT_GT(at("a1").x(), at("b1").x());
    EXPECT_GT(at("c2").y(), at("b1").y());
}

TEST(LayoutTabOrder, AGroupBuiltAgainKeepsItsPlaceAndAWindowMayKeepItsOwnOrder)
{
    QDialog d;
    auto *last = named(new QLineEdit(&d), u"last"_s);
    auto *group = named(new RadioGroup(u"سطح"_s, {u"كل"_s}, 1, &d), u"group"_s);
    auto *top = named(new QLineEdit(&d), u"top"_s);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(top);
    lay->addWidget(group);
    lay->addWidget(last);
    show(d);
    group->setItems({u"كل"_s, u"معين"_s}); // new buttons, made after the window was ordered
    group->setItemIndex(1);
    QApplication::processEvents(); // the layout shows them
    for (QWidget *b : group->findChildren<QWidget *>())
        b->setObjectName(u"level"_s);
    top->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(2), "top|level|last");

    QDialog own;
    auto *x = named(new QLineEdit(&own), u"x"_s);
    auto *y = named(new QLineEdit(&own), u"y"_s);
    auto *ownLay = new QVBoxLayout(&own);
    ownLay->addWidget(x);
    ownLay->addWidget(y);
    QWidget::setTabOrder(y, x);
    LayoutTabOrder::keepOwnOrder(&own);
    show(own);
    y->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(1), "y|x");
}

TEST(LayoutTabOrder, ArrowsChooseAmongTheRadioButtonsOfAGroup)
{
    QDialog d;
    d.setLayoutDirection(Qt::RightToLeft);
    auto *levels = new RadioGroup(u"سطح"_s, {u"گروه"_s, u"كل"_s, u"معين"_s}, 1, &d);
    auto *columns = new RadioGroup(u"نوع تراز"_s, {u"4 ستوني"_s, u"8 ستوني"_s, u"12 ستوني"_s}, 3, &d);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(levels);
    lay->addWidget(columns);
    levels->setItemIndex(0);
    columns->setItemIndex(0);
    FormKeys::use(&d); // Up and Down stay with a radio button in a form
    show(d);
    const QList<QRadioButton *> level = levels->findChildren<QRadioButton *>();
    const QList<QRadioButton *> column = columns->findChildren<QRadioButton *>();
    level[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(level[0], Qt::Key_Down);
    EXPECT_EQ(levels->itemIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), level[1]);
    QTest::keyClick(level[1], Qt::Key_Down);
    QTest::keyClick(level[2], Qt::Key_Up);
    EXPECT_EQ(levels->itemIndex(), 1);
    // A row of choices, read right to left: Left is the next one.
    column[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(column[0], Qt::Key_Left);
    EXPECT_EQ(columns->itemIndex(), 1);
    QTest::keyClick(column[1], Qt::Key_Right);
    EXPECT_EQ(columns->itemIndex(), 0);
    EXPECT_EQ(levels->itemIndex(), 1) << "the other group kept its choice";
}

TEST(LayoutTabOrder, KeyboardFocusShowsOnButtonsAndCheckBoxes)
{
    // A child window's buttons (no default button there) and a check box.
    QWidget w;
    auto *field = named(new QLineEdit(&w), u"field"_s);
    auto *check = named(new QCheckBox(u"ملاحظات"_s, &w), u"check"_s);
    auto *button = named(new QPushButton(u"صدور"_s, &w), u"button"_s);
    auto *lay = new QVBoxLayout(&w);
    lay->addWidget(field);
    lay->addWidget(check);
    lay->addWidget(button);
    w.show();
    QApplication::setActiveWindow(&w);
    field->setFocus(Qt::TabFocusReason);
    const QImage checkPlain = check->grab().toImage();
    const QImage buttonPlain = button->grab().toImage();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), check);
    EXPECT_NE(check->grab().toImage(), checkPlain) << "the check box looks the same with the keyboard on it";
    QTest::keyClick(check, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    EXPECT_NE(button->grab().toImage(), buttonPlain) << "the button looks the same with the keyboard on it";
    EXPECT_EQ(check->grab().toImage(), checkPlain);

    // In a dialog the focused button is the one Enter presses, and shows it.
    QDialog d;
    auto *yes = named(new QPushButton(u"بلي"_s, &d), u"yes"_s);
    auto *no = named(new QPushButton(u"خير"_s, &d), u"no"_s);
    auto *row = new QHBoxLayout(&d);
    row->addWidget(yes);
    row->addWidget(no);
    show(d);
    yes->setFocus(Qt::TabFocusReason);
    const QImage noPlain = no->grab().toImage();
    QTest::keyClick(yes, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), no);
    EXPECT_NE(no->grab().toImage(), noPlain);
    EXPECT_TRUE(no->isDefault());
}

// A question opens with the keyboard on one of its buttons, set by the
// dialog, not by a Tab: that button shows it from the start.
TEST(LayoutTabOrder, TheFocusShowsFromTheFirstShowOfADialog)
{
    QDialog d;
    auto *yes = named(new QPushButton(u"بلي"_s, &d), u"yes"_s);
    auto *no = named(new QPushButton(u"خير"_s, &d), u"no"_s);
    for (QPushButton *b : {yes, no})
        b->setAutoDefault(false);
    auto *row = new QHBoxLayout(&d);
    row->addWidget(yes);
    row->addWidget(no);
    LayoutTabOrder::keepOwnOrder(&d);
    no->setFocus();
    show(d);
    ASSERT_EQ(QApplication::focusWidget(), no);
    const QImage focused = no->grab().toImage();
    yes->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(no->grab().toImage(), focused) << "the button the question opens on does not show the focus";
}
