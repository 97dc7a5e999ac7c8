// The main window's spreadsheet items: the active grid to an .xlsx, read back here.
#include "ShellFixtures.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"
#include "tests/common/ZipEntries.h"

#include <QFile>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

QString zipEntry(const QString &zip, const QString &entry)
{
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(unzip(f.readAll()).value(entry)) : QString();
}

} // namespace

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
