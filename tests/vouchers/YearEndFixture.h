#pragma once
// A company for the year-end vouchers: fiscal years 1403 (open in the data
// module) and 1404, the chart of the generated years (bench/YearEndCompany.h),
// the voucher rules with user 5 as the logged-in user, rights rows the test
// sets (none: unrestricted), and the message dialog answered by the test:
// every message is recorded, questions take the queued answers (Yes when
// none is queued).
#include "bench/YearEndCompany.h"
#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRules.h"
#include "data/years/FiscalYearRules.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"
#include "tests/vouchers/YearEndWorkstations.h"
#include "vouchers/YearEndBalances.h"

#include <QHash>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace yearendtest {

using yearend::AccountKey;

// Balances (debit - credit) per account.
using Balances = std::map<AccountKey, Money>;

class YearEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        company = std::make_unique<testsupport::OpenCompany>();
        company->company().addFiscalYear(1404, 14040101, 14041229);
        company->company().execute("INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')");
        bench::addYearEndChart(dm().DB);
        for (fb::Dataset *ds : {&dm().grupdef, &dm().grup, &dm().koll, &dm().moin, &dm().Tfsl, &dm().person,
                                &dm().User, &dm().sal})
            ds->refresh();
        Session().Label_Code = QStringLiteral("5");
        Session().Label_User = QStringLiteral("حسابدار");
        WorkingDate = 14031229;
        BcodLevelActive = true;
        TcodLevelActive = true;
        voucher::InstallVoucherRules(dm()).env.currentUser = [] { return 5; };
        answerRightsFromMasks();
        testsupport::answerFromQueue(messages, answers);
    }
    // The rights rows come from `masks`; again after anything that installs the
    // program's own lookup (registering the session windows does).
    void answerRightsFromMasks()
    {
        shellHooks().rightsMask = [this](int node) -> std::optional<int> {
            if (!masks.contains(node))
                return std::nullopt;
            return masks.value(node);
        };
    }
    void TearDown() override
    {
        if (company) { // none when the set-up stopped early
            fb::Dataset &m = dm().sanad_m;
            if (m.state() == fb::DatasetState::Edit || m.state() == fb::DatasetState::Insert) {
                dm().snd_ms.Tag = -1;
                try {
                    m.cancel();
                } catch (...) {
                }
                dm().snd_ms.Tag = 0;
            }
        }
        MessageDialog::setAnswerer(nullptr);
        shellHooks() = ShellHooks();
        BcodLevelActive = false;
        TcodLevelActive = false;
        company.reset();
    }

    DataModule &dm() { return company->dm(); }
    voucher::VoucherRules &rules() { return voucher::InstallVoucherRules(dm()); }

    // Generated vouchers of a year (dated from 1 Farvardin unless told).
    void generate(int year, int vouchers, quint32 seed = 7, int firstDay = 101)
    {
        bench::writeYear(dm().DB, year, vouchers, seed, firstDay);
        dm().sanad_m.refresh();
    }

    void switchYear(int year) { ASSERT_TRUE(FiscalYears::SelectYear(dm(), year)); }

    template <typename F>
    auto read(F &&work)
    {
        return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(),
                                 [&](fb::Transaction &tr) { return work(tr); });
    }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return read([&](fb::Transaction &tr) { return fb::queryValue(dm().DB, tr, sql, params); });
    }
    int count(const QString &sql, const QVariantList &params = {}) { return value(sql, params).toInt(); }
    void execute(const QString &sql, const QVariantList &params = {}) { company->company().execute(sql, params); }

    // Balances of the accounts of a general-account kind, from the voucher
    // rows of the year summed here row by row (not by the program's queries),
    // down to the detail account; only vouchers dated up to `lastDate` (0:
    // all), and without the voucher kind `leaveOut`.
    Balances balancesFromRows(int year, const QString &kind, int lastDate = 0, const QString &leaveOut = {})
    {
        Balances out;
        const auto rows = read([&](fb::Transaction &tr) {
            return fb::queryRows(dm().DB, tr,
                                 "SELECT D.KCOD, D.MCOD, D.TCOD, D.BCOD, D.BEDH, D.BEST, M.DAT, M.FTYPE "
                                 "FROM SANAD_D D, SANAD_M M, KOLL K "
                                 "WHERE M.CODE = D.SHOM AND K.KCOD = D.KCOD AND M.FYEAR = ? AND K.FTYPE = ?",
                                 {year, kind});
        });
        for (const QVariantList &r : rows) {
            if (lastDate != 0 && r.value(6).toInt() > lastDate)
                continue;
            if (!leaveOut.isEmpty() && r.value(7).toString().trimmed() == leaveOut)
                continue;
            const AccountKey key{r.value(0).toInt(), r.value(1).toInt(), qint64(r.value(2).toDouble()),
                                 qint64(r.value(3).toDouble())};
            const Money debit = voucher::amountOf(fb::toDecimal(r.value(4)).value_or(fb::Decimal()));
            const Money credit = voucher::amountOf(fb::toDecimal(r.value(5)).value_or(fb::Decimal()));
            out[key] += debit - credit;
        }
        return dropZeros(out);
    }
    static Balances dropZeros(Balances b)
    {
        std::erase_if(b, [](const auto &kv) { return kv.second.isZero(); });
        return b;
    }

    struct Row {
        AccountKey key;
        Money debit, credit;
        int user = 0;
        QString description;
    };
    // The rows of a voucher as stored, in row order.
    std::vector<Row> storedRows(qint64 code)
    {
        std::vector<Row> out;
        for (const QVariantList &r : read([&](fb::Transaction &tr) {
                 return fb::queryRows(dm().DB, tr,
                                      "SELECT KCOD, MCOD, TCOD, BCOD, BEDH, BEST, USR, SHRH FROM SANAD_D "
                                      "WHERE SHOM = ? ORDER BY RADF",
                                      {code});
             }))
            out.push_back({{r.value(0).toInt(), r.value(1).toInt(), qint64(r.value(2).toDouble()),
                            qint64(r.value(3).toDouble())},
                           voucher::amountOf(fb::toDecimal(r.value(4)).value_or(fb::Decimal())),
                           voucher::amountOf(fb::toDecimal(r.value(5)).value_or(fb::Decimal())),
                           r.value(6).toInt(),
                           r.value(7).toString()});
        return out;
    }
    // CODE of the only voucher of a kind in a year (0 when none).
    qint64 voucherOfKind(int year, const QString &kind)
    {
        const auto rows = read([&](fb::Transaction &tr) {
            return fb::queryRows(dm().DB, tr, "SELECT CODE FROM SANAD_M WHERE FYEAR = ? AND FTYPE = ?", {year, kind});
        });
        return rows.size() == 1 ? rows.front().value(0).toLongLong() : 0;
    }
    int voucherCount() { return count("SELECT COUNT(*) FROM SANAD_M"); }
    int rowCount() { return count("SELECT COUNT(*) FROM SANAD_D"); }

    // Completes the pending temporary-closing voucher with the counter row on
    // profit and loss and saves it; true when stored.
    bool balanceAndSavePending() { return completeWithProfitAndLossAndSave(dm()); }

    std::unique_ptr<testsupport::OpenCompany> company;
    QHash<int, int> masks; // rights rows: node -> mask
    QStringList messages;
    std::deque<int> answers;
};

} // namespace yearendtest
