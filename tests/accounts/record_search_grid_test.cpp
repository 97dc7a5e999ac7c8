// The search window over a report's rows in memory: the same conditions as
// the database search on the grid's rows (letter forms, quotes and "%"
// literal, numbers exact, "and" before "or"), and the found row made the
// grid's current one.
#include "accounts/LocalRecordSearch.h"
#include "accounts/RecordSearchWindow.h"
#include "data/results/ResultTable.h"
#include "data/results/ResultTableModel.h"
#include "shell/NavigableDataset.h"
#include "shell/PelGrid.h"
#include "tests/common/MessageLog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A report grid names its columns by their captions.
const QString Code = u"كد كل"_s, Name = u"نام حساب"_s, Balance = u"مانده"_s;

// The navigator of a report window's result: rows in memory.
class RowsInMemory : public NavigableDataset {
public:
    using NavigableDataset::NavigableDataset;
    // Fixed answers of an open, browsing dataset that is neither empty nor at an end. The moves do
    // nothing, as the tests read the position from the grid.
    bool isOpen() const override { return true; }
    State state() const override { return State::Browse; }
    bool atFirst() const override { return false; }
    bool atLast() const override { return false; }
    bool isEmpty() const override { return false; }
    // Tells the search that the rows are held in memory; this fixture opens no database.
    bool isClientDataset() const override { return true; }
    void first() override {}
    void prior() override {}
    void next() override {}
    void last() override {}
    void append() override {}
    void edit() override {}
    void post() override {}
    void cancel() override {}
    void deleteRecord() override {}
    void refresh() override {}
};

// Builds a small report: rows in a ResultTable, shown through a model in a PelGrid. Conditions are
// tested directly with matchRows() on the grid, and the window by binding it to the same grid and
// searching.
class RecordSearchGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.addColumn(u"KCOD"_s, results::ColumnKind::Integer, Code);
        table.addColumn(u"NAME"_s, results::ColumnKind::Text, Name);
        table.addAmountColumn(u"MANDE"_s, Balance);
        // Amounts are given in hundredths: 150000 is the 1500 searched for below, and -2500 is
        // -25.
        const struct {
            qint64 code;
            QString name;
            qint64 cents;
        } data[] = {{1101, u"صندوق ريالي"_s, 150000}, {1102, u"بانک ملي"_s, -2500},
                    {1103, u"O'Brien 50% سهم"_s, 0}, {1104, u"O'Brien 50 سهم"_s, 150000}};
        for (const auto &r : data) {
            const int i = table.appendRow();
            table.setInt(i, 0, r.code);
            table.setText(i, 1, r.name);
            table.setAmountUnits(i, 2, r.cents);
        }
        // Announces the finished rows once, after the last is filled.
        table.notifyChanged();
        window.setObjectName(u"H31C"_s);
        grid = new PelGrid(&window);
        grid->setObjectName(u"DBGrid1"_s);
        grid->setModel(&model);
        // Comes last because the window is searched for its grid, which needs its name and model
        // by then.
        ASSERT_TRUE(search.bindTo(SearchStart{&rows, &window, {}, false, false}));
    }
    // Codes of the found rows.
    QList<qint64> found(const QList<SearchCondition> &conditions, const QString &all = {})
    {
        RecordSearchRequest r;
        r.fields = recordsearch::fieldsOfGrid(*grid);
        r.conditions = conditions;
        r.allColumnsText = all;
        const LocalSearchOutcome o = recordsearch::matchRows(r, *grid);
        // A refused condition also yields no rows, so the error is checked to keep an empty answer
        // meaning "nothing matched".
        EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
        QList<qint64> codes;
        for (int row : o.rows)
            codes << model.data(model.index(row, 0), Qt::EditRole).toLongLong();
        return codes;
    }

    testsupport::MessageLog log;
    // The model refers to the table, so the table is declared first and outlives it. The search
    // window comes last and is destroyed before the grid and rows it is bound to.
    results::ResultTable table;
    results::ResultTableModel model{table};
    RowsInMemory rows;
    QWidget window;
    PelGrid *grid = nullptr;
    RecordSearchWindow search;
};

} // namespace

