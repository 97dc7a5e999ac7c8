/*
 * Turns a column name of the voucher view into its Persian caption through one fixed table that is
 * built on the first call and shared by later ones.
 */
#include "data/results/VoucherViewCaptions.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The name is matched whole and without regard to case: "kcod" finds the entry KCOD. It must come
// bare, since a prefixed "vs.KCOD" is not a key and would be returned as it is.
QString VoucherViewCaption(const QString &column)
{
    // Keys must be written in capitals, because the lookup upper-cases the name it is given and an
    // entry in small letters would not be found.
    static const QHash<QString, QString> captions = {
        {u"FYEAR"_s, u"سال"_s},
        {u"SHOM"_s, u"شمارة"_s},
        {u"CODE"_s, u"کدمطلق"_s},
        {u"SATF"_s, u"عطف"_s},
        {u"DAT"_s, u"تاريخ"_s},
        {u"M_SHRH"_s, u"شرح خلاصه"_s},
        {u"ATTR"_s, u"وضعيت"_s},
        {u"FTYPE"_s, u"نوع سند"_s},
        {u"GSND"_s, u"گروه سند"_s},
        {u"SRT"_s, u"رديف"_s},
        {u"RADF"_s, u"رديف سند"_s},
        {u"KCOD"_s, u"كل"_s},
        {u"MCOD"_s, u"معين"_s},
        {u"TCOD"_s, u"جزء معين"_s},
        {u"BCOD"_s, u"تفصيلي"_s},
        {u"BCOD2"_s, u"تفصيلي 2"_s},
        {u"BCOD3"_s, u"تفصيلي 3"_s},
        {u"SHRH"_s, u"شرح"_s},
        {u"BEDH"_s, u"بدهكار"_s},
        {u"BEST"_s, u"بستانكار"_s},
        {u"VALE"_s, u"مقدار"_s},
        {u"PCOD"_s, u"کدپيگيري"_s},
        {u"PDAT"_s, u"تاریخ پیگیری"_s},
        {u"ZCOD"_s, u"مركز هزينه"_s},
        {u"ZCOD2"_s, u"مركز هزينه 2"_s},
        {u"ZCOD3"_s, u"مركز هزينه 3"_s},
        {u"MRKZ_NAME"_s, u"نام مركز هزينه"_s},
        {u"MRKZ2_NAME"_s, u"نام مركز هزينه 2"_s},
        {u"MRKZ3_NAME"_s, u"نام مركز هزينه 3"_s},
        {u"KALA"_s, u"كالا"_s},
        {u"KALA_NAME"_s, u"نام كالا"_s},
        {u"GRUP"_s, u"گروه"_s},
        {u"GRPDF_NAME"_s, u"نام حساب اصلي"_s},
        {u"GRUP_NAME"_s, u"نام گروه"_s},
        {u"KOLL_NAME"_s, u"نام كل"_s},
        {u"KOLL_FTYPE"_s, u"ماهيت حساب"_s},
        {u"MOIN_NAME"_s, u"نام معين"_s},
        {u"TFSL_NAME"_s, u"نام جزء"_s},
        {u"PERSON_NAME"_s, u"نام تفصيلي"_s},
        {u"PERSON2_NAME"_s, u"نام تفصيلي 2"_s},
        {u"PERSON3_NAME"_s, u"نام تفصيلي 3"_s},
        {u"TYPZ"_s, u"نوع ارز"_s},
        {u"NERKHARZ"_s, u"نرخ ارز"_s},
        {u"ARZNAME"_s, u"نام ارز"_s},
        {u"BEDZ"_s, u"بدهکار ارزي"_s},
        {u"BESZ"_s, u"بسنانکارارزي"_s},
        {u"TICK"_s, u"شماره تطبيق"_s},
        // The row's system codes, as the voucher rows title them.
        {u"SYST"_s, u"كد 1"_s},
        {u"SYSC"_s, u"كد 2"_s},
        {u"SYSR"_s, u"كد 3"_s},
        {u"SYSP"_s, u"تکرار سند"_s},
    };
    // The fallback is the name as passed in, not its upper-case form: LUPD has no entry, so "Lupd"
    // comes back as "Lupd".
    return captions.value(column.toUpper(), column);
}
