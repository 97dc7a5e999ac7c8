#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fb { class Dataset; class DbError; }
class DataModule;
struct DbRefusal;

// Rules of the chart of accounts, bound to the data module's tables grupdef,
// grup, koll, moin, Tfsl and AccLevel: seeding the head groups, the level
// switches, the codes a row had when its edit began, the code-change rule
// with its rights, the checks before a save, the flag defaults and the
// Persian messages of refused saves. Every refusal shows its message and
// ends with the silent abort; nothing is written.

// The codes a chart row had when its edit began; -1 while a new row is
// inserted. The general, subsidiary and sub-subsidiary tables share the
// last three slots.
struct AccountCodesAtEditStart {
    qint64 group = -1;
    qint64 general = -1;
    qint64 subsidiary = -1;
    qint64 subSubsidiary = -1;
};
extern AccountCodesAtEditStart SavedAccountKey;

namespace chartrules {

// Widest codes: a group has two digits, a general or subsidiary code four,
// a sub-subsidiary code ten (the account tree's identifiers rely on these).
constexpr int MaxGroupCode = 99;
constexpr int MaxGeneralCode = 9999;
constexpr int MaxSubsidiaryCode = 9999;
constexpr qint64 MaxSubSubsidiaryCode = 9999999999LL;

// The eight fixed head groups, seeded into an empty GRUPDEF.
QStringList headGroupNames();

// The general account's kind from its group's head group: "دائم" for 1 to
// 3, "موقت" for 4 and 5, otherwise the kind as typed.
QString kindForHeadGroup(int headGroup, const QString &typed);
// The kind a new general account of `group` starts with: its group's, read
// from the group's head group; empty when the head group fixes none (or the
// group does not exist).
QString defaultKindOfGroup(DataModule &dm, const QVariant &group);

// MOIN.ATTR: text shown for a stored code and code stored for a typed text.
QString moinATTRGetText(const QString &code);
QString moinATTRSetText(const QString &text);
QStringList natureTexts();

// The Persian message of a refused save of a chart table (GRUPDEF, GRUP,
// KOLL, MOIN, TFSL); empty when none applies (the server's text is shown).
QString chartPostErrorMessage(const QString &table, const DbRefusal &refusal);

// Opening ACCLEVEL: adds the missing rows 0 and 1 and sets the level
// switches and the captions of the voucher rows' level columns. Called when
// the table opens and after the company settings are saved.
void AccLevelAfterOpen(DataModule &dm);
// Opening an empty GRUPDEF seeds the eight head groups.
void grupdefAfterOpen(DataModule &dm);

// Binds every rule to the data module's tables.
void install(DataModule &dm);

} // namespace chartrules
