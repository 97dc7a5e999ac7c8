/*
 * Holds a report's rows in memory, column by column, with numbers as 64-bit integers and text in
 * one shared buffer per column. Cell writes only mark the derived data as stale; the key index,
 * the filtered and sorted view and its reverse map are rebuilt when next asked for. Removing rows,
 * clearing, filtering and sorting tell the listeners by themselves. Appending rows and setting
 * cells do not, so a caller wraps them in beginUpdate() and endUpdate() or calls notifyChanged()
 * afterwards. Row numbers are table rows throughout, except where a view position is named.
 */
#include "data/results/ResultTable.h"

#include "data/fb/Statement.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace results {

namespace {

// The text cells of a column: the characters of every cell in one buffer, a
// cell being a start and a length in it (no string object per cell). A cell
// equal to the row before it shares that row's characters, so the names
// repeated down a report cost no more than their two numbers.
class TextCells {
public:
    void push()
    {
        start_.push_back(0);
        length_.push_back(0);
    }
    void reserve(size_t rows)
    {
        start_.reserve(rows);
        length_.reserve(rows);
    }
    // Setting "Ali", "Ali", "Bo" in rows 0 to 2 stores the five characters "AliBo" with starts 0,
    // 0, 3 and lengths 3, 3, 2. Stored characters are never changed in place: a new value is
    // appended and the row pointed at it, so rows sharing the old text keep it. The replaced
    // characters stay in the buffer until release().
    void set(size_t row, QStringView value)
    {
        if (value.isEmpty()) {
            start_[row] = 0;
            length_[row] = 0;
            return;
        }
        if (row > 0 && view(row - 1) == value) {
            start_[row] = start_[row - 1];
            length_[row] = length_[row - 1];
            return;
        }
        // Starts and lengths are 32-bit, so the buffer may not grow past what they can address.
        if (chars_.size() + size_t(value.size()) > std::numeric_limits<quint32>::max())
            throw std::length_error("result table text beyond 4 G characters");
        start_[row] = quint32(chars_.size());
        length_[row] = quint32(value.size());
        chars_.insert(chars_.end(), value.utf16(), value.utf16() + value.size());
    }
    // The result points into chars_ and is good only until the next set() or release(); whoever
    // keeps the text must copy it.
    QStringView view(size_t row) const
    {
        return length_[row] ? QStringView(chars_.data() + start_[row], qsizetype(length_[row])) : QStringView();
    }
    // Only the two numbers go. The characters stay, since a neighbouring row may share them.
    void erase(size_t row)
    {
        start_.erase(start_.begin() + qsizetype(row));
        length_.erase(length_.begin() + qsizetype(row));
    }
    void release()
    {
        std::vector<char16_t>().swap(chars_);
        std::vector<quint32>().swap(start_);
        std::vector<quint32>().swap(length_);
    }

private:
    std::vector<char16_t> chars_;
    std::vector<quint32> start_;
    std::vector<quint32> length_;
};

// Either numbers or texts is filled, according to the kind, and nulls is filled for both; the
// filled ones have one entry per table row. A null cell also holds 0 or empty text, which
// addAmount() relies on.
struct ColumnData {
    ResultColumn info;
    std::vector<qint64> numbers; // Integer, Amount, Date
    TextCells texts;             // Text
    std::vector<bool> nulls;     // true = NULL (a bit a cell: large tables)
    bool isText() const { return info.kind == ColumnKind::Text; }
};

// A cell value converted to its column's type, for keys and setValue().
struct TypedCell {
    bool null = true;
    qint64 number = 0;
    QString text;
};

const char *kindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer: return "integer";
    case ColumnKind::Amount: return "amount";
    case ColumnKind::Text: return "text";
    case ColumnKind::Date: return "date";
    }
    return "?";
}

