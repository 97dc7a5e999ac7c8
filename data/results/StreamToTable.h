#pragma once
// Fills a result table from a row stream: each table column takes the
// stream column of the same name (columns without one are left NULL).
#include "data/fb/RowStream.h"
#include "data/results/ResultTable.h"

#include <functional>
#include <memory>

namespace results {

// Appends every remaining row of the stream to the table. All or nothing:
// when the stream fails (a cancel, a lost connection) or a value does not fit,
// the table is cleared and the error goes on to the caller. `onRow` (may be
// empty) sees each appended row, to fill columns of its own.
// Returns the number of rows appended.
qint64 appendStreamRows(fb::RowStream &stream, ResultTable &table,
                        const std::function<void(const fb::RowStream &, int row)> &onRow = {});

// As above, with the stream opened by `open` (a failure to open clears the
// table as well) and the cancel check set on it.
qint64 appendOpenedRows(ResultTable &table, const std::function<std::unique_ptr<fb::RowStream>()> &open,
                        const fb::RowStream::CancelCheck &cancelled);

} // namespace results
