#pragma once
// Finding general, subsidiary and sub-subsidiary accounts whose name
// contains a piece of text.
#include <QString>
#include <QVariantList>
#include <array>

class QueryRows;

namespace namesearch {

enum Part { General = 0, Subsidiary = 1, SubSubsidiary = 2 };

struct Statement {
    QString sql;
    QVariantList params;
};

// One select per ticked part, in the order general, subsidiary,
// sub-subsidiary, united; rows KCOD, MCOD, TCOD, NAME (0 for the codes below
// the account's level). With nothing ticked, subsidiaries and
// sub-subsidiaries are searched and their items become ticked.
Statement build(std::array<bool, 3> &ticked, const QString &text);

// Runs the search into the rows.
void run(QueryRows &rows, std::array<bool, 3> &ticked, const QString &text);

} // namespace namesearch
