/*
 * Runs fb::Dataset against a temporary Firebird database: editing with its events and errors,
 * value conversion, master-detail links, cached updates, filters and re-reads. The fixture loads a
 * small schema before each test and can open HEAD as the master and ROWS_ as its detail, linked
 * from CODE to SHOM. Tests compare what a dataset shows with what a separate query finds, which
 * tells a stored row from one held only in memory. With cached updates a post stays in memory,
 * applyUpdates writes it inside the caller's transaction, and commitUpdates, called after the
 * commit, ends its pending state. Changes by other users are played by a second connection.
 */
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace fb;
using testsupport::TempDatabase;

namespace {

// Header 1 has two rows, header 2 one and header 3 none, and the tests count on this. The trigger
// numbers a row by those already stored for its header: the first gets 0 + 100 = 100, the next
// 101. A note of 'refuse' makes the insert fail inside the engine. The seeded keys are written
// directly, so both generators still stand at 0.
const char *const kSchema = R"(
    CREATE TABLE HEAD (CODE INTEGER NOT NULL PRIMARY KEY, DAT INTEGER, SHRH VARCHAR(40),
      TOTAL NUMERIC(18,2), ATTR CHAR(5));
    CREATE TABLE ROWS_ (ID INTEGER NOT NULL PRIMARY KEY, SHOM INTEGER NOT NULL
        REFERENCES HEAD (CODE) ON DELETE CASCADE,
      BEDH NUMERIC(18,2), NOTE VARCHAR(30), SERIAL INTEGER);
    CREATE GENERATOR GEN_HEAD;
    CREATE GENERATOR GEN_ROW;
    CREATE EXCEPTION E_BAD 'bad';
    SET TERM ^ ;
    CREATE TRIGGER ROWS_BI FOR ROWS_ BEFORE INSERT AS
    BEGIN
      NEW.SERIAL = (SELECT COUNT(*) FROM ROWS_ WHERE SHOM = NEW.SHOM) + 100;
      IF (NEW.NOTE = 'refuse') THEN EXCEPTION E_BAD;
    END^
    SET TERM ; ^
    INSERT INTO HEAD VALUES (1, 14030101, 'first', 10, 'A');
    INSERT INTO HEAD VALUES (2, 14030102, 'second', 20, 'B');
    INSERT INTO HEAD VALUES (3, 14030103, 'third', 30, 'C');
    INSERT INTO ROWS_ (ID, SHOM, BEDH, NOTE) VALUES (1, 1, 5, 'a');
    INSERT INTO ROWS_ (ID, SHOM, BEDH, NOTE) VALUES (2, 1, 5, 'b');
    INSERT INTO ROWS_ (ID, SHOM, BEDH, NOTE) VALUES (3, 2, 7, 'c');
)";

// GoogleTest builds a new fixture object for each test, so each starts with its own database and
// the seeded rows.
class FbDataset : public ::testing::Test {
protected:
    void SetUp() override { runScript(t.db(), QString::fromUtf8(kSchema)); }

    // Asks the database itself, past the rows a dataset holds in memory.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return queryValue(t.db(), sql, params); }

    // Ordering by CODE puts the current row on header 1 after opening, so several tests edit at
    // once without a locate. Cached updates and key generators are set by the caller beforehand.
    void openHead(Dataset &h)
    {
        h.setTable(QStringLiteral("HEAD"), {QStringLiteral("CODE")});
        h.setOrderBy({QStringLiteral("CODE")});
        h.open();
    }

    // Expects the master to be open. The detail keeps a pointer to it, so callers declare the
    // master first and the detail is destroyed before it.
    void openRows(Dataset &r, Dataset &h)
    {
        r.setTable(QStringLiteral("ROWS_"), {QStringLiteral("ID")});
        r.setOrderBy({QStringLiteral("ID")});
        r.setMaster(&h, QStringLiteral("CODE"), QStringLiteral("SHOM"));
        r.open();
    }

    TempDatabase t;
};

} // namespace

