/*
 * Shows a dataset model in a table view, with a filter row above and a footer row below whose
 * cells line up with the columns. The view reads through a proxy, while fields, titles and strip
 * cells go by source column; the header's logical sections are used as those numbers directly, so
 * the proxy has to keep the columns one to one. A change of columns rebuilds both strips, and a
 * header move, resize or scroll places their cells again. Sorting and filtering are left to the
 * listeners of the signals: the code here only keeps markers and texts.
 */
#include "shell/PelGrid.h"
#include "shell/PelGridCellDelegate.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScrollBar>
#include <QVBoxLayout>

// A row of small widgets that follow the header's sections: the filter cells
// above the rows or the footer texts below them.
class GridStrip : public QWidget {
public:
    GridStrip(bool editable, QWidget *parent) : QWidget(parent), m_editable(editable)
    {
        // Opaque: a window behind this one never shows through the strip.
        setAutoFillBackground(true);
    }

    QWidget *cell(int column) const { return m_cells.value(column); }

    // Replaces the cells with new ones. A widget added to a strip already on screen stays hidden
    // until place() shows it, so a rebuild has to be followed by place().
    void rebuild(int columns, QObject *filter)
    {
        // Keep typed texts of columns that stay.
        QHash<int, QString> texts;
        // Read before the widgets are deleted below. Texts go by column number; those at or past
        // the new count are dropped.
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
            texts[it.key()] = textOf(it.value());
        qDeleteAll(m_cells);
        m_cells.clear();
        for (int c = 0; c < columns; ++c) {
            QWidget *w;
            if (m_editable) {
                auto *e = new QLineEdit(this);
                e->setFrame(true); // each column's filter cell shows as a box of its own
                e->installEventFilter(filter);
                e->setText(texts.value(c));
                w = e;
            } else {
                auto *l = new QLabel(this);
                l->setFrameShape(QFrame::Panel);
                l->setFrameShadow(QFrame::Sunken);
                l->setText(texts.value(c));
                w = l;
            }
            // Marks the widget as a strip cell, which is how PelGrid::eventFilter knows it.
            w->setProperty("pelColumn", c);
            m_cells.insert(c, w);
        }
    }

    void place(const QHeaderView *header, QWidget *grid)
    {
        const int h = height();
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            const int c = it.key();
            if (header->isSectionHidden(c)) {
                it.value()->hide();
                continue;
            }
            // The header's viewport and this strip have different origins, so both are taken to
            // grid coordinates: a section at 100 in a viewport that starts 20 into the grid, with
            // the strip at 0, gets x = 120. The section position already includes the sideways
            // scroll.
            const int x = header->viewport()->mapTo(grid, QPoint(header->sectionViewportPosition(c), 0)).x()
                          - mapTo(grid, QPoint(0, 0)).x();
            it.value()->setGeometry(x, 0, header->sectionSize(c), h);
            it.value()->show();
        }
    }

    static QString textOf(const QWidget *w)
    {
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            return e->text();
        if (auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        return {};
    }
    static void setTextOf(QWidget *w, const QString &t)
    {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(t);
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(t);
    }

private:
    bool m_editable;
    // Keyed by source column. rebuild() deletes these widgets, so a pointer from cell() must not
    // be kept across it.
    QHash<int, QWidget *> m_cells;
};

PelGrid::PelGrid(QWidget *parent)
    : QWidget(parent), m_view(new QTableView(this)), m_proxy(new GridProxyModel(this)),
      m_filterStrip(new GridStrip(true, this)), m_footerStrip(new GridStrip(false, this))
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The strips follow the rows' sideways scroll: a cell of a column scrolled
    // out of the view lies outside its strip, as the column does.
    m_filterStrip->setObjectName(QStringLiteral("FilterRow"));
    m_footerStrip->setObjectName(QStringLiteral("FooterRow"));
    // Fixed, because the cells are placed by hand and no layout inside the strip could give it a
    // height.
    const int h = fontMetrics().height() + 8;
    m_filterStrip->setFixedHeight(h);
    m_footerStrip->setFixedHeight(h);
    lay->addWidget(m_filterStrip);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footerStrip);
    m_filterStrip->hide();
    m_footerStrip->hide();

    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new PelGridCellDelegate(m_view));
    // The view must not order the rows itself: a title click only changes the markers.
    m_view->setSortingEnabled(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setSectionsClickable(true);

    QHeaderView *hh = m_view->horizontalHeader();
    // A title click (not a drag or a resize) changes the sort markers; Ctrl adds a column.
    connect(hh, &QHeaderView::sectionClicked, this, [this](int c) {
        setSortMarkersFromClick(c, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    // Each of these signals can mean that a section has shifted or changed its width, which the
    // strip cells would not follow by themselves.
    connect(hh, &QHeaderView::sectionResized, this, &PelGrid::placeStrips);
    connect(hh, &QHeaderView::sectionMoved, this, &PelGrid::placeStrips);
    connect(hh, &QHeaderView::geometriesChanged, this, &PelGrid::placeStrips);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PelGrid::placeStrips);
}

void PelGrid::setModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    if (model) {
        // Unique, so that setting the same model again does not make one change rebuild the strips
        // twice.
        connect(model, &QAbstractItemModel::modelReset, this, &PelGrid::rebuildStrips, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::columnsInserted, this, &PelGrid::rebuildStrips, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &PelGrid::rebuildStrips, Qt::UniqueConnection);
    }
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it)
        setColumnTitle(it.key(), it.value());
    rebuildStrips();
}

