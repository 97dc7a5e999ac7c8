// Refused saves and deletes are reported in Persian, chosen by the server's
// status codes and the names they carry, and the data stays as it was.
#include "data/DataModule.h"
#include "data/DbErrorMessages.h"
#include "data/TableCaptions.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testsupport::MessageLog;
using testsupport::OpenCompany;

namespace {

// GoogleTest builds a new fixture for each test, so a test may delete rows, change field labels or
// leave a dataset in insert without disturbing the next one.
class DataModuleErrors : public ::testing::Test {
protected:
    // Parents go in before the rows that refer to them: PERSONTYPE 1 before PERSON 100, and PERSON
    // 100 before the SANAD_D line that carries it as BCOD. The tests rely on these keys, both as
    // duplicates to collide with and as rows that are in use.
    void SetUp() override
    {
        for (const QString &sql : {
                 u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'd')"_s,
                 u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (1, 'g', 1)"_s,
                 u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1, 1, 'k', 'دائم')"_s,
                 u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1, 1, 'm')"_s,
                 u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'مشتري')"_s,
                 u"INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (100, 'علي', 1)"_s,
                 u"INSERT INTO GSND (CODE, NAME) VALUES (1, 'عمومي')"_s,
                 u"INSERT INTO ACCLEVEL (CODE, NAME, LABEL) VALUES (1, 'BCOD', 'تفصيلي')"_s,
                 u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, ATTR, FTYPE, USRA) "
                 "VALUES (7, 1, 1403, 0, 14030201, 'تنظيم', 'سند معمولي', 1)"_s,
                 u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BCOD, USR, SYST, SYSC, SHRH, BEDH, BEST) "
                 "VALUES (7, 1, 1, 1, 1, 100, 1, 1, 1, 'r', 100, 0)"_s})
            dm().FreeQuery.ExecSQL(sql);
        // The rows above went in by SQL, behind datasets that were already open, so those without
        // a master are read again before a test calls locate() on them.
        for (fb::Dataset *ds : dm().WorkingTables())
            if (!ds->master())
                ds->refresh();
        // The same year as the FYEAR of voucher 7 above.
        dm().makeYearCurrent(u"1403"_s);
    }

    DataModule &dm() { return c.dm(); }
    // Counts in the database itself, not in a dataset's buffer, so an unsaved insert does not
    // show. The name is joined into the SQL as it stands, so pass only fixed table names. It uses
    // the shared FreeQuery and closes it again.
    int rows(const QString &table)
    {
        dm().FreeQuery.Open(u"SELECT COUNT(*) FROM "_s + table);
        const int n = int(dm().FreeQuery.value(0).toLongLong());
        dm().FreeQuery.Close();
        return n;
    }

    OpenCompany c;
    MessageLog log;
};

// One refused save. The dataset and its SQL table are named separately because the spellings can
// differ, as with "sal" and SAL_MALI. An empty focus means that no field may be given the focus.
struct PostCase {
    const char *name;
    const char *component;
    const char *table;
    std::function<void(fb::Dataset &)> fill; // puts the dataset into insert or edit with the bad input
    QString text;
    QString focus;
};

} // namespace

