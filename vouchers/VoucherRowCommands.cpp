/*
 * Changes the rows of the open voucher by driving the cursor and edit state of m_dm.sanad_d. An
 * observer keeps a text snapshot of the current row and hands it over as the row last left when
 * the cursor moves, which is what copyFromRowLeft reads. Debit and credit are entered through
 * m_rules.rows instead of being set on the dataset. Copying turns rows into VoucherFileRow values
 * in clipboard; pasting, inserting and appending file rows all end in writeRow, which expects a
 * row already being edited or inserted.
 */
#include "vouchers/VoucherRowCommands.h"

#include "data/DataModule.h"
#include "data/voucher/AmountField.h"
#include "data/fb/DatasetModel.h"
#include "data/voucher/VoucherRules.h"
#include "data/TableCaptions.h"
#include "data/voucher/VoucherTexts.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool editing(const fb::Dataset &ds)
{
    return ds.state() == fb::DatasetState::Edit || ds.state() == fb::DatasetState::Insert;
}

const QStringList &rememberedFields()
{
    // Upper case names, because copyFromRowLeft upper-cases its argument to find the key. RADF and
    // SRT are left out, so a row's number and key cannot be carried to another row.
    static const QStringList fields{u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s, u"PCOD"_s, u"PDAT"_s, u"VALE"_s,
                                    u"BEDH"_s, u"BEST"_s, u"NERKHARZ"_s, u"TYPZ"_s, u"BEDZ"_s, u"BESZ"_s, u"SHRH"_s};
    return fields;
}

} // namespace

VoucherRowCommands::VoucherRowCommands(DataModule &dm, voucher::VoucherRules &rules) : m_dm(dm), m_rules(rules)
{
    // Before the cursor leaves a row its values are kept as text: the copy
    // from the previous row reads them.
    m_observer = m_dm.sanad_d.addObserver([this](const fb::DatasetChange &c) {
        if (c.kind == fb::DatasetChange::CurrentChanged || c.kind == fb::DatasetChange::Reset) {
            // m_current still describes the old row here, so it must be handed over before
            // remember() overwrites it. A reset that lands on the same position, or an empty
            // snapshot, leaves m_left as it was.
            if (m_dm.sanad_d.recNo() != m_currentRow && !m_current.isEmpty())
                m_left = m_current;
            remember();
        } else if (c.kind == fb::DatasetChange::RowChanged || c.kind == fb::DatasetChange::StateChanged) {
            // Refreshes the snapshot after edits too, so that m_left later holds the row's latest
            // values.
            remember();
        }
    });
    // The observer reports later changes only; the row that is current now needs its own first
    // snapshot.
    remember();
}

VoucherRowCommands::~VoucherRowCommands()
{
    // The observer's lambda captures this, so it must not outlive the object.
    m_dm.sanad_d.removeObserver(m_observer);
}

void VoucherRowCommands::remember()
{
    const fb::Dataset &d = m_dm.sanad_d;
    m_currentRow = d.recNo();
    m_current.clear();
    if (!d.isOpen() || d.isEmpty())
        return;
    // A null is kept as an empty text, which copyFromRowLeft treats as nothing to copy.
    for (const QString &f : rememberedFields())
        if (d.fieldIndex(f) >= 0)
            m_current.insert(f, d.isNull(f) ? QString() : d.asString(f));
}

void VoucherRowCommands::editRow()
{
    fb::Dataset &d = m_dm.sanad_d;
    if (!editing(d)) {
        if (d.isEmpty())
            d.append();
        else
            d.edit();
    }
}

void VoucherRowCommands::swapAmounts()
{
    editRow();
    // Both amounts are read before either side is cleared; a debit of 500 with no credit ends as a
    // credit of 500.
    const Money debit = voucher::amountOf(m_dm.sanad_d, u"BEDH"_s);
    const Money credit = voucher::amountOf(m_dm.sanad_d, u"BEST"_s);
    // Through the amount entry: the totals follow, a positive side clears the other.
    m_rules.rows.setDebitText(QString());
    m_rules.rows.setCreditText(QString());
    if (!debit.isZero())
        m_rules.rows.setCreditText(debit.toEditText());
    if (!credit.isZero())
        m_rules.rows.setDebitText(credit.toEditText());
}

