#pragma once
#include <QPointer>
#include <QWidget>

// Keeps the window and the field that had the keyboard when a modal dialog
// (or the progress window) opens, and gives the keyboard back to them when it
// has closed and nobody else has it (a dialog freed at its close leaves the
// keyboard to nobody otherwise, and the window manager keeps it: Alt and the
// shortcuts then reach no window). A field focused meanwhile by the window
// itself is left alone; while another modal dialog is open it waits for it.
class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_field;
};
