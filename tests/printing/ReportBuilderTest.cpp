// The report builder's statements on a real company: every field kind and
// relation, hostile text matching literally, refusals before any query.
#include "printing/ReportBuilder.h"
#include "printing/ReportBuilderWindow.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"

#include <QListWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include "data/fb/Queries.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Five vouchers are written for every test: 1 to 4 in year 1403 and 5 in 1402. The helpers turn
// field names into the labels and indexes the builder works with, build a statement and run it.
// Voucher 5 matches several of the conditions used below, so it turns up in a result as soon as a
// statement loses the year filter.
class ReportBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &c = company.company();
        c.addFiscalYear(1402, 14020101, 14021229);
        // The text is a QVariant so that a null can be passed as well as a string. Every row gets
        // the same ATTR, which is why the grouping test expects a single group.
        const auto header = [&](int code, int year, int date, const QVariant &text, const char *amount) {
            c.execute(u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH) "
                      "VALUES (?, 1, ?, ?, ?, 'تنظيم', 'سند معمولي', 1, ?)"_s,
                      {code, year, date, text, QString::fromLatin1(amount)});
        };
        header(1, 1403, 14030105, u"اجاره دفتر"_s, "1000.50");
        // A quote, a semicolon and a comment mark in one stored text: it has to be found as plain
        // data by the tests below.
        header(2, 1403, 14030210, u"it's; DROP TABLE SANAD_M --"_s, "250.00");
        // Holds a literal percent sign, which is a wildcard in SQL LIKE, so the pattern cases can
        // tell an escaped % from an active one.
        header(3, 1403, 14030315, u"خريد /* كالا */ 50%"_s, "10.00");
        // QVariant() binds NULL, which gives the "empty" relation its one match in 1403.
        header(4, 1403, 14030420, QVariant(), "20.00");
        header(5, 1402, 14020101, u"اجاره انبار"_s, "15.00");
        // The voucher table of a company with several years shows the login year.
        company.dm().sanad_m.setServerFilter(u"FYEAR = ?"_s, {1403});
        // The rows were inserted by direct SQL, behind the data set's back; refreshing after the
        // filter is set loads them with the year already applied.
        company.dm().sanad_m.refresh();
    }
    ReportBuilder builder() const { return ReportBuilder::forDataset(company.dm().sanad_m); }
    // Conditions name their field by label, while the tests use column names. The name is compared
    // without regard to case, and an unknown name comes back unchanged instead of failing here.
    QString label(const QString &name) const
    {
        const ReportBuilder b = builder(); // the fields live as long as their builder
        for (const ReportField &f : b.fields())
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f.label;
        return name;
    }
    // An index into fields(), as build() takes it for columns and sorting. It comes from one
    // builder and is used with another, which works because both are made from the same data set.
    int field(const QString &name) const { return builder().fieldByLabel(label(name)); }
    // Conjunction and brackets keep their defaults; tests that need them set them on the returned
    // value.
    ReportCondition condition(const QString &name, const QString &relation, const QString &value,
                              bool negated = false) const
    {
        ReportCondition c;
        c.fieldLabel = label(name);
        c.relation = relation;
        c.value = value;
        c.negated = negated;
        return c;
    }
    // The voucher codes a list of CODE selects, in code order; {-1} after a refusal.
    QList<int> codes(const QList<ReportCondition> &conditions, QString *message = nullptr)
    {
        // CODE is both the one column and the sort key, so expected lists are written in ascending
        // order.
        const ReportBuilderQuery q = builder().build({{field(u"CODE"_s)}}, conditions, {field(u"CODE"_s)});
        if (message)
            *message = q.message;
        // No voucher has code -1, so a refusal can't be mistaken for a statement that ran and
        // found nothing, which gives an empty list.
        if (!q.ok)
            return {-1};
        QList<int> out;
        for (const QVariantList &row : fb::queryRows(company.dm().DB, q.sql, q.params))
            out << row.value(0).toInt();
        return out;
    }

    // mutable because the const helpers above hand its data set to the builder.
    mutable testsupport::OpenCompany company;
};

