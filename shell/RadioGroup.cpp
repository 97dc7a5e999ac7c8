#include "shell/RadioGroup.h"
#include "shell/LayoutTabOrder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this)),
      m_columns(qMax(1, columns))
{
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
    setItems(items);
}

void RadioGroup::setItems(const QStringList &items)
{
    // Renaming the items keeps the keyboard on the item that had it.
    QWidget *focused = QApplication::focusWidget();
    const int focusedItem = focused && focused->parentWidget() == this ? m_buttons->id(qobject_cast<QAbstractButton *>(focused)) : -1;
    for (QAbstractButton *b : m_buttons->buttons()) {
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
    if (QAbstractButton *b = m_buttons->button(focusedItem))
        b->setFocus(Qt::OtherFocusReason);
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
