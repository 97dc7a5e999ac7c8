// The spreadsheet items' three targets: a new workbook opened by the
// desktop's program, a new workbook written apart, a new sheet of the
// workbook this session exported last; and the hidden export action.
#include "ShellFixtures.h"
#include "shell/AppPaths.h"
#include "shell/ChildForm.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"
#include "shell/WindowFactories.h"
#include "tests/common/TestSupport.h"
#include "tests/common/ZipEntries.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A workbook that cannot be opened and an entry that is absent both give an empty string, so a
// test has to look for content or for a non-empty result.
QString zipEntry(const QString &zip, const QString &entry)
{
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(unzip(f.readAll()).value(entry)) : QString();
}

// A report-like child window: a grid of two rows.
class GridChild : public ChildForm {
public:
    // The caption is repeated in the cell texts, so a test can tell from the workbook's strings
    // which window a sheet's rows came from.
    GridChild(const QString &name, const QString &caption) : ChildForm(name, caption, 0)
    {
        model.setColumnCount(2);
        model.setHorizontalHeaderLabels({u"نام حساب"_s, u"كد"_s});
        model.appendRow({new QStandardItem(caption + u" الف"_s), new QStandardItem(u"1"_s)});
        model.appendRow({new QStandardItem(caption + u" ب"_s), new QStandardItem(u"2"_s)});
        auto *grid = new PelGrid(this);
        grid->setModel(&model);
        (new QVBoxLayout(this))->addWidget(grid);
    }
    // Handed to the grid by address, so it has to live as long as the window does; each window has
    // rows of its own.
    QStandardItemModel model;
};

class SpreadsheetTargets : public WorkDirFixture {
protected:
    void SetUp() override
    {
        WorkDirFixture::SetUp();
        // The session's workbook is shared by the whole process. Without this a test could add its
        // sheet to a workbook of the test before it.
        spreadsheetexport::ExportedWorkbook::session().forget();
        // Read before PATH is replaced, since TearDown puts this value back.
        oldPath = qgetenv("PATH");
        // The desktop: a folder of our own programs in front of nothing else.
        qputenv("PATH", bin.path().toLocal8Bit());
        WindowFactories::add(u"H31C"_s, [](QWidget *) { return new GridChild(u"H31C"_s, u"تراز آزمايشي"_s); });
        WindowFactories::add(u"H32C"_s, [](QWidget *) { return new GridChild(u"H32C"_s, u"دفتر كل"_s); });
        main = new MainWindow;
        main->setAskOnExit(false);
        main->show();
    }
    // The main window goes first, while the factories and the test's PATH are still in place; only
    // then is the shared state put back and the base fixture closed.
    void TearDown() override
    {
        delete main;
        WindowFactories::clear();
        qputenv("PATH", oldPath);
        spreadsheetexport::ExportedWorkbook::session().forget();
        WorkDirFixture::TearDown();
    }
    // An xdg-open that notes the file it was given.
    void installOpener()
    {
        // Until this script is written, PATH leads to an empty folder and no xdg-open can be
        // found, which is the state the test without a desktop program relies on.
        const QString script = bin.filePath(u"xdg-open"_s);
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The interpreter is given by its full path because PATH holds just the test's folder.
        // printf adds no line end, so the noted text is exactly the path that was passed.
        f.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(bin.filePath(u"opened"_s)) + "\"\n");
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString opened()
    {
        QFile f(bin.filePath(u"opened"_s));
        // The opener runs as a separate process, so its note is awaited for up to 100 times 20 ms,
        // about two seconds. If it never appears, the result is empty.
        for (int i = 0; i < 100 && !f.exists(); ++i)
            QThread::msleep(20);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    QTemporaryDir bin;
    QByteArray oldPath;
    MainWindow *main = nullptr;
};

} // namespace

TEST_F(SpreadsheetTargets, NewApplicationOpensTheWorkbookWithTheDesktopsProgram)
{
    installOpener();
    MessageRecorder messages;
    main->openChild(u"H31C"_s);
    main->action(u"Action4"_s)->trigger();
    const QString path = opened();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(AppPaths::workDir() + u"Excel/"_s)) << path.toStdString();
    // Read and write for the owner and nothing for others, as the workbook holds accounting data.
    EXPECT_EQ(testsupport::fileMode(path), 0600);
    EXPECT_TRUE(zipEntry(path, u"xl/sharedStrings.xml"_s).contains(u"تراز آزمايشي الف"_s));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SpreadsheetTargets, WithoutADesktopProgramTheUserIsToldWhereTheWorkbookIs)
{
    MessageRecorder messages;
    main->openChild(u"H31C"_s);
    main->action(u"Action4"_s)->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    // No opener ran to note the path, so it is taken from the session, which must remember the
    // workbook even when nothing could open it.
    const QString path = spreadsheetexport::ExportedWorkbook::session().path();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(messages.shown[0].text.contains(u"برنامه اي براي باز كردن فايل Excel"_s));
    EXPECT_TRUE(messages.shown[0].text.contains(path));
}

