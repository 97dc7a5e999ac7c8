/*
 * Gives the process one engine root and builds databases on it. Both writeWithoutSync() and
 * TempDatabase call prepareTestEngine() first, so callers need no set-up of their own.
 */
#include "tests/common/FbTestSupport.h"

#include "data/fb/Engine.h"

#include <QDir>
#include <ibase.h>
#include <stdexcept>

namespace testsupport {

void prepareTestEngine()
{
    // Static, so the folder is made on the first call and stays until the process exits.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/pel-fbroot-XXXXXX"));
    if (!root.isValid())
        throw std::runtime_error("no temporary folder for the engine root");
    fb::prepareEngine(root.path());
}

void writeWithoutSync(const QString &path)
{
    prepareTestEngine();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // After the version byte each item is a tag, a length and its value: the file name flag has
    // length 0, forced writes have length 1 and value 0.
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    dpb.append(char(isc_dpb_force_write));
    dpb.append(char(1));
    dpb.append(char(0));
    const QByteArray name = path.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    if (isc_attach_database(st, short(name.size()), name.constData(), &h, short(dpb.size()), dpb.constData()))
        throw std::runtime_error("cannot switch forced writes off");
    isc_detach_database(st, &h);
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
    // Runs before the members are destroyed, so the database is detached before its folder goes.
    // An exception must not leave a destructor.
    try {
        db_->detach();
    } catch (...) {
    }
}

} // namespace testsupport
