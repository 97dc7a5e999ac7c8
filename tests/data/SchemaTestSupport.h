#pragma once
// Company databases for schema tests: a copy of the schema template that the
// build made from company.sql, in a temporary folder, with small helpers for
// vouchers and one statement per transaction (as the program's direct mode).
#include "data/fb/Attachment.h"
#include "data/fb/Decimal.h"
#include "data/fb/Transaction.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <vector>

namespace testsupport {

// Voucher states and kinds as stored.
inline const QString kDraft = QStringLiteral("تنظيم");
inline const QString kTemporary = QStringLiteral("موقت");
inline const QString kConfirmed = QStringLiteral("تائيد");
inline const QString kFinal = QStringLiteral("قطعي");
inline const QString kOrdinary = QStringLiteral("سند معمولي");

QString schemaScriptPath();   // company.sql of the source tree
QString schemaTemplatePath(); // System.gdb made by the build

class CompanyDb {
public:
    // A copy of the schema template, attached.
    CompanyDb();
    ~CompanyDb();

    fb::Attachment &db() { return *db_; }
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // Each runs in its own committed transaction; errors are fb::DbError.
    qint64 exec(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {});

    // A small chart: head group 1, group 11, general accounts 1101 and 1102
    // with subsidiary 1 each, sub-subsidiary 1101-1-5, detail account 100
    // of kind 1, cost centre 7.
    void addChart();

    // A voucher header of `year` dated `date` with code from the generator;
    // returns its code. `group` null means no group.
    int addVoucher(int year, int date, const QVariant &group = {}, const QString &attr = kDraft);
    // A row with debit or credit (null amounts stay null).
    void addRow(int code, int srt, int kcod, const QVariant &debit, const QVariant &credit,
                const QString &text = QStringLiteral("ردیف"));
    // Codes of the year's vouchers by serial.
    std::vector<int> codesBySerial(int year);
    // Empty when the year's serials are 1..n without gaps in date order;
    // otherwise what is wrong.
    QString serialProblem(int year);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<fb::Attachment> db_;
};

// Exact decimal from text ("12.30").
fb::Decimal dec(const char *text);
// The same as a bound value; null for nullptr.
QVariant money(const char *text);

} // namespace testsupport
