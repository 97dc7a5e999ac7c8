#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

// A grid column edited with a drop-down of fixed choices that still takes any
// typed text (the choices are suggestions, not a closed list).
class ChoiceListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceListDelegate(const QStringList &choices, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    const QStringList &choices() const { return m_choices; }

private:
    QStringList m_choices;
};
