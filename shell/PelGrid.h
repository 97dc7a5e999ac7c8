#pragma once
#include "shell/GridFilter.h"
#include "shell/GridProxyModel.h"
#include "shell/GridSort.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QTableView>
#include <QWidget>

class QLineEdit;
class GridStrip;

// The program's data grid: a table view over a dataset model, with title sort
// markers kept in marking order, an optional filter row above the rows and an
// optional footer row below them. Columns are named by their model field.
class PelGrid : public QWidget {
    Q_OBJECT
public:
    enum EditAction { Cut = 1, Copy = 2, Paste = 4, Delete = 8, SelectAll = 16 };
    Q_DECLARE_FLAGS(EditActions, EditAction)

    explicit PelGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    GridProxyModel *proxy() const { return m_proxy; }
    QTableView *view() const { return m_view; }

    // Columns, by source column index.
    int columnCount() const;
    QString fieldOf(int column) const;
    int columnOfField(const QString &field) const;
    QString titleOf(int column) const;
    // A text column is filtered by "contains or equals"; by default a column
    // is text when its first non-null value is text.
    void setStringColumn(const QString &field, bool isString);
    bool isStringColumn(int column) const;
    void setColumnTitle(const QString &field, const QString &title);

    // Sort markers. A title click changes them and emits sortMarkingChanged();
    // the window decides how to order (see gridhelpers).
    SortMarkers &sortMarkers() { return m_markers; }
    void setSortMarkersFromClick(int column, bool add);

    // Filter row: a cell per column; Enter in a cell emits filterApplied().
    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const;
    void setFilterText(const QString &field, const QString &text);
    QString filterText(const QString &field) const;
    QList<FilterCell> filterCells() const; // visible columns in grid order

    // Footer row.
    void setFooterVisible(bool visible);
    void setFooterText(const QString &field, const QString &text);
    QString footerText(const QString &field) const;
    // Text colour of a footer cell (kept when the columns change).
    void setFooterColor(const QString &field, const QColor &color);

    // Which clipboard commands the grid offers.
    void setEditActions(EditActions a) { m_editActions = a; }
    EditActions editActions() const { return m_editActions; }

    // The column collection (order, field, title, width, visibility) as a
    // byte array and back. Restoring ignores fields the model does not have.
    QByteArray saveColumns() const;
    bool restoreColumns(const QByteArray &data);

    // Rows of the current selection in grid order (proxy rows); all rows
    // when nothing is selected and `allWhenNone`.
    QList<int> selectedRows(bool allWhenNone) const;
    // Visible source columns in grid order.
    QList<int> visibleColumns() const;

signals:
    void sortMarkingChanged();
    void filterApplied();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void rebuildStrips();
    void placeStrips();

    QTableView *m_view;
    GridProxyModel *m_proxy;
    GridStrip *m_filterStrip;
    GridStrip *m_footerStrip;
    SortMarkers m_markers;
    QHash<QString, bool> m_stringOverride;
    QHash<QString, QString> m_titles;
    QHash<QString, QColor> m_footerColors;
    EditActions m_editActions = EditActions(Copy | SelectAll);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(PelGrid::EditActions)
