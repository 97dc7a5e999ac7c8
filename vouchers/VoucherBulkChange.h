#pragma once
// A change of stored vouchers made the way the voucher save makes its own: in
// the data module's update transaction, after taking the voucher lock row of
// the fiscal year (so no other workstation saves, deletes or renumbers a
// voucher of that year in between), committed whole or rolled back whole.
//
//   VoucherBulkChange change(env);
//   const VoucherToolOutcome out = change.run(year, [&](fb::Transaction &tr) {
//       ... statements on tr ...;
//       if (something is wrong) throw VoucherToolRefusal(u"..."_s);   // all rolled back
//   });
//   if (!out.done()) show out.message (kind out.messageKind)
#include "data/voucher/VoucherEnvironment.h"

#include <QString>
#include <functional>

namespace fb {
class DbError;
class Transaction;
} // namespace fb

// What a voucher tool reports: done, or refused with the message to show.
struct VoucherToolOutcome {
    enum class Status { Done, Refused, Failed };
    Status status = Status::Done;
    QString message;     // empty when done
    int messageKind = 0; // kind of the shared message dialog (0 error in a section)

    bool done() const { return status == Status::Done; }
    static VoucherToolOutcome refused(const QString &text) { return {Status::Refused, text, 0}; }
    static VoucherToolOutcome failed(const QString &text) { return {Status::Failed, text, 0}; }
};

// Thrown inside a change to stop it with a message; the change is rolled back.
struct VoucherToolRefusal {
    QString message;
};

class VoucherBulkChange {
public:
    explicit VoucherBulkChange(voucher::VoucherEnvironment &env);

    // The message when another workstation holds the lock (or the wait was cancelled).
    QString busyMessage = QStringLiteral(
        "کاربر دیگری در همین لحظه در حال اعمال تغییر بر روی اطلاعات می باشد، ادامه عملیات ممکن نیست");
    // The message of a database error other than a lock conflict.
    QString failureMessage = QStringLiteral("عمليات با مشكل مواجه شد");
    // A database error the caller turns into its own message (empty: the failure message).
    std::function<QString(const fb::DbError &, fb::Attachment &db)> explainError;

    // Runs `work` in the update transaction under the year's lock. A refusal of
    // a locked year comes before anything is started.
    VoucherToolOutcome run(int year, const std::function<void(fb::Transaction &)> &work);

    // Test seam: runs after the work, just before the commit.
    std::function<void()> beforeCommit;

private:
    voucher::VoucherEnvironment &m_env;
};

// "سال 1403 توسط مدير سيستم قفل شده است " when the fiscal year is locked; empty otherwise.
QString lockedYearRefusal(fb::Attachment &db, int year);
