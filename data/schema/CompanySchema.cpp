/*
 * Locates the files a company database is made from, creates such a database by running a script
 * on it, and names the voucher triggers.
 */
#include "data/schema/CompanySchema.h"

#include "data/fb/ScriptRunner.h"

#include "shell/AppPaths.h"

namespace schema {

QString companyScriptPath()
{
    // The name is appended without a separator, so programDir() has to end in one.
    return AppPaths::programDir() + QStringLiteral("company.sql");
}

QString schemaTemplatePath()
{
    return AppPaths::programDir() + QStringLiteral("System.gdb");
}

void createCompanyDatabase(fb::Attachment &db, const QString &connectionString, const QString &scriptPath,
                           const fb::Credentials &credentials, const fb::ScriptProgress &progress)
{
    db.create(connectionString, credentials);
    fb::runScriptFile(db, scriptPath, progress);
}

QStringList voucherTriggers()
{
    return {QStringLiteral("SANAD_SHOM_I"), QStringLiteral("SANAD_SHOM_I2"), QStringLiteral("SANAD_SHOM_U"),
            QStringLiteral("SANAD_AFTER_POST"), QStringLiteral("SANAD_SHOM_D")};
}

} // namespace schema
