#pragma once
// The comprehensive report's shown rows as a grid model: the report levels'
// codes, the fold mark, the row text and the amount columns of the build
// (exact decimals for printing and sorting).
#include "reports/ComprehensiveReport.h"

#include <QAbstractTableModel>

class ComprehensiveReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ComprehensiveReportModel(ComprehensiveReport &report, QObject *parent = nullptr);
    // Under the edit right the row text and the amounts take typing.
    void setEditable(bool on) { m_editable = on; }

    // Call after a build, a fold or new total rows.
    void refresh();
    // While printing the total rows are left out.
    void setTotalRowsLeftOut(bool leftOut);
    int levelCount() const;
    int noShowColumn() const { return levelCount(); }
    int nameColumn() const { return levelCount() + 1; }
    int firstAmountColumn() const { return levelCount() + 2; }
    int reportRow(int row) const { return row >= 0 && row < m_shown.size() ? m_shown[row] : -1; }
    int rowOfReportRow(int reportRow) const { return m_shown.indexOf(reportRow); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    ComprehensiveReport &m_report;
    bool m_editable = false;
    QList<int> m_shown;
    bool m_totalRowsLeftOut = false;
};
