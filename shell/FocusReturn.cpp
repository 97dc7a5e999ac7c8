#include "shell/FocusReturn.h"

#include <QApplication>

FocusReturn::FocusReturn() : m_window(QApplication::activeWindow()), m_field(QApplication::focusWidget())
{
    if (m_field && m_window && m_field->window() != m_window)
        m_field = nullptr;
}

FocusReturn::~FocusReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != m_window)
        return; // another modal dialog is still open: it keeps the keyboard
    m_window->activateWindow();
    if (m_field && m_field->isVisible() && m_field->isEnabled()) {
        m_window->setAttribute(Qt::WA_KeyboardFocusChange); // shown where it is
        m_field->setFocus(Qt::ActiveWindowFocusReason);
    }
}