TEST_F(DataModuleErrors, RefusedSavesGiveTheirMessageAndKeepTheInput)
{
    // Builds a fill step that appends a row and sets the values without posting. The list is
    // captured by copy because the step runs later, in the loop below.
    const auto insert = [](const QList<std::pair<QString, QVariant>> &values) {
        return [values](fb::Dataset &ds) {
            ds.append();
            for (const auto &[f, v] : values)
                ds.setValue(f, v);
        };
    };
    // The cases share one database and one set of datasets, so labels, required flags and deleted
    // rows carry over to later cases. The case that deletes PERSON 100 stands last.
    const QList<PostCase> cases = {
        {"primary key", "GSnd", "GSND", insert({{u"CODE"_s, 1}, {u"NAME"_s, u"دوم"_s}}),
         u"كد وارد شده تكراري است"_s, {}},
        {"unique index", "AccLevel", "ACCLEVEL", insert({{u"CODE"_s, 2}, {u"NAME"_s, u"B2"_s}, {u"LABEL"_s, u"تفصيلي"_s}}),
         u"مقدار وارد شده تكراري است"_s, {}},
        {"foreign key", "person", "PERSON", insert({{u"CODE"_s, 200}, {u"NAME"_s, u"x"_s}, {u"ATTR"_s, 99}}),
         u"مقدار وارد شده براي \"ATTR\" در انواع حسابهاي تفصيلي وجود ندارد"_s, u"ATTR"_s},
        {"check", "grup", "GRUP", insert({{u"CODE"_s, 150}, {u"NAME"_s, u"x"_s}, {u"FTYPE"_s, 1}}),
         u"مقدار وارد شده براي \"CODE\" مجاز نيست"_s, u"CODE"_s},
        {"empty name", "person", "PERSON", insert({{u"CODE"_s, 201}, {u"ATTR"_s, 1}}),
         u"نام وارد شده نشده است"_s, u"NAME"_s},
        {"empty code", "Persontype", "PERSONTYPE", insert({{u"NAME"_s, u"x"_s}}), u"كد وارد نشده است"_s, u"CODE"_s},
        {"empty labelled field", "Arz", "ARZ",
         [](fb::Dataset &ds) {
             // The message quotes the label where there is one; the foreign key case above sets
             // none and gets the bare column name ATTR. ZRIB is then left unset, which is the
             // error under test.
             ds.setFieldLabel(u"ZRIB"_s, u"نرخ ارز"_s);
             ds.append();
             ds.setValue(u"CODE"_s, 2);
             ds.setValue(u"NAME"_s, u"EUR"_s);
         },
         u"مقدار براي \"نرخ ارز\" وارد نشده است"_s, u"ZRIB"_s},
        {"field the program requires", "sal", "SAL_MALI",
         [](fb::Dataset &ds) {
             // The requirement is set on the dataset here, and SDAT is then left out of the new
             // row.
             ds.setFieldRequired(u"SDAT"_s, true);
             ds.setFieldLabel(u"SDAT"_s, u"تاريخ شروع"_s);
             ds.append();
             ds.setValue(u"SAL"_s, 1405);
         },
         u"مقدار براي \"تاريخ شروع\" وارد نشده است"_s, u"SDAT"_s},
        {"text longer than its column", "GSnd", "GSND",
         [](fb::Dataset &ds) {
             ds.setFieldLabel(u"NAME"_s, u"نام گروه سند"_s);
             ds.append();
             ds.setValue(u"CODE"_s, 5);
             // One letter over the limit: 41 letters against 40, and the message must quote the
             // 40.
             ds.setValue(u"NAME"_s, QString(41, u'ک')); // CHAR(40)
         },
         u"متن \"نام گروه سند\" بيش از 40 حرف است ، متن را كوتاه كنيد"_s, u"NAME"_s},
        {"group saved without its head", "grup", "GRUP",
         [](fb::Dataset &ds) {
             ds.setFieldLabel(u"FTYPE"_s, u"سرگروه"_s);
             ds.append();
             ds.setValue(u"CODE"_s, 12);
             ds.setValue(u"NAME"_s, u"جاری"_s);
         },
         u"مقدار براي \"سرگروه\" وارد نشده است"_s, u"FTYPE"_s},
        {"row deleted by another user", "person", "PERSON",
         [this](fb::Dataset &ds) {
             // The row has to be in edit before it is deleted by SQL, so that post() finds its
             // target gone. SANAD_D is emptied first because its line uses person 100 and would
             // block the delete.
             ds.locate(u"CODE"_s, 100);
             ds.edit();
             ds.setValue(u"NAME"_s, u"تغيير"_s);
             dm().FreeQuery.ExecSQL(u"DELETE FROM SANAD_D"_s);
             dm().FreeQuery.ExecSQL(u"DELETE FROM PERSON WHERE CODE = 100"_s);
         },
         u"مشخصات توسط ديگر كاربران شبكه حذف شده است"_s, {}},
    };
    for (const PostCase &pc : cases) {
        SCOPED_TRACE(pc.name);
        fb::Dataset &ds = *dm().Table(QString::fromLatin1(pc.component));
        QString focused;
        // Notes which field the refusal sends the user to. It stays empty if the hook is not
        // called, which is what the cases without a focus expect.
        dm().FocusField = [&](fb::Dataset &, const QString &f) { focused = f; };
        log.clear();
        pc.fill(ds);
        // Counted after the fill, since a fill may itself change the table: the last case takes
        // PERSON from 1 row to 0, and a count taken earlier would differ at the end without any
        // fault of post().
        const int before = rows(QString::fromLatin1(pc.table));
        const auto state = ds.state();
        // A copy of every field as typed, compared by index after the refusal.
        const QVariantList input = [&] {
            QVariantList v;
            for (int i = 0; i < ds.fieldCount(); ++i)
                v << ds.value(i);
            return v;
        }();
        EXPECT_THROW(ds.post(), fb::Abort);
        // Fatal on purpose: the checks below read the last message and need one to be there.
        // Exactly one also rules out a second report of the same error.
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().kind, MsgErrorIn);
        EXPECT_EQ(log.last().text, pc.text);
        EXPECT_EQ(log.last().title, tableCaption(ds.name()));
        EXPECT_EQ(focused, pc.focus);
        // The input stays for the user to correct; nothing was written.
        EXPECT_EQ(ds.state(), state);
        for (int i = 0; i < ds.fieldCount(); ++i)
            EXPECT_EQ(ds.value(i), input[i]) << ds.fieldDef(i).name.toStdString();
        // Leaves insert or edit, because later cases use the same dataset again, such as GSnd,
        // grup and person.
        ds.cancel();
        EXPECT_EQ(rows(QString::fromLatin1(pc.table)), before);
    }
}

