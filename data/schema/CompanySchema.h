#pragma once
#include "data/fb/Attachment.h"
#include "data/fb/ScriptRunner.h"

#include <QString>
#include <QStringList>

namespace schema {

// The company schema script in the program's files folder ("company.sql";
// the build copies it there next to the schema template "System.gdb", an
// installation puts both under share/pelmaraan).
QString companyScriptPath();
QString schemaTemplatePath();

// Creates a company database at `connectionString` (a local path or
// "host:/path") and builds the whole schema in it from the script at
// `scriptPath`. The attachment stays open on the new database.
// Throws fb::DbError when the database cannot be created and
// fb::ScriptError when the script fails; `progress` may stop the script
// (fb::ScriptStopped), leaving the half-made database to the caller.
void createCompanyDatabase(fb::Attachment &db, const QString &connectionString,
                           const QString &scriptPath = companyScriptPath(),
                           const fb::Credentials &credentials = {}, const fb::ScriptProgress &progress = {});

// The voucher header triggers that keep serials, reference numbers and the
// balance test; a copy of vouchers that must keep its numbers switches these
// off and on again.
QStringList voucherTriggers();

} // namespace schema
