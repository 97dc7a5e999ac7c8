/*
 * Fills a temporary company with a few accounts, currencies, voucher groups and person types, then
 * reads them back through readCodeList, one list at a time. Results are compared as "code:name"
 * strings, so a single comparison covers the order, the codes and the trimming of names.
 */
#include "accounts/CodeLists.h"
#include "data/DataModule.h"
#include "tests/common/CompanyFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A row with code 1101 and name صندوق becomes "1101:صندوق"; blanks left at the end of a name would
// make the comparison fail.
QStringList texts(const std::vector<CodeAndName> &list)
{
    QStringList out;
    for (const CodeAndName &c : list)
        out << c.code.toString() + u':' + c.name;
    return out;
}

TEST(CodeLists, EachListReadsItsTableInCodeOrderWithTrimmedNames)
{
    testsupport::TempCompany company;
    // Several tables get their higher code first, such as 1102 before 1101 and 7 before 3, so a
    // list in insertion order would fail.
    company.executeAll({
        u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (2, 'بدهی')"_s,
        u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی  ')"_s,
        u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'دارایی جاری', 1)"_s,
        u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم')"_s,
        u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')"_s,
        u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 2, 'بانک صادرات')"_s,
        u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت')"_s,
        u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'صندوق ریالی')"_s,
        u"INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'دلار', 1)"_s,
        u"INSERT INTO GSND (CODE, NAME) VALUES (7, 'خرید')"_s,
        u"INSERT INTO GSND (CODE, NAME) VALUES (3, 'فروش')"_s,
        u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'مشتری')"_s,
    });
    auto dm = company.makeDataModule();
    fb::Attachment &db = dm->DB;
    EXPECT_EQ(texts(readCodeList(db, CodeList::AccountTypes)), QStringList({u"1:دارایی"_s, u"2:بدهی"_s}));
    EXPECT_EQ(texts(readCodeList(db, CodeList::AccountGroups)), QStringList({u"11:دارایی جاری"_s}));
    EXPECT_EQ(texts(readCodeList(db, CodeList::GeneralAccounts)), QStringList({u"1101:صندوق"_s, u"1102:بانک"_s}));
    // The extra argument is the general account, so the subsidiary of 1101 must not appear here.
    EXPECT_EQ(texts(readCodeList(db, CodeList::SubsidiaryAccounts, 1102)),
              QStringList({u"1:بانک ملت"_s, u"2:بانک صادرات"_s}));
    // No general account has the code -1, and the answer is an empty list, not an error.
    EXPECT_TRUE(readCodeList(db, CodeList::SubsidiaryAccounts, -1).empty());
    EXPECT_EQ(texts(readCodeList(db, CodeList::Currencies)), QStringList({u"1:دلار"_s}));
    EXPECT_EQ(texts(readCodeList(db, CodeList::DetailKinds)), QStringList({u"1:مشتری"_s}));
    // CHAR columns come back padded; the lists show the names without the blanks.
    EXPECT_EQ(texts(readCodeList(db, CodeList::VoucherGroups)), QStringList({u"3:فروش"_s, u"7:خرید"_s}));
}

} // namespace
