#include "shell/RecordActions.h"

namespace RecordActions {

bool enabled(RecordAction action, const BoundDataset &ds, const RightsFlags &f)
{
    if (!ds.bound || !ds.open)
        return false;
    const bool browsing = ds.state == BoundDataset::State::Browse;
    const bool editing = !browsing;
    switch (action) {
    case RecordAction::First:
    case RecordAction::Prior:
        return browsing && !ds.atFirst;
    case RecordAction::Next:
    case RecordAction::Last:
        return browsing && !ds.atLast;
    case RecordAction::Insert:
        return f.CanInsert && browsing;
    case RecordAction::Edit:
        return f.CanEdit && browsing;
    case RecordAction::Post:
        return (f.CanInsert || f.CanEdit) && editing;
    case RecordAction::Cancel:
        return editing;
    case RecordAction::Delete:
        return f.CanDelete && browsing;
    case RecordAction::Refresh:
        return ds.isTable && browsing;
    case RecordAction::Export:
        return browsing;
    }
    return false;
}

QString refusal(RecordAction action, const BoundDataset &ds, const RightsFlags &f,
                const QString &labelLock, const QString &labelYear)
{
    bool allowed = true;
    QString text;
    switch (action) {
    case RecordAction::Insert:
        allowed = f.CanInsert;
        text = QStringLiteral("مجوز ايجاد ركورد جديد توسط مدير سيستم داده نشده است");
        break;
    case RecordAction::Edit:
        allowed = f.CanEdit;
        text = QStringLiteral("مجوز ويرايش توسط مدير سيستم داده نشده است");
        break;
    case RecordAction::Delete:
        allowed = f.CanDelete;
        text = QStringLiteral("مجوز حذف توسط مدير سيستم داده نشده است");
        break;
    default:
        return QString();
    }
    if (!allowed) {
        if (labelLock == QLatin1String("Y"))
            return QStringLiteral("سال ") + labelYear + QStringLiteral(" توسط مدير سيستم قفل شده است ");
        return text;
    }
    if (action == RecordAction::Delete && ds.empty)
        return QStringLiteral("اطلاعاتي براي حذف وجود ندارد");
    return QString();
}

} // namespace RecordActions
