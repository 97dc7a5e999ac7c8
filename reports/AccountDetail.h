#pragma once
// The voucher rows behind a figure of a report: one line per voucher row of
// the voucher view (its selection is written over the view's columns under
// the alias "vs"), in fiscal year, serial and row order, with the running
// balance, the running currency balance and the running quantity.
//
// The lines are kept in a typed result table (a column of numbers per field,
// the texts in one buffer), not as a record of strings per line: a year's
// million lines stay small. The chart's names are not stored per line but
// looked up from the names read once per filling.
#include "accounts/LinkList.h"
#include "data/fb/Decimal.h"
#include "data/results/ResultTable.h"
#include "data/results/VoucherRowSource.h"
#include "shell/Money.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace fb {
class Attachment;
}

// One line as a record, made on demand from the table (see AccountDetail::line).
struct AccountDetailLine {
    int fyear = 0;
    qint64 shom = 0;
    int code = 0;
    qint64 satf = 0;
    int dat = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    QString shrh;
    Money bedh, best, mandeh;
    fb::Decimal vale, mandVale; // quantities, three decimals
    QString pcod;
    int pdat = 0;
    int srt = 0;
    QString mShrh, attr, grpdfName, grupName, kollName, kollFtype, moinName, tfslName, personName;
    int typz = 0;
    QString arzName;
    Money bedz, besz, mandehZ;
};

// What a report hands the detail view.
struct AccountDetailRequest {
    QString view = QStringLiteral("V_SANAD"); // V_SANAD, V_SANAD2 or V_SANAD3
    BoundCondition selection;                // over the alias "vs"
    bool allYears = false;
    bool currencyColumns = false;            // the currency columns are shown
    QString sumFormat = QStringLiteral(" ###,###,###,###,### ");
    QString balanceFormat = QStringLiteral(" ###,###,###,###,### ; (###,###,###,###,###) ; ");
    // The accounts the rows were chosen by (the account review's path: level,
    // codes, description), printed in the page header.
    QList<QStringList> criteria;
};

struct AccountDetailTotals {
    Money bedh, best, bedz, besz;
    fb::Decimal vale{0, 3};
};

// The chart's names of the lines, read once per filling.
struct AccountDetailNames {
    QHash<int, QString> groups, groupTypes, generals, generalKinds, currencies;
    QHash<int, int> typeOfGroup, groupOfGeneral;
    QHash<QPair<int, int>, QString> subsidiaries;
    std::map<std::tuple<int, int, qint64>, QString> subSubsidiaries;
    QHash<qint64, QString> details;
    // Cost centres by code: the short name (CNAM) and the name.
    QHash<qint64, QPair<QString, QString>> centres;

    QString subSubsidiary(int kcod, int mcod, qint64 tcod) const
    {
        const auto t = subSubsidiaries.find({kcod, mcod, tcod});
        return t == subSubsidiaries.end() ? QString() : t->second;
    }
};

class AccountDetail;

// The lines as a read-only sequence of records (for code that walks them).
class AccountDetailLines {
public:
    class const_iterator {
    public:
        using value_type = AccountDetailLine;
        using difference_type = std::ptrdiff_t;
        const_iterator(const AccountDetail *detail, size_t i) : m_detail(detail), m_i(i) {}
        AccountDetailLine operator*() const;
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator &o) const { return m_i != o.m_i; }

    private:
        const AccountDetail *m_detail;
        size_t m_i;
    };
    explicit AccountDetailLines(const AccountDetail *detail) : m_detail(detail) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    AccountDetailLine operator[](size_t i) const;
    AccountDetailLine front() const { return (*this)[0]; }
    AccountDetailLine back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {m_detail, 0}; }
    const_iterator end() const { return {m_detail, size()}; }

private:
    const AccountDetail *m_detail;
};

class AccountDetail {
public:
    // The columns of the lines' table, in this order.
    enum Column {
        Fyear, Shom, Code, Satf, Dat, Kcod, Mcod, Tcod, Bcod, Shrh, Bedh, Best, Vale, Pcod, Pdat, Srt, MShrh, Attr,
        Typz, Bedz, Besz, Mandeh, MandehZ, MandVale, Gsnd, ColumnCount
    };
    // The codes held beside the table for the print manager and the
    // spreadsheet (0 for none), kept in fewer bytes than the table's columns:
    // a year's million lines must stay small.
    enum Extra { Radf, Bcod2, Bcod3, Zcod, Zcod2, Zcod3, Syst, Sysc, Sysr, Sysp, ExtraCount };

    // Polled every 2000 lines read and every 500 lines of the running
    // columns; false stops the filling.
    using KeepGoing = std::function<bool()>;
    enum class Outcome { Done, Cancelled };

    // Reads every line, then writes the running columns. A cancel while
    // reading leaves no lines; while writing the running columns, it leaves
    // the later lines at 0. The totals stay as they were either way.
    Outcome fill(fb::Attachment &db, const AccountDetailRequest &request, const KeepGoing &keepGoing = {});
    // The running balances again over the lines in `order` (indexes into
    // lines(), e.g. the grid's sorted and filtered rows); the quantity stays.
    void recomputeRunning(const std::vector<int> &order);
    // Sums over the lines in `order`.
    AccountDetailTotals totalsOf(const std::vector<int> &order) const;

    int lineCount() const { return m_table->rowCount(); }
    AccountDetailLine line(int row) const;
    AccountDetailLines lines() const { return AccountDetailLines(this); }
    // Removes a line (the navigator's delete); the totals stay.
    void removeLine(int row);

    // One cell of a line: whole numbers (0 for NULL), amounts, the quantity
    // columns (Vale, MandVale: three decimals) and texts.
    qint64 number(int row, Column c) const { return m_table->intValue(row, c); }
    Money money(int row, Column c) const { return Money::fromCents(m_table->amountUnits(row, c)); }
    fb::Decimal quantity(int row, Column c) const { return m_table->amount(row, c); }
    QString text(int row, Column c) const { return m_table->text(row, c); }
    qint64 extra(int row, Extra e) const;
    // The voucher's kind (the header's FTYPE), kept once per voucher.
    QString voucherKind(int row) const { return m_kinds.value(int(number(row, Code))); }
    // The voucher view's RSIGN: the sign of the credit amount.
    int creditSign(int row) const
    {
        const qint64 c = money(row, Best).cents();
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    }
    const AccountDetailNames &names() const { return *m_names; }
    const AccountDetailTotals &totals() const { return m_totals; }
    const AccountDetailRequest &request() const { return m_request; }

    // The statement and, into `params`, its values (the company's one-year
    // limit last when it is set).
    static QString selectSql(const AccountDetailRequest &request, std::optional<qint64> activeYear,
                             QVariantList *params,
                             results::RowSourceOrder order = results::RowSourceOrder::RowsByAccount);

    AccountDetail();
    ~AccountDetail();

private:
    struct Extras;
    std::unique_ptr<results::ResultTable> m_table;
    std::unique_ptr<Extras> m_extras;
    QHash<int, QString> m_kinds;
    std::unique_ptr<AccountDetailNames> m_names;
    AccountDetailTotals m_totals;
    AccountDetailRequest m_request;
};
