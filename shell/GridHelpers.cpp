/*
 * Carries out grid commands by passing what the user set up in the grid, its sort markers, filter
 * cells, current cell or selection, on to the grid's proxy. Row numbers here are proxy rows, so
 * they follow the order and filter in force. The clipboard commands first ask the matching can...
 * check and do nothing when it says no. Copy, cut and export take their rows from one table
 * builder, which keeps shown texts beside raw values.
 */
#include "shell/GridHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QTableView>

namespace gridhelpers {

QString inactiveTableMessage() { return QStringLiteral("جدول غير فعال است."); }

// The current cell moves only after the keys are set, so row 0 is the first row of the new order.
// The user's column is kept; with no current cell the column is -1 and column 0 is used.
static bool orderGrid(PelGrid *grid, const SortKeys &keys)
{
    if (!grid || !grid->sourceModel())
        return false;
    grid->proxy()->setSortKeys(keys);
    if (grid->proxy()->rowCount() > 0)
        grid->view()->setCurrentIndex(grid->proxy()->index(0, grid->view()->currentIndex().column() < 0
                                                                  ? 0 : grid->view()->currentIndex().column()));
    return true;
}

bool sortClientDataset(PelGrid *grid, const QString &fixedFirstField, QString *indexFields, QString *descendingFields)
{
    if (!grid || !grid->sourceModel())
        return false;
    // The order texts handed back and the order of the rows come from this one key list, so they
    // agree.
    const SortKeys keys = gridsort::withFixedFirst(grid->sortMarkers().keys(), fixedFirstField);
    if (indexFields)
        *indexFields = gridsort::indexFieldList(keys);
    if (descendingFields)
        *descendingFields = gridsort::indexDescendingList(keys);
    return orderGrid(grid, keys);
}

bool sortByMarkers(PelGrid *grid, const QString &fixedFirstField, QString *orderText)
{
    if (!grid || !grid->sourceModel())
        return false;
    const SortKeys keys = gridsort::withFixedFirst(grid->sortMarkers().keys(), fixedFirstField);
    if (orderText)
        *orderText = gridsort::virtualTableText(keys);
    return orderGrid(grid, keys);
}

// Unlike the other two forms, this leaves the current cell where it is and takes no fixed first
// field. Without a dataset the text is still built from the markers; only a null grid gives an
// empty text.
QString sortVirtualTable(PelGrid *grid)
{
    if (!grid)
        return {};
    const SortKeys keys = grid->sortMarkers().keys();
    if (grid->sourceModel())
        grid->proxy()->setSortKeys(keys);
    return gridsort::virtualTableText(keys);
}

// A null grid gives an empty filter without an error, which looks the same to the caller as a
// filter row left blank.
GridFilter applyFilter(PelGrid *grid)
{
    if (!grid)
        return {};
    const GridFilter f = gridfilter::build(grid->filterCells());
    if (f.error.isEmpty())
        grid->proxy()->setGridFilter(f);
    return f;
}

void CurrentRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const QModelIndex cur = view ? view->currentIndex() : QModelIndex();
    // Only the row is compared, so the whole current row is coloured even where the view selects
    // single cells.
    const bool currentRow = cur.isValid() && cur.row() == index.row();
    if (currentRow || (option.state & QStyle::State_Selected)) {
        const bool focused = cur == index && view && view->hasFocus();
        const QColor bg = focused ? focusedCellColour() : option.palette.color(QPalette::Highlight);
        const QColor fg = focused ? QColor(Qt::black) : option.palette.color(QPalette::HighlightedText);
        // The fill has to come before the base class paints, because the text is drawn over it.
        // Text and HighlightedText get the same colour since the style picks one or the other by
        // whether the cell is selected, and the current row may be either.
        p->fillRect(option.rect, bg);
        o.backgroundBrush = bg;
        o.palette.setColor(QPalette::Text, fg);
        o.palette.setColor(QPalette::HighlightedText, fg);
        o.palette.setColor(QPalette::Highlight, bg);
    }
    QStyledItemDelegate::paint(p, o, index);
}

// Call this once the view has its model: the connection goes to the selection model the view has
// now, and a later setModel brings a new one. The view does not own a delegate set on it, so the
// view is passed as its parent to have it deleted along.
void installCurrentRowColours(QTableView *view)
{
    if (!view)
        return;
    view->setItemDelegate(new CurrentRowDelegate(view));
    // Repaint the rows that gain or lose the current-row colours.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view](const QModelIndex &, const QModelIndex &) { view->viewport()->update(); });
}

static bool hasSelection(const PelGrid *grid)
{
    return grid->view()->selectionModel() && grid->view()->selectionModel()->hasSelection();
}

