/*
 * Checks the vouchers of a fiscal year up to a date against the chart of accounts and collects a
 * text line for each fault. VoucherCheck::run loads the chart into ChartRules, selects the headers
 * in serial order, then walks the detail rows in code order, summing each voucher and passing its
 * rows to CheckRun::checkRow. Row lines wait per voucher until the walk ends; then checkHeader and
 * checkSerial go through the headers in serial order, which checkSerial needs because it compares
 * each voucher with the one before. verdictOf turns the finished Result into the message to show.
 */
#include "vouchers/VoucherCheck.h"

#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/Money.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace texts = voucher::texts;

namespace {

// A rule flag: "Y" required, "X" forbidden, anything else optional (null = "N").
QString flagOf(const QVariant &v)
{
    // Trimmed so that a padded flag still equals the "Y" or "X" the rules compare with.
    return v.isNull() ? QStringLiteral("N") : v.toString().trimmed();
}

// One MOIN row. The raw LINK1 text is kept beside its numbers because rule 10' reports an empty
// LINK1, while rule 10'' reports one whose numbers do not fit the detail account.
struct SubsidiaryRule {
    QString hasDetail, hasSubSubsidiary;
    QVariant group;
    QString links;           // LINK1 as stored
    QList<qint64> linkKinds; // LINK1 read as numbers
};

// One TFSL row. A null TNAME leaves named false, and rule 2 then rejects the code although the row
// exists.
struct SubSubsidiaryRule {
    bool named = false;
    QString hasDetail, hasRelation;
    QVariant group;
};

// Packs two codes into one hash key: 11 and 3 give 11 * 65536 + 3 = 720899. Keys stay distinct
// only while m is within 0 to 65535, since (1, 65536) and (2, 0) give the same number.
qint64 subsidiaryKey(qint64 k, qint64 m) { return k * 65536 + m; }

// What the check reads of the chart, once per run.
struct ChartRules {
    QHash<qint64, SubsidiaryRule> subsidiary;
    QHash<qint64, QHash<qint64, SubSubsidiaryRule>> subSubsidiary; // by subsidiaryKey, then TCOD
    // A code missing here does not exist, while a code with a null group exists without a group
    // restriction. Rules 10 and 11 depend on that difference.
    QHash<qint64, QVariant> detailGroup;                           // PERSON: CODE -> GSND
    QSet<QPair<qint64, qint64>> detailKinds;                       // BLNK: (CODE, PTYP)
    QSet<qint64> groups;                                           // GSND codes
    // Both stay 0 when SAL_MALI has no row for the year, and checkHeader then reports any positive
    // date as outside the year.
    int yearStart = 0, yearEnd = 0;

    void read(fb::Attachment &db, fb::Transaction &tr, int year)
    {
        // Any run of other characters separates two numbers, so "3, 7;" gives 3 and 7. Text
        // without digits gives an empty list, which no detail account can match.
        static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
        for (const QVariantList &r :
             fb::queryRows(db, tr, QStringLiteral("SELECT KCOD, MCOD, HASBCOD, HASTFSL, GSND, LINK1 FROM MOIN"))) {
            SubsidiaryRule s;
            s.hasDetail = flagOf(r.value(2));
            s.hasSubSubsidiary = flagOf(r.value(3));
            s.group = r.value(4);
            s.links = r.value(5).toString();
            for (const QString &n : s.links.split(separators, Qt::SkipEmptyParts))
                s.linkKinds << n.toLongLong();
            subsidiary.insert(subsidiaryKey(r.value(0).toLongLong(), r.value(1).toLongLong()), s);
        }
        for (const QVariantList &r : fb::queryRows(
                 db, tr, QStringLiteral("SELECT KCOD, MCOD, TCOD, TNAME, HASBCOD, HASRELATION, GSND FROM TFSL"))) {
            SubSubsidiaryRule t;
            t.named = !r.value(3).isNull();
            t.hasDetail = flagOf(r.value(4));
            t.hasRelation = flagOf(r.value(5));
            t.group = r.value(6);
            // operator[] creates the inner hash when a subsidiary's first TCOD arrives.
            subSubsidiary[subsidiaryKey(r.value(0).toLongLong(), r.value(1).toLongLong())].insert(
                r.value(2).toLongLong(), t);
        }
        for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral("SELECT CODE, GSND FROM PERSON")))
            detailGroup.insert(r.value(0).toLongLong(), r.value(1));
        for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral("SELECT CODE, PTYP FROM BLNK")))
            detailKinds.insert({r.value(0).toLongLong(), r.value(1).toLongLong()});
        for (const QVariantList &r : fb::queryRows(db, tr, QStringLiteral("SELECT CODE FROM GSND")))
            groups.insert(r.value(0).toLongLong());
        const auto bounds =
            fb::queryRows(db, tr, QStringLiteral("SELECT SDAT, EDAT FROM SAL_MALI WHERE SAL = ?"), {year});
        if (!bounds.empty()) {
            yearStart = bounds.front().value(0).toInt();
            yearEnd = bounds.front().value(1).toInt();
        }
    }
};

