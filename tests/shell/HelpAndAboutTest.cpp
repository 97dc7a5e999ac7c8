#include "shell/AboutBox.h"
#include "shell/AppPaths.h"
#include "shell/HelpContext.h"
#include "shell/HelpWindow.h"
#include "shell/MainMenu.h"
#include "mainwindow/MainWindow.h"
#include "shell/Splash.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/ShellFixtures.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWidget>

TEST(HelpContext, ChosenInOrder)
{
    struct Case { const char *what; HelpRequest r; int expected; };
    const Case cases[] = {
        {"dialog with its own context", {true, false, 2007, true, 131}, 2007},
        {"help action with a child open", {false, false, 0, true, 131}, 131},
        {"help action, no child", {false, false, 0, false, 0}, 0},
        {"main window carrying a dialog's context, child open", {true, true, 1132, true, 121}, 121},
        {"main window carrying a dialog's context, no child", {true, true, 1132, false, 0}, 1132},
        {"control without context, no child", {true, false, 0, false, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseHelpContext(c.r), c.expected) << c.what;
    EXPECT_EQ(HelpUrl(QStringLiteral("/p/Help/Total.html"), 131).toString(),
              QStringLiteral("file:///p/Help/Total.html#B_131"));
    EXPECT_FALSE(HelpUrl(QStringLiteral("/p/Help/Total.html"), 0).hasFragment());
}

// The shipped help file has a section for every window the menus open.
TEST(HelpFile, HasAnAnchorForEveryWindow)
{
    QFile f(testsupport::sourceDir() + QStringLiteral("/app/Help/Total.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    for (const WindowInfo &w : WindowCatalog()) {
        if (w.helpContext == 0)
            continue;
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"B_%1\"").arg(w.helpContext))) << w.instance;
    }
    EXPECT_TRUE(html.contains(QStringLiteral("dir=\"rtl\"")));
}

TEST(HelpWindow, OpensAtTheAnchorAndReportsAMissingFile)
{
    MessageRecorder rec;
    HelpWindow help;
    const QString file = testsupport::sourceDir() + QStringLiteral("/app/Help/Total.html");
    help.resize(600, 300);
    ASSERT_TRUE(help.openAt(file, 1365));
    EXPECT_TRUE(help.Browser->source().toLocalFile().endsWith(QStringLiteral("Total.html")));
    EXPECT_GT(help.Browser->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(rec.shown.empty());

    EXPECT_FALSE(help.openAt(QStringLiteral("/nonexistent/Help/Total.html"), 131));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].kind, MsgPlainError);
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("/nonexistent/Help/Total.html")));
}

TEST_F(WorkDirFixture, HelpFromTheMainWindowWithoutAHelpFileShowsAMessage)
{
    MessageRecorder rec;
    MainWindow main;
    main.setAskOnExit(false);
    ASSERT_FALSE(QFile::exists(AppPaths::helpFile()));   // the test program has no Help/ beside it
    main.action(QStringLiteral("HelpContents1"))->trigger();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].kind, MsgPlainError);
}

TEST(About, VersionAndSolarHijriBuildDate)
{
    EXPECT_EQ(VersionText(), QStringLiteral(" 1.0.0"));
    EXPECT_EQ(BuildDatePersianText(20240320), QStringLiteral("1403/1/1"));
    EXPECT_EQ(BuildDatePersianText(20120811), QStringLiteral("1391/5/21"));
    EXPECT_TRUE(BuildDatePersianText(0).isEmpty());
    // The build's own date converts.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1[34]\\d\\d/\\d{1,2}/\\d{1,2}$"))
                    .match(BuildDatePersianText())
                    .hasMatch());
    AboutBox about;
    EXPECT_EQ(about.Label_Version->text(),
              QStringLiteral(" 1.0.0   ( ") + BuildDatePersianText() + QStringLiteral(" )"));
    EXPECT_FALSE(about.Edit_Computer->text().isEmpty());
    VersionHolder splash;
    EXPECT_EQ(splash.Label_Version->text(), VersionText());
    EXPECT_EQ(splash.Label_Version->toolTip(), BuildDatePersianText());
}
