// The report builder over the detail accounts: look-up columns from their
// own tables, grouping with an aggregate per column, the column lists and
// their move buttons, the spreadsheet of the result and the window's keys.
#include "printing/ReportBuilder.h"
#include "printing/ReportBuilderWindow.h"
#include "shell/MessageDialog.h"
#include "data/fb/Queries.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"
#include "tests/common/ZipEntries.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The apostrophe, the semicolon and the dashes would break or cut short a statement with this text
// pasted into it. Person 502 bears it as a name, and the keyboard test types it as a condition
// value, sending the first letter "O" apart from the rest.
const QString Hostile = u"O'Neil; DROP TABLE PERSON --"_s;

// Fixture with a small company of four persons. The helpers address a column by its index in the
// builder's field list; the windows keep the same index under Qt::UserRole in their list entries,
// so an entry is still found after it has been moved.
class ReportBuilderListsTest : public ::testing::Test {
protected:
    // The rows are chosen so that a missing look-up and a missing amount both occur: only person
    // 501 has a TCOD, and person 503 has no ETEB. KCOD 1101 holds one person, 1102 the other
    // three.
    void SetUp() override
    {
        auto &c = company.company();
        c.execute(u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"_s);
        c.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"_s);
        c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')"_s);
        c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'موقت')"_s);
        c.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'صندوق ریالی')"_s);
        c.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت')"_s);
        c.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 2, 'بانک صادرات')"_s);
        c.execute(u"INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1102, 1, 10, 'شعبه مرکزی')"_s);
        c.execute(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')"_s);
        // A tcod of 0 is stored as null, so such a person matches no TFSL row. The values are
        // bound, which lets the name with the apostrophe go in unchanged.
        const auto person = [&](int code, const QString &name, int kcod, int mcod, int tcod, const QVariant &eteb) {
            c.execute(u"INSERT INTO PERSON (CODE, NAME, KCOD, MCOD, TCOD, ETEB, ATTR) VALUES (?, ?, ?, ?, ?, ?, 1)"_s,
                      {code, name, kcod, mcod, tcod ? QVariant(tcod) : QVariant(), eteb});
        };
        // Amounts are given as text so that the cents arrive exactly. Per KCOD they add up to
        // 100.50 for 1101 and to 200.25 + 50.00 = 250.25 for 1102; the grouping tests rely on
        // these sums.
        person(500, u"علی"_s, 1101, 1, 0, u"100.50"_s);
        person(501, u"رضا"_s, 1102, 1, 10, u"200.25"_s);
        person(502, Hostile, 1102, 1, 0, u"50.00"_s);
        person(503, u"مریم"_s, 1102, 2, 0, QVariant());
        // The inserts went straight to the database, past the dataset, so it is refreshed before a
        // builder or a window reads it.
        company.dm().person.refresh();
    }
    // Makes a new builder from the person dataset on every call; field() and label() go through it
    // too, so no state is kept between calls.
    ReportBuilder builder() const { return ReportBuilder::forDataset(company.dm().person); }
    // Finds a field by name regardless of case and gives its index, the number that build() takes
    // for columns, sorting and groups.
    int field(const QString &name) const
    {
        const QList<ReportField> fields = builder().fields();
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        // An unknown name gives -1, which is no valid index. Tests that depend on a look-up field
        // check for this first.
        return -1;
    }
    // Conditions name their field by this label, not by index. For an unknown name value(-1)
    // yields a default field, so the label is empty instead of the access failing.
    QString label(const QString &name) const { return builder().fields().value(field(name)).label; }
    // The rows of a statement as trimmed texts (null: "-").
    QList<QStringList> rowsOf(const ReportBuilderQuery &q)
    {
        // Runs the statement with its bound parameters, so a test checks what the database returns
        // and not only the text of the SQL.
        QList<QStringList> out;
        for (const QVariantList &row : fb::queryRows(company.dm().DB, q.sql, q.params)) {
            QStringList cells;
            for (const QVariant &v : row) {
                // Null is tested first and gets its own mark, which keeps it apart from an empty
                // text.
                if (v.isNull())
                    cells << u"-"_s;
                else if (const auto d = fb::toDecimal(v); d && v.typeId() >= QMetaType::User)
                    cells << d->toString();
                else
                    cells << v.toString().trimmed();
            }
            out << cells;
        }
        return out;
    }
    // The entry of `name` in a column list.
    QListWidgetItem *entry(QListWidget *list, const QString &name) const
    {
        // Compares the stored field index and not the row, because the move buttons change the
        // rows. The result is null when nothing matches, and the callers use it unchecked, so a
        // name must exist in the list.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == field(name))
                return list->item(i);
        return nullptr;
    }
    // Leaves only `names` checked in the column list, in its order.
    void keepColumns(ReportBuilderWindow &w, const QStringList &names) const
    {
        // Visits every entry, so earlier check marks do not survive. The order of `names` has no
        // effect; the columns stay in the order of the list.
        for (int i = 0; i < w.columnList()->count(); ++i) {
            QListWidgetItem *e = w.columnList()->item(i);
            bool keep = false;
            for (const QString &n : names)
                keep = keep || e->data(Qt::UserRole).toInt() == field(n);
            // Changing the check state also makes the window update its sort and group lists, so
            // these are already adjusted when this helper returns.
            e->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Reads the cells as the window shows them. A cell without an item gives an empty text, and
    // amounts come without trailing zeros ("100.5"), unlike in rowsOf().
    QStringList resultRow(const ReportBuilderWindow &w, int row) const
    {
        QStringList cells;
        for (int c = 0; c < w.result()->columnCount(); ++c)
            cells << (w.result()->item(row, c) ? w.result()->item(row, c)->text() : QString());
        return cells;
    }

    // Mutable so that const helpers such as builder() can use it as a non-const object. GoogleTest
    // makes a new fixture for each test, so changes made by one test do not reach another through
    // this member.
    mutable testsupport::OpenCompany company;
};

TEST_F(ReportBuilderListsTest, LookupColumnsShowTheNamesOfTheirTablesAndTakeConditions)
{
    // An index of -1 must not reach build(), so the test stops here if the dataset does not offer
    // the look-up fields.
    ASSERT_GE(field(u"MOINNAME"_s), 0);
    ASSERT_GE(field(u"TFSLNAME"_s), 0);
    const ReportBuilder b = builder();
    const QList<ReportColumnChoice> columns = {{field(u"CODE"_s)}, {field(u"MOINNAME"_s)}, {field(u"TFSLNAME"_s)}};
    // The arguments are the columns, the conditions and the sort fields. Sorting on CODE fixes the
    // row order, without which the comparison below could fail by chance.
    ReportBuilderQuery q = b.build(columns, {}, {field(u"CODE"_s)});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    // Persons 500, 502 and 503 have no TCOD and still appear, with a null name: a look-up that
    // finds nothing must not drop the row.
    EXPECT_EQ(rowsOf(q), (QList<QStringList>{{u"500"_s, u"صندوق ریالی"_s, u"-"_s},
                                             {u"501"_s, u"بانک ملت"_s, u"شعبه مرکزی"_s},
                                             {u"502"_s, u"بانک ملت"_s, u"-"_s},
                                             {u"503"_s, u"بانک صادرات"_s, u"-"_s}}));
    struct Case {
        QString relation, value;
        QList<QStringList> codes;
    };
    // The first relation finds a part of the name (501 and 502 share one MOIN row), "=" needs the
    // whole name, and the last one takes * as a wildcard. The two values containing SQL match no
    // name and so give no rows.
    const Case cases[] = {
        {u"شامل"_s, u"ملت"_s, {{u"501"_s}, {u"502"_s}}},
        {u"="_s, u"بانک صادرات"_s, {{u"503"_s}}},
        {u"="_s, u"x' OR '1'='1"_s, {}},
        {u"شامل"_s, u"'); DELETE FROM MOIN; --"_s, {}},
        {u"شبيه"_s, u"صندوق*"_s, {{u"500"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.relation + u' ' + c.value).toStdString());
        ReportCondition cond;
        // The condition is set on the name shown by the look-up while only CODE is listed, so the
        // joined table has to be available to the condition as well.
        cond.fieldLabel = label(u"MOINNAME"_s);
        cond.relation = c.relation;
        cond.value = c.value;
        q = b.build({{field(u"CODE"_s)}}, {cond}, {field(u"CODE"_s)});
        ASSERT_TRUE(q.ok) << q.message.toStdString();
        // The value must travel as a bound parameter. If it stood in the statement text, its
        // quotes would become part of the SQL.
        EXPECT_FALSE(q.sql.contains(c.value));
        EXPECT_EQ(rowsOf(q), c.codes);
    }
    // Sorted on a name that is not listed: its table is joined for the order.
    q = b.build({{field(u"CODE"_s)}}, {}, {field(u"MOINNAME"_s), field(u"CODE"_s)});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    // 501 and 502 share the same MOIN name, so the second sort field, CODE, decides between them.
    EXPECT_EQ(rowsOf(q), (QList<QStringList>{{u"503"_s}, {u"501"_s}, {u"502"_s}, {u"500"_s}}));
    // The three rows inserted in SetUp are still there, so the DELETE inside one of the values was
    // compared as text and not run.
    EXPECT_EQ(fb::queryRows(company.dm().DB, u"SELECT COUNT(*) FROM MOIN"_s).front().value(0).toInt(), 3);
}

TEST_F(ReportBuilderListsTest, LookupTablesAreJoinedOncePerKeyUnderNumberedAliases)
{
    // A look-up is given as its table, two lists of key fields and the field to show. This one and
    // kollKind differ only in the field shown, so they can share one join; moin has another table
    // and a key of two parts.
    const ReportLookup koll{u"KOLL"_s, {u"KCOD"_s}, {u"KCOD"_s}, u"NAME"_s};
    ReportLookup kollKind = koll;
    kollKind.resultField = u"FTYPE"_s;
    const ReportLookup moin{u"MOIN"_s, {u"KCOD"_s, u"MCOD"_s}, {u"KCOD"_s, u"MCOD"_s}, u"NAME"_s};
    // Built from a list of fields written out here instead of from the dataset, so the expected
    // aliases depend on these four fields alone.
    const ReportBuilder b(u"PERSON"_s, {{u"CODE"_s, u"كد"_s, ReportFieldKind::Number, {}},
                                        {u"KNAME"_s, u"نام كل"_s, ReportFieldKind::Text, koll},
                                        {u"KKIND"_s, u"نوع كل"_s, ReportFieldKind::Text, kollKind},
                                        {u"MNAME"_s, u"نام معين"_s, ReportFieldKind::Text, moin}});
    const ReportBuilderQuery q = b.build({{0}, {1}, {2}, {3}}, {}, {0});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    // Three look-up columns need two joins: both KOLL columns read from ALIAS_1, and MOIN gets
    // ALIAS_2. The FLD numbers follow the column positions counted from 0, so the first look-up
    // column is FLD1.
    EXPECT_EQ(q.sql.count(u"LEFT JOIN"_s), 2);
    EXPECT_TRUE(q.sql.contains(u"ALIAS_1.NAME AS FLD1, ALIAS_1.FTYPE AS FLD2, ALIAS_2.NAME AS FLD3"_s))
        << q.sql.toStdString();
    // Both parts of the key must be in the join. On KCOD alone a person of 1102 would match two
    // MOIN rows and be listed twice.
    EXPECT_TRUE(q.sql.contains(u"LEFT JOIN MOIN ALIAS_2 ON ALIAS_2.KCOD = PERSON.KCOD AND ALIAS_2.MCOD = PERSON.MCOD"_s));
    EXPECT_EQ(rowsOf(q).first(), (QStringList{u"500"_s, u"صندوق"_s, u"دائم"_s, u"صندوق ریالی"_s}));

    // A look-up whose identifiers are no plain names is refused, before any query.
    ReportLookup hostile = koll;
    // Table and field names cannot be bound as parameters, so they have to be checked before they
    // become part of the statement.
    hostile.table = u"KOLL K ON 1=1; DELETE FROM PERSON; --"_s;
    const ReportBuilder bad(u"PERSON"_s, {{u"CODE"_s, u"كد"_s, ReportFieldKind::Number, {}},
                                          {u"KNAME"_s, u"نام كل"_s, ReportFieldKind::Text, hostile}});
    const ReportBuilderQuery refused = bad.build({{0}, {1}}, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, ReportBuilder::badConditionsText());
    // Here the look-up is not a listed column and is reached only through the condition; build()
    // must refuse it on that path too.
    ReportCondition onIt;
    onIt.fieldLabel = u"نام كل"_s;
    onIt.value = u"x"_s;
    EXPECT_FALSE(bad.build({{0}}, {onIt}).ok);
}

TEST_F(ReportBuilderListsTest, GroupingGivesOneExactRowPerGroupInGroupOrder)
{
    const ReportBuilder b = builder();
    // Each choice is a field index, whether it is grouped on, and otherwise the aggregate. The
    // sort on NAME is passed although NAME is only counted; the statement still works and the
    // groups come in KCOD order.
    ReportBuilderQuery q = b.build({{field(u"KCOD"_s), true},
                                    {field(u"ETEB"_s), false, ReportAggregate::Sum},
                                    {field(u"NAME"_s), false, ReportAggregate::Count},
                                    {field(u"CODE"_s), false, ReportAggregate::Maximum},
                                    {field(u"MCOD"_s), false, ReportAggregate::Minimum}},
                                   {}, {field(u"NAME"_s)});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    // Counting turns the text column NAME into a number, while the sum of an amount stays an
    // amount. The kinds therefore describe the results and not the source fields.
    EXPECT_EQ(q.resultKinds, (QList<ReportFieldKind>{ReportFieldKind::Number, ReportFieldKind::Amount,
                                                     ReportFieldKind::Number, ReportFieldKind::Number,
                                                     ReportFieldKind::Number}));
    // Group 1102 has the persons 501, 502 and 503: the sum skips the null amount and gives 250.25,
    // the count is 3, the highest code 503 and the lowest MCOD 1.
    EXPECT_EQ(rowsOf(q), (QList<QStringList>{{u"1101"_s, u"100.50"_s, u"1"_s, u"500"_s, u"1"_s},
                                             {u"1102"_s, u"250.25"_s, u"3"_s, u"503"_s, u"1"_s}}));
    // Grouped on a look-up name and on the code, the groups in the order asked for.
    q = b.build({{field(u"KCOD"_s), true}, {field(u"MOINNAME"_s), true},
                 {field(u"ETEB"_s), false, ReportAggregate::Sum}},
                {}, {}, {field(u"MOINNAME"_s), field(u"KCOD"_s)});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    // The fourth argument of build() orders the groups, here by name before code, although KCOD is
    // the first column. The group of person 503 holds only a null amount, so its sum is null and
    // not 0.
    EXPECT_EQ(rowsOf(q), (QList<QStringList>{{u"1102"_s, u"بانک صادرات"_s, u"-"_s},
                                             {u"1102"_s, u"بانک ملت"_s, u"250.25"_s},
                                             {u"1101"_s, u"صندوق ریالی"_s, u"100.50"_s}}));
}

TEST_F(ReportBuilderListsTest, GroupingControlsFollowTheListsAndBuildTheGroupedList)
{
    testsupport::MessageLog log;
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    EXPECT_EQ(log.count(), 0);
    // The window is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the panel would appear together with the window.
    EXPECT_FALSE(w.aggregatePanel()->isVisibleTo(&w));
    keepColumns(w, {u"KCOD"_s, u"NAME"_s, u"ETEB"_s});
    // A column that is not listed can be neither sorted nor grouped on.
    EXPECT_FALSE(entry(w.groupList(), u"CODE"_s)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(entry(w.sortList(), u"CODE"_s)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(entry(w.groupList(), u"NAME"_s)->flags() & Qt::ItemIsEnabled);

    entry(w.groupList(), u"KCOD"_s)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.aggregatePanel()->isVisibleTo(&w));
    ASSERT_EQ(w.aggregatedList()->count(), 2); // the listed, ungrouped columns
    EXPECT_EQ(w.aggregatedList()->currentRow(), 0);
    // The panel follows the order of the column list, where NAME stands before ETEB; the rows 0
    // and 1 used below depend on that.
    EXPECT_EQ(w.aggregatedList()->item(0)->text(), label(u"NAME"_s));
    // A text column is counted only.
    EXPECT_FALSE(w.aggregateChoice()->isEnabled());
    EXPECT_EQ(w.aggregateChoice()->currentIndex(), 0);
    w.aggregatedList()->setCurrentRow(1);
    EXPECT_TRUE(w.aggregateChoice()->isEnabled());
    w.aggregateChoice()->setCurrentIndex(1); // sum
    // The chosen aggregate is kept as a letter on the entry of the group list, one role after the
    // field index.
    EXPECT_EQ(entry(w.groupList(), u"ETEB"_s)->data(Qt::UserRole + 1).toString(), u"S"_s);
    // Leaving the column and coming back shows that the choice belongs to the column: the box must
    // show the sum again and not what the text column had.
    w.aggregatedList()->setCurrentRow(0);
    w.aggregatedList()->setCurrentRow(1);
    EXPECT_EQ(w.aggregateChoice()->currentText(), u"محاسبه مجموع"_s);
    // A sort entry is not used while grouping.
    entry(w.sortList(), u"NAME"_s)->setCheckState(Qt::Checked);

    ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
    ASSERT_EQ(w.result()->rowCount(), 2);
    // The columns in list order: the count of names, the code, the sum.
    EXPECT_EQ(resultRow(w, 0), (QStringList{u"1"_s, u"1101"_s, u"100.5"_s}));
    // Group 1102 has three names and 200.25 + 50.00; the null amount of person 503 adds nothing.
    EXPECT_EQ(resultRow(w, 1), (QStringList{u"3"_s, u"1102"_s, u"250.25"_s}));

    // Unlisting the grouped column ends the grouping.
    entry(w.columnList(), u"KCOD"_s)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(entry(w.groupList(), u"KCOD"_s)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.aggregatePanel()->isVisibleTo(&w));
    ASSERT_TRUE(w.createReport());
    // Without a group the report lists the persons one by one again, hence four rows instead of
    // two.
    EXPECT_EQ(w.result()->rowCount(), 4);
}

TEST_F(ReportBuilderListsTest, SelectAllAndClearAllKeepTheListsTogether)
{
    testsupport::MessageLog log;
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    // Counts the entries in a given check state. With enabledOnly set, an entry must also be
    // enabled, which tells an unchecked entry from one that cannot be used.
    const auto count = [](QListWidget *list, Qt::CheckState state, bool enabledOnly) {
        int n = 0;
        for (int i = 0; i < list->count(); ++i)
            n += list->item(i)->checkState() == state && (!enabledOnly || (list->item(i)->flags() & Qt::ItemIsEnabled));
        return n;
    };
    const int fields = w.columnList()->count();
    w.checkAll(w.sortList(), true);
    w.checkAll(w.groupList(), true);
    EXPECT_EQ(count(w.groupList(), Qt::Checked, true), fields);
    // The panel depends on a group being checked, not on columns being left to aggregate: here
    // every column is grouped and it still shows.
    EXPECT_TRUE(w.aggregatePanel()->isVisibleTo(&w));
    // Clearing the columns clears and disables the other two lists.
    w.checkAll(w.columnList(), false);
    EXPECT_EQ(count(w.columnList(), Qt::Unchecked, false), fields);
    EXPECT_EQ(count(w.sortList(), Qt::Unchecked, false), fields);
    EXPECT_EQ(count(w.groupList(), Qt::Unchecked, false), fields);
    // All entries are unchecked by the line above, so finding no enabled one among them means the
    // whole group list is disabled.
    EXPECT_EQ(count(w.groupList(), Qt::Unchecked, true), 0);
    EXPECT_FALSE(w.aggregatePanel()->isVisibleTo(&w));
    // Select all in a disabled list checks nothing; in the columns it enables the others.
    w.checkAll(w.sortList(), true);
    EXPECT_EQ(count(w.sortList(), Qt::Checked, false), 0);
    entry(w.columnList(), u"NAME"_s)->setCheckState(Qt::Checked);
    w.checkAll(w.sortList(), true);
    // NAME is the only column listed at this point, so its sort entry is the only one that select
    // all may check.
    EXPECT_EQ(count(w.sortList(), Qt::Checked, false), 1);
    w.checkAll(w.columnList(), true);
    EXPECT_EQ(count(w.columnList(), Qt::Checked, false), fields);
    // Listing the columns again enables their group entries but does not bring back the check
    // marks they had before.
    EXPECT_EQ(count(w.groupList(), Qt::Unchecked, true), fields);
    w.checkAll(w.sortList(), false);
    EXPECT_EQ(count(w.sortList(), Qt::Checked, false), 0);
}

TEST_F(ReportBuilderListsTest, MoveButtonsFollowTheSelectionAndOrderTheColumns)
{
    testsupport::MessageLog log;
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    QListWidget *list = w.columnList();
    const QList<QPushButton *> b = w.moveButtons(list); // first, previous, next, last
    ASSERT_EQ(b.size(), 4);
    // Reads the buttons anew at each call, so the same lambda serves after every change of the
    // selection.
    const auto states = [&] {
        return QList<bool>{b[0]->isEnabled(), b[1]->isEnabled(), b[2]->isEnabled(), b[3]->isEnabled()};
    };
    // With no current row there is nothing to move, so all four are disabled. On the first row
    // only the two moves down remain, on the last row only the two moves up.
    EXPECT_EQ(states(), (QList<bool>{false, false, false, false}));
    list->setCurrentRow(0);
    EXPECT_EQ(states(), (QList<bool>{false, false, true, true}));
    list->setCurrentRow(2);
    EXPECT_EQ(states(), (QList<bool>{true, true, true, true}));
    list->setCurrentRow(list->count() - 1);
    EXPECT_EQ(states(), (QList<bool>{true, true, false, false}));

    // The name to the front, the code one step back.
    list->setCurrentItem(entry(list, u"NAME"_s));
    b[0]->click();
    EXPECT_EQ(list->item(0), entry(list, u"NAME"_s));
    list->setCurrentItem(entry(list, u"CODE"_s));
    const int at = list->currentRow();
    b[2]->click();
    EXPECT_EQ(list->row(entry(list, u"CODE"_s)), at + 1);
    // The entry is not selected again between the two clicks. This works only if the selection
    // moves along with the entry.
    b[1]->click();
    EXPECT_EQ(list->row(entry(list, u"CODE"_s)), at);
    list->setCurrentItem(entry(list, u"MOINNAME"_s));
    b[3]->click();
    EXPECT_EQ(list->row(entry(list, u"MOINNAME"_s)), list->count() - 1);
    // The moves above decide the column order of the report, NAME, CODE, MOINNAME; the order of
    // the names given here does not.
    keepColumns(w, {u"NAME"_s, u"CODE"_s, u"MOINNAME"_s});
    // The sort list orders the rows, in its own order.
    QListWidget *sort = w.sortList();
    entry(sort, u"KCOD"_s)->setCheckState(Qt::Checked); // not listed: not used
    entry(sort, u"MOINNAME"_s)->setCheckState(Qt::Checked);
    entry(sort, u"CODE"_s)->setCheckState(Qt::Checked);
    sort->setCurrentItem(entry(sort, u"MOINNAME"_s)); // the name sorts first
    w.moveButtons(sort)[0]->click();
    ASSERT_EQ(sort->item(0), entry(sort, u"MOINNAME"_s));
    ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
    ASSERT_EQ(w.result()->rowCount(), 4);
    EXPECT_EQ(w.result()->horizontalHeaderItem(0)->text(), label(u"NAME"_s));
    // The rows are sorted by the look-up name first. 501 and 502 tie on it, so CODE, the next
    // checked entry, puts 501 ahead.
    EXPECT_EQ(resultRow(w, 0), (QStringList{u"مریم"_s, u"503"_s, u"بانک صادرات"_s}));
    EXPECT_EQ(resultRow(w, 1), (QStringList{u"رضا"_s, u"501"_s, u"بانک ملت"_s}));
    EXPECT_EQ(resultRow(w, 2), (QStringList{Hostile, u"502"_s, u"بانک ملت"_s}));
    EXPECT_EQ(resultRow(w, 3), (QStringList{u"علی"_s, u"500"_s, u"صندوق ریالی"_s}));
}

TEST_F(ReportBuilderListsTest, ConditionRowsClearValuesThatNoLongerFit)
{
    // The log answers the question of clearConditions() with yes; without that answer the rows
    // would not be expected to go.
    testsupport::MessageLog log(MsgYes);
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    w.addCondition();
    w.addCondition();
    QStandardItemModel *m = w.conditionRows();
    // The first row has nothing before it to be joined to, so its conjunction stays empty; later
    // rows start with "و".
    EXPECT_EQ(m->item(0, ReportBuilderWindow::Conjunction)->text(), QString());
    EXPECT_EQ(m->item(1, ReportBuilderWindow::Conjunction)->text(), u"و"_s);
    EXPECT_EQ(m->item(1, ReportBuilderWindow::Relation)->text(), u"="_s);
    EXPECT_EQ(m->item(1, ReportBuilderWindow::State)->text(), u"باشد"_s);
    const auto value = [&] { return m->item(0, ReportBuilderWindow::Value)->text(); };
    m->item(0, ReportBuilderWindow::Field)->setText(label(u"CODE"_s));
    m->item(0, ReportBuilderWindow::Relation)->setText(u"مقادير"_s);
    m->item(0, ReportBuilderWindow::Value)->setText(u"500,503"_s);
    // Both relations take values separated by a comma, so "500,503" still fits as a lower and an
    // upper bound and is kept.
    m->item(0, ReportBuilderWindow::Relation)->setText(u"بين"_s);
    EXPECT_EQ(value(), u"500,503"_s);
    // "=" takes a single value for this number field, so the pair no longer fits and is cleared.
    // The later change from "=" to ">" keeps "501", which fits both.
    m->item(0, ReportBuilderWindow::Relation)->setText(u"="_s);
    EXPECT_EQ(value(), QString());
    m->item(0, ReportBuilderWindow::Value)->setText(u"501"_s);
    m->item(0, ReportBuilderWindow::Relation)->setText(u">"_s);
    EXPECT_EQ(value(), u"501"_s);
    // The field changes from a number to a text, and the value typed for the old field is cleared
    // with it.
    m->item(0, ReportBuilderWindow::Field)->setText(label(u"NAME"_s));
    EXPECT_EQ(value(), QString());
    // Clearing every condition asks first.
    w.clearConditions();
    EXPECT_EQ(log.last().text, u"در صورت ادامه كليه شرايط تعريف شده پاك خواهد شد ، ادامه؟ "_s);
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(ReportBuilderListsTest, SpreadsheetOfTheResultReadsBackWithNumbersAndLiteralText)
{
    testsupport::MessageLog log;
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.xlsx"_s);
    // Nothing built yet: the message, no file.
    EXPECT_FALSE(w.exportResult(path));
    EXPECT_EQ(log.last().text, ReportBuilderWindow::nothingToExportText());
    EXPECT_FALSE(QFile::exists(path));

    // The list order gives the sheet columns: A is CODE, B is NAME, C is ETEB and D is MOINNAME.
    // The order of the names here has no effect.
    keepColumns(w, {u"CODE"_s, u"NAME"_s, u"MOINNAME"_s, u"ETEB"_s});
    entry(w.sortList(), u"CODE"_s)->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
    w.listTitle()->setText(u"فهرست اشخاص"_s);
    ASSERT_TRUE(w.exportResult(path)) << log.last().text.toStdString();
    const SheetCells sheet = readSheetCells(path);
    EXPECT_TRUE(sheet.sheet.contains("rightToLeft=\"1\""));
    // The headings stand in row 1 even though a list title is set, so the title takes no row of
    // the sheet.
    EXPECT_EQ(sheet.text.value(u"A1"_s), label(u"CODE"_s));
    EXPECT_EQ(sheet.text.value(u"C1"_s), label(u"ETEB"_s));
    EXPECT_EQ(sheet.text.value(u"D1"_s), u"نام معين"_s);
    const QStringList codes = {u"500"_s, u"501"_s, u"502"_s, u"503"_s};
    const QStringList amounts = {u"100.5"_s, u"200.25"_s, u"50"_s, QString()};
    for (int r = 0; r < 4; ++r) {
        // Row 1 holds the headings, so result row 0 is sheet row 2 and person 502, the third, is
        // found in B4.
        const QString row = QString::number(r + 2);
        SCOPED_TRACE(row.toStdString());
        // In the xlsx format a cell without a type attribute is a number, while texts carry a
        // type. An empty type therefore shows that the code can be calculated with.
        EXPECT_EQ(sheet.type.value(u"A"_s + row), QString()) << "a number cell";
        EXPECT_EQ(sheet.text.value(u"A"_s + row), codes[r]);
        // Person 503 has no amount, so there is no number to compare in that row.
        if (!amounts[r].isEmpty()) {
            EXPECT_EQ(sheet.type.value(u"C"_s + row), QString()) << "a number cell";
            // Compared as numbers because the file may write the same amount with or without
            // trailing zeros.
            EXPECT_EQ(sheet.text.value(u"C"_s + row).toDouble(), amounts[r].toDouble());
        }
    }
    EXPECT_EQ(sheet.text.value(u"B4"_s), Hostile);
    EXPECT_EQ(sheet.text.value(u"D3"_s), u"بانک ملت"_s);
    // A folder that does not exist: the message, nothing written.
    log.clear();
    EXPECT_FALSE(w.exportResult(dir.filePath(u"missing/list.xlsx"_s)));
    // The log was cleared before this export, so the message can only come from the failed
    // attempt.
    EXPECT_FALSE(log.last().text.isEmpty());
}

// The conditions typed with the keyboard alone: Enter walks the cells and
// appends a row after the last, Ctrl+Enter opens a cell's list, Ctrl+Delete
// deletes a row, Esc closes the window.
TEST_F(ReportBuilderListsTest, ConditionsAreTypedWithTheKeyboard)
{
    testsupport::MessageLog log;
    // Created on the heap because WA_DeleteOnClose makes Qt delete the window when it closes,
    // which would be fatal for a local variable. The QPointer becomes null at that moment.
    auto *w = new ReportBuilderWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ReportBuilderWindow> alive(w);
    ASSERT_TRUE(w->setSource(&company.dm().person));
    keepColumns(*w, {u"CODE"_s, u"NAME"_s});
    w->resize(1000, 700);
    w->show();
    // Focus and popups need a window that is really on the screen, so no key is sent before it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->findChild<QTabWidget *>()->setCurrentIndex(1);
    QTableView *grid = w->conditions();
    QStandardItemModel *m = w->conditionRows();
    grid->setFocus();
    QApplication::setActiveWindow(w);

    QTest::keyClick(grid, Qt::Key_Return); // the first row
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), ReportBuilderWindow::Conjunction);
    // Two presses lead from the conjunction to the field name, because there is one more cell
    // between them.
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), ReportBuilderWindow::Field);

    // Ctrl+Enter opens the list of field names; the keys choose the name.
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    // Item views make their cell editors children of the viewport, so the open editor is found
    // there and not under the grid itself.
    auto *combo = grid->viewport()->findChild<QComboBox *>(); // the cell's editor
    ASSERT_TRUE(combo);
    const int nameAt = combo->findText(label(u"NAME"_s));
    ASSERT_GE(nameAt, 0);
    // Kept before the choice is made, since activePopupWidget() no longer returns this popup once
    // it has closed.
    QWidget *popup = QApplication::activePopupWidget();
    QAbstractItemView *view = combo->view();
    // Presses Down once for each step from the current entry to the wanted one, so the test does
    // not depend on which entry the list opens with.
    for (int i = combo->currentIndex(); i < nameAt; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 2000));
    QTest::keyClick(combo, Qt::Key_Return); // leaves the cell
    (void)QTest::qWaitFor([&] { return grid->currentIndex().column() == ReportBuilderWindow::Relation; }, 2000);
    EXPECT_EQ(m->item(0, ReportBuilderWindow::Field)->text(), label(u"NAME"_s));
    ASSERT_EQ(grid->currentIndex().column(), ReportBuilderWindow::Relation);

    // The value typed into its cell, hostile marks and all.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(grid->currentIndex().column(), ReportBuilderWindow::Value);
    QTest::keyClicks(grid, u"O"_s); // opens the cell's editor
    QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    // The first letter opened the editor and must already be in it, so only the rest is typed. A
    // lost or doubled "O" would show in the comparison below.
    QTest::keyClicks(editor, Hostile.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return grid->currentIndex().column() == ReportBuilderWindow::State; }, 2000);
    EXPECT_EQ(m->item(0, ReportBuilderWindow::Value)->text(), Hostile);
    ASSERT_EQ(grid->currentIndex().column(), ReportBuilderWindow::State);

    // Past the last cell Enter appends one row (with "و"); Ctrl+Delete deletes it.
    grid->setFocus();
    // The first Enter moves from State to the last cell of the row, and only the second one
    // appends. Had the first appended already, the current cell would not be column 0 of the new
    // row.
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(grid->currentIndex(), m->index(1, 0));
    EXPECT_EQ(m->item(1, ReportBuilderWindow::Conjunction)->text(), u"و"_s);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 1);

    w->findChild<QPushButton *>(u"BitBtn3"_s)->click();
    // The relation is still the default "=", so exactly person 502 matches. Column 1 is NAME, as
    // only CODE and NAME are listed.
    ASSERT_EQ(w->result()->rowCount(), 1) << log.last().text.toStdString();
    EXPECT_EQ(w->result()->item(0, 1)->text(), Hostile);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    // With WA_DeleteOnClose the window may be deleted or merely hidden when this is checked; both
    // count as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull() || !alive->isVisible(); }, 2000));
    // Frees the window if its deletion has not happened yet or the close did not work. After a
    // deletion the QPointer is null and nothing is deleted twice.
    if (alive)
        delete alive.data();
}

