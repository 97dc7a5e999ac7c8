// The account title list on a small chart: heading rows and their indents,
// ranges, and the accounts with and without voucher rows in a period.
#include "AccountsFixture.h"
#include "accounts/AccountTitleList.h"
#include "accounts/AccountTitleListWindow.h"
#include "shell/PelGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QTableWidget>
#include "data/fb/Queries.h"

namespace {

class TitleListTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        exec(u"Update Or Insert Into GrupDef (Code, Name) Values (1, 'دارايي') Matching (Code)"_s);
        exec(u"Update Grup Set FType = 1 Where Code = 11"_s);
        exec(u"Insert Into Koll (KCod, GCod, Name, FType) Values (1102, 11, 'صندوق', 'دائم')"_s);
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 5, 'شعبه پنج')"_s);
        exec(u"Insert Into Tfsl (KCod, MCod, TCod, TName) Values (1101, 1, 50, 'شعبه پنجاه')"_s);
        addPerson(101, u"علي"_s, 1);
        addPerson(102, u"رضا"_s, 1);
        // One voucher in the period: subsidiary 1101/1, sub-subsidiary 50, detail 102.
        addVoucher(1, 1403, 14030105);
        addRow(1, 1, 1101, 1, 102, 150000, 0);
        exec(u"Update Sanad_D Set TCod = 50 Where Shom = 1"_s);
    }
    QList<TitleRow> list(const TitleListRequest &r) { return titlelist::build(dm->DB, r); }
    static QStringList names(const QList<TitleRow> &rows)
    {
        QStringList out;
        for (const TitleRow &r : rows)
            out << r.name;
        return out;
    }
};

} // namespace

TEST_F(TitleListTest, HeadingsStandAboveTheirRowsIndented)
{
    TitleListRequest r;
    r.level = TitleLevel::Subsidiary;
    r.typeHeadings = r.groupHeadings = true;
    const QList<TitleRow> rows = list(r);
    // Groups of the seeded chart other than 11 have no subsidiaries: only group 11 shows.
    EXPECT_EQ(names(rows), (QStringList{u"دارايي"_s, u"    جاري"_s, u"          بانکها"_s, u"               بانک ملت"_s,
                                        u"               بانک ملي"_s}));
    EXPECT_TRUE(rows[0].heading && rows[2].heading && !rows[3].heading);
    EXPECT_EQ(rows[3].general, 1101);
    EXPECT_EQ(rows[3].subsidiary, 1);

    r.typeHeadings = r.groupHeadings = false;
    EXPECT_EQ(names(list(r)), (QStringList{u"بانکها"_s, u"     بانک ملت"_s, u"     بانک ملي"_s}));
}

TEST_F(TitleListTest, SubSubsidiaryLevelLeavesNoPlaceholder)
{
    TitleListRequest r;
    r.level = TitleLevel::SubSubsidiary;
    r.groupHeadings = false;
    const QList<TitleRow> rows = list(r);
    EXPECT_EQ(names(rows), (QStringList{u"بانکها"_s, u"     بانک ملت"_s, u"          شعبه پنج"_s, u"          شعبه پنجاه"_s,
                                        u"     بانک ملي"_s}));
    EXPECT_FALSE(names(rows).join(u'|').contains(u"ندارد"_s));
}

