#pragma once
#include "data/admin/AdminContext.h"

#include <QString>
#include <functional>

// Removes a whole company database and its entry in Databases.xml, after the
// supervisor of that database has given its password. A database someone
// else still has open is refused (and the engine would refuse to drop it).
struct DeleteRequest {
    QString caption;    // the chosen database's caption
    QString supervisor; // the supervisor box
    QString password;
};

class CompanyDelete {
public:
    explicit CompanyDelete(AdminContext context);

    // Closes this program's company connection first.
    std::function<void()> closeDatabase;
    // The login's company box forgets the deleted caption.
    std::function<void(const QString &caption)> forgetChoice;

    // True when the database and its entry are gone.
    bool run(const DeleteRequest &request);

private:
    AdminContext ctx_;
};
