// Pick-list editing, the grid's column collection and exports of a selection.
#include "shell/GridHelpers.h"
#include "shell/PelGrid.h"
#include "shell/PickList.h"
#include "shell/TableExport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PickListTest, AddRefusesCaseInsensitiveRepeatsAndReportsExactOnes)
{
    // canAdd compares without case and also refuses the empty string, while add answers with a
    // number: 1 for the exact repeat, which leaves two items, and 0 for Tax, which goes to the end
    // and becomes the selection at index 2.
    PickList l({"Rent", "Salary"});
    EXPECT_FALSE(l.canAdd("rent"));
    EXPECT_FALSE(l.canAdd(""));
    EXPECT_TRUE(l.canAdd("Tax"));
    EXPECT_EQ(l.add("Rent"), 1); // the duplicate message once
    EXPECT_EQ(l.items().size(), 2);
    EXPECT_EQ(l.add("Tax"), 0);
    EXPECT_EQ(l.items(), (QStringList{"Rent", "Salary", "Tax"}));
    EXPECT_EQ(l.selected(), 2);
}

TEST(PickListTest, MovesAndDeleteKeepASensibleSelection)
{
    PickList l({"a", "b", "c", "d"});
    l.moveUp(); // nothing selected: nothing happens
    EXPECT_EQ(l.items(), (QStringList{"a", "b", "c", "d"}));
    // The selection travels with the moved item. "c" goes from index 2 to 0, down to 1, then to
    // the end at 3, so the canMove checks look at the edges the item itself has reached.
    l.select(2);
    l.moveFirst();
    EXPECT_EQ(l.items(), (QStringList{"c", "a", "b", "d"}));
    EXPECT_FALSE(l.canMoveUp());
    l.moveDown();
    EXPECT_EQ(l.items(), (QStringList{"a", "c", "b", "d"}));
    l.moveLast();
    EXPECT_EQ(l.items(), (QStringList{"a", "b", "d", "c"}));
    EXPECT_FALSE(l.canMoveDown());
    l.removeSelected(); // the last removed: the new last is selected
    EXPECT_EQ(l.selectedText(), "d");
    // Removing index 0 of a, b, d leaves b, d with the selection still on index 0, so the text is
    // now "b". Two more removals empty the list, and an empty list has selection -1.
    l.select(0);
    l.removeSelected();
    EXPECT_EQ(l.selectedText(), "b");
    l.removeSelected();
    l.removeSelected();
    EXPECT_EQ(l.selected(), -1);
    EXPECT_FALSE(l.canDelete());
}

TEST(PickListTest, StoredFormAndPreselection)
{
    // Both line endings are accepted and the closing line break adds no empty item. The repeated
    // "x" is kept on loading, although canAdd would refuse it. toText joins with "\n" and ends
    // without one, so a round trip keeps the items but not necessarily the bytes.
    PickList l = PickList::fromText("x\r\ny\nx\n");
    EXPECT_EQ(l.items(), (QStringList{"x", "y", "x"}));
    l.selectText("x");
    EXPECT_EQ(l.selected(), 2); // the last of several equal items
    l.selectText("none");
    EXPECT_EQ(l.selected(), -1);
    EXPECT_EQ(l.toText(), "x\ny\nx");
    EXPECT_TRUE(PickList::fromText("").items().isEmpty());
}

TEST(TableExportTest, ExtensionIsAppendedOnlyWhenMissing)
{
    EXPECT_EQ(tableexport::withExtension("report.TXT", "txt"), "report.TXT");
    // A different extension is kept and the wanted one goes after it.
    EXPECT_EQ(tableexport::withExtension("report.csv", "xlsx"), "report.csv.xlsx");
    EXPECT_EQ(tableexport::withExtension("file1", "htm"), "file1.htm");
    // The name ends in the letters "xlsx" but has no dot before them, so it does not count as
    // having the extension.
    EXPECT_EQ(tableexport::withExtension("axlsx", "xlsx"), "axlsx.xlsx");
    QStringList exts;
    for (const ExportKindInfo &k : tableexport::kinds())
        exts << k.extension;
    EXPECT_EQ(exts, (QStringList{"txt", "csv", "htm", "rtf", "xlsx"}));
}