QAbstractItemModel *PelGrid::sourceModel() const { return m_proxy->sourceModel(); }

int PelGrid::columnCount() const { return sourceModel() ? sourceModel()->columnCount() : 0; }

QString PelGrid::fieldOf(int column) const { return m_proxy->fieldOfSourceColumn(column); }

int PelGrid::columnOfField(const QString &field) const { return m_proxy->sourceColumnOfField(field); }

QString PelGrid::titleOf(int column) const
{
    // A title given through setColumnTitle wins over the model's header text. Its key is in upper
    // case, so the field name matches in any case.
    const QString t = m_titles.value(fieldOf(column).toUpper());
    return t.isEmpty() && sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal).toString() : t;
}

void PelGrid::setStringColumn(const QString &field, bool isString) { m_stringOverride[field.toUpper()] = isString; }

bool PelGrid::isStringColumn(int column) const
{
    const QString f = fieldOf(column).toUpper();
    if (m_stringOverride.contains(f))
        return m_stringOverride.value(f);
    QAbstractItemModel *m = sourceModel();
    if (!m)
        return false;
    // Reads the source, not the proxy, so the answer depends on the dataset alone. The scan stops
    // at the first non-null value; a column without one is read to its end and counts as text.
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant v = m->index(r, column).data(Qt::EditRole);
        if (v.isValid() && !v.isNull())
            return v.typeId() == QMetaType::QString;
    }
    return true;
}

void PelGrid::setColumnTitle(const QString &field, const QString &title)
{
    // Kept even when the model has no such field yet: rebuildStrips() hands it to the proxy once
    // the column is there.
    m_titles[field.toUpper()] = title;
    const int c = columnOfField(field);
    if (c >= 0)
        m_proxy->setColumnTitle(c, title);
}

void PelGrid::setSortMarkersFromClick(int column, bool add)
{
    const QString f = fieldOf(column);
    // A column without a field name cannot carry a marker, so the click changes nothing and no
    // signal goes out.
    if (f.isEmpty())
        return;
    m_markers.click(f, add);
    emit sortMarkingChanged();
}

void PelGrid::setFilterRowVisible(bool visible)
{
    // Must come before placeStrips(), which skips a hidden strip.
    m_filterStrip->setVisible(visible);
    placeStrips();
}

// isHidden() tells whether the strip itself was hidden, so the answer holds before the window is
// on screen; isVisible() would be false then.
bool PelGrid::filterRowVisible() const { return !m_filterStrip->isHidden(); }

void PelGrid::setFilterText(const QString &field, const QString &text)
{
    // A field without a column has no cell and is ignored. Setting the text does not emit
    // filterApplied(), so the caller has to apply the filter itself.
    if (QWidget *w = m_filterStrip->cell(columnOfField(field)))
        GridStrip::setTextOf(w, text);
}

QString PelGrid::filterText(const QString &field) const
{
    const QWidget *w = m_filterStrip->cell(columnOfField(field));
    return w ? GridStrip::textOf(w) : QString();
}

QList<FilterCell> PelGrid::filterCells() const
{
    QList<FilterCell> cells;
    // A hidden column keeps the text in its cell but is left out here, so it does not filter.
    // Columns with a blank cell are included, with empty text.
    for (int c : visibleColumns()) {
        const QWidget *w = m_filterStrip->cell(c);
        cells.append({fieldOf(c), w ? GridStrip::textOf(w) : QString(), isStringColumn(c)});
    }
    return cells;
}

void PelGrid::setFooterVisible(bool visible)
{
    m_footerStrip->setVisible(visible);
    placeStrips();
}

void PelGrid::setFooterText(const QString &field, const QString &text)
{
    if (QWidget *w = m_footerStrip->cell(columnOfField(field)))
        GridStrip::setTextOf(w, text);
}

void PelGrid::setFooterColor(const QString &field, const QColor &color)
{
    // Remembered apart from the label, which the next rebuild deletes.
    m_footerColors.insert(field, color);
    if (QWidget *w = m_footerStrip->cell(columnOfField(field))) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, color);
        w->setPalette(pal);
    }
}

