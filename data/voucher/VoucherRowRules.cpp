/*
 * Keeps a voucher's rows, their numbering and the header's debit and credit totals in step during
 * editing. The handlers hung by bind() guard, fill, check and renumber rows, while typed amounts
 * go through setAmountText(), which moves the header total by the difference. The before and after
 * handlers of delete and cancel work as pairs and hand over the removed row number through
 * members. The last number and key are counted in memory and asked of the database only while one
 * of them is zero. A refusal shows its message and then aborts the running operation.
 */
#include "data/voucher/VoucherRowRules.h"

#include "data/CurrencyRates.h"
#include "data/DataModule.h"
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/SqlRowCheckLookup.h"
#include "data/voucher/VoucherRowCheck.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/SilentAbort.h"

namespace voucher {

namespace {

const QString BEDH = QStringLiteral("BEDH");
const QString BEST = QStringLiteral("BEST");

QString amountField(VoucherRowRules::Side side)
{
    return side == VoucherRowRules::Side::Debit ? BEDH : BEST;
}

QString totalField(VoucherRowRules::Side side)
{
    return side == VoucherRowRules::Side::Debit ? QStringLiteral("SUMBEDH") : QStringLiteral("SUMBEST");
}

// a x rate, rounded half away from zero to whole units.
qint64 wholeProduct(Money amount, const fb::Decimal &rate)
{
    // Cents times the unscaled rate can exceed 64 bits, hence the 128-bit arithmetic. The divisor
    // removes the two decimals of the amount and those of the rate together.
    __int128 p = __int128(amount.cents()) * rate.value;
    __int128 div = 100;
    for (int i = 0; i < rate.scale; ++i)
        div *= 10;
    const bool negative = p < 0;
    if (negative)
        p = -p;
    // Half the divisor is added to a positive value, and the sign is put back afterwards, so
    // halves move away from zero on both sides. 12.50 at rate 3 is 1250 x 3 = 3750; (3750 + 50) /
    // 100 gives 38, and -12.50 gives -38.
    __int128 q = (p + div / 2) / div;
    return qint64(negative ? -q : q);
}

// Cuts the decimals off without rounding: a value of 275 with scale 2 gives 2.
qint64 wholePart(const fb::Decimal &d)
{
    qint64 div = 1;
    for (int i = 0; i < d.scale; ++i)
        div *= 10;
    return d.value / div;
}

// A label that merely repeats the field name counts as no label, as does an empty one or a missing
// field; the caller's fallback is used for all three.
QString labelOr(const fb::Dataset &ds, const QString &field, const QString &fallback)
{
    const int i = ds.fieldIndex(field);
    if (i < 0)
        return fallback;
    const QString label = ds.fieldDef(i).label;
    return label.isEmpty() || label.compare(field, Qt::CaseInsensitive) == 0 ? fallback : label;
}

} // namespace

VoucherRowRules::VoucherRowRules(fb::Dataset &header, fb::Dataset &rows, VoucherEnvironment &env)
    : m_header(header), m_rows(rows), m_env(env)
{
}

// The handlers capture this object by pointer, so it has to outlive the events of both datasets.
void VoucherRowRules::bind()
{
    AddHandler(m_rows.beforeInsert, [this](fb::Dataset &) { guardEdit(); });
    AddHandler(m_rows.beforeEdit, [this](fb::Dataset &) { guardEdit(); });
    AddHandler(m_rows.afterInsert, [this](fb::Dataset &) { newRow(); });
    AddHandler(m_rows.beforePost, [this](fb::Dataset &) { checkRow(); });
    AddHandler(m_rows.beforeDelete, [this](fb::Dataset &) { beforeDelete(); });
    AddHandler(m_rows.afterDelete, [this](fb::Dataset &) { afterDelete(); });
    AddHandler(m_rows.beforeCancel, [this](fb::Dataset &) { beforeCancel(); });
    AddHandler(m_rows.afterCancel, [this](fb::Dataset &) { afterCancel(); });
    // Another voucher: row numbers and keys are asked of the database again.
    AddHandler(m_header.afterScroll, [this](fb::Dataset &) {
        m_lastRowRadf = 0;
        m_lastRowSrt = 0;
    });
}

QString VoucherRowRules::tcodLabel() const
{
    return labelOr(m_rows, QStringLiteral("TCOD"), QStringLiteral("جزءمعين"));
}

QString VoucherRowRules::bcodLabel() const
{
    return labelOr(m_rows, QStringLiteral("BCOD"), QStringLiteral("کدتفصيلي"));
}

bool VoucherRowRules::headerEditing() const
{
    return m_header.state() == fb::DatasetState::Edit || m_header.state() == fb::DatasetState::Insert;
}

// Shows the message first, then leaves through Abort(); callers rely on nothing after the call
// being run.
void VoucherRowRules::refuse(const QString &message, const QString &title)
{
    m_env.message(message, 0, title);
    Abort();
}

// Row changes write the totals into the header, so a row may be opened only while the header
// itself is in edit or insert.
void VoucherRowRules::guardEdit()
{
    if (!headerEditing())
        refuse(texts::mustBeEditing(), m_env.caption(QStringLiteral("sanad_m")));
}

// Yields the highest SRT and RADF the procedure reports for this voucher. Null results become 0,
// so a voucher without any starts at 1, and a RADF with decimals is cut to its whole part.
void VoucherRowRules::readMaxSrt(int &maxSrt, int &maxRadif)
{
    const ReadScope scope(m_env);
    const qint64 code = m_header.asInt(QStringLiteral("CODE"));
    const QVariantList out = m_env.read(
        [&](fb::Transaction &tr) { return fb::executeProcedure(*m_env.db, tr, QStringLiteral("P_MAX_SRT"), {code}); });
    maxSrt = out.value(0).isNull() ? 0 : out.value(0).toInt();
    maxRadif = out.value(1).isNull() ? 0 : int(wholePart(fb::toDecimal(out.value(1)).value_or(fb::Decimal())));
}

void VoucherRowRules::newRow()
{
    int maxSrt = 0;
    int maxRadif = 0;
    // The database does not know rows that are still pending, so it is asked only for the first
    // number; afterwards the counters in memory lead.
    if (m_lastRowRadf == 0 || m_lastRowSrt == 0)
        readMaxSrt(maxSrt, maxRadif);
    m_rows.setValue(QStringLiteral("SHOM"), m_header.value(QStringLiteral("CODE")));
    // With 7 as the highest stored key and the counter at 0, the first new row gets 8; the next
    // finds the counter at 8 and gets 9 without a query.
    m_lastRowSrt = std::max(m_lastRowSrt, maxSrt) + 1;
    m_rows.setValue(QStringLiteral("SRT"), m_lastRowSrt);
    m_lastRowRadf = std::max(m_lastRowRadf, maxRadif) + 1;
    m_rows.setValue(QStringLiteral("RADF"), m_lastRowRadf);
    m_rows.setValue(QStringLiteral("USR"), m_env.currentUser());
    // This single blank is only a placeholder: checkRow() treats it as empty and puts in the
    // standard text if the user leaves it.
    m_rows.setValue(QStringLiteral("SHRH"), QStringLiteral(" "));
    m_rows.setValue(QStringLiteral("SYSC"), 1);
    m_rows.setValue(QStringLiteral("SYST"), 1);
    if (m_env.focusField)
        m_env.focusField(QStringLiteral("KCOD"));
}

void VoucherRowRules::setAmountText(Side side, const QString &text)
{
    if (!headerEditing()) {
        // The value stays; the edit goes on.
        m_env.message(texts::mustBeEditing(), 0, side == Side::Debit ? QStringLiteral("2") : QStringLiteral("3"));
        return;
    }
    // Empty text and "0" differ: empty text sets the field to null, "0" stores a zero amount. Both
    // count as zero in the total.
    const QString typed = text.trimmed();
    std::optional<Money> amount;
    if (!typed.isEmpty()) {
        bool ok = false;
        const Money m = Money::parse(typed, &ok);
        if (!ok)
            refuse(texts::badValue(), QString());
        amount = m;
    }
    const QString field = amountField(side);
    const QString total = totalField(side);
    // A total past the amounts' range is refused before anything changes.
    Money newTotal;
    // The row's old amount leaves the total and the new one enters: with a total of 500, changing
    // this row from 200 to 300 gives 600.
    try {
        newTotal = amountOf(m_header, total) - amountOf(m_rows, field) + amount.value_or(Money());
    } catch (const AmountOutOfRange &) {
        refuse(texts::badValue(), QString());
    }
    if (m_rows.state() == fb::DatasetState::Browse)
        m_rows.edit();
    if (amount)
        setAmount(m_rows, field, *amount);
    else
        m_rows.setNull(field);
    setAmount(m_header, total, newTotal);
    // A positive amount on one side clears the other.
    const Side other = side == Side::Debit ? Side::Credit : Side::Debit;
    // The nested call takes the other side's amount out of its header total as well. It passes
    // zero, which fails this same test, so the recursion ends after one step.
    if (amount && *amount > Money() && amountOf(m_rows, amountField(other)) > Money())
        setAmountText(other, QStringLiteral("0"));
    if (m_env.showTotals)
        m_env.showTotals();
}

void VoucherRowRules::setCurrencyAmount(Side side, Money amount)
{
    const ReadScope scope(m_env);
    if (m_rows.state() == fb::DatasetState::Browse)
        m_rows.edit();
    // The currency amount is stored before the early returns below, so it is kept even when no
    // conversion follows.
    setAmount(m_rows, side == Side::Debit ? QStringLiteral("BEDZ") : QStringLiteral("BESZ"), amount);
    // An amount of at least one whole unit already on this side is left alone; only an empty or
    // fractional one is filled by conversion.
    if (amountOf(m_rows, amountField(side)).cents() / 100 != 0)
        return;
    const int currency = int(m_rows.asInt(QStringLiteral("TYPZ")));
    if (currency == 0)
        return;
    const QVariant baseRate =
        m_env.readValue(QStringLiteral("SELECT ZRIB FROM ARZ WHERE CODE = ?"), {currency});
    // A currency code not found in ARZ has no rate, so nothing is converted.
    if (!baseRate.isValid())
        return;
    // ZRIB is the fallback. A rate in force on the voucher's date replaces it, provided the
    // voucher has a date and that rate is above zero.
    fb::Decimal rate = fb::toDecimal(baseRate).value_or(fb::Decimal());
    const int date = int(m_header.asInt(QStringLiteral("DAT")));
    if (date > 0) {
        const int year = m_env.fiscalYear();
        const auto dated = m_env.read([&](fb::Transaction &tr) {
            return currencyrates::rateInForce(*m_env.db, tr, currency, date, year);
        });
        if (dated && dated->value > 0)
            rate = *dated;
    }
    // A rate already in the row takes precedence; one whose whole part is zero counts as not given
    // and is filled in.
    if (wholePart(m_rows.asDecimal(QStringLiteral("NERKHARZ"))) == 0)
        m_rows.setValue(QStringLiteral("NERKHARZ"), rate.toDouble());
    // The rate is read back from the row, so the product uses the rate the row shows, whether
    // typed or just filled in.
    const qint64 rials = wholeProduct(amount, m_rows.asDecimal(QStringLiteral("NERKHARZ")));
    // Going through the amount entry moves the header total and clears the opposite side. A
    // product of zero is passed as empty text, which leaves the field null.
    setAmountText(side, rials == 0 ? QString() : QString::number(rials));
}

QString VoucherRowRules::currencyText()
{
    const ReadScope scope(m_env);
    if (m_rows.isNull(QStringLiteral("TYPZ")))
        return {};
    return m_env.readValue(QStringLiteral("SELECT NAME FROM ARZ WHERE CODE = ?"),
                          {m_rows.asInt(QStringLiteral("TYPZ"))})
        .toString();
}

void VoucherRowRules::setCurrencyText(const QString &text)
{
    const ReadScope scope(m_env);
    if (m_rows.state() == fb::DatasetState::Browse)
        m_rows.edit();
    if (text.trimmed().isEmpty()) {
        m_rows.setNull(QStringLiteral("TYPZ"));
        return;
    }
    // The text has to be a whole number that exists as a code in ARZ; a currency name is refused.
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok
        || !m_env.readValue(QStringLiteral("SELECT CODE FROM ARZ WHERE CODE = ?"), {code}).isValid())
        refuse(texts::badValue(), QString());
    m_rows.setValue(QStringLiteral("TYPZ"), code);
}

