#pragma once
#include "data/fb/Attachment.h"
#include "data/session/DatabaseRegistry.h"

#include <QString>
#include <QStringList>

// A company that a Firebird server serves, added to this workstation's list
// of databases: the connection string is checked by connecting to it (with
// the workstation's sign-in) and reading the company's name, then a network
// entry is written to Databases.xml: SNam "N~T" and the file's name, the
// label, and the connection string as Path.
namespace ServerCompany {

struct Checked {
    bool ok = false;
    QString message;     // the Persian refusal when !ok
    QString companyName; // COMPANY.F_NAM1, trimmed
};

// Refusal of a text that is not "host:/path" or "host/port:/path"; empty when it is one.
QString connectionRefusal(const QString &connection);
// Connects, reads the company's name and lets go.
Checked check(const QString &connection, const fb::Credentials &credentials);

// The list entry: "N~T" + the file's name without its extension, in capitals.
RegistryRow entry(const QString &connection, const QString &label);
// The label a checked company gets when none is typed: its name and " ( شبكه )".
QString defaultLabel(const QString &companyName);

// Adds the entry to the list in `registryFile`; empty on success, else the
// Persian refusal (a path or a label already listed, a file not written).
QString add(const QString &registryFile, const RegistryRow &row);

// Connection strings to pick from: those of the list's network entries.
QStringList knownConnections(const DatabaseRegistry &registry);

} // namespace ServerCompany
