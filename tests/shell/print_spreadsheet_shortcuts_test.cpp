// The main window's spreadsheet items: the active grid to an .xlsx, read back here.
#include "ShellFixtures.h"
#include "shell/ChildForm.h"
#include "shell/PelGrid.h"
#include "shell/SpreadsheetExport.h"
#include "tests/common/ZipEntries.h"

#include <QFile>
#include <QAbstractTableModel>
#include <QStandardItemModel>
#include "shell/Money.h"

using namespace Qt::StringLiterals;

namespace {

QString zipEntry(const QString &zip, const QString &entry)
{
    QFile f(zip);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(unzip(f.readAll()).value(entry)) : QString();
}

// The cell of a sheet's XML by its reference ("C12"), as written.
QString sheetCell(const QString &sheet, const QString &ref)
{
    const qsizetype at = sheet.indexOf(u"<c r=\""_s + ref + u'"');
    return at < 0 ? QString() : sheet.mid(at, sheet.indexOf(u"</c>"_s, at) + 4 - at);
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
    window.setWindowTitle(u"تراز دوره اي"_s);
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
    // The window's caption in row 1, the titles in row 2, the rows from row 3.
    EXPECT_TRUE(sheetCell(sheet, u"A1"_s).contains(u"t=\"s\""_s)) << sheet.toStdString();
    EXPECT_TRUE(sheetCell(sheet, u"B2"_s).contains(u"t=\"s\""_s));
    EXPECT_TRUE(sheetCell(sheet, u"B3"_s).contains(u"<v>1234567890</v>"_s)) << sheet.toStdString();
    EXPECT_TRUE(sheetCell(sheet, u"B4"_s).contains(u"<v>-250</v>"_s));
    EXPECT_TRUE(strings.contains(u"تراز دوره اي"_s));
    EXPECT_TRUE(strings.contains(u"بانک ملي"_s));
    EXPECT_TRUE(strings.contains(u"نام حساب"_s));
    // Columns as wide as their texts.
    EXPECT_TRUE(sheet.contains(u"<cols>"_s));
}

namespace {

// A grid's model as the reports give it: texts on show, exact amounts behind
// them (the edit role), codes as whole numbers.
class AmountsModel : public QAbstractTableModel
{
public:
    struct Row {
        QString name;
        qlonglong code;
        QVariant debit, credit; // Money or nothing
    };
    QList<Row> rows;
    int rowCount(const QModelIndex & = {}) const override { return int(rows.size()); }
    int columnCount(const QModelIndex & = {}) const override { return 4; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const QStringList titles{u"نام حساب"_s, u"كد"_s, u"بدهكار"_s, u"بستانكار"_s};
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(titles.value(section)) : QVariant();
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        const Row &r = rows[i.row()];
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (i.column()) {
        case 0: return r.name;
        case 1: return r.code;
        default: {
            const QVariant &v = i.column() == 2 ? r.debit : r.credit;
            if (!v.isValid())
                return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
            return role == Qt::DisplayRole ? QVariant(v.value<Money>().toText()) : v;
        }
        }
    }
};

QVariant amount(qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); }


} // namespace

TEST(SpreadsheetExportTest, AmountColumnsGetAnExactSumRowUnderTheRows)
{
    AmountsModel model;
    // Ten rows of 0.10 and an amount of sixteen digits: the sum is exact to the last hundredth.
    for (int i = 0; i < 10; ++i)
        model.rows.append({u"صندوق"_s, 1101, amount(10), {}});
    model.rows.append({u"بانک ملي"_s, 1102, {}, amount(-123450)});
    model.rows.append({u"بانک ملت"_s, 1103, {}, amount(200025)});
    model.rows.append({u"حسابهاي پرداختني"_s, 2101, amount(9'999'999'999'999'99), {}});
    QWidget window;
    auto *grid = new PelGrid(&window);
    grid->setModel(&model);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sums.xlsx"_s);
    QString error;
    ASSERT_TRUE(spreadsheetexport::exportGrid(grid, path, &error)) << error.toStdString();
    const QString sheet = zipEntry(path, u"xl/worksheets/sheet1.xml"_s);
    ASSERT_FALSE(sheet.isEmpty());

    // Rows 3-15 hold the data; row 16 the sums, under the amount columns only.
    EXPECT_TRUE(sheetCell(sheet, u"C3"_s).contains(u"<v>0.1</v>"_s)) << sheetCell(sheet, u"C3"_s).toStdString();
    EXPECT_TRUE(sheetCell(sheet, u"D13"_s).contains(u"<v>-1234.5</v>"_s)) << sheetCell(sheet, u"D13"_s).toStdString();
    const QString debit = sheetCell(sheet, u"C16"_s), credit = sheetCell(sheet, u"D16"_s);
    EXPECT_TRUE(debit.contains(u"<f>SUM(C3:C15)</f><v>10000000000000.99</v>"_s)) << debit.toStdString();
    EXPECT_TRUE(credit.contains(u"<f>SUM(D3:D15)</f><v>765.75</v>"_s)) << credit.toStdString();
    EXPECT_TRUE(sheetCell(sheet, u"A16"_s).isEmpty());
    EXPECT_TRUE(sheetCell(sheet, u"B16"_s).isEmpty()); // codes are no amounts
    EXPECT_FALSE(sheet.contains(u"<c r=\"A17\""_s));
    // The sum cells have their own look: the summary background.
    const QString styles = zipEntry(path, u"xl/styles.xml"_s);
    EXPECT_TRUE(styles.contains(u"FFFFBC9B"_s)) << styles.toStdString();

    // The table the sheet is made of carries the sums exactly.
    const ExportTable t = spreadsheetexport::tableOfGrid(grid);
    ASSERT_EQ(t.sums.size(), 2);
    EXPECT_EQ(t.sums[0].column, 2);
    EXPECT_EQ(t.sums[0].exact, u"10000000000000.99"_s);
    EXPECT_EQ(t.sums[1].column, 3);
    EXPECT_EQ(t.sums[1].exact, u"765.75"_s);
}

TEST(SpreadsheetExportTest, NoAmountColumnsNoSumRow)
{
    AmountsModel model;
    model.rows.append({u"صندوق"_s, 1101, {}, {}});
    model.rows.append({u"بانک"_s, 1102, {}, {}});
    QWidget window;
    auto *grid = new PelGrid(&window);
    grid->setModel(&model);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plain.xlsx"_s);
    ASSERT_TRUE(spreadsheetexport::exportGrid(grid, path));
    const QString sheet = zipEntry(path, u"xl/worksheets/sheet1.xml"_s);
    EXPECT_TRUE(sheet.contains(u"<c r=\"B4\""_s));
    EXPECT_FALSE(sheet.contains(u"<f>"_s));
    EXPECT_FALSE(sheet.contains(u"<c r=\"A5\""_s));
    EXPECT_TRUE(spreadsheetexport::tableOfGrid(grid).sums.isEmpty());

    // Inside the main window the header is the child window's caption.
    QWidget frame;
    frame.setWindowTitle(u"نرم افزار"_s);
    auto *form = new ChildForm(u"H34C"_s, u"تراز نامه"_s, 1352, &frame);
    auto *inner = new PelGrid(form);
    EXPECT_EQ(spreadsheetexport::headerOf(inner), u"تراز نامه"_s);
}