VoucherRowRules::Names VoucherRowRules::names()
{
    const ReadScope scope(m_env);
    Names n;
    const qint64 kcod = m_rows.asInt(QStringLiteral("KCOD"));
    const qint64 mcod = m_rows.asInt(QStringLiteral("MCOD"));
    const qint64 tcod = m_rows.asInt(QStringLiteral("TCOD"));
    const qint64 bcod = m_rows.asInt(QStringLiteral("BCOD"));
    // Each level is looked up only when the levels above it are filled, since a subsidiary code
    // means nothing without its general account. Names not found stay empty; the detail account is
    // independent of this chain.
    if (kcod != 0) {
        const auto koll = m_env.readRows(QStringLiteral("SELECT NAME, GCOD FROM KOLL WHERE KCOD = ?"), {kcod});
        if (!koll.empty()) {
            n.koll = koll.front().value(0).toString();
            const int gcod = koll.front().value(1).toInt();
            if (gcod != 0)
                n.grup = m_env.readValue(QStringLiteral("SELECT NAME FROM GRUP WHERE CODE = ?"), {gcod}).toString();
        }
        if (mcod != 0) {
            n.moin = m_env.readValue(QStringLiteral("SELECT NAME FROM MOIN WHERE KCOD = ? AND MCOD = ?"),
                                    {kcod, mcod})
                         .toString();
            if (tcod != 0)
                n.tfsl = m_env.readValue(
                                        QStringLiteral("SELECT TNAME FROM TFSL WHERE KCOD = ? AND MCOD = ? AND TCOD = ?"),
                                        {kcod, mcod, tcod})
                             .toString();
        }
    }
    if (bcod != 0)
        n.bcod = m_env.readValue(QStringLiteral("SELECT NAME FROM PERSON WHERE CODE = ?"), {bcod}).toString();
    return n;
}

