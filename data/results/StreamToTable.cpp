/*
 * Copies a row stream into a result table, matching columns by name once and then moving each row
 * cell by cell through the typed setters. A failure while opening or reading empties the table,
 * including rows it held before the call, and the exception goes on.
 */
#include "data/results/StreamToTable.h"

#include <vector>

namespace results {

qint64 appendStreamRows(fb::RowStream &stream, ResultTable &table,
                        const std::function<void(const fb::RowStream &, int row)> &onRow)
{
    struct Pair {
        int source;
        int target;
        ColumnKind kind;
    };
    std::vector<Pair> pairs;
    for (int c = 0; c < table.columnCount(); ++c) {
        const int source = stream.columnIndex(table.column(c).name);
        if (source >= 0)
            pairs.push_back({source, c, table.column(c).kind});
    }
    // Opened outside the try block, so the clear() in the handler also falls inside the bracket
    // and this bracket adds one notice, at its end.
    ResultTableUpdate update(table);
    qint64 appended = 0;
    try {
        while (stream.next()) {
            const int row = table.appendRow();
            for (const Pair &p : pairs) {
                if (stream.isNull(p.source))
                    continue; // a new row is NULL already
                switch (p.kind) {
                case ColumnKind::Integer: table.setInt(row, p.target, stream.intValue(p.source)); break;
                case ColumnKind::Date: table.setDate(row, p.target, stream.intValue(p.source)); break;
                case ColumnKind::Amount: table.setAmount(row, p.target, stream.decimal(p.source)); break;
                case ColumnKind::Text: table.setText(row, p.target, stream.text(p.source)); break;
                }
            }
            // Runs after the matched cells are set, so the callback can read them; an exception
            // from it also clears the table.
            if (onRow)
                onRow(stream, row);
            ++appended;
        }
    } catch (...) {
        stream.close();
        table.clear();
        throw;
    }
    return appended;
}

qint64 appendOpenedRows(ResultTable &table, const std::function<std::unique_ptr<fb::RowStream>()> &open,
                        const fb::RowStream::CancelCheck &cancelled)
{
    std::unique_ptr<fb::RowStream> stream;
    try {
        stream = open();
    } catch (...) {
        // appendStreamRows() has not started yet, so its own handler cannot do this.
        table.clear();
        throw;
    }
    stream->setCancelCheck(cancelled);
    return appendStreamRows(*stream, table);
}

} // namespace results
