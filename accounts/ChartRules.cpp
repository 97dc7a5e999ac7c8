/*
 * Holds the rules for editing and saving the chart tables, from head groups down to sub-subsidiary
 * accounts. install hangs them on the data sets' events: the start of an insert or edit stores the
 * row's codes in SavedAccountKey, the check before a save compares them with the typed ones, and a
 * refusal by the database is turned into a message. SavedAccountKey is shared by all these tables,
 * so it describes the row whose insert or edit began last. Abort leaves the running rule at once,
 * so the steps after it are not reached.
 */
#include "accounts/ChartRules.h"

#include "accounts/ChartHooks.h"
#include "accounts/LinkList.h"
#include "data/DataModule.h"
#include "data/DbErrorMessages.h"
#include "data/DbRefusal.h"
#include "data/fb/DbErrorLog.h"
#include "data/SharedTableRules.h"
#include "data/TableCaptions.h"
#include "data/TextLists.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

// The codes as they were when the edit began, with -1 for a new row.
AccountCodesAtEditStart SavedAccountKey;

namespace chartrules {

using tablerules::refuse;

namespace {

const QString Active = QStringLiteral("فعال");

bool isNew(const fb::Dataset &ds) { return ds.state() == fb::DatasetState::Insert; }

// A saved -1 means there is no earlier code, so a new row does not count as a code change: 5 to 7
// is a change, -1 to 7 is not.
bool changed(qint64 saved, qint64 now) { return saved != -1 && saved != now; }

bool blank(const fb::Dataset &ds, const QString &field) { return ds.asString(field).trimmed().isEmpty(); }

// Asks the database in a transaction of its own, so the answer does not depend on which tables are
// open or where they stand.
bool exists(DataModule &dm, const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(dm.DB, tr, sql, params).isValid();
    });
}

// Whether the row exists in the database; an open table also moves to it
// (so the windows show the parent).
bool locateOrFind(DataModule &dm, fb::Dataset &table, const QString &sql, const QStringList &fields, const QVariantList &values)
{
    if (!exists(dm, sql, values))
        return false;
    // A table that is closed or in the middle of an edit is left alone. The answer is still true,
    // as it came from the database and not from the table.
    if (table.isOpen() && table.state() == fb::DatasetState::Browse)
        table.locate(fields, values);
    return true;
}

// A typed code must lie in 1..max; a missing one is left to the database.
void checkCodeRange(fb::Dataset &ds, const QString &field, qint64 max, const QString &message)
{
    if (ds.isNull(field))
        return;
    // A typed 0 is refused here, while NULL has already passed above.
    const qint64 c = ds.asInt(field);
    if (c < 1 || c > max)
        refuse(ds, message, field);
}

// A name of blanks counts as no name (a missing one is left to the database).
void checkNameGiven(fb::Dataset &ds, const QString &field, const QString &message)
{
    if (!ds.isNull(field) && blank(ds, field))
        refuse(ds, message, field);
}

// The voucher group of an account, when given, must exist.
void checkVoucherGroup(DataModule &dm, fb::Dataset &ds)
{
    // 0 stands for no voucher group and is not looked up.
    const qint64 g = ds.asInt(QStringLiteral("GSND"));
    if (g != 0 && !exists(dm, QStringLiteral("Select Code From GSnd Where Code = ?"), {g}))
        refuse(ds, QStringLiteral(" گروه سند صحيح نيست "), QStringLiteral("GSND"));
}

