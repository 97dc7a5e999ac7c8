#pragma once
#include "shell/Money.h"

#include <QString>
#include <optional>

// The check a voucher row passes before it may enter the row cache: accounts
// exist, voucher groups agree, the chart's entry flags (required / forbidden
// detail account, sub-subsidiary account, tracking code and date), detail
// account links, debit or credit but not both, and the tracking code not
// repeated. Plain logic over a row, its header and a look-up of the chart;
// the data module runs it from the row table's before-post event.
namespace voucher {

// One voucher row as the check sees it. The check may clear tcod / bcod
// (company switch HKGHM) and zero a negligible side of the amounts.
struct RowValues {
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    QString pcod;   // tracking code
    int pdat = 0;   // tracking date
    Money bedh;
    Money best;
    int shom = 0;   // the header's CODE
};

// What the check reads of the voucher header.
struct HeaderValues {
    int gsnd = 0;   // voucher group, 0 = none
    QString ftype;
    QString shrh;
    int fyear = 0;
};

// Company switches and level captions in force.
struct RowCheckSettings {
    bool hkghm = false;          // forbidden detail / sub-subsidiary codes are dropped instead of refused
    bool cntrlpg = false;        // a tracking code may not repeat for one account within the year
    bool bcodLevelActive = false;
    QString tcodLabel;           // display label of TCOD ("جزءمعين")
    QString bcodLabel;           // display label of BCOD (the level caption)
};

// Entry flags of a subsidiary (MOIN) or sub-subsidiary (TFSL) account.
struct AccountFlags {
    QString name;            // MOIN.NAME / TFSL.TNAME
    QString hasBCod;
    QString hasTfsl;         // MOIN only
    QString hasRelation;     // TFSL only
    QString hasCodePeigiri;
    QString hasDatePeigiri;
    QString link1;           // MOIN.LINK1
    int gsnd = 0;            // 0 = none
};

struct PersonInfo {
    int gsnd = 0;            // 0 = none
};

// The chart look-ups the check needs; the data module answers them from the
// company database (committed data).
class RowCheckLookup {
public:
    virtual ~RowCheckLookup() = default;
    // GSND of the general account; 0 when none or no such account.
    virtual int kollGsnd(int kcod) = 0;
    virtual std::optional<AccountFlags> moin(int kcod, int mcod) = 0;
    virtual std::optional<AccountFlags> tfsl(int kcod, int mcod, qint64 tcod) = 0;
    virtual std::optional<PersonInfo> person(qint64 code) = 0;
    // The detail account belongs (BLNK) to one of the kinds of the stored link list.
    virtual bool personInKinds(qint64 code, const QString &link1) = 0;
    // A saved row of another voucher of the year carries the same tracking
    // code for the same general / subsidiary (and sub-subsidiary when tcod > 0).
    virtual bool trackingCodeUsed(int fyear, int kcod, int mcod, qint64 tcod, const QString &pcod,
                                  int ownShom) = 0;
};

struct RowCheckResult {
    enum class Outcome { Accept, DropEmpty, Refuse };
    Outcome outcome = Outcome::Accept;
    QString message;
    bool withTitle = false;    // titled with the row table's caption
    QString focusField;        // field whose control gets the focus, or empty
    // Changes made to the row (the caller writes them back to the fields).
    bool tcodCleared = false;
    bool bcodCleared = false;
    bool bedhZeroed = false;
    bool bestZeroed = false;

    bool accepted() const { return outcome == Outcome::Accept; }
};

// Flag values of the chart: "Y" required, "X" forbidden, anything else free.
bool flagRequired(const QString &flag);
bool flagForbidden(const QString &flag);

// The voucher kinds and description that skip the entry-flag checks.
bool skipsEntryFlags(const HeaderValues &header);

// True when the amount rounds to zero at whole units (|x| <= 0.5: one half
// rounds to the even 0).
bool roundsToZeroUnits(Money amount);

RowCheckResult checkVoucherRow(RowValues &row, const HeaderValues &header, const RowCheckSettings &settings,
                               RowCheckLookup &lookup);

} // namespace voucher
