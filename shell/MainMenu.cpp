/*
 * Keeps the program's menus and windows as three constant tables, with one lookup and one state
 * function beside them. The tables are joined by name: an entry's menu field names a top-level
 * menu or a Submenu entry, and its instance field names a row of the window catalog, which
 * supplies the title and help context. Nothing here creates a widget or checks that the names
 * match, so a renamed key has to change everywhere it is used. The File-menu states use the same
 * item names as keys, but are computed afresh from the arguments on each call.
 */
#include "shell/MainMenu.h"

using namespace Qt::StringLiterals;

// Rows are grouped by parent, and a Submenu row stands before the rows that name it: M113 precedes
// M1131 to M1133, and M138 precedes M1381, N1382 and M1383. Keep this order when adding a row, so
// that one pass from top to bottom meets a parent before its children.
const std::vector<MenuEntry> &MainMenuEntries()
{
    // An item name does not follow from its action: N1 goes with Action_M132 and N1382 with
    // Action_M1382. M111_ and M111 differ by just an underscore, yet are separate items that open
    // SlogC and F3C. MMoratab names no window but still carries context 117, which the catalog
    // lists under the item name.
    static const std::vector<MenuEntry> entries = {
    {"M111_", "Action_M111_", u"گشـايـش بانك اطلاعات"_s, "SlogC", OpenHow::Special, 2005, "M11"},
    {"M112_", "Action_M112_", u"بـســتـن بانك اطلاعات "_s, "", OpenHow::Special, 0, "M11"},
    {"M111", "Action_M111", u"ايجـاد بانك اطلاعاتي جديد"_s, "F3C", OpenHow::Modal, 2007, "M11"},
    {"M112", "Action_M112", u"حـــذف يـك بانك اطلاعاتي"_s, "DelSalC", OpenHow::ModalRightsSaved, 112, "M11"},
    {"M113", "", u"مديريـت و تنظيم نرمافزار"_s, "", OpenHow::Submenu, 0, "M11"},
    {"M1131", "Action_M1131", u"مديريت كاربران نرمافزار"_s, "PassC", OpenHow::Modal, 1131, "M113"},
    {"M1132", "Action_M1132", u"تنظيم مشخصات شـركـت"_s, "COMPANYC", OpenHow::ModalRightsSaved, 1132, "M113"},
    {"M1133", "Action_M1133", u"مديـريت سالهاي مـالـي"_s, "FSalC", OpenHow::ModalRightsSaved, 1133, "M113"},
    {"M114", "Action_M114", u"ايـجــاد پشتيبان اطلاعاتي   Backup"_s, "BckUpC", OpenHow::Fresh, 114, "M11"},
    {"M115", "Action_M115", u"بازيابي پشتيبان اطلاعاتي   Restore"_s, "RstoreC", OpenHow::Fresh, 115, "M11"},
    {"M116", "Action_M116", u"تـغـيـيـر  رمـز عـبـور كاربر"_s, "ChangePassC", OpenHow::Modal, 116, "M11"},
    {"MMoratab", "MMoratabClick", u"مرتب سازي بانک اطلاعاتي"_s, "", OpenHow::Special, 117, "M11"},
    {"M119", "M119Click", u"ترمیم یک بانک اطلاعاتی"_s, "RepairDBC", OpenHow::ModalRightsSaved, 118, "M11"},
    {"M117", "Action_M117", u"خروج از برنامه"_s, "", OpenHow::Special, 0, "M11"},
    {"N1", "Action_M132", u"سـرفصلهاي حسابداري"_s, "H20C", OpenHow::Child, 132, "M12"},
    {"M1241", "Action_M1241", u"انواع حسابهاي تفصيلي"_s, "B121C", OpenHow::Child, 1241, "M12"},
    {"M121", "Action_M121", u"حسابهاي تفصيلي"_s, "B11C", OpenHow::Child, 121, "M12"},
    {"M1243", "Action_M1243", u" انواع ارز"_s, "ArzC", OpenHow::Child, 1243, "M12"},
    {"N101", "N101Click", u"گروه بندي اسناد حسابداري"_s, "GSndC", OpenHow::Child, 4038, "M12"},
    {"M131", "Action_M131", u"ســنـــد  حــســابــداري"_s, "H1C", OpenHow::Child, 131, "M13"},
    {"M137", "Action_M137", u"تائيد / قطعي سازي اسناد"_s, "SndConfirmC", OpenHow::Child, 137, "M13"},
    {"M138", "", u"افـتـتـاحـيـه  /  اخـتـتـامـيـه"_s, "", OpenHow::Submenu, 0, "M13"},
    {"M1381", "Action_M1381", u"صــــدور سـنـد افتتاحيه"_s, "H1381C", OpenHow::Child, 1381, "M138"},
    {"N1382", "Action_M1382", u"بستن حسابهاي موقت"_s, "H1382C", OpenHow::Child, 1382, "M138"},
    {"M1383", "Action_M1383", u"صـــدور سـنـد اختتاميه"_s, "H1383C", OpenHow::Child, 1383, "M138"},
    {"M1362", "Action_M1362", u"چــــاپ اسـنـاد حسابداری"_s, "snd_prnC", OpenHow::Modal, 1362, "M13"},
    {"M133", "Action_M133", u"دفــــاتــــر حـسـابـداري"_s, "H32C", OpenHow::Child, 133, "M14"},
    {"M134", "Action_M134", u"سـنـد خــلاصــه گــردش"_s, "H33C", OpenHow::Child, 134, "M14"},
    {"M1351", "Action_M1351", u"تــراز دوره اي"_s, "H31C", OpenHow::Child, 1351, "M14"},
    {"M1352", "Action_M1352", u"تــراز نــامـــه"_s, "H34C", OpenHow::Child, 1352, "M14"},
    {"M1361", "Action_M1361", u"درآمــد و هـزيـنـه"_s, "H35C", OpenHow::Child, 1361, "M14"},
    {"M1366", "Action_M1366", u"بـررسي و مرور حسابها"_s, "H38C", OpenHow::Child, 1366, "M14"},
    {"M1365", "Action_M1365", u"گزارش جامع حسابداری"_s, "H37C", OpenHow::Child, 1365, "M14"},
    {"M1363", "Action_M1363", u"فهرست حسابها"_s, "HListC", OpenHow::Child, 1363, "M14"},
    {"N14", "HelpContents1", u"راهنما"_s, "", OpenHow::Special, 0, "M15"},
    {"N20", "N20Click", u"دربارة برنامه"_s, "AboutC", OpenHow::Modal, 0, "M15"},
    };
    // The table is built on the first call and stays unchanged until the program ends, so callers
    // may keep the reference or pointers to its rows.
    return entries;
}

