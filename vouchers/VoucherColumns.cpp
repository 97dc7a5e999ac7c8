#include "vouchers/VoucherColumns.h"

using namespace Qt::StringLiterals;

QSet<QString> lockedRowColumns(bool tcodLevel, bool bcodLevel, bool currency)
{
    QSet<QString> locked;
    if (!tcodLevel)
        locked << u"TCOD"_s;
    if (!bcodLevel)
        locked << u"BCOD"_s;
    if (!currency)
        locked << u"BEDZ"_s << u"BESZ"_s << u"NERKHARZ"_s << u"TYPZ"_s;
    return locked;
}
