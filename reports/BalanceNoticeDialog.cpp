#include "reports/BalanceNoticeDialog.h"

#include "data/DataModule.h"
#include "data/results/ResultTableModel.h"
#include "printing/CompanyHeading.h"
#include "printing/ReportHeaders.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgramValues.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BalanceNoticeDialog *BalanceNoticeDialog::instance(QWidget *parent)
{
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
    d->S_From->setText(QString::number(WorkingDate));
    d->EditFrom->setText(DM ? readCompanyName(DM->DB) : QString());
    d->EditTo->setText(BalanceNotice::addressee(codeBoxes, names));
    const QString sentence = d->m_notice.fill(book, rows);
    if (!sentence.isEmpty())
        d->EditText->setText(sentence);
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
    S_From = new QLineEdit(this);
    S_From->setObjectName(u"S_From"_s);
    S_From->setInputMask(u"9999/99/99;_"_s);
    EditFrom = new QLineEdit(this);
    EditFrom->setObjectName(u"EditFrom"_s);
    EditFrom->setEnabled(false);
    EditTo = new QLineEdit(this);
    EditTo->setObjectName(u"EditTo"_s);
    EditText = new QLineEdit(this);
    EditText->setObjectName(u"EditText"_s);
    form->addRow(u"تاريخ:"_s, S_From);
    form->addRow(u"از:"_s, EditFrom);
    form->addRow(u"به:"_s, EditTo);
    form->addRow(u"شرح:"_s, EditText);
    lay->addLayout(form);
    Grid = new QTableView(this);
    Grid->setModel(new results::ResultTableModel(m_notice.lines(), this));
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lay->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    BitPrint = new QPushButton(u"چاپ  اعلاميه     "_s, this);
    BitPrint->setObjectName(u"BitPrint"_s);
    BitPrint->setDefault(true);
    exitButton = new QPushButton(u"خروج"_s, this);
    exitButton->setObjectName(u"BitBtn3"_s);
    buttons->addStretch(1);
    buttons->addWidget(BitPrint);
    buttons->addWidget(exitButton);
    lay->addLayout(buttons);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitPrint, &QPushButton::clicked, this, [this] { RunReportCommand([this] { print(true); }); });
    resize(760, 420);
}

// The grid's model listens to the notice's lines: it goes before them.
BalanceNoticeDialog::~BalanceNoticeDialog() { delete Grid->model(); }

void BalanceNoticeDialog::print(bool withSender) { HandToPrintManager(printRequest(), withSender, this); }

ReportPrintRequest BalanceNoticeDialog::printRequest() const
{
    ReportPrintRequest r;
    r.reportId = u"Elamie"_s;
    r.title = reportheaders::noticeTitle();
    // The letter's heading as the dialog holds it now.
    r.bands = reportheaders::noticeBands(S_From->text(), EditTo->text().trimmed(), EditText->text().trimmed());
    r.model = Grid->model();
    r.amountColumns = {m_notice.debitColumn(), m_notice.creditColumn()};
    r.balanceColumns = {m_notice.balanceColumn()};
    return r;
}
