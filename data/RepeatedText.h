#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace fb { class Attachment; }

// The repeated-text warning: before an account or kind is saved, other rows
// of its table whose name contains a word of the new name are shown, and the
// user goes on, goes on without further questions, or cancels the save.
namespace repeatedtext {

// The words of a name: each single blank ends a word; words that are empty
// after removing blanks are left out.
QStringList words(const QString &text);

// What the warning window shows for one word, and how it was closed.
struct Warning {
    QString table;
    QString word;
    QStringList columns;
    std::vector<QVariantList> rows;
};
enum Answer { Yes = 1, No = 2, YesToAll = 8 };
struct Reply {
    int answer = No;
    bool excludeWord = false; // "do not treat this word as repeated again"
};
using WarningWindow = std::function<Reply(const Warning &)>;

struct Request {
    QString table;   // PERSON, PERSONTYPE, MOIN or TFSL
    QString column;  // NAME (TNAME for TFSL)
    QString text;    // the new name
    // Key of the stored row being edited, left out of the search; empty while inserting.
    QList<QPair<QString, QVariant>> ownKey;
};

// Runs the check. Returns true when the user refused (the caller stops the
// save). `checkOn` is the company switch (RPTSHRH = "Y") and not the
// process-wide switch-off; false returns at once. A table or column outside
// the program's list is refused (DbError).
bool repeatedNameRefused(fb::Attachment &db, const Request &request, bool checkOn, const WarningWindow &window);

// Whether the company switch turns the check on (COMPANY.RPTSHRH = "Y").
bool companyCheckOn(fb::Attachment &db);

} // namespace repeatedtext
