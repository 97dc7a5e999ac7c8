/*
 * Turns the turnover of a period into the lines of one voucher. The reading half fetches the
 * totals before the period and the sums per account, adds names and types, and returns a list
 * sorted by code. The layout half takes that list, arranges it in one of two forms chosen by the
 * level and appends four closing lines. The halves share only the account list and the two prior
 * totals, so the layout itself needs no database. The period's totals are added up while the lines
 * are laid out, so the closing lines have to come last.
 */
#include "reports/TurnoverVoucher.h"

#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"
#include "data/results/TurnoverQuery.h"
#include "reports/StreamValues.h"

#include <QHash>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

// The level is left as it was; only the lines, the totals and the built mark are reset.
void TurnoverVoucher::clear()
{
    m_lines.clear();
    m_debit = m_credit = {};
    m_built = false;
}

// Starts from an empty voucher, so it can be called repeatedly on one object. The built mark is
// set last, once the closing lines are in place.
void TurnoverVoucher::build(TurnoverVoucherLevel level, const std::vector<TurnoverVoucherAccount> &accounts,
                            Money priorDebit, Money priorCredit)
{
    clear();
    m_level = level;
    if (level == TurnoverVoucherLevel::Subsidiary || level == TurnoverVoucherLevel::SubSubsidiary)
        buildVoucherLayout(accounts, level == TurnoverVoucherLevel::SubSubsidiary);
    else
        buildTwoSections(accounts);
    // Closing lines have a name and amounts but no codes; the dashed one keeps both amounts at
    // zero.
    const auto closing = [this](const QString &name, Money debit, Money credit) {
        TurnoverVoucherLine l;
        l.name = name;
        l.sgBedh = debit;
        l.sgBest = credit;
        m_lines.push_back(l);
    };
    closing(u"--------------------"_s, {}, {});
    closing(u"جمع اين دوره"_s, m_debit, m_credit);
    closing(u"جمع دوره قبل"_s, priorDebit, priorCredit);
    // With a debit of 300 before the period and 500 in it, this line shows 800.
    closing(u"جمع كل"_s, priorDebit + m_debit, priorCredit + m_credit);
    m_built = true;
}

void TurnoverVoucher::buildTwoSections(const std::vector<TurnoverVoucherAccount> &accounts)
{
    // Only the codes that belong to the level are copied. The others stay zero, which the
    // drill-down reads as no restriction.
    const auto line = [this](const TurnoverVoucherAccount &a) {
        TurnoverVoucherLine l;
        if (m_level != TurnoverVoucherLevel::General)
            l.grupdef = a.type;
        if (m_level == TurnoverVoucherLevel::Groups)
            l.grup = a.grup;
        if (m_level == TurnoverVoucherLevel::General)
            l.kcod = a.kcod;
        return l;
    };
    // An account with turnover on both sides gets two lines: with debit 500 and credit 200 it
    // stands here with 500 and again in the second loop with 200.
    for (const TurnoverVoucherAccount &a : accounts)
        if (a.debit > Money()) {
            TurnoverVoucherLine l = line(a);
            l.name = a.name;
            l.sgBedh = a.debit;
            m_debit += a.debit;
            m_lines.push_back(l);
        }
    for (const TurnoverVoucherAccount &a : accounts)
        if (a.credit > Money()) {
            TurnoverVoucherLine l = line(a);
            // The ten leading spaces are the indent of the credit lines and become part of the
            // name itself.
            l.name = QString(10, u' ') + a.name;
            l.sgBest = a.credit;
            m_credit += a.credit;
            m_lines.push_back(l);
        }
}