TEST_F(FbDataset, DirectModeWritesAtOnceAndRunsEventsInOrder)
{
    Dataset h(t.db(), QStringLiteral("head"));
    QStringList events;
    // Makes a handler that adds its own name to events. The list is captured by reference and the
    // name by value, since the returned handler outlives this call.
    auto log = [&](const char *name) { return [&events, name](Dataset &) { events << QString::fromLatin1(name); }; };
    h.beforeInsert = log("BeforeInsert");
    // A default set here reaches the stored row, as the ATTR check after the post shows.
    h.onNewRecord = [&](Dataset &ds) {
        events << QStringLiteral("OnNewRecord");
        ds.setValue(QStringLiteral("ATTR"), QStringLiteral("تنظيم"));
    };
    h.afterInsert = log("AfterInsert");
    h.beforePost = log("BeforePost");
    h.afterPost = log("AfterPost");
    h.beforeEdit = log("BeforeEdit");
    h.afterEdit = log("AfterEdit");
    h.beforeDelete = log("BeforeDelete");
    h.afterDelete = log("AfterDelete");
    h.setKeyGenerator(QStringLiteral("CODE"), QStringLiteral("GEN_HEAD"));
    openHead(h);
    ASSERT_EQ(h.recordCount(), 3);
    EXPECT_EQ(h.asString(QStringLiteral("SHRH")), QStringLiteral("first"));
    // Decimal takes the digits and the scale: 1000 with scale 2 is 10.00, the stored total of
    // header 1.
    EXPECT_EQ(h.asDecimal(QStringLiteral("TOTAL")), Decimal(1000, 2));

    h.append();
    EXPECT_EQ(h.state(), DatasetState::Insert);
    // The generator started at 0, so its first value is 1. That is the key of a seeded header,
    // hence the change to 10 before the post.
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 1); // from the generator, before AfterInsert
    EXPECT_FALSE(h.isModified()); // defaults of OnNewRecord do not count as typing
    h.setValue(QStringLiteral("CODE"), 10);
    h.setValue(QStringLiteral("TOTAL"), QStringLiteral("0.1"));
    h.setValue(QStringLiteral("SHRH"), QStringLiteral("x'; DELETE FROM HEAD; --"));
    h.post();
    EXPECT_EQ(h.state(), DatasetState::Browse);
    // The text is stored as a value and not run as SQL; the count further down also shows the
    // other headers still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SHRH FROM HEAD WHERE CODE = 10")).toString(),
              QStringLiteral("x'; DELETE FROM HEAD; --"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATTR FROM HEAD WHERE CODE = 10")).toString(), QStringLiteral("تنظيم"));
    EXPECT_EQ(h.value(QStringLiteral("TOTAL")).value<Decimal>(), Decimal(10, 2));

    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 2));
    h.edit();
    h.setValue(QStringLiteral("TOTAL"), Decimal(2005, 2));
    // The old value stays readable until the post. 20 with scale 0 equals the stored 20.00, so
    // equality goes by amount and not by scale.
    EXPECT_EQ(h.oldValue(QStringLiteral("TOTAL")).value<Decimal>(), Decimal(20, 0));
    h.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TOTAL FROM HEAD WHERE CODE = 2")).value<Decimal>().toString(),
              QStringLiteral("20.05"));

    h.remove();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HEAD WHERE CODE = 2")).toInt(), 0);
    // Three seeded headers, plus header 10, minus header 2.
    EXPECT_EQ(h.recordCount(), 3);
    // One insert, one edit and one delete: BeforePost and AfterPost appear twice because the
    // insert and the edit both post, and the locate adds nothing.
    EXPECT_EQ(events,
              QStringList({"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost", "BeforeEdit",
                           "AfterEdit", "BeforePost", "AfterPost", "BeforeDelete", "AfterDelete"}));
}

