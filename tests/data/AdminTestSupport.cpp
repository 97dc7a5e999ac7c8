/*
 * Builds the folders and company databases that administration tests start from. AdminFolders
 * makes a temporary work folder and fills the context with its paths; addCompany() takes such a
 * context, makes the company in a scratch CompanyDb, copies the finished file to where the context
 * wants it and then registers it. emptyCompanyRequest() only fills in a request and touches no
 * disk.
 */
#include "tests/data/AdminTestSupport.h"

#include "data/SessionIdentity.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/UserPasswords.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/data/SchemaTestSupport.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

// The work folder is removed with this object, so paths taken from `ctx` must not outlive it.
AdminFolders::AdminFolders()
{
    prepareTestEngine();
    ctx.workDir = dir_.path() + QStringLiteral("/work");
    ctx.dataDir = ctx.workDir + QStringLiteral("/Data");
    ctx.programDir = buildDir() + QStringLiteral("/app");
    ctx.workingDate = 14030512;
    QDir().mkpath(ctx.dataDir);
}

CreateRequest emptyCompanyRequest(const QString &name, const QString &fileName, const QString &password)
{
    CreateRequest r;
    r.name = name;
    r.yearText = QStringLiteral("1403");
    r.user = SupervisorName();
    r.password = password;
    r.fileName = fileName;
    return r;
}

QString AdminFolders::folder(const QString &name) const
{
    const QString f = dir_.path() + u'/' + name;
    QDir().mkpath(f);
    return f;
}

void addCompany(const AdminContext &ctx, const QString &shortName, const QString &label, int vouchers,
                const QString &password)
{
    {
        CompanyDb c;
        c.addChart();
        c.exec(QStringLiteral("INSERT INTO SAL_MALI (SAL, SDAT, EDAT, DEFA, LOCKED) VALUES (1403, 14030101, 14031230, '*', 'N')"));
        c.exec(QStringLiteral("UPDATE COMPANY SET F_NAM1 = ?"), {label});
        c.exec(QStringLiteral("UPDATE USERS SET P_WORD = ? WHERE U_NAME = ?"),
               {UserPasswords::StorePasswordHash(password), SupervisorName()});
        for (int i = 0; i < vouchers; ++i) {
            // Days run from 1 to 28 and start again: `i` 27 is dated 14030128 and `i` 28 is dated
            // 14030101.
            const int code = c.addVoucher(1403, 14030101 + (i % 28));
            // The fraction is padded to two digits: `i` 5 gives 1005.05 and `i` 123 gives 1123.23.
            // Both rows take the same amount, which balances the voucher.
            const QString amount = QStringLiteral("%1.%2").arg(1000 + i).arg(i % 100, 2, 10, QChar(u'0'));
            c.addRow(code, 1, 1101, QVariant::fromValue(*fb::Decimal::parse(amount)), QVariant(), QStringLiteral("بدهکار %1").arg(i));
            c.addRow(code, 2, 1102, QVariant(), QVariant::fromValue(*fb::Decimal::parse(amount)), QStringLiteral("بستانکار %1").arg(i));
        }
        // Detached first, so that the file is copied when this connection no longer holds it.
        c.db().detach();
        // QFile::copy() does not overwrite, so a short name already used in this context ends
        // here.
        if (!QFile::copy(c.path(), ctx.databaseFile(shortName)))
            throw std::runtime_error("cannot place the company database");
        QFile::setPermissions(ctx.databaseFile(shortName), QFile::ReadOwner | QFile::WriteOwner);
    }
    DatabaseRegistry reg;
    // Rows of companies added earlier are loaded first, so that save() writes them back together
    // with the new one.
    reg.load(ctx.registryFile());
    RegistryRow row;
    row.SNam = shortName;
    row.SLabel = label;
    row.Year = 1403;
    row.hasYear = true;
    reg.append(row);
    if (!reg.save())
        throw std::runtime_error("cannot write Databases.xml");
}

} // namespace testsupport
