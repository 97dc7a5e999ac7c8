/*
 * Presents a dataset as printable columns and cells. The setters collect tags, hidden fields and
 * captions by field name, and columns() joins them with the field definitions, so they must be
 * called before the columns are asked for. Cell reads go straight to the dataset by row and field
 * number.
 */
#include "printing/DatasetPrintSource.h"
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "printing/PrintValues.h"

// Only a reference is kept: the dataset must outlive this object.
DatasetPrintSource::DatasetPrintSource(const fb::Dataset &dataset) : m_dataset(dataset) {}

DatasetPrintSource &DatasetPrintSource::setPrintTag(const QString &field, int tag)
{
    // Names are upper-cased here and again in columns(), so the caller's spelling may differ in
    // case.
    m_tags.insert(field.toUpper(), tag);
    return *this;
}

DatasetPrintSource &DatasetPrintSource::setHidden(const QString &field)
{
    m_hidden.insert(field.toUpper());
    return *this;
}

DatasetPrintSource &DatasetPrintSource::setCaption(const QString &field, const QString &caption)
{
    m_captions.insert(field.toUpper(), caption);
    return *this;
}

QList<PrintColumn> DatasetPrintSource::columns() const
{
    QList<PrintColumn> out;
    if (!m_dataset.isOpen())
        return out;
    for (int f = 0; f < m_dataset.fieldCount(); ++f) {
        const fb::FieldDef &d = m_dataset.fieldDef(f);
        const QString key = d.name.toUpper();
        PrintColumn c;
        c.name = d.name;
        // The caller's caption wins, then the field's label, then its name.
        c.caption = m_captions.value(key, d.label.isEmpty() ? d.name : d.label);
        c.printTag = m_tags.value(key, 0);
        // A hidden field is marked, not left out, so column numbers stay equal to field numbers
        // for text() and amount().
        c.visible = !m_hidden.contains(key);
        switch (d.type) {
        case fb::ColumnType::SmallInt:
        case fb::ColumnType::Integer:
        case fb::ColumnType::BigInt:
            // Whole-number fields hold codes as well as sums; the print tag decides which are
            // amounts.
            c.kind = FieldPrintTag{c.printTag}.isAmount() ? PrintColumnKind::Amount : PrintColumnKind::Integer;
            c.displayWidth = 10;
            break;
        case fb::ColumnType::Numeric:
            c.kind = PrintColumnKind::Amount;
            c.scale = d.scale;
            c.displayWidth = 15;
            break;
        default:
            // 100 bytes give a width of 25, 400 bytes are held at 60, 2 bytes are raised to 1, and
            // an unknown length gives 10.
            c.kind = PrintColumnKind::Text;
            // CHAR/VARCHAR in a UTF8 database: four bytes a character at most.
            c.displayWidth = d.byteLength > 0 ? qBound(1, d.byteLength / 4, 60) : 10;
        }
        c.alignment = c.kind == PrintColumnKind::Text ? Qt::AlignLeading : Qt::AlignTrailing;
        out.append(c);
    }
    return out;
}

int DatasetPrintSource::rowCount() const { return m_dataset.isOpen() ? m_dataset.recordCount() : 0; }

QString DatasetPrintSource::text(int row, int column) const
{
    return fb::displayText(m_dataset.valueAt(row, column)).trimmed();
}

fb::Decimal DatasetPrintSource::amount(int row, int column) const
{
    return printvalues::exactValue(m_dataset.valueAt(row, column));
}
