#pragma once
#include <QString>

class PelGrid;

// Per-user grid layouts: one file per grid and variant in the user's folder
// (working folder + "User_" + user name), holding the grid's column
// collection. Messages go through the shared message dialog; a refusal ends
// with the silent abort.
namespace gridlayouts {

// The user's folder, with a trailing '/'.
QString userFolder(const QString &userName);
// Creates the folder when missing; on failure shows the folder message and
// aborts silently.
QString ensureUserFolder(const QString &userName);
// The file of a layout in the user's folder. The name may start with a
// backslash or a slash; only its last part is used.
QString layoutFile(const QString &userName, const QString &fileName);

// Writes the grid's columns to the layout file and shows the notice naming
// `statusUser` (the user shown in the status bar); when the file is not
// there afterwards, shows the failure and aborts silently.
void saveLayout(const PelGrid *grid, const QString &userName, const QString &fileName, const QString &statusUser);
// Reads the layout file into the grid's columns when it exists; false (and
// the designed columns stay) otherwise.
bool loadLayout(PelGrid *grid, const QString &userName, const QString &fileName);
// What a delete tells the user: the layout was deleted, or there was none
// (with the kind of that message).
struct DeleteNotices {
    QString deleted;
    QString missing;
    int missingKind;
};
// The main window's own delete (the voucher window's layouts).
extern const DeleteNotices ColumnLayoutNotices;
// The report windows and detail views: both are notices naming the report.
extern const DeleteNotices ReportLayoutNotices;

// Deletes a saved layout: "layout deleted" or "no saved layout".
void deleteLayout(const QString &userName, const QString &xFile, const DeleteNotices &notices = ColumnLayoutNotices);

QString folderFailureMessage(const QString &folder);

} // namespace gridlayouts
