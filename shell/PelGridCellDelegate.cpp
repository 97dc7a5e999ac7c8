/*
 * Opens a plain line edit over a grid cell, fills it and writes the typed text back to the model.
 * createEditor asks kindOf once whether the cell is a number cell and sets the box up accordingly;
 * setEditorData and setModelData do not ask again but tell a number box by the validator it
 * carries. Loading and saving therefore follow the choice made when the editor opened.
 */
#include "shell/PelGridCellDelegate.h"

#include "shell/ColumnLengthBox.h"

#include <QLineEdit>

namespace {

std::optional<TypedNumberValidator::Kind> kindOf(const QModelIndex &index)
{
    const QVariant kind = index.data(PelGridCellDelegate::ValueKindRole);
    // A valid role value wins over the type of the cell's data: a null or negative one makes a
    // text cell even where the data is a number. The type is asked only when the role gives
    // nothing.
    if (kind.isValid())
        return kind.isNull() || kind.toInt() < 0 ? std::nullopt
                                                : std::optional(TypedNumberValidator::Kind(kind.toInt()));
    switch (index.data(Qt::EditRole).typeId()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return TypedNumberValidator::Whole;
    case QMetaType::Double: case QMetaType::Float:
        return TypedNumberValidator::Amount;
    default:
        return std::nullopt;
    }
}

} // namespace

QWidget *PelGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    auto *box = new QLineEdit(parent);
    box->setFrame(false);
    if (const auto kind = kindOf(index)) {
        AcceptTypedNumbers(box, *kind);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        box->setLayoutDirection(Qt::LeftToRight); // numbers read left to right
    } else if (const int limit = index.data(MaxLengthRole).toInt(); limit > 0) {
        LimitToColumn(box, limit);
    }
    return box;
}

void PelGridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QLineEdit *>(editor);
    if (!box)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant v = index.data(Qt::EditRole);
    QString text = v.isNull() ? QString() : v.toString();
    if (box->validator()) {
        int pos = 0;
        // A value the validator refuses is replaced by the cell's display text, so the box opens
        // with what the grid showed.
        if (box->validator()->validate(text, pos) == QValidator::Invalid)
            text = index.data(Qt::DisplayRole).toString();
    }
    box->setText(text);
}

void PelGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QLineEdit *>(editor);
    if (!box)
        return QStyledItemDelegate::setModelData(editor, model, index);
    const QString before = index.data(Qt::EditRole).isNull() ? QString() : index.data(Qt::EditRole).toString();
    const QString text = box->validator() ? ToLatinDigits(box->text()).trimmed() : box->text();
    if (text == before)
        return; // an opened and left cell changes nothing
    // A cleared number cell stores a null value, a cleared text cell an empty string.
    model->setData(index, text.isEmpty() && box->validator() ? QVariant() : QVariant(text), Qt::EditRole);
}
