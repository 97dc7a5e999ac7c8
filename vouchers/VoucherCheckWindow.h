#pragma once
// The check-and-confirm window SndConfirmC: checks the vouchers up to a date
// (VoucherCheck) and then confirms, finalises or reverts them
// (VoucherConfirmation). The action button is enabled by a check that ended
// without errors for a manager, or by choosing the revert operation.
#include "shell/ChildForm.h"
#include "vouchers/VoucherCheck.h"

#include <vector>

class PersianDateEdit;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class RadioGroup;

class VoucherCheckWindow : public ChildForm {
    Q_OBJECT
public:
    explicit VoucherCheckWindow(QWidget *parent = nullptr);

    void activated() override;

    void runCheck(); // the check run
    void runChosenOperation();        // the chosen operation
    void operationChosen(bool byUser);

    // The options of the check from the controls.
    VoucherCheck::Options checkOptions() const;
    VoucherKinds kinds() const;
    int chosenDate() const;
    const std::vector<VoucherCheck::ErrorLine> &errors() const { return m_errors; }

    PersianDateEdit *dateEdit;
    QCheckBox *recheckConfirmedBox, *openingLinksBox, *closingLinksBox, *decimalsBox;
    QListWidget *kindsList;
    RadioGroup *operationChoice;
    QPushButton *checkButton, *operationButton, *exitButton;
    QLabel *dateLabel, *lastEnteredLabel, *lastConfirmedLabel;
    // "True" once the list window's confirm-all was given: finalising passes over drafts.
    bool FlagConfirmDontCare = false;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void refreshHeaderTable();
    void showLastVoucherDates();
    std::vector<VoucherCheck::ErrorLine> m_errors;
};

// The voucher check's error list ViewErrorSanadC ("گزارش خطا"): one line per
// defect; going to a line opens the voucher window on its voucher and row.
class VoucherErrorListWindow : public ChildForm {
    Q_OBJECT
public:
    explicit VoucherErrorListWindow(QWidget *parent = nullptr);

    void setLines(const std::vector<VoucherCheck::ErrorLine> &lines);
    int lineCount() const;
    // openVoucherOfLine: the voucher of the current line.
    void openVoucherOfLine();
    class QTableView *errorsGrid;
    class QLineEdit *FilterBox;
    QPushButton *openVoucherButton;

protected:
    void keyPressEvent(class QKeyEvent *e) override;

private:
    class QStandardItemModel *m_model;
    class QSortFilterProxyModel *m_proxy;
};
