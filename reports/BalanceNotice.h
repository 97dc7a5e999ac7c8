#pragma once
// A debit and credit notice: a short letter to the holder of an account
// saying that the chosen ledger lines have been booked to his debit or
// credit. The lines are copied from a book in the order they were chosen,
// with a running balance; the standard sentence follows from their sides.
#include "data/results/ResultTable.h"

#include <QString>
#include <vector>

class LedgerBook;

class BalanceNotice {
public:
    static QString noSelectionText();

    BalanceNotice();

    // Refills the notice from these table rows of the book (in the order the
    // user chose them). Returns the sentence of the notice, or an empty text
    // when no line has an amount (the sentence then stays as it was).
    QString fill(const LedgerBook &book, const std::vector<int> &rows);

    results::ResultTable &lines() { return m_lines; }
    const results::ResultTable &lines() const { return m_lines; }
    int debitColumn() const { return m_debit; }
    int creditColumn() const { return m_credit; }
    int balanceColumn() const { return m_balance; }

    // The addressee: the name of the most detailed account whose code box
    // is filled (detail, sub-subsidiary, subsidiary, general); empty when
    // none. Both lists in level order, general first.
    static QString addressee(const QStringList &codeBoxes, const QStringList &names);

private:
    results::ResultTable m_lines;
    int m_radif, m_dat, m_shom, m_sharh, m_debit, m_credit, m_balance;
};
