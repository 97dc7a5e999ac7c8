#pragma once
// The windows of the year-end vouchers, child windows of the main window
// opened by the menu items of "افتتاحيه / اختتاميه": each holds the voucher
// date, the row description and its own choices, and issues its voucher
// through the plain classes (TemporaryClosingVoucher, ClosingVoucher,
// OpeningVoucher).
#include "data/WorkingDates.h"
#include "shell/ChildForm.h"

#include <functional>

class PersianDateEdit;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the three windows share: date, description, progress, issue and exit.
class YearEndWindow : public ChildForm {
    Q_OBJECT
public:
    PersianDateEdit *dateEdit = nullptr;
    QLineEdit *descriptionEdit = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *issueButton = nullptr; // "صدور سند"
    QPushButton *exitButton = nullptr; // "خروج"

    // Issues the voucher (the issue button).
    virtual void issueVoucher() = 0;

protected:
    // `dateField`: the working date the window's date picker is bound to.
    YearEndWindow(const QString &name, const QString &caption, int helpContext, int WorkingDates::*dateField,
                  QWidget *parent);
    QFormLayout *form() const { return m_form; }
    // The start of an activation: registered, progress at 0; false without a data module.
    bool startActivation();
    // Sets the bound working date and shows it (without counting as a change).
    void setDate(int date);
    // The progress bar follows a run's rows.
    std::function<void(int, int)> progress();

private:
    QFormLayout *m_form = nullptr;
    int WorkingDates::*m_dateField;
};

// "سند بستن حسابهاي موقت در پايان دوره" (H1382C).
class TemporaryClosingWindow : public YearEndWindow {
    Q_OBJECT
public:
    explicit TemporaryClosingWindow(QWidget *parent = nullptr);
    void activated() override;
    void issueVoucher() override;
};

// "سند اختتاميه" (H1383C); closes as soon as another child window becomes active.
class ClosingVoucherWindow : public YearEndWindow {
    Q_OBJECT
public:
    explicit ClosingVoucherWindow(QWidget *parent = nullptr);
    void activated() override;
    void issueVoucher() override;

    QCheckBox *perDetailAccountBox = nullptr; // close per detail account too

protected:
    void showEvent(QShowEvent *e) override;
};

// "سند افتتاحيه" (H1381C).
class OpeningVoucherWindow : public YearEndWindow {
    Q_OBJECT
public:
    explicit OpeningVoucherWindow(QWidget *parent = nullptr);
    void activated() override;
    void issueVoucher() override;

    QComboBox *carriedYearChoice = nullptr; // the year whose closing voucher is carried over
};

// Registers the three windows with the main window (once at program start).
void RegisterYearEndWindows();
