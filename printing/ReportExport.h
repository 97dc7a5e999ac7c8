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

QString cannotWriteText(const QString &path);
QString notFoundText();
QString damagedFileText(const QString &path);

} // namespace reportexport
