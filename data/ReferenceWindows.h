#pragma once
#include "shell/ChildForm.h"

#include <QList>

class FieldBinding;
class PelGrid;
class QGroupBox;
class QLineEdit;
class QToolButton;
class DatasetNavigable;
namespace fb { class Dataset; class DatasetModel; }

// The voucher groups window: code and name of the current group over the
// data module's GSnd table and a read-only list of the names.
class VoucherGroupsWindow : public ChildForm {
    Q_OBJECT
public:
    explicit VoucherGroupsWindow(QWidget *parent = nullptr);
    NavigableDataset *navigatorDataset() const override;
    void rereadTables() override;

    QLineEdit *codeEdit; // CODE
    QLineEdit *nameEdit; // NAME
    PelGrid *groupsGrid;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DatasetNavigable *m_nav;
};

// The currencies window: the currency's boxes over Arz and its dated rates
// over Arz_D, which can be typed only while the currency is edited or
// inserted.
class CurrenciesWindow : public ChildForm {
    Q_OBJECT
public:
    explicit CurrenciesWindow(QWidget *parent = nullptr);
    NavigableDataset *navigatorDataset() const override;
    void rereadTables() override;

    // Enables the rate grid and its navigator by the currency's state.
    void updateRateControls();
    // Entering the rate grid saves a currency being typed and puts it back into edit.
    void enterRates();
    // Ctrl+Enter on the date column: the date dialog for the cell.
    void pickRateDate();

    QLineEdit *codeEdit; // CODE
    QLineEdit *nameEdit; // NAME
    QLineEdit *subunitEdit; // CENT
    QLineEdit *subunitFactorEdit; // ZCENT
    PelGrid *ratesGrid;   // ARZ_D: DAT, ZARIB
    QGroupBox *RateBox; // "کنترل رديفهاي تغییر قیمت" with the rate navigator
    QList<QToolButton *> RateNavigator;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DatasetNavigable *m_nav;
    int m_observer = -1;
};

// Registers the windows of voucher groups and currencies, the pick list and
// the repeated-text warning with the main window's factories.
void RegisterReferenceWindows();
