#pragma once
#include "data/years/FiscalYearRules.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class FieldMapper;
class PersianDateEdit;
class DataModule;
namespace fb {
class DatasetModel;
}

// The fiscal-years window FSalC "مديريت سالهاي مالي" (help context 1133),
// shown modally: create, change, lock, delete and select the company's
// fiscal years. Works on DM.sal directly (each save is committed at once).
class FiscalYearsWindow : public QDialog {
    Q_OBJECT
public:
    explicit FiscalYearsWindow(DataModule &dm, QWidget *parent = nullptr);
    ~FiscalYearsWindow() override;

    FiscalYears::YearTable &table() { return m_table; }

    void openOnSessionYear();
    void restoreActiveChildRights();
    void newYear(); // new
    void changeYear(); // change
    void saveYear(); // save
    void cancelEdit(); // cancel
    void deleteYear(); // delete
    void selectYear(); // select (closes the window)

    QTableView *yearsGrid;
    QLineEdit *yearEdit;         // year
    PersianDateEdit *startDateEdit;       // start
    PersianDateEdit *endDateEdit;       // end
    QCheckBox *lockedBox;     // locked
    QPushButton *newButton;
    QPushButton *changeButton;
    QPushButton *deleteButton;
    QPushButton *saveButton;
    QPushButton *cancelButton;
    QPushButton *selectButton;
    QMenu *fieldMenu; // of the year box and the lock box

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void showCurrentYear();
    void yearTextChanged();
    void editingControls(bool on, bool lockEditable);
    // Shows a refusal (kind 0 above this window) and focuses its field.
    void refuse(const FiscalYears::Refusal &r);
    bool applyTypedYear();
    void selectCurrentRowInGrid();

    DataModule &m_dm;
    FiscalYears::YearTable m_table;
    fb::DatasetModel *m_model;
    FieldMapper *m_mapper;
    int m_observer = -1;
    bool m_yearTyped = false;
    bool m_syncingGrid = false;
};
