/*
 * Holds the result of one select in memory as a table model with a current row, and ties that row
 * to a grid's selection. open() reads the rows inside a read-only transaction and then swaps them
 * in under a model reset; close() empties them but keeps the field names, the statement, the
 * titles and the displays. Moves go through setCurrent(), which announces a change with
 * currentChanged. QueryRowsGridLink passes that signal to the view and the view's selection back,
 * with m_syncing stopping the echo.
 */
#include "accounts/QueryRows.h"

#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "data/fb/Attachment.h"
#include "data/fb/Dataset.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "shell/PelGrid.h"

#include <QItemSelectionModel>

QueryRows::QueryRows(fb::Attachment *db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

void QueryRows::setTitle(const QString &field, const QString &title) { m_titles.insert(field.toUpper(), title); }

void QueryRows::open(const QString &sql, const QVariantList &params)
{
    // Everything is read into locals first. If the statement throws, the model still holds its
    // former rows and no reset has begun.
    fb::Attachment &db = m_db ? *m_db : DM->DB;
    QStringList fields;
    std::vector<QVariantList> rows;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::Statement st(db, tr, sql);
        st.execute(params);
        for (int i = 0; i < st.columnCount(); ++i)
            fields << st.column(i).name.toUpper();
        rows = st.fetchAll();
    });
    beginResetModel();
    m_sql = sql;
    m_params = params;
    m_open = true;
    m_fields = fields;
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : 0;
    m_atEnd = false;
    endResetModel();
    // Emitted even when the number is the same as before, since row 0 of a new result is a
    // different row.
    emit currentChanged(m_current);
}

void QueryRows::close()
{
    beginResetModel();
    m_open = false;
    m_rows.clear();
    m_current = -1;
    m_atEnd = false;
    endResetModel();
    emit currentChanged(m_current);
}

int QueryRows::fieldIndex(const QString &field) const { return int(m_fields.indexOf(field.toUpper())); }

void QueryRows::setCurrent(int row)
{
    if (row < 0 || row >= count())
        return;
    // Cleared before the comparison with the present row, so asking for the row that is already
    // current still ends the "at its end" state.
    m_atEnd = false;
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void QueryRows::first() { setCurrent(0); }

void QueryRows::last()
{
    if (m_rows.empty())
        return;
    // The flag must be set after this call, because setCurrent() clears it.
    setCurrent(count() - 1);
    m_atEnd = true;
}

bool QueryRows::locate(const QStringList &fields, const QVariantList &values)
{
    // The field names are resolved once, before the rows are walked; one unknown name ends the
    // search without a move. An empty list of fields matches the first row, if there is one.
    QList<int> idx;
    for (const QString &f : fields) {
        idx << fieldIndex(f);
        if (idx.last() < 0)
            return false;
    }
    for (int r = 0; r < count(); ++r) {
        bool all = true;
        for (int i = 0; i < idx.size() && all; ++i)
            all = fb::compareValues(m_rows[r].value(idx[i]), values.value(i)) == 0;
        if (all) {
            setCurrent(r);
            return true;
        }
    }
    return false;
}

bool QueryRows::locatePrefix(const QString &field, const QString &prefix)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    // The comparison is case-sensitive and uses the trimmed plain text, so a numeric code 1205 is
    // found by "12". An empty prefix matches the first row.
    for (int r = 0; r < count(); ++r)
        if (FieldMapper::plainText(m_rows[r].value(f)).trimmed().startsWith(prefix)) {
            setCurrent(r);
            return true;
        }
    return false;
}

QVariant QueryRows::value(const QString &field) const { return valueAt(m_current, field); }

QVariant QueryRows::valueAt(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= count() || f < 0)
        return {};
    return m_rows[row].value(f);
}

int QueryRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

int QueryRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

void QueryRows::setDisplay(const QString &field, std::function<QString(const QVariant &)> display)
{
    m_displays.insert(field.toUpper(), std::move(display));
}

QVariant QueryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const QVariant v = m_rows[index.row()].value(index.column());
    // A display function changes only what is shown; EditRole still gives the stored value. Text
    // and missing values are aligned to the leading side, other types are centred.
    switch (role) {
    case Qt::DisplayRole:
        if (const auto d = m_displays.constFind(m_fields.value(index.column()).toUpper()); d != m_displays.constEnd())
            return (*d)(v);
        return FieldMapper::plainText(v).trimmed();
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole: {
        const bool text = v.metaType().id() == QMetaType::QString || !v.isValid();
        return QVariant::fromValue(Qt::Alignment((text ? Qt::AlignLeading : Qt::AlignHCenter) | Qt::AlignVCenter));
    }
    default: return {};
    }
}

QVariant QueryRows::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, o, role);
    // The user role gives the upper-case field name behind a column whatever its title; the
    // display role falls back to that name when no title was set.
    if (role == Qt::UserRole)
        return m_fields[section];
    if (role == Qt::DisplayRole)
        return m_titles.value(m_fields[section], m_fields[section]);
    return {};
}

QueryRowsGridLink::QueryRowsGridLink(PelGrid *grid, QueryRows &rows) : QObject(grid), m_grid(grid), m_rows(rows)
{
    // The model is set before the selection model is asked for, because a Qt view gets a new
    // selection model along with its model and a connection to the old one would be lost.
    grid->setModel(&rows);
    connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid())
                    return;
                m_syncing = true;
                // The view counts rows in the proxy's order, which filtering and sorting change,
                // so the index is mapped to the source before it becomes the current row.
                m_rows.setCurrent(m_grid->proxy()->mapToSource(current).row());
                m_syncing = false;
            });
    connect(&rows, &QueryRows::currentChanged, this, &QueryRowsGridLink::showCurrent);
    connect(&rows, &QAbstractItemModel::modelReset, this, &QueryRowsGridLink::showCurrent);
}

void QueryRowsGridLink::showCurrent()
{
    if (m_syncing)
        return;
    const int row = m_rows.current();
    if (row < 0 || row >= m_rows.count())
        return;
    m_syncing = true;
    QTableView *view = m_grid->view();
    // The view's column is kept when the row changes. Without a current index its column is -1,
    // which the bound turns into 0.
    const int column = qBound(0, view->currentIndex().column(), qMax(0, m_rows.columnCount() - 1));
    const QModelIndex idx = m_grid->proxy()->mapFromSource(m_rows.index(row, column));
    view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(idx);
    m_syncing = false;
}
