/*
 * Shows one month as a table with a weekday in each row, its name in column 0 and the days in the
 * columns after it. The cells are created once; refresh rewrites their texts from the model, and
 * the delegate works out colours and the circle from the same model at each paint. Clicks and
 * current-cell moves meet in onCellChosen, which updates the model and emits daySelected.
 * m_filling separates the grid's own selection changes from the user's, so code that moves the
 * current cell must set it first.
 */
#include "shell/PersianMonthGrid.h"
#include "shell/Holidays.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

// Holidays and Fridays: red text on the tip colour, 8 px in from the cell's
// leading edge and 2 from its top; every other cell is drawn as usual.
class MonthGridDelegate : public QStyledItemDelegate {
public:
    // The grid owns the delegate as its parent and also supplies the model and the circled date.
    MonthGridDelegate(PersianMonthGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const int col = index.column();
        const DatePickerModel &m = m_grid->model();
        const int day = m.day(row, col);
        // An empty cell has day 0 and keeps date 0, so it is neither looked up as a holiday nor
        // circled. Day 5 of month 1 in 1403 gives 14030105.
        const qint64 date = day ? qint64(m.year()) * 10000 + m.month() * 100 + day : 0;
        const bool selected = option.state & QStyle::State_Selected;
        // The whole last row is red, its name cell and empty cells included.
        const bool red = row == 6 || (date && holidayTable().has(date));
        // The popup calendar shows Fridays bold (the item's font).
        const QVariant itemFont = index.data(Qt::FontRole);
        const bool bold = itemFont.isValid() && itemFont.value<QFont>().bold();
        if (col == 0) {
            p->fillRect(option.rect, PersianMonthGrid::moneyGreen());
            drawText(p, option, index.data().toString(), red ? Qt::red : option.palette.color(QPalette::Text), bold);
            return;
        }
        // A selected red cell is drawn the usual way, since the plain fill below would hide the
        // selection.
        if (!red || selected) {
            QStyledItemDelegate::paint(p, option, index);
        } else {
            p->fillRect(option.rect, option.palette.color(QPalette::ToolTipBase));
            drawText(p, option, index.data().toString(), Qt::red, bold);
        }
        // Drawn last so that the ring lies over the cell's background and text, whichever branch
        // painted them.
        if (date && date == m_grid->m_circled) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(Qt::red, 1.5));
            p->drawEllipse(QRectF(option.rect).adjusted(2, 1, -2, -1));
            p->restore();
        }
    }

private:
    static void drawText(QPainter *p, const QStyleOptionViewItem &option, const QString &text, const QColor &c,
                         bool bold)
    {
        p->save();
        QFont f = option.font;
        f.setBold(bold);
        p->setFont(f);
        p->setPen(c);
        // The inset is taken from both sides because AlignLeading follows the layout direction,
        // and the text may start at either edge.
        const QRect r = option.rect.adjusted(8, 2, -8, 0);
        p->drawText(r, Qt::AlignLeading | Qt::AlignTop | Qt::TextSingleLine, text);
        p->restore();
    }

    PersianMonthGrid *m_grid;
};

PersianMonthGrid::PersianMonthGrid(DatePickerModel &model, QWidget *parent)
    : QTableWidget(DatePickerModel::Rows, DatePickerModel::Columns, parent), m_model(model)
{
    setObjectName(u"SG1"_s);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setItemDelegate(new MonthGridDelegate(this));
    const QStringList names = weekdayNames();
    // Every cell gets an item here, and refresh relies on that when it sets texts without a null
    // check.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(c == 0 ? names.at(r) : QString());
            if (c == 0)
                item->setFlags(Qt::ItemIsEnabled);
            else
                item->setTextAlignment(Qt::AlignCenter);
            setItem(r, c, item);
        }
    }
    fitCells();
    // Needed beside the current-cell signal: a click on the cell that is already current changes
    // nothing there but must still count as a choice.
    connect(this, &QTableWidget::cellClicked, this, &PersianMonthGrid::onCellChosen);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Arrow keys choose a day this way. During refresh the same signal comes from
        // setCurrentCell and is ignored; otherwise paging to another month would count as a pick
        // and close the popup calendar.
        if (!m_filling && row >= 0 && column >= 1)
            onCellChosen(row, column);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column >= 1) {
            onCellChosen(row, column);
            // daySelected has gone out by now, so a listener to dayActivated finds the model
            // already on the chosen day.
            emit dayActivated();
        }
    });
}

QStringList PersianMonthGrid::weekdayNames()
{
    return {u"شنبه"_s, u"يکشنبه"_s, u"دوشنبه"_s, u"سه شنبه"_s, u"چهارشنبه"_s, u"پنج شنبه"_s, u"جمعه   "_s};
}

QColor PersianMonthGrid::moneyGreen() { return QColor(0xC0, 0xDC, 0xC0); }

void PersianMonthGrid::fitCells()
{
    // The widths of the original layout, widened where the font needs it.
    const int base[7] = {50, 27, 26, 25, 26, 25, 25};
    const QFontMetrics fm(font());
    int nameWidth = 0;
    // Trimmed because the last name carries trailing blanks that should not widen the column.
    for (const QString &n : weekdayNames())
        nameWidth = qMax(nameWidth, fm.horizontalAdvance(n.trimmed()));
    const int dayWidth = fm.horizontalAdvance(u"30"_s) + 18;
    // The headers are hidden; their minimum section size (from the font's
    // height) must not widen the day columns.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setColumnWidth(0, qMax(base[0], nameWidth + 18));
    for (int c = 1; c < 7; ++c)
        setColumnWidth(c, qMax(base[c], dayWidth));
    // A font 12 high would need 20, so the row stays at 23; a font 20 high makes it 28.
    const int h = qMax(23, fm.height() + 8);
    for (int r = 0; r < 7; ++r)
        setRowHeight(r, h);
    updateGeometry();
}

QSize PersianMonthGrid::sizeHint() const
{
    // The exact sum of frame, columns and rows. The scroll bars are off, so a smaller size would
    // cut off days with no way to reach them.
    int w = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        w += columnWidth(c);
    int h = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    return {w, h};
}

void PersianMonthGrid::refresh()
{
    // Covers clearSelection and setCurrentCell as well as the texts, and must be reset before
    // returning, or later choices would be ignored.
    m_filling = true;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c) {
            const int d = m_model.day(r, c);
            item(r, c)->setText(d ? QString::number(d) : QString());
        }
    clearSelection();
    // Without a selected day in the model, no cell is made current.
    if (m_model.selectedRow() >= 0 && m_model.selectedColumn() >= 1)
        setCurrentCell(m_model.selectedRow(), m_model.selectedColumn());
    m_filling = false;
    // Two months can put the same number in a cell, and the circled date is not item data, so
    // changed texts alone would not repaint every cell whose colour or ring differs.
    viewport()->update();
}

void PersianMonthGrid::onCellChosen(int row, int column)
{
    if (m_filling || column < 1)
        return;
    // An empty cell counts as day 1: the grid shows day 1 selected.
    m_model.selectCell(row, column);
    if (m_model.day(row, column) == 0)
        refresh();
    // Comes last, so listeners see the model and the shown selection already agreeing.
    emit daySelected();
}
