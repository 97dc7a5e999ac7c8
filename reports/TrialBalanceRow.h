#pragma once
// One row of the periodic trial balance and the choices a build takes.
#include "shell/Money.h"

#include <QString>

// The account level of a trial balance (the level radio group's index).
enum class TrialLevel { Groups = 0, General = 1, Subsidiary = 2, SubSubsidiary = 3, Detail = 4, AccountDetail = 5 };
// Four, eight, twelve columns, or rial and currency side by side.
enum class TrialColumns { Four = 0, Eight = 1, Twelve = 2, RialCurrency = 3 };
// Names from NAME, NAM1 (Latin) or NAM2 (remarks) of the chart.
enum class TrialNames { Main = 0, Latin = 1, Remarks = 2 };
// Which rows stay after the build (the display filter's items).
enum class TrialShow {
    All = 0,
    BalanceAtEnd = 1,
    BalanceInPeriod = 2,
    DebitBalance = 3,
    CreditBalance = 4,
    CurrencyTurnover = 5,
};

struct TrialBalanceChoice {
    TrialLevel level = TrialLevel::SubSubsidiary;
    bool reversed = false; // account + detail level keyed by the detail account first
    TrialColumns columns = TrialColumns::Four;
    TrialNames names = TrialNames::Main;
    TrialShow show = TrialShow::All;
    bool tree = true;
};

// Tree marks of a row.
namespace treemark {
inline const QString Shown;                                  // a leaf, or a parent never folded
inline const QString Folded = QStringLiteral("+");          // a folded parent carrying its descendants
inline const QString Unfolded = QStringLiteral("-");        // a parent unfolded again
inline const QString Hidden = QStringLiteral("1");          // hidden by a folded ancestor
} // namespace treemark

struct TrialBalanceRow {
    // Codes; 0 is an empty code. Parent rows leave the codes below their own empty.
    int grup = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    int currency = 0;     // TYPZ in the rial-currency kind
    QString currencyName; // its name from the currency table
    QString name;         // indented by leading blanks
    bool parent = false;  // a tree parent row added above the level's rows

    // Before the period (in the rial-currency kind: the period's currency turnover).
    Money ggdd, ggdc, mgdd, mgdc;
    // Inside the period.
    Money gtdd, gtdc, mtdd, mtdc;
    // Up to the period's end.
    Money gpdd, gpdc, mpdd, mpdc;

    QString noshow;   // tree mark
    QString noPrint;  // any text keeps the row out of printing
    QString collapse; // "Y": folded and hidden inside a folded outer parent
    QString remark;   // the user's own remark
    int serial = 0;   // order of appending, from 1

    // The balance step of one row: each pair of balances from its turnover.
    void computeBalances();
};
