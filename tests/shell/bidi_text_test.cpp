// Numbers, dates and paths inside right-to-left messages read left to right.
#include "shell/BidiText.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "tests/shell/ShellFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QString iso(const QString &s) { return QChar(0x2066) + s + QChar(0x2069); }
} // namespace

TEST(BidiText, IsolatesNumbersDatesAndPathsOnly)
{
    struct Case { QString text, expected; };
    const Case cases[] = {
        {u"مانده -1,500,000 ريال است."_s, u"مانده "_s + iso(u"-1,500,000"_s) + u" ريال است."_s},
        {u"اسناد تا تاريخ 1405/12/29 مورد بررسي"_s, u"اسناد تا تاريخ "_s + iso(u"1405/12/29"_s) + u" مورد بررسي"_s},
        {u"فايل پشتيبان با نام (/home/علي/Backup/ACME.fbk) ايجاد شد"_s,
         u"فايل پشتيبان با نام ("_s + iso(u"/home/علي/Backup/ACME.fbk"_s) + u") ايجاد شد"_s},
        {u"مسير localhost:/srv/Data/A.gdb."_s, u"مسير "_s + iso(u"localhost:/srv/Data/A.gdb"_s) + u"."_s},
        {u"مانده ۱۲۰۰- و -۳۴"_s, u"مانده "_s + iso(u"۱۲۰۰"_s) + u"- و "_s + iso(u"-۳۴"_s)},
        // Words joined by a slash, a code inside a word: left as typed.
        {u"تائيد/قطعي سازي"_s, u"تائيد/قطعي سازي"_s},
        {u"حساب A12 بسته شد"_s, u"حساب A12 بسته شد"_s},
        {u"بدون عدد"_s, u"بدون عدد"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsolateLeftToRightRuns(c.text), c.expected) << c.text.toStdString();
    // Text isolated by its writer stays as it is.
    const QString done = u"مبلغ "_s + iso(u"-5"_s);
    EXPECT_EQ(IsolateLeftToRightRuns(done), done);
}

namespace {
// What the message dialog shows for a message, answered with Enter.
struct MessageOnScreen
{
    QString text;
    int textWidth = 0;
    QFont font;
    QString windowTitle;
};

MessageOnScreen showAndConfirm(const QString &text, int kind, const QString &title = {})
{
    MessageOnScreen shown;
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &shown] {
        if (S_QUESTION && S_QUESTION->isVisible()) {
            poll->stop();
            poll->deleteLater();
            shown.text = S_QUESTION->Text_label->text();
            shown.textWidth = S_QUESTION->Text_label->contentsRect().width();
            shown.font = S_QUESTION->Text_label->font();
            shown.windowTitle = S_QUESTION->windowTitle();
            QTest::keyClick(S_QUESTION, Qt::Key_Return);
        }
    });
    poll->start();
    MainWindow::showMessage(text, kind, title);
    return shown;
}

// The lines on which the characters from..to of the text land when it is
// wrapped at words into `width`, as the label wraps it.
std::pair<int, int> linesOf(const QString &text, const QFont &font, int width, qsizetype from, qsizetype to)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return {layout.lineForTextPosition(int(from)).lineNumber(), layout.lineForTextPosition(int(to)).lineNumber()};
}
} // namespace

TEST(BidiText, TheMessageDialogShowsTheIsolatedText)
{
    const QString seen = showAndConfirm(u"مانده -250 است"_s, MsgNotice).text;
    EXPECT_EQ(seen, u"مانده "_s + iso(u"-250"_s) + u" است"_s);
}

TEST(BidiText, ABackupPathInAMessageReadsWholeOnOneLine)
{
    const QString path = u"/home/ali/pel-walk/backup-1405/pel-walk-1405-12-29.fbk"_s;
    const MessageOnScreen shown = showAndConfirm(
        u"تهيه پشتيبان به پايان رسيد، فايل پشتيبان با نام ("_s + path + u") ايجاد شد"_s, MsgNotice);
    ASSERT_EQ(IsolatedPaths(shown.text), QStringList{path});
    const qsizetype start = shown.text.indexOf(QChar(0x2066));
    const qsizetype end = shown.text.indexOf(QChar(0x2069));
    ASSERT_GT(end, start);
    ASSERT_GE(shown.textWidth, 326);
    // The label's own width, and every narrower one a wrap could meet: the
    // path never splits, neither at its hyphens nor at its slashes.
    for (int width = shown.textWidth; width >= 120; width -= 7) {
        const auto [first, last] = linesOf(shown.text, shown.font, width, start, end);
        EXPECT_EQ(first, last) << "width " << width;
    }
    // The same text without the joiners did break inside the path.
    const QString plain = IsolateLeftToRightRuns(u"تهيه پشتيبان به پايان رسيد، فايل پشتيبان با نام ("_s + path
                                                 + u") ايجاد شد"_s);
    bool brokeOnce = false;
    for (int width = shown.textWidth; width >= 120; width -= 7) {
        const auto [first, last] = linesOf(plain, shown.font, width, plain.indexOf(QChar(0x2066)),
                                           plain.indexOf(QChar(0x2069)));
        brokeOnce |= first != last;
    }
    EXPECT_TRUE(brokeOnce) << "the widths tried reach a break inside a plain path";
}

TEST(BidiText, APathWiderThanTheTextLineWidensTheDialog)
{
    const QString path = u"/home/ali/"_s + QString(50, u'a') + u"/pel-walk-1405.fbk"_s;
    const MessageOnScreen shown = showAndConfirm(u"فايل ("_s + path + u") ايجاد شد"_s, MsgNotice);
    EXPECT_GE(shown.textWidth, QFontMetrics(shown.font).horizontalAdvance(path));
    // A short message afterwards has the dialog's usual width again.
    showAndConfirm(u"توجه"_s, MsgNotice);
    EXPECT_EQ(S_QUESTION->width(), 420);
}

TEST(BidiText, NumbersAndDatesInTheLabelKeepTheirText)
{
    const MessageOnScreen shown = showAndConfirm(u"اسناد تا تاريخ 1405/12/29 مانده -250"_s, MsgNotice);
    EXPECT_EQ(shown.text, u"اسناد تا تاريخ "_s + iso(u"1405/12/29"_s) + u" مانده "_s + iso(u"-250"_s));
}

// The message's title bar shows the program's name (company and year) alone,
// whatever the message and its title; the title strip inside carries the title.
TEST(MessageDialogTitle, TheTitleBarReadsTheProgramName)
{
    const QString before = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(u"پارس 1405"_s);
    for (const int kind : {int(MsgNotice), int(MsgErrorIn), int(MsgPlainError)}) {
        const MessageOnScreen shown = showAndConfirm(u"پيام"_s, kind, u"اسناد"_s);
        EXPECT_EQ(shown.windowTitle, u"پارس 1405"_s) << kind;
    }
    QApplication::setApplicationDisplayName(before);
}
