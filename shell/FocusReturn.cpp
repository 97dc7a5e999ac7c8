#include "shell/FocusReturn.h"

#include <QApplication>
#include <QTimer>

namespace {

// Gives the keyboard back to `window` (and `field`) when nobody has it: no
// active window, or the window without a focused field. While another modal
// dialog is open it waits for that dialog to close.
void giveBack(const QPointer<QWidget> &window, const QPointer<QWidget> &field)
{
    if (!window || !window->isVisible())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window && !modal->isAncestorOf(window)) {
        QTimer::singleShot(100, window, [window, field] { giveBack(window, field); });
        return;
    }
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible())
        window->activateWindow();
    else if (active != window)
        return; // the keyboard is with another window the user went to
    if (window->focusWidget() && window->focusWidget()->isVisible())
        return; // the window keeps its own focus (a caller may have set it)
    if (field && field->isVisible() && field->isEnabled()) {
        window->setAttribute(Qt::WA_KeyboardFocusChange); // shown where it is
        field->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace

FocusReturn::FocusReturn() : m_window(QApplication::activeWindow()), m_field(QApplication::focusWidget())
{
    if (m_field && m_window && m_field->window() != m_window)
        m_field = nullptr;
}

FocusReturn::~FocusReturn()
{
    giveBack(m_window, m_field);
}