const std::vector<MenuDef> &MainMenus()
{
    // No entry names MEdit as its menu, so filling the menus from the entries leaves that one
    // empty.
    static const std::vector<MenuDef> menus = {
        {"M11", u"پرونده"_s},
        {"MEdit", u"ويرايش"_s},
        {"M12", u"تعاريف "_s},
        {"M13", u"اسناد"_s},
        {"M14", u"گزارش"_s},
        {"M15", u"راهنما"_s},
    };
    return menus;
}

const std::vector<WindowInfo> &WindowCatalog()
{
    // Includes windows that no menu entry opens, such as S_CodeC and DatePickerC. Where an entry
    // does open the window, the help context stands in both tables and has to agree: H1C has 131
    // here and in its entry. Captions are independent; the title of H35C is worded differently
    // from its menu item.
    static const std::vector<WindowInfo> windows = {
        {"SlogC", u"گشـايـش بانك اطلاعات"_s, 2005},
        {"F3C", u"ايجاد بانك اطلاعاتي جديد"_s, 2007},
        {"DelSalC", u"حذف كامل يك بانك اطلاعاتي"_s, 112},
        {"PassC", u"مديريت كاربران نرمافزار"_s, 1131},
        {"COMPANYC", u" مشخصات شركت و پارامترهاي تنظيم سيستم"_s, 1132},
        {"FSalC", u"مديريت سالهاي مالي"_s, 1133},
        {"BckUpC", u"تهيه پشتيبان اطلاعات ( Backup )"_s, 114},
        {"RstoreC", u"بازيابي پشتيبان ( Restore )"_s, 115},
        {"ChangePassC", u"تغيير رمز عبور"_s, 116},
        {"MMoratab", u"مرتب سازي بانک اطلاعاتي"_s, 117},
        {"RepairDBC", u"تعمیر يك بانك اطلاعاتي"_s, 118},
        {"H20C", u"سرفصلهاي حسابداري"_s, 132},
        {"B121C", u"انواع حسابهای تفصيلي"_s, 1241},
        {"B11C", u"حسابهاي تفصيلي"_s, 121},
        {"ArzC", u"انواع ارز"_s, 1243},
        {"GSndC", u"گروه بندي اسناد حسابداري"_s, 4038},
        {"H1C", u"سند حسابداري"_s, 131},
        {"SndConfirmC", u"  کنترل و تائيد/قطعي سازي اسناد"_s, 137},
        {"H1381C", u"سند افتتاحيه"_s, 1381},
        {"H1382C", u"سند بستن حسابهاي موقت در پايان دوره"_s, 1382},
        {"H1383C", u"سند اختتاميه"_s, 1383},
        {"snd_prnC", u"چاپ سند حسابداري"_s, 1362},
        {"H32C", u"دفاتر حسابداري"_s, 133},
        {"H33C", u"سند گردش"_s, 134},
        {"H31C", u"تراز دوره اي"_s, 1351},
        {"H34C", u"تراز نامه"_s, 1352},
        {"H35C", u"صورت درآمد و هزينه"_s, 1361},
        {"H38C", u"بررسي حسابها"_s, 1366},
        {"H37C", u"گزارش جامع حسابها"_s, 1365},
        {"HListC", u"فهرست عناوين حسابها"_s, 1363},
        {"S_CodeC", u"جستجو"_s, 3002},
        {"S_SearchDlg", u" گزارش ساز"_s, 3004},
        {"HPrintC", u"مديريت چاپ"_s, 3005},
        {"ColSelC", u"انتخاب ستونهاي جدول"_s, 9001},
        {"EdghamC", u"ادغام اسناد حسابداري"_s, 9006},
        {"GrdsC", u"گردش"_s, 9007},
        {"P_ShrhC", u"  شرح"_s, 9018},
        {"RplcC", u"جابجائي سند"_s, 9020},
        {"ViewConfirmC", u"مشاهدة اسناد تائيد نشده"_s, 9028},
        {"ViewDetailC", u"ريز حساب"_s, 9029},
        {"ViewErrorSanadC", u"گزارش خطا"_s, 9030},
        {"SearchPopupC", u"جستجو"_s, 9051},
        {"h_SrchNamC", u"   جستجو بر حسب نام حساب"_s, 9053},
        {"RecoveryC", u"بازيابي اطلاعات از دست رفته / ثبت نشده (Recovery)"_s, 9054},
        {"ElamieC", u"اعلاميه بدهکاري/بستانکاري"_s, 9055},
        {"CurDateC", u"تاريخ جاري"_s, 9057},
        {"MohasebeC", u"محاسبه مقادير"_s, 9058},
        {"DatePickerC", u" انتخاب تاريخ"_s, 9059},
        {"AboutC", u"دربارة برنامه"_s, 0},
    };
    return windows;
}