QString VoucherRowRules::joinedAccountName()
{
    const Names n = names();
    // The first separator is added even when a name is empty; the later parts appear only for a
    // code above zero, and the detail name also needs the TFSLHASNAME switch.
    QString s = n.koll + QStringLiteral(" . ") + n.moin;
    if (m_rows.asInt(QStringLiteral("TCOD")) > 0)
        s += QStringLiteral(" . ") + n.tfsl;
    if (m_env.yes(QStringLiteral("TFSLHASNAME")) && m_rows.asInt(QStringLiteral("BCOD")) > 0)
        s += QStringLiteral(" . ") + n.bcod;
    return s;
}

QString VoucherRowRules::userName(int code)
{
    return m_env.readValue(QStringLiteral("SELECT U_NAME FROM USERS WHERE U_CODE = ?"), {code})
        .toString()
        .trimmed();
}

void VoucherRowRules::recomputeTotals()
{
    // An open row is cancelled first, which discards its unposted changes and runs the cancel
    // handlers. Their adjustments to the totals do not matter, as both totals are overwritten
    // below.
    if (m_rows.state() == fb::DatasetState::Edit || m_rows.state() == fb::DatasetState::Insert)
        m_rows.cancel();
    // The sums are built in local variables, so an amount out of range is refused before either
    // header total has changed.
    Money debit, credit;
    const int bedh = m_rows.fieldIndex(BEDH);
    const int best = m_rows.fieldIndex(BEST);
    try {
        for (int i = 0; i < m_rows.recordCount(); ++i) {
            debit += amountOf(fb::toDecimal(m_rows.valueAt(i, bedh)).value_or(fb::Decimal()));
            credit += amountOf(fb::toDecimal(m_rows.valueAt(i, best)).value_or(fb::Decimal()));
        }
    } catch (const AmountOutOfRange &) {
        refuse(texts::badValue(), m_env.caption(QStringLiteral("sanad_m")));
    }
    setAmount(m_header, QStringLiteral("SUMBEDH"), debit);
    setAmount(m_header, QStringLiteral("SUMBEST"), credit);
    if (m_env.showTotals)
        m_env.showTotals();
}

