#pragma once
#include <QPointer>
#include <QWidget>

// Keeps the window and the field that had the keyboard when a modal dialog
// opens, and gives the keyboard back to them when the dialog has closed (a
// dialog freed at its close leaves the keyboard to nobody otherwise, and the
// window manager keeps it: Alt and the shortcuts then reach no window).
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