// Works in two passes. The first collects debit and credit side by side in m_lines, the second
// splits them into two sections. New lines are only appended, so subsidiaries follow their own
// general account only when the accounts arrive sorted by code.
void TurnoverVoucher::buildVoucherLayout(const std::vector<TurnoverVoucherAccount> &accounts, bool subSubsidiaries)
{
    // One line per general account and per subsidiary, found again by its codes.
    QHash<int, size_t> generalLine;
    // The hashes keep positions, not pointers, because push_back may move the lines in memory.
    QHash<QPair<int, int>, size_t> subsidiaryLine;
    for (const TurnoverVoucherAccount &a : accounts) {
        auto g = generalLine.constFind(a.kcod);
        if (g == generalLine.constEnd()) {
            TurnoverVoucherLine l;
            l.kcod = a.kcod;
            l.name = a.kollName;
            m_lines.push_back(l);
            g = generalLine.insert(a.kcod, m_lines.size() - 1);
        }
        // The general account's line grows with each of its accounts. The period's totals are
        // added here once per account, so the lines below it do not count twice.
        m_lines[*g].sgBedh += a.debit;
        m_lines[*g].sgBest += a.credit;
        m_debit += a.debit;
        m_credit += a.credit;
        // At this level an account is already a whole subsidiary, so its line is complete at once
        // and needs no lookup.
        if (!subSubsidiaries) {
            TurnoverVoucherLine l;
            l.kcod = a.kcod;
            l.mcod = a.mcod;
            l.name = QString(5, u' ') + a.moinName;
            l.sgBedh = a.debit;
            l.sgBest = a.credit;
            m_lines.push_back(l);
            continue;
        }
        // The key holds both codes, so equal subsidiary codes under two general accounts stay
        // apart.
        auto m = subsidiaryLine.constFind({a.kcod, a.mcod});
        if (m == subsidiaryLine.constEnd()) {
            TurnoverVoucherLine l;
            l.kcod = a.kcod;
            l.mcod = a.mcod;
            l.name = QString(3, u' ') + a.moinName;
            m_lines.push_back(l);
            m = subsidiaryLine.insert({a.kcod, a.mcod}, m_lines.size() - 1);
        }
        m_lines[*m].sgBedh += a.debit;
        m_lines[*m].sgBest += a.credit;
        // Turnover without a sub-subsidiary code stays in the subsidiary's sum and gets no line of
        // its own.
        if (a.tcod > 0) {
            TurnoverVoucherLine l;
            l.kcod = a.kcod;
            l.mcod = a.mcod;
            l.tcod = a.tcod;
            l.name = QString(6, u' ') + a.tfslName;
            l.sgBedh = a.debit;
            l.sgBest = a.credit;
            m_lines.push_back(l);
        }
    }
    // The debit section stays; each line's credit goes to a line of the
    // credit section after the separator, the figures of subsidiaries and
    // sub-subsidiaries into their figure columns.
    std::vector<TurnoverVoucherLine> debitSection;
    std::vector<TurnoverVoucherLine> creditSection;
    const int creditIndent = subSubsidiaries ? 6 : 10;
    // Example at the subsidiary level: general account 10 has subsidiary 1 with debit 300 and
    // credit 100, and subsidiary 2 with credit 50. The debit section gets 10 with 300 in sgBedh
    // and subsidiary 1 with 300 in jozM. The credit section gets 10 with 150 in sgBest, then the
    // subsidiaries with 100 and 50 in jozM.
    for (TurnoverVoucherLine l : m_lines) {
        const bool subSub = l.tcod != 0;
        const bool subsidiary = !subSub && l.mcod != 0;
        if (l.sgBest > Money()) {
            TurnoverVoucherLine c;
            c.grup = 1;
            c.kcod = l.kcod;
            c.name = QString(creditIndent, u' ') + l.name;
            if (subSub) {
                c.mcod = l.mcod;
                c.tcod = l.tcod;
                c.jozT = l.sgBest;
            } else if (subsidiary) {
                c.mcod = l.mcod;
                c.jozM = l.sgBest;
            } else {
                c.sgBest = l.sgBest;
            }
            creditSection.push_back(c);
            // The loop variable is a copy; its credit is cleared because the debit line must not
            // show it again.
            l.sgBest = {};
        }
        // A line with credit alone ends here and does not appear in the debit section.
        if (l.sgBedh == Money())
            continue;
        if (subSub) {
            l.jozT = l.sgBedh;
            l.sgBedh = {};
        } else if (subsidiary) {
            l.jozM = l.sgBedh;
            l.sgBedh = {};
        }
        debitSection.push_back(l);
    }
    m_lines = std::move(debitSection);
    TurnoverVoucherLine separator;
    // The separator has no codes or name; grup 1 is a section mark here, not a group code.
    separator.grup = 1;
    m_lines.push_back(separator);
    m_lines.insert(m_lines.end(), creditSection.begin(), creditSection.end());
}

