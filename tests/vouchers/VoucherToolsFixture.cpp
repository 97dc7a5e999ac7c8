/*
 * Builds a small company and writes vouchers into it by plain SQL, so that the voucher tools can
 * be tested on data the normal save would refuse. The constructor stores the accounts and user 5,
 * installs the voucher rules and queues the message answers; add and addPair then store vouchers,
 * and headers and voucherRows turn the tables into text to compare before and after a tool runs.
 * Reads and writes each use their own transaction on the data module's connection.
 * openAsWorkstation gives a second, separate data module on a company file.
 */
#include "tests/vouchers/VoucherToolsFixture.h"

#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "tests/common/MessageLog.h"

#include <stdexcept>

namespace testsupport {

namespace {

// Empty text becomes an invalid QVariant, which is stored as null; the text "0" would be stored as
// a zero.
QVariant amountValue(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QVariant::fromValue(voucher::decimalOf(Money::parse(text)));
}

// For the sums an empty amount counts as zero, unlike amountValue, which keeps it as null for the
// column.
Money amountOfText(const QString &text)
{
    return text.isEmpty() ? Money() : Money::parse(text);
}

} // namespace

QString amountText(const QVariant &v)
{
    // Keeps null apart from zero in the compared lines: a null amount prints as nothing.
    if (v.isNull() || !v.isValid())
        return {};
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal())).toEditText();
}

VoucherTools::VoucherTools()
{
    TempCompany &c = company.company();
    c.execute("INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارایی')");
    c.execute("INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاری', 1)");
    c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم')");
    c.execute("INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME, LINK1) VALUES (1101, 1, 'صندوق ریالی', '1')");
    c.execute("INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت')");
    c.execute("INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')");
    WorkingDate = 14030510;
    rules_ = &voucher::InstallVoucherRules(dm());
    // The same user 5 that was inserted above and that add writes into USRA and USR.
    rules_->env.currentUser = [] { return 5; };
    // Reads the member at each call, so a test can take the right away halfway through by setting
    // canManage to false.
    rules_->env.canManage = [this] { return canManage; };
    answerFromQueue(messages, answers);
    // The accounts and the user were inserted by SQL, past these datasets, so they are read again
    // to show the new rows.
    for (fb::Dataset *ds : {&dm().grup, &dm().koll, &dm().moin, &dm().User})
        ds->refresh();
}

VoucherTools::~VoucherTools()
{
    // The answerer was set up with this object's messages and answers, so it must not outlive
    // them.
    MessageDialog::setAnswerer(nullptr);
}

int VoucherTools::add(const ToolVoucher &v)
{
    fb::Attachment &db = dm().DB;
    return fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        // The code is taken first because the header and every row are stored under it. Firebird
        // generators stand outside transactions, so a rollback leaves a gap in the codes.
        const int code = int(fb::nextGeneratorValue(db, tr, QStringLiteral("GEN_SANAD_SHOM")));
        Money debit, credit;
        for (const ToolRow &r : v.rows) {
            debit += amountOfText(r.debit);
            credit += amountOfText(r.credit);
        }
        // Totals given by the test are stored unchecked, so a header can disagree with its rows;
        // an empty one is stored as null.
        const QVariant sumDebit = v.totalsFromRows ? QVariant::fromValue(voucher::decimalOf(debit)) : amountValue(v.debitTotal);
        const QVariant sumCredit =
            v.totalsFromRows ? QVariant::fromValue(voucher::decimalOf(credit)) : amountValue(v.creditTotal);
        // SHOM goes in as 0, leaving the serial to the numbering triggers.
        fb::executeSql(db, tr,
                       QStringLiteral("INSERT INTO SANAD_M (CODE, COMP, FYEAR, SHOM, DAT, SHRH, ATTR, FTYPE, USRA, USRC, "
                                      "SUMBEDH, SUMBEST, GSND) VALUES (?, 1, 1403, 0, ?, 'سند', ?, ?, 5, ?, ?, ?, ?)"),
                       {code, v.date, v.state, v.kind, v.confirmingUser, sumDebit, sumCredit, v.group});
        int srt = 0;
        for (const ToolRow &r : v.rows) {
            ++srt;
            // In SANAD_D the SHOM column takes the header's CODE, not its serial. SRT and RADF
            // both get the running number, starting at 1.
            fb::executeSql(db, tr,
                           QStringLiteral("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, TCOD, BCOD, BEDH, BEST, USR, "
                                          "SYST, SYSC, SHRH, TYPZ, BEDZ, BESZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 5, 0, 0, "
                                          "?, ?, ?, ?)"),
                           {code, srt, srt, r.kcod, r.mcod, r.tcod, r.bcod, amountValue(r.debit), amountValue(r.credit),
                            r.description, r.currency, r.currencyDebit, r.currencyCredit});
        }
        return code;
    });
}

int VoucherTools::addPair(int date, const QString &amount, const QString &state)
{
    ToolVoucher v;
    v.date = date;
    v.state = state;
    // The amount is the debit of the first row and the credit of the second, so "12.50" gives a
    // header with 12.50 on both sides. The remaining fields keep their defaults.
    v.rows = {{1101, 1, amount, {}}, {1102, 1, {}, amount}};
    return add(v);
}

QVariant VoucherTools::value(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return fb::queryValue(dm().DB, tr, sql, params); });
}

std::vector<QVariantList> VoucherTools::rows(const QString &sql, const QVariantList &params)
{
    return fb::inTransaction(dm().DB, fb::TransactionOptions::readOnlyCommitted(),
                             [&](fb::Transaction &tr) { return fb::queryRows(dm().DB, tr, sql, params); });
}

QStringList VoucherTools::headers()
{
    QStringList out;
    // Ordered by code so that two pictures can be compared line by line. A null USRC leaves
    // nothing between its colons, and blanks around ATTR are trimmed.
    for (const QVariantList &r :
         rows("SELECT CODE, SHOM, ATTR, USRC, SUMBEDH, SUMBEST FROM SANAD_M ORDER BY CODE"))
        out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString().trimmed(),
                        r.value(3).toString(), amountText(r.value(4)), amountText(r.value(5)));
    return out;
}

QStringList VoucherTools::voucherRows()
{
    QStringList out;
    // SHOM here is the voucher's CODE, so the lines come grouped by voucher and, within one, in
    // SRT order.
    for (const QVariantList &r : rows("SELECT SHOM, SRT, RADF, KCOD, BEDH, BEST FROM SANAD_D ORDER BY SHOM, SRT"))
        out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                        amountText(r.value(4)), amountText(r.value(5)));
    return out;
}

std::unique_ptr<DataModule> openAsWorkstation(const QString &path, const QString &templatePath)
{
    auto dm = std::make_unique<DataModule>();
    dm->TemplatePath = templatePath;
    dm->Connect(path);
    Session().Label_Year = QStringLiteral("1403");
    // Thrown as an exception so that a test stops here; the unique_ptr then destroys the
    // half-opened module.
    if (!dm->openWorkingTables())
        throw std::runtime_error("the company's tables did not open");
    dm->makeYearCurrent(QStringLiteral("1403"));
    // User 1 differs from the fixture's user 5, so work done from the two modules can be told
    // apart.
    voucher::InstallVoucherRules(*dm).env.currentUser = [] { return 1; };
    return dm;
}

} // namespace testsupport
