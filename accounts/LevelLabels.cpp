#include "accounts/LevelLabels.h"

#include "data/DataModule.h"
#include "data/fb/Queries.h"

QString levelLabel(int code, const QString &fallback)
{
    if (!DM || !DM->DB.isAttached())
        return fallback;
    const QString label = fb::queryValue(DM->DB, QStringLiteral("Select Label From AccLevel Where Code = ?"), {code})
                              .toString()
                              .trimmed();
    return label.isEmpty() ? fallback : label;
}