// value exactly at `scale`, or nullopt when it has more decimals or does not fit.
std::optional<qint64> exactUnits(const fb::Decimal &value, int scale)
{
    try {
        const fb::Decimal scaled = value.rescaled(scale);
        // Rescaling must not change the value: at scale 2, 1.25 becomes 125 units, while 1.255
        // cannot be kept and is refused.
        if (scaled != value)
            return std::nullopt;
        return scaled.value;
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

// An invalid or null variant becomes a null cell. Integer and Date columns use scale 0, so 3.5 is
// refused there, and a date is checked only for being a whole number, not for being a real
// calendar day. Anything that does not fit throws.
TypedCell convertCell(const ResultColumn &column, const QVariant &value)
{
    TypedCell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    cell.null = false;
    if (column.kind == ColumnKind::Text) {
        if (value.canConvert<QString>()) {
            cell.text = value.toString();
            return cell;
        }
    } else {
        const std::optional<fb::Decimal> number = fb::toDecimal(value);
        const int scale = column.kind == ColumnKind::Amount ? column.scale : 0;
        if (number) {
            if (const std::optional<qint64> units = exactUnits(*number, scale)) {
                cell.number = *units;
                return cell;
            }
        }
    }
    throw std::invalid_argument(QStringLiteral("value %1 does not fit the %2 column %3")
                                    .arg(value.toString(), QString::fromLatin1(kindName(column.kind)),
                                         column.name)
                                    .toStdString());
}

// Appends one cell to a key so that different keys cannot give the same bytes. The leading marker
// separates null from 0 and from empty text. Text is preceded by its length, otherwise the pairs
// "ab", "c" and "a", "bc" would run together. Text enters as it is, so keys are case-sensitive.
void appendKeyPart(QByteArray &key, const TypedCell &cell, bool text)
{
    if (cell.null) {
        key.append('\0');
        return;
    }
    key.append('\1');
    if (text) {
        const qint32 length = qint32(cell.text.size());
        key.append(reinterpret_cast<const char *>(&length), sizeof length);
        key.append(reinterpret_cast<const char *>(cell.text.constData()),
                   qsizetype(cell.text.size() * sizeof(QChar)));
    } else {
        key.append(reinterpret_cast<const char *>(&cell.number), sizeof cell.number);
    }
}

} // namespace

// The mutable members are caches with a flag each, and const calls fill them, so reading from
// several threads at once needs a lock outside. A change to rows or cells must clear the flags it
// affects. Positions are derived from the view and are never valid while the view is stale.
struct ResultTable::Impl {
    std::vector<ColumnData> columns;
    int rows = 0;

    std::vector<int> keyColumns;
    mutable QHash<QByteArray, int> keyIndex;
    mutable bool keyIndexValid = false;

    RowFilter filter;
    std::vector<SortKey> order;
    mutable std::vector<int> view;       // table rows in view order
    mutable std::vector<int> positions;  // view position of each row, -1 filtered out
    mutable bool viewValid = false;
    mutable bool positionsValid = false;

    std::vector<ResultTableListener *> listeners;
    int updateDepth = 0;

    ColumnData &col(int column)
    {
        if (column < 0 || column >= int(columns.size()))
            throw std::out_of_range("result table column out of range");
        return columns[size_t(column)];
    }
    const ColumnData &col(int column) const { return const_cast<Impl *>(this)->col(column); }

    void checkRow(int row) const
    {
        if (row < 0 || row >= rows)
            throw std::out_of_range("result table row out of range");
    }

    // Common gate of the typed getters and setters: it checks the row, then the column, then that
    // the column's kind is among those the caller accepts, and throws before anything is touched.
    ColumnData &cellColumn(int row, int column, std::initializer_list<ColumnKind> kinds)
    {
        checkRow(row);
        ColumnData &c = col(column);
        if (std::find(kinds.begin(), kinds.end(), c.info.kind) == kinds.end())
            throw std::logic_error(QStringLiteral("column %1 is a %2 column")
                                       .arg(c.info.name, QString::fromLatin1(kindName(c.info.kind)))
                                       .toStdString());
        return c;
    }
    const ColumnData &cellColumn(int row, int column, std::initializer_list<ColumnKind> kinds) const
    {
        return const_cast<Impl *>(this)->cellColumn(row, column, kinds);
    }

    bool isKeyColumn(int column) const
    {
        return std::find(keyColumns.begin(), keyColumns.end(), column) != keyColumns.end();
    }

    // A cell changed: the view may change; the key index when a key column did.
    void touched(int column)
    {
        viewValid = false;
        positionsValid = false;
        // Writes to other columns leave the index alone. That keeps a loop of findOrAppendRow()
        // and addAmount() fast, since totals do not force a rebuild for each record.
        if (isKeyColumn(column))
            keyIndexValid = false;
    }

    // A number stored in a cell of a numeric column, the cell no longer null.
    void putNumber(ColumnData &c, int row, int column, qint64 value)
    {
        c.numbers[size_t(row)] = value;
        c.nulls[size_t(row)] = 0;
        touched(column);
    }

    // Must produce the same bytes as lookupKey() for equal values, or lookups would miss; both
    // therefore go through appendKeyPart() in key column order.
    QByteArray rowKey(int row) const
    {
        QByteArray key;
        for (int column : keyColumns) {
            const ColumnData &c = columns[size_t(column)];
            TypedCell cell;
            cell.null = c.nulls[size_t(row)] != 0;
            if (!cell.null) {
                if (c.isText())
                    cell.text = c.texts.view(size_t(row)).toString();
                else
                    cell.number = c.numbers[size_t(row)];
            }
            appendKeyPart(key, cell, c.isText());
        }
        return key;
    }

    // Converts the wanted values to the column types first, so that the same number in another
    // variant type still matches. Throws when the count is wrong or a value does not fit.
    QByteArray lookupKey(const QVariantList &values) const
    {
        if (values.size() != qsizetype(keyColumns.size()))
            throw std::invalid_argument("key value count differs from the key columns");
        QByteArray key;
        for (size_t i = 0; i < keyColumns.size(); ++i) {
            const ColumnData &c = columns[size_t(keyColumns[i])];
            appendKeyPart(key, convertCell(c.info, values[qsizetype(i)]), c.isText());
        }
        return key;
    }

    void ensureKeyIndex() const
    {
        if (keyIndexValid)
            return;
        keyIndex.clear();
        keyIndex.reserve(rows);
        // insert() replaces, so going backwards leaves the first row of a key.
        for (int row = rows - 1; row >= 0; --row)
            keyIndex.insert(rowKey(row), row);
        keyIndexValid = true;
    }

    int compareCells(int column, int a, int b) const
    {
        const ColumnData &c = columns[size_t(column)];
        const bool nullA = c.nulls[size_t(a)] != 0;
        const bool nullB = c.nulls[size_t(b)] != 0;
        // A null sorts before a value: with only a null this gives 0 - 1 = -1, and two nulls give
        // 0. A descending key turns this round, so nulls come last there.
        if (nullA || nullB)
            return int(nullB) - int(nullA);
        // Compares character codes, case-sensitively and without regard to the locale's alphabet.
        if (c.isText())
            return c.texts.view(size_t(a)).compare(c.texts.view(size_t(b)));
        const qint64 x = c.numbers[size_t(a)];
        const qint64 y = c.numbers[size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    // Filters first, then sorts what is left. With the numbers 30, 10, 20 in rows 0 to 2, a filter
    // for at least 20 and ascending order, the view becomes 2, 0. The filter's verdicts are kept
    // until a row or cell changes, so when something else it depends on changes, setFilter() has
    // to be called again.
    void ensureView() const
    {
        if (viewValid)
            return;
        view.clear();
        // With neither filter nor order the view stays empty; readers test identityView() first
        // and use the row number itself.
        if (filter || !order.empty()) {
            view.reserve(size_t(rows));
            for (int row = 0; row < rows; ++row) {
                if (!filter || filter(*owner, row))
                    view.push_back(row);
            }
            if (!order.empty()) {
                // Stable, so rows equal in every sort key keep their table order.
                std::stable_sort(view.begin(), view.end(), [this](int a, int b) {
                    for (const SortKey &key : order) {
                        const int c = compareCells(key.column, a, b);
                        if (c != 0)
                            return key.descending ? c > 0 : c < 0;
                    }
                    return false;
                });
            }
        }
        // Set only at the end: if the filter throws, the view stays stale and the next read starts
        // afresh.
        viewValid = true;
        positionsValid = false;
    }

    bool identityView() const { return !filter && order.empty(); }

    // Walks the live list, so a listener must not add or remove listeners from inside a notice.
    void tellAboutToChange()
    {
        for (ResultTableListener *listener : listeners)
            listener->resultTableAboutToChange();
    }
    void tellChanged()
    {
        for (ResultTableListener *listener : listeners)
            listener->resultTableChanged();
    }

    // Runs a change that listeners hear of at once (outside an update bracket).
    template <typename Change>
    void structuralChange(Change change)
    {
        if (updateDepth == 0)
            tellAboutToChange();
        // The closing notice is sent from a destructor so that it follows the opening one even
        // when the change throws. An exception from a listener there would end the program, so
        // resultTableChanged() must not throw.
        struct Closing {
            Impl *impl;
            ~Closing()
            {
                if (impl->updateDepth == 0)
                    impl->tellChanged();
            }
        } closing{this};
        change();
    }

    const ResultTable *owner = nullptr;
};

ResultTable::ResultTable() : d(std::make_unique<Impl>())
{
    // Filters are called with the table itself, which Impl can reach only through this pointer.
    d->owner = this;
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
ResultTable::~ResultTable() = default;

// ---- Columns ----------------------------------------------------------------

int ResultTable::addColumn(const QString &name, ColumnKind kind, const QString &caption)
{
    // Amount columns go the other way so that they get the default scale of addAmountColumn().
    if (kind == ColumnKind::Amount)
        return addAmountColumn(name, caption);
    // A column added later would have no cells for the rows already there, and the column vectors
    // would differ in length.
    if (d->rows > 0)
        throw std::logic_error("columns are added before the first row");
    if (columnIndex(name) >= 0)
        throw std::logic_error(QStringLiteral("repeated result column %1").arg(name).toStdString());
    ColumnData c;
    c.info = ResultColumn{name, kind, 0, caption};
    d->columns.push_back(std::move(c));
    return int(d->columns.size()) - 1;
}

int ResultTable::addAmountColumn(const QString &name, const QString &caption, int scale)
{
    if (d->rows > 0)
        throw std::logic_error("columns are added before the first row");
    if (columnIndex(name) >= 0)
        throw std::logic_error(QStringLiteral("repeated result column %1").arg(name).toStdString());
    // 18 is the largest scale at which 1 still fits in 64 bits: 10^18 does, 10^19 does not.
    if (scale < 0 || scale > 18)
        throw std::invalid_argument("amount scale out of range");
    ColumnData c;
    c.info = ResultColumn{name, ColumnKind::Amount, scale, caption};
    d->columns.push_back(std::move(c));
    return int(d->columns.size()) - 1;
}

int ResultTable::columnCount() const { return int(d->columns.size()); }

const ResultColumn &ResultTable::column(int column) const { return d->col(column).info; }

// Ignores case, so two columns cannot differ in case alone. Gives -1 when there is none;
// requireColumn() throws instead.
int ResultTable::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].info.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int ResultTable::requireColumn(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw std::out_of_range(QStringLiteral("no result column %1").arg(name).toStdString());
    return index;
}

void ResultTable::setCaption(int column, const QString &caption) { d->col(column).info.caption = caption; }

// ---- Rows -------------------------------------------------------------------

int ResultTable::rowCount() const { return d->rows; }

// The new row starts with every cell null. Listeners are not told.
int ResultTable::appendRow()
{
    for (ColumnData &c : d->columns) {
        if (c.isText())
            c.texts.push();
        else
            c.numbers.push_back(0);
        c.nulls.push_back(1);
    }
    const int row = d->rows++;
    d->viewValid = false;
    d->positionsValid = false;
    if (!d->keyColumns.empty())
        d->keyIndexValid = false;
    return row;
}

// Sets memory aside only; the row count stays as it is.
void ResultTable::reserve(int rows)
{
    for (ColumnData &c : d->columns) {
        if (c.isText())
            c.texts.reserve(size_t(rows));
        else
            c.numbers.reserve(size_t(rows));
        c.nulls.reserve(size_t(rows));
    }
}

void ResultTable::removeRow(int row)
{
    // Checked before the change begins, so a bad row number throws without any notice to
    // listeners.
    d->checkRow(row);
    d->structuralChange([&] {
        for (ColumnData &c : d->columns) {
            if (c.isText())
                c.texts.erase(size_t(row));
            else
                c.numbers.erase(c.numbers.begin() + row);
            c.nulls.erase(c.nulls.begin() + row);
        }
        --d->rows;
        // Later rows move up by one, so every row number kept in the index or the view may be off.
        // Numbers held by callers shift too.
        d->keyIndexValid = false;
        d->viewValid = false;
        d->positionsValid = false;
    });
}

// Drops the rows but keeps the columns, key columns, filter and sort order. With no rows left,
// columns can be added again.
void ResultTable::clear()
{
    d->structuralChange([&] {
        for (ColumnData &c : d->columns) {
            // swap with empty vectors so a big build's memory is given back
            std::vector<qint64>().swap(c.numbers);
            c.texts.release();
            std::vector<bool>().swap(c.nulls);
        }
        d->rows = 0;
        d->keyIndex.clear();
        d->keyIndexValid = false;
        std::vector<int>().swap(d->view);
        std::vector<int>().swap(d->positions);
        d->viewValid = false;
        d->positionsValid = false;
    });
}

bool ResultTable::isNull(int row, int column) const
{
    d->checkRow(row);
    return d->col(column).nulls[size_t(row)] != 0;
}

void ResultTable::setNull(int row, int column)
{
    d->checkRow(row);
    ColumnData &c = d->col(column);
    // The stored value is reset along with the flag, so a later addAmount() starts from 0 and not
    // from the old amount.
    c.nulls[size_t(row)] = 1;
    if (c.isText())
        c.texts.set(size_t(row), QStringView());
    else
        c.numbers[size_t(row)] = 0;
    d->touched(column);
}

void ResultTable::setInt(int row, int column, qint64 value)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Integer});
    d->putNumber(c, row, column, value);
}

