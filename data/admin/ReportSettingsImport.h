#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Attachment;
}

// The report layouts of the seed file ReportSettings.Ini, imported into
// RPTSETTINGS of a new company database.
//
// The file has one section per report: "[" + report key + "]"; in a section
// a line starting with "Tag" gives the layout slot (its last character, a
// digit); every other line is a layout line, kept in XMEMO in order. A
// section whose report already has a row of slot 0 is skipped, as are lines
// before the first section.
namespace ReportSettingsImport {

struct Layout {
    QString label;
    int tag = 0;
    QStringList lines;
};

// The layouts the file's text gives, in order. A "Tag" line whose last
// character is not a digit makes the text unusable: false with that line in *badLine.
bool parse(const QString &text, std::vector<Layout> *layouts, QString *badLine = nullptr);

// Replaces every RPTSETTINGS row by the layouts of the file (one committed
// transaction). Throws fb::DbError; false with a Persian message in *error
// when the file cannot be read or used.
bool importFile(fb::Attachment &db, const QString &iniPath, QString *error);

} // namespace ReportSettingsImport
