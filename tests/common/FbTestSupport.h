#pragma once
// Shared fixture for database tests: a fresh embedded database in a
// temporary folder, created with the program's own engine set-up.
#include "data/fb/Attachment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Prepares this process's engine root (once) in a temporary folder.
void prepareTestEngine();

// Test databases write without waiting for the disk (each commit would
// otherwise sync); the flag lives in the file's header. Throws when the file
// cannot be opened.
void writeWithoutSync(const QString &path);

class TempDatabase {
public:
    // Creates "<tmp>/<name>.fdb" and attaches to it.
    explicit TempDatabase(const QString &name = QStringLiteral("test"));
    ~TempDatabase();

    fb::Attachment &db() { return *db_; }
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<fb::Attachment> db_;
};

} // namespace testsupport

#include <ostream>
// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
