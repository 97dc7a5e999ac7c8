/*
 * Decides whether a record command is available and carries it out on a dataset.
 * RecordActionEnabled() answers from the dataset's state and the user's rights, without side
 * effects. RunRecordAction() does not consult it: it asks RecordActionRefusal(), which knows only
 * rights and the year lock, so it does not test for browsing or editing. A refusal is shown as a
 * message, followed by Abort().
 */
#include "shell/RecordActions.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/NavigableDataset.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"

using State = NavigableDataset::State;

bool RecordActionEnabled(RecordAction action, const NavigableDataset *ds, const RightsFlags &r)
{
    if (!ds || !ds->isOpen())
        return false;
    // Browsing and editing exclude each other, and in a state that is neither, every action is
    // disabled.
    const bool browsing = ds->state() == State::Browse;
    const bool editing = ds->state() == State::Edit || ds->state() == State::Insert;
    switch (action) {
    case RecordAction::First:
    case RecordAction::Prior: return browsing && !ds->atFirst();
    case RecordAction::Next:
    case RecordAction::Last: return browsing && !ds->atLast();
    case RecordAction::Insert: return r.CanInsert && browsing;
    case RecordAction::Edit: return r.CanEdit && browsing;
    // Post ends both an insert and an edit, so either right is enough. Cancel asks for no right,
    // so a started change can be dropped.
    case RecordAction::Post: return (r.CanInsert || r.CanEdit) && editing;
    case RecordAction::Cancel: return editing;
    case RecordAction::Delete: return r.CanDelete && browsing;
    case RecordAction::Refresh: return ds->isDatabaseTable() && browsing;
    }
    return false;
}

QString RecordActionRefusal(RecordAction action, const RightsFlags &r, bool yearLocked, const QString &year)
{
    bool allowed = true;
    QString text;
    switch (action) {
    case RecordAction::Insert:
        allowed = r.CanInsert;
        text = QStringLiteral("مجوز ايجاد ركورد جديد توسط مدير سيستم داده نشده است");
        break;
    case RecordAction::Edit:
        allowed = r.CanEdit;
        text = QStringLiteral("مجوز ويرايش توسط مدير سيستم داده نشده است");
        break;
    case RecordAction::Delete:
        allowed = r.CanDelete;
        text = QStringLiteral("مجوز حذف توسط مدير سيستم داده نشده است");
        break;
    // Moving, Post, Cancel and Refresh are not refused here; an empty text means allowed.
    default: return {};
    }
    if (allowed)
        return {};
    // The lock only changes the wording of a refusal: with CanEdit true, Edit gets an empty text
    // even when yearLocked is true.
    if (yearLocked)
        return QStringLiteral("سال ") + year + QStringLiteral(" توسط مدير سيستم قفل شده است ");
    return text;
}

void RunRecordAction(RecordAction action, NavigableDataset *ds)
{
    const ShellHooks &h = shellHooks();
    // The hooks may be unset, and calling an empty one would fail. Without a lock hook the year
    // counts as unlocked.
    const QString refusal = RecordActionRefusal(action, CurrentRights(),
                                                h.fiscalYearLocked && h.fiscalYearLocked(),
                                                h.fiscalYear ? h.fiscalYear() : QString());
    if (!refusal.isEmpty()) {
        programEnvironment().message(refusal, MsgErrorIn, QString());
        Abort();
    }
    // Checked after the rights, so a user without the right gets the message even when there is no
    // dataset; with the right, nothing happens.
    if (!ds)
        return;
    switch (action) {
    case RecordAction::First: ds->first(); break;
    case RecordAction::Prior: ds->prior(); break;
    case RecordAction::Next: ds->next(); break;
    case RecordAction::Last: ds->last(); break;
    case RecordAction::Insert: ds->append(); break;
    case RecordAction::Edit: ds->edit(); break;
    case RecordAction::Post: ds->post(); break;
    case RecordAction::Cancel: ds->cancel(); break;
    case RecordAction::Delete:
        // RecordActionEnabled() does not look at emptiness, so Delete can be enabled on an empty
        // dataset and is stopped here.
        if (ds->isEmpty()) {
            programEnvironment().message(QStringLiteral("اطلاعاتي براي حذف وجود ندارد"), MsgErrorIn, QString());
            Abort();
        }
        ds->deleteRecord();
        break;
    case RecordAction::Refresh: ds->refresh(); break;
    }
}

QString RecordActionName(RecordAction action)
{
    // The enum value is the index, so value 4 gives "DataSetInsert1". The order must follow
    // RecordAction, and a new action needs its entry here, or the lookup reads past the end.
    static const char *const names[] = {"DataSetFirst1", "DataSetPrior1", "DataSetNext1",
                                        "DataSetLast1", "DataSetInsert1", "DataSetEdit1",
                                        "DataSetPost1", "DataSetCancel1", "DataSetDelete1",
                                        "DataSetRefresh1"};
    return QString::fromLatin1(names[static_cast<int>(action)]);
}
