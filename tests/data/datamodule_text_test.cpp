// Text reaches the database and comes back exactly as typed: quotes, the
// Persian and Arabic forms of yeh and kaf, and text that looks like SQL.
#include "data/DataModule.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::OpenCompany;

namespace {

const QStringList kTexts = {
    u"O'Reilly \"quoted\""_s,
    u"یک کتاب"_s,                          // Persian yeh and kaf
    u"يك كتاب"_s,                          // Arabic yeh and kaf: another text
    u"'; DROP TABLE PERSON; --"_s,
    u"a' OR '1'='1"_s,
    u"تست ‌نیم‌فاصله و ۱۲۳ و 123"_s, // zero-width non-joiner, Persian digits
};

} // namespace

TEST(DataModuleText, TextRoundTripsThroughTablesAndQueries)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    dm.FreeQuery.ExecSQL(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'k')"_s);
    for (int i = 0; i < kTexts.size(); ++i) {
        dm.person.append();
        dm.person.setValue(u"CODE"_s, 1000 + i);
        dm.person.setValue(u"NAME"_s, kTexts[i]);
        dm.person.setValue(u"ATTR"_s, 1);
        dm.person.post();
    }
    // Read back by a fresh open, by locate and by a query with the text as a parameter.
    dm.person.close();
    dm.person.open();
    ASSERT_EQ(dm.person.recordCount(), kTexts.size());
    for (int i = 0; i < kTexts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(dm.person.locate(u"NAME"_s, kTexts[i]));
        EXPECT_EQ(dm.person.asInt(u"CODE"_s), 1000 + i);
        EXPECT_EQ(dm.person.asString(u"NAME"_s), kTexts[i]);
        dm.FreeQuery.Open(u"SELECT CODE FROM PERSON WHERE NAME = ?"_s, {kTexts[i]});
        EXPECT_EQ(dm.FreeQuery.RecordCount(), 1);
        EXPECT_EQ(dm.FreeQuery.asInt(u"CODE"_s), 1000 + i);
    }
    dm.FreeQuery.Open(u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PERSON'"_s);
    EXPECT_EQ(dm.FreeQuery.value(0).toLongLong(), 1);
}

// The voucher tables apply their cached rows inside the update transaction.
TEST(DataModuleText, VoucherDescriptionsRoundTripThroughTheCache)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    for (const QString &sql : {u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'd')"_s,
                               u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (1, 'g', 1)"_s,
                               u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1, 1, 'k', 'دائم')"_s,
                               u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1, 1, 'm')"_s})
        dm.FreeQuery.ExecSQL(sql);
    dm.sanad_m.append();
    const qint64 code = dm.sanad_m.asInt(u"CODE"_s);
    ASSERT_GT(code, 0); // from the generator
    for (const auto &[f, v] : QList<std::pair<QString, QVariant>>{
             {u"COMP"_s, 1}, {u"FYEAR"_s, 1403}, {u"SHOM"_s, 0}, {u"DAT"_s, 14030101},
             {u"ATTR"_s, u"تنظيم"_s}, {u"FTYPE"_s, u"سند معمولي"_s}, {u"USRA"_s, 1}, {u"SHRH"_s, kTexts[0]}})
        dm.sanad_m.setValue(f, v);
    dm.sanad_m.post();
    for (int i = 0; i < kTexts.size(); ++i) {
        dm.sanad_d.append();
        for (const auto &[f, v] : QList<std::pair<QString, QVariant>>{
                 {u"SRT"_s, i + 1}, {u"RADF"_s, i + 1}, {u"KCOD"_s, 1}, {u"MCOD"_s, 1}, {u"USR"_s, 1},
                 {u"SYST"_s, 1}, {u"SYSC"_s, 1}, {u"SHRH"_s, kTexts[i]}})
            dm.sanad_d.setValue(f, v);
        dm.sanad_d.post();
    }
    dm.Upd_Transaction.start();
    dm.sanad_m.applyUpdates(dm.Upd_Transaction);
    dm.sanad_d.applyUpdates(dm.Upd_Transaction);
    dm.Upd_Transaction.commit();
    dm.sanad_m.commitUpdates();
    dm.sanad_d.commitUpdates();

    dm.FreeQuery.Open(u"SELECT SHRH FROM SANAD_D WHERE SHOM = ? ORDER BY SRT"_s, {code});
    QStringList back;
    for (dm.FreeQuery.First(); !dm.FreeQuery.Eof(); dm.FreeQuery.Next())
        back << dm.FreeQuery.asString(u"SHRH"_s);
    EXPECT_EQ(back, kTexts);
    dm.FreeQuery.Open(u"SELECT SHRH FROM SANAD_M WHERE CODE = ?"_s, {code});
    EXPECT_EQ(dm.FreeQuery.asString(u"SHRH"_s), kTexts[0]);
}

// A NUL or another control character that reaches a text field (a paste, a
// file) is not stored: the engine would keep it and other readers stop
// there. Tab, line breaks, direction marks and the zero-width non-joiner
// are part of the text and stay.
TEST(DataModuleText, ControlCharactersAreNotStoredButDirectionMarksAre)
{
    OpenCompany c;
    DataModule &dm = c.dm();
    dm.FreeQuery.ExecSQL(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'k')"_s);
    const struct {
        QString typed, stored;
    } cases[] = {
        {u"before"_s + QChar(0) + u"after"_s, u"beforeafter"_s},
        {u"a\u0001b\u0008c\u001Bd\u007Fe\u0090f"_s, u"abcdef"_s},
        {u"سطر اول\r\nسطر\tدوم"_s, u"سطر اول\r\nسطر\tدوم"_s},
        {u"\u200Fمبلغ \u200E1,250\u200E ریال\u061C می\u200Cشود"_s, u"\u200Fمبلغ \u200E1,250\u200E ریال\u061C می\u200Cشود"_s},
    };
    int code = 2000;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stored.toStdString());
        dm.person.append();
        dm.person.setValue(u"CODE"_s, ++code);
        dm.person.setValue(u"NAME"_s, k.typed);
        dm.person.setValue(u"ATTR"_s, 1);
        EXPECT_EQ(dm.person.asString(u"NAME"_s), k.stored); // what the window shows from now on
        dm.person.post();
        dm.FreeQuery.Open(u"SELECT NAME, POSITION(ASCII_CHAR(0) IN NAME) FROM PERSON WHERE CODE = ?"_s, {code});
        EXPECT_EQ(dm.FreeQuery.asString(u"NAME"_s), k.stored);
        EXPECT_EQ(dm.FreeQuery.value(1).toLongLong(), 0);
    }
}
