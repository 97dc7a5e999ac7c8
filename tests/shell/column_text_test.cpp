// Text boxes of text columns: they count characters as the column does (an
// emoji is one), cut what goes past the column's length from the end of what
// was typed or pasted, say so under the box, and keep no control characters.
#include "shell/ColumnLengthBox.h"
#include "shell/ColumnText.h"
#include "shell/FormKeys.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/WindowControls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Smile = u"\U0001F600"_s;  // one character, two UTF-16 units
const QString Family = u"\U0001F46A"_s; // another

} // namespace

TEST(ColumnText, CountsAndCutsCharactersAsTheColumnDoes)
{
    const struct {
        QString text;
        qsizetype length;
        qsizetype keep;
        QString kept;
    } cases[] = {
        {u"abc"_s, 3, 2, u"ab"_s},
        {u"بابت وصول"_s, 9, 4, u"بابت"_s},
        {Smile + Smile + u"x"_s, 3, 2, Smile + Smile},
        {u"a"_s + Smile + u"b"_s, 3, 2, u"a"_s + Smile}, // never half an emoji
        {u"a"_s + Smile + u"b"_s, 3, 1, u"a"_s},
        {QString(60, u'x') + Smile, 61, 60, QString(60, u'x')},
        {QString(), 0, 5, QString()},
        {u"ab"_s, 2, 5, u"ab"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ColumnText::length(c.text), c.length);
        EXPECT_EQ(ColumnText::left(c.text, c.keep), c.kept);
    }
}

TEST(ColumnText, ControlCharactersAreNotKeptButTabsBreaksAndDirectionMarksAre)
{
    const struct {
        QString text, kept;
    } cases[] = {
        {u"before"_s + QChar(0) + u"after"_s, u"beforeafter"_s},
        {u"a\u0001b\u001Fc\u007Fd\u0085e"_s, u"abcde"_s},
        {u"a\tb\nc\r\nd"_s, u"a\tb\nc\r\nd"_s},
        // LRM, RLM, ALM and ZWNJ are format characters a Persian text needs.
        {u"می\u200Cخواهم \u200E1403\u200F \u061C"_s, u"می\u200Cخواهم \u200E1403\u200F \u061C"_s},
        {u"plain"_s, u"plain"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColumnText::storable(c.text), c.kept) << c.text.toStdString();
}

namespace {

// A window with one box of a text column of `length` characters, the keyboard in it.
class ColumnBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormKeys::installFilter();
        box = new QLineEdit(&window);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        LimitToColumn(box, 5);
        QObject::connect(box, &QLineEdit::textEdited, box, [this](const QString &t) { edited << t; });
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        testsupport::pressKey(Qt::Key_V, Qt::ControlModifier);
    }

    QWidget window;
    QLineEdit *box = nullptr;
    QLineEdit *other = nullptr;
    QStringList edited; // what the box reported, edit by edit
};

} // namespace

TEST_F(ColumnBoxTest, TypingPastTheLengthStopsWithTheHintUnderTheBox)
{
    EXPECT_EQ(ColumnLengthOf(box), 5);
    testsupport::typeKeys(u"سلام ب"_s);
    EXPECT_EQ(box->text(), u"سلام "_s);
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 1));
    EXPECT_EQ(edited.last(), u"سلام "_s); // the listeners never saw the sixth letter
    for (const QString &t : std::as_const(edited))
        EXPECT_LE(ColumnText::length(t), 5);
    // Room again: the hint goes; and it goes with the keyboard too.
    testsupport::pressKey(Qt::Key_Backspace);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
    testsupport::typeKeys(u"xy"_s);
    EXPECT_EQ(box->text(), u"سلامx"_s);
    EXPECT_FALSE(testsupport::visibleBoxHint().isEmpty());
    testsupport::pressKey(Qt::Key_Tab);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
}

// Five emoji are five characters: the box takes them all, as the column does.
TEST_F(ColumnBoxTest, AnEmojiCountsAsOneCharacter)
{
    testsupport::typeKeys(Smile + Family + Smile + Family + Smile);
    EXPECT_EQ(box->text(), Smile + Family + Smile + Family + Smile);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
    testsupport::typeKeys(Family);
    EXPECT_EQ(box->text(), Smile + Family + Smile + Family + Smile);
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 1));

    box->clear();
    paste(u"ab"_s + Smile + u"cd"_s + Smile);
    EXPECT_EQ(box->text(), u"ab"_s + Smile + u"cd"_s);
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 1));
}

// A long paste keeps its beginning, as many characters as there is room for,
// and the hint says how many were not taken; a paste into the middle is cut
// at its own end, the text after the caret stays.
TEST_F(ColumnBoxTest, APasteIsCutAtItsEndAndTheHintSaysHowMuch)
{
    paste(QString(10000, u'ن'));
    EXPECT_EQ(box->text(), QString(5, u'ن'));
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 9995));
    EXPECT_EQ(edited, QStringList{QString(5, u'ن')});

    box->setText(u"abcd"_s);
    box->setCursorPosition(2);
    paste(u"XYZ"_s);
    EXPECT_EQ(box->text(), u"abXcd"_s);
    EXPECT_EQ(box->cursorPosition(), 3);
    EXPECT_EQ(testsupport::visibleBoxHint(), ColumnText::lengthHint(5, 2));

    // Over a selection: the selection's room counts.
    box->selectAll();
    paste(u"12"_s);
    EXPECT_EQ(box->text(), u"12"_s);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
}

TEST_F(ColumnBoxTest, APastedNulIsNotTaken)
{
    paste(u"ab"_s + QChar(0) + u"c\u200Cd"_s);
    EXPECT_EQ(box->text(), u"abc\u200Cd"_s);
    EXPECT_TRUE(testsupport::visibleBoxHint().isEmpty());
}