TEST_F(FbDataset, AbortInBeforePostKeepsTheEdit)
{
    Dataset h(t.db());
    // An exception from this handler comes before anything is written, so post() passes it on and
    // the dataset stays in Edit with the typed value. Only cancel() brings the old value back.
    h.beforePost = [](Dataset &ds) {
        if (ds.asInt(QStringLiteral("DAT")) == 0)
            throw fb::Abort();
    };
    openHead(h);
    h.edit();
    h.setValue(QStringLiteral("DAT"), 0);
    EXPECT_THROW(h.post(), fb::Abort);
    EXPECT_EQ(h.state(), DatasetState::Edit);
    EXPECT_EQ(h.asInt(QStringLiteral("DAT")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DAT FROM HEAD WHERE CODE = 1")).toInt(), 14030101);
    h.cancel();
    EXPECT_EQ(h.asInt(QStringLiteral("DAT")), 14030101);
}

TEST_F(FbDataset, PostAndDeleteErrorsReachTheirHandlers)
{
    Dataset h(t.db());
    std::vector<DbError> seen;
    ErrorAction answer = ErrorAction::Abort;
    // Captures answer by reference, so the test changes the outcome between posts by assigning it:
    // Abort makes post() throw fb::Abort, Fail lets the DbError itself through.
    h.onPostError = [&](Dataset &, const DbError &e) {
        seen.push_back(e);
        return answer;
    };
    // A copy of the same handler; both copies still share seen and answer.
    h.onDeleteError = h.onPostError;
    openHead(h);

    h.append();
    h.setValue(QStringLiteral("CODE"), 1); // duplicate key
    EXPECT_THROW(h.post(), fb::Abort);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].isUniqueViolation());
    EXPECT_EQ(h.state(), DatasetState::Insert); // the input is kept

    answer = ErrorAction::Fail;
    EXPECT_THROW(h.post(), DbError);
    h.setValue(QStringLiteral("CODE"), 4);
    // The failed posts left the insert open, so correcting the key is enough and no second append
    // is needed.
    h.post(); // corrected: goes through
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HEAD")).toInt(), 4);

    // A required field left empty is reported through the same handler, naming the field.
    h.setFieldRequired(QStringLiteral("SHRH"), true);
    h.setFieldLabel(QStringLiteral("SHRH"), QStringLiteral("شرح"));
    h.append();
    h.setValue(QStringLiteral("CODE"), 5);
    seen.clear();
    // answer is still Fail here, so the error arrives as a DbError.
    EXPECT_THROW(h.post(), DbError);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].isRequiredField());
    // Gives the field's name, not the label set above.
    EXPECT_EQ(seen[0].columnName(), QStringLiteral("SHRH"));
    h.cancel();

    // Deleting from an empty dataset goes to the delete-error handler.
    Dataset empty(t.db());
    empty.setTable(QStringLiteral("HEAD"), {QStringLiteral("CODE")});
    // No header has a negative code, so the dataset opens empty.
    empty.setServerFilter(QStringLiteral("CODE < 0"));
    seen.clear();
    empty.onDeleteError = h.onDeleteError;
    answer = ErrorAction::Abort;
    empty.open();
    EXPECT_THROW(empty.remove(), fb::Abort);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].isEmptyDataset());
}

TEST_F(FbDataset, UpdateOfRowDeletedElsewhereIsRecordNotFound)
{
    Dataset h(t.db());
    openHead(h);
    {
        // The second connection deletes the row after h has read it, so h still shows header 1 and
        // can start an edit on it.
        fb::Attachment other;
        other.attach(t.path());
        executeSql(other, QStringLiteral("DELETE FROM HEAD WHERE CODE = 1"));
    }
    h.edit();
    h.setValue(QStringLiteral("DAT"), 1);
    try {
        h.post();
        FAIL();
    } catch (const DbError &e) {
        // The update matches no row, and strict mode turns that into an error instead of a silent
        // success.
        EXPECT_TRUE(e.isRecordNotFound());
    }
    // The failed post left the dataset in Edit; this ends that edit before the next one.
    h.cancel();
    h.setStrictUpdate(false);
    h.edit();
    h.setValue(QStringLiteral("DAT"), 1);
    // The same update again matches no row, but without strict mode that is accepted.
    EXPECT_NO_THROW(h.post());
}

TEST_F(FbDataset, ValuesAreConvertedToTheFieldType)
{
    Dataset h(t.db());
    openHead(h);
    h.edit();
    h.setValue(QStringLiteral("TOTAL"), 0.1);
    EXPECT_EQ(h.value(QStringLiteral("TOTAL")).value<Decimal>(), Decimal(10, 2));
    // 12.345 becomes 12.35: the half is rounded up, not cut off.
    h.setValue(QStringLiteral("TOTAL"), Decimal(12345, 3)); // rounded to the column's scale
    EXPECT_EQ(h.asString(QStringLiteral("TOTAL")), QStringLiteral("12.35"));
    // 15 with scale 1 is 1.5. A refused value throws at setValue, not at the post, and the edit
    // goes on.
    EXPECT_THROW(h.setValue(QStringLiteral("DAT"), Decimal(15, 1)), DbError); // a fraction in an integer
    EXPECT_THROW(h.setValue(QStringLiteral("DAT"), QStringLiteral("abc")), DbError);
    h.setValue(QStringLiteral("DAT"), QStringLiteral("14030105"));
    EXPECT_EQ(h.value(QStringLiteral("DAT")), QVariant(14030105));
    h.setValue(QStringLiteral("ATTR"), QStringLiteral("ab  "));
    // Trailing spaces do not come back from a CHAR field.
    EXPECT_EQ(h.asString(QStringLiteral("ATTR")), QStringLiteral("ab"));
    h.cancel();
    // cancel() returned the dataset to Browse, where no value may be set.
    EXPECT_THROW(h.setValue(QStringLiteral("DAT"), 1), DbError); // not editing
}

