#include "shell/RadioGroup.h"
#include "shell/LayoutTabOrder.h"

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
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    m_items = items;
    const int rows = (int(items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    LayoutTabOrder::refresh(this);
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
