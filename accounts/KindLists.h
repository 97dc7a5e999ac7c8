#pragma once
// The detail-account kinds (PERSONTYPE) as check lists: the chart window's
// lists of the kinds a subsidiary accepts per detail level (stored in its
// link lists), and the detail window's list of the kinds a detail account
// belongs to (stored in BLNK).
#include <QList>
#include <QString>

namespace fb {
class Attachment;
}

struct KindRow {
    int code = 0;
    QString name;
};

// Ticks of a list of kinds, item by item; an item may be held ticked.
struct KindTicks {
    QList<KindRow> kinds;
    QList<bool> ticked;
    QList<bool> locked; // ticked and not to be changed (the main kind)

    void reset(const QList<KindRow> &rows);
    int indexOf(int code) const;
    // False when the item is locked or out of range.
    bool setTicked(int index, bool on);
    QList<int> tickedCodes() const; // in list order
};

namespace kindlists {

// "Select Code, Name From PersonType Order By Code".
QList<KindRow> load(fb::Attachment &db);

// Chart window items: the code with two digits, cut or padded to two
// characters, a point and the name ("04.name"). The code is the first two
// characters of the item.
QString chartItemText(const KindRow &k);
int chartItemCode(const QString &itemText);
// Ticks an item exactly when its code is in the stored link list.
void tickFromLink(KindTicks &ticks, const QString &storedLink);
// The ticked codes in list order as a stored link list ("01,04").
QString linkFromTicks(const KindTicks &ticks);

// Detail window items: the code without leading zeros padded with blanks to
// three characters, a point and the name ("7  .name"). The code is the first
// three characters, trimmed.
QString detailItemText(const KindRow &k);
int detailItemCode(const QString &itemText);
// The main kind's item ticked and locked, every other item unticked, then
// the stored kinds ticked.
void tickMembership(KindTicks &ticks, int mainKind, const QList<int> &memberKinds);

// Kinds of a detail account from BLNK that exist in PERSONTYPE, by code.
QList<int> memberKinds(fb::Attachment &db, qint64 personCode);
// Replaces the detail account's BLNK rows by one row per kind, in one
// transaction (all rows or none).
void writeMembership(fb::Attachment &db, qint64 personCode, const QList<int> &kinds);

} // namespace kindlists