void VoucherRowCommands::balanceRow()
{
    fb::Dataset &d = m_dm.sanad_d;
    if (d.asInt(u"KCOD"_s) == 0 || !editing(d) || !voucher::amountOf(d, u"BEDH"_s).isZero()
        || !voucher::amountOf(d, u"BEST"_s).isZero())
        return;
    const BalancingAmount b =
        BalancingAmountOf(voucher::amountOf(m_dm.sanad_m, u"SUMBEDH"_s), voucher::amountOf(m_dm.sanad_m, u"SUMBEST"_s));
    if (b.side == BalancingAmount::Debit)
        m_rules.rows.setDebitText(b.amount.toEditText());
    else if (b.side == BalancingAmount::Credit)
        m_rules.rows.setCreditText(b.amount.toEditText());
}

void VoucherRowCommands::insertRowHere()
{
    fb::Dataset &d = m_dm.sanad_d;
    if (d.isEmpty()) {
        d.append();
        return;
    }
    // As the row rules' edit guard: rows change only while the header is edited.
    if (!editing(m_dm.sanad_m)) {
        MainWindow::showMessage(voucher::texts::mustBeEditing(), MsgErrorIn, tableCaption(u"sanad_m"_s));
        Abort();
    }
    // Called before the position, number and key are read and before the loop starts moving the
    // cursor.
    d.checkBrowseMode();
    const int start = d.recNo();
    const int r = int(d.asInt(u"RADF"_s));
    const qint64 startSrt = d.asInt(u"SRT"_s);
    // Going from the last row up keeps the numbers distinct at each post: with rows 1, 2, 3 and r
    // = 2, row 3 becomes 4 first, then row 2 becomes 3, and 2 is free for the new row.
    for (int i = d.recordCount() - 1; i >= 0; --i) {
        d.moveTo(i);
        if (d.asInt(u"RADF"_s) >= r) {
            d.edit();
            d.setValue(u"RADF"_s, d.asInt(u"RADF"_s) + 1);
            d.post();
        }
    }
    // Back on the starting row (the table keeps its order by row number).
    if (!d.locate(u"SRT"_s, startSrt))
        d.moveTo(start);
    d.insert();
    // The new row takes the freed number and stays unposted, for the user or insertClipboardRows
    // to fill.
    d.setValue(u"RADF"_s, r);
}

void VoucherRowCommands::copyFromRowLeft(const QString &field)
{
    const QString f = field.toUpper();
    // The text is also empty when no row has been left yet or the field is not a remembered one;
    // returning before editRow() keeps the row out of edit.
    const QString text = m_left.value(f);
    if (text.isEmpty())
        return;
    editRow();
    if (f == u"BEDH"_s)
        m_rules.rows.setDebitText(text);
    else if (f == u"BEST"_s)
        m_rules.rows.setCreditText(text);
    else
        m_dm.sanad_d.setValue(f, text);
}

void VoucherRowCommands::copyFromRowAbove(const QString &field)
{
    fb::Dataset &d = m_dm.sanad_d;
    const QString f = field.toUpper();
    const int row = d.recNo();
    const int index = d.fieldIndex(f);
    // The row number is never copied, as it would give two rows the same place.
    if (row <= 0 || index < 0 || f == u"RADF"_s)
        return;
    const QVariant above = d.valueAt(row - 1, index);
    editRow();
    // Unlike copyFromRowLeft, an empty value above is copied as well and clears the field.
    const QString text = above.isNull() ? QString() : fb::displayText(above);
    if (f == u"BEDH"_s)
        m_rules.rows.setDebitText(text);
    else if (f == u"BEST"_s)
        m_rules.rows.setCreditText(text);
    else
        d.setValue(index, above);
}

// ---- clipboard ----

VoucherFileRow VoucherRowCommands::rowAt(int row) const
{
    const QList<VoucherFileRow> all = VoucherRowFile::rowsOf(m_dm.sanad_d);
    // A position outside the table gives a default-constructed row.
    return all.value(row);
}