TEST_F(ReportBuilderTest, EachFieldKindAndRelationSelectsTheRightRowsOfTheYear)
{
    // The kind decides how a typed value is read: the amount cases below accept a thousands comma,
    // the date cases a value with or without slashes.
    EXPECT_EQ(builder().fields()[field(u"SHRH"_s)].kind, ReportFieldKind::Text);
    EXPECT_EQ(builder().fields()[field(u"SHOM"_s)].kind, ReportFieldKind::Number);
    EXPECT_EQ(builder().fields()[field(u"DAT"_s)].kind, ReportFieldKind::Date);
    EXPECT_EQ(builder().fields()[field(u"SUMBEDH"_s)].kind, ReportFieldKind::Amount);
    struct Case {
        QString field, relation, value;
        bool negated;
        // In code order. An empty list means the statement ran without a match.
        QList<int> expected;
    };
    // Bounds of a range are included: "10,250" on the amounts 1000.50, 250, 10 and 20 gives 2, 3
    // and 4, while voucher 5 with 15.00 is in range but in the other year. A comma groups
    // thousands after "=" but parts the values of a range. In patterns * stands for any run of
    // characters and ؟ for one, while % is literal, so "*0%" finds just the text ending in 50%.
    // "<>" leaves out voucher 4, whose text is NULL, and the "empty" relation ignores the typed
    // value.
    const Case cases[] = {
        {u"SHRH"_s, u"="_s, u"it's; DROP TABLE SANAD_M --"_s, false, {2}},
        {u"SHRH"_s, u"شامل"_s, u"S; drop"_s, false, {2}},
        {u"SHRH"_s, u"شامل"_s, u"/* كالا */"_s, false, {3}},
        {u"SHRH"_s, u"شامل"_s, u"' OR '1'='1"_s, false, {}},
        {u"SHRH"_s, u"شروع با"_s, u"اجاره"_s, false, {1}},
        {u"SHRH"_s, u"شبيه"_s, u"اجاره*"_s, false, {1}},
        {u"SHRH"_s, u"شبيه"_s, u"it؟s*"_s, false, {2}},
        {u"SHRH"_s, u"شبيه"_s, u"*0%"_s, false, {3}},
        {u"SHRH"_s, u"شبيه"_s, u"*%*"_s, false, {3}},
        {u"SHRH"_s, u"تهي"_s, u""_s, false, {4}},
        {u"SHRH"_s, u"تهي"_s, u"whatever"_s, true, {1, 2, 3}},
        {u"SHRH"_s, u"<>"_s, u"اجاره دفتر"_s, false, {2, 3}},
        {u"SHOM"_s, u"="_s, u"2"_s, false, {2}},
        {u"SHOM"_s, u"<"_s, u"2"_s, false, {1}},
        {u"SHOM"_s, u"<="_s, u" ۲ "_s, false, {1, 2}},
        {u"SHOM"_s, u">"_s, u"3"_s, false, {4}},
        {u"SHOM"_s, u">="_s, u"3"_s, false, {3, 4}},
        {u"SHOM"_s, u"<>"_s, u"1"_s, false, {2, 3, 4}},
        {u"SHOM"_s, u"="_s, u"1"_s, true, {2, 3, 4}},
        {u"SHOM"_s, u"مقادير"_s, u"1,3 و 4"_s, false, {1, 3, 4}},
        {u"DAT"_s, u"="_s, u"1403/01/05"_s, false, {1}},
        {u"DAT"_s, u"بين"_s, u"1403/02/01,1403/03/31"_s, false, {2, 3}},
        {u"DAT"_s, u">"_s, u"14030315"_s, false, {4}},
        {u"SUMBEDH"_s, u"="_s, u"1,000.50"_s, false, {1}},
        {u"SUMBEDH"_s, u"بين"_s, u"10,250"_s, false, {2, 3, 4}},
        {u"SUMBEDH"_s, u"بين"_s, u"10 و 20"_s, false, {3, 4}},
        {u"SUMBEDH"_s, u">"_s, u"20"_s, false, {1, 2}},
        {u"SUMBEDH"_s, u"<"_s, u"10.01"_s, false, {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.field + u' ' + c.relation + u' ' + c.value).toStdString());
        QString message;
        // The message is printed on a mismatch because a refused condition gives {-1}, and the
        // message then holds the reason.
        EXPECT_EQ(codes({condition(c.field, c.relation, c.value, c.negated)}, &message), c.expected) << message.toStdString();
    }
    // The hostile texts changed nothing.
    EXPECT_EQ(fb::queryRows(company.dm().DB, u"SELECT COUNT(*) FROM SANAD_M"_s).front().value(0).toInt(), 5);
}

TEST_F(ReportBuilderTest, TypedTextNeverEntersTheStatement)
{
    ReportCondition c = condition(u"SHRH"_s, u"="_s, u"x'; DELETE FROM SANAD_M; --"_s);
    // Two brackets open and two close, so the condition is accepted; the letters and dashes mixed
    // in with them must not reach the statement.
    c.openBrackets = u"((DELETE"_s;
    c.closeBrackets = u"))--"_s;
    const ReportBuilderQuery q = builder().build({{field(u"CODE"_s)}}, {c});
    ASSERT_TRUE(q.ok) << q.message.toStdString();
    EXPECT_FALSE(q.sql.contains(u"DELETE"_s));
    EXPECT_FALSE(q.sql.contains(u"--"_s));
    // The value is bound whole, quote and all, as a parameter.
    EXPECT_TRUE(q.params.contains(QVariant(c.value)));
    // A number field takes numbers only.
    QString message;
    // The text starts with a valid number, so reading just its leading digits would wrongly accept
    // it.
    EXPECT_EQ(codes({condition(u"SHOM"_s, u"="_s, u"1 OR 1=1"_s)}, &message), QList<int>{-1});
    EXPECT_EQ(message, ReportBuilder::badConditionsText());
}

