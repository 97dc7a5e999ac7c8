#pragma once
// The recovery dialog: shows the rows of a row file (by default the voucher's
// recovery file) with the file's date and time, and returns the user's
// choice: 1 restore into the current voucher, 2 into a new voucher,
// anything else no restore.
#include "vouchers/VoucherRowFile.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { NoRestore = 0, IntoCurrent = 1, IntoNew = 2 };

    // `code`: the voucher whose recovery file is offered (0: none).
    explicit RecoveryDialog(qint64 code, QWidget *parent = nullptr);

    // Shows the rows of this file; false (and no rows) when it cannot be read.
    bool setFile(const QString &path);
    QString file() const { return m_file; }
    const VoucherRowFileRead &contents() const { return m_read; }

    QTableWidget *Grid = nullptr;
    QLineEdit *EditDate = nullptr, *EditTime = nullptr;
    QPushButton *BtnCurrent = nullptr, *BtnNew = nullptr, *BtnCancel = nullptr, *BtnChoose = nullptr,
                *BtnDelete = nullptr;

private:
    void chooseFile();
    void deleteFile();

    qint64 m_code;
    QString m_file;
    VoucherRowFileRead m_read;
};
