/*
 * Enforces the entry rules for detail accounts, their kinds and their addresses. install() hangs
 * the rules on the data module's datasets as event handlers, so they run as rows are opened,
 * inserted, edited, posted and deleted. Before a post the handlers fill in missing values, check
 * the row against the chart tables and stop the post when a rule fails. An edit leaves the
 * account's original code in PersonCodeBeforeEdit, which the later save compares with the typed
 * one. Opening the detail accounts also applies the security filter that limits the visible rows.
 */
#include "accounts/DetailRules.h"

#include "data/DbErrorMessages.h"
#include "accounts/ChartHooks.h"
#include "accounts/DetailKinds.h"
#include "data/DataModule.h"
#include "data/NextCode.h"
#include "data/SharedTableRules.h"
#include "data/TableCaptions.h"
#include "data/TextLists.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/ProgramEnvironment.h"
#include "shell/Rights.h"
#include "data/SessionIdentity.h"
#include "shell/SilentAbort.h"

// The account's code when its edit began, or -1 when no edit has recorded one. The save steps need
// it to notice a changed code and to find the row under its stored code.
qint64 PersonCodeBeforeEdit = -1;

namespace detailrules {

using tablerules::refuse;

namespace {

// These texts are both stored and compared character by character. Replacing an Arabic letter with
// its Persian look-alike would make existing rows fail the comparison.
const QString Natural = QStringLiteral("حقيقي");
const QString Legal = QStringLiteral("حقوقي");
const QString ActiveStatus = QStringLiteral("فعال");

bool inserting(const fb::Dataset &ds) { return ds.state() == fb::DatasetState::Insert; }

// Each call opens its own read-only transaction, so consecutive checks see whatever is committed
// at that moment, not one common snapshot.
QVariant queryValue(DataModule &dm, const QString &sql, const QVariantList &params = {})
{
    return fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return fb::queryValue(dm.DB, tr, sql, params); });
}

// Tests the first column's value, so queries passed here should select a column that is filled in
// every row, such as the key.
bool exists(DataModule &dm, const QString &sql, const QVariantList &params) { return queryValue(dm, sql, params).isValid(); }

void proposeCode(DataModule &dm, fb::Dataset &ds)
{
    // For a kind without members there is no proposal, and CODE keeps what it holds.
    if (const auto code = detailkinds::proposeDetailCode(dm.DB, int(ds.asInt(QStringLiteral("ATTR")))))
        ds.setValue(QStringLiteral("CODE"), *code);
}

// levels tells how deep to check: 1 looks for k alone, 2 for k and m, any other value for all
// three. t is not used at levels 1 and 2, where callers pass an empty value.
bool accountExists(DataModule &dm, qint64 k, qint64 m, const QVariant &t, int levels)
{
    if (levels == 1)
        return exists(dm, QStringLiteral("Select KCod From Koll Where KCod = ?"), {k});
    if (levels == 2)
        return exists(dm, QStringLiteral("Select KCod From Moin Where KCod = ? And MCod = ?"), {k, m});
    return exists(dm, QStringLiteral("Select KCod From Tfsl Where KCod = ? And MCod = ? And TCod = ?"), {k, m, t});
}

