#pragma once
// The row commands of the voucher window, apart from the window: they work on
// the data module's row table under its row rules (each row they post goes
// through the row check; amounts go through the amount entry so the header
// totals follow). A refusal of the rules ends a command with the silent abort
// after the rules' message.
#include "vouchers/VoucherBalance.h"
#include "vouchers/VoucherRowFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class DataModule;
namespace voucher {
class VoucherRules;
}

class VoucherRowCommands {
public:
    VoucherRowCommands(DataModule &dm, voucher::VoucherRules &rules);
    ~VoucherRowCommands();
    VoucherRowCommands(const VoucherRowCommands &) = delete;
    VoucherRowCommands &operator=(const VoucherRowCommands &) = delete;

    // The row is put into edit when it is browsing.
    void editRow();
    // Swaps the row's debit and credit (swapDebitCreditAction).
    void swapAmounts();
    // The amount that balances the voucher on the current row (balancingAmountAction): only on
    // a row with a general account, being edited, with neither amount.
    void balanceRow();
    // A new row before the current one, the rows from it on moved one number
    // down (insertRowAction).
    void insertRowHere();
    // Writes the remembered value of the row last left into the field (copyLastLeftAction).
    void copyFromRowLeft(const QString &field);
    // Writes the field's value of the row above into the current row (copyAboveAction);
    // nothing on the first row.
    void copyFromRowAbove(const QString &field);

    // ---- row clipboard (emptied when the window shows) ----
    QList<VoucherFileRow> clipboard;
    // Rows are positions in the row table's order.
    void copyRows(const QList<int> &rows);
    void cutRows(const QList<int> &rows);
    void deleteRows(const QList<int> &rows);
    // Appends the clipboard rows; the last one stays inserted (pasteRowsAction).
    void pasteRows();
    // The clipboard rows before the current row, in clipboard order (insertClipboardRowsAction).
    void insertClipboardRows();

    // Appends file rows, posting each; a row the rules refuse is dropped and
    // the next follows. Returns how many rows were kept.
    int appendRows(const QList<VoucherFileRow> &rows);

    // One file row into the current (inserted or edited) row.
    void writeRow(const VoucherFileRow &r);
    // The row at a position of the row table.
    VoucherFileRow rowAt(int row) const;

private:
    void remember();
    DataModule &m_dm;
    voucher::VoucherRules &m_rules;
    int m_observer = -1;
    int m_currentRow = -1;
    QHash<QString, QString> m_current; // the current row's values as text
    QHash<QString, QString> m_left;    // those of the row last left
};
