#pragma once
#include "shell/Digits.h"

#include <QStyledItemDelegate>

// The cell editor of the program's grids: a plain line edit for every
// column, so that a cell is typed as its box would be. A number, amount or
// date cell takes Persian and Arabic-Indic digits as digits and refuses any
// other character visibly. The kind of a cell comes from the model's
// PelGridCellDelegate::ValueKindRole (a TypedNumberValidator::Kind, or
// nothing for text); without it, a cell holding a number is a number cell.
// A text cell takes no more characters than the model's MaxLengthRole gives
// (counted and told as a bound box does: LimitToColumn).
class PelGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ValueKindRole = Qt::UserRole + 41;
    // The characters a text cell takes (its column's length); nothing: no limit.
    static constexpr int MaxLengthRole = Qt::UserRole + 42;
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
