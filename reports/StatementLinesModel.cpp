/*
 * Serves a caller's vector of statement lines to a grid, one row per line and one column per
 * field, and writes accepted edits straight back into that vector. setLines() supplies the vector,
 * data() reads it and setData() changes it once setEditable() has allowed edits. An amount and its
 * "has" flag travel together, so an empty amount stays distinct from zero.
 */
#include "reports/StatementLinesModel.h"

#include "data/fb/Decimal.h"

using namespace Qt::StringLiterals;

StatementLinesModel::StatementLinesModel(const QString &amountFormat, QObject *parent)
    : FieldColumnsModel({u"GRUP"_s, u"KCOD"_s, u"name"_s, u"SumH"_s, u"SumJ"_s, u"SumK"_s, u"Flag"_s},
                        {u"گروه"_s, u"كل"_s, u"نام حساب"_s, u"ماندة حساب"_s, u"جمع جزء"_s, u"جمع كل"_s, u"تشخيص"_s},
                        parent),
      m_format(amountFormat)
{
}

// Keeps the pointer without copying, so the vector must outlive its use here. Null gives an empty
// grid. Call this again after adding or removing lines, since views learn of a new row count only
// through the reset.
void StatementLinesModel::setLines(std::vector<StatementLine> *lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int StatementLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
}

QVariant StatementLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_lines || index.row() >= int(m_lines->size()))
        return {};
    const StatementLine &l = (*m_lines)[size_t(index.row())];
    const int f = index.column();
    if (role == Qt::TextAlignmentRole)
        return cellAlignment(isAmount(f));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    const auto amount = [&](bool has, Money m) -> QVariant {
        if (!has)
            return {};
        // Other readers get the exact value: 1250 cents become Decimal(1250, 2), which is 12.50.
        return display ? QVariant(m.format(m_format)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    };
    switch (f) {
    case GRUP: return codeCell(l.grup, display);
    case KCOD: return codeCell(l.kcod, display);
    case Name: return l.name;
    case SumH: return amount(l.hasSumH, l.sumH);
    case SumJ: return amount(l.hasSumJ, l.sumJ);
    case SumK: return amount(l.hasSumK, l.sumK);
    case Flag: return l.flag;
    }
    return {};
}

Qt::ItemFlags StatementLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = FieldColumnsModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool StatementLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable || !index.isValid() || !m_lines || index.row() >= int(m_lines->size()))
        return false;
    StatementLine &l = (*m_lines)[size_t(index.row())];
    const int f = index.column();
    const QString text = value.toString();
    if (isAmount(f)) {
        Money m;
        bool cleared = false;
        if (!amountFromCell(text, &m, &cleared))
            return false;
        // isAmount() has limited f to three fields, so the last branch can only be SumK.
        bool &has = f == SumH ? l.hasSumH : f == SumJ ? l.hasSumJ : l.hasSumK;
        Money &sum = f == SumH ? l.sumH : f == SumJ ? l.sumJ : l.sumK;
        has = !cleared;
        sum = m;
    } else if (f == GRUP || f == KCOD) {
        bool ok = true;
        // Blank text stores code 0, while text such as "12a" is rejected and leaves the line
        // unchanged.
        const int code = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
        if (!ok)
            return false;
        (f == GRUP ? l.grup : l.kcod) = code;
    } else if (f == Name) {
        l.name = text.left(60);
    } else if (f == Flag) {
        l.flag = text.left(2);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}