// The code-change rule. Returns true when a code changed and the user
// confirmed it (the database then carries the new code everywhere).
bool codeChangeRule(fb::Dataset &ds, bool codeChanged, bool isGroup)
{
    // A changed code has to pass the management right, then the chart window's toggle, then the
    // user's confirmation.
    if (!codeChanged)
        return false;
    if (!programEnvironment().rights().CanRight6) {
        refuse(ds, isGroup ? QStringLiteral("مجوز مديريت براي تغيير كد گروه داده نشده است")
                           : QStringLiteral("مجوز مديريت براي تغيير كد حساب داده نشده است"));
    }
    const auto &hooks = chartWindowHooks();
    // The toggle counts only when the hook is filled and gives a value. With nullopt the change
    // goes on to the question, so only a toggle that is present and off stops it.
    const std::optional<bool> toggle = hooks.chartToggleWhenActive ? hooks.chartToggleWhenActive() : std::nullopt;
    if (toggle && !*toggle) {
        programEnvironment().message(QStringLiteral("در صورت نياز به تغيير کد يا نام حساب لازم است مجوز آنرا فعال نمائيد"), MsgErrorIn,
                       tablerules::captionOf(ds));
        // Here the whole edit is thrown away before the save is stopped. Answering No to the
        // question further down stops the save without cancelling the edit.
        ds.cancel();
        Abort();
    }
    // This branch ends in Abort, so a changed group code does not reach the database through this
    // rule.
    if (isGroup) {
        programEnvironment().message(QStringLiteral("شما با توجه به داشتن مجوز مديريت اقدام به تغيير كد گروه نمودهايد، در صورت ادامه كد "
                                      "مذكور در كليه اطلاعات ساير سرفصلهاي حسابداري و اسناد تغيير خواهد يافت، ادامه؟"),
                       MsgWarningAsk);
        programEnvironment().message(QStringLiteral("درحال حاضر امکان تغيير کد گروه حساب در برنامه وجود ندارد"), MsgWarningAsk);
        Abort();
    }
    const QString title = ds.name().compare(QLatin1String("moin"), Qt::CaseInsensitive) == 0 ? tablerules::captionOf(ds)
                                                                                             : QString();
    if (programEnvironment().message(QStringLiteral("شما با توجه به داشتن مجوز مديريت اقدام به تغيير كد حساب نمودهايد، در صورت ادامه كد "
                                      "مذكور در كليه اطلاعات ساير سرفصلهاي حسابداري و اسناد تغيير خواهد يافت، ادامه؟"),
                       MsgWarningAsk, title)
        == MsgNo)
        Abort();
    // moinBeforePost uses this result to decide whether the repeated-name check is run.
    return true;
}

// Stored kind lists keep only kind codes, in their two-digit form; a list
// whose level is not allowed ("X") is emptied.
void tidyLinkLists(fb::Dataset &ds)
{
    static const char *flags[] = {"HASBCOD", "HASBCOD2", "HASBCOD3"};
    for (int i = 0; i < 3; ++i) {
        // The flags and lists pair up by position: HASBCOD2 rules LINK2.
        const QString link = QStringLiteral("LINK%1").arg(i + 1);
        if (ds.asString(QString::fromLatin1(flags[i])).trimmed() == QLatin1String("X")) {
            ds.setNull(link);
            continue;
        }
        if (ds.isNull(link))
            continue;
        // Parsing and writing back gives the tidy form. The field is set only when the text
        // differs, and a list with nothing left in it is stored as NULL and not as empty text.
        const QString tidy = LinkList::parse(ds.asString(link)).toString();
        if (tidy != ds.asString(link))
            ds.setValue(link, tidy.isEmpty() ? QVariant() : QVariant(tidy));
    }
}

void flagDefaults(fb::Dataset &ds)
{
    for (const char *f : {"HASBCOD", "HASBCOD2", "HASBCOD3", "HASTFSL", "HASMRKZ", "HASMRKZ2", "HASMRKZ3",
                          "HASCODEPEIGIRI", "HASDATEPEIGIRI"}) {
        // Two tables share this list of flags, so a field that the data set lacks is passed over.
        // Flags that have a value keep it; as this also runs after the start of an edit, older
        // rows with missing flags get "N" then.
        const QString field = QString::fromLatin1(f);
        if (ds.fieldIndex(field) >= 0 && ds.isNull(field))
            ds.setValue(field, QStringLiteral("N"));
    }
}

// The key under which the row is stored now, for the repeated-name check. It uses the saved codes
// and not the typed ones: a row being moved from code 5 to 6 is still stored as 5. A new row is
// not stored yet, so its key is empty.
QList<QPair<QString, QVariant>> ownKey(const fb::Dataset &ds, const QStringList &fields, const QList<qint64> &saved)
{
    QList<QPair<QString, QVariant>> key;
    if (isNew(ds))
        return key;
    for (int i = 0; i < fields.size(); ++i)
        key.append({fields[i], saved.value(i)});
    return key;
}

