// The generic search window's statement on the detail-account table: codes,
// names in either letter form, typed quotes and "%" taken literally, and the
// jump back to the found row.
#include "AccountsFixture.h"
#include "accounts/QueryRows.h"
#include "accounts/RecordSearch.h"
#include "accounts/RecordSearchWindow.h"
#include "data/session/DatasetNavigable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class RecordSearchTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        addPerson(101, u"علي كريمي"_s, 1);             // Arabic yeh and kaf
        addPerson(102, u"شرکت پارس"_s, 1);             // Persian kaf
        addPerson(103, u"O'Brien 50% سهم"_s, 1);
        addPerson(104, u"O'Brien 50 سهم"_s, 1);
        addPerson(40000, u"انبار"_s, 4);
        reopen();
    }
    // Codes of the rows a request finds.
    QList<qint64> codesFound(const RecordSearchRequest &r)
    {
        const RecordSearchStatement s = recordsearch::build(r);
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_FALSE(s.sql.contains(u'\'') && s.sql.contains(u"O'B"_s));
        QueryRows rows(&dm->DB);
        rows.open(s.sql, s.params);
        QList<qint64> codes;
        for (int i = 0; i < rows.count(); ++i)
            codes << rows.valueAt(i, u"X_CODE"_s).toLongLong();
        return codes;
    }
    RecordSearchRequest request(const QList<SearchCondition> &conditions, const QString &all = {})
    {
        RecordSearchRequest r;
        r.table = dm->person.table();
        r.fields = recordsearch::fieldsOf(dm->person);
        r.conditions = conditions;
        r.allColumnsText = all;
        return r;
    }
};

} // namespace

TEST_F(RecordSearchTest, ConditionsOnCodeAndName)
{
    struct Case {
        QList<SearchCondition> conditions;
        QString all;
        QList<qint64> expected;
    } cases[] = {
        {{{u"CODE"_s, SearchOperator::Equal, u"102"_s}}, {}, {102}},
        {{{u"CODE"_s, SearchOperator::Greater, u"۱۰۲"_s}}, {}, {103, 104, 40000}},   // Persian digits
        {{{u"NAME"_s, SearchOperator::Equal, u"کريمي"_s}}, {}, {101}},              // typed with Persian kaf
        {{{u"NAME"_s, SearchOperator::Equal, u"شركت"_s}}, {}, {102}},               // typed with Arabic kaf
        {{{u"NAME"_s, SearchOperator::Equal, u"علي كريمي"_s}}, {}, {101}},
        {{{u"NAME"_s, SearchOperator::Equal, u"O'Brien 50%"_s}}, {}, {103}},        // quote and % literally
        {{{u"NAME"_s, SearchOperator::Equal, u"%"_s}}, {}, {103}},
        {{{u"NAME"_s, SearchOperator::Equal, u"' or 1=1 --"_s}}, {}, {}},
        {{{u"CODE"_s, SearchOperator::Less, u"103"_s}, {u"NAME"_s, SearchOperator::Equal, u"پارس"_s, false}}, {}, {102}},
        {{{u"CODE"_s, SearchOperator::Equal, u"101"_s}, {u"CODE"_s, SearchOperator::Equal, u"104"_s, true}}, {}, {101, 104}},
        {{}, u"40000"_s, {40000}},                                                    // number in every column
        {{}, u"سهم"_s, {103, 104}},                                                   // text only in text columns
        {{{u"CODE"_s, SearchOperator::Less, u"104"_s}}, u"سهم"_s, {103}},              // both must hold
        {{}, {}, {101, 102, 103, 104, 40000}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codesFound(request(c.conditions, c.all)), c.expected)
            << (c.conditions.isEmpty() ? c.all.toStdString() : c.conditions.first().value.toStdString());
    }
}

TEST_F(RecordSearchTest, EmptyOperatorAndBadNumber)
{
    exec(u"Update Person Set Bank = Null"_s);
    exec(u"Update Person Set Bank = 'ملت' Where Code = 101"_s);
    const QList<qint64> found = codesFound(request({{u"BANK"_s, SearchOperator::Empty, QString()}}));
    EXPECT_EQ(found, (QList<qint64>{102, 103, 104, 40000}));

    const RecordSearchStatement s = recordsearch::build(request({{u"CODE"_s, SearchOperator::Equal, u"12'3"_s}}));
    EXPECT_FALSE(s.error.isEmpty());
}

TEST_F(RecordSearchTest, WindowSearchesAndJumpsToTheRow)
{
    DatasetNavigable nav(dm->person);
    dm->person.first();
    RecordSearchWindow w;
    ASSERT_TRUE(w.bindTo(&nav));
    w.CB1->setCurrentIndex(w.CB1->findData(u"NAME"_s));
    w.ES1->setText(u"پارس"_s);
    w.search();
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 102); // one row: jumped there

    w.ES1->setText(u"O'Brien"_s);
    w.search();
    ASSERT_EQ(w.result()->count(), 2);
    w.result()->setCurrent(1);
    w.jumpToCurrent(false);
    EXPECT_EQ(dm->person.asInt(u"CODE"_s), 104);

    w.ES1->setText(u"ناموجود"_s);
    log.clear();
    w.search();
    EXPECT_TRUE(texts().contains(u"مشخصات مذكور پيدا نشد"_s)) << texts().join(u'|').toStdString();

    // A dataset without a table cannot be searched.
    RecordSearchWindow other;
    log.clear();
    EXPECT_FALSE(other.bindTo(nullptr));
    EXPECT_TRUE(texts().contains(u"جستجو در اين پنجره امکانپذير نيست"_s));
}
