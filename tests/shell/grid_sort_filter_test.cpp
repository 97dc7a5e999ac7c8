// Sort markers, order texts and the filter row of the program's grid.
#include "shell/GridFilter.h"
#include "shell/GridHelpers.h"
#include "shell/GridSort.h"
#include "shell/PelGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

TEST(GridSort, MarkersGiveOrderTextsInMarkingOrder)
{
    // With false, click drops every other marker; with true it adds the column or flips it. A
    // column's place is fixed when it is first marked, so flipping KCOD later leaves it ahead of
    // NAME.
    SortMarkers m;
    m.click("KCOD", false);
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "KCOD Asc");
    m.click("NAME", true);
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "KCOD Asc ;NAME Asc");
    m.click("NAME", true); // up -> down
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "KCOD Asc ;NAME Desc");
    m.click("KCOD", true); // flips in place, keeps its position
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "KCOD Desc ;NAME Desc");
    m.click("MCOD", false); // a plain click leaves only that column
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "MCOD Asc");
    m.set("MCOD", SortMarker::None);
    EXPECT_EQ(gridsort::virtualTableText(m.keys()), "");
}

TEST(GridSort, FixedFirstFieldAndIndexLists)
{
    SortMarkers m;
    m.set("KCOD", SortMarker::Up);
    m.set("BEDH", SortMarker::Down);
    // The fixed field goes ahead of the marked ones as an ascending key, so NoPrint leads the
    // field list but is absent from the descending list, where BEDH is the one marked Down.
    const SortKeys k = gridsort::withFixedFirst(m.keys(), "NoPrint");
    EXPECT_EQ(gridsort::indexFieldList(k), "NoPrint; KCOD; BEDH");
    EXPECT_EQ(gridsort::indexDescendingList(k), "BEDH");
    EXPECT_EQ(gridsort::virtualTableText(k), "NoPrint Asc ;KCOD Asc ;BEDH Desc");
    EXPECT_EQ(gridsort::indexFieldList(gridsort::withFixedFirst({}, "")), "");
}

struct FilterCase {
    const char *typed;
    // Chooses the form of the condition: a Like-or-equal pair for text columns, a bare comparison
    // for number columns.
    bool isString;
    const char *text; // expected condition text, "" when skipped
};

class GridFilterText : public ::testing::TestWithParam<FilterCase> {};

TEST_P(GridFilterText, TypedTextGivesCondition)
{
    const FilterCase c = GetParam();
    const GridFilter f = gridfilter::build({{"F", QString::fromUtf8(c.typed), c.isString}});
    EXPECT_TRUE(f.error.isEmpty());
    EXPECT_EQ(f.text(), QString::fromUtf8(c.text));
}

// A quote is doubled so that it stays inside the SQL literal: ab'c becomes 'ab''c'. A trailing
// percent is not doubled in the pattern, while the equality half keeps it as typed. A lone
// operator or blanks give no condition and no error. Test names come from the index because gtest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridFilterText,
    ::testing::Values(FilterCase{"null", false, "F Is Null "}, FilterCase{"NuLL", true, "F Is Null "},
                      FilterCase{"ab'c", true, "((F Like '%ab''c%') or (F = 'ab''c'))"},
                      FilterCase{"50%", true, "((F Like '%50%') or (F = '50%'))"},
                      FilterCase{"1000", false, "F = 1000"}, FilterCase{">1000", false, "F>1000"},
                      FilterCase{"<= 5", false, "F<=5"}, FilterCase{"<>0", false, "F<>0"},
                      FilterCase{"=12", false, "F = 12"}, FilterCase{"", false, ""}, FilterCase{"   ", true, ""},
                      FilterCase{">", false, ""}, FilterCase{"علی", true, "((F Like '%علی%') or (F = 'علی'))"}),
    [](const ::testing::TestParamInfo<FilterCase> &i) { return "c" + std::to_string(i.index); });

