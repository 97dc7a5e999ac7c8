#pragma once
// The summary turnover voucher window "سند گردش" (H33C): the report frame's
// range controls, the voucher states and group, the level of the voucher;
// the result in a grid with the drill-down into the voucher rows of a line
// and printing under "Gardesh_" + the level's caption.
#include "reports/ReportConditions.h"
#include "reports/TurnoverVoucher.h"
#include "shell/ChildForm.h"

class GridRowNavigator;
class PelGrid;
class QComboBox;
class QMenu;
class QPushButton;
class RadioGroup;
class ReportRangeControls;
class TurnoverVoucherModel;

class TurnoverVoucherWindow : public ChildForm {
    Q_OBJECT
public:
    // The fields of the result table, in order.
    enum Field { GRUPDEF, GRUP, KCOD, MCOD, TCOD, Name, JozT, JozM, SGBedh, SGBest, FieldCount };

    explicit TurnoverVoucherWindow(QWidget *parent = nullptr);

    bool build();
    void print(bool withSender);
    void drillDown(); // drill-down into the current line
    // The selection of a line's voucher rows (the drill-down's).
    BoundCondition drillDownSelection(int line) const;

    QString reportId() const;
    const TurnoverVoucher &voucher() const { return m_voucher; }

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    QWidget *topPanel;
    ReportRangeControls *range;
    RadioGroup *levelChoice;
    QComboBox *voucherGroupChoice;
    QPushButton *buildButton;
    QPushButton *printButton;
    PelGrid *rowsGrid;
    QMenu *gridMenu;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void announceReportId();
    void showColumns();

    TurnoverVoucher m_voucher;
    TurnoverVoucherModel *m_model;
    GridRowNavigator *m_navigator;
    ReportConditions m_lastConditions;
    bool m_shownOnce = false;
};