[[noreturn]] void chartPostError(DataModule &dm, fb::Dataset &ds, const fb::DbError &e)
{
    // The chart's own sentence; any other refusal gets the data module's
    // message, which names the field. The engine's text is never the message.
    QString message = chartPostErrorMessage(ds.table(), ClassifyDbError(e));
    QString focus;
    if (message.isEmpty()) {
        const DbErrorMessage m = PostErrorMessage(e, ds, dm.DB);
        message = m.text;
        focus = m.focusField;
    } else {
        // The user sees only the chart's sentence, so the error itself goes to the log.
        fb::logDbError(e, message);
    }
    programEnvironment().message(message, MsgErrorIn, tablerules::captionOf(ds));
    // Only the data module's message names a field to focus, and the FocusField callback may be
    // unset.
    if (!focus.isEmpty() && dm.FocusField)
        dm.FocusField(ds, focus);
    Abort(); // the row stays in edit
}

void grupBeforePost(DataModule &, fb::Dataset &ds)
{
    checkCodeRange(ds, QStringLiteral("CODE"), MaxGroupCode, QStringLiteral("كد گروه حساب صحيح نيست"));
    checkNameGiven(ds, QStringLiteral("NAME"), QStringLiteral("نام گروه حساب وارد نشده است"));
    codeChangeRule(ds, changed(SavedAccountKey.group, ds.asInt(QStringLiteral("CODE"))), true);
}

void kollBeforePost(DataModule &dm, fb::Dataset &ds)
{
    checkCodeRange(ds, QStringLiteral("KCOD"), MaxGeneralCode, QStringLiteral("كد حساب كل صحيح نيست"));
    checkNameGiven(ds, QStringLiteral("NAME"), QStringLiteral("نام حساب كل وارد نشده است"));
    codeChangeRule(ds, changed(SavedAccountKey.general, ds.asInt(QStringLiteral("KCOD"))), false);
    checkVoucherGroup(dm, ds);
    const QVariant group = ds.value(QStringLiteral("GCOD"));
    // From here on the rule needs the group, both to show it and to find the kind.
    if (group.isNull())
        return; // the database reports the missing group
    if (dm.grup.isOpen() && dm.grup.state() == fb::DatasetState::Browse)
        dm.grup.locate(QStringLiteral("CODE"), group);
    // The head group is read from the database because the open group table may be closed or in an
    // edit.
    const QVariant head = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(dm.DB, tr, QStringLiteral("Select FType From Grup Where Code = ?"), {group});
    });
    if (!head.isValid())
        return; // a group that does not exist is refused by the database
    // Under head groups 1 to 5 the kind follows from the head group and replaces what was typed.
    // Under the others the typed kind is used, and an empty one is refused.
    const QString kind = kindForHeadGroup(head.toInt(), ds.asString(QStringLiteral("FTYPE")).trimmed());
    if (kind.isEmpty())
        refuse(ds, QStringLiteral("نوع حساب وارد نشده است"), QStringLiteral("FTYPE"));
    // The comparison is with the untrimmed field, so a typed kind with blanks around it is written
    // back without them.
    if (kind != ds.asString(QStringLiteral("FTYPE")))
        ds.setValue(QStringLiteral("FTYPE"), kind);
}

void moinBeforePost(DataModule &dm, fb::Dataset &ds)
{
    checkCodeRange(ds, QStringLiteral("MCOD"), MaxSubsidiaryCode, QStringLiteral("كد حساب معين صحيح نيست"));
    checkNameGiven(ds, QStringLiteral("NAME"), QStringLiteral("نام حساب معين وارد نشده است"));
    // The key has two parts, so moving the subsidiary to another general account is a code change
    // just as a new MCOD is.
    const bool codesChanged = changed(SavedAccountKey.general, ds.asInt(QStringLiteral("KCOD")))
                              || changed(SavedAccountKey.subsidiary, ds.asInt(QStringLiteral("MCOD")));
    // The name is checked for repeats only when no code was changed; a confirmed code change skips
    // this check.
    if (!codeChangeRule(ds, codesChanged, false)) {
        if (textlists::repeatedNameRefused(dm, ds.asString(QStringLiteral("NAME")), QStringLiteral("MOIN"),
                                     QStringLiteral("NAME"),
                                     ownKey(ds, {QStringLiteral("KCOD"), QStringLiteral("MCOD")},
                                            {SavedAccountKey.general, SavedAccountKey.subsidiary})))
            Abort();
    }
    checkVoucherGroup(dm, ds);
    // The ticks must be written before the lists are tidied. In this order they go through the
    // same clean-up, and an "X" in HASBCOD empties them too.
    if (chartWindowHooks().chartWriteLink1FromTicks)
        chartWindowHooks().chartWriteLink1FromTicks();
    tidyLinkLists(ds);
}