// Runs before a row is posted: copies the fields into plain values, lets checkVoucherRow() judge
// them and writes its changes back. A drop or a refusal leaves by Abort(), which stops the post.
void VoucherRowRules::checkRow()
{
    const ReadScope scope(m_env);
    RowValues row;
    row.kcod = int(m_rows.asInt(QStringLiteral("KCOD")));
    row.mcod = int(m_rows.asInt(QStringLiteral("MCOD")));
    row.tcod = m_rows.asInt(QStringLiteral("TCOD"));
    row.bcod = m_rows.asInt(QStringLiteral("BCOD"));
    row.pcod = m_rows.asString(QStringLiteral("PCOD"));
    row.pdat = int(m_rows.asInt(QStringLiteral("PDAT")));
    row.bedh = amountOf(m_rows, BEDH);
    row.best = amountOf(m_rows, BEST);
    row.shom = int(m_rows.asInt(QStringLiteral("SHOM")));

    HeaderValues header;
    header.gsnd = int(m_header.asInt(QStringLiteral("GSND")));
    header.ftype = m_header.asString(QStringLiteral("FTYPE"));
    header.shrh = m_header.asString(QStringLiteral("SHRH"));
    header.fyear = int(m_header.asInt(QStringLiteral("FYEAR")));

    RowCheckSettings settings;
    settings.hkghm = m_env.yes(QStringLiteral("HKGHM"));
    settings.cntrlpg = m_env.yes(QStringLiteral("CNTRLPG"));
    // A callback that is not set counts as the level being inactive.
    settings.bcodLevelActive = m_env.bcodLevelActive && m_env.bcodLevelActive();
    settings.tcodLabel = tcodLabel();
    settings.bcodLabel = bcodLabel();

    SqlRowCheckLookup lookup(m_env);
    const RowCheckResult result = checkVoucherRow(row, header, settings, lookup);

    // What the check cleared stays cleared, also when it then refuses.
    if (result.tcodCleared)
        m_rows.setNull(QStringLiteral("TCOD"));
    if (result.bcodCleared)
        m_rows.setNull(QStringLiteral("BCOD"));
    // A negligible side is dropped through the amount entry, so the header totals follow.
    if (result.bedhZeroed)
        setAmountText(Side::Debit, QStringLiteral("0"));
    if (result.bestZeroed)
        setAmountText(Side::Credit, QStringLiteral("0"));

    switch (result.outcome) {
    case RowCheckResult::Outcome::DropEmpty:
        // The cancel fires beforeCancel() and afterCancel(), so totals and row numbers are put
        // right before the post is aborted.
        m_rows.cancel();
        Abort();
    case RowCheckResult::Outcome::Refuse:
        if (!result.focusField.isEmpty() && m_env.focusField)
            m_env.focusField(result.focusField);
        refuse(result.message, result.withTitle ? m_env.caption(QStringLiteral("sanad_d")) : QString());
        break;
    case RowCheckResult::Outcome::Accept:
        break;
    }
    if (m_rows.asString(QStringLiteral("SHRH")).trimmed().isEmpty())
        m_rows.setValue(QStringLiteral("SHRH"), texts::noDescription());
    m_rows.setValue(QStringLiteral("USR"), m_env.currentUser());
}

