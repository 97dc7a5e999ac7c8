/*
 * Builds fixed Persian strings in stateless inline functions, so the code that calls them works
 * with the same wording.
 */
#pragma once
#include <QString>

// Texts the voucher rules share: states, kinds and repeated messages.
namespace voucher::texts {

// QString compares code by code: these literals use the Arabic yeh, so a text retyped with the
// Persian yeh looks alike but no longer equals it.
inline QString stateDraft() { return QStringLiteral("تنظيم"); }
inline QString stateTemporary() { return QStringLiteral("موقت"); }
inline QString stateConfirmed() { return QStringLiteral("تائيد"); }
inline QString stateFinal() { return QStringLiteral("قطعي"); }
inline QString kindOrdinary() { return QStringLiteral("سند معمولي"); }
inline QString kindTransfer() { return QStringLiteral("سند انتقالي"); }

inline QString mustBeEditing() { return QStringLiteral("اطلاعات بايد در وضعيت ويرايش باشد"); }
inline QString badValue() { return QStringLiteral("مقدار وارد شده صحيح نيست"); }
inline QString noDescription() { return QStringLiteral("< بدون شرح >"); }
// The spaces at both ends belong to the text, here and in unbalanced().
inline QString noTurnover() { return QStringLiteral(" سند فاقد گردش مي باشد "); }
inline QString unbalanced() { return QStringLiteral(" جمع ارقام بدهكار و بستانكار سند مساوي نيست "); }
inline QString deletedByOthers() { return QStringLiteral("سند توسط ساير كاربران شبكه حذف شده است"); }
inline QString changedByOthers() { return QStringLiteral("مشخصات توسط ديگر كاربران شبكه تغيير يافته است"); }

} // namespace voucher::texts
