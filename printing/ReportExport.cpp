/*
 * Turns a prepared report or a print source into a file, and reads a report file back. PDF and
 * report files go through QSaveFile, which writes beside the target and replaces it at commit().
 * Both spreadsheet writers take a PrintSource and the column list, resolve the printed fields
 * once, fill an ExportTable row by row and hand it to tableexport::writeXlsx. The per-column lists
 * of that table run parallel to the printed fields, so each list needs an entry for every column.
 * Failures return false with the text in *message, which success leaves untouched.
 */
#include "printing/ReportExport.h"
#include "printing/PdfPages.h"
#include "printing/PrintValues.h"
#include "shell/TableExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace reportexport {

namespace {

// The print tag can make an amount of a column whose kind is something else. The callers test this
// before the integer kind or the text branch, so the tag wins.
bool isAmountColumn(const PrintColumn &col)
{
    return col.kind == PrintColumnKind::Amount || FieldPrintTag{col.printTag}.isAmount();
}

// The fields of the checked columns in list order, and their captions.
QList<int> printedFields(const QList<PrintColumn> &cols, const QList<ColumnSpec> &columns, QStringList *titles)
{
    QList<int> fields;
    for (const ColumnSpec &c : columns) {
        // A column spec may name a field the source doesn't have; dropping it here lets the
        // writers index cols without a check. Title and field are added together, which keeps
        // titles[i] the heading of fields[i].
        if (!c.checked || c.fieldIndex < 0 || c.fieldIndex >= cols.size())
            continue;
        fields << c.fieldIndex;
        *titles << (c.caption.isEmpty() ? c.label : c.caption).trimmed();
    }
    return fields;
}

} // namespace

QString cannotWriteText(const QString &path)
{
    return u"امكان ذخيره فايل "_s + QFileInfo(path).fileName() + u" وجود ندارد، فايل قبلي تغيير نكرد"_s;
}

QString notFoundText() { return u"فايل مورد نظر پيدا نشد"_s; }

QString damagedFileText(const QString &path)
{
    return u"فايل "_s + QFileInfo(path).fileName() + u" فايل گزارش اين برنامه نيست يا خراب است"_s;
}

