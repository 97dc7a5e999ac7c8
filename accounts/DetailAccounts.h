#pragma once
// Detail accounts beyond their table rules: the balance and credit notice,
// and moving the turnover of one detail account onto another.
#include "shell/Money.h"

#include <QString>

namespace fb {
class Attachment;
}

struct DetailBalance {
    Money debit;        // D: debits of the rows naming the detail account
    Money credit;       // C: their credits
    Money received;     // R: credits of receipt rows whose cheque is collected
    Money paid;         // P: debits of payment rows
    Money creditLimit;  // ETEB

    Money balance() const { return debit - credit; }
    Money creditLeft() const { return creditLimit + credit - debit; }
    Money creditLeftCollected() const { return creditLeft() - received + paid; }
    // The three lines of the notice.
    QString noticeText() const;
};

namespace detailaccounts {

// Over the rows of the year that name the detail account at the first detail level.
DetailBalance balance(fb::Attachment &db, qint64 code, int year, Money creditLimit);

struct MergeOutcome {
    bool done = false;
    qint64 rowsMoved = 0;
    QString refusal; // the message when nothing was done
};

// Refusal of a merge into the same detail account.
QString sameAccountMessage();

// Every voucher row of any fiscal year naming `from` as its first detail
// account names `to` afterwards. One update transaction holding the voucher
// lock of every year involved: all rows move or none does. Uses the data
// module DM. Database errors reach the caller after the rollback.
MergeOutcome mergeTurnover(qint64 from, qint64 to);

} // namespace detailaccounts
