// The main window's print drop-down (saved layout captions, enabling) and its
// spreadsheet items (the active grid to an .xlsx read back here).
#include "ShellFixtures.h"
#include "shell/MainWindow.h"
#include "shell/NavigatorSources.h"
#include "shell/PelGrid.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/SpreadsheetExport.h"
#include "shell/WindowFactories.h"
#include "tests/common/ZipEntries.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

QString zipEntry(const QString &zip, const QString &entry)
{
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(unzip(f.readAll()).value(entry)) : QString();
}

class PrintShortcutsTest : public WorkDirFixture
{
protected:
    void SetUp() override
    {
        WorkDirFixture::SetUp();
        shellHooks() = ShellHooks();
        WindowFactories::clear();
        NavigatorSources::clear();
        main = new MainWindow;
        main->setAskOnExit(false);
    }
    void TearDown() override
    {
        delete main;
        shellHooks() = ShellHooks();
        SetCurrentRights(RightsFlags());
        WorkDirFixture::TearDown();
    }
    QAction *slot(int n) { return main->action(u"ActionPrint"_s + QString::number(n)); }
    MainWindow *main = nullptr;
};

} // namespace

TEST_F(PrintShortcutsTest, DropDownShowsTheSavedLayoutsOfTheActiveReport)
{
    QString asked;
    shellHooks().printLayoutCaptions = [&](const QString &report) {
        asked = report;
        return QList<QPair<int, QString>>{{0, u"اصلی ذخیره"_s}, {2, u"فرم فروش"_s}, {5, u"ماهانه"_s}, {7, u"x"_s}};
    };
    QPushButton print;
    print.setProperty("reportName", u"List_معين"_s);
    main->BitPrint = &print;
    main->refreshPrintSlots();
    EXPECT_EQ(asked, u"List_معين"_s);
    EXPECT_TRUE(slot(0)->isVisible());
    EXPECT_EQ(slot(0)->text(), u"فرم اصلی"_s); // slot 0's saved name is not used
    EXPECT_FALSE(slot(1)->isVisible());
    EXPECT_TRUE(slot(2)->isVisible());
    EXPECT_EQ(slot(2)->text(), u"فرم فروش"_s);
    EXPECT_EQ(slot(3)->text(), u"   فرم 3"_s);
    EXPECT_TRUE(slot(5)->isVisible());

    // Without a print button nothing but the main layout shows.
    main->BitPrint = nullptr;
    main->refreshPrintSlots();
    EXPECT_FALSE(slot(2)->isVisible());
}

TEST_F(PrintShortcutsTest, PrintNeedsButtonBrowsingDataAndTheRight)
{
    FakeDataset ds(3);
    QPushButton print;
    RightsFlags f;
    f.CanPrint = true;
    SetCurrentRights(f);
    main->BitPrint = &print;
    main->setNavigatorSource(&ds);
    EXPECT_TRUE(main->action(u"ActionPrint"_s)->isEnabled());
    ds.st = NavigableDataset::State::Edit;
    main->updateRecordActions();
    EXPECT_FALSE(main->action(u"ActionPrint"_s)->isEnabled());
    ds.st = NavigableDataset::State::Browse;
    f.CanPrint = false;
    SetCurrentRights(f);
    main->updateRecordActions();
    EXPECT_FALSE(main->action(u"ActionPrint"_s)->isEnabled());
    main->setNavigatorSource(nullptr);
}

TEST(SpreadsheetExportTest, GridGoesOutWithNumbersAsNumbersRightToLeft)
{
    QStandardItemModel model(2, 2);
    model.setHeaderData(0, Qt::Horizontal, u"نام حساب"_s);
    model.setHeaderData(1, Qt::Horizontal, u"مانده"_s);
    model.setData(model.index(0, 0), u"بانک ملي"_s);
    model.setData(model.index(0, 1), qlonglong(1234567890));
    model.setData(model.index(1, 0), u"صندوق"_s);
    model.setData(model.index(1, 1), qlonglong(-250));
    QWidget window;
    auto *grid = new PelGrid(&window);
    grid->setModel(&model);
    EXPECT_EQ(spreadsheetexport::gridOf(&window), grid);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xlsx"_s);
    QString error;
    ASSERT_TRUE(spreadsheetexport::exportGrid(grid, path, &error)) << error.toStdString();
    const QString sheet = zipEntry(path, u"xl/worksheets/sheet1.xml"_s);
    const QString strings = zipEntry(path, u"xl/sharedStrings.xml"_s);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.contains(u"rightToLeft=\"1\""_s));
    EXPECT_TRUE(sheet.contains(u"<c r=\"B2\"><v>1234567890</v></c>"_s) || sheet.contains(u"<c r=\"B2\" s=\""_s)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(u"<v>-250</v>"_s));
    EXPECT_TRUE(strings.contains(u"بانک ملي"_s));
    EXPECT_TRUE(strings.contains(u"نام حساب"_s));
}
