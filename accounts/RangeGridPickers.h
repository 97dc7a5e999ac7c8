#pragma once
// The pickers behind a double click in a report window's range grid (the
// trial balance, the comprehensive report, the account review): each column
// is one set of codes (from, to, starting with), each row a kind of code.
// The general, subsidiary and sub-subsidiary rows open the account picker,
// the detail-account, voucher-group and detail-kind rows the code-and-name
// picker of their table; the chosen codes are written into the cells.
#include <QString>

#include <optional>

class QTableWidget;
class QWidget;
namespace fb { class Dataset; }

namespace rangegrid {

// The code-and-name picker on `table` (its Code and Name fields), starting
// from `start`; the chosen code, or nothing when cancelled.
std::optional<QString> pickCode(fb::Dataset &table, const QString &start);

// Rows of the range grid (row 0 holds the column titles, column 0 the row captions).
enum Row { GeneralRow = 2, SubsidiaryRow = 3, SubSubsidiaryRow = 4, DetailRow = 5, VoucherGroupRow = 6, DetailKindRow = 7 };

// The windows whose range grid has these pickers.
bool hasPickers(const QWidget *window);
// Runs the picker of the cell; false when the cell has none or nothing was chosen.
bool pickForCell(QTableWidget *grid, int row, int column);

} // namespace rangegrid