TEST_F(FbDataset, MasterDetailFollowsTheMaster)
{
    Dataset h(t.db());
    Dataset r(t.db());
    openHead(h);
    openRows(r, h);
    EXPECT_EQ(r.recordCount(), 2);
    // Moving the master is enough: the detail reads the rows of the new header by itself, one for
    // header 2 and none for header 3.
    h.next();
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.asString(QStringLiteral("NOTE")), QStringLiteral("c"));
    h.next();
    EXPECT_TRUE(r.isEmpty());
    r.append();
    // A new detail row takes its link field from the master's current row.
    EXPECT_EQ(r.asInt(QStringLiteral("SHOM")), 3); // the link value
    r.setValue(QStringLiteral("ID"), 9);
    // The post must come before the move; row 9 is stored under header 3, the one it was typed
    // for, and the detail then shows the two rows of header 1.
    h.first(); // moving the master posts the detail's edit first
    EXPECT_EQ(scalar(QStringLiteral("SELECT SHOM FROM ROWS_ WHERE ID = 9")).toInt(), 3);
    EXPECT_EQ(r.recordCount(), 2);
}

TEST_F(FbDataset, CachedUpdatesStayPendingUntilCommitted)
{
    Dataset h(t.db(), QStringLiteral("sanad_m"));
    Dataset r(t.db(), QStringLiteral("sanad_d"));
    h.setCachedUpdates(true);
    r.setCachedUpdates(true);
    h.setKeyGenerator(QStringLiteral("CODE"), QStringLiteral("GEN_HEAD"));
    r.setKeyGenerator(QStringLiteral("ID"), QStringLiteral("GEN_ROW"));
    // Needed for SERIAL, which only the trigger sets: the row is read back after it is written.
    r.setRefreshAfterWrite(true);
    // New keys start at 101, clear of the seeded 1 to 3.
    runScript(t.db(), QStringLiteral("SET GENERATOR GEN_HEAD TO 100; SET GENERATOR GEN_ROW TO 100;"));
    openHead(h);
    openRows(r, h);

    // A new voucher with two rows, an edit of another voucher's row and a delete.
    h.append();
    h.setValue(QStringLiteral("SHRH"), QStringLiteral("new"));
    h.post();
    const int code = int(h.asInt(QStringLiteral("CODE")));
    EXPECT_EQ(code, 101);
    for (const char *note : {"r1", "r2"}) {
        r.append();
        r.setValue(QStringLiteral("NOTE"), QString::fromLatin1(note));
        r.setValue(QStringLiteral("BEDH"), Decimal(1, 1));
        r.post();
    }
    EXPECT_EQ(r.recordCount(), 2);
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 1));
    EXPECT_EQ(r.recordCount(), 2); // rows of voucher 1, read from the database
    r.edit();
    r.setValue(QStringLiteral("NOTE"), QStringLiteral("changed"));
    r.post();
    r.last();
    r.remove();
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(h.pendingUpdateCount(), 1);
    // Two inserts under voucher 101, one edit and one delete under voucher 1. Pending rows of a
    // header that is not current count as well.
    EXPECT_EQ(r.pendingUpdateCount(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ROWS_")).toInt(), 3); // nothing written yet

    // Applied in a transaction that rolls back: nothing stored, all still pending.
    Transaction upd(t.db(), TransactionOptions::update());
    upd.start();
    // The header goes first, because ROWS_.SHOM refers to HEAD and the new rows need voucher 101
    // to exist.
    h.applyUpdates(upd);
    r.applyUpdates(upd);
    upd.rollback();
    // applyUpdates alone does not clear the pending changes, so after a rollback the same ones can
    // be applied again.
    EXPECT_EQ(h.pendingUpdateCount(), 1);
    EXPECT_EQ(r.pendingUpdateCount(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ROWS_")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HEAD WHERE CODE = ?"), {code}).toInt(), 0);

    // A refresh keeps the pending changes over the re-read rows.
    r.refresh();
    // The database still has rows 1 and 2 of this voucher; the pending delete hides row 2 and the
    // pending edit lies over row 1.
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.asString(QStringLiteral("NOTE")), QStringLiteral("changed"));

    // A failing row (trigger exception) rolls back; the changes stay pending.
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), code));
    r.append();
    r.setValue(QStringLiteral("NOTE"), QStringLiteral("refuse"));
    // Succeeds although the trigger refuses this note, because a cached post does not reach the
    // engine. The error comes only with applyUpdates.
    r.post();
    upd.start();
    h.applyUpdates(upd);
    try {
        r.applyUpdates(upd);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.exceptionName(), QStringLiteral("E_BAD"));
    }
    upd.rollback();
    // The four earlier changes and the refused row, including those applied before the failure.
    EXPECT_EQ(r.pendingUpdateCount(), 5);
    r.last();
    // The row was never stored, so removing it takes its insert off the list, 5 to 4, instead of
    // adding a delete.
    r.remove(); // a pending insert just goes away
    EXPECT_EQ(r.pendingUpdateCount(), 4);

    upd.start();
    h.applyUpdates(upd);
    r.applyUpdates(upd);
    upd.commit();
    // Only after the commit has succeeded: called earlier, a failing commit would leave changes
    // neither stored nor pending.
    h.commitUpdates();
    r.commitUpdates();
    EXPECT_FALSE(h.hasPendingUpdates());
    EXPECT_FALSE(r.hasPendingUpdates());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ROWS_ WHERE SHOM = ?"), {code}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM ROWS_ WHERE ID = 1")).toString(), QStringLiteral("changed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ROWS_ WHERE ID = 2")).toInt(), 0);
    // Values set by the trigger were read back when applied.
    r.first();
    EXPECT_EQ(r.asString(QStringLiteral("NOTE")), QStringLiteral("r1"));
    // r1 was the first row stored for its voucher: 0 + 100.
    EXPECT_EQ(r.asInt(QStringLiteral("SERIAL")), 100);
}