// Two group codes differ: both present and not equal.
bool groupsDiffer(const QVariant &voucherGroup, const QVariant &accountGroup)
{
    // A group missing on either side restricts nothing: null against 5 is no difference, 4 against
    // 5 is one.
    return !voucherGroup.isNull() && !accountGroup.isNull() && voucherGroup.toLongLong() != accountGroup.toLongLong();
}

QString codes3(qint64 k, qint64 m, qint64 t)
{
    return QStringLiteral("(%1.%2.%3)").arg(k).arg(m).arg(t);
}
QString codes2(qint64 k, qint64 m)
{
    return QStringLiteral("(%1.%2)").arg(k).arg(m);
}
QString code1(qint64 c)
{
    return QStringLiteral("(%1)").arg(c);
}

// One SANAD_M row. The totals are the stored ones, kept to be compared with the sums of the rows.
struct Header {
    int code = 0;
    qint64 shom = 0;
    int date = 0;
    QString state, kind;
    QVariant group;
    Money debitTotal, creditTotal;
};

// One SANAD_D row. srt goes into the error line as its position, while radf is the row number
// written in the message text.
struct Row {
    int srt = 0;
    qint64 radf = 0;
    qint64 k = 0, m = 0, t = 0;
    QVariant b; // BCOD, null kept apart from 0
    qint64 currency = 0;
    Money currencyDebit, currencyCredit, debit, credit;
    bool noDescription = false;
};

Money moneyAt(fb::Statement &st, int i)
{
    // A null amount counts as zero, so the rules treat an empty amount and a stored 0 alike.
    return st.isNull(i) ? Money() : voucher::amountOf(st.toDecimal(i));
}

// The run itself, with the state the message shapes need.
class CheckRun {
public:
    // Only references are kept, so the options, the chart and the result must outlive this object.
    CheckRun(const VoucherCheck::Options &o, const ChartRules &chart, VoucherCheck::Result &result, int year)
        : o(o), chart(chart), result(result), year(year)
    {
    }

