/*
 * Converts cell values of mixed types to exact decimals and formats decimals with the shared mask.
 * Empty values, other types and text that does not parse count as zero, so callers can sum without
 * checking.
 */
#include "printing/PrintValues.h"
#include "shell/Money.h"

namespace printvalues {

fb::Decimal exactValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<fb::Decimal>())
        return value.value<fb::Decimal>();
    // Money is held in cents: 1250 with scale 2 is 12.50, with no floating point in between.
    if (value.metaType() == QMetaType::fromType<Money>())
        return fb::Decimal(value.value<Money>().cents(), 2);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return fb::Decimal::fromInt(value.toLongLong());
    case QMetaType::QString: {
        QString t = value.toString().trimmed();
        bool negative = false;
        // Parentheses mean a negative: "(1,250)" is parsed as 1250 and negated at the end.
        if (t.startsWith(u'(') && t.endsWith(u')')) {
            negative = true;
            t = t.mid(1, t.size() - 2);
        }
        QString plain;
        for (QChar ch : t) {
            // Persian and Arabic digits lie in two separate ranges, each mapped to Latin by its
            // offset. Separators and blanks are dropped.
            if (ch >= QChar(0x06F0) && ch <= QChar(0x06F9))
                plain += QChar(u'0' + (ch.unicode() - 0x06F0));
            else if (ch >= QChar(0x0660) && ch <= QChar(0x0669))
                plain += QChar(u'0' + (ch.unicode() - 0x0660));
            else if (ch == u'٫')
                plain += u'.';
            else if (ch != u',' && ch != u'٬' && ch != u'،' && ch != u' ')
                plain += ch;
        }
        const auto d = fb::Decimal::parse(plain);
        if (!d)
            return {};
        return negative ? -*d : *d;
    }
    default:
        return {};
    }
}

QString amountText(const fb::Decimal &value) { return FormatScaledNumber(value.value, value.scale, amountMask()); }

} // namespace printvalues