// The holiday table's day is named by its caption wherever the program names
// a field (messages, field lists).
TEST_F(DataModuleErrors, TheHolidaysDayHasItsCaption)
{
    ASSERT_GE(dm().Tatil.fieldIndex(u"DAT"_s), 0);
    EXPECT_EQ(FieldCaption(dm().Tatil, u"DAT"_s), u"روز تعطيل"_s);
}

// The message names the duplicated key as a duplicate although the server's
// text quotes the column CODE.
TEST_F(DataModuleErrors, DuplicateKeyIsNotTakenForAMissingCode)
{
    // CODE 1 is already taken by the row from SetUp. A missing code has its own sentence, so a
    // translation that looked only for the column name could pick the wrong one.
    fb::Dataset &ds = dm().GSnd;
    ds.append();
    ds.setValue(u"CODE"_s, 1);
    ds.setValue(u"NAME"_s, u"x"_s);
    EXPECT_THROW(ds.post(), fb::Abort);
    EXPECT_EQ(log.last().text, u"كد وارد شده تكراري است"_s);
}

// An error of no known kind is shown with the server's text and passed on.
// (A text longer than its column was one; it has a message of its own now.)
TEST_F(DataModuleErrors, UnknownErrorIsShownAndPassedOn)
{
    // A rule of the database's own with no message of the program's.
    dm().FreeQuery.ExecSQL(u"CREATE EXCEPTION E_NOT_KNOWN 'not known'"_s);
    // The exception must exist before a trigger can name it. The trigger fires for CODE 5 alone,
    // the value inserted below.
    dm().FreeQuery.ExecSQL(u"CREATE TRIGGER GSND_NOT_KNOWN FOR GSND BEFORE INSERT AS BEGIN "
                           "IF (NEW.CODE = 5) THEN EXCEPTION E_NOT_KNOWN; END"_s);
    fb::Dataset &ds = dm().GSnd;
    ds.append();
    ds.setValue(u"CODE"_s, 5);
    ds.setValue(u"NAME"_s, u"x"_s);
    // Unlike the known errors, which end as fb::Abort, this one reaches the caller as the server's
    // error.
    EXPECT_THROW(ds.post(), fb::DbError);
    // Only the fixed beginning is compared, as the server's own text follows it.
    EXPECT_TRUE(log.last().text.startsWith(u"ثبت اطلاعات با مشكل مواجه گرديد      "_s));
    EXPECT_EQ(ds.state(), fb::DatasetState::Insert);
    ds.cancel();
}

// The balance rule of the database refuses an unbalanced voucher; the voucher
// save hands the error to the shared translation.
TEST_F(DataModuleErrors, UnbalancedVoucherExceptionIsTranslated)
{
    DataModule &m = dm();
    ASSERT_TRUE(m.sanad_m.locate(u"CODE"_s, 7));
    m.sanad_m.edit();
    // The voucher's single line has BEDH 100 and BEST 0, so its two sides cannot agree.
    m.sanad_m.setValue(u"SUMBEDH"_s, 100);
    m.sanad_m.post(); // into the cache
    m.Upd_Transaction.start();
    try {
        // The cached row reaches the server only here, within the transaction started above, so
        // the refusal comes from this call and not from post().
        m.sanad_m.applyUpdates(m.Upd_Transaction);
        FAIL() << "the unbalanced voucher was stored";
    } catch (const fb::DbError &e) {
        m.Upd_Transaction.rollback();
        // The shared translation is called directly with the caught error and the dataset that
        // supplies the title. It has to return here, or the checks below would not run.
        m.personPostError(m.sanad_m, e);
    }
    EXPECT_EQ(log.last().text, u" جمع ارقام بدهكار و بستانكار سند مساوي نيست "_s);
    EXPECT_EQ(log.last().title, u"اسناد حسابداري"_s);
    EXPECT_TRUE(m.sanad_m.hasPendingUpdates()); // still there for the next save
    // SetUp stored the voucher without SUMBEDH, so a null shows that the 100 never reached the
    // table.
    m.FreeQuery.Open(u"SELECT SUMBEDH FROM SANAD_M WHERE CODE = 7"_s);
    EXPECT_TRUE(m.FreeQuery.value(0).isNull());
}