TEST_F(FbDataset, CancelUpdatesRestoresEverything)
{
    Dataset h(t.db());
    h.setCachedUpdates(true);
    openHead(h);
    h.edit();
    h.setValue(QStringLiteral("SHRH"), QStringLiteral("edited"));
    h.post();
    h.next();
    h.remove();
    h.append();
    h.setValue(QStringLiteral("CODE"), 50);
    h.post();
    // One header removed and one added leave 3, the same count as after the cancel. The contents
    // checked below are what show the restore.
    EXPECT_EQ(h.recordCount(), 3);
    h.cancelUpdates();
    EXPECT_FALSE(h.hasPendingUpdates());
    ASSERT_EQ(h.recordCount(), 3);
    h.first();
    EXPECT_EQ(h.asString(QStringLiteral("SHRH")), QStringLiteral("first"));
    h.next();
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 2);
}

TEST_F(FbDataset, ClientFilterAndSort)
{
    Dataset h(t.db());
    openHead(h);
    h.setSort({QStringLiteral("TOTAL")}, true);
    // Descending by TOTAL the order is 3, 2, 1, so header 1 is now last but still current.
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 1); // the current row stays current
    h.first();
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 3);
    h.setFilter([](const RecordView &r) { return r.value(QStringLiteral("TOTAL")).value<Decimal>() < Decimal(25, 0); });
    EXPECT_TRUE(h.isFiltered());
    ASSERT_EQ(h.recordCount(), 2);
    // The filter keeps totals 20 and 10, and the sort still holds within it, so header 2 comes
    // first.
    EXPECT_EQ(h.valueAt(0, h.fieldIndex(QStringLiteral("CODE"))).toInt(), 2);
    h.clearFilter();
    EXPECT_EQ(h.recordCount(), 3);

    // A server filter with a bound value, applied on refresh.
    h.setServerFilter(QStringLiteral("DAT >= ?"), {14030102});
    h.refresh();
    // Dates from 14030102 on: headers 2 and 3.
    EXPECT_EQ(h.recordCount(), 2);
}

namespace {

// Another connection commits a new header row 4 and a new row of header 1.
void saveElsewhere(const QString &path)
{
    fb::Attachment other;
    other.attach(path);
    executeSql(other, QStringLiteral("INSERT INTO HEAD VALUES (4, 14030104, 'fourth', 40, 'D')"));
    // Belongs to header 1, so its detail grows from two rows to three once it is read again.
    executeSql(other, QStringLiteral("INSERT INTO ROWS_ (ID, SHOM, BEDH, NOTE) VALUES (9, 1, 1, 'z')"));
}

} // namespace

