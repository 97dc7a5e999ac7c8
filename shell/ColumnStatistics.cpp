/*
 * Computes the figures of a grid's current column. GridColumnStatistics and GridRunningStatistics
 * choose the rows, cellOf fetches each cell through the proxy, and ColumnStatistics turns it into
 * an amount and accumulates it until figures() works out the means. Cells that do not read as
 * amounts still count, as zeros.
 */
#include "shell/ColumnStatistics.h"

#include "shell/PelGrid.h"

#include <QAbstractItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

void ColumnStatistics::add(Money value)
{
    ++m_count;
    m_sum += value;
    // The first value sets both extremes; comparing with the initial zero would give a column of
    // negatives the maximum 0. For 0, 5 and 2 the results are count 3, sum 7, minimum 0, and
    // without zeros count 2 and minimum 2.
    if (!m_any || value > m_max)
        m_max = value;
    if (!m_any || value < m_min)
        m_min = value;
    m_any = true;
    if (!value.isZero()) {
        ++m_countNoZero;
        if (!m_anyNoZero || value < m_minNoZero)
            m_minNoZero = value;
        m_anyNoZero = true;
    }
}

void ColumnStatistics::addCell(const QVariant &cell) { add(cellAmount(cell)); }

Money ColumnStatistics::cellAmount(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    switch (cell.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt: {
        bool ok = false;
        const Money m = Money::fromScaled(cell.toLongLong(), 0, &ok);
        return ok ? m : Money();
    }
    case QMetaType::Bool:
        return {};
    default:
        break;
    }
    QString text = cell.toString().trimmed();
    bool negative = false;
    // Brackets mark a negative amount: "(1,234)" is parsed as "1,234" and then negated.
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    if (!ok)
        return {};
    return negative ? -m : m;
}

Money DivideAmount(Money amount, qint64 count)
{
    if (count <= 0)
        return {};
    const qint64 c = amount.cents();
    // C++ division truncates toward zero and the remainder takes the sign of c. -5 cents over 2
    // gives q = -2 and r = -1; twice is 2, which reaches the count, so the result is -3.
    const qint64 q = c / count, r = c % count;
    // Half away from zero.
    const qint64 twice = (r < 0 ? -r : r) * 2;
    qint64 cents = q;
    if (twice >= count)
        cents += c < 0 ? -1 : 1;
    return Money::fromCents(cents);
}

ColumnFigures ColumnStatistics::figures() const
{
    ColumnFigures f;
    f.sum = m_sum;
    f.count = m_count;
    f.countNoZero = m_countNoZero;
    f.mean = DivideAmount(m_sum, m_count);
    // The same sum serves both means, since zeros add nothing to it; with no non-zero value
    // DivideAmount returns 0.
    f.meanNoZero = DivideAmount(m_sum, m_countNoZero);
    if (m_any) {
        f.max = m_max;
        f.min = m_min;
    }
    if (m_anyNoZero)
        f.minNoZero = m_minNoZero;
    return f;
}

namespace {

QVariant cellOf(const PelGrid *grid, int proxyRow, int sourceColumn)
{
    // The proxy orders and filters rows only: its columns are the source's.
    const QModelIndex i = grid->proxy()->index(proxyRow, sourceColumn);
    // Integers and strings are taken from the edit value; other types go by their displayed text,
    // which cellAmount then parses.
    const QVariant edit = i.data(Qt::EditRole);
    switch (edit.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::QString:
        return edit;
    default:
        return i.data(Qt::DisplayRole);
    }
}

int currentSourceColumn(const PelGrid *grid)
{
    if (!grid || !grid->sourceModel())
        return -1;
    const QModelIndex cur = grid->view()->currentIndex();
    if (!cur.isValid())
        return -1;
    return grid->proxy()->mapToSource(cur).column();
}

} // namespace

bool GridColumnStatistics(const PelGrid *grid, ColumnFigures *figures, QString *caption)
{
    const int column = currentSourceColumn(grid);
    if (column < 0)
        return false;
    // These are used as proxy rows, as is the full range below, so rows filtered out are not
    // counted.
    QList<int> rows = grid->selectedRows(false);
    ColumnStatistics s;
    if (rows.size() < 2) {
        const int n = grid->proxy()->rowCount();
        rows.clear();
        for (int r = 0; r < n; ++r)
            rows << r;
        if (caption)
            *caption = u"محاسبه مقادير کليه رديفها"_s;
    } else if (caption) {
        *caption = u"محاسبه مقادير براي "_s + QString::number(rows.size()) + u" رديف"_s;
    }
    for (int r : rows)
        s.addCell(cellOf(grid, r, column));
    *figures = s.figures();
    return true;
}

bool GridRunningStatistics(const PelGrid *grid, ColumnFigures *figures)
{
    const int column = currentSourceColumn(grid);
    if (column < 0)
        return false;
    ColumnStatistics s;
    // Proxy rows again: "above" means above in the order now shown, so sorting the grid changes
    // the figures.
    for (int r = grid->view()->currentIndex().row(); r >= 0; --r)
        s.addCell(cellOf(grid, r, column));
    *figures = s.figures();
    return true;
}
