#pragma once
// What the search command takes from the working window before the search
// window opens (the focus moves to it then), and the jump from a found
// voucher row back to the voucher window.
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

struct SearchStart {
    QObject *navigatorSource = nullptr; // the navigator's dataset
    QWidget *window = nullptr;          // the working window (its grid, for rows in memory)
    QString focusedField;               // field of the working window's focused control
    bool voucherWindowOpen = false;
    bool focusInVoucherRows = false;    // the focus was in the voucher window's row grid
};

namespace recordsearch {

// The field of the window's focused control: a bound edit, combo box, list
// or radio group gives its field, a grid its current column's; else empty.
QString focusedFieldOf(const QWidget *window);
// What the main window's active child shows when the search command runs.
SearchStart startFromMainWindow();
// Moves the voucher header to `code` and its rows to row `srt`, and selects
// that row alone in the voucher window; the message and false when the
// voucher is being edited or the row is gone.
bool jumpToVoucherRow(qint64 code, int srt);

} // namespace recordsearch
