#pragma once
// Where the remembered print settings live: rows of RPTSETTINGS (database
// mode, six slots per report identifier) or the report's section of
// RptSettings.ini (file mode, one layout). XMEMO holds the layout lines as
// UTF-8 text, so Persian captions and keys survive a round trip.
#include "printing/PrintLayoutSettings.h"

#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

namespace printsettings {

// Database mode. Rows are read and written in short transactions; database
// errors come out as fb::DbError.
PrintLayoutSettings load(fb::Attachment &db, const QString &reportId, int slot);
// Stores the slot's row (edited or appended) with its name, and returns the name.
QString save(fb::Attachment &db, const QString &reportId, int slot, const PrintLayoutSettings &settings);
// The six slot names of an identifier, as the slot lists show them.
QStringList slotNames(fb::Attachment &db, const QString &reportId);
// Slots that have a row, with their stored names (the main window's print menu).
QList<QPair<int, QString>> storedSlots(fb::Attachment &db, const QString &reportId);
// false when the slot has no row.
bool deleteSlot(fb::Attachment &db, const QString &reportId, int slot);
// Every row in the export format; the file is replaced only when written whole.
bool exportAll(fb::Attachment &db, const QString &path, QString *message);
// Replaces every row by the file's layouts in one transaction; a damaged
// file changes nothing.
bool importAll(fb::Attachment &db, const QString &path, QString *message);

// The name a slot gets when saved with `title` (the title override, trimmed).
QString slotNameFor(int slot, const QString &title);

// File mode: the identifier's section of an INI file.
PrintLayoutSettings loadFromFile(const QString &iniPath, const QString &reportId);
bool saveToFile(const QString &iniPath, const QString &reportId, const PrintLayoutSettings &settings,
                QString *message);
// The shipped defaults of an identifier: its first section in the seed file
// (same format as the export), file-mode defaults for the rest.
PrintLayoutSettings shippedDefaults(const QString &seedPath, const QString &reportId);

QString exportDoneText();
QString importDoneText();

} // namespace printsettings