namespace {
QStandardItemModel *model(QObject *parent)
{
    auto *m = new QStandardItemModel(3, 2, parent);
    // The header holds two values: a fixed name under UserRole, which the column test uses to
    // address the column, and the title on show.
    m->setHeaderData(0, Qt::Horizontal, "CODE", Qt::UserRole);
    m->setHeaderData(0, Qt::Horizontal, QString::fromUtf8("کد"));
    m->setHeaderData(1, Qt::Horizontal, "NAME", Qt::UserRole);
    m->setHeaderData(1, Qt::Horizontal, QString::fromUtf8("نام"));
    for (int r = 0; r < 3; ++r) {
        m->setData(m->index(r, 0), r + 1);
        // The comma and the quotes make the text need quoting in CSV and escaping in HTML.
        m->setData(m->index(r, 1), QString::fromUtf8("حساب, \"%1\"").arg(r + 1));
    }
    return m;
}
QByteArray readAll(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(TableExportTest, SelectionIsWrittenInEveryKind)
{
    PelGrid g;
    // The model is a child of the grid, which deletes it.
    g.setModel(model(&g));
    g.view()->selectRow(1);
    QTemporaryDir dir;
    const QString csv = dir.filePath("a.csv");
    ASSERT_TRUE(gridhelpers::exportSelection(&g, csv, ExportKind::Csv));
    // The number and the plain titles go unquoted. The text holds a comma, so it is wrapped in
    // quotes and its inner quotes are doubled. Lines end in CRLF.
    EXPECT_EQ(QString::fromUtf8(readAll(csv)), QString::fromUtf8("\xEF\xBB\xBFکد,نام\r\n2,\"حساب, \"\"2\"\"\"\r\n"));
    const QString htm = dir.filePath("a.htm");
    ASSERT_TRUE(gridhelpers::exportSelection(&g, htm, ExportKind::Html));
    EXPECT_TRUE(readAll(htm).contains("&quot;2&quot;"));
    const QString rtf = dir.filePath("a.rtf");
    ASSERT_TRUE(gridhelpers::exportSelection(&g, rtf, ExportKind::Rtf));
    EXPECT_TRUE(readAll(rtf).startsWith("{\\rtf1"));
    const QString xlsx = dir.filePath("a.xlsx");
    g.view()->clearSelection(); // nothing selected: every row
    QString error;
    ASSERT_TRUE(gridhelpers::exportSelection(&g, xlsx, ExportKind::Spreadsheet, &error)) << error.toStdString();
    // An .xlsx file is a zip archive, and those begin with "PK".
    EXPECT_TRUE(readAll(xlsx).startsWith("PK"));
    EXPECT_FALSE(tableexport::write(dir.filePath("no/such/folder/x.txt"), ExportKind::Text, {}, &error));
}

TEST(PelGridTest, ColumnCollectionRoundTrips)
{
    PelGrid a;
    a.setModel(model(&a));
    // moveSection takes visual positions, while resizeSection and setSectionHidden take logical
    // columns. After the move, logical column 1 stands first.
    a.view()->horizontalHeader()->moveSection(1, 0);
    a.view()->horizontalHeader()->resizeSection(1, 222);
    a.view()->horizontalHeader()->setSectionHidden(0, true);
    a.setColumnTitle("NAME", QString::fromUtf8("شرح"));
    const QByteArray saved = a.saveColumns();

    PelGrid b;
    b.setModel(model(&b));
    ASSERT_TRUE(b.restoreColumns(saved));
    EXPECT_EQ(b.view()->horizontalHeader()->logicalIndex(0), 1);
    EXPECT_EQ(b.view()->horizontalHeader()->sectionSize(1), 222);
    EXPECT_TRUE(b.view()->horizontalHeader()->isSectionHidden(0));
    EXPECT_EQ(b.proxy()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("شرح"));
    // The list holds logical indexes: column 0 is hidden, so only 1 remains.
    EXPECT_EQ(b.visibleColumns(), (QList<int>{1}));
    EXPECT_FALSE(b.restoreColumns("not a layout"));
}

TEST(PelGridTest, ClipboardCommandsFollowEditActions)
{
    PelGrid g;
    g.setModel(model(&g));
    g.view()->selectRow(0);
    // A row is selected, yet copying is refused because the Copy action is not among those
    // allowed.
    g.setEditActions(PelGrid::SelectAll);
    EXPECT_FALSE(gridhelpers::canCopy(&g));
    g.setEditActions(PelGrid::Copy | PelGrid::Cut | PelGrid::Paste | PelGrid::Delete | PelGrid::SelectAll);
    gridhelpers::copySelection(&g);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("1\tحساب, \"1\""));
    // Pasting starts at the current cell, so the two copied cells fill row 2 and the answer is 2.
    g.view()->setCurrentIndex(g.proxy()->index(2, 0));
    EXPECT_EQ(gridhelpers::pasteClipboard(&g), 2);
    EXPECT_EQ(g.proxy()->index(2, 1).data().toString(), QString::fromUtf8("حساب, \"1\""));
    g.view()->clearSelection();
    g.view()->selectRow(1);
    // Cutting takes the whole row out of the model instead of blanking its cells, so three rows
    // become two.
    gridhelpers::cutSelection(&g);
    EXPECT_EQ(g.proxy()->rowCount(), 2);
    gridhelpers::selectAll(&g);
    EXPECT_EQ(gridhelpers::deleteSelection(&g), 2);
    EXPECT_EQ(g.proxy()->rowCount(), 0);
}
