#pragma once
#include <QString>

namespace fb { class Dataset; }
class DataModule;

// Handlers the data module shares among many of its tables: the question
// before a delete, the edit and insert rights, and the typed-number setter.
// A refusal shows its message and ends with the silent abort.
namespace tablerules {

// "حذف مشخصات نشان داده شده ؟"; No stops the delete.
void PersontypeBeforeDelete(fb::Dataset &ds);
// Without the edit right: "مجوز ويرايش داده نشده است".
void PersontypeBeforeEdit(fb::Dataset &ds);
// Without the insert right: "مجوز ايجاد اطلاعات جديد داده نشده است".
void PersontypeBeforeInsert(fb::Dataset &ds);

// The display width of a typed numeric field: 9 for person.CODE, 3 for
// person.ATTR and Persontype.CODE, 4 for Persontype.KCOD and MCOD, 19 for
// ETEB, 10 otherwise.
int typedNumberWidth(const fb::Dataset &ds, const QString &field);
// Text typed into a numeric field: refused when longer than the field's
// width (the edit stops); empty clears the field; otherwise the text without
// its thousands separators is assigned, read back and assigned again
// without blanks. A value that does not fit is reported, the field keeps
// what it held and the edit goes on (false).
bool PersontypeCODESetText(fb::Dataset &ds, const QString &field, const QString &text);

// The title of a table's messages: its Persian caption.
QString captionOf(const fb::Dataset &ds);
// Error (kind 0) titled with the table's caption, the focus on the field,
// then the silent abort.
[[noreturn]] void refuse(fb::Dataset &ds, const QString &message, const QString &focusField = {});

// Binds the delete question and the edit-right check to the tables of the
// voucher groups and currencies (their other rules are in CurrencyRules).
void install(DataModule &dm);

} // namespace tablerules