void ResultTable::setDate(int row, int column, qint64 yyyymmdd)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Date});
    d->putNumber(c, row, column, yyyymmdd);
}

// Empty text is stored as a value, not as null; text() returns the same for both, and isNull()
// tells them apart.
void ResultTable::setText(int row, int column, const QString &value)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Text});
    c.texts.set(size_t(row), value);
    c.nulls[size_t(row)] = 0;
    d->touched(column);
}

void ResultTable::setAmount(int row, int column, const fb::Decimal &value)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Amount});
    const std::optional<qint64> units = exactUnits(value, c.info.scale);
    if (!units)
        throw std::overflow_error(QStringLiteral("amount %1 does not fit column %2")
                                      .arg(value.toString(), c.info.name)
                                      .toStdString());
    d->putNumber(c, row, column, *units);
}

// Takes units at the column's own scale without conversion: 1250 in a column of scale 2 is 12.50.
void ResultTable::setAmountUnits(int row, int column, qint64 units)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Amount});
    d->putNumber(c, row, column, units);
}

// A null cell counts as 0 and becomes non-null. At scale 2, adding 1.25 and then 0.75 to a null
// cell gives 125, then 200 units. If the value does not fit the scale or the sum overflows, it
// throws and the cell keeps its old amount.
void ResultTable::addAmount(int row, int column, const fb::Decimal &value)
{
    ColumnData &c = d->cellColumn(row, column, {ColumnKind::Amount});
    const std::optional<qint64> units = exactUnits(value, c.info.scale);
    qint64 sum = 0;
    if (!units || __builtin_add_overflow(c.numbers[size_t(row)], *units, &sum))
        throw std::overflow_error(QStringLiteral("sum of column %1 does not fit").arg(c.info.name).toStdString());
    d->putNumber(c, row, column, sum);
}