// The first cell answers for the whole grid. A single cell can still refuse the write later, and
// pasteClipboard then leaves it out of its count.
static bool editable(const PelGrid *grid)
{
    const QAbstractItemModel *m = grid->proxy();
    return m->rowCount() > 0 && (m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
}

// In these checks the null test stands first, so menus may ask without having a grid. Cutting and
// deleting also need a dataset, since they remove rows.
bool canCopy(const PelGrid *g) { return g && (g->editActions() & PelGrid::Copy) && hasSelection(g); }
bool canDelete(const PelGrid *g) { return g && (g->editActions() & PelGrid::Delete) && hasSelection(g) && g->sourceModel(); }
bool canCut(const PelGrid *g) { return g && (g->editActions() & PelGrid::Cut) && hasSelection(g) && g->sourceModel(); }
bool canPaste(const PelGrid *g)
{
    const QMimeData *md = QApplication::clipboard()->mimeData();
    return g && (g->editActions() & PelGrid::Paste) && editable(g) && md && md->hasText()
           && g->view()->currentIndex().isValid();
}
bool canSelectAll(const PelGrid *g) { return g && (g->editActions() & PelGrid::SelectAll) && g->proxy()->rowCount() > 0; }

ExportTable tableOf(const PelGrid *grid, const QList<int> &rows) { return tableOf(grid, rows, grid->visibleColumns()); }

// Each row adds one list of texts and one of values, both in the order of the titles, so position
// k means the same column in all three. The texts are what the grid displays; the values come from
// the edit role and keep their types.
ExportTable tableOf(const PelGrid *grid, const QList<int> &rows, const QList<int> &cols)
{
    ExportTable t;
    const QAbstractItemModel *m = grid->proxy();
    for (int c : cols)
        t.titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r : rows) {
        QStringList texts;
        QVariantList values;
        for (int c : cols) {
            const QModelIndex i = m->index(r, c);
            texts << i.data(Qt::DisplayRole).toString();
            values << i.data(Qt::EditRole);
        }
        t.texts << texts;
        t.values << values;
    }
    return t;
}

// Titles are left out. The tabs and newlines are the separators pasteClipboard splits on.
static void copyRows(PelGrid *grid)
{
    const ExportTable t = tableOf(grid, grid->selectedRows(false));
    QStringList lines;
    for (const QStringList &r : t.texts)
        lines << r.join(QLatin1Char('\t'));
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// Relies on the selected rows coming in ascending order. With rows 2 and 5, row 5 goes first; had
// 2 gone first, the old row 5 would by then be row 4. Rows the model refuses to remove are not
// counted.
static int removeSelectedRows(PelGrid *grid)
{
    QList<int> rows = grid->selectedRows(false);
    int deleted = 0;
    // From the bottom up, so the rows above keep their numbers.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (grid->proxy()->removeRows(*it, 1))
            ++deleted;
    return deleted;
}

void copySelection(PelGrid *grid)
{
    if (canCopy(grid))
        copyRows(grid);
}

int deleteSelection(PelGrid *grid)
{
    return canDelete(grid) ? removeSelectedRows(grid) : 0;
}

void cutSelection(PelGrid *grid)
{
    if (!canCut(grid))
        return;
    // Copying must come first, as the removal takes away the rows it reads. The inner functions
    // are called directly, so a grid that offers Cut but not Copy or Delete can still cut.
    copyRows(grid);
    removeSelectedRows(grid);
}

// Writes rightwards and downwards from the current cell. With the current cell in row 3 and enough
// rows and columns, "a", tab, "b", newline, "c" puts a and b in row 3 and c under a in row 4, and
// returns 3.
int pasteClipboard(PelGrid *grid)
{
    if (!canPaste(grid))
        return 0;
    const QString text = QApplication::clipboard()->text();
    const QList<int> cols = grid->visibleColumns();
    const QModelIndex start = grid->view()->currentIndex();
    // A position among the visible columns rather than a column number, so that hidden columns are
    // stepped over.
    const int firstCol = cols.indexOf(start.column());
    int written = 0;
    int r = start.row();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Text ending in a newline leaves an empty last piece, which ends the paste here, as does
        // a blank line in between. No rows are added: lines beyond the last row are dropped.
        if (line.isEmpty() || r >= grid->proxy()->rowCount())
            break;
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int k = 0; k < cells.size() && firstCol + k < cols.size(); ++k)
            if (grid->proxy()->setData(grid->proxy()->index(r, cols[firstCol + k]), cells[k]))
                ++written;
        ++r;
    }
    return written;
}

void selectAll(PelGrid *grid)
{
    if (canSelectAll(grid))
        grid->view()->selectAll();
}

// There is no check of the grid here, so it must not be null.
bool exportSelection(const PelGrid *grid, const QString &path, ExportKind kind, QString *error)
{
    return tableexport::write(path, kind, tableOf(grid, grid->selectedRows(true)), error);
}

} // namespace gridhelpers