TEST_F(SpreadsheetTargets, NewSheetGoesIntoTheLastWorkbookWithItsEarlierSheets)
{
    installOpener();
    MessageRecorder messages;
    main->openChild(u"H31C"_s);
    main->action(u"Action4"_s)->trigger();
    // Waits for the opener and keeps the first workbook's path, to show below that two more
    // exports leave the session on the same file.
    const QString path = opened();
    ASSERT_FALSE(path.isEmpty());
    main->openChild(u"H32C"_s);
    main->action(u"Action5"_s)->trigger();
    main->openChild(u"H31C"_s); // the same window again: a sheet of its own name
    main->action(u"Action5"_s)->trigger();
    EXPECT_EQ(spreadsheetexport::ExportedWorkbook::session().path(), path);
    // The second export of the same caption gets " (2)", since sheet names within a workbook must
    // differ.
    EXPECT_EQ(spreadsheetexport::ExportedWorkbook::session().sheetNames(),
              QStringList({u"تراز آزمايشي"_s, u"دفتر كل"_s, u"تراز آزمايشي (2)"_s}));
    const QString book = zipEntry(path, u"xl/workbook.xml"_s);
    EXPECT_TRUE(book.contains(u"name=\"دفتر كل\""_s)) << book.toStdString();
    EXPECT_TRUE(book.contains(u"name=\"تراز آزمايشي (2)\""_s));
    const QString strings = zipEntry(path, u"xl/sharedStrings.xml"_s);
    EXPECT_TRUE(strings.contains(u"تراز آزمايشي الف"_s));
    EXPECT_TRUE(strings.contains(u"دفتر كل ب"_s));
    EXPECT_FALSE(zipEntry(path, u"xl/worksheets/sheet3.xml"_s).isEmpty());
    EXPECT_TRUE(messages.shown.empty());

    // The hidden action, on no toolbar and without a shortcut, follows the
    // report's rows and exports to the target chosen last: one more sheet.
    QAction *hidden = main->action(u"Action1"_s);
    EXPECT_TRUE(hidden->shortcut().isEmpty());
    EXPECT_EQ(hidden->toolTip(), u"تهية خروجي Excel"_s);
    EXPECT_FALSE(hidden->isEnabled());
    // An empty dataset must leave the action disabled and two rows must enable it. action1Update
    // is called by hand after each change of dataset.
    FakeDataset none(0), rows(2);
    main->scExcelDataset = &none;
    main->action1Update();
    EXPECT_FALSE(hidden->isEnabled());
    main->scExcelDataset = &rows;
    main->action1Update();
    ASSERT_TRUE(hidden->isEnabled());
    hidden->trigger();
    // The datasets are locals of this test, so the window must not keep a pointer to one after it
    // ends.
    main->scExcelDataset = nullptr;
    // Action5 was the last target chosen, so the three sheets become four instead of a new
    // workbook being started.
    EXPECT_EQ(spreadsheetexport::ExportedWorkbook::session().sheetNames().size(), 4);
}

TEST(ExportedWorkbook, ANewSheetWithoutAWorkbookIsRefusedAndAFailedWriteKeepsTheFile)
{
    spreadsheetexport::ExportedWorkbook book;
    ExportTable t;
    t.titles = {u"نام"_s};
    t.texts = {{u"الف"_s}};
    QString error;
    // A refusal for want of a workbook returns false with no error text, which sets it apart from
    // the failed write below, where the text is filled.
    EXPECT_FALSE(book.addSheet(u"x"_s, t, &error));
    EXPECT_TRUE(error.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    ASSERT_TRUE(book.writeNew(path, u"a/b:c"_s, t, &error)) << error.toStdString();
    // The slash and the colon are not allowed in Excel sheet names and are each replaced by an
    // underscore.
    EXPECT_EQ(book.sheetNames(), QStringList({u"a_b_c"_s}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed here because the same QFile is opened again below, and opening one that is already
    // open fails.
    f.close();
    // A folder where the new workbook is put together: it cannot be written, the old one stays whole.
    ASSERT_TRUE(QDir().mkpath(path + u".partial"_s));
    EXPECT_FALSE(book.addSheet(u"b"_s, t, &error));
    EXPECT_FALSE(error.isEmpty());
    // The failed sheet must not stay in the list, or the names would no longer match the file on
    // disk.
    EXPECT_EQ(book.sheetNames().size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
