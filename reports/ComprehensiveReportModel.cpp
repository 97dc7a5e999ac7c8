/*
 * Presents a comprehensive report as a flat table: the level codes come first, then the fold mark,
 * the name and the amounts. The report owns the rows, and the model keeps only a list of the
 * report row numbers on show, which every cell read or edit goes through. That list is a snapshot,
 * so refresh() has to run after a build, a fold, an unfold or added total rows before the table
 * matches the report again. Edits go straight into the report's rows in memory.
 */
#include "reports/ComprehensiveReportModel.h"

#include "data/fb/Decimal.h"
#include "reports/FieldColumnsModel.h"

using namespace Qt::StringLiterals;

namespace {
const QString AmountFormat = u" ###,###,###,###,##0.###;( ###,###,###,###,##0.###); "_s;

// The result table's field name of a level.
QString levelField(ComprehensiveLevel l)
{
    // The order must follow ComprehensiveLevel, because the enum value is the index: Month is 8
    // and picks "Mah". A level added to the enum without an entry here would get an empty name.
    static const QStringList fields = {u"GRUPDEF"_s, u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s, u"FYEAR"_s,
                                       u"Fasl"_s,    u"Mah"_s,  u"Dat"_s,  u"SHOM"_s, u"RADF"_s, u"TYPZ"_s};
    return fields.value(int(l));
}
} // namespace

ComprehensiveReportModel::ComprehensiveReportModel(ComprehensiveReport &report, QObject *parent)
    : QAbstractTableModel(parent), m_report(report)
{
}

void ComprehensiveReportModel::refresh()
{
    // A full reset, since folding or filtering shifts the table row numbers and indexes held by a
    // view would point at other report rows.
    beginResetModel();
    m_shown.clear();
    for (int i = 0; i < int(m_report.rows().size()); ++i)
        if (!m_report.isHidden(i) && !(m_totalRowsLeftOut && m_report.rows()[size_t(i)].totalRow))
            m_shown << i;
    endResetModel();
}

void ComprehensiveReportModel::setTotalRowsLeftOut(bool leftOut)
{
    m_totalRowsLeftOut = leftOut;
    refresh();
}

int ComprehensiveReportModel::levelCount() const
{
    return m_report.isBuilt() ? int(m_report.choice().levels.size()) : 0;
}

int ComprehensiveReportModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int ComprehensiveReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : firstAmountColumn() + int(m_report.columns().size());
}

QVariant ComprehensiveReportModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    // Qt::UserRole asks for the result table's field name instead of the caption, for level and
    // amount columns alike.
    const bool field = role == Qt::UserRole;
    if (role != Qt::DisplayRole && !field)
        return {};
    if (section < levelCount()) {
        const ComprehensiveLevel l = m_report.choice().levels[size_t(section)];
        return field ? levelField(l) : ComprehensiveReport::levelCaption(l);
    }
    if (section == noShowColumn())
        return field ? u"NoShow"_s : u"+"_s;
    if (section == nameColumn())
        return field ? u"Name"_s : u"شرح"_s;
    const ComprehensiveColumn &c = m_report.columns()[size_t(section - firstAmountColumn())];
    return field ? c.field : c.caption;
}

QVariant ComprehensiveReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const ComprehensiveRow &r = m_report.rows()[size_t(m_shown[index.row()])];
    const int c = index.column();
    const bool amount = c >= firstAmountColumn();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(amount ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    if (c < levelCount()) {
        // NoValue marks a level below the row's own depth. A code of 0 shows blank too, but the
        // edit role still returns 0, so a caller can tell it from an absent level.
        const qint64 v = r.key[size_t(c)];
        if (v == ComprehensiveReport::NoValue || (v == 0 && display))
            return display ? QVariant(QString()) : QVariant();
        return v;
    }
    if (c == noShowColumn())
        return r.noShow;
    if (c == nameColumn())
        return r.name;
    const size_t a = size_t(c - firstAmountColumn());
    if (!r.filled[a])
        return display ? QVariant(QString()) : QVariant();
    // The edit role hands out the exact number with two decimals, so 123456 cents become 1234.56;
    // the display role gives formatted text.
    return display ? QVariant(r.amounts[a].format(AmountFormat)) : QVariant::fromValue(fb::Decimal(r.amounts[a].cents(), 2));
}

Qt::ItemFlags ComprehensiveReportModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The level codes and the fold mark carry the tree and stay as built.
    if (m_editable && index.isValid() && index.column() >= nameColumn())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ComprehensiveReportModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable || !index.isValid() || index.row() >= m_shown.size()
        || index.column() < nameColumn())
        return false;
    const int row = m_shown[index.row()];
    const QString text = value.toString();
    if (index.column() == nameColumn()) {
        m_report.setName(row, text);
    } else {
        Money m;
        bool cleared = false;
        // Text that is not an amount is rejected before the report is touched. An emptied cell is
        // passed on as no amount, which shows blank rather than zero.
        if (!FieldColumnsModel::amountFromCell(text, &m, &cleared))
            return false;
        m_report.setAmount(row, size_t(index.column() - firstAmountColumn()),
                           cleared ? std::nullopt : std::optional<Money>(m));
    }
    // The view reads the cell again, so a name longer than 150 characters appears as the report
    // cut it.
    emit dataChanged(index, index);
    return true;
}