void TfslBeforePost(DataModule &dm, fb::Dataset &ds)
{
    const qint64 k = ds.asInt(QStringLiteral("KCOD"));
    const qint64 m = ds.asInt(QStringLiteral("MCOD"));
    const qint64 t = ds.asInt(QStringLiteral("TCOD"));
    // Parents are checked from the top down, and an open general or subsidiary table moves to the
    // parent on the way. A code of 0 or less is refused without a query.
    if (k <= 0 || !locateOrFind(dm, dm.koll, QStringLiteral("Select KCod From Koll Where KCod = ?"),
                                {QStringLiteral("KCOD")}, {k}))
        refuse(ds, QStringLiteral("كد حساب كل صحيح نيست"), QStringLiteral("KCOD"));
    // A subsidiary code is unique only within its general account, so both codes are needed to
    // find it.
    if (m <= 0 || !locateOrFind(dm, dm.moin, QStringLiteral("Select KCod From Moin Where KCod = ? And MCod = ?"),
                                {QStringLiteral("KCOD"), QStringLiteral("MCOD")}, {k, m}))
        refuse(ds, QStringLiteral("كد حساب معين صحيح نيست"), QStringLiteral("MCOD"));
    // A code of 0 or less is reported as not entered, a code above the maximum as not right.
    if (t <= 0)
        refuse(ds, QStringLiteral("كد حساب جزء وارد نشده است"), QStringLiteral("TCOD"));
    if (t > MaxSubSubsidiaryCode)
        refuse(ds, QStringLiteral("كد حساب جزء صحيح نيست"), QStringLiteral("TCOD"));
    if (blank(ds, QStringLiteral("TNAME")))
        refuse(ds, QStringLiteral("نام حساب جزء وارد نشده است"), QStringLiteral("TNAME"));
    // Unlike in moinBeforePost, the name is checked whether or not a code changed, and before the
    // user is asked about the change.
    if (textlists::repeatedNameRefused(dm, ds.asString(QStringLiteral("TNAME")), QStringLiteral("TFSL"), QStringLiteral("TNAME"),
                                 ownKey(ds, {QStringLiteral("KCOD"), QStringLiteral("MCOD"), QStringLiteral("TCOD")},
                                        {SavedAccountKey.general, SavedAccountKey.subsidiary,
                                         SavedAccountKey.subSubsidiary})))
        Abort();
    checkVoucherGroup(dm, ds);
    codeChangeRule(ds,
                   changed(SavedAccountKey.general, k) || changed(SavedAccountKey.subsidiary, m)
                       || changed(SavedAccountKey.subSubsidiary, t),
                   false);
    tidyLinkLists(ds);
}

// Stores the codes that the rules before a save compare with. Codes that a table does not have
// keep their value from an earlier edit, so a rule may compare only the codes its own table sets
// here: a general account sets general and leaves subsidiary as it was.
void saveKeys(const fb::Dataset &ds, bool newRow)
{
    // Before an insert the data set still stands on another row, so its codes must not be taken
    // over; -1 marks the new row instead.
    auto code = [&](const char *f) { return newRow ? qint64(-1) : ds.asInt(QString::fromLatin1(f)); };
    const QString t = ds.table();
    if (t == QLatin1String("GRUP")) {
        SavedAccountKey.group = code("CODE");
        return;
    }
    SavedAccountKey.general = code("KCOD");
    if (t != QLatin1String("KOLL"))
        SavedAccountKey.subsidiary = code("MCOD");
    if (t == QLatin1String("TFSL"))
        SavedAccountKey.subSubsidiary = code("TCOD");
}