bool writePdf(const PreparedReport &report, const QString &path, QString *message)
{
    QSaveFile file(path);
    // The order matters: commit() runs only after all pages were written, since it is the step
    // that replaces the existing file.
    if (!file.open(QIODevice::WriteOnly) || !pdfpages::write(report, file) || !file.commit()) {
        file.cancelWriting();
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

bool writeReportFile(const PreparedReport &report, const QString &path, QString *message)
{
    QSaveFile file(path);
    // No cancelWriting() is needed on failure, because the destructor of an uncommitted QSaveFile
    // discards its temporary file. commit() also fails if an earlier write did.
    if (!file.open(QIODevice::WriteOnly) || file.write(report.toFile()) < 0 || !file.commit()) {
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

bool readReportFile(const QString &path, PreparedReport *report, QString *message)
{
    QFile file(path);
    // Tested first so that a missing file gets its own message; one that exists but can't be
    // opened is reported like a damaged one.
    if (!file.exists()) {
        *message = notFoundText();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly) || !PreparedReport::fromFile(file.readAll(), report)) {
        *message = damagedFileText(path);
        return false;
    }
    return true;
}

bool writeSpreadsheet(const PrintSource &source, const QList<ColumnSpec> &columns, const QString &title,
                      const QString &path, QString *message)
{
    const QList<PrintColumn> cols = source.columns();
    ExportTable table;
    const QList<int> fields = printedFields(cols, columns, &table.titles);
    for (int f : fields) {
        const PrintColumn &col = cols[f];
        const bool amount = isAmountColumn(col);
        const bool integer = col.kind == PrintColumnKind::Integer;
        // Text columns add an empty format to keep the list in step with the titles.
        table.numberFormats << (amount ? tableexport::amountNumberFormat(col.scale) : integer ? u"0"_s : QString());
    }
    const int rows = source.rowCount();
    table.texts.reserve(rows);
    table.values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            const int f = fields[i];
            const PrintColumn &col = cols[f];
            if (isAmountColumn(col) || col.kind == PrintColumnKind::Integer) {
                // Integer columns are also read through amount(), so both number kinds share one
                // path and the text is the plain decimal, not the source's display text.
                const fb::Decimal v = source.amount(r, f);
                texts << v.toString();
                // A spreadsheet number cell is a binary double by the file format;
                // an amount of up to 15 digits keeps its exact decimal text there.
                values << (v.scale == 0 ? QVariant(v.value) : QVariant(v.toDouble()));
            } else {
                texts << source.text(r, f);
                // The invalid QVariant marks a cell without a number and holds its place, so
                // values and texts stay the same length.
                values << QVariant();
            }
        }
        table.texts.append(texts);
        table.values.append(values);
    }
    QString error;
    if (!tableexport::writeXlsx(path, table, title.left(31), &error)) {
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

} // namespace reportexport

namespace reportexport {

namespace {

// The decimals an amount shows in the report's mask: its own, without trailing zeros.
int shownDecimals(fb::Decimal v)
{
    // Works on its own copy of v, so the caller's amount keeps its scale. 12.50 is value 1250 at
    // scale 2: one zero is stripped, giving 125 at scale 1, and the result is 1. A whole 5.00
    // gives 0, and so does zero, as the loop ends with the scale.
    int scale = v.scale;
    while (scale > 0 && v.value % 10 == 0) {
        v.value /= 10;
        --scale;
    }
    return scale;
}

} // namespace

QString totalCaption(const QString &reportId)
{
    return reportId == u"DaramadVaHazineh"_s ? u"سود (زيان) عملکرد طي دوره"_s : u"جمع كل"_s;
}

// Differs from the overload with a plain title: integer columns go out as text here, zeros stay
// blank, and the decimals come from the data instead of the column's scale.
bool writeSpreadsheet(const PrintSource &source, const QList<ColumnSpec> &columns, const SheetHeading &heading,
                      const QString &path, QString *message)
{
    const QList<PrintColumn> cols = source.columns();
    ExportTable table;
    const QList<int> fields = printedFields(cols, columns, &table.titles);
    table.titleLines << heading.reportName;
    if (!heading.company.trimmed().isEmpty())
        table.titleLines << heading.company.trimmed();
    for (const QString &line : heading.period)
        if (!line.trimmed().isEmpty())
            table.titleLines << line.trimmed();
    const int rows = source.rowCount();
    // Indexed by position among the printed columns, like sums, not by the source's field number.
    QList<int> decimals(fields.size(), 0);
    QList<fb::Decimal> sums(fields.size());
    bool overflow = false;
    table.texts.reserve(rows);
    table.values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            const int f = fields[i];
            if (!isAmountColumn(cols[f])) {
                texts << source.text(r, f);
                values << QVariant();
                continue;
            }
            const fb::Decimal v = source.amount(r, f);
            try {
                sums[i] = sums[i] + v;
            } catch (const std::overflow_error &) {
                // One flag serves the whole sheet: an overflow in a single column empties the
                // total text of every amount column, so no total appears that lacks some rows.
                overflow = true;
            }
            if (v.value == 0) {
                // The report's mask prints a zero as a blank.
                texts << QString();
                values << QVariant();
                continue;
            }
            // The widest amount decides for the column: 5.00 and 12.50 need 0 and 1 decimals, so
            // the column shows 1. That is why the number formats are built only after the row
            // loop.
            decimals[i] = qMax(decimals[i], shownDecimals(v));
            texts << printvalues::amountText(v);
            values << (v.scale == 0 ? QVariant(v.value) : QVariant(v.toDouble()));
        }
        table.texts.append(texts);
        table.values.append(values);
    }
    int firstAmount = -1;
    for (int i = 0; i < fields.size(); ++i) {
        const bool amount = isAmountColumn(cols[fields[i]]);
        table.numberFormats << (amount ? tableexport::amountNumberFormat(decimals[i]) : QString());
        if (!amount)
            continue;
        if (firstAmount < 0)
            firstAmount = i;
        table.sums.append({i, overflow ? QString() : sums[i].toString()});
    }
    // The total's caption stands in the column before the first amount column.
    if (firstAmount > 0) {
        table.sumCaption = totalCaption(heading.reportId);
        table.sumCaptionColumn = firstAmount - 1;
    }
    QString error;
    if (!tableexport::writeXlsx(path, table, heading.reportName, &error)) {
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

} // namespace reportexport