namespace turnovervoucher {

using streamvalues::codeOf;
using streamvalues::moneyOf;

// Both total pointers are written without a check, so they must not be null.
std::vector<TurnoverVoucherAccount> readAccounts(fb::Attachment &db, const TurnoverVoucherRequest &request,
                                                 Money *priorDebit, Money *priorCredit)
{
    using results::TurnoverKey;
    const TurnoverVoucherLevel level = request.level;
    results::TurnoverRequest period;
    // Types uses the same key as Groups: the database sums by group, and the types are added up
    // from those sums below.
    switch (level) {
    case TurnoverVoucherLevel::Types:
    case TurnoverVoucherLevel::Groups: period.keys = {TurnoverKey::Group}; break;
    case TurnoverVoucherLevel::General: period.keys = {TurnoverKey::General}; break;
    case TurnoverVoucherLevel::Subsidiary: period.keys = {TurnoverKey::General, TurnoverKey::Subsidiary}; break;
    case TurnoverVoucherLevel::SubSubsidiary:
        period.keys = {TurnoverKey::General, TurnoverKey::Subsidiary, TurnoverKey::SubSubsidiary};
        break;
    }
    const BoundCondition periodCondition = reportframe::withVoucherGroup(request.conditions.period, request.voucherGroup);
    const BoundCondition priorCondition = reportframe::withVoucherGroup(request.conditions.prior, request.voucherGroup);
    period.condition = periodCondition.text;
    period.params = periodCondition.params;
    results::TurnoverRequest prior;
    prior.condition = priorCondition.text;
    prior.params = priorCondition.params;
    // The two lowest levels take their names from the chart tables instead.
    prior.names = period.names = level >= TurnoverVoucherLevel::General;

    std::vector<TurnoverVoucherAccount> accounts;
    // One snapshot covers all the queries, so the prior totals, the chart and the period's sums
    // describe the same state of the data.
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        {
            // This request has no keys, so a single row of totals is read; without a row both
            // totals stay zero.
            const auto st = results::TurnoverQuery::open(db, prior, &tr);
            *priorDebit = *priorCredit = {};
            if (st->next()) {
                *priorDebit = moneyOf(*st, st->requireColumn(u"BEDH"_s));
                *priorCredit = moneyOf(*st, st->requireColumn(u"BEST"_s));
            }
        }
        QHash<int, std::pair<int, QString>> groups; // code: type, name
        QHash<int, QString> typeNames;
        if (level <= TurnoverVoucherLevel::Groups) {
            for (const QVariantList &r : fb::queryRows(db, tr, u"Select CODE, FTYPE, NAME From GRUP"_s))
                groups.insert(r.value(0).toInt(), {r.value(1).toInt(), r.value(2).toString().trimmed()});
            for (const QVariantList &r : fb::queryRows(db, tr, u"Select CODE, NAME From GRUPDEF"_s))
                typeNames.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
        }
        const auto st = results::TurnoverQuery::open(db, period, &tr);
        const int cGrup = st->columnIndex(u"GRUP"_s), cKcod = st->columnIndex(u"KCOD"_s),
                  cMcod = st->columnIndex(u"MCOD"_s), cTcod = st->columnIndex(u"TCOD"_s),
                  cDebit = st->requireColumn(u"BEDH"_s), cCredit = st->requireColumn(u"BEST"_s),
                  cKoll = st->columnIndex(u"KOLL_NAME"_s), cMoin = st->columnIndex(u"MOIN_NAME"_s),
                  cTfsl = st->columnIndex(u"TFSL_NAME"_s);
        std::map<int, TurnoverVoucherAccount> byType; // level 0: the groups' sums added up by type
        while (st->next()) {
            TurnoverVoucherAccount a;
            a.grup = int(codeOf(*st, cGrup));
            a.kcod = int(codeOf(*st, cKcod));
            a.mcod = int(codeOf(*st, cMcod));
            a.tcod = codeOf(*st, cTcod);
            a.debit = moneyOf(*st, cDebit);
            a.credit = moneyOf(*st, cCredit);
            if (cKoll >= 0)
                a.kollName = a.name = st->text(cKoll).trimmed();
            if (cMoin >= 0)
                a.moinName = st->text(cMoin).trimmed();
            if (cTfsl >= 0)
                a.tfslName = st->text(cTfsl).trimmed();
            if (level <= TurnoverVoucherLevel::Groups) {
                // A group code absent from the chart yields type 0 and an empty name, and its
                // turnover is still kept.
                a.type = groups.value(a.grup).first;
                a.name = groups.value(a.grup).second;
            }
            // Two groups of one type with debits 100 and 250 end as one account with 350; the
            // group rows themselves are not passed on.
            if (level == TurnoverVoucherLevel::Types) {
                TurnoverVoucherAccount &t = byType[a.type];
                t.type = a.type;
                t.name = typeNames.value(a.type);
                t.debit += a.debit;
                t.credit += a.credit;
                continue;
            }
            accounts.push_back(a);
        }
        for (const auto &[type, t] : byType)
            accounts.push_back(t);
    });
    // Unused codes are equal at zero, so one comparison serves all levels. The layout depends on
    // this order.
    std::sort(accounts.begin(), accounts.end(), [](const TurnoverVoucherAccount &a, const TurnoverVoucherAccount &b) {
        return std::tie(a.type, a.grup, a.kcod, a.mcod, a.tcod) < std::tie(b.type, b.grup, b.kcod, b.mcod, b.tcod);
    });
    return accounts;
}

} // namespace turnovervoucher
