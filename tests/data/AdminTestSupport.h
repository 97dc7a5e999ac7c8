#pragma once
// Folders and company databases for the tests of the database administration.
#include "data/admin/AdminContext.h"
#include "data/admin/CompanyCreator.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A working folder with its Data/ folder in a temporary folder; the program
// folder is the build's (System.gdb, company.sql).
class AdminFolders {
public:
    AdminFolders();
    AdminContext ctx;
    QString root() const { return dir_.path(); }
    // A new empty folder under the root.
    QString folder(const QString &name) const;

private:
    QTemporaryDir dir_;
};

// Makes Data/<shortName>.gdb from the schema template: a small chart,
// `vouchers` balanced vouchers of two rows in fiscal year 1403, and the
// supervisor with `password`; registers it under `label` in Databases.xml.
void addCompany(const AdminContext &ctx, const QString &shortName, const QString &label, int vouchers,
                const QString &password);

// A request for an empty company: fiscal year 1403, the supervisor with `password`.
CreateRequest emptyCompanyRequest(const QString &name, const QString &fileName, const QString &password = QStringLiteral("secret"));

} // namespace testsupport
