/*
 * Decides two things about the row grid's columns from its arguments alone, keeping no state
 * between calls: which column names to lock, and how many zeros a keypad key adds.
 */
#include "vouchers/VoucherColumns.h"

#include <QStringList>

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

int keypadZeros(const QString &field, fb::ColumnType type, int key)
{
    if (key != Qt::Key_Asterisk && key != Qt::Key_Slash)
        return 0;
    static const QStringList amounts{u"BEDH"_s, u"BEST"_s, u"VALE"_s, u"BEDZ"_s, u"BESZ"_s, u"NERKHARZ"_s};
    // The listed names match in any letter case and count as numeric whatever their type.
    const bool number = amounts.contains(field.toUpper()) || type == fb::ColumnType::Integer
        || type == fb::ColumnType::Double || type == fb::ColumnType::Float;
    if (!number)
        return 0;
    return key == Qt::Key_Asterisk ? 3 : 2;
}
