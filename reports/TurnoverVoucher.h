#pragma once
// The summary turnover voucher: the turnover of a period laid out as one
// voucher. At the levels of account types, groups and general accounts every
// account with debit turnover comes first, then every account with credit
// turnover indented; at the subsidiary and sub-subsidiary levels the general
// account carries the amount in the debit or credit column and its
// subsidiaries (and sub-subsidiaries) theirs in the figure columns. Closing
// lines give the totals of the period, of the time before it and of both.
#include "reports/ReportConditions.h"
#include "shell/Money.h"

#include <QString>
#include <vector>

namespace fb {
class Attachment;
}

// The level of the voucher (the level radio group's index).
enum class TurnoverVoucherLevel { Types = 0, Groups = 1, General = 2, Subsidiary = 3, SubSubsidiary = 4 };

// One account's turnover in the period at the chosen level.
struct TurnoverVoucherAccount {
    int type = 0;
    int grup = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    QString name;     // the level's own name (type, group or general account)
    QString kollName; // levels 3 and 4
    QString moinName;
    QString tfslName;
    Money debit;
    Money credit;
};

// One line of the result table (Gardsh).
struct TurnoverVoucherLine {
    int grupdef = 0;
    int grup = 0; // 1 on the credit section's lines and separator of levels 3 and 4
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    QString name;
    Money jozT, jozM, sgBedh, sgBest;
};

class TurnoverVoucher {
public:
    // `accounts` in the order of the level's codes.
    void build(TurnoverVoucherLevel level, const std::vector<TurnoverVoucherAccount> &accounts, Money priorDebit,
               Money priorCredit);
    void clear();
    bool isBuilt() const { return m_built; }
    TurnoverVoucherLevel level() const { return m_level; }
    const std::vector<TurnoverVoucherLine> &lines() const { return m_lines; }
    // The lines as the user edits them in the grid (the totals stay as built).
    std::vector<TurnoverVoucherLine> &editableLines() { return m_lines; }
    Money periodDebit() const { return m_debit; }
    Money periodCredit() const { return m_credit; }

private:
    void buildTwoSections(const std::vector<TurnoverVoucherAccount> &accounts);
    void buildVoucherLayout(const std::vector<TurnoverVoucherAccount> &accounts, bool subSubsidiaries);

    TurnoverVoucherLevel m_level = TurnoverVoucherLevel::General;
    std::vector<TurnoverVoucherLine> m_lines;
    Money m_debit, m_credit;
    bool m_built = false;
};

struct TurnoverVoucherRequest {
    TurnoverVoucherLevel level = TurnoverVoucherLevel::General;
    ReportConditions conditions; // the period's rows and the rows before it
    int voucherGroup = 0;        // 0: any
};

namespace turnovervoucher {
// Each account's turnover summed in the database by the level's codes; the
// types, groups and names from the chart.
std::vector<TurnoverVoucherAccount> readAccounts(fb::Attachment &db, const TurnoverVoucherRequest &request,
                                                 Money *priorDebit, Money *priorCredit);
} // namespace turnovervoucher
