#pragma once
// The detail-account kinds (PERSONTYPE) as check lists: the chart window's
// lists of the kinds a subsidiary accepts per detail level (stored in its
// link lists), and the detail window's list of the kinds a detail account
// belongs to (stored in BLNK through detailkinds). Item texts are
// detailkinds::chartKindItem / detailKindItem.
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

// Ticks an item exactly when its code is in the stored link list.
void tickFromLink(KindTicks &ticks, const QString &storedLink);
// The ticked codes in list order as a stored link list ("01,04").
QString linkFromTicks(const KindTicks &ticks);

// The main kind's item ticked and locked, every other item unticked, then
// the detail account's kinds ticked.
void tickMembership(KindTicks &ticks, int mainKind, const QList<int> &memberKinds);

} // namespace kindlists
