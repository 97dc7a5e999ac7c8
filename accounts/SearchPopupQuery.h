#pragma once
// The statement of the generic code-and-name picker: the code and name (and
// optional third and fourth) fields of one of the program's tables, narrowed
// by the typed text and the caller's condition.
#include "accounts/LinkList.h"

#include <QString>
#include <QStringList>

namespace fb {
class Dataset;
}

struct SearchPopupSource {
    QString table;      // a table of the data module
    QString codeField;  // as a rule "Code"
    QString nameField;  // as a rule "Name"
    QString thirdField; // optional, also searched by the typed text
    QString fourthField; // optional, only selected
    BoundCondition condition; // the caller's extra condition with its values
    int voucherGroup = 0; // detail accounts: only those without a group or of this one
    BoundCondition securityCondition; // detail accounts: the user's security level
};

namespace searchpopup {

// The search source over a data-module table: the table's name; every field must be one
// of the table's own fields, or the source is refused (fb::DbError).
SearchPopupSource sourceFor(const fb::Dataset &source, const QString &codeField, const QString &nameField,
                          const QString &thirdField = {}, const QString &fourthField = {});

struct Statement {
    QString sql;
    QVariantList params;
};

// With text: the name (or the third field) contains it; without text: every
// row; then the caller's condition and the voucher group; ordered by code.
Statement build(const SearchPopupSource &source, const QString &text);

} // namespace searchpopup
