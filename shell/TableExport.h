#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A sum under an amount column of a spreadsheet: the column and its exact
// sum as plain digits ("-1234.50"; empty when it is beyond 18 digits).
struct ColumnSum {
    int column = 0;
    QString exact;
};

// A block of rows to export: column titles, the shown texts and the values
// behind them (numbers go to a spreadsheet as numbers).
struct ExportTable {
    QStringList titles;
    QList<QStringList> texts;
    QList<QVariantList> values; // same shape as texts; may be empty
    QStringList numberFormats;  // per column: the spreadsheet's format of its number cells (may be empty)
    QList<ColumnSum> sums;      // spreadsheet only: a sum row under the rows (none when empty)
    // Spreadsheet only: a header line above the column titles. With it the
    // sheet takes the look of the main window's export: the header in row 1,
    // the titles in row 2, the rows from row 3, coloured header, title and sum
    // cells, thin borders and columns as wide as their texts.
    std::optional<QString> header;
    // Spreadsheet only: bold lines at the top of the sheet (a report's name,
    // the company, the period), a blank row under them.
    QStringList titleLines;
    // Spreadsheet only: the caption of the sum row and its column (none when empty).
    QString sumCaption;
    int sumCaptionColumn = 0;
};

// One sheet of a workbook of several.
struct XlsxSheet {
    QString name;
    ExportTable table;
};

enum class ExportKind { Text, Csv, Html, Rtf, Spreadsheet };

struct ExportKindInfo {
    ExportKind kind;
    QString extension; // without the dot
    QString caption;   // file-dialog filter
};

namespace tableexport {

// The kinds offered by the save-selection dialog, in order.
const QList<ExportKindInfo> &kinds();

// The spreadsheet format of amounts shown with `decimals` decimals:
// separators, negatives in parentheses ("#,##0.00;(#,##0.00)").
QString amountNumberFormat(int decimals);

// The chosen name, with "." and the kind's extension appended when the name
// does not already end in that extension (letter case ignored).
QString withExtension(const QString &fileName, const QString &extension);

// Writes the table; false with a reason in `error` when the file cannot be written.
bool write(const QString &path, ExportKind kind, const ExportTable &table, QString *error = nullptr);

// Writes an .xlsx workbook with one right-to-left sheet (numbers as numbers).
// The sums go in the row under the last row as SUM formulas over the rows,
// each carrying its exact value as the cell's result.
// The workbook is written beside the file and put in its place only when
// complete: a failed write leaves an existing file as it was.
bool writeXlsx(const QString &path, const ExportTable &table, const QString &sheetName = {},
               QString *error = nullptr);

// A workbook of several sheets, each written as writeXlsx writes its one
// (names unique, at most 31 characters; empty: "SheetN").
bool writeXlsxBook(const QString &path, const QList<XlsxSheet> &sheets, QString *error = nullptr);

} // namespace tableexport
