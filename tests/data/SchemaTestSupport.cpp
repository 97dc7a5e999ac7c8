/*
 * Gives a test its own company database and short ways to fill and question it. CompanyDb copies
 * the built template into a temporary folder and attaches to the copy; exec(), value() and rows()
 * run one statement in a transaction of its own, and the chart, voucher and serial helpers are
 * built on these three. Call addChart() before addRow(), whose rows name accounts of that chart.
 */
#include "tests/data/SchemaTestSupport.h"

#include "data/fb/Queries.h"
#include "tests/common/TestSupport.h"
#include "tests/data/FbTestSupport.h"

#include <QFile>
#include <ibase.h>
#include <stdexcept>

namespace testsupport {

QString schemaScriptPath()
{
    return sourceDir() + QStringLiteral("/data/schema/company.sql");
}

QString schemaTemplatePath()
{
    return buildDir() + QStringLiteral("/app/System.gdb");
}

CompanyDb::CompanyDb()
{
    prepareTestEngine();
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.path() + QStringLiteral("/company.fdb");
    // Working on a copy leaves the template as the build made it for the next test.
    if (!QFile::copy(schemaTemplatePath(), path_))
        throw std::runtime_error("cannot copy the schema template (is the build complete?)");
    // QFile::copy() carries the permissions over, so a read-only template would give a copy that
    // cannot be written.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    writeWithoutSync(path_);
    db_ = std::make_unique<fb::Attachment>();
    db_->attach(path_);
}

CompanyDb::~CompanyDb()
{
    // A failed detach must not throw out of the destructor.
    try {
        db_->detach();
    } catch (...) {
    }
}

qint64 CompanyDb::exec(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(*db_, fb::TransactionOptions::readWrite(),
                             [&](fb::Transaction &tr) { return fb::executeSql(*db_, tr, sql, params); });
}

// Read-write although it returns a value, since a SELECT may have effects: addVoucher() takes its
// new code through here.
QVariant CompanyDb::value(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(*db_, fb::TransactionOptions::readWrite(),
                             [&](fb::Transaction &tr) { return fb::queryValue(*db_, tr, sql, params); });
}

std::vector<QVariantList> CompanyDb::rows(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(*db_, fb::TransactionOptions::readWrite(),
                             [&](fb::Transaction &tr) { return fb::queryRows(*db_, tr, sql, params); });
}

// Goes from the top down, so that a code exists before a row names it: group 1, group 11, accounts
// 1101 and 1102, then what lies under them.
void CompanyDb::addChart()
{
    exec(QStringLiteral("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')"));
    exec(QStringLiteral("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)"));
    for (int k : {1101, 1102}) {
        exec(QStringLiteral("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, 11, ?, 'دائم')"),
             {k, QStringLiteral("کل %1").arg(k)});
        exec(QStringLiteral("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, ?)"),
             {k, QStringLiteral("معین %1").arg(k)});
    }
    exec(QStringLiteral("INSERT INTO TFSL (KCOD, MCOD, TCOD, TNAME) VALUES (1101, 1, 5, 'جزء')"));
    exec(QStringLiteral("INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'اشخاص')"));
    exec(QStringLiteral("INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (100, 'تفصیلی', 1)"));
    exec(QStringLiteral("INSERT INTO MRKZ (CODE, NAME, CNAM) VALUES (7, 'مرکز', 'م')"));
}

// Taking the code and inserting the header are two transactions. The header has no rows yet;
// addRow() adds them by the returned code.
int CompanyDb::addVoucher(int year, int date, const QVariant &group, const QString &attr)
{
    const int code = value(QStringLiteral("SELECT SANAD_SHOM FROM P_SANAD_SHOM")).toInt();
    exec(QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA, GSND) "
                        "VALUES (?, 1, ?, ?, ?, ?, 1, ?)"),
         {code, year, date, attr, kOrdinary, group});
    return code;
}

// `srt` fills both SRT and RADF. The subsidiary is fixed at 1, which addChart() makes for 1101 and
// 1102.
void CompanyDb::addRow(int code, int srt, int kcod, const QVariant &debit, const QVariant &credit, const QString &text)
{
    exec(QStringLiteral("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, BEST, USR, SYST, SYSC, SHRH) "
                        "VALUES (?, ?, ?, ?, 1, ?, ?, 1, 0, 0, ?)"),
         {code, srt, srt, kcod, debit, credit, text});
}

std::vector<int> CompanyDb::codesBySerial(int year)
{
    std::vector<int> codes;
    for (const QVariantList &r : rows(QStringLiteral("SELECT CODE FROM SANAD_M WHERE FYEAR = ? ORDER BY SHOM"), {year}))
        codes.push_back(r[0].toInt());
    return codes;
}

// Reads the vouchers in serial order and stops at the first fault. A year without vouchers has
// none.
QString CompanyDb::serialProblem(int year)
{
    const auto rs = rows(QStringLiteral("SELECT SHOM, DAT, CODE FROM SANAD_M WHERE FYEAR = ? ORDER BY SHOM"), {year});
    int prevDate = 0;
    for (size_t i = 0; i < rs.size(); ++i) {
        // Kept as a double so that a fractional serial is not rounded into a right one.
        const double shom = rs[i][0].toDouble();
        const int date = rs[i][1].toInt();
        // Finds gaps and repeats alike: serials 1, 2, 4 fail at place 3, and 1, 1 fail at place 2.
        if (shom != double(i + 1))
            return QStringLiteral("voucher %1 has serial %2 at place %3").arg(rs[i][2].toInt()).arg(shom).arg(i + 1);
        // Equal dates are in order; only a step back is a fault. `prevDate` starts at 0, so the
        // first voucher passes.
        if (date < prevDate)
            return QStringLiteral("serial %1 dated %2 after %3").arg(i + 1).arg(date).arg(prevDate);
        prevDate = date;
    }
    return {};
}

// The parse result is used unchecked, so `text` must be a valid decimal.
fb::Decimal dec(const char *text)
{
    return *fb::Decimal::parse(QString::fromLatin1(text));
}

// The null value suits the empty side of a row: addRow() takes money("12.30") as debit and
// money(nullptr) as credit.
QVariant money(const char *text)
{
    return text ? QVariant::fromValue(dec(text)) : QVariant();
}

} // namespace testsupport
