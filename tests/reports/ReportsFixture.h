#pragma once
// A small company for the report tests: two account types, three general
// accounts with their subsidiaries and sub-subsidiaries, two detail accounts,
// two currencies, and vouchers of fiscal year 1403 written as the voucher save
// leaves them (header, rows, serials by the triggers).
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "reports/ReportConditions.h"
#include "reports/TrialBalance.h"
#include "reports/TrialBalanceSource.h"
#include "tests/common/CompanyFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace reportstest {

inline const QString Final = QStringLiteral("قطعي");
inline const QString Confirmed = QStringLiteral("تائيد");
inline const QString Draft = QStringLiteral("تنظيم");
inline const QString Temporary = QStringLiteral("موقت");
inline const QString Ordinary = QStringLiteral("سند معمولي");

// Amounts in whole rials.
struct VoucherLine {
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0; // 0: none
    qint64 bcod = 0; // 0: none
    qint64 debit = 0;
    qint64 credit = 0;
    int currency = 0; // 0: none
    qint64 currencyDebit = 0;
    qint64 currencyCredit = 0;
};

inline Money rials(qint64 r) { return Money::fromCents(r * 100); }

// The chart and the currencies of the report tests.
inline void addReportsChart(const testsupport::TempCompany &company)
{
    const QStringList sql = {
        "INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')",
        "INSERT INTO GRUPDEF (CODE, NAME) VALUES (2, 'بدهی')",
        "INSERT INTO GRUP (CODE, NAME, FTYPE, NAM1) VALUES (11, 'دارایی جاری', 1, 'Current assets')",
        "INSERT INTO GRUP (CODE, NAME, FTYPE, NAM1) VALUES (21, 'بدهی جاری', 2, 'Current liabilities')",
        "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE, NAM1) VALUES (1101, 11, 'صندوق', 'دائم', 'Cash')",
        "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE, NAM1) VALUES (1102, 11, 'بانک', 'دائم', 'Bank')",
        "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE, NAM1) VALUES (2101, 21, 'حسابهای پرداختنی', 'دائم', 'Payables')",
        "INSERT INTO MOIN (KCOD, MCOD, NAME, NAM1) VALUES (1101, 1, 'صندوق ریالی', 'Rial cash')",
        "INSERT INTO MOIN (KCOD, MCOD, NAME, NAM1) VALUES (1102, 1, 'بانک ملت', 'Mellat')",
        "INSERT INTO MOIN (KCOD, MCOD, NAME, NAM1) VALUES (1102, 2, 'بانک صادرات', 'Saderat')",
        "INSERT INTO MOIN (KCOD, MCOD, NAME, NAM1) VALUES (2101, 1, 'اشخاص', 'Persons')",
        "INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, NAM1) VALUES (1102, 1, 1, 'جاری یک', 'Current one')",
        "INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME, NAM1) VALUES (1102, 1, 2, 'جاری دو', 'Current two')",
        "INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'مشتری')",
        "INSERT INTO PERSON (CODE, NAME, ATTR, NAM1) VALUES (1001, 'علی رضایی', 1, 'Ali')",
        "INSERT INTO PERSON (CODE, NAME, ATTR, NAM1) VALUES (1002, 'رضا کریمی', 1, 'Reza')",
        "INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'دلار', 1)",
        "INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (2, 'یورو', 1)",
    };
    company.executeAll(sql);
}

// Writes vouchers as the voucher save leaves them (serials by the triggers).
class VoucherMaker {
public:
    explicit VoucherMaker(fb::Attachment &db, int firstCode = 1) : m_db(db), m_code(firstCode - 1) {}

    // A voucher of `year` with its rows; returns its CODE.
    int voucher(int date, const QString &state, const std::vector<VoucherLine> &lines,
                const QString &kind = Ordinary, int year = 1403)
    {
        const int code = ++m_code;
        qint64 debit = 0, credit = 0;
        for (const VoucherLine &l : lines) {
            debit += l.debit;
            credit += l.credit;
        }
        const auto opt = [](qint64 v) { return v ? QVariant::fromValue(fb::Decimal(v * 100, 2)) : QVariant(); };
        fb::inTransaction(m_db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(m_db, tr,
                           "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
                           "VALUES (?, 1, ?, ?, 'سند آزمایشی', ?, ?, 1, ?, ?)",
                           {code, year, date, state, kind, QVariant::fromValue(fb::Decimal(debit * 100, 2)),
                            QVariant::fromValue(fb::Decimal(credit * 100, 2))});
            int srt = 0;
            for (const VoucherLine &l : lines) {
                ++srt;
                fb::executeSql(m_db, tr,
                               "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, TCOD, BCOD, BEDH, BEST, USR, SYST, "
                               "SYSC, SHRH, TYPZ, BEDZ, BESZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 'ردیف', ?, ?, ?)",
                               {code, srt, srt, l.kcod, l.mcod, l.tcod ? QVariant(double(l.tcod)) : QVariant(),
                                l.bcod ? QVariant(double(l.bcod)) : QVariant(), opt(l.debit), opt(l.credit),
                                l.currency ? QVariant(l.currency) : QVariant(), opt(l.currencyDebit),
                                opt(l.currencyCredit)});
            }
        });
        return code;
    }

private:
    fb::Attachment &m_db;
    int m_code = 0;
};

