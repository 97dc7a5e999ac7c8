/*
 * Shows the rows of a recovery file and ends with the user's choice as the dialog result; it
 * restores nothing itself. The constructor builds the window and loads the voucher's own file when
 * there is one, and choosing or deleting a file goes through setFile as well. setFile is the one
 * place that refreshes the rows, the date, the time and the buttons. After the dialog closes, the
 * caller takes the rows from contents().
 */
#include "vouchers/RecoveryDialog.h"

#include "mainwindow/MainWindow.h"
#include "shell/HelpContext.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/ProgramFont.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

RecoveryDialog::RecoveryDialog(qint64 code, QWidget *parent) : QDialog(parent), m_code(code)
{
    setObjectName(u"RecoveryC"_s);
    setWindowTitle(u"بازيابي اطلاعات از دست رفته / ثبت نشده (Recovery)"_s);
    setLayoutDirection(Qt::RightToLeft);
    setFont(ProgramFont::font());
    SetHelpContext(this, 9054);
    EditDate = new QLineEdit(this);
    EditTime = new QLineEdit(this);
    EditDate->setObjectName(u"EditDate"_s);
    EditTime->setObjectName(u"EditTime"_s);
    EditDate->setReadOnly(true);
    EditTime->setReadOnly(true);
    auto *top = new QFormLayout;
    top->addRow(u"تاريخ ايجاد فايل ريکاوري"_s, EditDate);
    top->addRow(u"ساعت تهيه"_s, EditTime);

    Grid = new QTableWidget(0, 7, this);
    Grid->setHorizontalHeaderLabels(
        {u"کل"_s, u"معين"_s, u"جزء معين"_s, u"تفصيلي"_s, u"شرح"_s, u"بدهكار"_s, u"بستانكار"_s});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 4 is the row description, the one text of open length, so it takes the spare width.
    Grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    BtnCurrent = new QPushButton(u"بازيابي اطلاعات در سند جاري"_s, this);
    BtnNew = new QPushButton(u"بازيابي اطلاعات در سند جديد"_s, this);
    BtnCancel = new QPushButton(u"لغو عمليات بازيابي"_s, this);
    BtnChoose = new QPushButton(u"انتخاب فايل"_s, this);
    BtnDelete = new QPushButton(u"حذف فابل ريکاوري "_s, this);
    BtnNew->setDefault(true);
    // There is nothing to restore or delete until setFile has read a file.
    for (QPushButton *b : {BtnCurrent, BtnNew, BtnDelete})
        b->setEnabled(false);
    connect(BtnCurrent, &QPushButton::clicked, this, [this] { done(IntoCurrent); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { done(IntoNew); });
    // NoRestore is 0, the same value as QDialog::Rejected, so Esc and the window's close button
    // also count as no restore.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(NoRestore); });
    connect(BtnChoose, &QPushButton::clicked, this, &RecoveryDialog::chooseFile);
    connect(BtnDelete, &QPushButton::clicked, this, &RecoveryDialog::deleteFile);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnCurrent, BtnNew, BtnCancel, BtnChoose, BtnDelete})
        buttons->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    lay->addLayout(buttons);
    resize(820, 420);

    // With code 0, or when the voucher has no recovery file, the dialog opens empty and the user
    // can still choose a file.
    if (m_code != 0) {
        const QString own = VoucherRowFile::existingRecoveryFile(m_code);
        if (!own.isEmpty())
            setFile(own);
    }
}

bool RecoveryDialog::setFile(const QString &path)
{
    m_file = path;
    // The voucher's own recovery file must hold that voucher's rows.
    const bool own = m_code != 0 && QFileInfo(path) == QFileInfo(VoucherRowFile::recoveryPath(m_code));
    // Any other file is read with code 0, so it is not tied to this voucher's number.
    m_read = VoucherRowFile::read(path, own ? m_code : 0);
    const QFileInfo info(path);
    // Some file systems keep no creation time; the last change then stands in for it. A file that
    // does not exist has neither, and both boxes stay blank.
    const QDateTime made = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    EditDate->setText(made.isValid() ? FormatDateInt(GregorianToPersianDate(made.date())) : QString());
    EditTime->setText(made.isValid() ? made.time().toString(u"HH:mm:ss"_s) : QString());
    // The old rows go first, so that a file that fails to read does not leave the previous file's
    // rows on show.
    Grid->setRowCount(0);
    for (const VoucherFileRow &r : m_read.rows) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        // Zero optional codes and zero amounts become blank cells: a row with tcod 0, bedh 500 and
        // best 0 shows only the 500 among those three. kcod and mcod are shown even when zero.
        const QStringList cells{QString::number(r.kcod), QString::number(r.mcod),
                                r.tcod ? QString::number(r.tcod) : QString(),
                                r.bcod ? QString::number(r.bcod) : QString(), r.shrh,
                                r.bedh.isZero() ? QString() : r.bedh.toText(),
                                r.best.isZero() ? QString() : r.best.toText()};
        for (int c = 0; c < cells.size(); ++c)
            Grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    BtnCurrent->setEnabled(m_read.ok);
    BtnNew->setEnabled(m_read.ok);
    // Deleting is offered only for the voucher's own recovery file, never for another file the
    // user picked. It does not depend on m_read.ok, so an unreadable own file can be removed too.
    BtnDelete->setEnabled(own && QFileInfo::exists(path));
    return m_read.ok;
}

void RecoveryDialog::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, u"بازيابي رديفهاي سند از فايل"_s,
                                                      VoucherRowFile::saveDir(), u"CDS Files (*.CDS)"_s);
    // Cancelling the file dialog keeps the file already shown.
    if (path.isEmpty())
        return;
    if (!setFile(path))
        MainWindow::showMessage(m_read.error, MsgPlainError);
}

void RecoveryDialog::deleteFile()
{
    if (m_code == 0)
        return;
    // The file is found by the voucher's code and not by m_file, which may name a chosen file.
    VoucherRowFile::deleteRecoveryFile(m_code);
    // The empty path sends the window through the usual refresh, so that the deleted file's rows
    // are no longer offered.
    setFile(QString());
    m_file.clear();
}
