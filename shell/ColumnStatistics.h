#pragma once
// Figures of one grid column: sum, count, mean, largest, smallest, and the
// same leaving out zeros. Values are exact amounts (hundredths); the means are
// rounded half away from zero.
#include "shell/Money.h"

#include <QString>
#include <QVariant>

class PelGrid;

struct ColumnFigures {
    Money sum;
    qint64 count = 0;
    Money mean;
    Money max;
    Money min;
    Money minNoZero;
    Money meanNoZero;
    qint64 countNoZero = 0;
};

class ColumnStatistics
{
public:
    void add(Money value);
    // A cell's value: numbers as they are, text read as an amount ("1,234",
    // "(1,234)" and "-1234" alike); anything that does not read counts as 0.
    void addCell(const QVariant &cell);
    ColumnFigures figures() const;

    static Money cellAmount(const QVariant &cell);

private:
    Money m_sum;
    qint64 m_count = 0, m_countNoZero = 0;
    bool m_any = false, m_anyNoZero = false;
    Money m_max, m_min, m_minNoZero;
};

// Rounded quotient of an amount by a count (0 when the count is 0).
Money DivideAmount(Money amount, qint64 count);

// Statistics of the grid's current column. All rows when fewer than two rows
// are selected, else the selected rows; `caption` gets the dialog's caption.
// False when the grid has no current column.
bool GridColumnStatistics(const PelGrid *grid, ColumnFigures *figures, QString *caption);
// Running figures: the current row and every row above it.
bool GridRunningStatistics(const PelGrid *grid, ColumnFigures *figures);