    // The numbered rules are mostly independent, so one row can give several lines. They go to out
    // and not to result, because run places them after the lines of the voucher's header. links
    // switches off rules 5 to 11; the others apply regardless.
    void checkRow(const Header &h, const Row &r, bool links, std::vector<VoucherCheck::ErrorLine> &out)
    {
        const QString prefix = QStringLiteral("سند ") + QString::number(h.shom) + QStringLiteral(" با کد مطلق ")
            + QString::number(h.code) + QStringLiteral(" رديف ") + QString::number(r.radf);
        auto add = [&](const QString &text) { out.push_back({h.code, r.srt, prefix + text}); };
        const QString &T = o.tcodLabel;
        const QString &B = o.bcodLabel;
        const qint64 key = subsidiaryKey(r.k, r.m);
        const auto moin = chart.subsidiary.constFind(key);
        const bool hasMoin = moin != chart.subsidiary.cend();
        // Stays null when the subsidiary or the TCOD is unknown. It points into the chart's hash,
        // which must therefore not change after it has been read.
        const SubSubsidiaryRule *tfsl = nullptr;
        if (const auto level = chart.subSubsidiary.constFind(key); level != chart.subSubsidiary.cend())
            if (const auto it = level->constFind(r.t); it != level->cend())
                tfsl = &*it;
        // Null and 0 both become 0, which rules 5 and 7 take as no code entered. Rule 10 has to
        // ask r.b itself to tell them apart.
        const qint64 b = r.b.isNull() ? 0 : r.b.toLongLong();

        // The run goes on without a subsidiary, but moin is then the end iterator and must not be
        // dereferenced; the later uses stand behind a hasMoin test.
        if (!hasMoin) // 1
            add(QStringLiteral(" کد حساب معين صحيح نيست."));
        // A TCOD of 0 means the row has none and passes here; rule 8 decides whether one was
        // required.
        if (r.t != 0 && (!tfsl || !tfsl->named)) // 2
            add(QStringLiteral(" كد حساب ") + T + QStringLiteral(" ") + codes3(r.k, r.m, r.t) + QStringLiteral(" صحيح نيست "));
        // Rules 3 and 4 demand that currency and currency amount come together: amount 50 with
        // currency 0 breaks rule 3, currency 2 with both amounts zero breaks rule 4.
        if (r.currency <= 0 && (!r.currencyDebit.isZero() || !r.currencyCredit.isZero())) // 3
            add(QStringLiteral(" نوع ارز يا توجه به ورود مبلغ بدهکار/بستانکار ارز  تعريف نشده است."));
        if (r.currency > 0 && r.currencyDebit.isZero() && r.currencyCredit.isZero()) // 4
            add(QStringLiteral(" نوع ارز تعريف ولي مبلغ بدهکار/بستانکار ارز تعريف نشده است."));
        if (links) {
            // A sub-subsidiary with HASRELATION "Y" brings its own rules, and rules 7 to 9 of the
            // subsidiary are then skipped. In other cases the MOIN row decides, even when the row
            // has a TCOD.
            if (r.t > 0 && tfsl && tfsl->hasRelation == QLatin1String("Y")) {
                if (tfsl->hasDetail == QLatin1String("Y") && b == 0) // 5
                    add(QStringLiteral(" ورود كد ") + B + QStringLiteral(" جهت حساب ") + T + QStringLiteral(" ")
                        + codes3(r.k, r.m, r.t) + QStringLiteral(" اجباري است "));
                else if (tfsl->hasDetail == QLatin1String("X") && b != 0) // 5'
                    add(QStringLiteral(" ورود كد ") + B + QStringLiteral(" ") + code1(b) + QStringLiteral(" جهت حساب ") + T
                        + QStringLiteral(" ") + codes3(r.k, r.m, r.t) + QStringLiteral(" مجاز نيست "));
                if (groupsDiffer(h.group, tfsl->group)) // 6
                    add(QStringLiteral(" گروه سند حسابداري با گروه سند حساب ") + codes3(r.k, r.m, r.t)
                        + QStringLiteral(" يکسان نيست "));
            } else if (hasMoin) {
                // With "Y" a row without BCOD is reported, with "X" a row with BCOD 120 is; any
                // other flag accepts both.
                if (moin->hasDetail == QLatin1String("Y") && b == 0) // 7
                    add(QStringLiteral(" ورود كد ") + B + QStringLiteral(" جهت حساب معين ") + codes2(r.k, r.m)
                        + QStringLiteral(" اجباري است "));
                else if (moin->hasDetail == QLatin1String("X") && b != 0) // 7'
                    add(QStringLiteral(" ورود كد ") + B + QStringLiteral(" ") + code1(b) + QStringLiteral(" جهت حساب معين ")
                        + codes2(r.k, r.m) + QStringLiteral(" مجاز نيست "));
                if (moin->hasSubSubsidiary == QLatin1String("Y") && r.t == 0) // 8
                    add(QStringLiteral(" ورود كد ") + T + QStringLiteral(" ") + code1(r.t) + QStringLiteral(" جهت حساب معين ")
                        + codes2(r.k, r.m) + QStringLiteral(" اجباري است "));
                else if (moin->hasSubSubsidiary == QLatin1String("X") && r.t != 0) // 8'
                    add(QStringLiteral(" ورود كد ") + T + QStringLiteral(" ") + code1(r.t) + QStringLiteral(" جهت حساب معين ")
                        + codes2(r.k, r.m) + QStringLiteral(" مجاز نيست "));
                if (groupsDiffer(h.group, moin->group)) // 9
                    add(QStringLiteral(" گروه سند حسابداري با گروه سند حساب معين يکسان نيست "));
            }
            // A stored 0 is looked up like any other code; only null skips the detail account
            // rules.
            if (!r.b.isNull()) {
                // At most one of 10, 10' and 10'' is reported, the first that fails. With LINK1
                // "3,7", account 120 passes if BLNK holds (120, 7), since one shared kind is
                // enough, and breaks 10'' if it holds just (120, 5).
                const auto person = chart.detailGroup.constFind(b);
                if (person == chart.detailGroup.cend()) { // 10
                    add(QStringLiteral(" كد ") + B + QStringLiteral(" ") + code1(b) + QStringLiteral(" صحيح نيست "));
                } else if (!hasMoin || moin->links.trimmed().isEmpty()) { // 10'
                    add(QStringLiteral(" حساب معين ") + codes2(r.k, r.m) + QStringLiteral(" با حساب ") + B
                        + QStringLiteral(" (") + QString::number(b) + QStringLiteral(") ")
                        + QStringLiteral(" مرتبط نشده است."));
                } else if (std::none_of(moin->linkKinds.cbegin(), moin->linkKinds.cend(), [&](qint64 kind) {
                               return chart.detailKinds.contains({b, kind});
                           })) { // 10''
                    add(QStringLiteral(" حساب معين ") + codes2(r.k, r.m) + QStringLiteral(" با گروه حساب ") + B
                        + QStringLiteral(" ") + code1(b) + QStringLiteral(" ارتباط ندارد "));
                }
                // The existence test is repeated because an unknown code reaches this line too,
                // and its iterator has no value to read.
                if (person != chart.detailGroup.cend() && groupsDiffer(h.group, *person)) // 11
                    add(QStringLiteral(" گروه سند با گروه سند حساب ") + B + QStringLiteral(" ") + code1(b)
                        + QStringLiteral(" يکسان نيست "));
            }
        }
        // The remainder of the cents is the fraction: 1250.50 is 125050 cents and leaves 50. The
        // test runs only when the decimals option is on.
        if (o.decimals && r.debit.cents() % 100 != 0) // 12
            add(QStringLiteral(" رقم بدهکار اعشار دارد "));
        if (o.decimals && r.credit.cents() % 100 != 0) // 13
            add(QStringLiteral(" رقم بستانکار اعشار دارد "));
        if (r.debit.isNegative()) // 14
            add(QStringLiteral(" رقم بدهکار منفي است "));
        if (r.credit.isNegative()) // 15
            add(QStringLiteral(" رقم بستانکار منفي است "));
        // Rules 16 and 17 together allow exactly one of the two amounts to be non-zero.
        if (!r.debit.isZero() && !r.credit.isZero()) // 16
            add(QStringLiteral(" ورود ارقام بدهكار و بستانكار تواما امکانپذير نيست "));
        if (r.debit.isZero() && r.credit.isZero()) // 17
            add(QStringLiteral(" فاقد رقم بدهكار يا بستانكار مي باشد "));
        if (r.noDescription) // 18
            add(QStringLiteral(" فاقد شرح سند مي باشد "));
    }

