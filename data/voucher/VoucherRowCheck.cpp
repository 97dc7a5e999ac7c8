/*
 * Judges one voucher row against the chart of accounts and ends in accept, drop or refuse with a
 * message. The checks run in a fixed order and stop at the first that fails, and accounts looked
 * up early supply the flags, groups and links tested later. The row comes in by reference and may
 * be altered on the way; each alteration sets a flag in the result, so the caller has to carry it
 * over even when the outcome is a refusal. No state is kept between calls.
 */
#include "data/voucher/VoucherRowCheck.h"

namespace voucher {

namespace {

QString km(const RowValues &r)
{
    return QStringLiteral("(%1.%2)").arg(r.kcod).arg(r.mcod);
}

QString kmt(const RowValues &r)
{
    return QStringLiteral("(%1.%2.%3)").arg(r.kcod).arg(r.mcod).arg(r.tcod);
}

QString paren(qint64 v)
{
    return QStringLiteral("(%1)").arg(v);
}

// Only the outcome and message fields are written, so a clearing already flagged in the result
// survives a later refusal and still reaches the caller.
RowCheckResult refuse(RowCheckResult &r, const QString &message, bool withTitle, const QString &focus = {})
{
    r.outcome = RowCheckResult::Outcome::Refuse;
    r.message = message;
    r.withTitle = withTitle;
    r.focusField = focus;
    return r;
}

// Zero on either side means no group and agrees with everything: 0 against 5 passes, 3 against 5
// differs.
bool groupsDiffer(int headerGsnd, int accountGsnd)
{
    return headerGsnd != 0 && accountGsnd != 0 && headerGsnd != accountGsnd;
}

} // namespace

// Blanks around the flag are ignored but case is not, so "Y " requires the entry while "y" or an
// empty flag leaves it free.
bool flagRequired(const QString &flag)
{
    return flag.trimmed() == QLatin1String("Y");
}

bool flagForbidden(const QString &flag)
{
    return flag.trimmed() == QLatin1String("X");
}

// Three kinds are recognised by FTYPE and one by its description, each as an exact text after
// trimming. Such a voucher passes over the whole of step 5, including the group test of the
// subsidiary account that sits inside it; the other steps still apply.
bool skipsEntryFlags(const HeaderValues &header)
{
    const QString kind = header.ftype.trimmed();
    return kind == QStringLiteral("سند اختتاميه") || kind == QStringLiteral("سند افتتاحيه")
        || kind == QStringLiteral("سند انتقالي") || header.shrh.trimmed() == QStringLiteral("سند بستن حسابهاي موقت");
}

// Works on hundredths and ignores the sign: 0.50 and -0.50 give true, 0.51 gives false.
bool roundsToZeroUnits(Money amount)
{
    return amount.abs().cents() <= 50;
}

RowCheckResult checkVoucherRow(RowValues &row, const HeaderValues &header, const RowCheckSettings &s,
                               RowCheckLookup &lookup)
{
    RowCheckResult result;

    // 1. A row left without account and amounts disappears.
    if (row.kcod == 0 && row.bedh.isZero() && row.best.isZero()) {
        // Only the general account and the two amounts decide this; a row holding just a
        // description or a detail code is dropped as well. A row with an amount but no general
        // account goes on to the account checks.
        result.outcome = RowCheckResult::Outcome::DropEmpty;
        return result;
    }

    // 2. Voucher group of the general account.
    if (groupsDiffer(header.gsnd, lookup.kollGsnd(row.kcod)))
        return refuse(result, QStringLiteral(" گروه سند حسابداري با گروه سند حساب کل يکسان نيست "), true);

    // 3. The subsidiary account exists.
    const std::optional<AccountFlags> moin = lookup.moin(row.kcod, row.mcod);
    // Steps 5 and 7 dereference moin without testing it again, so this refusal has to stay ahead
    // of them.
    if (!moin)
        return refuse(result, QStringLiteral(" كد حساب معين ") + km(row) + QStringLiteral(" صحيح نيست "), true);

    // 4. A given sub-subsidiary account exists and has a name.
    std::optional<AccountFlags> tfsl;
    // With no sub-subsidiary code tfsl stays empty, which is what steps 5 and 6 test before using
    // it.
    if (row.tcod != 0) {
        tfsl = lookup.tfsl(row.kcod, row.mcod, row.tcod);
        if (!tfsl || tfsl->name.trimmed().isEmpty())
            return refuse(result, QStringLiteral(" كد حساب ") + s.tcodLabel + QStringLiteral(" ") + kmt(row)
                              + QStringLiteral(" صحيح نيست "),
                          true);
    }

    // 5. Entry flags of the sub-subsidiary account (when it takes over) or of the subsidiary.
    if (!skipsEntryFlags(header)) {
        // The sub-subsidiary account brings its own flags only when its relation flag is "Y";
        // otherwise the flags of the subsidiary account govern the row.
        const bool ownFlags = row.tcod > 0 && tfsl && tfsl->hasRelation.trimmed() == QLatin1String("Y");
        const AccountFlags &f = ownFlags ? *tfsl : *moin;
        // The account as the messages name it, and the wording of the required detail account.
        const QString account = ownFlags ? s.tcodLabel + QStringLiteral(" ") + kmt(row) : QStringLiteral("معين ") + km(row);
        const QString requiredFor = ownFlags ? QStringLiteral(" جهت حساب  ") : QStringLiteral(" جهت حساب ");
        if (flagRequired(f.hasBCod) && row.bcod == 0)
            return refuse(result, QStringLiteral(" ورود كد ") + s.bcodLabel + requiredFor + account
                                      + QStringLiteral(" وارد شده اجباري است "),
                          true);
        if (flagForbidden(f.hasBCod) && row.bcod != 0) {
            if (!s.hkghm)
                return refuse(result, QStringLiteral(" ورود كد ") + s.bcodLabel + QStringLiteral(" ") + paren(row.bcod)
                                          + QStringLiteral(" جهت حساب ") + account
                                          + QStringLiteral(" وارد شده مجاز نيست "),
                              true);
            // The cleared code also makes step 7 pass over this row, as there is no detail account
            // left to verify.
            row.bcod = 0;
            result.bcodCleared = true;
        }
        // Tracking code and date are refused whatever the HKGHM switch says; unlike the detail
        // codes they are not cleared here.
        const bool hasPcod = !row.pcod.trimmed().isEmpty();
        if (flagRequired(f.hasCodePeigiri) && !hasPcod)
            return refuse(result, QStringLiteral(" ورود كد پیگیری جهت حساب ") + account + QStringLiteral(" اجباري است "),
                          false);
        if (flagForbidden(f.hasCodePeigiri) && hasPcod)
            return refuse(result, QStringLiteral(" ورود كد پیگیری جهت حساب ") + account + QStringLiteral("  مقدور نيست "),
                          false);
        if (flagRequired(f.hasDatePeigiri) && row.pdat == 0)
            return refuse(result, QStringLiteral(" ورود تاریخ پیگیری جهت حساب ") + account
                                      + QStringLiteral(" اجباري است "),
                          false);
        if (flagForbidden(f.hasDatePeigiri) && row.pdat != 0)
            return refuse(result, QStringLiteral(" ورود تاریخ پیگیری جهت حساب ") + account
                                      + QStringLiteral("  مقدور نيست "),
                          false);
        // The sub-subsidiary level is ruled by the subsidiary account only.
        if (!ownFlags) {
            // f is the subsidiary account in this branch, because ownFlags is false.
            if (flagRequired(f.hasTfsl) && row.tcod == 0)
                return refuse(result, QStringLiteral(" ورود كد ") + s.tcodLabel + QStringLiteral(" ") + paren(row.tcod)
                                          + QStringLiteral(" جهت حساب معين ") + km(row)
                                          + QStringLiteral(" وارد شده اجباري است "),
                              true);
            if (flagForbidden(f.hasTfsl) && row.tcod != 0) {
                if (!s.hkghm)
                    return refuse(result, QStringLiteral(" ورود كد ") + s.tcodLabel + QStringLiteral(" ")
                                              + paren(row.tcod) + QStringLiteral(" جهت حساب معين ") + km(row)
                                              + QStringLiteral(" وارد شده مجاز نيست "),
                                  true);
                row.tcod = 0;
                // Without the reset step 6 would still compare the group of an account the row no
                // longer has. f refers to moin here, so emptying tfsl does not leave it dangling.
                tfsl.reset();
                result.tcodCleared = true;
            }
        }
        // 5c. Voucher group of the subsidiary account.
        if (groupsDiffer(header.gsnd, moin->gsnd))
            return refuse(result, QStringLiteral(" گروه سند حسابداري با گروه سند حساب معين يکسان نيست "), true);
    }

    // 6. Voucher group of the sub-subsidiary account (every kind of voucher).
    if (tfsl && groupsDiffer(header.gsnd, tfsl->gsnd))
        return refuse(result, QStringLiteral(" گروه سند با گروه سند حساب ") + s.tcodLabel + QStringLiteral(" يکسان نيست "), true);

    // 7. The detail account exists, is linked to the subsidiary and agrees on the group.
    if (s.bcodLevelActive && row.bcod != 0) {
        // Reached only while the detail level is active; with the level off, the code is neither
        // looked up nor compared.
        const std::optional<PersonInfo> person = lookup.person(row.bcod);
        if (!person)
            return refuse(result, QStringLiteral(" كد ") + s.bcodLabel + QStringLiteral(" ") + paren(row.bcod)
                              + QStringLiteral(" صحيح نيست "),
                          true);
        // An empty link list gets its own message, so personInKinds() is asked only with a list
        // that holds something.
        if (moin->link1.trimmed().isEmpty())
            return refuse(result, QStringLiteral(" حساب معين ") + km(row) + QStringLiteral(" با حساب ") + s.bcodLabel
                              + QStringLiteral(" (") + QString::number(row.bcod) + QStringLiteral(") ")
                              + QStringLiteral(" مرتبط نشده است."),
                          true);
        if (!lookup.personInKinds(row.bcod, moin->link1))
            return refuse(result, QStringLiteral(" حساب معين ") + km(row) + QStringLiteral(" با گروه حساب ") + s.bcodLabel
                              + QStringLiteral(" ") + paren(row.bcod) + QStringLiteral(" ارتباط ندارد "),
                          true, QStringLiteral("BCOD"));
        if (groupsDiffer(header.gsnd, person->gsnd))
            return refuse(result, QStringLiteral(" گروه سند با گروه سند حساب ") + s.bcodLabel + QStringLiteral(" ")
                              + paren(row.bcod) + QStringLiteral(" يکسان نيست "),
                          true);
    }

    // 8. Debit or credit, not both: a side below one unit's half is noise and dropped.
    if (!row.bedh.isZero() && !row.best.isZero()) {
        // Each side is tested by itself and only when both are filled. 1000 with 0.30 keeps the
        // 1000; 0.30 with 0.40 loses both and is refused below for having no amount; a lone 0.30
        // is left as it is.
        if (roundsToZeroUnits(row.bedh)) {
            row.bedh = Money();
            result.bedhZeroed = true;
        }
        if (roundsToZeroUnits(row.best)) {
            row.best = Money();
            result.bestZeroed = true;
        }
        if (!row.bedh.isZero() && !row.best.isZero())
            return refuse(result, QStringLiteral(" ورود ارقام بدهكار و بستانكار تواما امكانپذير نيست "), true);
    }
    // Catches a row that has an account but no amount, and one whose two sides were both dropped
    // just above.
    if (row.bedh.isZero() && row.best.isZero())
        return refuse(result, QStringLiteral(" فاقد رقم بدهكار يا بستانكار مي باشد "), true);

    // 9. A tracking code used for the same account in another voucher of the year.
    const QString pcod = row.pcod.trimmed();
    // Runs last, on the codes as they stand after any clearing, so a dropped sub-subsidiary code
    // is passed as 0. The voucher's own code goes along to keep its own saved rows out of the
    // search.
    if (s.cntrlpg && !pcod.isEmpty() && row.kcod > 0 && row.mcod > 0
        && lookup.trackingCodeUsed(header.fyear, row.kcod, row.mcod, row.tcod, pcod, row.shom))
        return refuse(result, QStringLiteral(" كد پیگیری ") + row.pcod + QStringLiteral(" تکراری است "), true);

    // An accepted row can still carry cleared or zeroed flags for the caller to write back.
    return result;
}

} // namespace voucher
