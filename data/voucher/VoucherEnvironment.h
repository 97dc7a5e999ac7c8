#pragma once
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QString>
#include <functional>
#include <memory>

namespace fb {
class DbError;
}

namespace voucher {

// What the voucher rules need of the session, the company, the shell and the
// voucher window. The data module fills it at start-up (defaultEnvironment);
// tests and unattended runs replace single members. A window hook left empty
// means that the voucher window is not open.
struct VoucherEnvironment {
    fb::Attachment *db = nullptr;
    fb::Transaction *upd = nullptr;  // Upd_Transaction

    // Reads of committed data in a read-only read-committed transaction.
    // Inside a ReadScope (one rule run: a row check, a header check) every
    // read shares one transaction, ended when the scope ends: a transaction
    // start costs a synchronous header-page write while the database keeps
    // forced writes on. Outside a scope each read has a transaction of its own.
    template <typename F>
    auto read(F &&work) const
    {
        if (scopeDepth > 0) {
            if (!shared)
                shared = std::make_unique<fb::Transaction>(*db, fb::TransactionOptions::readOnlyCommitted());
            shared->ensureStarted();
            return work(*shared);
        }
        return fb::inTransaction(*db, fb::TransactionOptions::readOnlyCommitted(), std::forward<F>(work));
    }
    QVariant readValue(const QString &sql, const QVariantList &params = {}) const
    {
        return read([&](fb::Transaction &tr) { return fb::queryValue(*db, tr, sql, params); });
    }
    std::vector<QVariantList> readRows(const QString &sql, const QVariantList &params = {}) const
    {
        return read([&](fb::Transaction &tr) { return fb::queryRows(*db, tr, sql, params); });
    }

    // A column of the COMPANY row as text (switches "Y"/"N").
    std::function<QString(const QString &column)> companyValue;

    std::function<int()> currentUser;
    std::function<int()> fiscalYear;   // Label_Year as a number, 0 when not a number
    std::function<int()> workingDate;  // yyyymmdd
    std::function<bool()> canManage;   // CanRight6
    std::function<bool()> bcodLevelActive;
    std::function<QString()> programFolder; // with a trailing separator
    // The header data source's tag (snd_ms.Tag): 0 normally; -1 while the
    // voucher window cancels without the question or inserts without defaults.
    std::function<int()> headerTag;

    // The message dialog (MainWindow.showMessage) and the caption of a table component.
    std::function<int(const QString &text, int kind, const QString &title)> message;
    std::function<QString(const QString &component)> caption;

    // Database errors of a save and of a delete, shown in Persian
    // (DataModule.personPostError and DataModule.sanad_dDeleteError).
    std::function<void(const fb::DbError &e)> postError;
    std::function<void(const fb::DbError &e)> deleteError;

    // Logical lock of the voucher header table for a fiscal year, inside upd.
    std::function<bool(int year)> setLock;

    // The voucher window (H1C).
    std::function<bool()> voucherWindowOpen;
    std::function<void()> showTotals;                    // footers of the row grid
    std::function<void(int code)> restoreRows;           // its recovery command (offerRecovery)
    std::function<void(const QString &field)> focusField;

    // A voucher the program generated from the stored balances (the year-end
    // vouchers) brings this check to its save: it runs in the save's
    // transaction under the year's lock, before anything is written, and
    // re-reads what the voucher was made from; a text is the refusal shown,
    // and nothing is written. It holds for the voucher of header CODE `code`
    // only and ends when that voucher is saved or dropped.
    struct GeneratedCheck {
        int code = 0;
        std::function<QString(fb::Transaction &upd)> refusal;
    };
    GeneratedCheck generatedCheck;

    // Test seam: runs inside the save after the changes are written and
    // before the commit (an exception here fails the save like a database error).
    std::function<void(int code)> afterApply;

    mutable std::unique_ptr<fb::Transaction> shared;
    mutable int scopeDepth = 0;

    bool yes(const QString &column) const { return companyValue && companyValue(column).trimmed() == QLatin1String("Y"); }
};

// One rule run whose reads share a transaction (see VoucherEnvironment::read).
class ReadScope {
public:
    explicit ReadScope(const VoucherEnvironment &env) : m_env(env) { ++m_env.scopeDepth; }
    ~ReadScope()
    {
        if (--m_env.scopeDepth == 0 && m_env.shared && m_env.shared->isActive()) {
            try {
                m_env.shared->commit();
            } catch (...) {
                m_env.shared->rollback();
            }
        }
    }
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    const VoucherEnvironment &m_env;
};

} // namespace voucher
