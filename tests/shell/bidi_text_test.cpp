// Numbers, dates and paths inside right-to-left messages read left to right.
#include "shell/BidiText.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "tests/shell/ShellFixtures.h"

#include <QLabel>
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

TEST(BidiText, TheMessageDialogShowsTheIsolatedText)
{
    QString seen;
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        if (S_QUESTION && S_QUESTION->isVisible()) {
            poll->stop();
            poll->deleteLater();
            seen = S_QUESTION->Text_label->text();
            QTest::keyClick(S_QUESTION, Qt::Key_Return);
        }
    });
    poll->start();
    MainWindow::showMessage(u"مانده -250 است"_s, MsgNotice);
    EXPECT_EQ(seen, u"مانده "_s + iso(u"-250"_s) + u" است"_s);
}