TEST_F(ReportBuilderTest, RefusalsGiveTheirMessagesAndRunNothing)
{
    ReportCondition unknown = condition(u"SHRH"_s, u"="_s, u"x"_s);
    // Set after condition() has filled in a real label, so the unknown field is the one thing
    // wrong with this row.
    unknown.fieldLabel = u"SHRH; DROP TABLE SANAD_M"_s;
    // Valid as a first row, where no conjunction is needed; it is refused below because it stands
    // second.
    ReportCondition second = condition(u"SHOM"_s, u"="_s, u"1"_s);
    ReportCondition opened = condition(u"SHOM"_s, u"="_s, u"1"_s);
    // Two brackets open and one closes.
    opened.openBrackets = u"(("_s;
    opened.closeBrackets = u")"_s;
    struct Case {
        const char *what;
        QList<ReportCondition> conditions;
        QString message;
    };
    // The range cases cover each way the count can go wrong: "10" is one value, "10,20,30" is
    // three, and "10," has two parts of which the second is empty. Each has its own message.
    const Case cases[] = {
        {"field not in the table", {unknown}, u"فيلد \"SHRH; DROP TABLE SANAD_M\" در جدول گزارش وجود ندارد"_s},
        {"between, one value", {condition(u"SUMBEDH"_s, u"بين"_s, u"10"_s)},
         u"براي شرط بين بايد دومقدار كه با ويرگول متمايز شده باشند وارد گردد "_s},
        {"between, three values", {condition(u"SUMBEDH"_s, u"بين"_s, u"10,20,30"_s)},
         u"در شرط داراي عبارت 'بين' بيش از دومقدار وارد شده است"_s},
        {"between, trailing comma", {condition(u"SUMBEDH"_s, u"بين"_s, u"10,"_s)},
         u"مقادير وارد شده جهت شرط 'بين' صحيح نيست"_s},
        {"second row without a conjunction", {condition(u"SHOM"_s, u"="_s, u"1"_s), second},
         u"رديف 2 عبارت عطف تعريف نشده است"_s},
        {"brackets unequal", {opened}, u"تعداد پرانتزهاي باز و بسته مساوي نيست"_s},
        {"a date that is no date", {condition(u"DAT"_s, u"="_s, u"1403/01/05'"_s)}, ReportBuilder::badConditionsText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        // codes() returns {-1} before it reaches queryRows, so a refused list sends no query.
        EXPECT_EQ(codes(c.conditions, &message), QList<int>{-1});
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(ReportBuilderTest, ConjunctionsBracketsAndTheSourceFilterHoldTogether)
{
    // A first row's conjunction is dropped; "A or B" stays inside the year.
    ReportCondition a = condition(u"SHRH"_s, u"شروع با"_s, u"اجاره"_s);
    a.conjunction = u"و"_s;
    ReportCondition b = condition(u"SHOM"_s, u"="_s, u"2"_s);
    b.conjunction = u"يا"_s;
    // A matches vouchers 1 and 5, B matches 2. Voucher 5 stays out because the year filter applies
    // to the whole of "A or B".
    EXPECT_EQ(codes({a, b}), (QList<int>{1, 2}));
    // (A or B) and C
    a.openBrackets = u"("_s;
    // The bracket opened on the first row closes on the second: the counts have to agree over the
    // whole list, not row by row.
    b.closeBrackets = u")"_s;
    ReportCondition c = condition(u"SUMBEDH"_s, u">"_s, u"500"_s);
    c.conjunction = u"و"_s;
    // A or B leaves 1 and 2; of their amounts 1000.50 and 250.00 just the first is above 500.
    EXPECT_EQ(codes({a, b, c}), QList<int>{1});
    // Rows with an empty field or an empty value are passed over.
    ReportCondition blank = condition(u"SHOM"_s, u"="_s, u""_s);
    ReportCondition noField;
    noField.value = u"1"_s;
    // With both rows passed over, the year filter alone remains and gives all four vouchers of
    // 1403. The second row has no conjunction either, but a skipped row isn't refused for that.
    EXPECT_EQ(codes({blank, noField}), (QList<int>{1, 2, 3, 4}));
}

TEST_F(ReportBuilderTest, GroupingSumsPerGroupInTheDatabase)
{
    // The true marks the grouping column; the other two are reduced to a sum and a count per
    // group. A sort by CODE is passed on purpose, to show that it is dropped.
    const ReportBuilderQuery q = builder().build(
        {{field(u"ATTR"_s), true}, {field(u"SUMBEDH"_s), false, ReportAggregate::Sum},
         {field(u"CODE"_s), false, ReportAggregate::Count}},
        {}, {field(u"CODE"_s)});
    ASSERT_TRUE(q.ok);
    // The sort list is not used: the groups come in their own order.
    EXPECT_FALSE(q.sql.contains(u"ORDER BY SANAD_M.CODE"_s));
    EXPECT_TRUE(q.sql.endsWith(u"ORDER BY SANAD_M.ATTR"_s)) << q.sql.toStdString();
    const auto rows = fb::queryRows(company.dm().DB, q.sql, q.params);
    ASSERT_EQ(rows.size(), 1u);
    // 1000.50 + 250.00 + 10.00 + 20.00 = 1280.50; voucher 5 would make it 1295.50. Comparing the
    // decimal's text keeps the check exact, without floating-point rounding.
    EXPECT_EQ(fb::toDecimal(rows.front().value(1))->toString(), u"1280.50"_s);
    EXPECT_EQ(rows.front().value(2).toInt(), 4);
    // Maps each result column back to its field index, in the order the columns were asked for.
    EXPECT_EQ(q.resultFields, (QList<int>{field(u"ATTR"_s), field(u"SUMBEDH"_s), field(u"CODE"_s)}));
}

} // namespace

namespace {

// The window over the voucher headers: the question, a typed condition, the list.
TEST_F(ReportBuilderTest, WindowListsTheHeadersItsTypedConditionSelects)
{
    // Must exist before setSource, which asks its question at once and takes the answer from here.
    testsupport::MessageLog log(MsgNo); // headers, not rows
    ReportBuilderWindow window;
    ASSERT_TRUE(window.setSource(&company.dm().sanad_m));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().text, u"ليست شامل اقلام سند باشد ؟"_s);
    // Adds the row that the item(0, ...) calls below fill in; without it there is no item to write
    // to.
    window.addCondition();
    QStandardItemModel *grid = window.conditionRows();
    grid->item(0, ReportBuilderWindow::Field)->setText(label(u"SHRH"_s));
    grid->item(0, ReportBuilderWindow::Relation)->setText(u"شامل"_s);
    grid->item(0, ReportBuilderWindow::Value)->setText(u"'s; DROP"_s);
    EXPECT_TRUE(window.createReport()) << log.last().text.toStdString();
    ASSERT_EQ(window.result()->rowCount(), 1);
    const int shrh = int(window.columnList()->findItems(label(u"SHRH"_s), Qt::MatchExactly).size());
    EXPECT_EQ(shrh, 1);
    // Every cell of the row is searched, so the test doesn't depend on where the text column
    // stands in the list.
    bool found = false;
    for (int c = 0; c < window.result()->columnCount(); ++c)
        found = found || window.result()->item(0, c)->text() == u"it's; DROP TABLE SANAD_M --"_s;
    EXPECT_TRUE(found);
    // Nothing found: the message, an empty list.
    grid->item(0, ReportBuilderWindow::Value)->setText(u"هيچ"_s);
    // Cleared so that last() can't return a message of the first run.
    log.clear();
    // An empty result also returns false, although the condition itself is valid.
    EXPECT_FALSE(window.createReport());
    EXPECT_EQ(log.last().text, ReportBuilder::notFoundText());
    // A source that is no database table is refused.
    log.clear();
    EXPECT_FALSE(ReportBuilderWindow().setSource(nullptr));
    EXPECT_EQ(log.last().text, ReportBuilderWindow::refusalText());
}

} // namespace

namespace {

// Answering Yes over the voucher headers lists the voucher rows of the voucher view.
TEST_F(ReportBuilderTest, VoucherRowsAreListedFromTheVoucherViewOnYes)
{
    testsupport::MessageLog log(MsgYes);
    ReportBuilderWindow window;
    ASSERT_TRUE(window.setSource(&company.dm().sanad_m));
    EXPECT_EQ(log.last().text, u"ليست شامل اقلام سند باشد ؟"_s);
    QStringList labels;
    // The columns offered show which source was chosen: BEDH belongs to the voucher rows, SUMBEDH
    // is the total held in the header.
    for (int i = 0; i < window.columnList()->count(); ++i)
        labels << window.columnList()->item(i)->text();
    EXPECT_TRUE(labels.contains(u"BEDH"_s)) << labels.join(u' ').toStdString();
    EXPECT_FALSE(labels.contains(u"SUMBEDH"_s));
}

} // namespace
