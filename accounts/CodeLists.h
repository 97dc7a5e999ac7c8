#pragma once
// The code-and-name lists the chart's and the reports' choice boxes offer,
// each read from its table in code order.
#include <QString>
#include <QVariant>
#include <vector>

namespace fb {
class Attachment;
}

enum class CodeList {
    AccountTypes,       // GrupDef
    AccountGroups,      // Grup
    GeneralAccounts,    // Koll
    SubsidiaryAccounts, // Moin of one general account
    VoucherGroups,      // GSnd
    Currencies,         // Arz
    DetailKinds,        // PersonType
};

struct CodeAndName {
    QVariant code;
    QString name; // trimmed
};

// `generalAccount` narrows the subsidiary accounts; the other lists ignore it.
std::vector<CodeAndName> readCodeList(fb::Attachment &db, CodeList list, int generalAccount = 0);
