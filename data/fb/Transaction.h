#pragma once
#include <QString>
#include <type_traits>

namespace fb {

class Attachment;

// Explicit transaction parameters.
struct TransactionOptions {
    enum class Isolation { ReadCommitted, Snapshot };
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    // Lock waiting: 0 = no wait (a busy row fails at once),
    // > 0 = wait at most that many seconds, < 0 = wait without limit.
    int lockTimeoutSeconds = 0;

    // The update transaction: read committed (record versions), no wait, so a
    // busy lock row fails at once and the caller retries.
    static TransactionOptions update(int lockTimeoutSeconds = 0);
    // Default read-write, read committed, no wait: each post or statement of a
    // direct-mode table is committed at once in one of these.
    static TransactionOptions readWrite();
    // Browsing and reports: read-only, read committed.
    static TransactionOptions readOnlyCommitted();
    // One consistent view (reports over several statements), read-only by default.
    static TransactionOptions snapshot(bool readOnly = true);
};

// One transaction handle that can be started and ended many times.
// A transaction still active when the object dies is rolled back.
class Transaction {
public:
    explicit Transaction(Attachment &db, TransactionOptions options = TransactionOptions::readWrite());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();          // throws DbError when already active
    void commit();         // ends it
    void commitRetaining(); // commits and keeps it active (cursors stay open)
    void rollback();       // ends it; does nothing when not active
    bool isActive() const { return handle_ != 0; }
    // Starts it when it is not active.
    void ensureStarted();

    const TransactionOptions &options() const { return options_; }
    void setOptions(const TransactionOptions &o); // only while not active
    Attachment &attachment() { return db_; }
    unsigned int *handle() { return &handle_; }

private:
    Attachment &db_;
    TransactionOptions options_;
    unsigned int handle_ = 0;
};

// Runs `work` in a new transaction with `options`, commits when it returns,
// rolls back when it throws (and rethrows).
template <typename F>
auto inTransaction(Attachment &db, const TransactionOptions &options, F &&work)
{
    Transaction tr(db, options);
    tr.start();
    if constexpr (std::is_void_v<decltype(work(tr))>) {
        work(tr);
        tr.commit();
    } else {
        auto result = work(tr);
        tr.commit();
        return result;
    }
}

} // namespace fb
