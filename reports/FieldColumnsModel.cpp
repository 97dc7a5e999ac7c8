/*
 * Serves the column side of a grid model, answering header requests from field names and captions
 * matched by position, and turns typed amounts into Money. Rows and cell data are left to
 * subclasses.
 */
#include "reports/FieldColumnsModel.h"

#include "shell/Digits.h"
#include "shell/ProgramEnvironment.h"

FieldColumnsModel::FieldColumnsModel(const QStringList &fields, const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields), m_captions(captions)
{
}

void FieldColumnsModel::setCaption(int field, const QString &caption)
{
    if (field < 0 || field >= m_captions.size() || m_captions[field] == caption)
        return;
    m_captions[field] = caption;
    emit headerDataChanged(Qt::Horizontal, field, field);
}

int FieldColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant FieldColumnsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::UserRole)
        return m_fields[section];
    // value() gives an empty title when fewer captions than fields were passed in, where
    // operator[] would run out of range.
    if (role == Qt::DisplayRole)
        return m_captions.value(section);
    return {};
}

QVariant FieldColumnsModel::cellAlignment(bool amount)
{
    return QVariant::fromValue(amount ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

bool FieldColumnsModel::amountFromCell(const QString &text, Money *out, bool *cleared)
{
    // The raw text is measured, so separators and blanks count too: 1,234,567,890,123 has 13
    // digits but 17 characters and is refused. Neither `*out` nor `*cleared` is written in this
    // case.
    if (text.size() > 15) {
        programEnvironment().message(QStringLiteral("مقدار وارد شده بيش از ظرفيت فيلد مي باشد"), MsgPlainError);
        return false;
    }
    *cleared = text.trimmed().isEmpty();
    if (*cleared) {
        *out = Money();
        return true;
    }
    bool ok = false;
    const Money m = Money::parse(QString(text).remove(u',').trimmed(), &ok);
    if (!ok) {
        // By now `*cleared` is false, while `*out` still holds what the caller put there.
        programEnvironment().message(RefusedCharacterText(), MsgPlainError);
        return false;
    }
    *out = m;
    return true;
}
