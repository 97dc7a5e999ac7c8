/*
 * Puts one fb::Dataset behind the navigator interface of the shell. Calls and queries are
 * forwarded to the dataset, its state is translated into the navigator's own enum, and its change
 * notices come back as the changed() signal.
 */
#include "data/session/DatasetNavigable.h"
#include "data/fb/Dataset.h"

// The dataset is borrowed and must outlive this object, because the destructor still calls it.
DatasetNavigable::DatasetNavigable(fb::Dataset &ds, QObject *parent) : NavigableDataset(parent), m_ds(ds)
{
    m_observer = m_ds.addObserver([this](const fb::DatasetChange &) { emit changed(); });
}

// Without this the dataset would keep a callback whose captured `this` is gone.
DatasetNavigable::~DatasetNavigable() { m_ds.removeObserver(m_observer); }

bool DatasetNavigable::isOpen() const { return m_ds.isOpen(); }

NavigableDataset::State DatasetNavigable::state() const
{
    switch (m_ds.state()) {
    case fb::DatasetState::Inactive: return State::Inactive;
    case fb::DatasetState::Browse: return State::Browse;
    case fb::DatasetState::Edit: return State::Edit;
    case fb::DatasetState::Insert: return State::Insert;
    }
    // Reached only for a value outside the four cases above.
    return State::Inactive;
}

bool DatasetNavigable::atFirst() const { return m_ds.bof(); }
bool DatasetNavigable::atLast() const { return m_ds.eof(); }
bool DatasetNavigable::isEmpty() const { return m_ds.isEmpty(); }
// An empty table name makes last() skip its refresh.
bool DatasetNavigable::isDatabaseTable() const { return !m_ds.table().isEmpty(); }
void DatasetNavigable::first() { m_ds.first(); }
void DatasetNavigable::prior() { m_ds.prior(); }
void DatasetNavigable::next() { m_ds.next(); }
void DatasetNavigable::last()
{
    // The end of a table is where rows other workstations saved come: read them first.
    if (isDatabaseTable())
        m_ds.refreshIfIdle();
    m_ds.last();
}
void DatasetNavigable::append() { m_ds.append(); }
void DatasetNavigable::edit() { m_ds.edit(); }
void DatasetNavigable::post() { m_ds.post(); }
void DatasetNavigable::cancel() { m_ds.cancel(); }
void DatasetNavigable::deleteRecord() { m_ds.remove(); }
void DatasetNavigable::refresh() { m_ds.refresh(); }
