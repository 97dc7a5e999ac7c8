#pragma once
// The trial balance's rows as a grid model: the rows the tree does not hide,
// in the level's order, with the result table's field names as column
// names. Amounts are shown with their display format and handed to sorting
// and filtering as exact decimals.
#include "reports/FieldColumnsModel.h"
#include "reports/TrialBalance.h"

class TrialBalanceModel : public FieldColumnsModel {
    Q_OBJECT
public:
    enum Field {
        GRUP, KCOD, MCOD, TCOD, BCOD, noshow, ArzName, Name,
        GGDD, GGDC, mgdd, mgdc, GTDD, GTDC, mtdd, mtdc, gpdd, gpdc, mpdd, mpdc,
        NoPrint, Collapse, Cmnt, Serial, Row, FieldCount
    };
    static QString fieldName(int field);
    static bool isAmount(int field) { return field >= GGDD && field <= mpdc; }

    explicit TrialBalanceModel(TrialBalance &table, QObject *parent = nullptr);

    // Call after the table changed (a build, a tree command, the balance step).
    void refresh();
    // The table row shown on a grid row.
    int tableRow(int row) const { return row >= 0 && row < m_shown.size() ? m_shown[row] : -1; }
    int rowOfTableRow(int tableRow) const { return m_shown.indexOf(tableRow); }

    // While printing, rows marked not to print are left out too.
    void setPrintFilter(bool on)
    {
        m_printFilter = on;
        refresh();
    }
    // Editing of amounts and remarks (the edit right).
    void setEditable(bool on) { m_editable = on; }
    // The text of an amount in the column kind's display format.
    QString amountText(int field, Money m) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    static Money TrialBalanceRow::*amountMember(int field);

    TrialBalance &m_table;
    QList<int> m_shown;
    bool m_editable = false;
    bool m_printFilter = false;
};