// Steps of the detail account's save; any stop leaves the row as typed.
void personSaveSteps(DataModule &dm, fb::Dataset &ds)
{
    // Only an empty code is filled here, so a code already typed or proposed survives the save.
    if (ds.isNull(QStringLiteral("CODE")) && inserting(ds) && ds.asInt(QStringLiteral("ATTR")) > 0)
        proposeCode(dm, ds);
    if (ds.asInt(QStringLiteral("CODE")) < 0)
        refuse(ds, QStringLiteral("كد حساب تفصيلي وارد نشده است"), QStringLiteral("CODE"));

    if (!ds.asString(QStringLiteral("NAME")).trimmed().isEmpty()) {
        QList<QPair<QString, QVariant>> own;
        // The row itself must not count as a repeated name. It is excluded by the code from before
        // the edit, because the table still holds that one when the user has typed another.
        if (!inserting(ds) && PersonCodeBeforeEdit != -1)
            own.append({QStringLiteral("CODE"), PersonCodeBeforeEdit});
        if (textlists::repeatedNameRefused(dm, ds.asString(QStringLiteral("NAME")), QStringLiteral("PERSON"),
                                     QStringLiteral("NAME"), own))
            Abort();
        const QString personality = ds.asString(QStringLiteral("FTYPE")).trimmed();
        if (personality != Natural && personality != Legal)
            refuse(ds, QStringLiteral("نوع وارد نشده است"), QStringLiteral("FTYPE"));
        const qint64 kind = ds.asInt(QStringLiteral("ATTR"));
        // The kind must still exist in PersonType; a positive number alone is not enough.
        if (kind <= 0 || !exists(dm, QStringLiteral("Select Code From PersonType Where Code = ?"), {kind}))
            refuse(ds, QStringLiteral("ماهيت وارد نشده است"), QStringLiteral("ATTR"));
    } else {
        const QString composed =
            ds.asString(QStringLiteral("ENAM")).trimmed() + QLatin1Char(' ') + ds.asString(QStringLiteral("FNAM")).trimmed();
        // The separating space is there even when both parts are blank, so the text is trimmed
        // before the test.
        if (composed.trimmed().isEmpty())
            refuse(ds, QStringLiteral("نام وارد نشده است"), QStringLiteral("NAME"));
        ds.setValue(QStringLiteral("NAME"), composed);
    }

    const qint64 code = ds.asInt(QStringLiteral("CODE"));
    // Only a changed code of a stored account passes through these gates: 105 saved as 205 does,
    // 105 saved as 105 does not. The right is checked first, then the toggle, and the user is
    // asked last.
    if (PersonCodeBeforeEdit != -1 && !inserting(ds) && PersonCodeBeforeEdit != code) {
        if (!programEnvironment().rights().CanRight6)
            refuse(ds, QStringLiteral("مجوز مديريت براي تغيير كد شخص حساب تفصيلي داده نشده است"));
        const auto &hooks = chartWindowHooks();
        // A missing hook or an empty answer means there is no toggle to respect. Only an explicit
        // false stops the change.
        const std::optional<bool> toggle = hooks.detailToggleWhenActive ? hooks.detailToggleWhenActive() : std::nullopt;
        if (toggle && !*toggle) {
            programEnvironment().message(QStringLiteral("در صورت نياز به تغيير کد يا نام حساب لازم است مجوز آنرا فعال نمائيد"),
                           MsgErrorIn, tablerules::captionOf(ds));
            // This stop throws the typed changes away, while answering no to the question below
            // aborts without cancelling and keeps them.
            ds.cancel();
            Abort();
        }
        if (programEnvironment().message(QStringLiteral("شما با توجه به داشتن مجوز مديريت اقدام به تغيير كد شخص حساب تفصيلي نمودهايد، در "
                                          "صورت ادامه كد مذكور در كليه اطلاعات ساير سرفصلهاي حسابداري و اسناد تغيير خواهد "
                                          "يافت، ادامه؟"),
                           MsgWarningAsk)
            == MsgNo)
            Abort();
    }

    const qint64 k = ds.asInt(QStringLiteral("KCOD"));
    // The link to a chart account is optional, and a KCOD of 0 skips these checks. Once it is
    // given, KCOD and MCOD must both exist, while TCOD is checked only when filled. Going from the
    // top level down makes the message name the first level that fails.
    if (k > 0) {
        const qint64 m = ds.asInt(QStringLiteral("MCOD"));
        if (!accountExists(dm, k, m, {}, 1))
            refuse(ds, QStringLiteral("كد حساب كل صحيح نيست"), QStringLiteral("KCOD"));
        if (!accountExists(dm, k, m, {}, 2))
            refuse(ds, QStringLiteral("كد حساب معين صحيح نيست"), QStringLiteral("MCOD"));
        if (!ds.isNull(QStringLiteral("TCOD")) && !accountExists(dm, k, m, ds.value(QStringLiteral("TCOD")), 3))
            refuse(ds, QStringLiteral("كد حساب جزءمعين صحيح نيست"), QStringLiteral("TCOD"));
    }

    if (ds.asString(QStringLiteral("STATUS")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("STATUS"), ActiveStatus);
}

void personBeforePost(DataModule &dm, fb::Dataset &ds)
{
    // Brings up the detail window so the user can see the row that was stopped. Hooks may be
    // unset; without detailWindowOpen the window counts as closed.
    const auto showRecord = [] {
        const auto &hooks = chartWindowHooks();
        if (hooks.showDetailWindow && !(hooks.detailWindowOpen && hooks.detailWindowOpen()))
            hooks.showDetailWindow();
    };
    try {
        personSaveSteps(dm, ds);
    } catch (const fb::DbError &e) {
        // The user learns why: a database error inside the steps is shown, not swallowed.
        programEnvironment().message(PostErrorMessage(e, ds, dm.DB).text, MsgErrorIn, tablerules::captionOf(ds));
        showRecord();
        // The error has already been shown, so it is replaced by a silent abort and not reported a
        // second time. The catch-all below does not catch this abort, because handlers of the same
        // try block do not catch each other's exceptions.
        Abort();
    } catch (...) {
        showRecord();
        // Stops raised by the steps themselves pass here unchanged, after the record is shown.
        throw;
    }
}

void PersontypeBeforePost(DataModule &dm, fb::Dataset &ds)
{
    const qint64 code = ds.asInt(QStringLiteral("CODE"));
    if (code < 1)
        refuse(ds, QStringLiteral("كد ماهيت وارد نشده است"), QStringLiteral("CODE"));
    // Kind codes run from 1 to 50, which also keeps them within the two characters that
    // chartKindItem() writes.
    if (code > 50)
        refuse(ds, QStringLiteral("كد ماهيت نمي تواند بزرگتر از 50 باشد"), QStringLiteral("CODE"));
    if (ds.asString(QStringLiteral("NAME")).trimmed().isEmpty())
        refuse(ds, QStringLiteral("نام وارد نشده است"), QStringLiteral("NAME"));
    QList<QPair<QString, QVariant>> own;
    // The stored code identifies the row's own name, since CODE itself may have been changed in
    // this edit.
    if (!inserting(ds))
        own.append({QStringLiteral("CODE"), ds.oldValue(QStringLiteral("CODE"))});
    if (textlists::repeatedNameRefused(dm, ds.asString(QStringLiteral("NAME")), QStringLiteral("PERSONTYPE"),
                                 QStringLiteral("NAME"), own))
        Abort();
    // A kind marked Y supplies the chart account that personATTRValidate() copies into detail
    // accounts, so the account has to exist down to MCOD; TCOD may stay empty.
    if (ds.asString(QStringLiteral("ACCUSE")).trimmed() == QLatin1String("Y")) {
        const qint64 k = ds.asInt(QStringLiteral("KCOD"));
        const qint64 m = ds.asInt(QStringLiteral("MCOD"));
        if (k == 0 || !accountExists(dm, k, m, {}, 1))
            refuse(ds, QStringLiteral("كد حساب كل صحيح نيست"), QStringLiteral("KCOD"));
        if (m == 0 || !accountExists(dm, k, m, {}, 2))
            refuse(ds, QStringLiteral("كد حساب معين صحيح نيست"), QStringLiteral("MCOD"));
        if (!ds.isNull(QStringLiteral("TCOD")) && !accountExists(dm, k, m, ds.value(QStringLiteral("TCOD")), 3))
            refuse(ds, QStringLiteral("كد حساب جزء صحيح نيست"), QStringLiteral("TCOD"));
    } else {
        // A kind not marked Y keeps no account, so values left from an earlier setting are
        // cleared.
        for (const char *f : {"KCOD", "MCOD", "TCOD"})
            ds.setNull(QString::fromLatin1(f));
    }
}

void addressBeforePost(DataModule &dm, fb::Dataset &ds)
{
    const auto blank = [&](const char *f) { return ds.asString(QString::fromLatin1(f)).trimmed().isEmpty(); };
    if (blank("ADDR") && blank("SHAHR") && blank("TEL1")) {
        // Must be read before cancel(), which ends the insert state that inserting() looks at.
        const bool stored = !inserting(ds);
        ds.cancel();
        if (stored)
            ds.remove(); // an emptied address is deleted without a question
        // The row has been cancelled or removed by now, so the post that called this handler must
        // not go on.
        Abort();
    }
    // Ties the address to the current detail account, whatever CODE the row held before.
    ds.setValue(QStringLiteral("CODE"), dm.person.value(QStringLiteral("CODE")));
}

// Names the third account level after the label in AccLevel row 0. A label X gives TCOD the
// caption X and, with secondAccount, KTCOD the caption X2. Without an open AccLevel or a label the
// captions stay as they were.
void levelCaptions(DataModule &dm, fb::Dataset &ds, bool secondAccount)
{
    if (!dm.AccLevel.isOpen())
        return;
    const QVariant label = queryValue(dm, QStringLiteral("Select Label From AccLevel Where Code = 0"));
    if (!label.isValid())
        return;
    const QString l = label.toString().trimmed();
    ds.setFieldLabel(QStringLiteral("TCOD"), l);
    ds.setFieldLabel(QStringLiteral("TFSLNAME"), QStringLiteral("نام ") + l);
    if (secondAccount)
        ds.setFieldLabel(QStringLiteral("KTCOD"), l + QLatin1Char('2'));
}

} // namespace