// A picture of the window for a reader to look at (run under an X display
// with PEL_SHOT_DIR set): grouped with sums, conditions typed.
TEST_F(ReportBuilderListsTest, PictureOfTheGroupedList)
{
    // The pictures are written only when a folder is given; otherwise the test is skipped before
    // it changes any data.
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    company.company().execute(u"UPDATE PERSON SET ETEB = 1234567.50 WHERE CODE = 500"_s);
    company.dm().person.refresh();
    testsupport::MessageLog log;
    ReportBuilderWindow w;
    ASSERT_TRUE(w.setSource(&company.dm().person));
    keepColumns(w, {u"KCOD"_s, u"MOINNAME"_s, u"NAME"_s, u"ETEB"_s});
    entry(w.groupList(), u"KCOD"_s)->setCheckState(Qt::Checked);
    entry(w.groupList(), u"MOINNAME"_s)->setCheckState(Qt::Checked);
    // With KCOD and MOINNAME grouped, NAME and ETEB are left in the panel. Row 1 is therefore
    // ETEB, and choice 1 is the sum.
    w.aggregatedList()->setCurrentRow(1);
    w.aggregateChoice()->setCurrentIndex(1);
    w.resize(1100, 760);
    w.show();
    ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
    // Runs the event loop for a moment so that layout and painting are done before the picture is
    // taken.
    QTest::qWait(300);
    EXPECT_TRUE(w.grab().save(folder + u"/report-builder-columns.png"_s));
    w.addCondition();
    w.conditionRows()->item(0, ReportBuilderWindow::Field)->setText(label(u"ETEB"_s));
    w.conditionRows()->item(0, ReportBuilderWindow::Relation)->setText(u"بين"_s);
    // The lower and the upper bound, separated by a comma. The amounts 1234567.50, 200.25 and
    // 50.00 lie between them; person 503 has none and drops out.
    w.conditionRows()->item(0, ReportBuilderWindow::Value)->setText(u"10,2000000"_s);
    w.findChild<QTabWidget *>()->setCurrentIndex(1);
    ASSERT_TRUE(w.createReport()) << log.last().text.toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(w.grab().save(folder + u"/report-builder-conditions.png"_s));
}

} // namespace
