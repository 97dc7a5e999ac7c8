#pragma once
// The dialog "چاپ سند حسابداري": a range of the login year's vouchers by
// serial or by date, printed in the summary or a standard layout.
#include "printing/VoucherBatchPrint.h"

#include <QDialog>

class PersianDateEdit;
class QLabel;
class QLineEdit;
class RadioGroup;

class VoucherBatchPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit VoucherBatchPrintDialog(QWidget *parent = nullptr);

    // The range and layout as the boxes hold them now.
    VoucherBatchRange range() const;
    VoucherBatchLayout layout() const;

public slots:
    void printClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void modeChanged(int index);

    RadioGroup *m_rangeKindChoice = nullptr, *m_layoutChoice = nullptr;
    QLineEdit *s_shom = nullptr, *e_shom = nullptr;
    PersianDateEdit *DBStart = nullptr, *DBEnd = nullptr;
    QLabel *lfrom = nullptr, *lto = nullptr;
};
