#pragma once
#include <QStringList>

// The window tabs of the main window as plain data: one tab per registered child
// window, captioned with the window's caption, identified by its text.
class WindowTabList
{
public:
    // Adds a tab with this text when none has it and selects that tab; returns its index.
    int addOrSelect(const QString &caption);
    // Removes the tab with this text; false when there is none.
    bool remove(const QString &caption);
    int indexOf(const QString &caption) const { return m_texts.indexOf(caption); }
    void select(int index);
    int current() const { return m_current; }
    const QStringList &texts() const { return m_texts; }
    int count() const { return int(m_texts.size()); }

private:
    QStringList m_texts;
    int m_current = -1;
};
