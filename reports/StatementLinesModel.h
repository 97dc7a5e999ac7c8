#pragma once
// The lines of a balance sheet or an income statement as a grid model with
// the result table's field names; amounts shown in the statement's display
// format and handed to printing as exact decimals.
#include "reports/FieldColumnsModel.h"
#include "reports/FinancialStatement.h"

class StatementLinesModel : public FieldColumnsModel {
    Q_OBJECT
public:
    enum Field { GRUP, KCOD, Name, SumH, SumJ, SumK, Flag, FieldCount };
    static bool isAmount(int field) { return field >= SumH && field <= SumK; }

    // `amountFormat`: the display pattern of the three amount fields.
    StatementLinesModel(const QString &amountFormat, QObject *parent = nullptr);

    void setLines(std::vector<StatementLine> *lines);
    // The lines take edits (the user's edit right); nothing goes back to the database.
    void setEditable(bool on) { m_editable = on; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    std::vector<StatementLine> *m_lines = nullptr;
    bool m_editable = false;
    QString m_format;
};