TEST(GridFilter, NonNumberInNumberColumnIsRefusedWithMessage)
{
    // One bad field sets the error even though NAME beside it is valid, and errorField tells which
    // column it was.
    const GridFilter f = gridfilter::build({{"BEDH", "abc", false}, {"NAME", "x", true}});
    EXPECT_EQ(f.error, QString::fromUtf8("مقدار وارد شده با فيلد مطابقت ندارد"));
    EXPECT_EQ(f.errorField, "BEDH");
}

TEST(GridFilter, ConditionsMatchExactly)
{
    auto cond = [](const char *typed, bool s) { return gridfilter::build({{"F", typed, s}}).conditions.value(0); };
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet it must equal a typed 0.3 and, on the next
    // line, must not count as greater.
    EXPECT_TRUE(gridfilter::matches(cond("0.3", false), QVariant(0.1 + 0.2)));
    EXPECT_FALSE(gridfilter::matches(cond(">0.3", false), QVariant(0.1 + 0.2)));
    // Grouping commas do not take part in the comparison, nor do the slashes of a date below, so
    // 1403/05/01 is compared as 14030501.
    EXPECT_TRUE(gridfilter::matches(cond(">=12,500", false), QVariant(12500)));
    EXPECT_TRUE(gridfilter::matches(cond("1403/05/01", false), QVariant(14030501)));
    EXPECT_TRUE(gridfilter::matches(cond("<۱۲۰", false), QVariant(119)));
    EXPECT_TRUE(gridfilter::matches(cond("<-5", false), QVariant(-10.5)));
    EXPECT_FALSE(gridfilter::matches(cond("<-5", false), QVariant(QMetaType(QMetaType::Double))));
    EXPECT_TRUE(gridfilter::matches(cond("null", false), QVariant()));
    // The Like half finds 50 anywhere in the value; the digits must still be adjacent, so 5 0
    // fails.
    EXPECT_TRUE(gridfilter::matches(cond("50%", true), QVariant("a 50 b")));
    EXPECT_TRUE(gridfilter::matches(cond("50%", true), QVariant("50%")));
    EXPECT_FALSE(gridfilter::matches(cond("50%", true), QVariant("5 0")));
    // Comparable numbers give -1, 0 or 1. The exponent form is not taken as decimal text, so the
    // answer is 2 and not the 1 that 1000 against 1 would give.
    EXPECT_EQ(gridfilter::compareDecimalText("1e3", "1"), 2);
    EXPECT_EQ(gridfilter::compareDecimalText("-0", "0.000"), 0);
    // These have 20 and 21 digits: as doubles both round to 1e20 and would look equal, so the
    // digits themselves have to be compared.
    EXPECT_EQ(gridfilter::compareDecimalText("99999999999999999999", "100000000000000000000"), -1);
}

namespace {

// KCOD, NAME, BEDH rows.
QStandardItemModel *accountsModel(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 3, parent);
    const char *fields[] = {"KCOD", "NAME", "BEDH"};
    // Field names live in the header's UserRole, apart from the caption; markers and filters name
    // their columns by them.
    for (int c = 0; c < 3; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    m->setHeaderData(0, Qt::Horizontal, QString::fromUtf8("کل"));
    // The two rows with KCOD 10 let a second sort key show its effect, and the two بانک rows
    // differ in BEDH so that a number condition can separate them.
    struct R { int k; const char *n; double b; } rows[] = {
        {30, "بانک ملت", 500}, {10, "صندوق", 1500.25}, {20, "بانک ملی", 0}, {10, "اسناد", 99},
    };
    for (const R &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(r.k), QVariant(QString::fromUtf8(r.n)), QVariant(r.b)}) {
            auto *it = new QStandardItem;
            // The values keep their int and double types, so 500 sorts before 1500.25; as text it
            // would be the other way round.
            it->setData(v, Qt::EditRole);
            items << it;
        }
        m->appendRow(items);
    }
    return m;
}

QList<int> column0(PelGrid &g)
{
    QList<int> v;
    for (int r = 0; r < g.proxy()->rowCount(); ++r)
        v << g.proxy()->index(r, 0).data(Qt::EditRole).toInt();
    return v;
}

} // namespace

