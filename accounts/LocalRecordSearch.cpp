#include "accounts/LocalRecordSearch.h"

#include "accounts/NameMatch.h"
#include "printing/PrintValues.h"
#include "shell/Money.h"
#include "shell/PelGrid.h"

#include <QAbstractItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

using fb::ColumnType;

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isNumberValue(const QVariant &v)
{
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<fb::Decimal>() || t == QMetaType::fromType<Money>())
        return true;
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The typed text's pieces between blanks, each literal, in order anywhere in
// the value (the database's Like with every blank a "%").
bool likeMatches(const QString &value, const QString &typed)
{
    const QString folded = namematch::foldLetters(value);
    qsizetype at = 0;
    for (const QString &piece : namematch::foldLetters(typed.trimmed()).split(u' ', Qt::SkipEmptyParts)) {
        at = folded.indexOf(piece, at);
        if (at < 0)
            return false;
        at += piece.size();
    }
    return true;
}

// A text column compared as the database does it: "=" is Like or equal,
// the other operators neither; NULL matches neither.
bool textMatches(const QVariant &v, SearchOperator op, const QString &w)
{
    if (isNull(v))
        return false;
    QString value = v.toString();
    while (value.endsWith(u' '))
        value.chop(1); // CHAR columns compare without their padding
    if (op == SearchOperator::Equal)
        return likeMatches(value, w) || value == w;
    return !likeMatches(value, w) && value != w;
}

bool numberMatches(const QVariant &v, SearchOperator op, const fb::Decimal &n)
{
    if (isNull(v))
        return false;
    const fb::Decimal x = printvalues::exactValue(v);
    switch (op) {
    case SearchOperator::Equal: return x == n;
    case SearchOperator::NotEqual: return x != n;
    case SearchOperator::Greater: return x > n;
    case SearchOperator::Less: return x < n;
    case SearchOperator::Empty: break;
    }
    return false;
}

} // namespace

namespace recordsearch {

QList<SearchField> fieldsOfGrid(const PelGrid &grid)
{
    QList<SearchField> out;
    const QAbstractItemModel *m = grid.sourceModel();
    if (!m)
        return out;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid.view()->isColumnHidden(grid.proxy()->mapFromSource(m->index(0, c)).column()))
            continue;
        ColumnType type = ColumnType::Unknown;
        for (int r = 0; r < m->rowCount() && type == ColumnType::Unknown; ++r) {
            const QVariant v = m->data(m->index(r, c), Qt::EditRole);
            if (isNull(v))
                continue;
            type = isNumberValue(v) ? ColumnType::Numeric
                : v.metaType().id() == QMetaType::QString ? ColumnType::VarChar : ColumnType::Blob;
        }
        if (type == ColumnType::Unknown)
            type = ColumnType::VarChar; // no value yet: searched as text
        if (type != ColumnType::Blob)
            out.append({grid.fieldOf(c), grid.titleOf(c), type, {}});
    }
    return out;
}

LocalSearchOutcome matchRows(const RecordSearchRequest &r, const PelGrid &grid)
{
    LocalSearchOutcome out;
    const QAbstractItemModel *m = grid.sourceModel();
    if (!m)
        return out;
    struct Test {
        int column;
        SearchOperator op;
        QString text;
        std::optional<fb::Decimal> number;
        bool orWithPrevious;
    };
    QList<Test> tests;
    for (const SearchCondition &c : r.conditions) {
        if (c.field.isEmpty() || (c.value.isEmpty() && c.op != SearchOperator::Empty))
            continue;
        const int column = grid.columnOfField(c.field);
        const auto f = std::find_if(r.fields.begin(), r.fields.end(), [&](const SearchField &s) { return s.name == c.field; });
        if (column < 0 || f == r.fields.end())
            continue;
        Test t{column, c.op, c.value.trimmed(), std::nullopt, c.orWithPrevious && !tests.isEmpty()};
        if (c.op != SearchOperator::Empty && f->type == ColumnType::Numeric) {
            t.number = typedNumber(c.value);
            if (!t.number) {
                out.error = notANumberText(*f);
                return out;
            }
        }
        tests << t;
    }
    // Every column holding the text: a number only in number columns, any
    // other text only in text columns.
    const QString all = r.allColumnsText.trimmed();
    const std::optional<fb::Decimal> allNumber = r.allColumnsText.isEmpty() ? std::nullopt : typedNumber(r.allColumnsText);
    QList<QPair<int, bool>> allColumns; // column, is a number column
    for (const SearchField &f : r.fields)
        if (!r.allColumnsText.isEmpty() && (f.type == ColumnType::Numeric) == bool(allNumber))
            allColumns.append({grid.columnOfField(f.name), f.type == ColumnType::Numeric});

    for (int row = 0; row < m->rowCount(); ++row) {
        const auto value = [&](int column) { return m->data(m->index(row, column), Qt::EditRole); };
        // The conditions joined as the database joins them: "and" before "or".
        bool any = false, chain = true;
        for (const Test &t : tests) {
            const QVariant v = value(t.column);
            const bool holds = t.op == SearchOperator::Empty ? isNull(v)
                : t.number ? numberMatches(v, t.op, *t.number)
                           : textMatches(v, t.op, t.text);
            if (t.orWithPrevious) {
                any = any || chain;
                chain = holds;
            } else {
                chain = chain && holds;
            }
        }
        if (!tests.isEmpty() && !(any || chain))
            continue;
        if (!r.allColumnsText.isEmpty()) {
            bool found = false;
            for (const auto &[column, number] : allColumns) {
                const QVariant v = value(column);
                found = number ? numberMatches(v, SearchOperator::Equal, *allNumber)
                               : textMatches(v, SearchOperator::Equal, all);
                if (found)
                    break;
            }
            if (!found)
                continue;
        }
        out.rows << row;
    }
    return out;
}

} // namespace recordsearch

void MatchingRowsModel::setRows(const QList<int> &rows)
{
    m_rows = QSet<int>(rows.begin(), rows.end());
    invalidateRowsFilter();
}

bool MatchingRowsModel::filterAcceptsRow(int row, const QModelIndex &) const { return m_rows.contains(row); }
