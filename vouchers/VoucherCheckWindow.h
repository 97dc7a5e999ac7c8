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
// defect, with the grid's filter row and title sorting; going to a line opens
// the voucher window on its voucher and row; "چاپ گزارش خطا" prints the list
// as the report "ViewErrorSanad". The main window's navigator and spreadsheet
// items work on its grid.
class VoucherErrorListWindow : public ChildForm {
    Q_OBJECT
public:
    explicit VoucherErrorListWindow(QWidget *parent = nullptr);

    void activated() override;
    NavigableDataset *navigatorDataset() const override;

    void setLines(const std::vector<VoucherCheck::ErrorLine> &lines);
    int lineCount() const;
    // openVoucherOfLine: the voucher of the current line.
    void openVoucherOfLine();
    // The print handler: with `showDialog` false it only names the report.
    void print(bool showDialog);

    static QString reportId() { return QStringLiteral("ViewErrorSanad"); }

    class PelGrid *errorsGrid;
    QPushButton *openVoucherButton, *printButton;
    class QMenu *gridMenu;

protected:
    void keyPressEvent(class QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    class QStandardItemModel *m_model;
    class GridRowNavigator *m_navigator;
};