void personATTRValidate(DataModule &dm)
{
    fb::Dataset &ds = dm.person;
    const qint64 kind = ds.asInt(QStringLiteral("ATTR"));
    // While a row is new, each change of kind proposes a code again and replaces the earlier one.
    // A stored account keeps its code when its kind changes.
    if (inserting(ds) && kind > 0)
        proposeCode(dm, ds);
    const auto row = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryRows(dm.DB, tr, QStringLiteral("Select AccUse, KCod, MCod, TCod From PersonType Where Code = ?"),
                             {kind});
    });
    if (row.empty())
        return;
    const QVariantList &r = row.front();
    // Unless the kind is marked Y and has a KCOD, the detail account keeps the chart account it
    // already has.
    if (r.value(0).toString().trimmed() != QLatin1String("Y") || r.value(1).isNull())
        return;
    ds.setValue(QStringLiteral("KCOD"), r.value(1));
    ds.setValue(QStringLiteral("MCOD"), r.value(2)); // an empty value clears the field
    ds.setValue(QStringLiteral("TCOD"), r.value(3));
}

void SetPersonKind(DataModule &dm, const QVariant &kind)
{
    dm.person.setValue(QStringLiteral("ATTR"), kind);
    // Called directly so that the code proposal and the kind's chart account follow the value just
    // set.
    personATTRValidate(dm);
}

