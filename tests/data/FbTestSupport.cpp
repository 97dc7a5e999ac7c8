/*
 * Prepares the database engine with a temporary root folder and gives tests scratch databases that
 * are detached and removed with their object.
 */
#include "tests/data/FbTestSupport.h"

#include "data/fb/Engine.h"

#include <QDir>
#include <stdexcept>

namespace testsupport {

void prepareTestEngine()
{
    // Static, so the process keeps one root from the first call until it exits.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/pel-fbroot-XXXXXX"));
    if (!root.isValid())
        throw std::runtime_error("no temporary folder for the engine root");
    fb::prepareEngine(root.path());
}

TempDatabase::TempDatabase(const QString &name)
{
    prepareTestEngine();
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.path() + u'/' + name + QStringLiteral(".fdb");
    db_ = std::make_unique<fb::Attachment>();
    db_->create(path_, {}, false); // a scratch file: no need to wait for the disk
}

TempDatabase::~TempDatabase()
{
    // An exception leaving a destructor would end the test program, so a failed detach is
    // swallowed.
    try {
        db_->detach();
    } catch (...) {
    }
}

} // namespace testsupport