void ResultTable::setValue(int row, int column, const QVariant &value)
{
    d->checkRow(row);
    ColumnData &c = d->col(column);
    // Converted before anything is stored, so a value that does not fit leaves the cell as it was.
    TypedCell cell = convertCell(c.info, value);
    c.nulls[size_t(row)] = cell.null ? 1 : 0;
    if (c.isText())
        c.texts.set(size_t(row), cell.text);
    else
        c.numbers[size_t(row)] = cell.number;
    d->touched(column);
}

// For an amount column this gives the raw units, not the amount. A null cell reads as 0.
qint64 ResultTable::intValue(int row, int column) const
{
    return d->cellColumn(row, column, {ColumnKind::Integer, ColumnKind::Date, ColumnKind::Amount})
        .numbers[size_t(row)];
}

qint64 ResultTable::date(int row, int column) const
{
    return d->cellColumn(row, column, {ColumnKind::Date}).numbers[size_t(row)];
}

fb::Decimal ResultTable::amount(int row, int column) const
{
    const ColumnData &c = d->cellColumn(row, column, {ColumnKind::Amount});
    return fb::Decimal(c.numbers[size_t(row)], c.info.scale);
}

qint64 ResultTable::amountUnits(int row, int column) const
{
    return d->cellColumn(row, column, {ColumnKind::Amount}).numbers[size_t(row)];
}

