/*
 * Turns the stored fields of voucher rows into grid text and typed text back into field values,
 * choosing by upper-cased field name. Reads fetch the stored value from the base class and then
 * format it. Writes take two paths: debit and credit (BEDH, BEST) are typed into the row rules
 * once the dataset's cursor is on the edited row, while the other fields are checked here and
 * stored through the base class. Column colours and fonts are kept under the same upper-cased
 * names and can be exported to JSON and restored from it.
 */
#include "vouchers/VoucherRowModel.h"

#include "data/fb/Dataset.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/Digits.h"
#include "shell/PelGridCellDelegate.h"
#include "shell/PersianDate.h"
#include "shell/SilentAbort.h"

using namespace Qt::StringLiterals;

namespace {

bool isAmount(const QString &f)
{
    return f == u"BEDH"_s || f == u"BEST"_s || f == u"BEDZ"_s || f == u"BESZ"_s;
}

// What a cell of the field takes when it is typed: -1 for text.
int valueKindOf(const QString &f)
{
    // BEDH and BEST count as amounts for the cell editor, although setData() hands them to the
    // rules before it asks for a kind.
    if (isAmount(f) || f == u"VALE"_s || f == u"NERKHARZ"_s)
        return TypedNumberValidator::Amount;
    if (f == u"PDAT"_s)
        return TypedNumberValidator::Date;
    if (f == u"RADF"_s || f == u"KCOD"_s || f == u"MCOD"_s || f == u"TCOD"_s || f == u"BCOD"_s || f == u"TYPZ"_s)
        return TypedNumberValidator::Whole;
    return -1;
}

} // namespace

VoucherRowModel::VoucherRowModel(fb::Dataset &rows, voucher::VoucherRules &rules, QObject *parent)
    : fb::DatasetModel(rows, parent), m_rules(rules)
{
}

void VoucherRowModel::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    // No value differs, but editability comes from flags(), so the whole grid is announced as
    // changed. With no rows the lower corner would be row -1, an invalid index; the style setters
    // below guard against the same case.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString VoucherRowModel::fieldName(int column) const
{
    // A column without a field gives an empty name, which matches none of the field tests and so
    // ends in the base class.
    const int f = fieldOfColumn(column);
    return f < 0 ? QString() : dataset().fieldDef(f).name.toUpper();
}

QVariant VoucherRowModel::data(const QModelIndex &index, int role) const
{
    const QString f = fieldName(index.column());
    if (role == Qt::DisplayRole) {
        // The base class is called explicitly because this class's own edit value is already
        // formatted text for amounts and dates.
        const QVariant v = fb::DatasetModel::data(index, Qt::EditRole);
        if (isAmount(f)) {
            // A null or unreadable amount counts as zero, and zero is shown as a blank cell.
            const Money m = voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
            return m.isZero() ? QString() : m.toText();
        }
        if (f == u"PDAT"_s)
            return FormatDateInt(v.toLongLong());
    }
    if (role == PelGridCellDelegate::ValueKindRole)
        return valueKindOf(f);
    if (role == Qt::EditRole && f == u"PDAT"_s) {
        const QVariant v = fb::DatasetModel::data(index, Qt::EditRole);
        // A null date opens an empty editor rather than a formatted 0.
        return v.isNull() ? QString() : FormatDateInt(v.toLongLong());
    }
    if (role == Qt::EditRole && isAmount(f)) {
        const QVariant v = fb::DatasetModel::data(index, Qt::EditRole);
        const Money m = voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
        return m.isZero() ? QString() : m.toEditText();
    }
    if (role == Qt::BackgroundRole && m_colors.contains(f))
        return m_colors.value(f);
    if (role == Qt::FontRole && m_fonts.contains(f))
        return m_fonts.value(f);
    if (role == Qt::TextAlignmentRole && (isAmount(f) || f == u"VALE"_s))
        return int(Qt::AlignLeft | Qt::AlignVCenter); // numbers read left to right
    return fb::DatasetModel::data(index, role);
}

Qt::ItemFlags VoucherRowModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = fb::DatasetModel::flags(index);
    if (m_readOnly || fieldName(index.column()) == u"RADF"_s)
        fl &= ~Qt::ItemIsEditable;
    return fl;
}

