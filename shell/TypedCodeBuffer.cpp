/*
 * Collects typed digits into a search prefix; a single-shot timer, restarted by each push, calls
 * clear after a pause.
 */
#include "shell/TypedCodeBuffer.h"

#include <QTimer>

TypedCodeBuffer::TypedCodeBuffer(int maxDigits, QObject *parent)
    : QObject(parent), m_max(maxDigits), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(ClearMs);
    connect(m_timer, &QTimer::timeout, this, &TypedCodeBuffer::clear);
}

QString TypedCodeBuffer::push(QChar digit)
{
    m_timer->stop();
    // With a limit of 3, typing 7 after "123" gives "7".
    if (m_max > 0 && m_text.size() >= m_max)
        m_text.clear();
    m_text += digit;
    m_timer->start();
    return m_text;
}

void TypedCodeBuffer::clear()
{
    m_timer->stop();
    m_text.clear();
}