void levelCaptions(DataModule &dm, fb::Dataset &table, const QString &codeField, const QString &nameField)
{
    if (!dm.AccLevel.isOpen())
        return;
    // The label is read by a query and not from AccLevel itself, so that table's current row does
    // not move.
    const QVariant label = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(dm.DB, tr, QStringLiteral("Select Label From AccLevel Where Code = 0"));
    });
    if (!label.isValid())
        return;
    const QString l = label.toString().trimmed();
    table.setFieldLabel(codeField, l);
    table.setFieldLabel(nameField, QStringLiteral("نام ") + l);
}

} // namespace

// The order matters: grupdefAfterOpen stores each name under its position plus 1, and
// kindForHeadGroup tests those numbers. Moving a name would give new companies a head group with
// the wrong kind.
QStringList headGroupNames()
{
    return {QStringLiteral("دارائي"), QStringLiteral("بدهي"),    QStringLiteral("سرمايه"), QStringLiteral("درآمد"),
            QStringLiteral("هزينه"),  QStringLiteral("انتظامي"), QStringLiteral("كنترلي"), QStringLiteral("ساير")};
}

// Assets, liabilities and capital (1 to 3) are permanent; income and expense (4 and 5) are
// temporary. For other head groups the typed text comes back as it is, even when empty.
QString kindForHeadGroup(int headGroup, const QString &typed)
{
    if (headGroup >= 1 && headGroup <= 3)
        return QStringLiteral("دائم");
    if (headGroup == 4 || headGroup == 5)
        return QStringLiteral("موقت");
    return typed;
}

QString defaultKindOfGroup(DataModule &dm, const QVariant &group)
{
    if (group.isNull() || !dm.Connected())
        return {};
    const QVariant head = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(dm.DB, tr, QStringLiteral("Select FType From Grup Where Code = ?"), {group});
    });
    // Nothing typed is passed in, so head groups above 5 give an empty text, which means there is
    // no default. A missing group gives the same.
    return head.isValid() ? kindForHeadGroup(head.toInt(), QString()) : QString();
}

// The position of a text is its stored letter: the first is A, the last is F. Changing the order
// would change the meaning of stored rows.
QStringList natureTexts()
{
    return {QStringLiteral("آزاد"),
            QStringLiteral("بدهكار يا صفر طي دوره"),
            QStringLiteral("بستانكار يا صفر طي دوره"),
            QStringLiteral("بدهكار يا صفر در پايان دوره"),
            QStringLiteral("بستانكار يا صفر در پايان دوره"),
            QStringLiteral("صفر در پايان دوره")};
}

QString moinATTRGetText(const QString &code)
{
    static const QString codes = QStringLiteral("ABCDEF");
    const QString c = code.trimmed();
    // Only a single letter is looked up, because a longer text could match as a part: "BC" would
    // be found at 1.
    const int i = c.size() == 1 ? int(codes.indexOf(c)) : -1;
    // "C" is at 2 and gives the third text. A blank, unknown or lower-case code gives the first
    // one.
    return natureTexts().value(i > 0 ? i : 0);
}

QString moinATTRSetText(const QString &text)
{
    // The way back: the third text is at 2 and gives "C". A text that is not in the list is stored
    // as "A".
    const int i = int(natureTexts().indexOf(text));
    return i > 0 ? QString(QLatin1Char(char('A' + i))) : QStringLiteral("A");
}

