#include "shell/TableExport.h"

#include <QFile>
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
            for (int i = 1; i <= n; ++i)
                s << "\\cellx" << i * 1800;
            for (const QString &c : r)
                s << "\\pard\\intbl\\rtlpar " << rtfText(c) << "\\cell";
            s << "\\row\n";
        }
        s << "}\n";
        break;
    }
    case ExportKind::Spreadsheet:
        break;
    }
    return out;
}

} // namespace

bool writeXlsx(const QString &path, const ExportTable &t, const QString &sheetName, QString *error)
{
    const QString partial = path + QStringLiteral(".partial");
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
    worksheet_right_to_left(ws);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    QList<lxw_format *> numberFormats;
    for (int c = 0; c < t.numberFormats.size(); ++c) {
        lxw_format *f = nullptr;
        if (!t.numberFormats[c].isEmpty()) {
            f = workbook_add_format(wb);
            format_set_num_format(f, t.numberFormats[c].toUtf8().constData());
        }
        numberFormats.append(f);
    }
    for (int c = 0; c < t.titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), t.titles[c].toUtf8().constData(), bold);
    for (int r = 0; r < t.texts.size(); ++r) {
        for (int c = 0; c < t.texts[r].size(); ++c) {
            const QVariant v = t.values.value(r).value(c);
            const lxw_row_t row = lxw_row_t(r + 1);
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, row, lxw_col_t(c), v.toDouble(), numberFormats.value(c));
                break;
            default:
                if (!t.texts[r][c].isEmpty())
                    worksheet_write_string(ws, row, lxw_col_t(c), t.texts[r][c].toUtf8().constData(), nullptr);
            }
        }
    }
    if (!t.sums.isEmpty() && !t.texts.isEmpty()) {
        // Sum cells: bold, their own background, thin borders in the tool-tip colour.
        const lxw_row_t sumRow = lxw_row_t(t.texts.size() + 1);
        for (const ColumnSum &sum : t.sums) {
            lxw_format *f = workbook_add_format(wb);
            format_set_bold(f);
            format_set_bg_color(f, 0xFFBC9B);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_border_color(f, 0xFFFFE1);
            const QString numberFormat = t.numberFormats.value(sum.column);
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.toUtf8().constData());
            char range[LXW_MAX_CELL_RANGE_LENGTH];
            lxw_rowcol_to_range(range, 1, lxw_col_t(sum.column), sumRow - 1, lxw_col_t(sum.column));
            const QByteArray formula = QByteArray("=SUM(") + range + ')';
            if (sum.exact.isEmpty())
                worksheet_write_formula(ws, sumRow, lxw_col_t(sum.column), formula.constData(), f);
            else
                worksheet_write_formula_num(ws, sumRow, lxw_col_t(sum.column), formula.constData(), f,
                                            sum.exact.toDouble());
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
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
    if (kind == ExportKind::Text || kind == ExportKind::Csv)
        bytes.prepend("\xEF\xBB\xBF"); // so spreadsheet programs read the Persian text as UTF-8
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tableexport
