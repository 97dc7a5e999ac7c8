/*
 * Lays a second table view over the start edge of the first, showing one column of the same model
 * and selection. The constructor shares those objects and wires the signals; header, model and
 * resize changes then end in refresh(), which decides whether the overlay shows and where.
 * Vertical scrolling runs directly between the two scroll bars, while a new current cell goes to
 * revealCurrentCell(), which moves the main view sideways.
 */
#include "shell/FrozenColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

// The view needs its model, selection model and delegate set before this runs, since they are read
// here once. This object and the overlay are children of the view and are deleted with it.
FrozenColumn::FrozenColumn(QTableView *view, int column)
    : QObject(view), m_view(view), m_overlay(new QTableView(view)), m_column(column)
{
    m_overlay->setObjectName(QStringLiteral("FrozenColumn"));
    m_overlay->setModel(view->model());
    // Must follow setModel, which gives the overlay a selection model of its own; sharing the
    // view's makes a selection in either show in both.
    m_overlay->setSelectionModel(view->selectionModel());
    m_overlay->setItemDelegate(view->itemDelegate());
    m_overlay->setFocusPolicy(Qt::NoFocus);
    m_overlay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_overlay->setSelectionBehavior(view->selectionBehavior());
    m_overlay->setSelectionMode(view->selectionMode());
    m_overlay->verticalHeader()->hide();
    m_overlay->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_overlay->horizontalHeader()->setSectionsClickable(false);
    m_overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overlay->setVerticalScrollMode(view->verticalScrollMode());
    m_overlay->setFrameShape(QFrame::NoFrame);
    m_overlay->setAutoFillBackground(true);
    m_overlay->horizontalHeader()->setAutoFillBackground(true);
    view->viewport()->stackUnder(m_overlay);

    // The two-way link cannot loop, because setValue with an unchanged value emits no signal.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, m_overlay->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_overlay->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(), &QScrollBar::setValue);
    connect(view->verticalHeader(), &QHeaderView::sectionResized, m_overlay,
            [this](int row, int, int size) { m_overlay->setRowHeight(row, size); });
    QHeaderView *head = view->horizontalHeader();
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(head, signal, this, [this] { refresh(); });
    connect(head, &QHeaderView::sectionCountChanged, this, [this] { refresh(); });
    connect(head, &QHeaderView::geometriesChanged, this, [this] { refresh(); });
    if (view->model()) {
        connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { refresh(); });
        connect(view->model(), &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
        connect(view->model(), &QAbstractItemModel::rowsInserted, this, [this] { refresh(); });
    }
    // Put off until control is back in the event loop, so that the view has already reacted to the
    // new current cell.
    if (view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { revealCurrentCell(); }); });
    // A click on the kept column gives the grid the keyboard.
    connect(m_overlay, &QAbstractItemView::pressed, view, [view] { view->setFocus(Qt::MouseFocusReason); });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this); // a scroll bar shown or hidden resizes only the viewport
    refresh();
}

bool FrozenColumn::eventFilter(QObject *o, QEvent *e)
{
    const bool view = o == m_view && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutDirectionChange ||
                                      e->type() == QEvent::Show);
    // The filter sees a view event before the view handles it; if the viewport then changes size,
    // its own Resize brings a second refresh with the new geometry.
    if (view || (o == m_view->viewport() && e->type() == QEvent::Resize))
        refresh();
    return QObject::eventFilter(o, e);
}

void FrozenColumn::refresh()
{
    if (m_refreshing || !m_view->model())
        return;
    // A call arriving while this is set does nothing. Every path from here must reach the reset at
    // the end, or the overlay stops following the view.
    m_refreshing = true;
    const QHeaderView *head = m_view->horizontalHeader();
    const int columns = m_view->model()->columnCount();
    // Kept only while it is the first column shown.
    int first = -1;
    // Walks visual positions, so a column the user dragged in front of the kept one counts as
    // first and hides the overlay.
    for (int v = 0; v < head->count() && first < 0; ++v)
        if (!head->isSectionHidden(head->logicalIndex(v)))
            first = head->logicalIndex(v);
    const bool keep = m_column < columns && first == m_column;
    m_overlay->setVisible(keep);
    if (keep) {
        for (int c = 0; c < columns; ++c)
            m_overlay->setColumnHidden(c, c != m_column);
        const int width = m_view->columnWidth(m_column);
        m_overlay->setColumnWidth(m_column, width);
        for (int r = 0; r < m_view->model()->rowCount(); ++r)
            if (m_overlay->rowHeight(r) != m_view->rowHeight(r))
                m_overlay->setRowHeight(r, m_view->rowHeight(r));
        m_overlay->horizontalHeader()->setFixedHeight(head->height());
        m_overlay->horizontalHeader()->setVisible(!head->isHidden());
        const QRect port = m_view->viewport()->geometry();
        // With a header shown the overlay starts at the header's top and covers it too. A header
        // at 0 and a viewport from 24 to 223 give a height of 223 + 1 - 0 = 224; the + 1 is there
        // because QRect::bottom() is the last pixel inside.
        const int top = head->isHidden() ? port.top() : head->geometry().top();
        const int x = m_view->isRightToLeft() ? port.right() + 1 - width : port.left();
        m_overlay->setGeometry(x, top, width, port.bottom() + 1 - top);
        // Set after the row heights and geometry, because the range of the overlay's scroll bar
        // depends on them.
        m_overlay->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
        m_overlay->raise();
    }
    m_refreshing = false;
}

// A cell of another column the kept one covers is scrolled out from under it.
void FrozenColumn::revealCurrentCell()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!m_overlay->isVisible() || !cur.isValid() || cur.column() == m_column)
        return;
    const QRect cell = m_view->visualRect(cur);
    const int width = m_view->columnWidth(m_column);
    // Pixels of the cell under the overlay, or beyond it. With a kept width of 60 and a cell
    // starting at 20, 40 are covered, and lowering the bar by 40 puts the cell at 60. Right to
    // left, the overlay's inner edge is the viewport width less the column width.
    const int covered = m_view->isRightToLeft() ? cell.right() + 1 - (m_view->viewport()->width() - width)
                                                : width - cell.left();
    if (covered > 0)
        m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value() - covered);
}
