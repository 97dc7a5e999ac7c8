/*
 * Writes a planned voucher into the data module's sanad_m and sanad_d datasets and can save it or
 * drop it again. insert appends the header, ties the save check to it and then writes the rows one
 * by one; insertAndSave adds the save and discards after a refusal. The pending voucher lives in
 * those shared datasets and not in this object, so it stays there after the object is gone.
 */
#include "vouchers/GeneratedVoucher.h"

#include "data/DataModule.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/SilentAbort.h"

namespace yearend {

GeneratedVoucher::GeneratedVoucher(DataModule &dm) : m_dm(dm), m_rules(voucher::InstallVoucherRules(dm)) {}

bool GeneratedVoucher::insert(const Header &header, const std::vector<VoucherRowPlan> &rows,
                              const QString &rowDescription)
{
    fb::Dataset &m = m_dm.sanad_m;
    try {
        m.append(); // the header rules fill the defaults of a new voucher
        m.setValue(QStringLiteral("DAT"), header.date);
        m.setValue(QStringLiteral("SHRH"), header.description);
        m.setValue(QStringLiteral("ATTR"), voucher::texts::stateDraft());
        m.setValue(QStringLiteral("FTYPE"), header.kind);
        m.setValue(QStringLiteral("USRA"), m_rules.env.currentUser());
        // CODE can be read only after append has filled the defaults. The check is stored together
        // with that number, so that it belongs to this voucher.
        if (checkAtSave)
            m_rules.env.generatedCheck = {int(m.asInt(QStringLiteral("CODE"))), checkAtSave};
        int done = 0;
        for (const VoucherRowPlan &row : rows) {
            writeRow(row, rowDescription);
            if (progress)
                progress(++done, int(rows.size()));
        }
    } catch (const SilentAbort &) {
        discard(); // the row rules have told why
        return false;
    } catch (...) {
        // Other exceptions still need their message from the caller, so they go on after the
        // half-written voucher is dropped.
        discard();
        throw;
    }
    return true;
}

void GeneratedVoucher::writeRow(const VoucherRowPlan &row, const QString &rowDescription)
{
    fb::Dataset &d = m_dm.sanad_d;
    d.append();
    d.setValue(QStringLiteral("KCOD"), row.key.kcod);
    d.setValue(QStringLiteral("MCOD"), row.key.mcod);
    // A zero code means the row has no such level; the field is left unset instead of storing 0.
    if (row.key.tcod != 0)
        d.setValue(QStringLiteral("TCOD"), row.key.tcod);
    if (row.key.bcod != 0)
        d.setValue(QStringLiteral("BCOD"), row.key.bcod);
    d.setValue(QStringLiteral("SHRH"), rowDescription);
    // Through the amount entry, so that the header totals follow.
    if (!row.debit.isZero())
        m_rules.rows.setDebitText(row.debit.toEditText());
    if (!row.credit.isZero())
        m_rules.rows.setCreditText(row.credit.toEditText());
    if (row.currency != 0)
        d.setValue(QStringLiteral("TYPZ"), row.currency);
    if (!row.currencyDebit.isZero())
        voucher::setAmount(d, QStringLiteral("BEDZ"), row.currencyDebit);
    if (!row.currencyCredit.isZero())
        voucher::setAmount(d, QStringLiteral("BESZ"), row.currencyCredit);
    d.post(); // the row check
}

bool GeneratedVoucher::save()
{
    return m_rules.header.saveVoucher() == voucher::SaveResult::Saved;
}

bool GeneratedVoucher::insertAndSave(const Header &header, const std::vector<VoucherRowPlan> &rows,
                                     const QString &rowDescription)
{
    if (!insert(header, rows, rowDescription))
        return false;
    if (save())
        return true;
    // save keeps a refused voucher pending, which would block the next one; here it is dropped.
    discard();
    return false;
}

void GeneratedVoucher::discard()
{
    fb::Dataset &m = m_dm.sanad_m;
    // With nothing being edited or inserted there is nothing to cancel, so the call has no effect.
    if (m.state() != fb::DatasetState::Edit && m.state() != fb::DatasetState::Insert)
        return;
    const int tag = m_dm.snd_ms.Tag;
    m_dm.snd_ms.Tag = -1; // no discard question
    try {
        m.cancel();
    } catch (...) {
        // The tag is put back on both ways out; left at -1, it would silence the discard question
        // for the user's own vouchers as well.
        m_dm.snd_ms.Tag = tag;
        throw;
    }
    m_dm.snd_ms.Tag = tag;
}

} // namespace yearend