// A row without a security value counts as 0. At level 3, orLower lets 0 to 3 through, and
// otherwise only 3 passes.
bool SecurityFilter::accepts(const QVariant &scur) const
{
    if (!on)
        return true;
    const int s = scur.isNull() ? 0 : scur.toInt();
    return orLower ? s <= level : s == level;
}

// The limit in SQL form, with the level as a bound parameter; empty when the filter is off.
BoundCondition SecurityFilter::condition() const
{
    if (!on)
        return {};
    return {orLower ? QStringLiteral("SCur <= ?") : QStringLiteral("SCur = ?"), {level}};
}

SecurityFilter securityFilter(DataModule &dm, int helpContext)
{
    SecurityFilter f;
    const QVariant scur = queryValue(dm, QStringLiteral("Select SCur From Company Rows 1"));
    f.on = scur.toString().trimmed() == QLatin1String("Y");
    // When the company setting is not Y, the user's mask is not read and orLower and level keep
    // their defaults.
    if (!f.on)
        return f;
    const QVariant mask = queryValue(dm, QStringLiteral("Select SelectedIndex From UserDef Where U_Code = ? And ImageIndex = ?"),
                                     {Session().userCode(), helpContext});
    // The mask is stored per user and help context. A missing row converts to mask 0.
    f.orLower = MaskBit(mask.toInt(), 5);
    f.level = Session().UserAccessLevel;
    return f;
}

void applySecurityFilter(DataModule &dm, fb::Dataset &ds, int helpContext)
{
    const SecurityFilter f = securityFilter(dm, helpContext);
    if (!f.on) {
        // Removes a filter set by an earlier open, which would otherwise go on hiding rows.
        ds.clearFilter();
        return;
    }
    // The dataset keeps this function after the call returns, so f is captured by value. The level
    // is therefore fixed until the filter is applied again.
    ds.setFilter([f](const fb::RecordView &r) { return f.accepts(r.value(QStringLiteral("SCUR"))); });
}