TEST_F(TitleListTest, TurnoverInThePeriod)
{
    struct Case {
        TitleLevel level;
        TurnoverChoice choice;
        int from, to;
        QList<qint64> codes; // subsidiary, sub-subsidiary or detail codes of the account rows
    } cases[] = {
        {TitleLevel::Subsidiary, TurnoverChoice::All, 0, 0, {1, 2}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithTurnover, 14030101, 14031229, {1}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithoutTurnover, 14030101, 14031229, {2}},
        {TitleLevel::Subsidiary, TurnoverChoice::WithTurnover, 14030201, 0, {}},
        {TitleLevel::SubSubsidiary, TurnoverChoice::WithoutTurnover, 14030101, 14031229, {5}},
        {TitleLevel::SubSubsidiary, TurnoverChoice::WithTurnover, 0, 0, {50}},
        {TitleLevel::Detail, TurnoverChoice::WithTurnover, 0, 0, {102}},
        {TitleLevel::Detail, TurnoverChoice::WithoutTurnover, 0, 0, {101}},
    };
    for (const Case &c : cases) {
        TitleListRequest r;
        r.level = c.level;
        r.groupHeadings = false;
        r.turnover = c.choice;
        r.fromDate = c.from;
        r.toDate = c.to;
        QList<qint64> codes;
        for (const TitleRow &row : list(r)) {
            if (row.heading)
                continue;
            codes << (c.level == TitleLevel::Subsidiary ? row.subsidiary
                      : c.level == TitleLevel::SubSubsidiary ? row.subSubsidiary : row.detail);
        }
        EXPECT_EQ(codes, c.codes) << int(c.level) << " " << int(c.choice);
    }
}

TEST_F(TitleListTest, Ranges)
{
    TitleListRequest r;
    r.level = TitleLevel::General;
    r.groupHeadings = false;
    r.general = {1102, 1102, 0};
    QList<TitleRow> rows = list(r);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].general, 1102);
    EXPECT_EQ(rows[0].kind, u"دائم"_s);

    r.general = {0, 0, 110}; // starting with 110
    rows = list(r);
    ASSERT_EQ(rows.size(), 2);

    exec(u"Update Koll Set Gsnd = 3 Where KCod = 1102"_s);
    r.general = {};
    r.voucherGroup = {2, 2, 0}; // group 2, 0 or none
    rows = list(r);
    for (const TitleRow &row : rows)
        EXPECT_NE(row.general, 1102);

    r.level = TitleLevel::Detail;
    r.voucherGroup = {};
    r.detail = {102, 0, 0};
    rows = list(r);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, u"رضا"_s);
}

TEST_F(TitleListTest, VoucherRowsBehindALine)
{
    TitleRow line;
    line.general = 1101;
    line.subsidiary = 1;
    const auto s = titlelist::voucherRowsOf(line, 1403);
    const auto rows = fb::queryRows(dm->DB, s.sql, s.params);
    ASSERT_EQ(rows.size(), 1u);
    line.subsidiary = 2;
    const auto none = titlelist::voucherRowsOf(line, 1403);
    EXPECT_TRUE(fb::queryRows(dm->DB, none.sql, none.params).empty());
    line.subsidiary = 1;
    const auto otherYear = titlelist::voucherRowsOf(line, 1402);
    EXPECT_TRUE(fb::queryRows(dm->DB, otherYear.sql, otherYear.params).empty());
}

TEST_F(TitleListTest, WindowBuildsTheListFromItsChoices)
{
    AccountTitleListWindow w;
    log.clear();
    w.printList();
    EXPECT_TRUE(texts().contains(u"گزارش ایجاد نشده است، با استفاده از کلید صدور ابتدا گزارش را ایجاد نمائید."_s));

    w.RG_Sath->button(3)->click();
    w.CBGruh->setChecked(false);
    w.SG1->setItem(2, 1, new QTableWidgetItem(u"1101"_s)); // general from 1101
    w.SG1->setItem(2, 2, new QTableWidgetItem(u"abc"_s));  // ignored
    const TitleListRequest r = w.request();
    EXPECT_EQ(r.general.from, 1101);
    EXPECT_EQ(r.general.to, 0);
    w.buildList();
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.DBGrid1->proxy()->rowCount(), 3);
    EXPECT_TRUE(w.CB_Attr->isVisibleTo(&w));
    w.RG_Sath->button(2)->click(); // general accounts always list all
    EXPECT_FALSE(w.CB_Attr->isVisibleTo(&w));
}