    // Takes the number of rows and their sums as read by run. Its lines go straight to result with
    // 0 as row position.
    void checkHeader(const Header &h, int rows, Money debit, Money credit)
    {
        const QString prefix =
            QStringLiteral("سند ") + QString::number(h.shom) + QStringLiteral(" با کد مطلق ") + QString::number(h.code);
        auto add = [&](const QString &text) { result.lines.push_back({h.code, 0, prefix + text}); };
        if (rows == 0)
            add(QStringLiteral(" فاقد رديف مي باشد "));
        if (debit != credit)
            add(QStringLiteral(" جمع اقلام بدهکار و بستانکار سند مساوي نيست "));
        // Two wrong totals share one line: rows of 100 and 100 against stored 90 and 90 give this
        // one, against 90 and 100 only the debit line below.
        if (debit != h.debitTotal && credit != h.creditTotal) {
            add(QStringLiteral(" جمع اقلام بدهکار و بستانکار با جمع انتهاي سند مساوي نيست "));
        } else {
            if (debit != h.debitTotal)
                add(QStringLiteral(" جمع اقلام بدهکار با جمع انتهاي سند مساوي نيست "));
            if (credit != h.creditTotal)
                add(QStringLiteral(" جمع اقلام بستانکار با جمع انتهاي سند مساوي نيست "));
        }
        if (h.state != texts::stateTemporary() && h.state != texts::stateDraft() && h.state != texts::stateConfirmed()
            && h.state != texts::stateFinal())
            add(QStringLiteral(" مرحله سند هيچکدام از مقادير موقت، تنظيم،تائيد، قطعي نيست."));
        if (h.date == 0 || !IsValidDate(h.date, MaxValidDate))
            add(QStringLiteral("تاريخ سند صحيح نيست"));
        // Null and 0 both mean a voucher without a group; any other code must exist in GSND.
        if (!h.group.isNull() && h.group.toLongLong() != 0 && !chart.groups.contains(h.group.toLongLong()))
            add(QStringLiteral(" گروه سند صحيح نيست "));
        // The first and last day of the fiscal year are both allowed.
        if (h.date < chart.yearStart || h.date > chart.yearEnd)
            add(QStringLiteral("تاريخ در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي ") + QString::number(year)
                + QStringLiteral(" نيست"));
    }

