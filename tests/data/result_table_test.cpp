/*
 * Tests an in-memory table of typed columns and the Qt model that shows it in a grid. Cells are
 * written by table row; a key index finds rows by value, and a filter with a sort order forms a
 * view that maps positions to rows without moving them. The model reads through that view and
 * learns of a rebuild when a ResultTableUpdate goes out of scope. Amounts are held as whole
 * hundredths, so the expected values are exact. Columns have to be set up before the first row.
 */
#include "data/results/ResultTable.h"
#include "data/results/ResultTableModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using namespace results;
using fb::Decimal;

namespace {

// A table shaped like a trial balance: account key, name, two amounts, a date.
struct BalanceTable {
    // Must stay the first member: the initialisers below call addColumn on it, and their order
    // here is the order of the columns.
    ResultTable table;
    int kcod = table.addColumn(QStringLiteral("KCOD"), ColumnKind::Integer, QStringLiteral("كل"));
    int mcod = table.addColumn(QStringLiteral("MCOD"), ColumnKind::Integer);
    int name = table.addColumn(QStringLiteral("NAME"), ColumnKind::Text, QStringLiteral("نام"));
    int debit = table.addAmountColumn(QStringLiteral("BEDH"));
    int credit = table.addAmountColumn(QStringLiteral("BEST"));
    int last = table.addColumn(QStringLiteral("LASTDAT"), ColumnKind::Date);

    // Amounts are in hundredths, so 100 means 1.00. The date stays NULL, and the new row's number
    // is returned.
    int add(qint64 k, qint64 m, const QString &n, qint64 debitCents, qint64 creditCents)
    {
        const int row = table.appendRow();
        table.setInt(row, kcod, k);
        table.setInt(row, mcod, m);
        table.setText(row, name, n);
        table.setAmountUnits(row, debit, debitCents);
        table.setAmountUnits(row, credit, creditCents);
        return row;
    }
};

} // namespace

