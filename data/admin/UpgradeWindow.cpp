#include "data/TableCaptions.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/AdminWindows.h"
#include "data/admin/CompanyUpgrade.h"
#include "data/fb/Attachment.h"
#include "data/fb/DbErrorLog.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProcessCancel.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

UpgradeWindow::UpgradeWindow(const QString &source, const QString &destination, QWidget *parent) : QDialog(parent)
{
    AdminWindow::prepare(this, QStringLiteral("UpgradeC"), QStringLiteral("بروز رسانی بانک اطلاعاتی"), 0);
    DBSource = new QLineEdit(source, this);
    DBSource->setReadOnly(true);
    DBDestination = new QLineEdit(destination, this);
    DBDestination->setReadOnly(true);
    for (QLineEdit *e : {DBSource, DBDestination})
        e->setLayoutDirection(Qt::LeftToRight);
    Button1 = AdminWindow::button(this, QStringLiteral("Button1"), QStringLiteral("بروز رسانی"));
    BitBtn1 = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("انصراف"));
    BitBtn1->hide();
    Label3 = new QLabel(QStringLiteral("پیشرفت عملیات"), this);
    Label4 = new QLabel(this);
    PBTotal = new QProgressBar(this);
    PBTotal->setRange(0, 150);
    PBBatchmove = new QProgressBar(this);
    PBBatchmove->setRange(0, 100);
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4), static_cast<QWidget *>(PBTotal),
                       static_cast<QWidget *>(PBBatchmove)})
        w->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("بانک اطلاعاتی مبدا"), DBSource);
    form->addRow(QStringLiteral("بانک اطلاعاتی مقصد (خالی)"), DBDestination);
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4), static_cast<QWidget *>(PBTotal),
                       static_cast<QWidget *>(PBBatchmove)})
        form->addRow(w);
    AdminWindow::formLayout(this, form, Button1, BitBtn1);

    connect(Button1, &QPushButton::clicked, this, &UpgradeWindow::startUpgrade);
    connect(BitBtn1, &QPushButton::clicked, this, &UpgradeWindow::cancelUpgrade);
}

void UpgradeWindow::cancelUpgrade()
{
    if (!m_running) {
        QDialog::reject();
        return;
    }
    if (MainWindow::showMessageOver(QStringLiteral("انصراف از ادامه عملیات؟"), MsgWarningAsk, QString(), this) != MsgNo)
        m_cancel = true;
}

void UpgradeWindow::reject()
{
    if (m_running)
        cancelUpgrade(); // closing while copying asks to stop first
    else
        QDialog::reject();
}

void UpgradeWindow::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        cancelUpgrade();
        return;
    }
    QDialog::closeEvent(e);
}

void UpgradeWindow::startUpgrade()
{
    Label3->setText(QStringLiteral("آغاز عملیات بروز رسانی بانک اطلاعاتی ..."));
    m_cancel = false;
    m_copied = false;
    Button1->hide();
    for (QWidget *w : {static_cast<QWidget *>(PBTotal), static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(PBBatchmove)})
        w->show();
    PBTotal->setValue(2);
    m_running = true;
    DatabaseCopy::Result result = DatabaseCopy::Result::Cancelled;
    QString failure;
    try {
        fb::Attachment from, to;
        const AdminContext ctx = AdminWindow::context(this);
        from.attach(DBSource->text(), ctx.companyOwner());
        to.attach(DBDestination->text(), ctx.companyOwner());
        DatabaseCopy copy(from, to);
        const int perTable = (PBTotal->maximum() - 7) / int(Upgrade::copyOrder().size());
        copy.onTable = [&](const QString &table) {
            PBTotal->setValue(qMin(PBTotal->maximum(), PBTotal->value() + perTable));
            PBBatchmove->setValue(0);
            Label3->setText(QStringLiteral("انتقال اطلاعات ") + RetTableName(table));
            Label3->repaint();
            PumpMessages();
        };
        copy.onPercent = [&](int percent) {
            Label4->setText(QString::number(percent) + u'%');
            PBBatchmove->setValue(percent);
            PumpMessages();
        };
        copy.cancelRequested = [&] { return m_cancel; };
        result = copy.run();
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("upgrade"));
        failure = e.text();
    }
    m_running = false;
    PBTotal->setValue(PBTotal->maximum());
    for (QWidget *w : {static_cast<QWidget *>(PBTotal), static_cast<QWidget *>(PBBatchmove), static_cast<QWidget *>(Label4)})
        w->hide();
    Button1->show();
    if (!failure.isEmpty()) {
        const QString text = QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی با اشکال مواجه شد");
        Label3->setText(text);
        MainWindow::showMessageOver(text, MsgPlainError, QString(), this);
        MainWindow::showMessageOver(failure, MsgPlainError, QString(), this);
        return; // the window stays open
    }
    if (result == DatabaseCopy::Result::Cancelled) {
        Label3->setText(QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی متوقف شد"));
        QDialog::reject();
        return;
    }
    const QString done = QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی به پایان رسید");
    Label3->setText(done);
    MainWindow::showMessageOver(done, MsgNotice, QString(), this);
    m_copied = true;
    accept();
}
