/*
 * Turns the turnover of general accounts into the lines and totals of a balance sheet or an income
 * statement. readAccounts() looks up the accounts of the wanted types, has their amounts summed in
 * the database and returns them sorted. A build() passes that list to the shared walk(), together
 * with rules for what differs between the statements: sign, marks, captions and where a type's
 * total goes. The list has to be in the order of type, group and account, because walk() opens and
 * closes sections wherever neighbours differ.
 */
#include "reports/FinancialStatement.h"

#include "data/fb/Queries.h"
#include "reports/GeneralAccountTurnover.h"

#include <QHash>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What differs between the two statements. flag() has to match the sign that balance() produces:
// debit minus credit goes with debitPositiveFlag, credit minus debit with creditPositiveFlag.
// typeDone() gets a type's total when its section closes.
struct WalkRules {
    std::function<Money(const StatementAccount &)> balance;
    std::function<QString(Money)> flag;
    std::function<QString(int type)> typeHeading;
    std::function<QString(int type)> typeTotalName;
    std::function<void(int type, Money total)> typeDone;
};

QString debitPositiveFlag(Money m)
{
    return m > Money() ? statementlines::DebitMark : m < Money() ? statementlines::CreditMark : QString();
}

QString creditPositiveFlag(Money m)
{
    return m > Money() ? statementlines::CreditMark : m < Money() ? statementlines::DebitMark : QString();
}

// Headings, account lines and totals in the order of type, group and account.
std::vector<StatementLine> walk(const std::vector<StatementAccount> &accounts, const WalkRules &rules)
{
    std::vector<StatementLine> lines;
    // -1 means that no group or type is open yet, so nothing is closed ahead of the first account.
    int previousGroup = -1, previousType = -1;
    QString groupName;
    Money groupTotal, typeTotal;
    const auto closeGroup = [&] {
        StatementLine l;
        l.kind = StatementLineKind::GroupTotal;
        l.name = u"     جمع "_s + groupName;
        l.hasSumJ = true;
        l.sumJ = groupTotal;
        l.flag = rules.flag(groupTotal);
        lines.push_back(l);
    };
    const auto closeType = [&] {
        StatementLine l;
        l.kind = StatementLineKind::TypeTotal;
        l.name = rules.typeTotalName(previousType);
        l.hasSumK = true;
        l.sumK = typeTotal;
        l.flag = rules.flag(typeTotal);
        lines.push_back(l);
        rules.typeDone(previousType, typeTotal);
    };
    // Goes one step past the last account, so that the final group and type are closed by the same
    // code as the earlier ones. For an empty list that single step closes nothing and no lines
    // come out.
    for (size_t i = 0; i <= accounts.size(); ++i) {
        const bool exhausted = i == accounts.size();
        const StatementAccount *a = exhausted ? nullptr : &accounts[i];
        // The group closes before its type, which puts the group's total above the type's. Going
        // from type 1, group 10 to type 2, group 20 gives: total of group 10, total of type 1,
        // heading of type 2, heading of group 20.
        if (previousGroup >= 1 && (exhausted || a->grup != previousGroup))
            closeGroup();
        if (previousType >= 0 && (exhausted || a->type != previousType))
            closeType();
        if (exhausted)
            break;
        if (a->type != previousType) {
            StatementLine l;
            l.kind = StatementLineKind::TypeHeading;
            l.name = rules.typeHeading(a->type);
            lines.push_back(l);
            previousType = a->type;
            typeTotal = {};
        }
        // Comparing the group alone is enough while a group belongs to one type, as it does in
        // readAccounts(), where the type comes from the group's own row.
        if (a->grup != previousGroup) {
            previousGroup = a->grup;
            groupName = a->grupName;
            StatementLine l;
            l.kind = StatementLineKind::GroupHeading;
            l.grup = a->grup;
            l.name = u"     "_s + a->grupName;
            lines.push_back(l);
            groupTotal = {};
        }
        StatementLine l;
        l.kind = StatementLineKind::Account;
        l.kcod = a->kcod;
        l.name = u"          "_s + a->kollName;
        l.hasSumH = true;
        l.sumH = rules.balance(*a);
        l.flag = rules.flag(l.sumH);
        lines.push_back(l);
        // Signed balances are added, so an account on the opposite side lowers the totals: 500 and
        // -200 make 300.
        groupTotal += l.sumH;
        typeTotal += l.sumH;
    }
    return lines;
}

} // namespace

void BalanceSheet::clear()
{
    m_lines.clear();
    m_assets = m_liabilitiesAndCapital = m_difference = {};
    m_built = false;
}

