#pragma once
// The identifier-specific lines and items of a report's page header: the
// fiscal year, the period and the voucher range a report window was built
// for, a ledger's account, a debit and credit notice's letter heading. A window reads its range controls into a ReportRange when it
// hands its report over, so a window closed before the report is laid out
// or printed changes nothing on the pages.
#include "printing/PrintManager.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QWidget;

struct ReportRange {
    enum Kind { All = 0, ByDate = 1, ByNumber = 2 };
    int kind = All;
    int fromDate = 0, toDate = 0; // yyyymmdd (the working-date record's period)
    QString fromVoucher, toVoucher;
    QString year;                 // the login fiscal year
    bool allYears = false;        // the trial balance's "all years": no year line
    // The account review's path: one row a step (level, chosen codes,
    // description); the window fills it, the controls do not say it. Its
    // report and the detail view of its rows print it.
    QList<QStringList> criteria;

    // The range controls of a report window, by their names: the radio group
    // "RG_Range" and the serial boxes "R_F" and "R_T"; the period and the year
    // are the session's. A control the window lacks reads as empty.
    static ReportRange readFrom(const QWidget *window);
};

// The ledger's account lines at the left of its page header, read from the
// book row that opens each page: with a page per account every page names
// its own account.
struct LedgerHeadingRow {
    qint64 voucher = 0;
    int date = 0; // yyyymmdd
    QString general, generalName, subsidiary, subsidiaryName, subSubsidiary, subSubsidiaryName, detail, detailName;
    bool operator==(const LedgerHeadingRow &) const = default;
};

class LedgerHeading {
public:
    // The level of the book, as its type's caption names it.
    enum class Book { Journal, General, Subsidiary, SubSubsidiary, Detail, AccountAndDetail };
    Book book = Book::Journal;
    // The general, subsidiary, sub-subsidiary and detail code boxes hold a code.
    std::array<bool, 4> codeBoxes{};
    QString subSubsidiaryLabel, detailLabel; // the display labels of those levels

    // One call per printed row, in print order.
    void addRow(const LedgerHeadingRow &row);
    // The items of a page whose first row is `row`; `newPagePerGroup`: the
    // print manager's "a new page per group".
    QList<HeaderItem> itemsAt(int row, bool newPagePerGroup) const;
    QList<HeaderItem> items(const LedgerHeadingRow &row, bool newPagePerGroup) const;

private:
    QList<LedgerHeadingRow> m_distinct; // runs of equal rows are kept once
    std::vector<int> m_rowEntry;        // printed row -> entry of m_distinct
};

namespace reportheaders {

// The header lines of a report identifier for a range; identifiers without
// range lines give none.
QStringList rangeLines(const QString &reportId, const ReportRange &range);
// The items of the report's summary band: for the balance sheet its two
// side totals as its window shows them (the boxes "MaskEdit1" and
// "MaskEdit2"), taken now; none for other identifiers.
QStringList summaryItems(const QString &reportId, const QWidget *window);
// A print request whose header carries the range, taken now.
PrintRequest requestWithRange(const QString &reportId, const QString &title, const ReportRange &range);

// A ledger's title: "دفتر " + the caption of its book type.
QString ledgerTitle(const QString &bookCaption);
// The bands of a ledger print: the account lines and the band heights.
ReportBandEvents ledgerBands(LedgerHeading heading);

QString noticeTitle();
// The bands of a debit and credit notice: its date, addressee and sentence
// as the dialog holds them now, and the band heights.
ReportBandEvents noticeBands(const QString &date, const QString &addressee, const QString &sentence);

} // namespace reportheaders