    // The serial sequence (only when every kind is checked).
    void checkSerial(const Header &h)
    {
        const QString prefix =
            QStringLiteral("سند ") + QString::number(h.shom) + QStringLiteral(" با کد مطلق ") + QString::number(h.code);
        // After serial 4 the next voucher should have 5. If it has 7, the loop writes a line each
        // for 5 and 6, both under the code of voucher 7; a second 4 is reported as repeated.
        const qint64 expected = previousSerial + 1;
        if (h.shom > expected) {
            for (qint64 n = expected; n < h.shom; ++n)
                result.lines.push_back({h.code, 0, QStringLiteral("سند ") + QString::number(n)
                                                       + QStringLiteral(" سريال سند جا افتاده است و وجود ندارد ")});
        } else if (h.shom == previousSerial) {
            result.lines.push_back({h.code, 0, prefix + QStringLiteral(" سريال سند تکرار شده است ")});
        } else if (h.shom < previousSerial) {
            // Vouchers arrive sorted by serial, so only the first one can get here, when it lies
            // below the serial run has set beforehand.
            result.lines.push_back(
                {h.code, 0, prefix + QStringLiteral(" سريال سند به ترتيب شماره مسلسل مورد انتظار نيست ")});
        }
        // Moves on after a fault too, so a gap is reported once and not again for each later
        // voucher.
        previousSerial = h.shom;
        // Compared with the voucher just before, not with the latest date so far. Equal dates
        // pass.
        if (h.date < previousDate)
            result.lines.push_back(
                {h.code, 0,
                 prefix + QStringLiteral(" با توجه به ترتيب سريال، تاريخ سند کمتر از تاريخ اسناد قبلي است ")});
        previousDate = h.date;
    }

