// The tab order of real windows follows their layout: Tab from the first
// field visits the fields right to left, top to bottom, pressed as a
// bookkeeper presses it.
#include "data/admin/AdminWindows.h"
#include "reports/ReportWindows.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/vouchers/YearEndWindowFixture.h"
#include "vouchers/VoucherWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace yearendtest;
using namespace Qt::StringLiterals;

namespace {

// The name a failure message shows for a field: its object name, or the
// caption of a button, or the object name of the compound field it is part of.
QString fieldName(const QWidget *w)
{
    if (!w)
        return u"none"_s;
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
        return w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text().trimmed();
    if (w->parentWidget() && w->parentWidget()->focusProxy() == w)
        return fieldName(w->parentWidget());
    return QString::fromLatin1(w->metaObject()->className());
}

class LayoutTabOrderWindows : public YearEndWindowTest {
protected:
    void SetUp() override
    {
        YearEndWindowTest::SetUp();
        RegisterReportWindows();
        QApplication::setActiveWindow(main.get());
    }

    // The fields Tab visits from the focused one, `count` presses.
    std::string tabWalk(int count)
    {
        QStringList seen{fieldName(QApplication::focusWidget())};
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(testsupport::pressKey(Qt::Key_Tab));
            seen << fieldName(QApplication::focusWidget());
        }
        return seen.join(u'|').toStdString();
    }
    void focusOn(QWidget *window, QWidget *w)
    {
        QApplication::setActiveWindow(window);
        w->setFocus(Qt::TabFocusReason);
        testsupport::settleKeys();
    }
};

} // namespace

TEST_F(LayoutTabOrderWindows, VoucherHeaderFromTheDateToTheRows)
{
    auto *w = openFromMenu<VoucherWindow>(u"Action_M131"_s, u"H1C"_s);
    ASSERT_NE(w, nullptr);
    testsupport::pressKey(Qt::Key_Insert, Qt::ControlModifier); // a new voucher: the description has the keyboard
    ASSERT_EQ(fieldName(QApplication::focusWidget()), u"DBEdit3"_s);
    testsupport::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(tabWalk(4), "DateText|DBEdit3|DBEdit27|DBLookupComboBox9|QTableView");
    testsupport::pressKey(Qt::Key_U, Qt::ControlModifier);
}

TEST_F(LayoutTabOrderWindows, ChartWindowRowByRow)
{
    QWidget *w = main->openChild(u"H20C"_s);
    ASSERT_NE(w, nullptr);
    testsupport::settleKeys();
    focusOn(main.get(), w->findChild<QWidget *>(u"GCOD"_s));
    // The code boxes and names top to bottom (the look-ups beside the codes
    // wait for an edit), then the list.
    EXPECT_EQ(tabWalk(6), "GCOD|KCOD|NAME|GSND|NAM1|NAM2|QTableView");
}

TEST_F(LayoutTabOrderWindows, TrialBalanceConditionsThenItsOptions)
{
    QWidget *w = main->openChild(u"H31C"_s);
    ASSERT_NE(w, nullptr);
    testsupport::settleKeys();
    focusOn(main.get(), w->findChild<QWidget *>(u"CB_KOllSal"_s));
    // The years' boxes right to left, the buttons of the top row, then the
    // next row: the level (one stop for its group), the columns, the views.
    const QStringList walk = QString::fromStdString(tabWalk(8)).split(u'|');
    EXPECT_EQ(walk.mid(0, 5).join(u'|'), u"CB_KOllSal|CB_Eft|CB_Ekt|BitBtn1|BitPrint"_s);
    EXPECT_EQ(walk.mid(7, 2).join(u'|'), u"CB_show|Combo_Name"_s);
    // Shift+Tab walks back the same way.
    testsupport::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    testsupport::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    testsupport::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(fieldName(QApplication::focusWidget()), walk[5]);
}

TEST_F(LayoutTabOrderWindows, RestoreDialogFromThePathToItsButtons)
{
    RestoreWindow d(main.get());
    d.show();
    QApplication::setActiveWindow(&d);
    focusOn(&d, d.FileName);
    // The "..." is reached by its own key, not by Tab.
    EXPECT_EQ(tabWalk(4), "FileName|Password|BitBtn1|BitBtn2|FileName");
}

TEST_F(LayoutTabOrderWindows, NewCompanyDialogTopToBottom)
{
    CreateCompanyWindow d(main.get());
    d.show();
    QApplication::setActiveWindow(&d);
    focusOn(&d, d.name);
    // The supervisor's name is shown, not typed: the keyboard passes it.
    EXPECT_EQ(tabWalk(6), "name|MaskSal|Password|fname|CB_Copy|BitBtn2|BitBtn1");
}
