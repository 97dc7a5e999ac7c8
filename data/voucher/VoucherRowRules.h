#pragma once
#include "data/voucher/VoucherEnvironment.h"
#include "shell/Money.h"

#include <QString>

namespace fb {
class Dataset;
}

namespace voucher {

// The rules of voucher rows (table sanad_d, detail of the header sanad_m),
// hung on the row table's events by bind(): the guard that rows change only
// while the header is edited, the defaults of a new row, the row check when
// a row is posted to the cache, row delete and cancel with the renumbering
// of row numbers, and the live header totals.
//
// The voucher window types amounts through setDebitText / setCreditText (and
// the currency amounts through setCurrencyDebit / setCurrencyCredit), never
// by writing BEDH / BEST directly, so that SUMBEDH / SUMBEST stay the exact
// sums of the cached rows.
class VoucherRowRules {
public:
    VoucherRowRules(fb::Dataset &header, fb::Dataset &rows, VoucherEnvironment &env);

    // Hooks the row table's events and the header's after-scroll.
    void bind();

    enum class Side { Debit, Credit };
    // Amount typed as text (empty clears it). Outside a header edit: the
    // message, and the value stays. A positive amount clears the other side.
    void setDebitText(const QString &text) { setAmountText(Side::Debit, text); }
    void setCreditText(const QString &text) { setAmountText(Side::Credit, text); }
    void setAmountText(Side side, const QString &text);
    // Amount in the row's currency: stored, then converted to rials at the
    // rate in force on the voucher date (the row's own rate when it has one).
    void setCurrencyDebit(Money amount) { setCurrencyAmount(Side::Debit, amount); }
    void setCurrencyCredit(Money amount) { setCurrencyAmount(Side::Credit, amount); }
    void setCurrencyAmount(Side side, Money amount);
    // Currency of the row: shown as its name, typed as its code.
    QString currencyText();
    void setCurrencyText(const QString &text);

    // Names shown beside the row's codes (empty for an account that does not exist).
    struct Names {
        QString koll, grup, moin, tfsl, bcod;
    };
    Names names();
    // General . subsidiary [. sub-subsidiary] [. detail when COMPANY.TFSLHASNAME].
    QString joinedAccountName();
    QString userName(int code);

    // Sums of the cached rows of the current voucher, written into SUMBEDH and
    // SUMBEST (the voucher window's "recompute the totals" command).
    void recomputeTotals();

    // Display labels the row messages use.
    QString tcodLabel() const;
    QString bcodLabel() const;

private:
    bool headerEditing() const;
    void guardEdit();
    void newRow();
    void checkRow();
    void beforeDelete();
    void afterDelete();
    void beforeCancel();
    void afterCancel();
    void renumberAfter(double removedRadf);
    void refuse(const QString &message, const QString &title);
    void readMaxSrt(int &maxSrt, int &maxRadif);

    fb::Dataset &m_header;
    fb::Dataset &m_rows;
    VoucherEnvironment &m_env;

    int m_lastRowRadf = 0;
    int m_lastRowSrt = 0;
    double m_pendingCancelRadf = 0;
    double m_deletedRadf = 0;
    bool m_restoreTotalsAfterCancel = false;
    bool m_renumbering = false;
};

} // namespace voucher
