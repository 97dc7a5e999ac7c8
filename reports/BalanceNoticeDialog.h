#pragma once
// The dialog of a debit and credit notice "اعلاميه بدهکاري/بستانکاري": the
// date, the sender (the company), the addressee and the sentence above the
// chosen ledger lines; printed through the print manager under "Elamie".
#include "reports/BalanceNotice.h"
#include "reports/ReportPrintHandOff.h"

#include <QDialog>

class LedgerBook;
class QLineEdit;
class QPushButton;
class QTableView;

class BalanceNoticeDialog : public QDialog {
    Q_OBJECT
public:
    // The one dialog of the program, made on first use.
    static BalanceNoticeDialog *instance(QWidget *parent = nullptr);
    // Fills the dialog from the chosen lines of a book and shows it modally
    // (not modally when `modal` is false: tests and screenshots).
    static BalanceNoticeDialog *prepareAndShow(const LedgerBook &book, const std::vector<int> &rows,
                                               const QStringList &codeBoxes, const QStringList &names,
                                               QWidget *parent, bool modal = true);

    explicit BalanceNoticeDialog(QWidget *parent = nullptr);
    ~BalanceNoticeDialog() override;

    void print(bool withSender);
    // "..." beside the sentence: the pick list of ready sentences.
    void pickSentence();
    // What the print manager gets: the chosen lines under the letter's
    // date, addressee and sentence, read from the dialog now.
    ReportPrintRequest printRequest() const;
    BalanceNotice &notice() { return m_notice; }

    QLineEdit *noticeDateBox;
    QLineEdit *senderBox;
    QLineEdit *addresseeBox;
    QLineEdit *sentenceBox;
    QPushButton *sentencePickButton; // "...": the list of ready sentences
    QPushButton *printButton;
    QPushButton *exitButton;
    QTableView *linesGrid;

private:
    BalanceNotice m_notice;
};