    // Starting from 0 makes 1 the expected first serial. run overwrites both values when it begins
    // after confirmed vouchers.
    qint64 previousSerial = 0;
    int previousDate = 0;

private:
    const VoucherCheck::Options &o;
    const ChartRules &chart;
    VoucherCheck::Result &result;
    int year;
};

} // namespace

VoucherCheck::VoucherCheck(voucher::VoucherEnvironment &env) : m_env(env) {}

// The order of the tests sets the priority: found lines are reported even if the run was cancelled
// or failed, and a temporary voucher matters only when nothing else stopped the run.
VoucherCheck::Verdict VoucherCheck::verdictOf(const Result &r, bool canManage)
{
    if (!r.lines.empty())
        return {QStringLiteral("تعداد ") + QString::number(r.lines.size())
                    + QStringLiteral(" مورد خطا مشاهده شد، مشاهده گزارش خطا ؟"),
                3, true, false};
    if (r.cancelled)
        return {QStringLiteral("کنترل اسناد حسابداري متوقف شد"), 1, false, false};
    if (!r.failure.isEmpty()) // a run that failed never reads as a clean one
        return {QStringLiteral("کنترل اسناد حسابداري با مشكل مواجه شد و متوقف شد      ") + r.failure, 0, false, false};
    if (r.temporaryInRange)
        return {QStringLiteral("بعلت وجود اسناد موقت در محدوده مذکور، تائيد اسناد امکانپذير نيست"), 0, false, false};
    // The last value is true only in this case, with no lines, no cancel, no failure and no
    // temporary voucher in range.
    if (canManage)
        return {QStringLiteral("کنترل اسناد حسابداري بدون خطا به پايان رسيد"), 1, false, true};
    return {QStringLiteral("کنترل اسناد حسابداري بدون خطا به پايان رسيد، شما بدليل نداشتن مجوز مديريت قادر به تائيد اسناد نيستيد"),
            1, false, false};
}

