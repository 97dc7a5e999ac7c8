/*
 * Edits a grid cell through an editable combo box: the view has createEditor build the box,
 * setEditorData load the cell's text and setModelData store whatever the box shows, picked or
 * typed.
 */
#include "shell/ChoiceListDelegate.h"

#include <QComboBox>
#include <QLineEdit>

ChoiceListDelegate::ChoiceListDelegate(const QStringList &choices, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(choices)
{
}

QWidget *ChoiceListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ChoiceList"));
    box->setEditable(true);
    // Otherwise Enter on typed text would add it to the drop-down list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_choices);
    return box;
}

void ChoiceListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    const QString text = index.data(Qt::EditRole).toString().trimmed();
    // An exact match, or -1: unlisted text then goes into the edit line.
    const int at = box->findText(text);
    if (at >= 0)
        box->setCurrentIndex(at);
    else
        box->setEditText(text);
}

void ChoiceListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    model->setData(index, box->currentText(), Qt::EditRole);
}
