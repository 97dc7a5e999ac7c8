/*
 * Keeps one reusable window for the notice letter and turns what stands in it into a print job.
 * prepareAndShow() takes the single dialog from instance(), fills the boxes and the notice from
 * the caller's ledger lines, then shows it. The grid, the printed lines and the column numbers
 * come from the same m_notice, so fill() has to run before print() has lines to send. The user may
 * still edit date, addressee and sentence; printRequest() reads those boxes at the moment of
 * printing.
 */
#include "reports/BalanceNoticeDialog.h"

#include "data/DataModule.h"
#include "data/results/ResultTableModel.h"
#include "printing/CompanyHeading.h"
#include "printing/ReportHeaders.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "mainwindow/MainWindow.h"
#include "shell/FormKeys.h"
#include "shell/PickListDialog.h"
#include "shell/ProgramValues.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BalanceNoticeDialog *BalanceNoticeDialog::instance(QWidget *parent)
{
    // QPointer turns null when a parent window takes the dialog down with it, and the next call
    // then makes a new one. `parent` counts only at that moment; a later caller's window changes
    // nothing.
    static QPointer<BalanceNoticeDialog> dialog;
    if (!dialog)
        dialog = new BalanceNoticeDialog(parent ? parent->window() : nullptr);
    return dialog;
}

BalanceNoticeDialog *BalanceNoticeDialog::prepareAndShow(const LedgerBook &book, const std::vector<int> &rows,
                                                         const QStringList &codeBoxes, const QStringList &names,
                                                         QWidget *parent, bool modal)
{
    BalanceNoticeDialog *d = instance(parent);
    d->noticeDateBox->setText(QString::number(WorkingDate));
    d->senderBox->setText(DM ? readCompanyName(DM->DB) : QString());
    d->addresseeBox->setText(BalanceNotice::addressee(codeBoxes, names));
    const QString sentence = d->m_notice.fill(book, rows);
    // With an empty sentence the box keeps the text from the last use of the dialog.
    if (!sentence.isEmpty())
        d->sentenceBox->setText(sentence);
    if (modal)
        d->exec();
    else
        d->show();
    return d;
}

BalanceNoticeDialog::BalanceNoticeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"ElamieC"_s);
    setWindowTitle(u"اعلاميه بدهکاري/بستانکاري"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    noticeDateBox = new QLineEdit(this);
    noticeDateBox->setObjectName(u"S_From"_s);
    // The mask supplies the slashes, so prepareAndShow() can set bare digits: 14020115 reads
    // 1402/01/15.
    noticeDateBox->setInputMask(u"9999/99/99;_"_s);
    senderBox = new QLineEdit(this);
    senderBox->setObjectName(u"EditFrom"_s);
    // For display only: the name comes from the company data, and printRequest() does not read
    // this box.
    senderBox->setEnabled(false);
    addresseeBox = new QLineEdit(this);
    addresseeBox->setObjectName(u"EditTo"_s);
    sentenceBox = new QLineEdit(this);
    sentenceBox->setObjectName(u"EditText"_s);
    form->addRow(u"تاريخ:"_s, noticeDateBox);
    form->addRow(u"از:"_s, senderBox);
    form->addRow(u"به:"_s, addresseeBox);
    sentencePickButton = new QPushButton(u"..."_s, this);
    sentencePickButton->setObjectName(u"SB1"_s);
    // Buttons in a dialog are auto-default otherwise: with the focus here, Enter would press this
    // one instead of the print button.
    sentencePickButton->setAutoDefault(false);
    FormKeys::pathBox(sentenceBox, sentencePickButton); // Ctrl+Enter in the box presses it
    auto *sentenceRow = new QHBoxLayout;
    sentenceRow->addWidget(sentenceBox, 1);
    sentenceRow->addWidget(sentencePickButton);
    form->addRow(u"شرح:"_s, sentenceRow);
    lay->addLayout(form);
    linesGrid = new QTableView(this);
    // The model refers to m_notice.lines() yet is a child of the dialog. Qt deletes children in
    // the base destructor, after the members are gone, hence the explicit delete in the
    // destructor.
    linesGrid->setModel(new results::ResultTableModel(m_notice.lines(), this));
    linesGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lay->addWidget(linesGrid, 1);
    auto *buttons = new QHBoxLayout;
    printButton = new QPushButton(u"چاپ  اعلاميه     "_s, this);
    printButton->setObjectName(u"BitPrint"_s);
    printButton->setDefault(true);
    exitButton = new QPushButton(u"خروج"_s, this);
    exitButton->setObjectName(u"BitBtn3"_s);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(exitButton);
    lay->addLayout(buttons);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(sentencePickButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { pickSentence(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunReportCommand([this] { print(true); }); });
    resize(760, 420);
}

// The grid's model listens to the notice's lines: it goes before them.
BalanceNoticeDialog::~BalanceNoticeDialog() { delete linesGrid->model(); }

// The ready sentences of notices; the chosen one replaces the sentence.
void BalanceNoticeDialog::pickSentence()
{
    PickListDialog *p = pickListDialog();
    p->Label_Type->setText(u"Elamie"_s);
    p->Edit_Text->setText(sentenceBox->text());
    // 1 is QDialog::Accepted; after a cancel the sentence stays untouched.
    if (p->exec() == 1)
        sentenceBox->setText(p->Edit_Text->text());
}

void BalanceNoticeDialog::print(bool withSender) { HandToPrintManager(printRequest(), withSender, this); }

ReportPrintRequest BalanceNoticeDialog::printRequest() const
{
    ReportPrintRequest r;
    r.reportId = u"Elamie"_s;
    r.title = reportheaders::noticeTitle();
    // The letter's heading as the dialog holds it now.
    r.bands = reportheaders::noticeBands(noticeDateBox->text(), addresseeBox->text().trimmed(), sentenceBox->text().trimmed());
    // The model still belongs to the dialog; the column numbers below come from the same notice
    // and fit it.
    r.model = linesGrid->model();
    r.amountColumns = {m_notice.debitColumn(), m_notice.creditColumn()};
    r.balanceColumns = {m_notice.balanceColumn()};
    return r;
}
