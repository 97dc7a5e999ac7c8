/*
 * Turns database errors into Persian sentences for the user. Posts, deletes and errors with no
 * table at hand each have an entry point that switches on the kind found by ClassifyDbError; a
 * failed connection is tested by its codes first and falls back to the general sentence. Posts go
 * furthest, looking up the field behind the error so that its caption can be named and its control
 * focused. The helpers in the unnamed namespace hold the shared wording.
 */
#include "data/DbErrorMessages.h"

#include "data/fb/DbErrorLog.h"
#include "data/DbRefusal.h"
#include "data/TableCaptions.h"
#include "shell/ColumnText.h"

#include <ibase.h>

namespace {

QString quoted(const QString &s) { return u'"' + s + u'"'; }

QString requiredText(const QString &label)
{
    return QStringLiteral("مقدار براي ") + quoted(label) + QStringLiteral(" وارد نشده است");
}

// The fixed messages for an empty column, by the column's name; empty when
// the column has none of its own.
QString requiredColumnText(const QString &column)
{
    // The first match wins, so the order counts: PCODE contains CODE and gets the general code
    // message, and only a name such as PCOD reaches the personnel test below. Upper-casing makes
    // the tests ignore case.
    const QString c = column.toUpper();
    if (c.contains(QLatin1String("CODE")))
        return QStringLiteral("كد وارد نشده است");
    if (c.contains(QLatin1String("SHRH")))
        return QStringLiteral("موضوع حكم وارد نشده است");
    if (c.contains(QLatin1String("PCOD")))
        return QStringLiteral("كد پرسنلي وارد نشده است");
    if (c.contains(QLatin1String("NAME")) || c.contains(QLatin1String("FNAM")))
        return QStringLiteral("نام وارد شده نشده است");
    if (c.contains(QLatin1String("UNT")))
        return QStringLiteral("واحد کالا مشخص نشده است");
    if (c.contains(QLatin1String("ATTR")))
        return QStringLiteral("ماهيت مشخص نشده است");
    // F_NAM1 holds neither NAME nor FNAM because of the underscore, so it gets past the name test
    // above and is matched here as a whole.
    if (c == QLatin1String("F_NAM1"))
        return QStringLiteral("نام شركت مشخص نشده است");
    return {};
}

// Messages of user exceptions raised by the database's own rules.
QString exceptionText(const QString &name)
{
    if (name.compare(QLatin1String("ZERO_SUMMARY"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" جمع ارقام بدهكار و بستانكار سند مساوي نيست ");
    return {};
}

// The trailing spaces part this lead-in from the detail appended to it.
const QString kSaveFailed = QStringLiteral("ثبت اطلاعات با مشكل مواجه گرديد      ");

QString failureText(const fb::DbError &e)
{
    return kSaveFailed + e.text();
}

QString tooLongText(const QString &caption, int limit)
{
    // A limit of 50 is written as the number and the word for letters; 0, meaning the error told
    // no length, becomes a phrase for the permitted limit.
    const QString length = limit > 0 ? QString::number(limit) + QStringLiteral(" حرف") : QStringLiteral("حد مجاز");
    if (caption.isEmpty())
        return QStringLiteral("متن وارد شده بيش از ") + length + QStringLiteral(" است ، متن را كوتاه كنيد");
    return QStringLiteral("متن ") + quoted(caption) + QStringLiteral(" بيش از ") + length
        + QStringLiteral(" است ، متن را كوتاه كنيد");
}

QString connectionLostText()
{
    return QStringLiteral("ارتباط با بانك اطلاعاتي قطع شده است ، پس از برقراري ارتباط دوباره اقدام نمائيد");
}

QString damagedFileText()
{
    return QStringLiteral("فايل بانك اطلاعاتي آسيب ديده است و خوانده نمي شود ، آنرا از فايل پشتيبان بازيابي و يا از طريق اصلاح بانك اطلاعاتي ترميم نمائيد");
}

QString writeRefusedText(const QString &file)
{
    if (file.isEmpty())
        return QStringLiteral("فايل بانك اطلاعاتي يا پوشه آن قابل نوشتن نيست ، دسترسي نوشتن آنها را بررسي نمائيد");
    return QStringLiteral("فايل بانك اطلاعاتي ") + file
        + QStringLiteral(" يا پوشه آن قابل نوشتن نيست ، دسترسي نوشتن فايل و پوشه آن را بررسي نمائيد");
}

} // namespace

QString FieldCaption(const fb::Dataset &ds, const QString &field)
{
    // A field that exists but has an empty label is also shown by its name, so the result is empty
    // only if the name asked for is.
    const int i = ds.fieldIndex(field);
    if (i < 0)
        return field;
    const QString label = ds.fieldDef(i).label;
    return label.isEmpty() ? field : label;
}

QString TruncatedField(const fb::DbError &e, const fb::Dataset &ds)
{
    if (!e.isStringTruncation() || !ds.isOpen())
        return {};
    // Above 0 the limit narrows the search to columns of exactly that length: with 30, a column of
    // 20 is passed over even if its value is too long. With 0, every column that has a length is
    // measured.
    const int limit = e.truncationLimit();
    auto tooLong = [&](const QVariant &v, int maxLength) { return ColumnText::length(v.toString()) > maxLength; };
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const fb::FieldDef &def = ds.fieldDef(f);
        if (def.maxLength <= 0 || (limit > 0 && def.maxLength != limit))
            continue;
        if (!ds.isEmpty() && tooLong(ds.value(f), def.maxLength))
            return def.name;
        // With cached updates the refused row need not be the current one, so all rows are
        // measured.
        if (ds.cachedUpdates())
            for (int row = 0; row < ds.recordCount(); ++row)
                if (tooLong(ds.valueAt(row, f), def.maxLength))
                    return def.name;
    }
    return {};
}

QString DbErrorSentence(const fb::DbError &e)
{
    // The installation settings' own refusal is already the Persian sentence.
    if (e.isSettingsRefusal())
        return e.text();
    const DbRefusal r = ClassifyDbError(e);
    switch (r.kind) {
    case RefusalKind::WriteRefused: return writeRefusedText(r.file);
    case RefusalKind::TooLong: return tooLongText({}, r.limit);
    case RefusalKind::ConnectionLost: return connectionLostText();
    case RefusalKind::DamagedFile: return damagedFileText();
    case RefusalKind::UniqueKey: return QStringLiteral("كد وارد شده تكراري است");
    case RefusalKind::DuplicateValue: return QStringLiteral("مقدار وارد شده تكراري است");
    case RefusalKind::RecordGone: return QStringLiteral("مشخصات توسط ديگر كاربران شبكه حذف شده است");
    case RefusalKind::ChangedByOther: return QStringLiteral("مشخصات توسط ديگر كاربران شبكه تغيير يافته است");
    case RefusalKind::ReferencedByOthers:
        return QStringLiteral("بعلت بكار گرفته شدن مشخصات فوق در  ") + tableCaption(r.table)
            + QStringLiteral(" قابل حذف نيست");
    // No dataset is at hand here, so a column without a fixed message is named as the error names
    // it, not by its caption.
    case RefusalKind::Required: {
        const QString fixed = requiredColumnText(r.column);
        return fixed.isEmpty() ? requiredText(r.column) : fixed;
    }
    case RefusalKind::ForeignKeyTarget:
        return QStringLiteral("مقدار وارد شده در اطلاعات پايه وجود ندارد");
    case RefusalKind::Check: return QStringLiteral("مقدار وارد شده مجاز نيست");
    // User exceptions, empty datasets and unclassified errors end here with the engine's own text.
    default:
        return QStringLiteral("عمليات با مشكل مواجه گرديد      ") + e.text();
    }
}

// Logs the error, then fills the text, the field to focus and the action by kind. The action stays
// Abort wherever a sentence of its own was found and becomes Fail where the engine's text is
// passed on. Every kind has a case, and a new one needs its own: without it the text stays empty
// and nothing is shown.
DbErrorMessage PostErrorMessage(const fb::DbError &e, const fb::Dataset &ds, fb::Attachment &db)
{
    fb::logDbError(e, QStringLiteral("refused post"));
    const DbRefusal r = ClassifyDbError(e);
    DbErrorMessage m;
    switch (r.kind) {
    case RefusalKind::TooLong: {
        const QString field = TruncatedField(e, ds);
        // If no field can be found, the sentence leaves out the caption and no control takes the
        // focus.
        m.text = tooLongText(field.isEmpty() ? QString() : FieldCaption(ds, field), r.limit);
        m.focusField = field;
        break;
    }
    case RefusalKind::ConnectionLost:
        m.text = kSaveFailed + connectionLostText();
        break;
    case RefusalKind::DamagedFile:
        m.text = damagedFileText();
        break;
    case RefusalKind::WriteRefused:
        m.text = kSaveFailed + writeRefusedText(r.file);
        break;
    case RefusalKind::UniqueKey:
        m.text = QStringLiteral("كد وارد شده تكراري است");
        break;
    case RefusalKind::DuplicateValue:
        m.text = QStringLiteral("مقدار وارد شده تكراري است");
        break;
    case RefusalKind::RecordGone:
        m.text = QStringLiteral("مشخصات توسط ديگر كاربران شبكه حذف شده است");
        break;
    case RefusalKind::ChangedByOther:
        m.text = QStringLiteral("مشخصات توسط ديگر كاربران شبكه تغيير يافته است");
        break;
    case RefusalKind::Required:
        m.text = requiredColumnText(r.column);
        if (m.text.isEmpty())
            m.text = requiredText(FieldCaption(ds, r.column));
        // The name is taken from the dataset's definition, so the spelling is the dataset's even
        // where the error spells it otherwise.
        if (ds.fieldIndex(r.column) >= 0)
            m.focusField = ds.fieldDef(ds.fieldIndex(r.column)).name;
        break;
    case RefusalKind::ForeignKeyTarget: {
        // The typed code names a row that does not exist in the referenced table.
        const ConstraintColumns cc = ConstraintColumnsOf(db, r.constraint);
        // For a key of several columns only the first is named and focused. value(0) gives an
        // empty string when the lookup found no columns.
        const QString field = cc.columns.value(0);
        m.text = QStringLiteral("مقدار وارد شده براي ") + quoted(FieldCaption(ds, field)) + QStringLiteral(" در ")
            + tableCaption(cc.refTable) + QStringLiteral(" وجود ندارد");
        if (ds.fieldIndex(field) >= 0)
            m.focusField = field;
        break;
    }
    case RefusalKind::Check: {
        const ConstraintColumns cc = ConstraintColumnsOf(db, r.constraint);
        const QString field = cc.columns.value(0);
        m.text = QStringLiteral("مقدار وارد شده براي ") + quoted(FieldCaption(ds, field))
            + QStringLiteral(" مجاز نيست");
        if (ds.fieldIndex(field) >= 0)
            m.focusField = field;
        break;
    }
    case RefusalKind::Exception:
        m.text = exceptionText(r.exceptionName);
        // Only an exception with a known name has a fixed sentence; another one shows the engine's
        // text and changes the action.
        if (m.text.isEmpty()) {
            m.text = failureText(e);
            m.action = fb::ErrorAction::Fail;
        }
        break;
    case RefusalKind::ReferencedByOthers:
    case RefusalKind::EmptyDataset:
    case RefusalKind::Other:
        m.text = failureText(e);
        m.action = fb::ErrorAction::Fail;
        break;
    }
    return m;
}

DbErrorMessage DeleteErrorMessage(const fb::DbError &e)
{
    fb::logDbError(e, QStringLiteral("refused delete"));
    const DbRefusal r = ClassifyDbError(e);
    DbErrorMessage m; // a failed delete never passes the server's text on
    switch (r.kind) {
    case RefusalKind::ReferencedByOthers:
    // A delete supplies no key value, so a foreign-key error of either kind is read here as the
    // row being in use.
    case RefusalKind::ForeignKeyTarget:
        m.text = QStringLiteral("بعلت بكار گرفته شدن مشخصات فوق در  ") + tableCaption(r.table)
            + QStringLiteral(" قابل حذف نيست");
        break;
    case RefusalKind::EmptyDataset:
        m.text = QStringLiteral("اطلاعاتي براي حذف وجود ندارد");
        break;
    case RefusalKind::RecordGone:
        m.text = QStringLiteral("مشخصات توسط ديگر كاربران شبكه حذف شده است");
        break;
    case RefusalKind::ChangedByOther:
        m.text = QStringLiteral("مشخصات توسط ديگر كاربران شبكه تغيير يافته است");
        break;
    case RefusalKind::ConnectionLost:
        m.text = connectionLostText();
        break;
    // The text stays empty, so nothing is shown; the error is then recorded by the log call above.
    default:
        break;
    }
    return m;
}

QString ConnectFailureSentence(const fb::DbError &e)
{
    if (e.isWriteRefused())
        return writeRefusedText(e.refusedFile());
    if (e.hasCode(isc_login))
        return QStringLiteral("نام كاربر يا رمز عبور برنامه براي ورود به سرور بانك اطلاعاتي صحيح نيست ، تنظيمات نصب برنامه را بررسي نمائيد");
    // Both codes together mean the file could not be opened. The I/O code alone falls through to
    // the damaged-file test, so this pair must be tested before it.
    if (e.hasCode(isc_io_error) && e.hasCode(isc_io_open_err))
        return QStringLiteral("فايل بانك اطلاعاتي در مسير تعيين شده وجود ندارد يا قابل دسترسي نيست");
    if (e.hasCode(isc_network_error) || e.hasCode(isc_unavailable))
        return QStringLiteral("سرور بانك اطلاعاتي در دسترس نيست ، از روشن بودن رايانه سرور و برقراري ارتباط شبكه اطمينان حاصل نمائيد");
    // A file the engine cannot read as a database (its header garbled, cut
    // short, or its pages unreadable) is damaged, not a lost connection; a
    // sound database of another program is told apart after the attach.
    if (e.isDamagedFile() || e.hasCode(isc_io_error))
        return damagedFileText();
    return DbErrorSentence(e);
}
