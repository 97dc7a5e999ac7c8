#pragma once
// The account picker's lists and rules, apart from its window: the general
// accounts, the subsidiaries of the current general account, the
// sub-subsidiaries of the current subsidiary and up to three lists of the
// detail accounts the current account accepts; which of them a call asks
// for (the level mask), where they start, the title filters, and the codes
// and names a choice returns.
#include "accounts/LinkList.h"
#include "accounts/QueryRows.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <array>

namespace fb {
class Attachment;
}

// Which optional levels the company uses.
struct LevelSwitches {
    bool tcod = false;  // sub-subsidiary accounts
    std::array<bool, 3> bcod{}; // detail levels 1..3
};

// What the picker returns: codes as text, empty where nothing was chosen.
struct PickerResult {
    QString LKoll, LMoin, LTfsl;            // general, subsidiary, sub-subsidiary codes
    QString LPerson, LBCod2, LBCod3;        // detail codes of levels 1, 2, 3
    QString LKollName, LMoinName, LTfslName;
    void clearCodes();
};

class AccountPicker : public QObject {
    Q_OBJECT
public:
    // Without a connection the lists are read from the data module's.
    explicit AccountPicker(fb::Attachment *db = nullptr, QObject *parent = nullptr);

    QueryRows general, subsidiary, subSubsidiary;
    std::array<QueryRows *, 3> detail{};

    // The voucher group the lists are restricted to (0: none). Callers set
    // it before a call and reset it afterwards.
    int Tag = 0;
    // The user's security-level condition on the detail accounts (empty: none).
    BoundCondition personFilter;

    // Prepares the lists for a call: the mask (six characters: general,
    // subsidiary, sub-subsidiary, detail 1..3; "1" asks for the level, "2"
    // on the general level shows it without letting the user move in it)
    // and the codes to start on (0 or less, or null, for none).
    void prepare(const QString &mask, const LevelSwitches &levels, int kcod, int mcod, const QVariant &tcod,
                 const std::array<QVariant, 3> &bcod);

    bool generalVisible() const { return m_visible[0]; }
    bool subsidiaryVisible() const { return m_visible[1]; }
    bool subSubsidiaryVisible() const { return m_visible[2]; }
    bool detailVisible(int level) const { return m_visible[2 + level]; } // level 1..3
    bool generalMovable() const { return m_generalMovable; }

    // Focus level of the call: 1 general, 2 subsidiary, 3 sub-subsidiary.
    // Returns the list to focus (0 general, 1 subsidiary, 2 sub-subsidiary,
    // -1 none) after moving it off its end.
    int startFocus(int level);

    // Title filters: an empty text leaves that cell out.
    void filterGeneral(const QString &code, const QString &name);
    void filterSubSubsidiary(const QString &code, const QString &name);
    void filterDetail(int level, const QString &code, const QString &name);

    // Choosing: the codes and names of the current rows. A general list
    // standing at its end returns nothing, unless the focus is in one of the
    // account lists: then it steps onto the row it shows first.
    PickerResult choose(bool focusInAccountList);

private:
    void generalMoved();
    void subsidiaryMoved();
    void subSubsidiaryMoved();
    void readSubSubsidiaries();
    void readDetails(const QString &link1, const QString &link2, const QString &link3);

    LevelSwitches m_levels;
    std::array<bool, 6> m_visible{};
    bool m_generalMovable = false;
    QString m_tfslCode, m_tfslName; // title filter of the sub-subsidiaries
    std::array<QString, 3> m_detailSql; // remembered statements of the detail lists
    std::array<QVariantList, 3> m_detailParams;
    bool m_preparing = false;
};
