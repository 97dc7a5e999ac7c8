#pragma once
#include <QString>
#include <cstdint>

namespace fb {

// Who signs in. Comes from the installation's settings; the embedded engine
// needs none. Never hold literals of these in code.
struct Credentials {
    QString user;
    QString password;
    QString role;
};

// One connection to a database: "/path" (embedded) or "host:/path",
// "host/port:/path" (server). The connection character set is UTF8.
// Not copyable or movable: transactions and statements keep a reference.
class Attachment {
public:
    Attachment() = default;
    ~Attachment(); // detaches, ignoring errors
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // Both throw DbError. prepareEngine() runs first if it has not yet.
    void attach(const QString &connectionString, const Credentials &credentials = {});
    // New database with page size 8192, default character set UTF8, dialect 3;
    // stays attached afterwards. Forced writes (every page write reaches the
    // disk before the call returns) stay on for real company files; scratch
    // databases may switch them off.
    void create(const QString &connectionString, const Credentials &credentials = {}, bool forcedWrites = true);
    void detach();
    // Removes the attached database file; the attachment ends.
    void dropDatabase();

    bool isAttached() const { return handle_ != 0; }
    // Asks the engine to stop the statement this connection is running: the
    // running call then fails with a cancel (DbError::isCancelled()). Meant
    // for another thread than the one waiting in that call; without a
    // running statement it does nothing.
    void cancelRunningStatement() noexcept;
    QString connectionString() const { return connectionString_; }
    // The fbclient handle (isc_db_handle*), for this layer's own classes.
    unsigned int *handle() { return &handle_; }

private:
    void open(const QString &connectionString, const Credentials &credentials, bool creating, bool forcedWrites);

    unsigned int handle_ = 0;
    QString connectionString_;
};

} // namespace fb