TEST_F(RecordSearchGridTest, ConditionsOnRowsInMemory)
{

    struct Case {
        // On text, Equal means "contains": the word for bank finds the longer name of 1102. A true
        // fourth value joins a condition to the earlier ones with "or", otherwise "and" applies
        // and binds tighter. For 1102 or (1103 and > 0), row 1102 is found despite its balance of
        // -25; grouped the other way, nothing would be.
        QList<SearchCondition> conditions;
        // Text looked for in all columns. Together with conditions both must hold: the word is in
        // 1103 and 1104, and "less than 1104" leaves 1103.
        QString all;
        QList<qint64> expected;
    } cases[] = {
        {{{Name, SearchOperator::Equal, u"بانك"_s}}, {}, {1102}},                 // Arabic kaf typed
        {{{Name, SearchOperator::Equal, u"صندوق ریالی"_s}}, {}, {1101}},          // Persian yeh typed
        {{{Name, SearchOperator::Equal, u"O'Brien 50%"_s}}, {}, {1103}},
        {{{Name, SearchOperator::NotEqual, u"O'Brien"_s}}, {}, {1101, 1102}},
        {{{Balance, SearchOperator::Less, u"0"_s}}, {}, {1102}},
        {{{Balance, SearchOperator::Equal, u"۱٬۵۰۰"_s}}, {}, {1101, 1104}},          // Persian digits and separator
        {{{Code, SearchOperator::Equal, u"1101"_s},
          {Code, SearchOperator::Equal, u"1104"_s, true},
          {Balance, SearchOperator::Greater, u"0"_s, false}}, {}, {1101, 1104}},   // 1101 or (1104 and > 0)
        {{{Code, SearchOperator::Equal, u"1102"_s},
          {Code, SearchOperator::Equal, u"1103"_s, true},
          {Balance, SearchOperator::Greater, u"0"_s, false}}, {}, {1102}},
        {{}, u"1500"_s, {1101, 1104}},                                                  // a number: number columns only
        {{}, u"سهم"_s, {1103, 1104}},
        {{{Code, SearchOperator::Less, u"1104"_s}}, u"سهم"_s, {1103}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.conditions, c.all), c.expected)
            << (c.conditions.isEmpty() ? c.all.toStdString() : c.conditions.first().value.toStdString());

    RecordSearchRequest bad;
    bad.fields = recordsearch::fieldsOfGrid(*grid);
    // Text that is no number cannot be compared with an amount, so this is reported as an error
    // instead of finding nothing.
    bad.conditions = {{Balance, SearchOperator::Equal, u"12'3"_s}};
    EXPECT_FALSE(recordsearch::matchRows(bad, *grid).error.isEmpty());
}

TEST_F(RecordSearchGridTest, FoundRowBecomesTheGridsCurrentRow)
{
    // No database table stands behind rows in memory.
    EXPECT_EQ(search.searchedTable(), QString());
    // The choice carries the column's caption as its data, which is how a report's fields are told
    // apart.
    search.fieldChoice1->setCurrentIndex(search.fieldChoice1->findData(Name));
    search.valueEdit1->setText(u"O'Brien"_s);
    search.search();
    ASSERT_EQ(search.resultModel()->rowCount(), 2);
    QTableView *view = search.resultGrid->view();
    // The hits are 1103 and 1104. The second, at index 1 of the results, is row 3 of the report,
    // so the jump has to translate between the two.
    view->setCurrentIndex(view->model()->index(1, 0));
    search.jumpToCurrent(false);
    EXPECT_EQ(grid->view()->currentIndex().row(), 3);

    search.valueEdit1->setText(u"بانک"_s); // one row: the grid goes there
    search.search();
    EXPECT_EQ(grid->view()->currentIndex().row(), 1);

    // Cleared so that last() can only be the message of the failed search.
    log.clear();
    search.valueEdit1->setText(u"ناموجود"_s);
    search.search();
    EXPECT_EQ(log.last().text, u"مشخصات مذكور پيدا نشد"_s);
}
