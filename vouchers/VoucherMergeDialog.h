#pragma once
// The merge dialog EdghamC ("ادغام اسناد حسابداري"): lists the vouchers of a
// date, state and kind, lets the user select them and choose the target, and
// merges them (VoucherMerge). Shown modally by the voucher window.
#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherSwap.h"

#include <QDialog>
#include <vector>

class PersianDateEdit;
class QComboBox;
class PelGrid;
class QLabel;
class QStandardItemModel;
class QPushButton;
class QTableWidget;
class QTimer;

class VoucherMergeDialog : public QDialog {
    Q_OBJECT
public:
    explicit VoucherMergeDialog(QWidget *parent = nullptr);

    // On showing: the voucher window's current voucher gives the date and state.
    void startFromCurrentVoucher();
    void loadList();          // on a state chosen
    void nextDate();          // on a kind chosen
    void selectAll();         // "انتخاب همه" (Ctrl+A)
    void fillTargets();       // the target list from the selection
    void viewVoucher();       // "مشاهده سند حسابداري"
    void merge();

    std::vector<int> selectedCodes() const; // in selection order

    PersianDateEdit *dateEdit;
    QComboBox *stateChoice, *kindChoice, *targetChoice;
    PelGrid *vouchersGrid; // footer of SHRH: the count of the selected vouchers
    QStandardItemModel *listModel;
    QLabel *hintLabel;
    QPushButton *okButton, *cancelButton;
    QTimer *progressResetTimer;

private:
    void selectionChanged();
    std::vector<VoucherMerge::Listed> m_listed;
    std::vector<int> m_selectionOrder;
};

// The swap dialog RplcC ("جابجائي سند"): the other vouchers of the current
// voucher's date; the chosen one and the current one trade places (VoucherSwap).
class VoucherSwapDialog : public QDialog {
    Q_OBJECT
public:
    explicit VoucherSwapDialog(QWidget *parent = nullptr);

    // On activation: false when there is no other voucher (after the message).
    bool startFromCurrentVoucher();
    void swap();

    class QLineEdit *currentSerialEdit, *otherSerialEdit;
    QTableWidget *vouchersGrid;
    QPushButton *okButton, *cancelButton;

private:
    void typedSerial();
    int m_code = 0;
    std::vector<VoucherSwap::Candidate> m_candidates;
};