// Each row is held by one that SetUp added: person 100 by a SANAD_D line, Persontype 1 by person
// 100, and grupdef 1 by GRUP 1. The message must give the caption of the referring table, while
// the title is that of the table being deleted from.
TEST_F(DataModuleErrors, RefusedDeletesNameTheTableThatUsesTheRow)
{
    struct DeleteCase {
        fb::Dataset *ds;
        const char *key;
        int value;
        QString usedIn;
    };
    const QList<DeleteCase> cases = {
        {&dm().person, "CODE", 100, u"اقلام اسناد حسابداري"_s},
        {&dm().Persontype, "CODE", 1, u"حسابهاي تفصيلي"_s},
        {&dm().grupdef, "CODE", 1, u"گروه حسابها"_s},
    };
    for (const DeleteCase &dc : cases) {
        SCOPED_TRACE(dc.ds->name().toStdString());
        log.clear();
        // remove() acts on the current row, so the test stops if the wanted one is not found.
        ASSERT_TRUE(dc.ds->locate(QString::fromLatin1(dc.key), dc.value));
        const int count = dc.ds->recordCount();
        EXPECT_THROW(dc.ds->remove(), fb::Abort);
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().text, u"بعلت بكار گرفته شدن مشخصات فوق در  "_s + dc.usedIn + u" قابل حذف نيست"_s);
        EXPECT_EQ(log.last().title, tableCaption(dc.ds->name()));
        EXPECT_EQ(dc.ds->recordCount(), count);
        // The cursor must still stand on the refused row, not on a neighbour.
        EXPECT_EQ(dc.ds->asInt(QString::fromLatin1(dc.key)), dc.value);
    }
}

TEST_F(DataModuleErrors, DeleteFromAnEmptyTable)
{
    fb::Dataset &ds = dm().Arz;
    // SetUp adds nothing to ARZ; the test means something only while the table is empty.
    ASSERT_TRUE(ds.isEmpty());
    EXPECT_THROW(ds.remove(), fb::Abort);
    EXPECT_EQ(log.last().text, u"اطلاعاتي براي حذف وجود ندارد"_s);
}

// A refusal ends as the shell's silent abort, which the main window's
// handlers swallow without a second message.
TEST_F(DataModuleErrors, RefusalEndsWithTheSilentAbort)
{
    fb::Dataset &ds = dm().GSnd;
    ds.append();
    ds.setValue(u"CODE"_s, 1);
    ds.setValue(u"NAME"_s, u"x"_s);
    // The tests above expect the same refusal as fb::Abort, so what is thrown has to be caught
    // under both types.
    EXPECT_THROW(ds.post(), SilentAbort);
    ds.cancel();
}

// Errors of commands, where no table's post is at hand, read in Persian too:
// chosen by the server's codes, never its English text.
TEST_F(DataModuleErrors, CommandErrorsReadInPersian)
{
    struct CommandCase {
        const char *name;
        QString sql;
        QString text;
    };
    // With no dataset there is no field label to quote, so the length message gives only the limit
    // of 40, and the foreign key message speaks of the base data in general.
    const QList<CommandCase> cases = {
        {"text too long", u"INSERT INTO GSND (CODE, NAME) VALUES (9, '"_s + QString(41, u'ک') + u"')"_s,
         u"متن وارد شده بيش از 40 حرف است ، متن را كوتاه كنيد"_s},
        {"unique key", u"INSERT INTO GSND (CODE, NAME) VALUES (1, 'x')"_s, u"كد وارد شده تكراري است"_s},
        {"missing code", u"INSERT INTO PERSONTYPE (NAME) VALUES ('x')"_s, u"كد وارد نشده است"_s},
        {"foreign key", u"INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (300, 'x', 99)"_s,
         u"مقدار وارد شده در اطلاعات پايه وجود ندارد"_s},
    };
    for (const CommandCase &cc : cases) {
        SCOPED_TRACE(cc.name);
        try {
            dm().FreeQuery.ExecSQL(cc.sql);
            // Does not end the test, so the remaining commands are still tried.
            ADD_FAILURE() << "the database took it";
        } catch (const fb::DbError &e) {
            // The sentence is taken from the return value; the message log plays no part here.
            EXPECT_EQ(DbErrorSentence(e), cc.text);
        }
    }
}
