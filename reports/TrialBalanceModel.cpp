/*
 * Shows the visible rows of a TrialBalance in a grid and writes permitted edits back into the
 * table itself. refresh() builds m_shown, a list of positions in the table's rows, and both data()
 * and setData() go through it to reach a row. Display text and raw values part by role: formatted
 * amounts and blanked codes for the eye, exact decimals and plain codes for other readers.
 */
#include "reports/TrialBalanceModel.h"

#include "data/fb/Decimal.h"
#include "shell/ProgramEnvironment.h"

#include <QFont>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The order must match the Field enum, since a field's number is its position here; the headings
// in the constructor follow the same order.
const char *const FieldNames[] = {"GRUP", "KCOD", "MCOD", "TCOD", "BCOD", "noshow", "ArzName", "Name",
                                  "GGDD", "GGDC", "mgdd", "mgdc", "GTDD", "GTDC", "mtdd", "mtdc",
                                  "gpdd", "gpdc", "mpdd", "mpdc", "NoPrint", "Collapse", "Cmnt", "Serial",
                                  "Row"};

const QString AmountFormat = u" ###,###,###,###,###.##"_s;
const QString CurrencyFormat = u" ###,###,###,###.###"_s;

QVariant code(qint64 v, bool blank)
{
    return blank ? QVariant() : QVariant(v);
}

} // namespace

// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(FieldNames) == TrialBalanceModel::FieldCount);

QString TrialBalanceModel::fieldName(int field) { return fieldAt(FieldNames, field); }

TrialBalanceModel::TrialBalanceModel(TrialBalance &table, QObject *parent)
    : FieldColumnsModel(fieldList(FieldNames),
                 {u"گروه"_s, u"كل"_s, u"معين"_s, u"جزء معين"_s, u"تفصیلی"_s, u"-"_s, u"نام ارز"_s,
                  u"نام حساب"_s, u"گردش بد"_s, u"گردش بس"_s, u"ماندة بد"_s, u"ماندة بس"_s,
                  u"گردش طي دوره بد"_s, u"گردش طي دوره بس"_s, u"ماندة طي دوره بد"_s, u"ماندة طي دوره بس"_s,
                  u"گردش آخر دوره بد"_s, u"گردش آخر دوره بس"_s, u"ماندة آخر دوره بد"_s,
                  u"ماندة آخر دوره بس"_s, u"چاپ نشود"_s, u"*"_s, u"ملاحظات"_s, u"سطر"_s, u"رديف"_s},
                 parent),
      m_table(table)
{
}

// Maps an amount field to its row member, so reading and editing share one table. The field must
// satisfy isAmount(): mgdd is GGDD + 2 and picks entry 2. The entries must follow the enum's
// order.
Money TrialBalanceRow::*TrialBalanceModel::amountMember(int field)
{
    static Money TrialBalanceRow::*const members[] = {
        &TrialBalanceRow::ggdd, &TrialBalanceRow::ggdc, &TrialBalanceRow::mgdd, &TrialBalanceRow::mgdc,
        &TrialBalanceRow::gtdd, &TrialBalanceRow::gtdc, &TrialBalanceRow::mtdd, &TrialBalanceRow::mtdc,
        &TrialBalanceRow::gpdd, &TrialBalanceRow::gpdc, &TrialBalanceRow::mpdd, &TrialBalanceRow::mpdc};
    return members[field - GGDD];
}

// Must run after the table's rows are added, removed or reordered, because the stored positions
// are used without a check against the table's size.
void TrialBalanceModel::refresh()
{
    beginResetModel();
    m_shown.clear();
    const auto &rows = m_table.rows();
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].noshow != treemark::Hidden && !(m_printFilter && !rows[size_t(i)].noPrint.isEmpty()))
            m_shown << i;
    endResetModel();
}

QString TrialBalanceModel::amountText(int field, Money m) const
{
    // In the rial-currency kind only the first four amount columns hold currency; the period and
    // end columns beside them stay in the rial format.
    const bool currency = m_table.choice().columns == TrialColumns::RialCurrency && field >= GGDD && field <= mgdc;
    return m.format(currency ? CurrencyFormat : AmountFormat);
}

int TrialBalanceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }


QVariant TrialBalanceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const TrialBalanceRow &r = m_table.rows()[size_t(m_shown[index.row()])];
    const int f = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (f == noshow)
            return int(Qt::AlignCenter);
        if (isAmount(f) || f <= BCOD || f == Serial)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::FontRole && f == noshow) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    if (isAmount(f)) {
        const Money m = r.*amountMember(f);
        return display ? QVariant(amountText(f, m)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    }
    switch (f) {
    case GRUP:
        // A group code of 1000 or more is blank on display only: 1200 shows nothing, yet the edit
        // role still returns 1200. An empty code is blank in both roles.
        return code(r.grup, r.grup == 0 || (display && r.grup >= 1000));
    case KCOD:
        return code(r.kcod, r.kcod == 0);
    case MCOD:
        return code(r.mcod, r.mcod == 0);
    case TCOD:
        return code(r.tcod, r.tcod == 0);
    case BCOD:
        // Codes above 2000000000 are likewise hidden from display but kept for the edit role.
        return code(r.bcod, r.bcod == 0 || (display && r.bcod > 2000000000));
    case noshow:
        return r.noshow;
    case ArzName:
        // Display gives the currency's name, the edit role its code as text, or empty text for
        // code 0.
        return display ? r.currencyName : QVariant(r.currency ? QString::number(r.currency) : QString());
    case Name:
        return r.name;
    case NoPrint:
        return r.noPrint;
    case Collapse:
        return r.collapse;
    case Cmnt:
        return r.remark;
    case Serial:
        return r.serial;
    default:
        return {};
    }
}

Qt::ItemFlags TrialBalanceModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    if (m_editable && (isAmount(c) || c == Cmnt || c == NoPrint))
        f |= Qt::ItemIsEditable;
    return f;
}

// Changes just the one member of the table row. Dependent balances keep their values until the
// table's computeBalances() runs, and a changed print mark affects the listed rows only at the
// next refresh().
bool TrialBalanceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_shown.size() || !m_editable)
        return false;
    TrialBalanceRow &r = m_table.rows()[size_t(m_shown[index.row()])];
    const int f = index.column();
    const QString text = value.toString();
    if (isAmount(f)) {
        Money m;
        bool cleared = false;
        // Text that cannot be read as an amount is refused before the row is touched.
        if (!amountFromCell(text, &m, &cleared))
            return false;
        r.*amountMember(f) = m;
    } else if (f == Cmnt) {
        r.remark = text.left(20);
    } else if (f == NoPrint) {
        r.noPrint = text.left(1);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}
