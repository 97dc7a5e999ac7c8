/*
 * Translates table names into Persian captions through one list shared by the whole process. The
 * list starts empty, so FillTableCaptions has to run before tableCaption can translate anything;
 * until then each name comes back unchanged. A lookup walks the list from the start and copies out
 * the caption it finds.
 */
#include "data/TableCaptions.h"

// Returned by reference, so whoever changes the result changes the list that tableCaption reads.
QList<CaptionPair> &TableCaptions()
{
    static QList<CaptionPair> list;
    return list;
}

void FillTableCaptions()
{
    // The voucher, chart and settings tables of this program, then the tables
    // of the other modules that share a company database. Datasets with no
    // pair (AccLevel, Tatil, LockTables ...) are titled with their own name.
    static const QList<CaptionPair> pairs = {
        {QStringLiteral("CONDS"), QStringLiteral("شرايط")},
        {QStringLiteral("PERSONTYPE"), QStringLiteral("انواع حسابهاي تفصيلي")},
        {QStringLiteral("PERSON"), QStringLiteral("حسابهاي تفصيلي")},
        {QStringLiteral("ADDRESS"), QStringLiteral("نشاني")},
        {QStringLiteral("GRUPDEF"), QStringLiteral("سرگروه حسابها")},
        {QStringLiteral("GRUP"), QStringLiteral("گروه حسابها")},
        {QStringLiteral("KOLL"), QStringLiteral("حسابهاي كل")},
        {QStringLiteral("MOIN"), QStringLiteral("حسابهاي معين")},
        {QStringLiteral("TFSL"), QStringLiteral("حسابهاي جزء")},
        {QStringLiteral("SANAD_M"), QStringLiteral("اسناد حسابداري")},
        {QStringLiteral("SANAD_D"), QStringLiteral("اقلام اسناد حسابداري")},
        {QStringLiteral("SAL"), QStringLiteral("سالهاي مالي")},
        {QStringLiteral("USER"), QStringLiteral("كاربران")},
        {QStringLiteral("COMP"), QStringLiteral("مشخصات شركت")},
        {QStringLiteral("Arz"), QStringLiteral("انواع ارز")},
        {QStringLiteral("Arz_D"), QStringLiteral("تغييرات نرخ ارز")},
        {QStringLiteral("GSnd"), QStringLiteral("گروه بندی اسناد")},
        // Other modules' tables named by server messages.
        {QStringLiteral("MRKZ"), QStringLiteral("مراكز هزينه")},
        {QStringLiteral("PART"), QStringLiteral("كالاها")},
        {QStringLiteral("FACT_M"), QStringLiteral("فاكتورهاي فروش")},
        {QStringLiteral("IN_M"), QStringLiteral("رسيدهاي انبار")},
        {QStringLiteral("OUT_M"), QStringLiteral("حواله هاي انبار")},
        {QStringLiteral("PAYS_M"), QStringLiteral("اسناد پرداخت")},
        {QStringLiteral("PAYS_D"), QStringLiteral("اقلام اسناد پرداخت")},
        {QStringLiteral("GETS_M"), QStringLiteral("اسناد دريافت")},
        {QStringLiteral("GETS_D"), QStringLiteral("اقلام اسناد دريافت")},
    };
    // Assigning replaces the whole list, so repeated calls add no duplicates, but pairs put in by
    // other code since the last call are dropped.
    TableCaptions() = pairs;
}

QString tableCaption(const QString &XInput)
{
    // The first match wins and the whole name has to match: "sanad_m" finds SANAD_M, while "SANAD"
    // finds nothing and is returned as it came.
    for (const CaptionPair &p : TableCaptions())
        if (p.first.compare(XInput, Qt::CaseInsensitive) == 0)
            return p.second;
    return XInput;
}