QString PelGrid::footerText(const QString &field) const
{
    const QWidget *w = m_footerStrip->cell(columnOfField(field));
    return w ? GridStrip::textOf(w) : QString();
}

QList<int> PelGrid::visibleColumns() const
{
    QList<int> cols;
    const QHeaderView *h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            cols << c;
    }
    return cols;
}

QList<int> PelGrid::selectedRows(bool allWhenNone) const
{
    QList<int> rows;
    // selectedRows() of the selection model gives only rows selected across all their columns.
    if (m_view->selectionModel())
        for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
            rows << i.row();
    // Reached when no row is selected in full: the rows of single cells are taken then, each once,
    // so three cells in one row give one entry.
    if (rows.isEmpty() && m_view->selectionModel() && m_view->selectionModel()->hasSelection())
        for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes())
            if (!rows.contains(i.row()))
                rows << i.row();
    // The selection model lists rows by selection range, not from top to bottom.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && allWhenNone)
        for (int r = 0; r < m_proxy->rowCount(); ++r)
            rows << r;
    return rows;
}

QByteArray PelGrid::saveColumns() const
{
    QJsonArray cols;
    const QHeaderView *h = m_view->horizontalHeader();
    // Walks the header in visual order; the order of the array is what records the order of the
    // columns.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        QJsonObject o;
        o[QStringLiteral("field")] = fieldOf(c);
        o[QStringLiteral("title")] = m_proxy->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString own = m_titles.value(fieldOf(c).toUpper());
        if (!own.isEmpty())
            o[QStringLiteral("title")] = own;
        // A hidden section reports size 0, so the width of a hidden column is saved as 0.
        o[QStringLiteral("width")] = h->sectionSize(c);
        o[QStringLiteral("visible")] = !h->isSectionHidden(c);
        cols.append(o);
    }
    QJsonObject doc;
    // The mark restoreColumns() checks before it accepts the data; the two must change together.
    doc[QStringLiteral("pelGridColumns")] = 1;
    doc[QStringLiteral("columns")] = cols;
    return QJsonDocument(doc).toJson();
}

bool PelGrid::restoreColumns(const QByteArray &data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    // Data that is not ours is refused before anything in the header is touched.
    if (!doc.isObject() || doc.object().value(QStringLiteral("pelGridColumns")).toInt() != 1)
        return false;
    QHeaderView *h = m_view->horizontalHeader();
    int visual = 0;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString field = o.value(QStringLiteral("field")).toString();
        const int c = columnOfField(field);
        if (c < 0)
            continue;
        // The position advances only for fields the model has, so known columns close up and
        // unsaved ones end after them: with A, B, C, D in the model and B, A, X, C saved, X is
        // skipped and the result is B, A, C, D.
        h->moveSection(h->visualIndex(c), visual++);
        const int w = o.value(QStringLiteral("width")).toInt();
        // A width of 0, as saved for a hidden column, leaves the present width alone.
        if (w > 0)
            h->resizeSection(c, w);
        h->setSectionHidden(c, !o.value(QStringLiteral("visible")).toBool(true));
        const QString title = o.value(QStringLiteral("title")).toString();
        // Only a title that differs from the model's is stored as an own title; otherwise later
        // changes to the model's header text would be masked.
        if (!title.isEmpty() && title != sourceModel()->headerData(c, Qt::Horizontal).toString())
            setColumnTitle(field, title);
    }
    placeStrips();
    return true;
}

bool PelGrid::eventFilter(QObject *o, QEvent *e)
{
    // The property limits this to strip cells, and the type check makes the cast to QKeyEvent
    // valid.
    if (e->type() == QEvent::KeyPress && o->property("pelColumn").isValid()) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            emit filterApplied();
            // Ends the key here, so the line edit does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void PelGrid::rebuildStrips()
{
    // Passing the grid as event filter lets eventFilter() see the keys typed in the new cells.
    m_filterStrip->rebuild(columnCount(), this);
    m_footerStrip->rebuild(columnCount(), this);
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it) {
        const int c = columnOfField(it.key());
        if (c >= 0)
            m_proxy->setColumnTitle(c, it.value());
    }
    // The rebuilt labels start with the default palette, so the remembered colours are applied
    // again.
    for (auto it = m_footerColors.cbegin(); it != m_footerColors.cend(); ++it)
        setFooterColor(it.key(), it.value());
    placeStrips();
}

void PelGrid::placeStrips()
{
    // A hidden strip is skipped and its cells may be out of place, so whoever shows one has to
    // call this afterwards.
    if (!m_filterStrip->isHidden())
        m_filterStrip->place(m_view->horizontalHeader(), this);
    if (!m_footerStrip->isHidden())
        m_footerStrip->place(m_view->horizontalHeader(), this);
}
