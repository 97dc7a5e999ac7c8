/*
 * Guards edits to shared tables by refusing an action before the dataset carries it out. The
 * rights checks end in refuse(), which shows the message and then leaves through Abort(), so
 * nothing after a failed check runs. The number setter works on typed text instead and tells its
 * caller by the return value whether the field took it.
 */
#include "data/SharedTableRules.h"

#include "data/DataModule.h"
#include "data/TableCaptions.h"
#include "data/fb/Dataset.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/Rights.h"
#include "shell/SilentAbort.h"

namespace tablerules {

QString captionOf(const fb::Dataset &ds) { return RetTableName(ds.name()); }

// The message comes first because Abort() does not return. The focus moves only when a field is
// named and the data module has a FocusField handler.
void refuse(fb::Dataset &ds, const QString &message, const QString &focusField)
{
    MainWindow::showMessage(message, MsgErrorIn, captionOf(ds));
    if (!focusField.isEmpty() && DM && DM->FocusField)
        DM->FocusField(ds, focusField);
    Abort();
}

void PersontypeBeforeDelete(fb::Dataset &)
{
    if (MainWindow::showMessage(QStringLiteral("حذف مشخصات نشان داده شده ؟"), MsgWarningAsk) == MsgNo)
        Abort();
}

void PersontypeBeforeEdit(fb::Dataset &ds)
{
    if (!CanEdit)
        refuse(ds, QStringLiteral("مجوز ويرايش داده نشده است"));
}

void PersontypeBeforeInsert(fb::Dataset &ds)
{
    if (!CanInsert)
        refuse(ds, QStringLiteral("مجوز ايجاد اطلاعات جديد داده نشده است"));
}

// The answer depends on table and field together: CODE is 9 wide in person, 3 in persontype and 10
// elsewhere, while ETEB is 19 in whatever table holds it.
int typedNumberWidth(const fb::Dataset &ds, const QString &field)
{
    const QString t = ds.name().toLower();
    const QString f = field.toUpper();
    if (t == QLatin1String("person") && f == QLatin1String("CODE"))
        return 9;
    if ((t == QLatin1String("person") && f == QLatin1String("ATTR"))
        || (t == QLatin1String("persontype") && f == QLatin1String("CODE")))
        return 3;
    if (t == QLatin1String("persontype") && (f == QLatin1String("KCOD") || f == QLatin1String("MCOD")))
        return 4;
    if (f == QLatin1String("ETEB"))
        return 19;
    return 10;
}

bool PersontypeCODESetText(fb::Dataset &ds, const QString &field, const QString &text)
{
    // The length is taken before the commas are removed, so "12,345,678" fills all 10 places of a
    // default field.
    if (text.size() > typedNumberWidth(ds, field)) {
        MainWindow::showMessage(QStringLiteral("مقدار وارد شده بيش از ظرفيت فيلد مي باشد"), MsgErrorIn);
        Abort();
    }
    if (text.isEmpty()) {
        ds.setNull(field);
        return true;
    }
    // Kept because the first assignment may already have changed the field when the second one
    // throws.
    const QVariant before = ds.value(field);
    try {
        ds.setValue(field, QString(text).remove(QLatin1Char(',')));
        ds.setValue(field, ds.asString(field).remove(QLatin1Char(' ')));
        return true;
    } catch (const fb::DbError &) {
        ds.setValue(field, before);
        MainWindow::showMessage(QStringLiteral("مقدار وارد شده با فيلد مطابقت ندارد"), MsgErrorIn);
        return false;
    }
}

void install(DataModule &dm)
{
    for (fb::Dataset *ds : {&dm.Arz, &dm.GSnd, &dm.Arz_D}) {
        AddHandler(ds->beforeDelete, PersontypeBeforeDelete);
        AddHandler(ds->beforeEdit, PersontypeBeforeEdit);
    }
}

} // namespace tablerules