bool VoucherRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QString f = fieldName(index.column());
    if (m_readOnly || role != Qt::EditRole)
        return false;
    if (f != u"BEDH"_s && f != u"BEST"_s) {
        const int kind = valueKindOf(f);
        if (kind < 0 || value.isNull() || !value.isValid())
            return fb::DatasetModel::setData(index, value, role);
        // A typed number or date: Persian digits are digits; anything else
        // is refused with its message (the cell keeps its value).
        const QString text = ToLatinDigits(value.toString()).trimmed();
        // Blank input clears the cell: a null is stored, not 0.
        if (text.isEmpty())
            return fb::DatasetModel::setData(index, QVariant(), role);
        bool ok = false;
        QVariant typed;
        if (kind == TypedNumberValidator::Date) {
            const qint64 date = DateTextToInt(text);
            ok = date > 0 && IsValidDate(date);
            typed = date;
        } else if (kind == TypedNumberValidator::Whole) {
            typed = text.toLongLong(&ok);
        } else {
            // Thousands separators are dropped for amounts only: "1,250" becomes 1250 here, while
            // toLongLong() above refuses the comma in a whole-number field.
            const std::optional<fb::Decimal> d = fb::toDecimal(QVariant(QString(text).remove(u',')));
            ok = d.has_value();
            if (ok)
                typed = QVariant::fromValue(*d);
        }
        if (!ok) {
            emit valueRefused(voucher::texts::badValue());
            return false;
        }
        return fb::DatasetModel::setData(index, typed, role);
    }
    fb::Dataset &d = dataset();
    try {
        // The rules' setters take no row, so the cursor must stand on the edited one before they
        // are called. edit() is called only from Browse, so a row already being edited or inserted
        // is not put into edit again.
        if (d.recNo() != index.row())
            d.moveTo(index.row());
        if (d.state() == fb::DatasetState::Browse)
            d.edit();
        if (f == u"BEDH"_s)
            m_rules.rows.setDebitText(value.toString().trimmed());
        else
            m_rules.rows.setCreditText(value.toString().trimmed());
        return true;
    } catch (const SilentAbort &) {
        // A silent abort has already told the user, so the signal carries no text; other errors
        // pass theirs on.
        emit editFailed(QString());
    } catch (const std::exception &e) {
        emit editFailed(QString::fromUtf8(e.what()));
    }
    return false;
}

void VoucherRowModel::setColumnColor(const QString &field, const QColor &color)
{
    if (color.isValid())
        m_colors.insert(field.toUpper(), color);
    else
        m_colors.remove(field.toUpper());
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void VoucherRowModel::setColumnFont(const QString &field, const QFont &font)
{
    m_fonts.insert(field.toUpper(), font);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

std::optional<QFont> VoucherRowModel::columnFont(const QString &field) const
{
    const auto it = m_fonts.constFind(field.toUpper());
    return it == m_fonts.constEnd() ? std::nullopt : std::optional<QFont>(*it);
}

QJsonObject VoucherRowModel::columnStyles() const
{
    QJsonObject out;
    for (auto it = m_colors.cbegin(); it != m_colors.cend(); ++it) {
        // A column may have both a colour and a font. value() returns a copy, so each loop takes
        // the object stored so far, adds its part and writes it back; starting from an empty
        // object in the font loop would lose the colour.
        QJsonObject o = out.value(it.key()).toObject();
        // HexArgb keeps the alpha: half-transparent red is written as "#80ff0000", which QColor's
        // constructor reads back in setColumnStyles().
        o[u"color"_s] = it.value().name(QColor::HexArgb);
        out[it.key()] = o;
    }
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it) {
        QJsonObject o = out.value(it.key()).toObject();
        o[u"font"_s] = it.value().toString();
        out[it.key()] = o;
    }
    return out;
}

void VoucherRowModel::setColumnStyles(const QJsonObject &styles)
{
    // The given styles replace the current ones whole, so a column they do not name returns to the
    // grid's own look.
    m_colors.clear();
    m_fonts.clear();
    for (auto it = styles.constBegin(); it != styles.constEnd(); ++it) {
        const QJsonObject o = it.value().toObject();
        // A missing or unreadable colour gives an invalid QColor and is skipped, as is a font text
        // that does not parse; neither stops the other from being applied.
        const QColor color(o.value(u"color"_s).toString());
        if (color.isValid())
            m_colors.insert(it.key().toUpper(), color);
        QFont font;
        if (o.contains(u"font"_s) && font.fromString(o.value(u"font"_s).toString()))
            m_fonts.insert(it.key().toUpper(), font);
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::FontRole});
}