TEST(PelGridTest, SortsByMarkersAndRestoresNaturalOrder)
{
    PelGrid g;
    g.setModel(accountsModel(&g));
    g.sortMarkers().set("KCOD", SortMarker::Up);
    g.sortMarkers().set("BEDH", SortMarker::Down);
    EXPECT_EQ(gridhelpers::sortVirtualTable(&g), "KCOD Asc ;BEDH Desc");
    EXPECT_EQ(column0(g), (QList<int>{10, 10, 20, 30}));
    // Both leading rows show KCOD 10, so only BEDH tells whether the descending second key put
    // 1500.25 ahead of 99.
    EXPECT_DOUBLE_EQ(g.proxy()->index(0, 2).data(Qt::EditRole).toDouble(), 1500.25);
    g.sortMarkers().clear();
    gridhelpers::sortVirtualTable(&g);
    EXPECT_EQ(column0(g), (QList<int>{30, 10, 20, 10}));
}

TEST(PelGridTest, FixedFirstFieldLeadsAndClosedDatasetRefuses)
{
    PelGrid g;
    g.setModel(accountsModel(&g));
    g.sortMarkers().set("KCOD", SortMarker::Down);
    QString fields, desc;
    ASSERT_TRUE(gridhelpers::sortClientDataset(&g, "BEDH", &fields, &desc));
    EXPECT_EQ(fields, "BEDH; KCOD");
    EXPECT_EQ(desc, "KCOD");
    // BEDH ascending runs 0, 99, 500, 1500.25, which gives these KCOD values; KCOD would decide
    // only between equal BEDH.
    EXPECT_EQ(column0(g), (QList<int>{20, 10, 30, 10}));

    PelGrid empty;
    QString order = "unchanged";
    EXPECT_FALSE(gridhelpers::sortByMarkers(&empty, "", &order));
    EXPECT_EQ(order, "unchanged");
    EXPECT_EQ(gridhelpers::inactiveTableMessage(), QString::fromUtf8("جدول غير فعال است."));
}

TEST(PelGridTest, TitleClickChangesMarkersAndHeaderShowsThem)
{
    PelGrid g;
    g.setModel(accountsModel(&g));
    int changes = 0;
    QObject::connect(&g, &PelGrid::sortMarkingChanged, [&] { ++changes; });
    // Emitting the header's signal stands in for a mouse click, with no need for the header to be
    // laid out on screen.
    emit g.view()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(g.sortMarkers().marker("NAME"), SortMarker::Up);
    gridhelpers::sortVirtualTable(&g);
    EXPECT_TRUE(g.proxy()->headerData(1, Qt::Horizontal).toString().endsWith(QString::fromUtf8(" ▲")));
    EXPECT_EQ(g.proxy()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("کل"));
}

TEST(PelGridTest, FilterRowFiltersLoadedRowsAndClearingSwitchesOff)
{
    PelGrid g;
    g.setModel(accountsModel(&g));
    g.setFilterRowVisible(true);
    g.setFilterText("NAME", QString::fromUtf8("بانک"));
    g.setFilterText("BEDH", ">100");
    // The name leaves rows 30 and 20; of their BEDH values 500 passes >100 and 0 does not, so one
    // row remains.
    GridFilter f = gridhelpers::applyFilter(&g);
    EXPECT_EQ(f.text(), QString::fromUtf8("((NAME Like '%بانک%') or (NAME = 'بانک')) And BEDH>100"));
    EXPECT_EQ(column0(g), (QList<int>{30}));

    g.setFilterText("BEDH", "abc"); // refused: the filter stays
    // The refused field also keeps the NAME condition from being applied alone, which would have
    // brought row 20 back.
    f = gridhelpers::applyFilter(&g);
    EXPECT_FALSE(f.error.isEmpty());
    EXPECT_EQ(column0(g), (QList<int>{30}));

    g.setFilterText("NAME", "");
    g.setFilterText("BEDH", "");
    f = gridhelpers::applyFilter(&g);
    EXPECT_TRUE(f.isEmpty());
    // Four rows would also fit a filter that matches everything, so the switch itself is checked.
    EXPECT_FALSE(g.proxy()->isFiltered());
    EXPECT_EQ(g.proxy()->rowCount(), 4);
}