void VoucherRowCommands::copyRows(const QList<int> &rows)
{
    clipboard.clear();
    const QList<VoucherFileRow> all = VoucherRowFile::rowsOf(m_dm.sanad_d);
    QList<int> ordered = rows;
    // The clipboard follows table order, not selection order: positions 4, 1 are stored as 1, 4.
    std::sort(ordered.begin(), ordered.end());
    for (int r : ordered)
        if (r >= 0 && r < all.size())
            clipboard << all.at(r);
}

void VoucherRowCommands::deleteRows(const QList<int> &rows)
{
    fb::Dataset &d = m_dm.sanad_d;
    QList<int> ordered = rows;
    // Positions are expected to be distinct, since after a removal the same position names the row
    // that followed.
    std::sort(ordered.begin(), ordered.end(), std::greater<int>());
    // From the last one up, so the positions of the others stay.
    for (int r : ordered) {
        if (r < 0 || r >= d.recordCount())
            continue;
        d.moveTo(r);
        d.remove();
    }
}

void VoucherRowCommands::cutRows(const QList<int> &rows)
{
    // Copying comes first, because the positions refer to the table before the removal.
    copyRows(rows);
    deleteRows(rows);
}

void VoucherRowCommands::writeRow(const VoucherFileRow &r)
{
    fb::Dataset &d = m_dm.sanad_d;
    d.setValue(u"KCOD"_s, r.kcod);
    d.setValue(u"MCOD"_s, r.mcod);
    // Zero stands for no code: the field is not touched, so a new row keeps what it started with.
    if (r.tcod > 0)
        d.setValue(u"TCOD"_s, r.tcod);
    if (r.bcod > 0)
        d.setValue(u"BCOD"_s, r.bcod);
    d.setValue(u"SHRH"_s, r.shrh);
    if (r.bedh > Money())
        m_rules.rows.setDebitText(r.bedh.toEditText());
    if (r.best > Money())
        m_rules.rows.setCreditText(r.best.toEditText());
    if (std::llround(r.vale) > 0)
        d.setValue(u"VALE"_s, r.vale);
    d.setValue(u"PCOD"_s, r.pcod);
    if (r.pdat > 0)
        d.setValue(u"PDAT"_s, r.pdat);
    if (r.typz > 0)
        d.setValue(u"TYPZ"_s, r.typz);
    if (r.bedz > Money())
        voucher::setAmount(d, u"BEDZ"_s, r.bedz);
    if (r.besz > Money())
        voucher::setAmount(d, u"BESZ"_s, r.besz);
}

void VoucherRowCommands::pasteRows()
{
    fb::Dataset &d = m_dm.sanad_d;
    for (const VoucherFileRow &r : clipboard) {
        d.append(); // posts the row appended before
        writeRow(r);
    }
}

void VoucherRowCommands::insertClipboardRows()
{
    fb::Dataset &d = m_dm.sanad_d;
    if (clipboard.isEmpty())
        return;
    d.checkBrowseMode();
    // A posted new row does not stay where it was inserted: the row that was
    // current is found again by its order key before each insert.
    const qint64 before = d.isEmpty() ? 0 : d.asInt(u"SRT"_s);
    // With the anchor row at number 5 and clipboard rows A and B, A takes 5 and the anchor moves
    // to 6, then B takes 6 and the anchor moves to 7, which keeps A before B.
    for (const VoucherFileRow &r : clipboard) {
        if (before != 0)
            d.locate(u"SRT"_s, before);
        insertRowHere();
        writeRow(r);
        d.post();
    }
    if (before != 0)
        d.locate(u"SRT"_s, before);
}

int VoucherRowCommands::appendRows(const QList<VoucherFileRow> &rows)
{
    fb::Dataset &d = m_dm.sanad_d;
    int kept = 0;
    for (const VoucherFileRow &r : rows) {
        // The catch takes whatever is thrown, the silent abort included, so one refused row does
        // not end the loop. A row counts as kept only after its post.
        try {
            d.append();
            writeRow(r);
            d.post();
            ++kept;
        } catch (...) {
            // Refused by the row rules (after their message): dropped.
            if (editing(d)) {
                // A failing cancel is swallowed too, so the remaining rows still get their turn.
                try {
                    d.cancel();
                } catch (...) {
                }
            }
        }
    }
    return kept;
}
