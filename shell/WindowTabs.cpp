/*
 * Keeps the tab captions in order with the index of the selected one, -1 for none, and corrects
 * that index as tabs go.
 */
#include "shell/WindowTabs.h"

int WindowTabList::addOrSelect(const QString &caption)
{
    int i = int(m_texts.indexOf(caption));
    if (i < 0) {
        m_texts.append(caption);
        i = int(m_texts.size()) - 1;
    }
    m_current = i;
    return i;
}

bool WindowTabList::remove(const QString &caption)
{
    const int i = int(m_texts.indexOf(caption));
    if (i < 0)
        return false;
    m_texts.removeAt(i);
    // Removing the selected tab selects its right neighbour, or the new last one: of three,
    // removing selected 2 leaves 1.
    if (m_current == i)
        m_current = m_texts.isEmpty() ? -1 : qMin(i, int(m_texts.size()) - 1);
    else if (m_current > i)
        --m_current;
    return true;
}

void WindowTabList::select(int index)
{
    if (index >= -1 && index < m_texts.size())
        m_current = index;
}
