#pragma once
// A company open in the data module with the voucher rules installed, a small
// chart of accounts whose subsidiary accounts carry each entry flag, and the
// message dialog answered by the test: every message is recorded, questions
// take the queued answers (Yes when none is queued).
#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "tests/common/CompanyFixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>

namespace testsupport {

// Subsidiary accounts of general account 1101 and what each demands.
enum ChartMoin : int {
    Free = 1,          // no flag
    NeedsDetail = 2,   // HASBCOD Y, linked to detail kind 1
    NoDetail = 3,      // HASBCOD X
    NeedsTfsl = 4,     // HASTFSL Y (sub-subsidiary 100 exists)
    NoTfsl = 5,        // HASTFSL X
    NeedsPcod = 6,     // HASCODEPEIGIRI Y
    NoPcod = 7,        // HASCODEPEIGIRI X
    NeedsPdat = 8,     // HASDATEPEIGIRI Y
    NoPdat = 9,        // HASDATEPEIGIRI X
    Group3 = 10,       // GSND 3
    Unlinked = 11,     // detail allowed, no link list
};
// Detail accounts: 500 of kind 1, 600 of kind 2, 700 of kind 1 in voucher group 5.
// General account 2101 belongs to voucher group 2; 1102 is the credit side.
// Sub-subsidiaries: 1101.4.100, 1101.5.100; 1101.1.200 (own flags: detail required);
// 1101.1.300 in voucher group 4.

class VoucherBench {
public:
    VoucherBench();
    ~VoucherBench();

    DataModule &dm() { return company.dm(); }
    voucher::VoucherRules &rules() { return *rules_; }

    // Sets a COMPANY switch ("Y"/"N") in the database and in the open table.
    void setCompany(const QString &column, const QString &value);

    // A new voucher header in insert state, dated `date`; returns its CODE.
    int newVoucher(int date = 14030510, int gsnd = 0);
    struct Row {
        int kcod = 1101;
        int mcod = Free;
        QString debit;
        QString credit;
        qint64 tcod = 0;
        qint64 bcod = 0;
        QString pcod;
        int pdat = 0;
        bool rawAmounts = false; // write BEDH / BEST directly instead of typing them
    };
    // Appends a row, fills it (amounts through the amount entry) and posts it;
    // false when the row check refused it (the row stays in edit).
    bool addRow(const Row &row);
    // A balanced pair of rows: debit on 1101.1, credit on 1102.1.
    void addPair(const QString &amount);
    // Posts the header: true when the voucher was saved (header browsing).
    bool save();

    int countOf(const QString &sql, const QVariantList &params = {});
    QVariant valueOf(const QString &sql, const QVariantList &params = {});

    QStringList messages;     // every message shown, in order
    std::deque<int> answers;  // answers to the next questions

    OpenCompany company;

private:
    void seedChart();
    voucher::VoucherRules *rules_ = nullptr;
};

} // namespace testsupport