void personBeforeOpen(DataModule &dm)
{
    // Each statement gets its own transaction, because Firebird makes a changed column usable only
    // after the change is committed.
    const auto run = [&](const QString &sql) {
        fb::inTransaction(dm.DB, fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(dm.DB, tr, sql); });
    };
    try {
        // Only whether the column can be queried matters. The value is dropped, and an empty table
        // passes too.
        queryValue(dm, QStringLiteral("Select Addr2 From Address Rows 1"));
        return;
    } catch (const fb::DbError &) {
        // ADDR2 is missing: the address column is widened once.
    }
    try {
        run(QStringLiteral("alter table Address add Addr2 varchar(70)"));
    } catch (const fb::DbError &) {
    }
    // The order protects the data: Addr is copied to Addr2 before it is dropped, and copied back
    // once the wider column exists.
    run(QStringLiteral("Update Address set Addr2 = Addr"));
    run(QStringLiteral("alter table Address drop Addr"));
    run(QStringLiteral("alter table Address add Addr char(150) "));
    run(QStringLiteral("Update Address set Addr = Addr2"));
}

// Many handlers hold dm by reference, so the data module must outlive any event that can still
// reach them.
void install(DataModule &dm)
{
    AddHandler(dm.person.beforeOpen, [&dm](fb::Dataset &) { personBeforeOpen(dm); });
    AddHandler(dm.person.afterOpen, [&dm](fb::Dataset &ds) {
        applySecurityFilter(dm, ds, 121);
        levelCaptions(dm, ds, true);
    });
    AddHandler(dm.person.beforeInsert, [](fb::Dataset &ds) {
        tablerules::PersontypeBeforeInsert(ds);
        // Clears the code left by an earlier edit so that it is not taken for this new row's.
        PersonCodeBeforeEdit = -1;
    });
    AddHandler(dm.person.afterInsert, [](fb::Dataset &ds) {
        ds.setValue(QStringLiteral("FTYPE"), Legal);
        ds.setValue(QStringLiteral("SCUR"), 0);
        ds.setValue(QStringLiteral("STATUS"), ActiveStatus);
    });
    AddHandler(dm.person.beforeEdit, [](fb::Dataset &ds) {
        tablerules::PersontypeBeforeEdit(ds);
        // Taken before the user can type, while CODE still equals the stored value.
        PersonCodeBeforeEdit = ds.asInt(QStringLiteral("CODE"));
    });
    AddHandler(dm.person.beforePost, [&dm](fb::Dataset &ds) { personBeforePost(dm, ds); });
    AddHandler(dm.person.beforeDelete, tablerules::PersontypeBeforeDelete);
    AddHandler(dm.person.afterDelete, [&dm](fb::Dataset &ds) {
        if (dm.address.isOpen())
            dm.address.refresh();
        programEnvironment().hint(QStringLiteral("رکورد مورد نظر در ") + tablerules::captionOf(ds) + QStringLiteral(" حدف شد"),
                                  QString());
    });

    AddHandler(dm.Persontype.afterOpen, [&dm](fb::Dataset &ds) { levelCaptions(dm, ds, false); });
    AddHandler(dm.Persontype.beforeInsert, tablerules::PersontypeBeforeInsert);
    AddHandler(dm.Persontype.afterInsert, [&dm](fb::Dataset &ds) {
        // The defaults belong to a new row only, so nothing is written once the dataset has left
        // the insert state.
        if (!inserting(ds))
            return;
        ds.setValue(QStringLiteral("ACCUSE"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("CODE"), nextFreeCode(dm.DB, QStringLiteral("PersonType"), QStringLiteral("Code")));
    });
    AddHandler(dm.Persontype.beforeEdit, tablerules::PersontypeBeforeEdit);
    AddHandler(dm.Persontype.beforePost, [&dm](fb::Dataset &ds) { PersontypeBeforePost(dm, ds); });
    AddHandler(dm.Persontype.beforeDelete, tablerules::PersontypeBeforeDelete);

    // An address needs a stored detail account: a new one is saved first.
    const auto addressStart = [&dm](fb::Dataset &) {
        if (inserting(dm.person)) {
            dm.person.post();
            // Returns to editing so the user can go on with the account. It also runs the
            // beforeEdit handler, which records the code just stored. If the post is stopped, the
            // exception passes through and no address is started.
            dm.person.edit();
        }
    };
    AddHandler(dm.address.beforeInsert, addressStart);
    AddHandler(dm.address.beforeEdit, addressStart);
    AddHandler(dm.address.afterInsert, [&dm](fb::Dataset &ds) {
        // FocusField is optional and is called only when something has set it.
        if (dm.FocusField)
            dm.FocusField(ds, QStringLiteral("FTYPE"));
    });
    AddHandler(dm.address.beforePost, [&dm](fb::Dataset &ds) { addressBeforePost(dm, ds); });
}

} // namespace detailrules
