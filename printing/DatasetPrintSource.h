#pragma once
// Prints an open dataset of the data layer: its fields are the columns, in
// field order. The data layer keeps no print flags on its fields, so the
// window that prints gives the print tags, the hidden fields and the
// captions it wants by field name.
#include "printing/PrintSource.h"

#include <QHash>
#include <QSet>

namespace fb {
class Dataset;
}

class DatasetPrintSource : public PrintSource {
public:
    explicit DatasetPrintSource(const fb::Dataset &dataset);
    DatasetPrintSource &setPrintTag(const QString &field, int tag);
    DatasetPrintSource &setHidden(const QString &field);
    DatasetPrintSource &setCaption(const QString &field, const QString &caption);

    QList<PrintColumn> columns() const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    fb::Decimal amount(int row, int column) const override;

private:
    const fb::Dataset &m_dataset;
    QHash<QString, int> m_tags;
    QSet<QString> m_hidden;
    QHash<QString, QString> m_captions;
};
