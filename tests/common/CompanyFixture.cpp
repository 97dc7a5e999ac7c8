/*
 * Copies the built template twice into a temporary folder, once as the company database and once
 * as the data module's template, and turns forced writes off on both. Statements and data modules
 * then connect through connectionString(), which reads the process-wide server address at each
 * call, so serveCompaniesThrough() affects only connections made after it. OpenCompany adds the
 * fiscal year row before its data module connects and opens the tables.
 */
#include "tests/common/CompanyFixture.h"

#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

QString templateFile() { return buildDir() + QStringLiteral("/app/System.gdb"); }

namespace {
QString servingAddress;
fb::Credentials servingAdmin;
} // namespace

void serveCompaniesThrough(const QString &address, const fb::Credentials &admin)
{
    servingAddress = address;
    // Without a server the credentials are cleared too, so none are left over for the embedded
    // engine.
    servingAdmin = address.isEmpty() ? fb::Credentials() : admin;
}

QString TempCompany::connectionString() const
{
    // For example "host/3050" and "/tmp/x/company.fdb" give "host/3050:/tmp/x/company.fdb".
    return servingAddress.isEmpty() ? path_ : servingAddress + u':' + path_;
}

TempCompany::TempCompany(const QString &name)
{
    const QString source = templateFile();
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.path() + u'/' + name + QStringLiteral(".fdb");
    templatePath_ = dir_.path() + QStringLiteral("/System.gdb");
    if (!QFile::copy(source, path_) || !QFile::copy(source, templatePath_))
        throw std::runtime_error("cannot copy the schema template (is the build complete?)");
    // QFile::copy carries the source's permissions over, so a read-only template would give copies
    // that cannot be written.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(templatePath_, QFile::ReadOwner | QFile::WriteOwner);
    writeWithoutSync(path_);
    writeWithoutSync(templatePath_);
}

void TempCompany::execute(const QString &sql, const QVariantList &params) const
{
    fb::Attachment db;
    db.attach(connectionString(), servingAdmin);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                      [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, params); });
    db.detach();
}

void TempCompany::executeAll(const QStringList &statements) const
{
    fb::Attachment db;
    db.attach(connectionString(), servingAdmin);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        for (const QString &sql : statements)
            fb::executeSql(db, tr, sql, {});
    });
    db.detach();
}

void TempCompany::addFiscalYear(int year, int sdat, int edat) const
{
    // Dates are numbers of the form year * 10000 + month * 100 + day: 1403/12/30 is 14031230.
    execute(QStringLiteral("INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (?, ?, ?, 'N')"),
            {year, sdat, edat});
}

std::unique_ptr<DataModule> TempCompany::makeDataModule() const
{
    auto dm = std::make_unique<DataModule>();
    dm->TemplatePath = templatePath_;
    dm->Credentials = servingAdmin;
    dm->Connect(connectionString());
    return dm;
}

OpenCompany::OpenCompany()
{
    company_.addFiscalYear(1403, 14030101, 14031230);
    dm_ = company_.makeDataModule();
    // Session() outlives a single fixture, so it is reset before the year is set.
    Session() = SessionIdentity();
    Session().Label_Year = QStringLiteral("1403");
    if (!dm_->openWorkingTables())
        throw std::runtime_error("the company's tables did not open");
    dm_->makeYearCurrent(QStringLiteral("1403"));
    dm_->RefreshWorkingDates();
}

// Members go in reverse order: dm_ is destroyed before company_ removes the folder with its
// database.
OpenCompany::~OpenCompany() = default;

} // namespace testsupport