void VoucherRowRules::beforeDelete()
{
    const QString title = m_env.caption(QStringLiteral("sanad_d"));
    if (!headerEditing())
        refuse(texts::mustBeEditing(), title);
    // Besides the header being open for editing, the voucher must be in the draft or temporary
    // state; any other state refuses the deletion.
    const QString attr = m_header.asString(QStringLiteral("ATTR")).trimmed();
    if (attr != texts::stateDraft() && attr != texts::stateTemporary())
        refuse(QStringLiteral("سند در مرحله تائيد قابل ويرايش نيست"), title);
    // The header totals lose the row's amounts.
    m_deletedRadf = m_rows.asDouble(QStringLiteral("RADF"));
    for (const Side side : {Side::Debit, Side::Credit})
        setAmount(m_header, totalField(side), amountOf(m_header, totalField(side)) - amountOf(m_rows, amountField(side)));
    if (m_env.showTotals)
        m_env.showTotals();
}

void VoucherRowRules::afterDelete()
{
    // The row is already gone here, so its number comes from beforeDelete(), which noted it in
    // m_deletedRadf.
    renumberAfter(m_deletedRadf);
}

void VoucherRowRules::beforeCancel()
{
    // Both notes are cleared first, so that a cancel that returns early below cannot make
    // afterCancel() act on values from a previous one.
    m_pendingCancelRadf = 0;
    m_restoreTotalsAfterCancel = false;
    if (!headerEditing()) {
        // The cancel goes on.
        m_env.message(texts::mustBeEditing(), 0, m_env.caption(QStringLiteral("sanad_d")));
        return;
    }
    // The amounts being discarded are still readable only at this point, so they leave the totals
    // now.
    for (const Side side : {Side::Debit, Side::Credit})
        setAmount(m_header, totalField(side), amountOf(m_header, totalField(side)) - amountOf(m_rows, amountField(side)));
    // A cancelled insert leaves a gap in the numbering and nothing to add back. A cancelled edit
    // keeps its number, but its former amounts have to return to the totals.
    if (m_rows.state() == fb::DatasetState::Insert)
        m_pendingCancelRadf = m_rows.asDouble(QStringLiteral("RADF"));
    else
        m_restoreTotalsAfterCancel = true;
}

