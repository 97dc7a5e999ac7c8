#pragma once
// Vouchers written straight into a fixture company (the numbering triggers
// still give the serials), for the voucher tools: the check, the state
// changes, the swap and the merge. Rows and headers are written as given, so
// a test can store what the voucher save would refuse. The tools get the data
// module's voucher environment with the management right and the user the
// test chooses; messages are recorded.
#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "shell/Money.h"
#include "tests/common/CompanyFixture.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <vector>

namespace testsupport {

struct ToolRow {
    int kcod = 1101;
    int mcod = 1;
    QString debit;  // amounts as text ("12.50"); empty = null
    QString credit;
    QVariant tcod;
    QVariant bcod;
    QString description = QStringLiteral("بابت");
    QVariant currency, currencyDebit, currencyCredit; // TYPZ, BEDZ, BESZ
};

struct ToolVoucher {
    int date = 14030510;
    QString state = QStringLiteral("تنظيم");
    QString kind = QStringLiteral("سند معمولي");
    QVariant group; // GSND
    std::vector<ToolRow> rows;
    bool totalsFromRows = true; // else the given totals
    QString debitTotal, creditTotal;
    QVariant confirmingUser; // USRC
};

class VoucherTools {
public:
    VoucherTools();
    ~VoucherTools();

    DataModule &dm() { return company.dm(); }
    voucher::VoucherEnvironment &env() { return rules_->env; }
    TempCompany &files() { return company.company(); }

    // Stores a voucher; returns its CODE.
    int add(const ToolVoucher &v);
    // A balanced draft of two rows (1101.1 debit, 1102.1 credit) of `amount`.
    int addPair(int date, const QString &amount, const QString &state = QStringLiteral("تنظيم"));

    QVariant value(const QString &sql, const QVariantList &params = {});
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    // The year's headers as "CODE:SHOM:ATTR:USRC:SUMBEDH:SUMBEST" lines, by code: a picture to compare.
    QStringList headers();
    // The rows as "SHOM:SRT:RADF:KCOD:BEDH:BEST" lines.
    QStringList voucherRows();

    bool canManage = true;
    QStringList messages;
    std::deque<int> answers;

    OpenCompany company;

private:
    voucher::VoucherRules *rules_ = nullptr;
};

// An amount read from the database as plain text ("12.5"); empty for null.
QString amountText(const QVariant &v);

// Opens a company file in a data module of its own, as another workstation
// does (the voucher rules installed, user 1, year 1403).
std::unique_ptr<DataModule> openAsWorkstation(const QString &path, const QString &templatePath);

} // namespace testsupport
