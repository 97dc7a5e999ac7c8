/*
 * Turns an ExportTable into a file of the chosen kind. For the plain kinds write has textOf build
 * the whole content in memory and puts it straight into the file. The spreadsheet kind goes
 * through writeXlsx to writeXlsxBook, which fills one workbook with addSheet for each sheet, saves
 * it under a temporary name and then renames it. The cell formats belong to the workbook and last
 * until workbook_close, so they are never freed here.
 */
#include "shell/TableExport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <xlsxwriter.h>

namespace tableexport {

const QList<ExportKindInfo> &kinds()
{
    static const QList<ExportKindInfo> k{
        {ExportKind::Text, QStringLiteral("txt"), QStringLiteral("متن (*.txt)")},
        {ExportKind::Csv, QStringLiteral("csv"), QStringLiteral("مقادير جدا شده با کاما (*.csv)")},
        {ExportKind::Html, QStringLiteral("htm"), QStringLiteral("HTML (*.htm)")},
        {ExportKind::Rtf, QStringLiteral("rtf"), QStringLiteral("Rich Text (*.rtf)")},
        {ExportKind::Spreadsheet, QStringLiteral("xlsx"), QStringLiteral("صفحه گسترده (*.xlsx)")},
    };
    return k;
}

// The part after the semicolon is for negatives. With 1 decimal the result is "#,##0.0;(#,##0.0)";
// with 0 or fewer the point is left out too: "#,##0;(#,##0)".
QString amountNumberFormat(int decimals)
{
    const QString d = decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
    return QStringLiteral("#,##0") + d + QStringLiteral(";(#,##0") + d + QLatin1Char(')');
}

// Only the same extension counts: "a.XLSX" stays as it is for "xlsx", while "a.txt" becomes
// "a.txt.xlsx".
QString withExtension(const QString &fileName, const QString &extension)
{
    if (fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + QLatin1Char('.') + extension;
}

namespace {

QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // as well: 5" pipe becomes "5"" pipe".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString rtfText(const QString &s)
{
    QString out;
    for (const QChar ch : s) {
        const ushort u = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            out += QLatin1Char('\\') + ch;
        else if (u < 128)
            out += ch;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

QString textOf(ExportKind kind, const ExportTable &t)
{
    QString out;
    QTextStream s(&out);
    // The titles lead as an ordinary row; the HTML branch does not use this because its titles
    // need th cells.
    auto allRows = [&t]() {
        QList<QStringList> rows{t.titles};
        rows += t.texts;
        return rows;
    };
    switch (kind) {
    case ExportKind::Text:
        for (const QStringList &r : allRows())
            s << r.join(QLatin1Char('\t')) << "\r\n";
        break;
    case ExportKind::Csv:
        for (const QStringList &r : allRows()) {
            QStringList f;
            for (const QString &c : r)
                f << csvField(c);
            s << f.join(QLatin1Char(',')) << "\r\n";
        }
        break;
    case ExportKind::Html:
        s << "<html><head><meta charset=\"utf-8\"></head><body dir=\"rtl\"><table border=\"1\">\n<tr>";
        for (const QString &h : t.titles)
            s << "<th>" << h.toHtmlEscaped() << "</th>";
        s << "</tr>\n";
        for (const QStringList &r : t.texts) {
            s << "<tr>";
            for (const QString &c : r)
                s << "<td>" << c.toHtmlEscaped() << "</td>";
            s << "</tr>\n";
        }
        s << "</table></body></html>\n";
        break;
    case ExportKind::Rtf: {
        s << "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil Noto Sans Arabic;}}\n";
        const int n = t.titles.size();
        for (const QStringList &r : allRows()) {
            s << "\\trowd\\rtlrow";
            // Each row declares its cells again by their right edges in twips: three columns end
            // at 1800, 3600 and 5400. The count comes from the titles, so the rows should have as
            // many texts.
            for (int i = 1; i <= n; ++i)
                s << "\\cellx" << i * 1800;
            for (const QString &c : r)
                s << "\\pard\\intbl\\rtlpar " << rtfText(c) << "\\cell";
            s << "\\row\n";
        }
        s << "}\n";
        break;
    }
    // write sends this kind to writeXlsx before textOf is reached.
    case ExportKind::Spreadsheet:
        break;
    }
    return out;
}

} // namespace

namespace {

// Colours of the main window's export (RGB).
constexpr lxw_color_t HeaderBackground = 0x80FF80;
constexpr lxw_color_t TitleBackground = 0xB3FFFF;
constexpr lxw_color_t SumBackground = 0xFFBC9B;
constexpr lxw_color_t SumBorder = 0xFFFFE1; // the tool-tip background

// Every call adds another format to the workbook, so addSheet makes the data formats once per
// column and not per cell.
lxw_format *cellFormat(lxw_workbook *wb, bool bold, lxw_color_t background, bool bordered,
                       const QString &numberFormat = {})
{
    lxw_format *f = workbook_add_format(wb);
    if (bold)
        format_set_bold(f);
    if (background != LXW_COLOR_UNSET)
        format_set_bg_color(f, background);
    if (bordered)
        format_set_border(f, LXW_BORDER_THIN);
    if (!numberFormat.isEmpty())
        format_set_num_format(f, numberFormat.toUtf8().constData());
    return f;
}

} // namespace

namespace {

// One sheet of the table `t` in the workbook.
void addSheet(lxw_workbook *wb, const QString &sheetName, const ExportTable &t)
{
    // A sheet's name holds none of []:*?/\ and at most 31 characters.
    QString safeName = sheetName;
    safeName.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral(" "));
    // Cutting comes after trimming. A name with nothing left, such as "/", is passed as null and
    // the library then numbers the sheet itself.
    const QByteArray name = safeName.trimmed().left(31).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
    worksheet_right_to_left(ws);
    // The header's presence decides the look, not its text: an empty header still gets its row and
    // the styling, only no cell is written for it.
    const bool styled = t.header.has_value();
    // Rows count from 0 here. Two title lines take rows 0 and 1, row 2 stays blank and top is 3;
    // with a header the titles are then in row 4 and the data starts in row 5.
    const lxw_row_t top = t.titleLines.isEmpty() ? 0 : lxw_row_t(t.titleLines.size() + 1);
    const lxw_row_t titleRow = top + (styled ? 1 : 0), firstRow = titleRow + 1;
    if (!t.titleLines.isEmpty()) {
        lxw_format *bold = cellFormat(wb, true, LXW_COLOR_UNSET, false);
        for (int i = 0; i < t.titleLines.size(); ++i)
            worksheet_write_string(ws, lxw_row_t(i), 0, t.titleLines[i].toUtf8().constData(), bold);
    }
    const int columns = int(t.titles.size());
    if (styled && !t.header->isEmpty())
        worksheet_write_string(ws, top, 0, t.header->toUtf8().constData(),
                               cellFormat(wb, true, HeaderBackground, false));
    lxw_format *titleFormat = cellFormat(wb, true, styled ? TitleBackground : LXW_COLOR_UNSET, styled);
    QList<lxw_format *> dataFormats;
    for (int c = 0; c < columns; ++c) {
        const QString numberFormat = t.numberFormats.value(c);
        dataFormats.append(styled || !numberFormat.isEmpty() ? cellFormat(wb, false, LXW_COLOR_UNSET, styled, numberFormat)
                                                             : nullptr);
    }
    QList<qsizetype> widths(qMax(columns, 0), 0);
    for (int c = 0; c < columns; ++c) {
        worksheet_write_string(ws, titleRow, lxw_col_t(c), t.titles[c].toUtf8().constData(), titleFormat);
        widths[c] = t.titles[c].size();
    }
    for (int r = 0; r < t.texts.size(); ++r) {
        for (int c = 0; c < t.texts[r].size(); ++c) {
            // value() gives an invalid QVariant where values is empty or shorter than texts, and
            // the cell then falls to the text branch below.
            const QVariant v = t.values.value(r).value(c);
            const lxw_row_t row = firstRow + lxw_row_t(r);
            lxw_format *format = dataFormats.value(c);
            if (c < columns)
                widths[c] = qMax(widths[c], t.texts[r][c].size());
            // These types are written as numbers even when the shown text is empty, so a zero
            // displayed as blank still arrives as 0. Other types go out as their shown text.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), format);
                break;
            default:
                // A text cell takes the column's format only in the styled look. There an empty
                // text still gets a blank cell, so that the grid of borders has no gaps.
                if (!t.texts[r][c].isEmpty())
                    worksheet_write_string(ws, row, lxw_col_t(c), t.texts[r][c].toUtf8().constData(),
                                           styled ? format : nullptr);
                else if (styled)
                    worksheet_write_blank(ws, row, lxw_col_t(c), format);
            }
        }
    }
    // Without rows the SUM range would end above its start, so no sum row is written then.
    if (!t.sums.isEmpty() && !t.texts.isEmpty()) {
        const lxw_row_t sumRow = firstRow + lxw_row_t(t.texts.size());
        if (!t.sumCaption.isEmpty())
            worksheet_write_string(ws, sumRow, lxw_col_t(t.sumCaptionColumn), t.sumCaption.toUtf8().constData(),
                                   cellFormat(wb, true, styled ? SumBackground : LXW_COLOR_UNSET, styled));
        for (const ColumnSum &sum : t.sums) {
            lxw_format *f = cellFormat(wb, true, SumBackground, true, t.numberFormats.value(sum.column));
            format_set_border_color(f, SumBorder);
            char range[LXW_MAX_CELL_RANGE_LENGTH];
            // With a header, no title lines and three rows, firstRow is 2 and sumRow is 5; column
            // 1 then gets =SUM(B3:B5).
            lxw_rowcol_to_range(range, firstRow, lxw_col_t(sum.column), sumRow - 1, lxw_col_t(sum.column));
            const QByteArray formula = QByteArray("=SUM(") + range + ')';
            // The exact sum is stored as the formula's result, for programs that show a workbook
            // without recalculating. When it is empty the library stores 0 until the formula is
            // calculated.
            if (sum.exact.isEmpty())
                worksheet_write_formula(ws, sumRow, lxw_col_t(sum.column), formula.constData(), f);
            else
                worksheet_write_formula_num(ws, sumRow, lxw_col_t(sum.column), formula.constData(), f,
                                            sum.exact.toDouble());
            // The plain digits lack separators and parentheses, hence the extra 4. sum.column must
            // be one of the titled columns, since widths has one entry per title.
            widths[sum.column] = qMax(widths[sum.column], sum.exact.size() + 4);
        }
    }
    // Comes after the sums so that they count too. A longest text of 10 characters gives width 12,
    // one of 1 gives 4 and one of 100 gives 60.
    if (styled)
        for (int c = 0; c < columns; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(qBound(qsizetype(4), widths[c] + 2, qsizetype(60))),
                                 nullptr);
}

} // namespace

bool writeXlsx(const QString &path, const ExportTable &t, const QString &sheetName, QString *error)
{
    return writeXlsxBook(path, {{sheetName, t}}, error);
}

bool writeXlsxBook(const QString &path, const QList<XlsxSheet> &sheets, QString *error)
{
    // Kept in the same folder as the target, so the rename below stays within one file system.
    const QString partial = path + QStringLiteral(".partial");
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    for (const XlsxSheet &sheet : sheets)
        addSheet(wb, sheet.name, sheet.table);
    // Writes the file and frees the workbook with its sheets and formats; wb must not be used
    // after this, whatever rc says.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // Replaces an existing file in one step; if it fails, that file stays and only the partial one
    // is removed.
    if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("cannot replace ") + path;
        return false;
    }
    return true;
}

bool write(const QString &path, ExportKind kind, const ExportTable &table, QString *error)
{
    if (kind == ExportKind::Spreadsheet)
        return writeXlsx(path, table, {}, error);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray bytes = textOf(kind, table).toUtf8();
    // HTML names its charset in a meta tag and the RTF text is pure ASCII after rtfText, so
    // neither gets the mark.
    if (kind == ExportKind::Text || kind == ExportKind::Csv)
        bytes.prepend("\xEF\xBB\xBF"); // so spreadsheet programs read the Persian text as UTF-8
    // Catches both -1 and a short write.
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tableexport