void VoucherRowRules::afterCancel()
{
    // The fields hold their former amounts again. If a row of 200 in a total of 500 was changed to
    // 300, the total rose to 600; beforeCancel() took off 300 and this adds 200, giving 500 again.
    if (m_restoreTotalsAfterCancel) {
        m_restoreTotalsAfterCancel = false;
        for (const Side side : {Side::Debit, Side::Credit})
            setAmount(m_header, totalField(side),
                      amountOf(m_header, totalField(side)) + amountOf(m_rows, amountField(side)));
    }
    if (m_pendingCancelRadf != 0) {
        const double radf = m_pendingCancelRadf;
        // Reset before renumbering, because the posts in there run the row check and may end in an
        // exception.
        m_pendingCancelRadf = 0;
        renumberAfter(radf);
    }
    if (m_env.showTotals && headerEditing())
        m_env.showTotals();
}

// Closes the gap a removed row leaves: with rows 1 to 5 and row 3 removed, 5 becomes 4, 4 becomes
// 3, and the next new row gets 5. A removed number of 0 means there is nothing to close.
void VoucherRowRules::renumberAfter(double removedRadf)
{
    if (m_renumbering || removedRadf == 0)
        return;
    // The posts below can cancel a row through checkRow() and so lead back here; the flag makes
    // such a nested call return at once.
    m_renumbering = true;
    try {
        if (m_lastRowRadf == 0 || m_lastRowSrt == 0) {
            readMaxSrt(m_lastRowSrt, m_lastRowRadf);
        }
        // The loop moves the current record, so its position is noted here and restored at the
        // end.
        const int keep = m_rows.recNo();
        const int radfIndex = m_rows.fieldIndex(QStringLiteral("RADF"));
        for (int i = m_rows.recordCount() - 1; i >= 0; --i) {
            const double radf = m_rows.valueAt(i, radfIndex).toDouble();
            if (radf <= removedRadf)
                continue;
            m_rows.moveTo(i);
            m_rows.edit();
            m_rows.setValue(radfIndex, radf - 1);
            m_rows.post(); // the row check runs on it
        }
        // Only the row number steps back. The SRT counter stays, so the key of a removed row is
        // not handed out again while the counter is in use.
        --m_lastRowRadf;
        // The remembered position may lie past the end now that a row is missing, so it is limited
        // to the last row.
        if (keep >= 0 && m_rows.recordCount() > 0)
            m_rows.moveTo(std::min(keep, m_rows.recordCount() - 1));
    } catch (...) {
        // A refusal from the row check leaves the loop as an exception; without this reset later
        // removals would no longer renumber.
        m_renumbering = false;
        throw;
    }
    m_renumbering = false;
}

} // namespace voucher