// A database error does not leave this method as an exception; it is logged and its text returned
// in result.failure.
VoucherCheck::Result VoucherCheck::run(const Options &o)
{
    Result result;
    const int year = m_env.fiscalYear ? m_env.fiscalYear() : 0;
    fb::Attachment &db = *m_env.db;
    try {
        // Under a snapshot all queries see the same state, so headers and the rows read later fit
        // together even while other users save.
        fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
            // Temporary probe.
            result.temporaryInRange =
                fb::queryValue(db, tr, QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR = ?"),
                               {year, o.endDate, texts::stateTemporary()})
                    .isValid();
            ChartRules chart;
            chart.read(db, tr, year);
            CheckRun check(o, chart, result, year);

            // The range: every voucher up to the date, or from the last
            // confirmed one before the first unconfirmed voucher on.
            int fromDate = 0;
            bool skipLeadingConfirmed = false;
            if (!o.recheckConfirmed) {
                skipLeadingConfirmed = true;
                // Without an open voucher MIN is null and reads as 0. fromDate then stays 0, and
                // confirmed vouchers are skipped from the start of the list.
                const qint64 firstOpen =
                    fb::queryValue(db, tr,
                                   QStringLiteral("SELECT MIN(SHOM) FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR IN (?, ?)"),
                                   {year, o.endDate, texts::stateTemporary(), texts::stateDraft()})
                        .toLongLong();
                if (firstOpen > 0) {
                    // An aggregate query returns one row even when nothing matches, so front() is
                    // valid and null reads as 0. The comparison is <= so that a confirmed voucher
                    // sharing the first open serial is seen and checkSerial can report the
                    // repetition.
                    const auto before = fb::queryRows(
                        db, tr,
                        QStringLiteral("SELECT MAX(DAT), MAX(SHOM) FROM SANAD_M WHERE FYEAR = ? AND SHOM <= ? AND ATTR IN (?, ?)"),
                        {year, firstOpen, texts::stateConfirmed(), texts::stateFinal()});
                    fromDate = before.front().value(0).toInt();
                    // Lets the serial check continue from the confirmed vouchers: with 7 as the
                    // last confirmed serial and 9 as the first open one, 8 is reported missing.
                    check.previousDate = fromDate;
                    check.previousSerial = std::max<qint64>(0, before.front().value(1).toLongLong());
                }
            }
            // The vouchers of the range in serial order (small: one line each).
            const QString range = QStringLiteral(" WHERE M.FYEAR = ? AND M.DAT <= ? AND M.DAT >= ?")
                + o.kinds.condition(QStringLiteral("M.FTYPE"));
            std::vector<Header> headers;
            QHash<int, int> byCode; // CODE -> position in headers
            {
                fb::Statement st(db, tr,
                                 QStringLiteral("SELECT M.CODE, M.SHOM, M.DAT, M.ATTR, M.FTYPE, M.GSND, M.SUMBEDH, "
                                                "M.SUMBEST FROM SANAD_M M")
                                     + range + QStringLiteral(" ORDER BY M.SHOM, M.CODE"));
                // The values follow the order of the marks in range; the kinds condition is
                // appended as text and gets no value here.
                st.execute({year, o.endDate, fromDate});
                while (st.fetch()) {
                    Header h;
                    h.code = int(st.toInt64(0));
                    h.shom = st.toInt64(1);
                    h.date = int(st.toInt64(2));
                    h.state = st.toString(3).trimmed();
                    h.kind = st.toString(4).trimmed();
                    h.group = st.value(5);
                    h.debitTotal = moneyAt(st, 6);
                    h.creditTotal = moneyAt(st, 7);
                    const bool confirmed = h.state == texts::stateConfirmed() || h.state == texts::stateFinal();
                    // Only the leading confirmed vouchers are passed over. With 1 and 2 confirmed,
                    // 3 a draft and 4 confirmed, both 3 and 4 are checked.
                    if (skipLeadingConfirmed && confirmed)
                        continue;
                    skipLeadingConfirmed = false;
                    // The size before push_back is the position the header is about to take, and
                    // h.code is read before h is moved.
                    byCode.insert(h.code, int(headers.size()));
                    headers.push_back(std::move(h));
                }
            }
            // Leaves the lambda with temporaryInRange already set, so the verdict still knows
            // about temporary vouchers.
            if (headers.empty())
                return;

            // The rows, walked in key order (the primary key's index: no sort
            // of a year's rows), each voucher's sums and row lines kept apart.
            struct Sums {
                int rows = 0;
                Money debit, credit;
                std::vector<ErrorLine> lines;
            };
            std::vector<Sums> sums(headers.size());
            int lowest = headers.front().code, highest = lowest;
            for (const Header &h : headers) {
                lowest = std::min(lowest, h.code);
                highest = std::max(highest, h.code);
            }
            // SANAD_D.SHOM holds the voucher's CODE, whereas SANAD_M.SHOM is the serial. The span
            // from lowest to highest code can include vouchers that were not selected; their rows
            // are dropped in the loop.
            fb::Statement rows(db, tr,
                               QStringLiteral("SELECT D.SHOM, D.SRT, D.RADF, D.KCOD, D.MCOD, D.TCOD, D.BCOD, D.TYPZ, "
                                              "D.BEDZ, D.BESZ, D.BEDH, D.BEST, "
                                              "CASE WHEN TRIM(COALESCE(D.SHRH, '')) = '' THEN 1 ELSE 0 END "
                                              "FROM SANAD_D D WHERE D.SHOM BETWEEN ? AND ? ORDER BY D.SHOM, D.SRT"));
            rows.execute({lowest, highest});
            int current = -1; // position of the voucher whose rows are read
            int code = 0;
            bool links = true;
            // Counts the voucher whose rows have just ended and reports its serial. False means
            // that progress asked to stop; without a progress function, or before the first
            // selected voucher, the walk goes on.
            auto finishVoucher = [&]() {
                if (current < 0)
                    return true;
                ++result.checked;
                return !progress || progress(headers[size_t(current)].shom);
            };
            while (rows.fetch()) {
                const int rowCode = int(rows.toInt64(0));
                // Rows come sorted by voucher code, so a changed code means the previous voucher
                // is complete. A cancel therefore falls between vouchers, and the sums gathered so
                // far are whole.
                if (rowCode != code) {
                    if (!finishVoucher()) {
                        result.cancelled = true;
                        break;
                    }
                    code = rowCode;
                    // -1 marks a voucher that was not selected.
                    current = byCode.value(code, -1);
                    if (current >= 0) {
                        const Header &h = headers[size_t(current)];
                        // Opening and closing vouchers skip the account link rules unless their
                        // option asks for them; other kinds are always tested.
                        links = !(h.kind == QStringLiteral("سند افتتاحيه") && !o.openingLinks)
                            && !(h.kind == QStringLiteral("سند اختتاميه") && !o.closingLinks);
                    }
                }
                if (current < 0)
                    continue; // a voucher outside the range
                Row r;
                r.srt = int(rows.toInt64(1));
                r.radf = rows.toInt64(2);
                r.k = rows.toInt64(3);
                r.m = rows.toInt64(4);
                r.t = rows.toInt64(5);
                r.b = rows.value(6);
                r.currency = rows.toInt64(7);
                r.currencyDebit = moneyAt(rows, 8);
                r.currencyCredit = moneyAt(rows, 9);
                r.debit = moneyAt(rows, 10);
                r.credit = moneyAt(rows, 11);
                r.noDescription = rows.toInt64(12) != 0;
                Sums &s = sums[size_t(current)];
                s.debit += r.debit;
                s.credit += r.credit;
                ++s.rows;
                check.checkRow(headers[size_t(current)], r, links, s.lines);
            }
            // The loop finishes a voucher when the next one begins, so the last needs its own
            // call. After a cancel that call would count the same voucher twice.
            if (!result.cancelled && !finishVoucher())
                result.cancelled = true;

            // Headers and serials in serial order, each voucher's row lines after its own.
            const bool serials = o.kinds.all();
            for (size_t i = 0; i < headers.size(); ++i) {
                // After a cancel a voucher without rows cannot be told from one not yet reached,
                // so neither is reported as empty.
                if (result.cancelled && sums[i].rows == 0)
                    continue; // not reached before the cancel
                check.checkHeader(headers[i], sums[i].rows, sums[i].debit, sums[i].credit);
                if (serials && !result.cancelled) // a stopped run leaves gaps that are none
                    check.checkSerial(headers[i]);
                for (ErrorLine &l : sums[i].lines)
                    result.lines.push_back(std::move(l));
            }
            // Vouchers without rows count as examined too.
            for (size_t i = 0; i < headers.size() && !result.cancelled; ++i)
                if (sums[i].rows == 0)
                    ++result.checked;
        });
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("voucher check"));
        // The lines are added only after all rows are read, so a read error before that leaves
        // none, and verdictOf shows this text.
        result.failure = e.text();
    }
    // The sort is stable, so lines with equal radif keep the order in which they were added, which
    // follows the serials.
    std::stable_sort(result.lines.begin(), result.lines.end(),
                     [](const ErrorLine &a, const ErrorLine &b) { return a.radif < b.radif; });
    return result;
}
