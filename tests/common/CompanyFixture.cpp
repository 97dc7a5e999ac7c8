#include "tests/common/CompanyFixture.h"

#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <stdexcept>

namespace testsupport {

QString companyScriptPath() { return sourceDir() + QStringLiteral("/data/schema/company.sql"); }

QString pristineCompanyFile()
{
    prepareTestEngine();
    QFile script(companyScriptPath());
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema script not found");
    const QByteArray hash = QCryptographicHash::hash(script.readAll() + "nfw", QCryptographicHash::Sha1).toHex().left(16);
    const QString file = QDir::tempPath() + QStringLiteral("/pel-company-") + QString::fromLatin1(hash)
        + QStringLiteral(".fdb");
    if (QFile::exists(file))
        return file;
    // Test programs run in parallel: one builds, the others wait for it.
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(120000);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the company cache");
    if (QFile::exists(file))
        return file;
    const QString building = file + QStringLiteral(".building");
    QFile::remove(building);
    {
        fb::Attachment db;
        db.create(building, {}, false); // test copies need not wait for the disk
        fb::runScriptFile(db, companyScriptPath());
        db.detach();
    }
    if (!QFile::rename(building, file))
        throw std::runtime_error("cannot place the company cache");
    return file;
}

TempCompany::TempCompany(const QString &name)
{
    const QString source = pristineCompanyFile();
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.path() + u'/' + name + QStringLiteral(".fdb");
    templatePath_ = dir_.path() + QStringLiteral("/System.gdb");
    if (!QFile::copy(source, path_) || !QFile::copy(source, templatePath_))
        throw std::runtime_error("cannot copy the company database");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(templatePath_, QFile::ReadOwner | QFile::WriteOwner);
}

void TempCompany::execute(const QString &sql, const QVariantList &params) const
{
    fb::Attachment db;
    db.attach(path_);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                      [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, params); });
    db.detach();
}

void TempCompany::addFiscalYear(int year, int sdat, int edat) const
{
    execute(QStringLiteral("INSERT INTO SAL_MALI (SAL, SDAT, EDAT, LOCKED) VALUES (?, ?, ?, 'N')"),
            {year, sdat, edat});
}

std::unique_ptr<TDM> TempCompany::makeDataModule() const
{
    auto dm = std::make_unique<TDM>();
    dm->TemplatePath = templatePath_;
    dm->Connect(path_);
    return dm;
}

OpenCompany::OpenCompany()
{
    company_.addFiscalYear(1403, 14030101, 14031230);
    dm_ = company_.makeDataModule();
    Session() = SessionIdentity();
    Session().Label_Year = QStringLiteral("1403");
    if (!dm_->act_db())
        throw std::runtime_error("the company's tables did not open");
    dm_->ChangeSal(QStringLiteral("1403"));
    dm_->RefreshWorkingDates();
}

OpenCompany::~OpenCompany() = default;

} // namespace testsupport
