#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A stored list of detail-account kinds (MOIN/TFSL LINK1..LINK3): two-digit
// kind codes joined by commas ("01,04,12"). The list is data, never query
// text: it is read into numbers here and those numbers are bound.
struct LinkList {
    QList<int> kinds;        // the kind codes, in stored order, without repeats
    QStringList rejected;    // items that are not kind codes (letters, signs, too large)

    bool isEmpty() const { return kinds.isEmpty(); }
    bool contains(int kind) const { return kinds.contains(kind); }

    // Reads a stored list. Blanks around items and empty items (stray,
    // leading or trailing commas) are skipped; an item that is not a whole
    // number from 1 to 32767 is left out and named in `rejected`.
    static LinkList parse(const QString &stored);
    // The stored form of kind codes: each with two digits, joined by commas.
    static QString format(const QList<int> &kinds);
    QString toString() const { return format(kinds); }
};

// A condition with its values, to be appended to a statement and bound.
struct BoundCondition {
    QString text;
    QVariantList params;
};

namespace linkcond {

// Detail accounts (PERSON) that belong through BLNK to one of the listed
// kinds: " Code In (Select Code From Blnk Where PTyp In (?,?))". A list with
// no kind matches no detail account.
BoundCondition detailAccountsOfKinds(const QString &storedList);
BoundCondition detailAccountsOfKinds(const LinkList &list);

// "?,?,?" for n values (n >= 1).
QString placeholders(int n);

} // namespace linkcond
