#pragma once
// The row grid's model: the voucher rows of the data module, amounts shown
// with thousands separators and typed through the rules' amount entry (so the
// header totals follow), the row number never editable, and the whole grid
// read-only when the window says so.
#include "data/fb/DatasetModel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <optional>

namespace voucher {
class VoucherRules;
}

class VoucherRowModel : public fb::DatasetModel {
    Q_OBJECT
public:
    VoucherRowModel(fb::Dataset &rows, voucher::VoucherRules &rules, QObject *parent = nullptr);

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // Colour and font the user chose for a column (columnColourAction, columnFontAction); an invalid
    // colour or a missing font leaves the grid's own.
    void setColumnColor(const QString &field, const QColor &color);
    QColor columnColor(const QString &field) const { return m_colors.value(field.toUpper()); }
    void setColumnFont(const QString &field, const QFont &font);
    std::optional<QFont> columnFont(const QString &field) const;
    // Those choices for the layout file: {field: {"color": name, "font": text}}.
    QJsonObject columnStyles() const;
    void setColumnStyles(const QJsonObject &styles);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A typed code, number or date that is not one; the cell kept its value.
    void valueRefused(const QString &message);

private:
    QString fieldName(int column) const;
    voucher::VoucherRules &m_rules;
    bool m_readOnly = true;
    QHash<QString, QColor> m_colors;
    QHash<QString, QFont> m_fonts;
};
