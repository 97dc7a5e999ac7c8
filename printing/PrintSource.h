#pragma once
// What the print engine prints: a table of columns and rows. Windows hand the
// print manager one of these; adapters exist for a data-layer dataset and for
// any item model, and report windows may implement it over their own result
// tables.
#include "data/fb/Decimal.h"

#include <QString>
#include <QList>
#include <Qt>

enum class PrintColumnKind { Text, Integer, Amount, Date };

// Flags carried in the decimal digits of a field's print tag: units digit 1 =
// amount column; tens digit 1 = never offered; thousands*10 + hundreds = width
// cap in characters.
struct FieldPrintTag {
    int tag = 0;
    int digit(int n) const; // n-th decimal digit from the right, n = 1 the units
    bool isAmount() const { return digit(1) == 1; }
    bool isHidden() const { return digit(2) == 1; }
    int widthCap() const { return digit(4) * 10 + digit(3); }
};

struct PrintColumn {
    QString name;          // the field's own name
    QString caption;       // display label: the column's caption and its settings key
    PrintColumnKind kind = PrintColumnKind::Text;
    int printTag = 0;      // FieldPrintTag digits
    bool visible = true;   // invisible fields are never offered
    int displayWidth = 10; // in characters
    int scale = 0;         // decimals of an amount column
    QString groupCaption;  // default caption over a group of columns
    Qt::Alignment alignment = Qt::AlignLeading;
};

class PrintSource {
public:
    virtual ~PrintSource() = default;
    virtual QList<PrintColumn> columns() const = 0;
    virtual int rowCount() const = 0;
    // The text a cell prints (amounts: see amount()).
    virtual QString text(int row, int column) const = 0;
    // The exact value of an amount or integer cell; other cells give 0.
    virtual fb::Decimal amount(int row, int column) const = 0;
};

// A source that owns its table; tests and small callers fill it directly.
class TablePrintSource : public PrintSource {
public:
    explicit TablePrintSource(QList<PrintColumn> columns) : m_columns(std::move(columns)) {}
    // One row: one entry per column; amount columns take exact decimal text ("-12.50").
    void addRow(const QStringList &cells);
    QList<PrintColumn> columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int row, int column) const override { return m_rows[row].value(column); }
    fb::Decimal amount(int row, int column) const override;

private:
    QList<PrintColumn> m_columns;
    QList<QStringList> m_rows;
    QList<QList<fb::Decimal>> m_amounts;
};
