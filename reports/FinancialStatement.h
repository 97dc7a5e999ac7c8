#pragma once
// The balance sheet and the income and expense statement: the balances of
// the general accounts of some account types for a period, grouped by type
// and group with a heading and a total per group and per type. The balance
// sheet adds the difference that makes it balance and the two equalised side
// totals; the income statement states the profit or loss of the period.
// Both take the accounts' turnover already summed in the database, in the
// order of type, group and general account.
#include "reports/ReportConditions.h"
#include "shell/Money.h"

#include <QString>
#include <vector>

namespace fb {
class Attachment;
}

// One general account's turnover in the period.
struct StatementAccount {
    int type = 0; // account type (GRUPDEF) of the account's group
    int grup = 0;
    QString grupName;
    int kcod = 0;
    QString kollName;
    Money debit;
    Money credit;
};

enum class StatementLineKind { TypeHeading, GroupHeading, Account, GroupTotal, TypeTotal, Difference };

// One line of the result table (Trznm / SudZian).
struct StatementLine {
    StatementLineKind kind = StatementLineKind::Account;
    int grup = 0;     // on a group heading
    int kcod = 0;     // on an account line
    QString name;     // indented line text
    bool hasSumH = false, hasSumJ = false, hasSumK = false;
    Money sumH;       // an account's balance
    Money sumJ;       // a group's subtotal
    Money sumK;       // a type's total, or the difference
    QString flag;     // "بد", "بس" or empty
};

namespace statementlines {
// The debit and credit marks; the balance sheet marks a positive value
// debit, the income statement credit.
inline const QString DebitMark = QStringLiteral("بد");
inline const QString CreditMark = QStringLiteral("بس");
} // namespace statementlines

class BalanceSheet {
public:
    static constexpr int FirstType = 1, LastType = 3;
    void build(const std::vector<StatementAccount> &accounts);
    const std::vector<StatementLine> &lines() const { return m_lines; }
    // The lines as the user edits them in the grid (the totals stay as built).
    std::vector<StatementLine> &editableLines() { return m_lines; }
    // The two side totals after equalising (debit-positive).
    Money assetTotal() const { return m_assets; }
    Money liabilityAndCapitalTotal() const { return m_liabilitiesAndCapital; }
    // Assets plus liabilities and capital before equalising (the difference line's value).
    Money difference() const { return m_difference; }
    bool isBuilt() const { return m_built; }
    void clear();

private:
    std::vector<StatementLine> m_lines;
    Money m_assets, m_liabilitiesAndCapital, m_difference;
    bool m_built = false;
};

class IncomeStatement {
public:
    static constexpr int FirstType = 4, LastType = 5;
    void build(const std::vector<StatementAccount> &accounts);
    const std::vector<StatementLine> &lines() const { return m_lines; }
    // The lines as the user edits them in the grid (the totals stay as built).
    std::vector<StatementLine> &editableLines() { return m_lines; }
    // Credit-positive: income total plus expense total.
    Money result() const { return m_income + m_expense; }
    Money incomeTotal() const { return m_income; }
    Money expenseTotal() const { return m_expense; }
    // "سود عملكرد طي دوره :", "زيان عملكرد طي دوره :" or empty for no result.
    QString resultCaption() const;
    bool isBuilt() const { return m_built; }
    void clear();

private:
    std::vector<StatementLine> m_lines;
    Money m_income, m_expense;
    bool m_built = false;
};

// What a statement reads: the period condition of the report frame, the
// voucher group (0: any) and the account types.
struct StatementRequest {
    BoundCondition period;
    int voucherGroup = 0;
    int firstType = 0;
    int lastType = 0;
};

namespace financialstatement {
// The general accounts' turnover summed by group and general account in the
// database, their types from the groups, in the order of type, group, account.
std::vector<StatementAccount> readAccounts(fb::Attachment &db, const StatementRequest &request);
// The side totals' box format: whole rials, a negative without its sign, 0 blank.
QString boxText(Money m);
} // namespace financialstatement
