/*
 * Flattens an item model into print rows and derives the columns from its headers and cells. The
 * constructor walks the model once and remembers each row's first-column index with its depth;
 * later reads reach the other cells as siblings of that index. The column setters must run before
 * columns(), which uses their tags and flags when it settles kind, width and alignment.
 */
#include "printing/ModelPrintSource.h"
#include "printing/PrintValues.h"
#include "shell/Money.h"

#include <QAbstractItemModel>
#include <cmath>

// Rows are gathered here once, so the model must be filled first; rows added later are not
// printed. The model must outlive this object.
ModelPrintSource::ModelPrintSource(const QAbstractItemModel &model) : m_model(model) { collect({}, 0); }

// A parent is appended before its children, which gives the order of a fully opened tree.
void ModelPrintSource::collect(const QModelIndex &parent, int depth)
{
    const int n = m_model.rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = m_model.index(r, 0, parent);
        // Persistent indexes follow their rows if the model moves them.
        m_rows.append({QPersistentModelIndex(i), depth});
        if (m_model.hasChildren(i))
            collect(i, depth + 1);
    }
}

ModelPrintSource &ModelPrintSource::setPrintTag(int column, int tag)
{
    m_tags.insert(column, tag);
    return *this;
}

ModelPrintSource &ModelPrintSource::setHidden(int column)
{
    m_hidden.insert(column, true);
    return *this;
}

ModelPrintSource &ModelPrintSource::setShownOnly(int column)
{
    m_shownOnly.insert(column, true);
    return *this;
}

static bool isExactNumber(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<fb::Decimal>() || v.metaType() == QMetaType::fromType<Money>();
}

// A text's width in the layout's text units, which are measured on Persian
// letters: digits and Latin characters are wider, and a cell keeps a margin.
static int printWidth(const QString &text)
{
    // Starts at 1 for the margin: "12" gives 1 + 2.8 = 3.8, rounded up to 4.
    double w = 1;
    for (QChar ch : text)
        w += ch.isDigit() || ch.unicode() < 0x80 ? 1.4 : 1;
    return int(std::ceil(w));
}

QList<PrintColumn> ModelPrintSource::columns() const
{
    QList<PrintColumn> out;
    const int n = m_model.columnCount();
    for (int c = 0; c < n; ++c) {
        PrintColumn col;
        col.caption = m_model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col.name = m_model.headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (col.name.isEmpty())
            col.name = col.caption;
        col.printTag = m_tags.value(c, 0);
        col.visible = !m_hidden.value(c, false);
        // The kind of a column is read from its first filled cell.
        int width = col.caption.size();
        // At most 200 rows are sampled, which bounds the cost on long models; a wider text or a
        // first number further down has no effect.
        for (int r = 0; r < qMin(int(m_rows.size()), 200); ++r) {
            const QModelIndex i = m_rows[r].first.sibling(m_rows[r].first.row(), c);
            const QVariant v = m_model.data(i, Qt::EditRole);
            width = qMax(width, printWidth(m_model.data(i, Qt::DisplayRole).toString()) + 2 * m_rows[r].depth);
            // Texts and empty cells do not settle the kind; the first exact number does, and it
            // also fixes the scale. Shown-only columns stay out of this test.
            if (col.kind == PrintColumnKind::Text && !v.isNull() && v.isValid() && !m_shownOnly.value(c)) {
                if (isExactNumber(v)) {
                    col.kind = PrintColumnKind::Amount;
                    col.scale = v.metaType() == QMetaType::fromType<Money>() ? 2 : v.value<fb::Decimal>().scale;
                }
            }
        }
        // An amount tag overrides what the cells showed, even in a column without an exact number.
        if (FieldPrintTag{col.printTag}.isAmount())
            col.kind = PrintColumnKind::Amount;
        col.displayWidth = qBound(1, width, 60);
        // A shown-only column remains Text unless tagged, yet is aligned like numbers.
        col.alignment = col.kind == PrintColumnKind::Text && !m_shownOnly.value(c) ? Qt::AlignLeading : Qt::AlignTrailing;
        out.append(col);
    }
    return out;
}

QString ModelPrintSource::text(int row, int column) const
{
    const Row &r = m_rows[row];
    const QModelIndex i = r.first.sibling(r.first.row(), column);
    QString t = m_model.data(i, Qt::DisplayRole).toString();
    // Three blanks a level, so depth 2 puts six before the text.
    if (column == 0 && r.depth > 0)
        t = QString(r.depth * 3, u' ') + t;
    return t;
}

fb::Decimal ModelPrintSource::amount(int row, int column) const
{
    const Row &r = m_rows[row];
    const QModelIndex i = r.first.sibling(r.first.row(), column);
    const QVariant v = m_model.data(i, Qt::EditRole);
    // Cells without an edit value are read from their displayed text.
    return printvalues::exactValue(v.isValid() ? v : m_model.data(i, Qt::DisplayRole));
}
