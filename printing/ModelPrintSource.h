#pragma once
// Prints the rows of an item model (grid models, the chart tree): its
// columns are the model's columns, captions from the horizontal header. A
// tree is printed in display order, every branch open, with the first
// column indented by depth. Amount cells are the ones whose edit role
// holds an exact number (Decimal or Money); their sums are exact.
#include "printing/PrintSource.h"

#include <QHash>
#include <QPersistentModelIndex>

class QAbstractItemModel;

class ModelPrintSource : public PrintSource {
public:
    explicit ModelPrintSource(const QAbstractItemModel &model);
    ModelPrintSource &setPrintTag(int column, int tag);
    ModelPrintSource &setHidden(int column);
    // A column printed as the model shows it and never summed (a running balance).
    ModelPrintSource &setShownOnly(int column);

    QList<PrintColumn> columns() const override;
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int row, int column) const override;
    fb::Decimal amount(int row, int column) const override;

private:
    void collect(const QModelIndex &parent, int depth);

    const QAbstractItemModel &m_model;
    struct Row {
        QPersistentModelIndex first;
        int depth = 0;
    };
    QList<Row> m_rows;
    QHash<int, int> m_tags;
    QHash<int, bool> m_hidden;
    QHash<int, bool> m_shownOnly;
};