// Returns the first sentence that fits the table and the kind of refusal, or an empty text when
// none does; chartPostError then falls back to the data module's message.
QString chartPostErrorMessage(const QString &table, const DbRefusal &r)
{
    struct Row {
        const char *table;
        RefusalKind kind;
        const char *column; // for Required
        const char *message;
    };
    static const Row rows[] = {
        {"GRUPDEF", RefusalKind::UniqueKey, "", "كد گروه حساب تكراري است"},
        {"GRUPDEF", RefusalKind::Required, "CODE", "كد وارد نشده است"},
        {"GRUPDEF", RefusalKind::Required, "NAME", "نام وارد نشده است"},
        {"GRUP", RefusalKind::UniqueKey, "", "كد گروه حساب تكراري است"},
        {"GRUP", RefusalKind::Required, "CODE", "كد گروه حساب وارد نشده است"},
        {"GRUP", RefusalKind::Required, "NAME", "نام گروه حساب وارد نشده است"},
        {"GRUP", RefusalKind::Required, "FTYPE", "كد سر گروه حساب وارد نشده است"},
        {"GRUP", RefusalKind::ForeignKeyTarget, "", "كد سر گروه حساب صحيح نيست"},
        {"KOLL", RefusalKind::UniqueKey, "", "كد وارد شده تكراري است"},
        {"KOLL", RefusalKind::Required, "KCOD", "كد حساب كل وارد نشده است"},
        {"KOLL", RefusalKind::Required, "NAME", "نام حساب كل وارد نشده است"},
        {"KOLL", RefusalKind::Required, "GCOD", "كد گروه حساب وارد نشده است"},
        {"KOLL", RefusalKind::Required, "FTYPE", "نوع حساب وارد نشده است"},
        {"KOLL", RefusalKind::ForeignKeyTarget, "", "كد گروه حساب صحيح نيست"},
        {"MOIN", RefusalKind::UniqueKey, "", "كد حساب معين تكراري است"},
        {"MOIN", RefusalKind::Required, "KCOD", "كد حساب كل وارد نشده است"},
        {"MOIN", RefusalKind::Required, "MCOD", "كد حساب معين وارد نشده است"},
        {"MOIN", RefusalKind::Required, "NAME", "نام حساب معين وارد نشده است"},
        {"MOIN", RefusalKind::ForeignKeyTarget, "", "كد حساب كل صحيح نيست"},
        {"TFSL", RefusalKind::UniqueKey, "", "كد حساب جزء تكراري است"},
        {"TFSL", RefusalKind::Required, "KCOD", "كد حساب كل وارد نشده است"},
        {"TFSL", RefusalKind::Required, "MCOD", "كد حساب معين وارد نشده است"},
        {"TFSL", RefusalKind::Required, "TCOD", "كد حساب جزء وارد نشده است"},
        {"TFSL", RefusalKind::Required, "TNAME", "نام حساب جزء وارد نشده است"},
        {"TFSL", RefusalKind::ForeignKeyTarget, "", "كد حسابهاي كل و معين صحيح نيست"},
    };
    // The rows below are in capitals, so the names are brought to the same form before they are
    // compared.
    const QString t = table.toUpper();
    const QString col = r.column.toUpper();
    for (const Row &row : rows) {
        if (t != QLatin1String(row.table) || r.kind != row.kind)
            continue;
        // The column counts only for a missing value. A required field that is not listed for its
        // table finds no row and ends with the empty text.
        if (row.kind == RefusalKind::Required && col != QLatin1String(row.column))
            continue;
        return QString::fromUtf8(row.message);
    }
    return {};
}

void grupdefAfterOpen(DataModule &dm)
{
    fb::Dataset &ds = dm.grupdef;
    // Only an empty table is filled. One that already has rows is left as it is, even if it has
    // fewer than eight.
    if (!ds.isEmpty())
        return;
    const QStringList names = headGroupNames();
    for (int i = 0; i < names.size(); ++i) {
        ds.append();
        ds.setValue(QStringLiteral("CODE"), i + 1);
        ds.setValue(QStringLiteral("NAME"), names[i]);
        ds.post();
    }
    ds.first();
}