void BalanceSheet::build(const std::vector<StatementAccount> &accounts)
{
    clear();
    WalkRules rules;
    // Debit-positive: debit 900 and credit 400 give 500 with the debit mark, while an account with
    // more credit than debit comes out negative.
    rules.balance = [](const StatementAccount &a) { return a.debit - a.credit; };
    rules.flag = debitPositiveFlag;
    rules.typeHeading = [](int type) {
        return type == 1 ? u"دارائي :"_s : type == 2 ? u"بدهي :"_s : type == 3 ? u"سرمايه :"_s : QString();
    };
    rules.typeTotalName = [](int type) {
        return type == 1   ? u"جمع كل دارائي :"_s
            : type == 2 ? u"جمع كل بدهي :"_s
            : type == 3 ? u"جمع كل سرمايه :"_s
                        : QString();
    };
    rules.typeDone = [this](int type, Money total) {
        if (type == 1)
            m_assets += total;
        else
            m_liabilitiesAndCapital += total;
    };
    m_lines = walk(accounts, rules);
    // Has to be taken before the sides are equalised below, which overwrites one of them. Both are
    // debit-positive, so assets of 1000 and liabilities with capital of -1000 give 0 and no extra
    // line; with -900 the line shows 100, marked debit.
    m_difference = m_assets + m_liabilitiesAndCapital;
    if (m_difference != Money()) {
        StatementLine l;
        l.kind = StatementLineKind::Difference;
        l.name = u"تفاوت "_s;
        l.hasSumK = true;
        l.sumK = m_difference;
        l.flag = debitPositiveFlag(m_difference);
        m_lines.push_back(l);
    }
    // Both sides show the larger one.
    if (m_assets - m_liabilitiesAndCapital >= Money())
        m_liabilitiesAndCapital = m_assets;
    else
        m_assets = m_liabilitiesAndCapital;
    // Set last, so that an exception on the way leaves the statement marked as unbuilt.
    m_built = true;
}

void IncomeStatement::clear()
{
    m_lines.clear();
    m_income = m_expense = {};
    m_built = false;
}

void IncomeStatement::build(const std::vector<StatementAccount> &accounts)
{
    clear();
    WalkRules rules;
    // Credit-positive, so expenses normally come out negative and result() can simply add: income
    // 800 and expense -500 give a profit of 300.
    rules.balance = [](const StatementAccount &a) { return a.credit - a.debit; };
    rules.flag = creditPositiveFlag;
    rules.typeHeading = [](int type) { return type == 4 ? u"درآمد :"_s : type == 5 ? u"هزينه :"_s : QString(); };
    rules.typeTotalName = [](int type) {
        return type == 4 ? u"جمع كل درآمد :"_s : type == 5 ? u"جمع كل هزينه :"_s : QString();
    };
    rules.typeDone = [this](int type, Money total) {
        if (type == 4)
            m_income += total;
        else if (type == 5)
            m_expense += total;
    };
    m_lines = walk(accounts, rules);
    m_built = true;
}

QString IncomeStatement::resultCaption() const
{
    const Money r = result();
    if (r > Money())
        return u"سود عملكرد طي دوره :"_s;
    if (r < Money())
        return u"زيان عملكرد طي دوره :"_s;
    return {};
}

namespace financialstatement {

std::vector<StatementAccount> readAccounts(fb::Attachment &db, const StatementRequest &request)
{
    // Summed by general account only: the group, its type and the names are
    // the chart's, looked up for the summed rows.
    QHash<int, StatementAccount> chart;
    std::vector<int> codes;
    for (const QVariantList &r :
         fb::queryRows(db,
                       u"Select K.KCOD, K.NAME, G.CODE, G.NAME, G.FTYPE From KOLL K Join GRUP G On G.CODE = K.GCOD "
                       "Where G.FTYPE Between ? And ?"_s,
                       {request.firstType, request.lastType})) {
        StatementAccount a;
        a.kcod = r.value(0).toInt();
        a.kollName = r.value(1).toString().trimmed();
        a.grup = r.value(2).toInt();
        a.grupName = r.value(3).toString().trimmed();
        a.type = r.value(4).toInt();
        chart.insert(a.kcod, a);
        codes.push_back(a.kcod);
    }
    std::vector<StatementAccount> accounts;
    const BoundCondition selection = reportframe::withVoucherGroup(request.period, request.voucherGroup);
    // An account without voucher rows in the selection does not come back from sum(), so it gets
    // no line at all, not a zero one.
    for (const GeneralAccountSum &sum : generalturnover::sum(db, selection, codes)) {
        const auto it = chart.constFind(sum.kcod);
        if (it == chart.constEnd())
            continue; // an account moved to another type meanwhile
        StatementAccount a = *it;
        a.debit = sum.debit;
        a.credit = sum.credit;
        accounts.push_back(a);
    }
    // sum() returns the accounts by code alone, while walk() needs those of one type and group
    // side by side.
    std::sort(accounts.begin(), accounts.end(), [](const StatementAccount &a, const StatementAccount &b) {
        return std::tie(a.type, a.grup, a.kcod) < std::tie(b.type, b.grup, b.kcod);
    });
    return accounts;
}

QString boxText(Money m)
{
    if (m == Money())
        return {};
    // The second section, for negatives, has no sign: -1500 shows as 1,500.
    return m.format(u"###,###,###,###;###,###,###,###; "_s);
}

} // namespace financialstatement
