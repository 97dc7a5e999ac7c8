#pragma once
#include <QString>
#include <QStringList>

// A user-edited list of ready texts (voucher descriptions, address parts...):
// the items in the user's order and the selected one. The pick-list dialog
// is a thin window over this.
class PickList {
public:
    PickList() = default;
    explicit PickList(const QStringList &items) : m_items(items) {}

    const QStringList &items() const { return m_items; }
    int selected() const { return m_selected; }
    QString selectedText() const { return m_items.value(m_selected); }
    void select(int row) { m_selected = (row >= 0 && row < m_items.size()) ? row : -1; }
    // Selects the item equal to the text (the last of several), or none.
    void selectText(const QString &text);

    // Whether the text may be added: not empty and no item equal to it
    // (letter case ignored).
    bool canAdd(const QString &text) const;
    // Appends the text and selects it. When items equal to it exist (exactly)
    // nothing is added and their count is returned (one message each).
    int add(const QString &text);
    // Removes the selected item and selects the one now at its place (or the
    // new last one).
    void removeSelected();
    void moveFirst();
    void moveUp();
    void moveDown();
    void moveLast();

    bool canDelete() const { return m_selected >= 0; }
    bool canMoveUp() const { return m_selected > 0; }
    bool canMoveDown() const { return m_selected >= 0 && m_selected < m_items.size() - 1; }

    // Stored form: one item per line.
    QString toText() const { return m_items.join(QLatin1Char('\n')); }
    static PickList fromText(const QString &text);

    static QString duplicateMessage();

private:
    void moveTo(int to);
    QStringList m_items;
    int m_selected = -1;
};