// Makes sure both account levels have a row, sets their global flags and passes their labels to
// the voucher rows. Running it again does no harm, since rows that exist are found and not added
// twice.
void AccLevelAfterOpen(DataModule &dm)
{
    fb::Dataset &al = dm.AccLevel;
    if (!al.isOpen())
        al.open();
    struct Level {
        int code;
        const char *name;
        QString label;
        bool *flag;
        const char *codeField;
        const char *nameField;
    };
    // Each entry links a level to the flag it sets and the two voucher fields it labels. The
    // labels here are used only for a row that has to be added; otherwise the stored label counts.
    const Level levels[] = {{0, "TCOD", QStringLiteral("جزء معين"), &TcodLevelActive, "TCOD", "TFSLNAME"},
                            {1, "BCOD", QStringLiteral("تفصيلي"), &BcodLevelActive, "BCOD", "BCODNAME"}};
    try {
        for (const Level &l : levels) {
            // Found or just added, the level's row is the current one after this block, so the
            // flag and label are read from the right row.
            if (!al.locate(QStringLiteral("CODE"), l.code)) {
                al.append();
                al.setValue(QStringLiteral("CODE"), l.code);
                al.setValue(QStringLiteral("NAME"), QString::fromLatin1(l.name));
                al.setValue(QStringLiteral("LABEL"), l.label);
                al.setValue(QStringLiteral("ATTR"), Active);
                al.post();
            }
            *l.flag = al.asString(QStringLiteral("ATTR")).trimmed() == Active;
            const QString label = al.asString(QStringLiteral("LABEL")).trimmed();
            dm.sanad_d.setFieldLabel(QString::fromLatin1(l.codeField), label);
            dm.sanad_d.setFieldLabel(QString::fromLatin1(l.nameField), QStringLiteral("نام ") + label);
        }
    } catch (...) {
        // The table goes back to its first row on failure too, and the error is passed on.
        al.first();
        throw;
    }
    al.first();
}

void install(DataModule &dm)
{
    AddHandler(dm.grupdef.afterOpen, [&dm](fb::Dataset &) { grupdefAfterOpen(dm); });
    AddHandler(dm.AccLevel.afterOpen, [&dm](fb::Dataset &) { AccLevelAfterOpen(dm); });
    // The captions are set when the table opens, so a label changed later shows only after it is
    // opened again.
    AddHandler(dm.Tfsl.afterOpen, [&dm](fb::Dataset &ds) { levelCaptions(dm, ds, QStringLiteral("TCOD"), QStringLiteral("TNAME")); });

    // Head groups get no saved key, as no rule here compares their codes. They also have no check
    // before a save, so errors in them come up as refusals by the database.
    AddHandler(dm.grupdef.beforeEdit, tablerules::PersontypeBeforeEdit);
    for (fb::Dataset *ds : {&dm.grup, &dm.koll, &dm.moin, &dm.Tfsl}) {
        // The new-row flag is passed in because the data set is not yet in the insert state when
        // this event runs.
        AddHandler(ds->beforeInsert, [](fb::Dataset &d) {
            saveKeys(d, true);
            tablerules::PersontypeBeforeInsert(d);
        });
        // The typing has not begun at this point, so the fields still hold the stored codes.
        AddHandler(ds->beforeEdit, [](fb::Dataset &d) {
            saveKeys(d, false);
            tablerules::PersontypeBeforeEdit(d);
        });
    }
    for (fb::Dataset *ds : {&dm.grupdef, &dm.grup, &dm.koll, &dm.moin, &dm.Tfsl}) {
        AddHandler(ds->beforeDelete, tablerules::PersontypeBeforeDelete);
        // chartPostError ends in Abort and does not return, which is why this function has no
        // return statement.
        ds->onPostError = [&dm](fb::Dataset &d, const fb::DbError &e) -> fb::ErrorAction { chartPostError(dm, d, e); };
    }
    for (fb::Dataset *ds : {&dm.moin, &dm.Tfsl}) {
        // Only the two lower levels take the flag defaults. They are set after the insert or edit
        // has begun, when the row can be written to.
        AddHandler(ds->afterInsert, flagDefaults);
        AddHandler(ds->afterEdit, flagDefaults);
    }
    AddHandler(dm.grup.beforePost, [&dm](fb::Dataset &ds) { grupBeforePost(dm, ds); });
    AddHandler(dm.koll.beforePost, [&dm](fb::Dataset &ds) { kollBeforePost(dm, ds); });
    AddHandler(dm.moin.beforePost, [&dm](fb::Dataset &ds) { moinBeforePost(dm, ds); });
    AddHandler(dm.Tfsl.beforePost, [&dm](fb::Dataset &ds) { TfslBeforePost(dm, ds); });
}

} // namespace chartrules
