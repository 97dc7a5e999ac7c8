#pragma once
#include "data/voucher/VoucherEnvironment.h"

#include <QString>

namespace fb {
class Dataset;
}

namespace voucher {

class VoucherRowRules;

// The rules of the voucher header (table sanad_m), hung on its events by
// bind(): the defaults of a new voucher, the recovery-file offer, the checks
// when the header is posted and then the save, cancel and delete.
//
// Posting the header is the only way a voucher reaches the database:
//   saveVoucher()  -> checks (date, group, confirmed/final range, fiscal
//                     year, rows, balance, earlier date), then the save in
//                     Upd_Transaction under the year's lock row.
// Like an edit transaction it commits or rolls back, and says which: Saved
// (committed; the header browses the stored voucher), Refused (a check or the
// user stopped it, its message shown) or Failed (the database refused it,
// its error shown). Refused or failed, nothing reached the database and the
// voucher is being edited (or inserted) again with every change pending.
// header.post() runs the same save; it ends with the silent abort
// (SilentAbort) unless the save is nested in an update transaction the
// caller started, whose errors it passes on.
//
// Deleting the header deletes the voucher (inside Upd_Transaction under the
// same lock as saving) and ends with the silent abort; cancelling it discards the
// voucher's pending changes.
enum class SaveResult { Saved, Refused, Failed };

class VoucherHeaderRules {
public:
    VoucherHeaderRules(fb::Dataset &header, fb::Dataset &rows, VoucherRowRules &rowRules, VoucherEnvironment &env);

    void bind();

    // Saves the voucher being edited; nothing being edited is Saved.
    SaveResult saveVoucher();
    // What the last save of the header came to (also of a plain header.post()).
    SaveResult lastSaveResult() const { return m_lastResult; }
    // A save is running: the header's state moves through the cache and back
    // and is not the voucher's state until the save has ended.
    bool saving() const { return m_saving; }

    // VoucherRecoveryFile: the current voucher's recovery file, deleted after a successful save.
    QString recoveryFile;

    // Name of the recovery file of a voucher: SaveTmp/SanadArticlesSave_<code>.CDS
    // under the working folder (the voucher window's row-file name).
    QString recoveryFileName(int code) const;

private:
    bool isNewVoucher() const;
    bool isUntouchedNewVoucher() const;
    void afterInsert();
    void beforeEdit();
    void beforePost();
    void beforeCancel();
    void afterCancel();
    void beforeDelete();

    [[noreturn]] void refuse(const QString &message, const QString &focusField = {});
    QString title() const;
    int headerTag() const;
    // State of the first voucher of the year dated on or after `date` ("تنظيم" when none).
    QString stateFrom(fb::Transaction &tr, int date, int year);
    // The date-range refusal of confirmed and final vouchers, or empty.
    QString rangeRefusal(const QString &state);
    void save(bool leaveTemporary, bool checkRange, bool othersMove);
    void checkUnderLock(bool checkRange);
    // The check of a generated voucher ends with its save or its discard.
    void endGeneratedCheck(int code);
    void deleteVoucher(int code, int year);
    void resumeEditing();

    fb::Dataset &m_header;
    fb::Dataset &m_rows;
    VoucherRowRules &m_rowRules;
    VoucherEnvironment &m_env;

    bool m_inSave = false;
    bool m_saving = false;
    SaveResult m_lastResult = SaveResult::Saved;
    bool m_quietEdit = false;
    bool m_cancelling = false;
    int m_cancelCode = 0;
};

} // namespace voucher
