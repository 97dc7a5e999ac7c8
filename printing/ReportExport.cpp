#include "printing/ReportExport.h"
#include "printing/PrintValues.h"
#include "shell/TableExport.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace reportexport {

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
    // The PDF engine builds each page's content in one large buffer; without
    // this the allocator maps, unmaps and trims those buffers page after page.
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(tuned);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *message = cannotWriteText(path);
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(report.paperMm, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(u"Pelmaraan"_s);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            *message = cannotWriteText(path);
            return false;
        }
        const double scale = PreparedReport::scaleFor(pdf.resolution());
        for (int p = 0; p < report.pageCount(); ++p) {
            if (p > 0)
                pdf.newPage();
            painter.save();
            painter.scale(scale, scale);
            report.paintPage(painter, p);
            painter.restore();
        }
        painter.end();
    }
    if (!file.commit()) {
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

bool writeReportFile(const PreparedReport &report, const QString &path, QString *message)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(report.toFile()) < 0 || !file.commit()) {
        *message = cannotWriteText(path);
        return false;
    }
    return true;
}

bool readReportFile(const QString &path, PreparedReport *report, QString *message)
{
    QFile file(path);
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
    QList<int> fields;
    ExportTable table;
    for (const ColumnSpec &c : columns) {
        if (!c.checked || c.fieldIndex < 0 || c.fieldIndex >= cols.size())
            continue;
        fields << c.fieldIndex;
        table.titles << (c.caption.isEmpty() ? c.label : c.caption);
        const PrintColumn &col = cols[c.fieldIndex];
        const bool amount = col.kind == PrintColumnKind::Amount || FieldPrintTag{col.printTag}.isAmount();
        const bool integer = col.kind == PrintColumnKind::Integer;
        table.numberFormats << (amount ? (col.scale > 0 ? u"#,##0."_s + QString(col.scale, u'0') + u";(#,##0."_s
                                                              + QString(col.scale, u'0') + u")"_s
                                                        : u"#,##0;(#,##0)"_s)
                                       : integer ? u"0"_s : QString());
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
            const bool amount = col.kind == PrintColumnKind::Amount || FieldPrintTag{col.printTag}.isAmount();
            if (amount || col.kind == PrintColumnKind::Integer) {
                const fb::Decimal v = source.amount(r, f);
                texts << v.toString();
                // A spreadsheet number cell is a binary double by the file format;
                // an amount of up to 15 digits keeps its exact decimal text there.
                values << (v.scale == 0 ? QVariant(v.value) : QVariant(v.toDouble()));
            } else {
                texts << source.text(r, f);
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
