/*
 * Picks single digits out of print tags and keeps table rows with their numeric cells parsed once
 * by addRow(), so amount() only looks them up.
 */
#include "printing/PrintSource.h"

int FieldPrintTag::digit(int n) const
{
    // Negative tags count as 0. Tag 1201 has digit(4) 1 and digit(3) 2, a cap of 12.
    int t = tag < 0 ? 0 : tag % 1000000000;
    for (int i = 1; i < n; ++i)
        t /= 10;
    return t % 10;
}

void TablePrintSource::addRow(const QStringList &cells)
{
    QList<fb::Decimal> amounts(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const PrintColumnKind k = m_columns[c].kind;
        if (k == PrintColumnKind::Amount || k == PrintColumnKind::Integer)
            amounts[c] = fb::Decimal::parse(cells.value(c)).value_or(fb::Decimal());
    }
    m_rows.append(cells);
    m_amounts.append(amounts);
}

fb::Decimal TablePrintSource::amount(int row, int column) const { return m_amounts[row].value(column); }
