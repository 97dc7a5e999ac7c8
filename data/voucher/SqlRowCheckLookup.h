#pragma once
#include "data/voucher/VoucherEnvironment.h"
#include "data/voucher/VoucherRowCheck.h"

namespace voucher {

// The row check's chart look-ups on the company database: committed data of
// every workstation. Every value is bound; the stored link list travels as a
// parameter too.
class SqlRowCheckLookup : public RowCheckLookup {
public:
    explicit SqlRowCheckLookup(const VoucherEnvironment &env) : m_env(env) {}

    int kollGsnd(int kcod) override;
    std::optional<AccountFlags> moin(int kcod, int mcod) override;
    std::optional<AccountFlags> tfsl(int kcod, int mcod, qint64 tcod) override;
    std::optional<PersonInfo> person(qint64 code) override;
    bool personInKinds(qint64 code, const QString &link1) override;
    bool trackingCodeUsed(int fyear, int kcod, int mcod, qint64 tcod, const QString &pcod, int ownShom) override;

private:
    std::optional<AccountFlags> accountFlags(const QString &sql, const QVariantList &params, bool subSubsidiary);

    const VoucherEnvironment &m_env;
};

} // namespace voucher