QString ResultTable::text(int row, int column) const
{
    return d->cellColumn(row, column, {ColumnKind::Text}).texts.view(size_t(row)).toString();
}

QVariant ResultTable::value(int row, int column) const
{
    d->checkRow(row);
    const ColumnData &c = d->col(column);
    if (c.nulls[size_t(row)])
        return {};
    switch (c.info.kind) {
    case ColumnKind::Text: return c.texts.view(size_t(row)).toString();
    case ColumnKind::Amount:
        return QVariant::fromValue(fb::Decimal(c.numbers[size_t(row)], c.info.scale));
    case ColumnKind::Integer:
    case ColumnKind::Date: return qlonglong(c.numbers[size_t(row)]);
    }
    return {};
}

// ---- Key index --------------------------------------------------------------

void ResultTable::setKeyColumns(const std::vector<int> &columns)
{
    // Only a range check: col() throws on a bad column before the old key is replaced. rowKey()
    // later indexes without checking.
    for (int column : columns)
        d->col(column);
    d->keyColumns = columns;
    d->keyIndex.clear();
    d->keyIndexValid = false;
}

const std::vector<int> &ResultTable::keyColumns() const { return d->keyColumns; }

// Gives the table row, whether or not the filter shows it, or -1. Of several rows with the same
// key the first is found.
int ResultTable::findRow(const QVariantList &key) const
{
    if (d->keyColumns.empty())
        throw std::logic_error("result table has no key columns");
    const QByteArray wanted = d->lookupKey(key);
    d->ensureKeyIndex();
    return d->keyIndex.value(wanted, -1);
}