// A company with the chart and the fiscal years 1402 and 1403; its data
// module is connected, its tables closed.
class ReportsCompany {
public:
    ReportsCompany()
    {
        company.addFiscalYear(1403, 14030101, 14031230);
        company.addFiscalYear(1402, 14020101, 14021229);
        addReportsChart(company);
        dm = company.makeDataModule();
        maker = std::make_unique<VoucherMaker>(dm->DB);
    }
    int voucher(int date, const QString &state, const std::vector<VoucherLine> &lines,
                const QString &kind = Ordinary, int year = 1403)
    {
        return maker->voucher(date, state, lines, kind, year);
    }

    testsupport::TempCompany company;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<VoucherMaker> maker;
};

// The standard vouchers of the trial balance tests (period 1403/04/01 to 1403/12/29):
//  1 opening, confirmed, 1403/01/01: 1101/1 debit 1000, 2101/1 (1001) credit 1000
//  2 final, 1403/02/10: 1102/1/1 debit 500, 1101/1 credit 500       (before the period only)
//  3 draft, 1403/05/10: 1102/2 debit 300, 2101/1 (1002) credit 300 (inside the period only)
//  4 temporary, 1403/05/20: 1101/1 debit 70, 1102/1/2 credit 70    (never reported)
//  5 confirmed, 1403/06/01: 1102/1/2 debit 200 (euro 5); 1101/1 credit 120 (dollar 7) and 80 (euro 3)
//  6 closing, final, 1403/12/29: 2101/1 (1001) debit 1000, 1101/1 credit 1000
//  7 confirmed, year 1402, 1402/06/01: 1101/1 debit 40, 1102/2 credit 40
template <typename Company> void addStandardVouchers(Company &c)
{
    c.voucher(14030101, Confirmed, {{1101, 1, 0, 0, 1000, 0}, {2101, 1, 0, 1001, 0, 1000}},
              reportframe::OpeningVoucher);
    c.voucher(14030210, Final, {{1102, 1, 1, 0, 500, 0}, {1101, 1, 0, 0, 0, 500}});
    c.voucher(14030510, Draft, {{1102, 2, 0, 0, 300, 0}, {2101, 1, 0, 1002, 0, 300}});
    c.voucher(14030520, Temporary, {{1101, 1, 0, 0, 70, 0}, {1102, 1, 2, 0, 0, 70}});
    c.voucher(14030601, Confirmed,
              {{1102, 1, 2, 0, 200, 0, 2, 5, 0}, {1101, 1, 0, 0, 0, 120, 1, 0, 7}, {1101, 1, 0, 0, 0, 80, 2, 0, 3}});
    c.voucher(14031229, Final, {{2101, 1, 0, 1001, 1000, 0}, {1101, 1, 0, 0, 0, 1000}}, reportframe::ClosingVoucher);
    c.voucher(14020601, Confirmed, {{1101, 1, 0, 0, 40, 0}, {1102, 2, 0, 0, 0, 40}}, Ordinary, 1402);
}

// An income and an expense account with a sale of 600 (final, 1403/07/01)
// and a salary of 250 (confirmed, 1403/07/02) through the bank 1102/2, for
// the income statement.
inline void addIncomeAndExpense(testsupport::TempCompany &company, VoucherMaker &maker)
{
    company.executeAll({QStringLiteral("INSERT INTO GRUPDEF (CODE, NAME) VALUES (4, 'درآمد')"),
                        QStringLiteral("INSERT INTO GRUPDEF (CODE, NAME) VALUES (5, 'هزینه')"),
                        QStringLiteral("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (41, 'درآمد عملیاتی', 4)"),
                        QStringLiteral("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (51, 'هزینه اداری', 5)"),
                        QStringLiteral("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (4101, 41, 'فروش', 'موقت')"),
                        QStringLiteral("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (5101, 51, 'حقوق', 'موقت')"),
                        QStringLiteral("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (4101, 1, 'فروش کالا')"),
                        QStringLiteral("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (5101, 1, 'حقوق کارکنان')")});
    maker.voucher(14030701, Final, {{1102, 2, 0, 0, 600, 0}, {4101, 1, 0, 0, 0, 600}});
    maker.voucher(14030702, Confirmed, {{5101, 1, 0, 0, 250, 0}, {1102, 2, 0, 0, 0, 250}});
}

// `count` balanced vouchers of 1403 with amounts and accounts drawn from a
// fixed sequence: two rows each, confirmed or final, dated over the year.
inline void addGeneratedYear(VoucherMaker &maker, int count)
{
    const std::vector<std::pair<int, int>> accounts = {{1101, 1}, {1102, 1}, {1102, 2}, {2101, 1}};
    quint32 seed = 12345;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % n);
    };
    for (int v = 0; v < count; ++v) {
        const int month = 1 + next(12), day = 1 + next(28);
        const int d = next(4);
        const int c = (d + 1 + next(3)) % 4;
        const auto debit = accounts[size_t(d)], credit = accounts[size_t(c)];
        const qint64 amount = 1000 * (1 + qint64(next(900000)));
        const qint64 tcod = debit == std::pair{1102, 1} ? 1 + next(2) : 0;
        const qint64 bcod = credit.first == 2101 ? 1001 + next(2) : 0;
        maker.voucher(14030000 + month * 100 + day, v % 3 ? Confirmed : Final,
                      {{debit.first, debit.second, tcod, 0, amount, 0}, {credit.first, credit.second, 0, bcod, 0, amount}});
    }
}

// The period of the standard vouchers, login year 1403, everything else at its default.
inline ReportChoice standardPeriod()
{
    ReportChoice c;
    c.range = ReportRangeKind::ByDate;
    c.fromDate = 14030401;
    c.toDate = 14031229;
    c.loginYear = 1403;
    return c;
}

} // namespace reportstest
