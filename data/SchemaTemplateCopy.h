#pragma once
// The schema template read without writing it. The engine writes into every
// database it attaches (its header at least), and the installed template is
// shared by every user of the machine (root's under /usr/local): a private
// copy in a temporary folder is attached instead, and removed afterwards.
#include "data/fb/Attachment.h"

#include <QString>
#include <memory>

class QTemporaryDir;

class SchemaTemplateCopy {
public:
    SchemaTemplateCopy();
    ~SchemaTemplateCopy();
    SchemaTemplateCopy(const SchemaTemplateCopy &) = delete;
    SchemaTemplateCopy &operator=(const SchemaTemplateCopy &) = delete;

    // Copies `templateFile` and attaches `db` (embedded) to the copy. Throws
    // fb::DbError with a Persian message naming the template when it cannot
    // be copied, and the engine's error when the copy cannot be attached.
    void attach(fb::Attachment &db, const QString &templateFile, const fb::Credentials &credentials);
    // Detaches `db` when attached and removes the copy.
    void release(fb::Attachment &db);

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
