#pragma once
#include "data/admin/AdminContext.h"
#include "data/session/DatabaseRegistry.h"

#include <QString>
#include <QStringList>

// A registered company chosen by its caption in an administration dialog
// (repair, delete): the registry row and its database file in the data folder.
struct ChosenCompany {
    DatabaseRegistry registry;
    int index = -1;
    RegistryRow row;
    QString file; // dataDir/<SNam>.gdb, whatever path the row stores

    // Loads Databases.xml and finds `caption`; shows the refusal (no caption,
    // no supervisor name, no list, not registered, a short name that cannot
    // name a file) and returns false.
    bool choose(const AdminContext &ctx, const QString &caption, const QString &supervisorBox);

    // Captions the dialogs offer: every registered database with its list
    // brought up to date with the data folder; `localOnly` leaves out the
    // databases of other machines. Empty with a message when the list is missing.
    static QStringList captions(const AdminContext &ctx, bool localOnly, bool *listMissing = nullptr);
};