// An idle re-read brings what others saved and keeps the current row; a
// header or a detail being typed, or changes waiting in the cache, are never
// read over.
TEST_F(FbDataset, RereadWhenIdleLeavesWhatIsTypedAlone)
{
    // start brings the two datasets into the state under test; rereads is the answer expected from
    // refreshIfIdle.
    struct Case {
        const char *name;
        bool cached;
        std::function<void(Dataset &h, Dataset &r)> start;
        bool rereads;
    };
    const Case cases[] = {
        {"browsing", false, [](Dataset &, Dataset &) {}, true},
        {"header edited", false, [](Dataset &h, Dataset &) { h.edit(); h.setValue(QStringLiteral("SHRH"), QStringLiteral("typed")); }, false},
        {"header inserted", false, [](Dataset &h, Dataset &) { h.append(); h.setValue(QStringLiteral("SHRH"), QStringLiteral("typed")); }, false},
        {"row edited", false, [](Dataset &, Dataset &r) { r.edit(); r.setValue(QStringLiteral("NOTE"), QStringLiteral("typed")); }, false},
        {"row change cached", true, [](Dataset &, Dataset &r) {
             r.edit();
             r.setValue(QStringLiteral("NOTE"), QStringLiteral("typed"));
             r.post();
         }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own database, because saveElsewhere stores the same keys 4 and 9 and
        // would fail on a second run.
        TempDatabase db;
        runScript(db.db(), QString::fromUtf8(kSchema));
        Dataset h(db.db()), r(db.db());
        h.setCachedUpdates(c.cached);
        r.setCachedUpdates(c.cached);
        h.setTable(QStringLiteral("HEAD"), {QStringLiteral("CODE")});
        h.setOrderBy({QStringLiteral("CODE")});
        h.open();
        r.setTable(QStringLiteral("ROWS_"), {QStringLiteral("ID")});
        r.setOrderBy({QStringLiteral("ID")});
        r.setMaster(&h, QStringLiteral("CODE"), QStringLiteral("SHOM"));
        r.open();
        // sanad_m's way: a re-read header re-reads its rows.
        h.afterRefresh = [&r](Dataset &) { r.refresh(); };
        ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 1));
        c.start(h, r);
        // Taken after start and before the other connection saves, so the checks below compare the
        // state just before the re-read with the one after it.
        const DatasetState headState = h.state(), rowState = r.state();
        const int pending = r.pendingUpdateCount(), rowsBefore = r.recordCount();
        saveElsewhere(db.path());

        // Asked of the header alone, yet an edit or a cached change in the detail must stop it
        // too, since the header's afterRefresh would refresh the detail.
        EXPECT_EQ(h.refreshIfIdle(), c.rereads);
        EXPECT_EQ(h.state(), headState);
        EXPECT_EQ(r.state(), rowState);
        EXPECT_EQ(r.pendingUpdateCount(), pending);
        if (c.rereads) {
            EXPECT_EQ(h.recordCount(), 4);
            EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 1) << "the current row stays";
            EXPECT_EQ(r.recordCount(), 3);
        } else {
            // With an insert open the count is the three headers read plus the one being typed; it
            // is not the header saved elsewhere. The name is compared as std::string because
            // comparing two char pointers would compare addresses.
            EXPECT_EQ(h.recordCount(), c.name == std::string("header inserted") ? 4 : 3);
            EXPECT_EQ(r.recordCount(), rowsBefore);
            EXPECT_TRUE(h.asString(QStringLiteral("SHRH")) == QStringLiteral("typed")
                        || r.asString(QStringLiteral("NOTE")) == QStringLiteral("typed"));
            EXPECT_EQ(queryValue(db.db(), QStringLiteral("SELECT COUNT(*) FROM HEAD WHERE SHRH = 'typed'")).toInt(), 0)
                << "nothing typed is posted by the re-read";
        }
    }
}

// A code another connection added since the read is found on a second look;
// a code nowhere leaves the current row where it was.
TEST_F(FbDataset, LocateOrRereadFindsARowSavedSinceTheRead)
{
    Dataset h(t.db());
    openHead(h);
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 2));
    saveElsewhere(t.path());
    // The rows in memory are still headers 1 to 3, so a plain locate would miss 4.
    EXPECT_TRUE(locateOrReread(h, {QStringLiteral("CODE")}, {4}));
    EXPECT_EQ(h.asString(QStringLiteral("SHRH")), QStringLiteral("fourth"));
    // Leaves the row just found, so that the failed search below has a known row to stay on.
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 2));
    EXPECT_FALSE(locateOrReread(h, {QStringLiteral("CODE")}, {77}));
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 2);
}
