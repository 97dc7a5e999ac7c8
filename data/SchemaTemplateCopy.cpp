/*
 * Attaches a database object to a private copy of the template and ties the copy's folder to this
 * object's lifetime.
 */
#include "data/SchemaTemplateCopy.h"

#include "data/fb/DbError.h"

#include <QFile>
#include <QTemporaryDir>

SchemaTemplateCopy::SchemaTemplateCopy() = default;

SchemaTemplateCopy::~SchemaTemplateCopy() = default;

void SchemaTemplateCopy::attach(fb::Attachment &db, const QString &templateFile, const fb::Credentials &credentials)
{
    release(db);
    auto dir = std::make_unique<QTemporaryDir>(); // 0700: the copy is this user's alone
    const QString copy = dir->filePath(QStringLiteral("System.gdb"));
    if (!dir->isValid() || !QFile::copy(templateFile, copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        throw fb::DbError(QStringLiteral("فايل ") + templateFile + QStringLiteral(" قابل خواندن نيست"),
                          QStringLiteral("schema template"));
    // Kept only once the copy is ready; on the throw above, the local pointer removes the folder.
    dir_ = std::move(dir);
    db.attach(copy, credentials);
}

void SchemaTemplateCopy::release(fb::Attachment &db)
{
    if (db.isAttached())
        db.detach();
    // Comes after the detach, so the engine has let go of the file before its folder is deleted.
    dir_.reset();
}
