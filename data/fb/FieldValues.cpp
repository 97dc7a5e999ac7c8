/*
 * Turns a loosely typed QVariant into the exact type a field stores, or refuses it.
 * convertForField() switches on the field's type: integer fields pass through asWhole(), which
 * uses Decimal to detect fractions, and text fields through ColumnText, with isNumber() helping to
 * tell what may become text. There are three outcomes to keep apart: a converted value, an invalid
 * QVariant standing for NULL, and nullopt for a value that does not fit. No state is kept between
 * calls.
 */
#include "data/fb/FieldValues.h"

#include "shell/ColumnText.h"

#include <QDateTime>

namespace fb {

namespace {

// Decimal is a custom type whose id is known only at run time, so it cannot be a case label and is
// compared before the switch. Bool counts as a number here.
bool isNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Compares the value with itself at scale 0: 12.5 cannot survive that unchanged, so it gives
// nullopt. An exception from rescaled() passes through to the catch in convertForField().
std::optional<qint64> asWhole(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    const std::optional<Decimal> d = toDecimal(v);
    if (!d)
        return std::nullopt;
    const Decimal whole = d->rescaled(0);
    if (whole != *d)
        return std::nullopt; // a fraction does not go into an integer field
    return whole.value;
}

} // namespace

std::optional<QVariant> convertForField(const FieldDef &f, const QVariant &value)
{
    // The optional returned here is filled, so NULL reads as a successful conversion and not as a
    // refusal.
    if (value.isNull() || !value.isValid())
        return QVariant();
    try {
        switch (f.type) {
        case ColumnType::SmallInt:
        case ColumnType::Integer: {
            const auto w = asWhole(value);
            if (!w)
                return std::nullopt;
            const qint64 lim = f.type == ColumnType::SmallInt ? LargestSmallInt : 2147483647;
            // The test runs in 64 bits, before the cast to int could cut anything off. For Integer
            // it accepts -2147483648 (-lim - 1) and refuses 2147483648.
            if (*w > lim || *w < -lim - 1)
                return std::nullopt;
            return QVariant(int(*w));
        }
        case ColumnType::BigInt: {
            const auto w = asWhole(value);
            return w ? std::optional<QVariant>(QVariant(qlonglong(*w))) : std::nullopt;
        }
        case ColumnType::Numeric: {
            const auto d = toDecimal(value);
            if (!d)
                return std::nullopt;
            // With two decimals, 1.5 becomes 1.50, held as the integer 150. Unlike in asWhole(),
            // the result is not compared with the input.
            return QVariant::fromValue(d->rescaled(f.scale));
        }
        case ColumnType::Float:
        case ColumnType::Double: {
            if (value.metaType() == QMetaType::fromType<Decimal>())
                return QVariant(value.value<Decimal>().toDouble());
            bool ok = false;
            const double x = value.toDouble(&ok);
            return ok ? std::optional<QVariant>(QVariant(x)) : std::nullopt;
        }
        case ColumnType::Char:
        case ColumnType::VarChar:
        case ColumnType::TextBlob: {
            // Control characters (a NUL from a paste, say) are not kept: the
            // engine would store them and other programs stop reading there.
            QString s = ColumnText::storable(value.metaType() == QMetaType::fromType<Decimal>()
                                                 ? value.value<Decimal>().toString()
                                                 : value.toString());
            // toString() gives empty text for a type it cannot convert; this test keeps such a
            // value from passing as an empty string. Numbers skip it because Decimal was turned
            // into text by its own method.
            if (!isNumber(value) && !value.canConvert<QString>())
                return std::nullopt;
            if (f.type == ColumnType::Char) {
                // The database pads CHAR with blanks; keep the value as it reads back.
                qsizetype n = s.size();
                // "ab  " becomes "ab", and a value of blanks alone becomes empty text, not NULL.
                while (n > 0 && s[n - 1] == u' ')
                    --n;
                s.truncate(n);
            }
            return QVariant(s);
        }
        case ColumnType::Date:
            if (value.metaType().id() == QMetaType::QDateTime)
                return QVariant(value.toDateTime().date());
            // Text is not parsed: a string that spells a date gives nullopt, as it does for Time
            // and Timestamp.
            return value.metaType().id() == QMetaType::QDate ? std::optional<QVariant>(value) : std::nullopt;
        case ColumnType::Time:
            return value.metaType().id() == QMetaType::QTime ? std::optional<QVariant>(value) : std::nullopt;
        case ColumnType::Timestamp:
            // A bare date gets the first moment of that day in local time, normally 00:00.
            if (value.metaType().id() == QMetaType::QDate)
                return QVariant(value.toDate().startOfDay());
            return value.metaType().id() == QMetaType::QDateTime ? std::optional<QVariant>(value) : std::nullopt;
        case ColumnType::Blob:
            if (value.metaType().id() == QMetaType::QString)
                return QVariant(value.toString().toUtf8());
            return value.metaType().id() == QMetaType::QByteArray ? std::optional<QVariant>(value) : std::nullopt;
        case ColumnType::Boolean:
            // No input is refused here: QVariant reads empty text, "0" and "false" as false and
            // other text as true.
            return QVariant(value.toBool());
        default:
            return value;
        }
    } catch (const std::exception &) {
        return std::nullopt; // overflow while rescaling
    }
}

} // namespace fb
