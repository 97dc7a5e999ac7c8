#include "shell/RadioGroup.h"
#include "shell/LayoutTabOrder.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this)),
      m_columns(qMax(1, columns))
{
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
    setItems(items);
}

void RadioGroup::setItems(const QStringList &items)
{
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    if (buttons.size() == items.size()) {
        // New captions for the same items (a level named after the company's
        // own title): the buttons stay, so the keyboard stays on the item the
        // user chose and a click still being delivered to it is not cut short.
        for (int i = 0; i < items.size(); ++i)
            m_buttons->button(i)->setText(items[i]);
        m_items = items;
        return;
    }
    int keyboardOn = -1;
    for (QAbstractButton *b : buttons) {
        if (b->hasFocus())
            keyboardOn = m_buttons->id(b);
        m_buttons->removeButton(b);
        delete b;
    }
    m_items = items;
    const int rows = (int(items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setToolTip(m_tips.value(i));
        m_buttons->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    LayoutTabOrder::refresh(this);
    // The keyboard was on an item that went: it stays in the group.
    if (keyboardOn >= 0 && !items.isEmpty())
        m_buttons->button(std::min(keyboardOn, int(items.size()) - 1))->setFocus(Qt::OtherFocusReason);
}

void RadioGroup::setItemTips(const QStringList &tips)
{
    m_tips = tips;
    for (QAbstractButton *b : m_buttons->buttons())
        b->setToolTip(m_tips.value(m_buttons->id(b)));
}

int RadioGroup::itemIndex() const { return m_buttons->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *b = m_buttons->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: a button group keeps one checked unless exclusivity is lifted.
    if (QAbstractButton *b = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        b->setChecked(false);
        m_buttons->setExclusive(true);
    }
}
