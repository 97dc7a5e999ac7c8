#pragma once
#include "data/voucher/VoucherRowCheck.h"

namespace fb {
class Attachment;
class Transaction;
}

namespace voucher {

// The row check's chart look-ups on the company database. Runs in the given
// transaction (the connection's default one: committed data of every
// workstation). Every value is bound; the stored link list travels as a
// parameter too.
class SqlRowCheckLookup : public RowCheckLookup {
public:
    SqlRowCheckLookup(fb::Attachment &db, fb::Transaction &tr) : m_db(db), m_tr(tr) {}

    int kollGsnd(int kcod) override;
    std::optional<AccountFlags> moin(int kcod, int mcod) override;
    std::optional<AccountFlags> tfsl(int kcod, int mcod, qint64 tcod) override;
    std::optional<PersonInfo> person(qint64 code) override;
    bool personInKinds(qint64 code, const QString &link1) override;
    bool trackingCodeUsed(int fyear, int kcod, int mcod, qint64 tcod, const QString &pcod, int ownShom) override;

private:
    std::optional<AccountFlags> accountFlags(const QString &sql, const QVariantList &params, bool subSubsidiary);

    fb::Attachment &m_db;
    fb::Transaction &m_tr;
};

} // namespace voucher
