/*
 * Lets a date picker read and write a dataset field as a whole number, asking for the field name
 * at each call because a grid's selected column can change in between.
 */
#include "data/forms/DatasetDateField.h"

#include "data/fb/Dataset.h"

#include <QWidget>

DatasetDateField::DatasetDateField(QWidget *control, fb::Dataset &ds, const QString &field, bool autoEdit)
    : DateFieldBinding(control), m_ds(ds), m_field([field] { return field; }), m_autoEdit(autoEdit)
{
}

DatasetDateField::DatasetDateField(QWidget *grid, fb::Dataset &ds, std::function<QString()> selectedField)
    : DateFieldBinding(grid), m_ds(ds), m_field(std::move(selectedField)), m_grid(true)
{
}

qint64 DatasetDateField::value() const
{
    const QString f = field();
    // Zero stands for no date, also when the field is unknown or its value is not a whole number.
    if (f.isEmpty() || !m_ds.isOpen() || m_ds.isEmpty() || m_ds.fieldIndex(f) < 0)
        return 0;
    bool ok = false;
    const qint64 v = m_ds.value(f).toLongLong(&ok);
    return ok ? v : 0;
}

bool DatasetDateField::editing() const
{
    return m_ds.state() == fb::DatasetState::Edit || m_ds.state() == fb::DatasetState::Insert;
}

void DatasetDateField::write(qint64 date)
{
    const QString f = field();
    if (f.isEmpty() || m_ds.fieldIndex(f) < 0)
        return;
    // The row has to be in edit or insert state before the value is set.
    if (!editing())
        m_ds.edit();
    m_ds.setValue(f, date);
}
