#pragma once
// The company of the benchmarks: a chart of two general accounts and a
// fiscal year filled with vouchers, written as the voucher save writes them
// (header, rows, row sort) through prepared inserts. Header-only: each
// benchmark is one program.
#include "data/fb/Attachment.h"
#include "data/fb/Decimal.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace benchcompany {

inline const QString kDraft = QStringLiteral("تنظيم");
inline const QString kOrdinary = QStringLiteral("سند معمولي");

inline double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// "median X ms (runs: ...)" of timings in milliseconds.
inline QString median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    QStringList all;
    for (double x : v)
        all << QString::number(x, 'f', 1);
    return QStringLiteral("median %1 ms (runs: %2)").arg(v[v.size() / 2], 0, 'f', 1).arg(all.join(u' '));
}

// Switches the database's forced writes (gfix, through the process's engine root).
inline void setForcedWrites(const QString &path, bool on)
{
    if (QProcess::execute("gfix", {"-write", on ? "sync" : "async", path}) != 0)
        throw std::runtime_error("gfix -write failed");
}

// Every day of the year as yyyymmdd: months 1-6 have 31 days, 7-11 30, 12 29.
inline std::vector<int> daysOfYear(int year)
{
    std::vector<int> days;
    for (int m = 1; m <= 12; ++m) {
        const int n = m <= 6 ? 31 : (m <= 11 ? 30 : 29);
        for (int d = 1; d <= n; ++d)
            days.push_back(year * 10000 + m * 100 + d);
    }
    return days;
}

// General accounts 1101 (debit side) and 1102 (credit side), each with subsidiary 1.
inline void addChart(fb::Attachment &db)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
        fb::executeSql(db, tr, "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)");
        for (int k : {1101, 1102}) {
            fb::executeSql(db, tr, "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, 11, 'کل', 'دائم')", {k});
            fb::executeSql(db, tr, "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, 'معین')", {k});
        }
    });
}

// Prepared inserts of a balanced voucher: half of the rows debit 100.00 on
// 1101.1, half credit on 1102.1.
class VoucherWriter {
public:
    VoucherWriter(fb::Attachment &db, fb::Transaction &tr, int year, int rowsPerVoucher)
        : year_(year), rows_(rowsPerVoucher),
          header_(db, tr,
                  "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA, SUMBEDH, SUMBEST) "
                  "VALUES (?, 1, ?, ?, ?, ?, ?, 1, ?, ?)"),
          row_(db, tr,
               "INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, BEST, USR, SYST, SYSC, SHRH) "
               "VALUES (?, ?, ?, ?, 1, ?, ?, 1, 0, 0, ?)"),
          sort_(db, tr, "EXECUTE PROCEDURE P_SANAD_SORT(?)")
    {
    }

    void write(int code, int date, bool sortRows)
    {
        const fb::Decimal amount(10000, 2); // 100.00 a row
        const fb::Decimal total(amount.value * rows_ / 2, 2);
        header_.bindInt(0, code).bindInt(1, year_).bindInt(2, date).bindText(3, QStringLiteral("سند آزمایشی"));
        header_.bindText(4, kDraft).bindText(5, kOrdinary).bindDecimal(6, total).bindDecimal(7, total);
        header_.execute();
        for (int r = 1; r <= rows_; ++r) {
            const bool debit = r <= rows_ / 2;
            row_.bindInt(0, code).bindInt(1, r).bindInt(2, r).bindInt(3, debit ? 1101 : 1102);
            if (debit)
                row_.bindDecimal(4, amount).bindNull(5);
            else
                row_.bindNull(4).bindDecimal(5, amount);
            row_.bindText(6, QStringLiteral("ردیف %1").arg(r));
            row_.execute();
        }
        if (sortRows)
            sort_.bindInt(0, code).execute();
    }

private:
    int year_;
    int rows_;
    fb::Statement header_, row_, sort_;
};

// Fills the year with `vouchers` vouchers spread over its days in date
// order, codes from `firstCode` on, in one transaction; the voucher code
// generator is moved past them. Returns the next free code.
inline int fillYear(fb::Attachment &db, int year, int vouchers, int rowsPerVoucher, int firstCode = 1)
{
    const std::vector<int> days = daysOfYear(year);
    fb::Transaction tr(db, fb::TransactionOptions::readWrite());
    tr.start();
    VoucherWriter w(db, tr, year, rowsPerVoucher);
    int code = firstCode;
    for (int i = 0; i < vouchers; ++i)
        w.write(code++, days[size_t(i) * days.size() / size_t(vouchers)], false);
    const qint64 generator = fb::queryValue(db, tr, "SELECT GEN_ID(GEN_SANAD_SHOM, 0) FROM RDB$DATABASE").toLongLong();
    if (generator < code - 1)
        fb::nextGeneratorValue(db, tr, "GEN_SANAD_SHOM", code - 1 - generator);
    tr.commit();
    return code;
}

} // namespace benchcompany
