/*
 * Turns the checkmarks of a kinds list into an SQL fragment; captions(), kindValue() and checked
 * must keep the same item order.
 */
#include "vouchers/VoucherKinds.h"

namespace {

// The value of FTYPE each item selects.
QString kindValue(int item)
{
    switch (item) {
    case 0: return QStringLiteral("موقت");
    case 1: return QStringLiteral("سند معمولي");
    case 2: return QStringLiteral("سند اختتاميه");
    default: return QStringLiteral("سند افتتاحيه");
    }
}

} // namespace

QStringList VoucherKinds::captions()
{
    return {QStringLiteral("موقت"), QStringLiteral("معمولي"), QStringLiteral("سند اختتاميه"),
            QStringLiteral("سند افتتاحيه")};
}

QString VoucherKinds::condition(const QString &ftype) const
{
    if (all())
        return {};
    // The false first term lets each checked kind follow with "or", and makes an empty choice
    // match no voucher: " and ((1=2))".
    QString c = QStringLiteral(" and ((1=2)");
    for (int i = 0; i < 4; ++i)
        if (checked[size_t(i)])
            c += QStringLiteral(" or (") + ftype + QStringLiteral(" = '") + kindValue(i) + QStringLiteral("')");
    return c + QStringLiteral(")");
}