TEST(ResultTable, KeepsTypedValuesExactly)
{
    BalanceTable b;
    const int row = b.table.appendRow();
    // A cell never set is NULL: value gives an invalid QVariant, yet amount reads 0.00. Code that
    // must tell NULL from a stored zero has to ask isNull.
    EXPECT_TRUE(b.table.isNull(row, b.debit));
    EXPECT_FALSE(b.table.value(row, b.debit).isValid());
    EXPECT_EQ(b.table.amount(row, b.debit), Decimal(0, 2));

    // Eighteen digits are more than a double holds exactly, so a detour through floating point
    // would show here.
    b.table.setAmount(row, b.debit, Decimal(999'999'999'999'999'999LL, 2));
    EXPECT_EQ(b.table.amountUnits(row, b.debit), 999'999'999'999'999'999LL);
    b.table.setAmount(row, b.credit, Decimal(5, 1)); // 0.5 -> 50 hundredths
    EXPECT_EQ(b.table.amountUnits(row, b.credit), 50);
    b.table.addAmount(row, b.credit, Decimal(125, 2));
    EXPECT_EQ(b.table.amount(row, b.credit), Decimal(175, 2));
    // 0.001 cannot be written in hundredths, and it is refused instead of being rounded to 0.00.
    EXPECT_THROW(b.table.setAmount(row, b.credit, Decimal(1, 3)), std::overflow_error);
    b.table.setAmountUnits(row, b.debit, std::numeric_limits<qint64>::max());
    // Adding 0.01 to the largest qint64 would overflow; the sum must be checked before the cell is
    // written.
    EXPECT_THROW(b.table.addAmount(row, b.debit, Decimal(1, 2)), std::overflow_error);
    EXPECT_EQ(b.table.amountUnits(row, b.debit), std::numeric_limits<qint64>::max()); // unchanged

    b.table.setDate(row, b.last, 14030229);
    // A date is one integer of year, month and day digits: 14030229 is 1403/02/29.
    EXPECT_EQ(b.table.value(row, b.last).toLongLong(), 14030229);
    EXPECT_THROW(b.table.setText(row, b.kcod, QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(b.table.amount(row, b.name), std::logic_error);
    EXPECT_THROW(b.table.isNull(5, b.name), std::out_of_range);
    // A row exists by now, so the set of columns is closed.
    EXPECT_THROW(b.table.addColumn(QStringLiteral("more"), ColumnKind::Text), std::logic_error);
}

TEST(ResultTable, SetValueConvertsOnlyWhatFits)
{
    BalanceTable b;
    const int row = b.table.appendRow();
    struct Case {
        int column;
        QVariant value;
        bool fits;
        QVariant stored;
    };
    // A value fits when nothing is lost: 12.0 and 12.00 become the integer 12, but 12.5 does not.
    // The integer 7 becomes 700 hundredths, while 12.345 has one decimal too many.
    const std::vector<Case> cases = {
        {b.kcod, QVariant(12), true, QVariant(qlonglong(12))},
        {b.kcod, QVariant(12.0), true, QVariant(qlonglong(12))}, // a code read from a DOUBLE column
        {b.kcod, QVariant(12.5), false, {}},
        {b.kcod, QVariant::fromValue(Decimal(1200, 2)), true, QVariant(qlonglong(12))},
        {b.debit, QVariant::fromValue(Decimal(12345, 2)), true, QVariant::fromValue(Decimal(12345, 2))},
        {b.debit, QVariant(qlonglong(7)), true, QVariant::fromValue(Decimal(700, 2))},
        {b.debit, QVariant::fromValue(Decimal(12345, 3)), false, {}},
        {b.name, QVariant(QStringLiteral("صندوق")), true, QVariant(QStringLiteral("صندوق"))},
        {b.last, QVariant(14030101), true, QVariant(qlonglong(14030101))},
        {b.name, QVariant(), true, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        if (!c.fits) {
            EXPECT_THROW(b.table.setValue(row, c.column, c.value), std::invalid_argument);
            continue;
        }
        b.table.setValue(row, c.column, c.value);
        const QVariant stored = b.table.value(row, c.column);
        // The invalid QVariant of the last case must clear the name written two cases earlier, as
        // the cases share one row.
        if (!c.stored.isValid()) {
            EXPECT_TRUE(b.table.isNull(row, c.column));
        } else if (c.stored.metaType() == QMetaType::fromType<Decimal>()) {
            EXPECT_EQ(stored.value<Decimal>(), c.stored.value<Decimal>());
        } else {
            EXPECT_EQ(stored, c.stored);
        }
    }
}

TEST(ResultTable, KeyIndexFindsAndMergesRows)
{
    BalanceTable b;
    b.add(1, 1, QStringLiteral("a"), 100, 0);
    b.add(1, 2, QStringLiteral("b"), 200, 0);
    b.add(1, 2, QStringLiteral("b again"), 300, 0); // a repeated key: the first row wins
    // Set after the rows were added, so the index has to be built from existing rows.
    b.table.setKeyColumns({b.kcod, b.mcod});
    EXPECT_EQ(b.table.findRow({1, 2}), 1);
    // Key values are matched in the order given to setKeyColumns. Their number must match too, or
    // findRow throws.
    EXPECT_EQ(b.table.findRow({2, 1}), -1);
    EXPECT_EQ(b.table.findRow({1, QVariant()}), -1);
    EXPECT_THROW(b.table.findRow({1}), std::invalid_argument);

    // Merging rows of a second query by key, as a trial balance build does.
    bool appended = true;
    const int existing = b.table.findOrAppendRow({1, 1}, &appended);
    EXPECT_FALSE(appended);
    b.table.addAmount(existing, b.credit, Decimal(40, 2));
    // No row has this key, so row 3 is added after rows 0 to 2 with its key cells filled in. It is
    // indexed at once, and the repeated call below finds it.
    const int fresh = b.table.findOrAppendRow({3, 7}, &appended);
    EXPECT_TRUE(appended);
    EXPECT_EQ(fresh, 3);
    EXPECT_EQ(b.table.intValue(fresh, b.mcod), 7);
    EXPECT_EQ(b.table.findOrAppendRow({3, 7}), fresh);
    EXPECT_EQ(b.table.amount(existing, b.credit), Decimal(40, 2));

    // Changing a key value moves the row in the index; removing rows renumbers.
    b.table.setInt(fresh, b.mcod, 8);
    EXPECT_EQ(b.table.findRow({3, 7}), -1);
    EXPECT_EQ(b.table.findRow({3, 8}), fresh);
    b.table.removeRow(0);
    // Row numbers held by a caller go stale on removal: the row that was 3 is now 2.
    EXPECT_EQ(b.table.findRow({3, 8}), fresh - 1);
    EXPECT_EQ(b.table.findRow({1, 1}), -1);

    // Text keys.
    b.table.setKeyColumns({b.name});
    // Row 0 was removed above, so "b again" moved from 2 to 1.
    EXPECT_EQ(b.table.findRow({QStringLiteral("b again")}), 1);
}

TEST(ResultTable, FilterAndSortMakeAViewWithoutMovingRows)
{
    BalanceTable b;
    b.add(2, 1, QStringLiteral("c"), 500, 0);
    b.add(1, 1, QStringLiteral("a"), 0, 0);
    b.add(1, 2, QStringLiteral("b"), 0, 900);
    const int nullKey = b.table.appendRow();
    // The flag means descending. The NULL key comes first, then the two rows of KCOD 1 with the
    // higher MCOD leading, then KCOD 2, which gives 3, 2, 1, 0.
    b.table.setSortOrder({{b.kcod, false}, {b.mcod, true}});
    std::vector<int> order;
    for (int i = 0; i < b.table.viewRowCount(); ++i)
        order.push_back(b.table.viewRow(i));
    EXPECT_EQ(order, (std::vector<int>{nullKey, 2, 1, 0}));
    EXPECT_EQ(b.table.viewPosition(0), 3);

    // Copied to locals so the filter captures plain numbers; the table keeps the filter and
    // applies it again after later changes.
    const int debit = b.debit, credit = b.credit;
    b.table.setFilter([debit, credit](const ResultTable &t, int row) {
        return t.amountUnits(row, debit) != 0 || t.amountUnits(row, credit) != 0;
    });
    // Row 2 has a credit and row 0 a debit. The NULL amounts of row 3 read as zero, so it is
    // hidden like row 1.
    ASSERT_EQ(b.table.viewRowCount(), 2);
    EXPECT_EQ(b.table.viewRow(0), 2);
    EXPECT_EQ(b.table.viewRow(1), 0);
    EXPECT_EQ(b.table.viewPosition(1), -1);
    EXPECT_EQ(b.table.rowCount(), 4);

    // A changed value reaches the view.
    b.table.setAmountUnits(1, b.debit, 1);
    EXPECT_EQ(b.table.viewRowCount(), 3);
    b.table.setFilter({});
    b.table.setSortOrder({});
    EXPECT_EQ(b.table.viewRow(3), 3);
}

TEST(ResultTable, ModelShowsTheViewInPlaceAndHearsRebuilds)
{
    BalanceTable b;
    ResultTableModel model(b.table);
    b.add(1, 1, QStringLiteral("صندوق"), 125050, 0);
    EXPECT_EQ(model.rowCount(), 0); // a bare append is not announced: the grid's count stays

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    {
        // Its destructor ends the rebuild, so the inner braces are needed: the single reset comes
        // at the closing one.
        ResultTableUpdate update(b.table);
        b.add(1, 2, QStringLiteral("بانک"), 0, -7500);
        const int row = b.table.appendRow();
        b.table.setDate(row, b.last, 14030105);
        EXPECT_EQ(model.rowCount(), 0); // inside a rebuild the grid sees nothing
    }
    EXPECT_EQ(resets.count(), 1);
    // Includes the row appended before the rebuild, which the model had not counted until now.
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), b.table.columnCount());
    EXPECT_EQ(model.headerData(b.name, Qt::Horizontal).toString(), QStringLiteral("نام"));
    // This column has no caption, so its field name is shown.
    EXPECT_EQ(model.headerData(b.debit, Qt::Horizontal).toString(), QStringLiteral("BEDH"));
    // Display text groups thousands and drops a trailing zero: 125050 hundredths show as 1,250.5.
    // Negative amounts stand in brackets, and NULL shows as nothing.
    EXPECT_EQ(model.data(model.index(0, b.debit)).toString(), QStringLiteral("1,250.5"));
    EXPECT_EQ(model.data(model.index(1, b.credit)).toString(), QStringLiteral("(75)"));
    EXPECT_EQ(model.data(model.index(2, b.debit)).toString(), QString());
    EXPECT_EQ(model.data(model.index(2, b.last)).toString(), QStringLiteral("1403/01/05"));
    EXPECT_EQ(model.data(model.index(0, b.debit), ResultTableModel::ExactAmountRole).value<Decimal>(),
              Decimal(125050, 2));
    // Unlike the display text, this role gives 0.00 for a NULL amount.
    EXPECT_EQ(model.data(model.index(2, b.debit), ResultTableModel::ExactAmountRole).value<Decimal>(),
              Decimal(0, 2));
    EXPECT_FALSE(model.data(model.index(0, b.name), ResultTableModel::ExactAmountRole).isValid());
    EXPECT_EQ(model.data(model.index(0, b.kcod), Qt::EditRole).toLongLong(), 1);

    model.setColumns({b.name, b.credit});
    // Sorts by a column the model no longer shows, since sort columns are table columns. MCOD 2
    // comes first, and TableRowRole leads from grid row 0 back to table row 1.
    b.table.setSortOrder({{b.mcod, true}});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("بانک"));
    EXPECT_EQ(model.data(model.index(0, 0), ResultTableModel::TableRowRole).toInt(), 1);

    // Clearing reaches the model without a ResultTableUpdate around it.
    b.table.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_EQ(b.table.columnCount(), 6); // the columns stay for the next build
}

TEST(ResultTable, TextCellsStayTheirOwnWhenNeighboursShareOrChange)
{
    ResultTable table;
    const int name = table.addColumn(QStringLiteral("NAME"), ColumnKind::Text);
    for (const QString &text : {QStringLiteral("صندوق"), QStringLiteral("صندوق"), QString(), QStringLiteral("بانک")}) {
        const int row = table.appendRow();
        // The null QString skips setText, so row 2 starts out NULL and not empty.
        if (!text.isNull())
            table.setText(row, name, text);
    }
    table.setText(0, name, QStringLiteral("تنخواه")); // the row sharing its characters keeps its own
    table.setText(2, name, QString());                // empty, not NULL
    EXPECT_EQ(table.text(0, name), QStringLiteral("تنخواه"));
    EXPECT_EQ(table.text(1, name), QStringLiteral("صندوق"));
    EXPECT_FALSE(table.isNull(2, name));
    EXPECT_EQ(table.text(2, name), QString());
    table.removeRow(1);
    EXPECT_EQ(table.text(2, name), QStringLiteral("بانک"));
    table.setSortOrder({{name, false}});
    EXPECT_EQ(table.viewRow(0), 1); // "" first, then by characters
}
