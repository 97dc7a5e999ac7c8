// The print manager's column tab as the user works it: the list's popup
// items in order, each running its command; the column's sample font and font
// button; and the wait panel that the page count shows.
#include "PrintFixtures.h"
#include "printing/PrintManagerDialog.h"
#include "shell/ProgramFont.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PrintManagerColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.prepare(*source, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
        list = dialog.findChild<QListWidget *>(u"CLBox1"_s);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(dialog.columnList().size(), 4);
    }
    QList<bool> checks() const
    {
        QList<bool> out;
        for (const ColumnSpec &c : dialog.columnList())
            out << c.checked;
        return out;
    }
    QAction *item(const char *name) const { return dialog.findChild<QAction *>(QLatin1String(name)); }

    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    std::unique_ptr<TablePrintSource> source = LedgerLikeSource(6, 2);
    PrintManagerDialog dialog;
    QListWidget *list = nullptr;
};

} // namespace

TEST_F(PrintManagerColumns, ListPopupItemsInOrderRunTheirCommands)
{
    struct Expected {
        const char *name;
        QString caption;
    };
    const Expected expected[] = {
        {"N1", u"انتخاب همه"_s},
        {"N2", u"پاك كردن همه"_s},
        {"N4", u"پاك كردن فونت همه"_s},
    };
    EXPECT_EQ(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> items = list->actions();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(items[i]->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(items[i]->text(), expected[i].caption);
    }

    // Clear all, then select all: the list's ticks and the printed columns follow.
    item("N2")->trigger();
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false}));
    for (int r = 0; r < list->count(); ++r)
        EXPECT_EQ(list->item(r)->checkState(), Qt::Unchecked);
    item("N1")->trigger();
    EXPECT_EQ(checks(), (QList<bool>{true, true, true, true}));

    // Clear the fonts of all: a column's font, flags, colour and captions go,
    // its place, width and tick stay.
    list->setCurrentRow(1);
    auto *fontName = dialog.findChild<QLineEdit *>(u"Col_FontName"_s);
    ASSERT_NE(fontName, nullptr);
    QTest::keyClicks(fontName, u"Noto Sans Arabic"_s);
    auto *bold = dialog.findChild<QCheckBox *>(u"CBCol_Bold"_s);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->text(), u"پررنگ"_s);
    bold->setChecked(true);
    ASSERT_EQ(dialog.columnList()[1].fontName, u"Noto Sans Arabic"_s);
    ASSERT_TRUE(dialog.columnList()[1].bold);
    const QString label = dialog.columnList()[1].label;
    const int width = dialog.columnList()[1].width;
    item("N4")->trigger();
    const ColumnSpec cleared = dialog.columnList()[1];
    EXPECT_TRUE(cleared.fontName.isEmpty());
    EXPECT_TRUE(cleared.fontSize.isEmpty());
    EXPECT_FALSE(cleared.bold || cleared.noRepeat || cleared.lastInStack || cleared.leftAligned);
    EXPECT_EQ(cleared.colour, -1);
    EXPECT_TRUE(cleared.caption.isEmpty() && cleared.groupCaption.isEmpty());
    EXPECT_EQ(cleared.label, label);
    EXPECT_EQ(cleared.width, width);
    EXPECT_TRUE(cleared.checked);
    EXPECT_TRUE(fontName->text().isEmpty()); // the editors show it at once
    EXPECT_FALSE(bold->isChecked());
}

TEST_F(PrintManagerColumns, SampleLabelShowsTheColumnsFont)
{
    auto *sample = dialog.findChild<QLabel *>(u"Col_SampleFont"_s);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text(), u"نمونه قـلـم انتخاب شده "_s);
    auto *pick = dialog.findChild<QPushButton *>(u"Col_FontSelect"_s);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text(), u"..."_s);

    list->setCurrentRow(0);
    // No font of its own: the body font, without style.
    EXPECT_FALSE(sample->font().bold());
    auto *fontName = dialog.findChild<QLineEdit *>(u"Col_FontName"_s);
    QTest::keyClicks(fontName, u"Noto Sans Arabic"_s);
    struct Case {
        QString size;
        int points;
    };
    // A size that is no number reads as 8.
    for (const Case &c : {Case{u"20"_s, 20}, Case{u"x"_s, 8}}) {
        SCOPED_TRACE(c.size.toStdString());
        auto *size = dialog.findChild<QLineEdit *>(u"Col_FontSize"_s);
        ASSERT_NE(size, nullptr);
        size->selectAll();
        QTest::keyClicks(size, c.size);
        EXPECT_EQ(dialog.columnList()[0].fontSize, c.size);
        EXPECT_EQ(sample->font().pointSize(), c.points);
    }
}

TEST_F(PrintManagerColumns, WaitPanelIsHiddenOnShowAndAfterCountingPages)
{
    auto *wait = dialog.findChild<QLabel *>(u"PanelWait"_s);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->text(), u"محاسبة تعداد صفحات ..."_s);
    EXPECT_FALSE(wait->isVisible());
    dialog.flag(u"TedadSafhe"_s)->setChecked(true);
    dialog.flag(u"ChapSafhe"_s)->setChecked(true);
    EXPECT_EQ(dialog.build().status, LayoutOutcome::Laid);
    EXPECT_TRUE(wait->isHidden());
}

// The paper tab's sample label shows the report's body font as its boxes hold it.
TEST_F(PrintManagerColumns, PaperTabSampleShowsTheBodyFont)
{
    auto *sample = dialog.findChild<QLabel *>(u"TestLabel"_s);
    ASSERT_NE(sample, nullptr);
    auto *tabs = dialog.findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    int paper = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == u"  كاغذ "_s)
            paper = i;
    ASSERT_GE(paper, 0);
    EXPECT_TRUE(tabs->widget(paper)->isAncestorOf(sample));
    auto *name = dialog.findChild<QLineEdit *>(u"FontName"_s);
    auto *size = dialog.findChild<QLineEdit *>(u"FontSize"_s);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(size, nullptr);
    name->selectAll();
    QTest::keyClicks(name, u"Noto Sans Arabic"_s);
    struct Case {
        QString size;
        int points;
    };
    // A size that is no number reads as 8; the body font has no style.
    for (const Case &c : {Case{u"14"_s, 14}, Case{u"x"_s, 8}, Case{u"11"_s, 11}}) {
        SCOPED_TRACE(c.size.toStdString());
        size->selectAll();
        QTest::keyClicks(size, c.size);
        EXPECT_EQ(sample->font().pointSize(), c.points);
        EXPECT_EQ(sample->font().family(), ProgramFont::installedPersianFamily(u"Noto Sans Arabic"_s));
        EXPECT_FALSE(sample->font().bold());
    }
}
