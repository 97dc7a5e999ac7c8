#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace fb {
class Attachment;
}

// The read-only rows of one select, kept in memory under a grid, with a
// current row. The statement and its values are remembered, so the list can
// be read again or narrowed by a condition added to it.
class QueryRows : public QAbstractTableModel {
    Q_OBJECT
public:
    // Without a connection the rows are read from the data module's.
    explicit QueryRows(fb::Attachment *db = nullptr, QObject *parent = nullptr);

    void setTitle(const QString &field, const QString &title);
    // How the grid shows the values of a field (default: as plain text).
    void setDisplay(const QString &field, std::function<QString(const QVariant &)> display);

    // Reads the rows; the current row becomes the first one.
    void open(const QString &sql, const QVariantList &params = {});
    void close();
    bool isOpen() const { return m_open; }
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }

    int count() const { return int(m_rows.size()); }
    QStringList fields() const { return m_fields; }
    int fieldIndex(const QString &field) const; // case-insensitive, -1 when absent

    // The current row, -1 for none. "At its end" is the state the list is
    // left in by last(): any other move clears it.
    int current() const { return m_current; }
    void setCurrent(int row);
    bool atEnd() const { return m_atEnd; }
    void first();
    void last();
    // Moves to the first row whose fields equal the values; false (no move) when none.
    bool locate(const QStringList &fields, const QVariantList &values);
    // Moves to the first row whose field's text begins with the prefix.
    bool locatePrefix(const QString &field, const QString &prefix);

    QVariant value(const QString &field) const; // of the current row
    QVariant valueAt(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    void currentChanged(int row);

private:
    fb::Attachment *m_db;
    QString m_sql;
    QVariantList m_params;
    bool m_open = false;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    QHash<QString, QString> m_titles;
    QHash<QString, std::function<QString(const QVariant &)>> m_displays; // by field (upper case)
    int m_current = -1;
    bool m_atEnd = false;
};

class PelGrid;

// Keeps a grid over query rows and the rows' current row together.
class QueryRowsGridLink : public QObject {
    Q_OBJECT
public:
    QueryRowsGridLink(PelGrid *grid, QueryRows &rows);
    void showCurrent();

private:
    PelGrid *m_grid;
    QueryRows &m_rows;
    bool m_syncing = false;
};
