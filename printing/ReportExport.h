#pragma once
// Writing a report out: PDF (fonts embedded, text selectable), the
// program's own report file, and a spreadsheet of the printed columns.
// Every writer puts its file in place only when it is complete, so a failed
// write leaves an existing file as it was; failures come back as the
// program's message.
#include "printing/ColumnSpec.h"
#include "printing/PreparedReport.h"
#include "printing/PrintSource.h"

namespace reportexport {

bool writePdf(const PreparedReport &report, const QString &path, QString *message);
bool writeReportFile(const PreparedReport &report, const QString &path, QString *message);
// false with the message for a missing, foreign or damaged file.
bool readReportFile(const QString &path, PreparedReport *report, QString *message);
// The checked columns of `columns` in list order; amounts as number cells
// with a number format, the sheet right to left.
bool writeSpreadsheet(const PrintSource &source, const QList<ColumnSpec> &columns, const QString &title,
                      const QString &path, QString *message);

// What stands above a report's sheet.
struct SheetHeading {
    QString reportId; // names the total row's caption
    QString reportName;
    QString company;
    QStringList period; // the report's range lines
};
// The report as its pages show it: the heading, the column captions, amounts
// as number cells with as many decimals as the column shows (rials without
// any) and separators, a blank where the report prints a blank, and the
// total row of the amount columns under the rows with the report's caption.
bool writeSpreadsheet(const PrintSource &source, const QList<ColumnSpec> &columns, const SheetHeading &heading,
                      const QString &path, QString *message);
// The caption of a report's total row.
QString totalCaption(const QString &reportId);

QString cannotWriteText(const QString &path);
QString notFoundText();
QString damagedFileText(const QString &path);

} // namespace reportexport
