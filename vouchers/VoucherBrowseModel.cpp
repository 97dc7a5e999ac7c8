/*
 * Turns stored voucher header values into display text on top of fb::DatasetModel. data() fetches
 * the stored value through the base model's edit role, then formats dates, totals and user codes
 * by field name; other fields and roles pass through to the base.
 */
#include "vouchers/VoucherBrowseModel.h"

#include "data/fb/Dataset.h"
#include "data/fb/Statement.h"
#include "data/voucher/AmountField.h"
#include "shell/PersianDate.h"

using namespace Qt::StringLiterals;

VoucherBrowseModel::VoucherBrowseModel(fb::Dataset &headers, std::function<QString(int)> userName, QObject *parent)
    : fb::DatasetModel(headers, parent), m_userName(std::move(userName))
{
    // A reset drops the cached names, so users renamed meanwhile are looked up again.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_names.clear(); });
}

QString VoucherBrowseModel::titleOf(const QString &field)
{
    static const QHash<QString, QString> titles{
        {u"SHOM"_s, u"سريال"_s},           {u"DAT"_s, u"تاريخ"_s},
        {u"CODE"_s, u"شماره مطلق"_s},      {u"SATF"_s, u"شماره عطف"_s},
        {u"SHRH"_s, u"شرح خلاصه سند"_s},   {u"ATTR"_s, u"وضعيت"_s},
        {u"FTYPE"_s, u"نوع سند"_s},        {u"SUMBEDH"_s, u"جمع بدهكار"_s},
        {u"SUMBEST"_s, u"جمع بستانكار"_s}, {u"FYEAR"_s, u"سال مالي"_s},
        {u"GSND"_s, u"گروه سند"_s},        {u"USRA"_s, u"كاربرايجادكننده سند"_s},
        {u"USRC"_s, u"كاربرتغييردهنده سند"_s}};
    // An unknown field shows its own name as title.
    return titles.value(field.toUpper(), field);
}

QVariant VoucherBrowseModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldOfColumn(index.column());
    // Columns without a field, and roles other than text and alignment, are left to the base
    // model.
    if (f < 0 || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return fb::DatasetModel::data(index, role);
    const QString field = dataset().fieldDef(f).name.toUpper();
    const bool amount = field == u"SUMBEDH"_s || field == u"SUMBEST"_s;
    if (role == Qt::TextAlignmentRole)
        return amount ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) // numbers read left to right
                      : fb::DatasetModel::data(index, role);
    const QVariant v = fb::DatasetModel::data(index, Qt::EditRole);
    if (field == u"DAT"_s)
        return v.isNull() ? QString() : FormatDateInt(v.toLongLong());
    // A null total, or one that cannot be read as a decimal, is shown as zero.
    if (amount)
        return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal())).toText();
    if (field == u"USRA"_s || field == u"USRC"_s) {
        if (v.isNull() || v.toInt() == 0)
            return QString();
        const int code = v.toInt();
        auto it = m_names.constFind(code);
        // Empty names are cached too, so a code without a name is asked for once and not at every
        // repaint.
        if (it == m_names.constEnd())
            it = m_names.insert(code, m_userName ? m_userName(code) : QString());
        // Without a name the code itself is shown, for example 12.
        return it->isEmpty() ? QString::number(code) : *it;
    }
    return fb::DatasetModel::data(index, role);
}
