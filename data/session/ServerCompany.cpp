/*
 * Turns a typed server connection string into a row of the workstation's database list. The
 * functions share no state: check() tests the text with connectionRefusal() before it connects and
 * reads the company's name, entry() builds the row, and add() compares that row with the saved
 * list before writing it. Refusals travel back as message text, with an empty string meaning that
 * nothing was refused.
 */
#include "data/session/ServerCompany.h"

#include "data/DbErrorMessages.h"
#include "data/fb/DbError.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/session/DatabaseLocation.h"

#include <QFileInfo>

namespace ServerCompany {

QString connectionRefusal(const QString &connection)
{
    const DatabaseLocation loc = DatabaseLocation::parse(connection.trimmed());
    // All three conditions must hold: a path that does not begin with '/' is refused here, before
    // any connection is tried.
    if (loc.viaServer && loc.valid && loc.path.startsWith(u'/'))
        return {};
    return QStringLiteral("مسير بانك اطلاعاتي شبكه صحيح نيست، آن را به صورت server:/path يا server/port:/path وارد نمائيد");
}

Checked check(const QString &connection, const fb::Credentials &credentials)
{
    Checked out;
    out.message = connectionRefusal(connection);
    if (!out.message.isEmpty())
        return out;
    fb::Attachment db;
    try {
        db.attach(connection.trimmed(), credentials);
    } catch (const fb::DbError &e) {
        const QString why = ConnectFailureSentence(e);
        fb::logDbError(e, why);
        out.message = QStringLiteral("امكان اتصال به بانک اطلاعاتي وجود ندارد !") + u'\n' + why;
        return out;
    }
    try {
        out.companyName = fb::queryValue(db, QStringLiteral("Select F_Nam1 From Company")).toString().trimmed();
        // Set only once the query has returned, so a database that connects but cannot answer it
        // stays refused. An empty company name still counts as success.
        out.ok = true;
    } catch (const fb::DbError &) {
        out.message = QStringLiteral("اين بانك اطلاعاتي، بانك اطلاعاتي شركت نيست يا كاربر برنامه به آن دسترسي ندارد");
    }
    // The answer in out is already settled, so a failing detach must not replace it.
    try {
        db.detach();
    } catch (const fb::DbError &) {
    }
    return out;
}

RegistryRow entry(const QString &connection, const QString &label)
{
    const DatabaseLocation loc = DatabaseLocation::parse(connection.trimmed());
    RegistryRow r;
    // The prefix takes 3 of the 30 characters, leaving 27 for the file name: /srv/Data/acme.gdb
    // gives N~TACME.
    r.SNam = (QStringLiteral("N~T") + QFileInfo(loc.path).completeBaseName().toUpper()).left(30);
    r.SLabel = label.trimmed().left(50);
    r.Path = connection.trimmed();
    return r;
}

QString defaultLabel(const QString &companyName)
{
    return companyName.trimmed() + QStringLiteral(" ( شبكه )");
}

QString add(const QString &registryFile, const RegistryRow &row)
{
    DatabaseRegistry registry;
    registry.load(registryFile);
    if (row.SLabel.isEmpty())
        return QStringLiteral("نام بانك اطلاعاتي مشخص نشده است");
    // Listed values are trimmed here, but row's are compared as they come, so they must be trimmed
    // already, as entry() does. The comparison is case-sensitive.
    for (const RegistryRow &r : std::as_const(registry.rows())) {
        if (r.Path.trimmed() == row.Path)
            return QStringLiteral("اين بانك اطلاعاتي با نام ") + r.SLabel.trimmed()
                   + QStringLiteral(" در فهرست بانكهاي اطلاعاتي وجود دارد");
        if (r.SLabel.trimmed() == row.SLabel)
            return QStringLiteral("نام ") + row.SLabel + QStringLiteral(" در فهرست بانكهاي اطلاعاتي وجود دارد، نام ديگري انتخاب نمائيد");
    }
    registry.append(row);
    QString error;
    if (!registry.save(&error))
        return error;
    return {};
}

QStringList knownConnections(const DatabaseRegistry &registry)
{
    QStringList out;
    // Repeated paths are dropped after trimming and the first one stays, so the result follows the
    // order of the list.
    for (const RegistryRow &r : registry.rows())
        if (!r.Path.trimmed().isEmpty() && DatabaseLocation::parse(r.Path).viaServer && !out.contains(r.Path.trimmed()))
            out.append(r.Path.trimmed());
    return out;
}

} // namespace ServerCompany