int ResultTable::findOrAppendRow(const QVariantList &key, bool *appended)
{
    if (d->keyColumns.empty())
        throw std::logic_error("result table has no key columns");
    // Comes before the append so that a wrong count or a value that does not fit throws while the
    // table is still unchanged.
    const QByteArray wanted = d->lookupKey(key);
    d->ensureKeyIndex();
    const auto found = d->keyIndex.constFind(wanted);
    if (appended)
        *appended = found == d->keyIndex.cend();
    if (found != d->keyIndex.cend())
        return found.value();
    // appendRow() and the setValue() calls on key columns mark the index stale, though it was
    // complete a moment ago. Adding the one new entry and setting the flag again avoids a full
    // rebuild for each new key.
    const int row = appendRow();
    for (size_t i = 0; i < d->keyColumns.size(); ++i)
        setValue(row, d->keyColumns[i], key[qsizetype(i)]);
    d->keyIndex.insert(wanted, row);
    d->keyIndexValid = true; // the new row is in, nothing else moved
    return row;
}

// ---- View -------------------------------------------------------------------

void ResultTable::setFilter(RowFilter filter)
{
    // An empty filter shows all rows again.
    d->structuralChange([&] {
        d->filter = std::move(filter);
        d->viewValid = false;
        d->positionsValid = false;
    });
}

