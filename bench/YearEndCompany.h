#pragma once
// A fiscal year of generated vouchers to close: a chart with permanent
// accounts (cash, bank with sub-subsidiaries, debtors and creditors with
// detail accounts, capital, profit and loss) and temporary ones (sales and
// expenses, some with sub-subsidiaries), and balanced vouchers of random
// pairs of rows in whole rials, dated in order over the year. Written with
// prepared inserts as the voucher save writes them. Header-only: the year-end
// benchmark and the year-end tests share it.
//
//   bench::addYearEndChart(db);
//   bench::writeYear(db, 1403, 10000, seed);
#include "data/fb/Attachment.h"
#include "data/fb/Decimal.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QRandomGenerator>
#include <QString>
#include <vector>

namespace bench {

// An account a generated row may name (tcod, bcod 0 = none).
struct ChartAccount {
    int kcod;
    int mcod;
    qint64 tcod;
    qint64 bcod;
};

constexpr int kProfitAndLoss = 3201; // permanent, subsidiary 1: the temporary accounts' counter account

// Accounts the generated rows use.
inline const std::vector<ChartAccount> &yearEndAccounts()
{
    static const std::vector<ChartAccount> accounts = [] {
        std::vector<ChartAccount> a = {
            {1101, 1, 0, 0},  {1102, 1, 0, 0},  {1102, 1, 10, 0}, {1102, 1, 20, 0}, {3101, 1, 0, 0},
            {6101, 1, 0, 0},  {6101, 2, 0, 0},  {6101, 2, 10, 0}, {6101, 2, 20, 0}, {7101, 1, 0, 0},
            {7101, 2, 0, 0},  {7101, 3, 0, 0},  {7101, 3, 10, 0},
        };
        for (int p = 0; p < 6; ++p) {
            a.push_back({1103, 1, 0, 500 + p});
            a.push_back({2101, 1, 0, 506 + p});
        }
        return a;
    }();
    return accounts;
}

// The chart of the generated years (permanent "دائم", temporary "موقت"),
// detail accounts 500..511 of kind 1 for the debtors and creditors.
inline void addYearEndChart(fb::Attachment &db)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        auto run = [&](const QString &sql, const QVariantList &p = {}) { fb::executeSql(db, tr, sql, p); };
        run("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
        run("INSERT INTO GRUPDEF (CODE, NAME) VALUES (2, 'درآمد')");
        run("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'ترازنامه', 1)");
        run("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (61, 'سود و زیان', 2)");
        struct K {
            int kcod;
            const char *name;
            const char *kind;
            int gcod;
        };
        const K kolls[] = {{1101, "صندوق", "دائم", 11},      {1102, "بانک", "دائم", 11},
                           {1103, "بدهکاران", "دائم", 11},   {2101, "بستانکاران", "دائم", 11},
                           {3101, "سرمایه", "دائم", 11},     {kProfitAndLoss, "سود و زیان", "دائم", 11},
                           {6101, "فروش", "موقت", 61},       {7101, "هزینه ها", "موقت", 61}};
        for (const K &k : kolls)
            run("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, ?, ?, ?)",
                {k.kcod, k.gcod, QString::fromUtf8(k.name), QString::fromUtf8(k.kind)});
        for (int k : {1101, 1102, 3101, kProfitAndLoss, 6101, 7101})
            run("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, 'معین یک')", {k});
        for (int k : {1103, 2101})
            run("INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1) VALUES (?, 1, 'اشخاص', '01')", {k});
        run("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (6101, 2, 'فروش کالا')");
        run("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (7101, 2, 'حقوق')");
        run("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (7101, 3, 'اجاره')");
        for (const ChartAccount &a : yearEndAccounts())
            if (a.tcod != 0)
                fb::executeSql(db, tr,
                               "UPDATE OR INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (?, ?, ?, 'جزء') "
                               "MATCHING (KCOD, MCOD, TCOD)",
                               {a.kcod, a.mcod, a.tcod});
        run("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')");
        for (int p = 500; p < 512; ++p) {
            run("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (?, ?, 1)", {p, QStringLiteral("شخص %1").arg(p)});
            run("INSERT INTO BLNK (CODE, PTYP) VALUES (?, 1)", {p});
        }
    });
}

// `vouchers` balanced vouchers of one to three pairs of rows (a debit and a
// credit of the same whole-rial amount on two accounts) in `year`, dated in
// order from `firstDay` (mmdd) to the year's 29 Esfand, with codes from the
// voucher-code generator. Deterministic for a seed.
inline void writeYear(fb::Attachment &db, int year, int vouchers, quint32 seed, int firstDay = 101)
{
    std::vector<int> days;
    for (int m = firstDay / 100; m <= 12; ++m) {
        const int n = m <= 6 ? 31 : (m <= 11 ? 30 : 29);
        for (int d = (m == firstDay / 100 ? firstDay % 100 : 1); d <= n; ++d)
            days.push_back(year * 10000 + m * 100 + d);
    }
    QRandomGenerator rnd(seed);
    const std::vector<ChartAccount> &accounts = yearEndAccounts();
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const qint64 last = fb::nextGeneratorValue(db, tr, QStringLiteral("GEN_SANAD_SHOM"), vouchers);
        fb::Statement header(db, tr,
                             "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
                             "VALUES (?, 1, ?, ?, 'سند آزمایشی', 'تنظيم', 'سند معمولي', 1, ?, ?)");
        fb::Statement row(db, tr,
                          "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, TCOD, BCOD, BEDH, BEST, USR, SYST, SYSC, "
                          "SHRH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 'ردیف آزمایشی')");
        for (int i = 0; i < vouchers; ++i) {
            const qint64 code = last - vouchers + 1 + i;
            const int pairs = rnd.bounded(1, 4);
            std::vector<qint64> amounts;
            qint64 total = 0;
            for (int p = 0; p < pairs; ++p) {
                amounts.push_back(qint64(rnd.bounded(1, 50000)) * 1000);
                total += amounts.back();
            }
            header.bindInt(0, code).bindInt(1, year).bindInt(2, days[size_t(i) * days.size() / size_t(vouchers)]);
            header.bindDecimal(3, fb::Decimal(total * 100, 2)).bindDecimal(4, fb::Decimal(total * 100, 2));
            header.execute();
            int srt = 0;
            for (int p = 0; p < pairs; ++p) {
                const ChartAccount &debit = accounts[size_t(rnd.bounded(int(accounts.size())))];
                const ChartAccount *credit = &accounts[size_t(rnd.bounded(int(accounts.size())))];
                if (credit == &debit)
                    credit = &accounts[(size_t(credit - accounts.data()) + 1) % accounts.size()];
                for (const ChartAccount *a : {&debit, credit}) {
                    ++srt;
                    row.bindInt(0, code).bindInt(1, srt).bindInt(2, srt).bindInt(3, a->kcod).bindInt(4, a->mcod);
                    if (a->tcod)
                        row.bindInt(5, a->tcod);
                    else
                        row.bindNull(5);
                    if (a->bcod)
                        row.bindInt(6, a->bcod);
                    else
                        row.bindNull(6);
                    const fb::Decimal amount(amounts[size_t(p)] * 100, 2);
                    if (a == &debit)
                        row.bindDecimal(7, amount).bindNull(8);
                    else
                        row.bindNull(7).bindDecimal(8, amount);
                    row.execute();
                }
            }
        }
    });
}

} // namespace bench
