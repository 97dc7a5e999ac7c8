#pragma once
// What the workstations' database user may do in a company that the
// administrator's account owns (a company served by a Firebird server). Every
// workstation command (vouchers, reports, users and rights, fiscal years, the
// maintenance and the repair of a missing table or column at login) needs:
// reading and writing every table and view, running every procedure, the
// generators and exceptions, and the metadata rights the maintenance and the
// login repairs use (creating and altering tables, re-creating views,
// resetting and creating generators). It gets no right on the database itself:
// only the owner and the administrator drop, back up, restore over or replace
// it, and the user cannot pass its rights on.
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

namespace schema {

// The GRANT statements for `user` over every object of `db` that `user` does
// not own itself, and the metadata rights above. Throws fb::DbError when
// `user` is not a plain name or the catalogue cannot be read.
QStringList workstationGrants(fb::Attachment &db, const QString &user);

// Runs workstationGrants() in one transaction, as the owner or the
// administrator. Granting again what is granted changes nothing, so it is run
// after every road that makes a company or restores one.
void grantWorkstationRights(fb::Attachment &db, const QString &user);

} // namespace schema