bool ResultTable::hasFilter() const { return bool(d->filter); }

void ResultTable::setSortOrder(const std::vector<SortKey> &order)
{
    // Bad columns are refused before listeners hear anything; compareCells() does no check of its
    // own.
    for (const SortKey &key : order)
        d->col(key.column);
    d->structuralChange([&] {
        d->order = order;
        d->viewValid = false;
        d->positionsValid = false;
    });
}

const std::vector<SortKey> &ResultTable::sortOrder() const { return d->order; }

int ResultTable::viewRowCount() const
{
    if (d->identityView())
        return d->rows;
    d->ensureView();
    return int(d->view.size());
}

int ResultTable::viewRow(int position) const
{
    // The call to viewRowCount() also brings the view up to date, which the access below depends
    // on.
    if (position < 0 || position >= viewRowCount())
        throw std::out_of_range("result table view position out of range");
    return d->identityView() ? position : d->view[size_t(position)];
}

// The reverse of viewRow(): with a view of 2, 0 over three rows, the positions are 1, -1, 0, where
// -1 marks the row filtered out.
int ResultTable::viewPosition(int row) const
{
    d->checkRow(row);
    if (d->identityView())
        return row;
    // Has to come first, since rebuilding the view marks the positions stale.
    d->ensureView();
    if (!d->positionsValid) {
        d->positions.assign(size_t(d->rows), -1);
        for (size_t i = 0; i < d->view.size(); ++i)
            d->positions[size_t(d->view[i])] = int(i);
        d->positionsValid = true;
    }
    return d->positions[size_t(row)];
}

// ---- Change notices ---------------------------------------------------------

void ResultTable::beginUpdate()
{
    // Brackets may be nested: only the step from 0 to 1 announces the change, and only the step
    // back to 0 in endUpdate() closes it.
    if (d->updateDepth++ == 0)
        d->tellAboutToChange();
}

void ResultTable::endUpdate()
{
    // An end without a begin is ignored, so the depth cannot go negative.
    if (d->updateDepth == 0)
        return;
    if (--d->updateDepth == 0)
        d->tellChanged();
}

void ResultTable::notifyChanged()
{
    // Inside a bracket the outermost endUpdate() will report the change anyway.
    if (d->updateDepth > 0)
        return;
    d->tellAboutToChange();
    d->tellChanged();
}

// Adding a listener twice has no effect. The table does not own it, so it must be removed before
// it is destroyed.
void ResultTable::addListener(ResultTableListener *listener)
{
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void ResultTable::removeListener(ResultTableListener *listener)
{
    d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), listener), d->listeners.end());
}

} // namespace results
