/*
 * Keeps an ordered list of texts and one selected row in step, so that after each edit the row is
 * -1 or a valid index. The move commands share moveTo, whose range check makes them do nothing at
 * the ends of the list.
 */
#include "shell/PickList.h"

void PickList::selectText(const QString &text)
{
    m_selected = m_items.lastIndexOf(text);
}

bool PickList::canAdd(const QString &text) const
{
    return !text.isEmpty() && !m_items.contains(text, Qt::CaseInsensitive);
}

int PickList::add(const QString &text)
{
    const int same = int(m_items.count(text));
    if (same > 0)
        return same;
    m_items.append(text);
    m_selected = int(m_items.size()) - 1;
    return 0;
}

void PickList::removeSelected()
{
    if (m_selected < 0)
        return;
    m_items.removeAt(m_selected);
    // Removing row 2 of 3 leaves size 2, so the row drops to 1; removing row 0 keeps 0, now the
    // following item.
    if (m_items.isEmpty())
        m_selected = -1;
    else if (m_selected >= m_items.size())
        m_selected = int(m_items.size()) - 1;
}

void PickList::moveTo(int to)
{
    // With nothing selected moveDown passes -1 + 1 = 0, which only the m_selected test stops.
    if (m_selected < 0 || to < 0 || to >= m_items.size())
        return;
    m_items.move(m_selected, to);
    m_selected = to;
}

void PickList::moveFirst() { moveTo(0); }
void PickList::moveUp() { moveTo(m_selected - 1); }
void PickList::moveDown() { moveTo(m_selected + 1); }
void PickList::moveLast() { moveTo(int(m_items.size()) - 1); }

PickList PickList::fromText(const QString &text)
{
    QString t = text;
    // Otherwise items from CRLF text would keep a carriage return.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList items = t.split(QLatin1Char('\n'));
    // A stored list ends without a line break; a trailing one adds no item.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return PickList(items);
}

QString PickList::duplicateMessage()
{
    return QStringLiteral("آيتم مورد نظر در ليست وجود دارد و قابل اضافه كردن نيست");
}