// Searches by exact, case-sensitive name. The result is null for an unknown name, and also for the
// empty instance of an entry such as M117, so test it before use. A pointer that is found refers
// into the static catalog and must not be deleted.
const WindowInfo *FindWindowInfo(const QString &instance)
{
    for (const WindowInfo &w : WindowCatalog())
        if (instance == QLatin1String(w.instance))
            return &w;
    return nullptr;
}

// Items that depend on neither argument, such as M117, get no key; QHash::value() then yields the
// defaults, visible and enabled. Example: with a database open and M114 marked, M114 is disabled,
// M113 stays enabled, and M115 is disabled because it needs a closed database.
QHash<QString, MenuItemState> FileMenuStates(bool open, const QSet<QString> &marked)
{
    auto notMarked = [&](const char *item) { return !marked.contains(QLatin1String(item)); };
    QHash<QString, MenuItemState> s;
    // A mark hides this menu altogether, whereas M13 and M14 follow the open state alone.
    s[u"M12"_s] = {open && notMarked("M12"), true};
    s[u"M13"_s] = {open, true};
    s[u"M14"_s] = {open, true};
    // M111_ and M112_ are opposites: without marks, exactly one of them is enabled at any time.
    s[u"M111_"_s] = {true, !open};
    s[u"M112_"_s] = {true, open && notMarked("M112_")};
    s[u"M111"_s] = {true, !open};
    s[u"M112"_s] = {true, !open};
    s[u"MMoratab"_s] = {true, open};
    for (const char *item : {"M113", "M114", "M116"})
        s[QLatin1String(item)] = {true, open && notMarked(item)};
    // Restoring is the reverse of the backup item M114: it needs the database closed, and a mark
    // still disables it.
    s[u"M115"_s] = {true, !open && notMarked("M115")};
    s[u"M119"_s] = {true, !open};
    return s;
}
