/*
 * Turns an account node into the tree's status-bar texts, its create caption and its ledger type,
 * and decides when a code field gets a proposal. No state is kept: each answer follows from the
 * arguments, mostly from the node's level.
 */
#include "accounts/ChartTreeText.h"

using namespace Qt::StringLiterals;

namespace charttree {

QString levelText(const AccountNode &n)
{
    switch (n.level) {
    case AccountNode::SubSubsidiary: return u" سطح : جزء معين"_s;
    case AccountNode::Subsidiary: return u" سطح : معين"_s;
    case AccountNode::General: return u" سطح : كل"_s;
    case AccountNode::Group: return u" سطح : گروه"_s;
    case AccountNode::HeadGroup: return u" سطح : سرگروه"_s;
    }
    return {};
}

QString nameText(const AccountNode &n) { return u" نام حساب : "_s + n.name; }

QString codeText(const AccountNode &n)
{
    QString code;
    switch (n.level) {
    case AccountNode::HeadGroup: code = QString::number(n.dcod); break;
    case AccountNode::Group: code = QString::number(n.gcod); break;
    // General accounts and the two levels below share this branch. A zero part is left out, so
    // kcod 101, mcod 2 and tcod 0 give "101 - 2".
    default:
        code = QString::number(n.kcod);
        if (n.mcod != 0)
            code += u" - "_s + QString::number(n.mcod);
        if (n.tcod != 0)
            code += u" - "_s + QString::number(n.tcod);
    }
    return u" كد حساب : "_s + code;
}

QString createCaption(const AccountNode &n)
{
    QString word;
    switch (n.level) {
    case AccountNode::HeadGroup: word = u"گروه"_s; break;
    case AccountNode::Group: word = u"كل"_s; break;
    case AccountNode::General: word = u"معين"_s; break;
    case AccountNode::Subsidiary: word = u"جزء معين"_s; break;
    case AccountNode::SubSubsidiary: return {};
    }
    return u"ايجاد كد "_s + word + u" جديد براي "_s + n.name;
}

int ledgerType(AccountNode::Level level)
{
    switch (level) {
    case AccountNode::SubSubsidiary: return 4;
    case AccountNode::Subsidiary: return 3;
    // Group and head group nodes also get 2, so the result alone does not tell them from a general
    // account.
    default: return 2;
    }
}

bool proposalApplies(qint64 parent, qint64 code, qint64 parentOnEntry)
{
    // Entered with parent 5 and code 12, nothing is proposed; once the parent becomes 6, a
    // proposal replaces the 12.
    return parent > 0 && (code == 0 || parent != parentOnEntry);
}

} // namespace charttree
