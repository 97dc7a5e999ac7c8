#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A titled group of radio buttons, one per item, laid out in columns; the
// chosen item is its index (-1 for none).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, const QStringList &items = {}, int columns = 1,
                        QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    // A tip per item (its key, say), kept when the items are renamed.
    void setItemTips(const QStringList &tips);
    QStringList items() const { return m_items; }
    int itemIndex() const;
    // Chooses an item without emitting clicked().
    void setItemIndex(int index);

signals:
    // The user chose an item.
    void clicked(int index);

private:
    QButtonGroup *m_buttons;
    QGridLayout *m_layout;
    QStringList m_items;
    QStringList m_tips;
    int m_columns;
};
