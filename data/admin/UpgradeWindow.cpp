/*
 * Copies one company database into another while showing progress for the whole job and for the
 * current table. The copy runs on the window's own thread, and its callbacks pump messages so that
 * the window repaints and the cancel button works. Cancelling does not interrupt anything
 * directly: it sets m_cancel, which the copy asks for through cancelRequested. m_running tells the
 * close paths whether to leave at once or to ask first.
 */
#include "data/DbErrorMessages.h"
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
    DBSource->setObjectName(QStringLiteral("DBSource"));
    DBDestination->setObjectName(QStringLiteral("DBDestination"));
    for (QLineEdit *e : {DBSource, DBDestination})
        e->setLayoutDirection(Qt::LeftToRight);
    upgradeButton = AdminWindow::button(this, QStringLiteral("Button1"), QStringLiteral("بروز رسانی"));
    cancelButton = AdminWindow::button(this, QStringLiteral("BitBtn1"), QStringLiteral("انصراف"));
    // Cancel and the progress widgets stay hidden until startUpgrade shows them.
    cancelButton->hide();
    progressCaption = new QLabel(QStringLiteral("پیشرفت عملیات"), this);
    stepLabel = new QLabel(this);
    totalProgress = new QProgressBar(this);
    // startUpgrade shares out these 150 steps among the tables.
    totalProgress->setRange(0, 150);
    tableProgress = new QProgressBar(this);
    tableProgress->setRange(0, 100);
    progressCaption->setObjectName(QStringLiteral("Label3"));
    stepLabel->setObjectName(QStringLiteral("Label4"));
    totalProgress->setObjectName(QStringLiteral("PBTotal"));
    tableProgress->setObjectName(QStringLiteral("PBBatchmove"));
    for (QWidget *w : {static_cast<QWidget *>(progressCaption), static_cast<QWidget *>(stepLabel), static_cast<QWidget *>(totalProgress),
                       static_cast<QWidget *>(tableProgress)})
        w->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("بانک اطلاعاتی مبدا"), DBSource);
    form->addRow(QStringLiteral("بانک اطلاعاتی مقصد (خالی)"), DBDestination);
    for (QWidget *w : {static_cast<QWidget *>(progressCaption), static_cast<QWidget *>(stepLabel), static_cast<QWidget *>(totalProgress),
                       static_cast<QWidget *>(tableProgress)})
        form->addRow(w);
    AdminWindow::formLayout(this, form, upgradeButton, cancelButton);

    connect(upgradeButton, &QPushButton::clicked, this, &UpgradeWindow::startUpgrade);
    connect(cancelButton, &QPushButton::clicked, this, &UpgradeWindow::cancelUpgrade);
}

// During a copy this is called from a message pump inside one of the copy's callbacks, so the copy
// waits while the question is open.
void UpgradeWindow::cancelUpgrade()
{
    if (!m_running) {
        QDialog::reject();
        return;
    }
    // Every answer other than MsgNo counts as a wish to stop.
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
        // The window must stay, because startUpgrade is still on the stack and uses its members
        // and widgets.
        e->ignore();
        cancelUpgrade();
        return;
    }
    QDialog::closeEvent(e);
}

void UpgradeWindow::startUpgrade()
{
    progressCaption->setText(QStringLiteral("آغاز عملیات بروز رسانی بانک اطلاعاتی ..."));
    // After a failure the window can start again, and a cancel left from the earlier attempt would
    // stop the new one.
    m_cancel = false;
    m_copied = false;
    upgradeButton->hide();
    for (QWidget *w : {static_cast<QWidget *>(totalProgress), static_cast<QWidget *>(cancelButton), static_cast<QWidget *>(progressCaption),
                       static_cast<QWidget *>(stepLabel), static_cast<QWidget *>(tableProgress)})
        w->show();
    totalProgress->setValue(2);
    // Set before the first message pump, so that a close during the copy is already treated as a
    // cancel.
    m_running = true;
    // An exception leaves this value in place, which is why the failure text is tested before the
    // result further down.
    DatabaseCopy::Result result = DatabaseCopy::Result::Cancelled;
    QString failure;
    try {
        // Declared ahead of the copy that uses them, so they are destroyed after it. Both are gone
        // before any message box below opens.
        fb::Attachment from, to;
        const AdminContext ctx = AdminWindow::context(this);
        from.attach(DBSource->text(), ctx.companyOwner());
        to.attach(DBDestination->text(), ctx.companyOwner());
        DatabaseCopy copy(from, to);
        // Whole-number division: 40 tables give 143 / 40 = 3 steps each, so the bar goes from 2 to
        // 122 and is filled at the end. Above 143 tables the share is 0 and the bar stands still.
        // The table list must not be empty.
        const int perTable = (totalProgress->maximum() - 7) / int(Upgrade::copyOrder().size());
        copy.onTable = [&](const QString &table) {
            totalProgress->setValue(qMin(totalProgress->maximum(), totalProgress->value() + perTable));
            tableProgress->setValue(0);
            progressCaption->setText(QStringLiteral("انتقال اطلاعات ") + tableCaption(table));
            // Paints the new caption at once instead of leaving it to the event queue.
            progressCaption->repaint();
            PumpMessages();
        };
        copy.onPercent = [&](int percent) {
            stepLabel->setText(QString::number(percent) + u'%');
            tableProgress->setValue(percent);
            PumpMessages();
        };
        // Read by reference, so a cancel set during a message pump is seen the next time the copy
        // asks.
        copy.cancelRequested = [&] { return m_cancel; };
        result = copy.run();
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("upgrade"));
        failure = DbErrorSentence(e);
    }
    // Cleared before the messages and the closing below, so the window can be closed normally from
    // here on.
    m_running = false;
    totalProgress->setValue(totalProgress->maximum());
    for (QWidget *w : {static_cast<QWidget *>(totalProgress), static_cast<QWidget *>(tableProgress), static_cast<QWidget *>(stepLabel)})
        w->hide();
    // Offers another attempt when the window stays open after a failure.
    upgradeButton->show();
    if (!failure.isEmpty()) {
        const QString text = QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی با اشکال مواجه شد");
        progressCaption->setText(text);
        MainWindow::showMessageOver(text, MsgPlainError, QString(), this);
        // The general message comes first, then the sentence for the particular database error.
        MainWindow::showMessageOver(failure, MsgPlainError, QString(), this);
        return; // the window stays open
    }
    if (result == DatabaseCopy::Result::Cancelled) {
        progressCaption->setText(QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی متوقف شد"));
        // A cancelled copy closes the window without a further message, as the user has already
        // answered the question.
        QDialog::reject();
        return;
    }
    const QString done = QStringLiteral("عملیات بروز رسانی بانک اطلاعاتی به پایان رسید");
    progressCaption->setText(done);
    MainWindow::showMessageOver(done, MsgNotice, QString(), this);
    // Set on this path alone, so after a failure or a cancel it keeps the false given at the
    // start.
    m_copied = true;
    accept();
}
