/*
 * Turns chosen rows of a ledger book into the table and opening sentence of a notice to an account
 * holder. The constructor sets up the columns once; fill replaces the rows on each call and
 * returns the sentence, worded by which sides have amounts. addressee separately picks the name to
 * write to.
 */
#include "reports/BalanceNotice.h"

#include "reports/LedgerBook.h"

using namespace Qt::StringLiterals;
using results::ColumnKind;

QString BalanceNotice::noSelectionText()
{
    return u"قبل از صدور اعلاميه لازمست رديفهاي مورد نظر انتخاب شوند، براي انتخاب رديفها از کليد Shift و موشواره استفاده نمائيد"_s;
}

BalanceNotice::BalanceNotice()
{
    m_radif = m_lines.addColumn(u"Radif"_s, ColumnKind::Integer, u"رديف"_s);
    m_dat = m_lines.addColumn(u"Dat"_s, ColumnKind::Date, u"تاريخ"_s);
    m_shom = m_lines.addColumn(u"Shom"_s, ColumnKind::Integer, u"سند"_s);
    m_sharh = m_lines.addColumn(u"Sharh"_s, ColumnKind::Text, u"شرح"_s);
    m_debit = m_lines.addAmountColumn(u"DaBedh"_s, u"بدهكار"_s);
    m_credit = m_lines.addAmountColumn(u"DaBest"_s, u"بستانكار"_s);
    m_balance = m_lines.addAmountColumn(u"Damandeh"_s, u"مانده"_s);
}

// The rows are taken in the order given and numbered from 1, whatever numbers they have in the
// book. Cells that are null in the book are not set here.
QString BalanceNotice::fill(const LedgerBook &book, const std::vector<int> &rows)
{
    results::ResultTableUpdate update(m_lines);
    m_lines.clear();
    const auto &t = book.table();
    const auto &c = book.columns();
    qint64 balance = 0;
    bool debits = false, credits = false;
    for (int r : rows) {
        const int line = m_lines.appendRow();
        m_lines.setInt(line, m_radif, line + 1);
        if (!t.isNull(r, c.dat))
            m_lines.setDate(line, m_dat, t.date(r, c.dat));
        if (!t.isNull(r, c.shom))
            m_lines.setInt(line, m_shom, t.intValue(r, c.shom));
        m_lines.setText(line, m_sharh, t.text(r, c.sharh));
        if (!t.isNull(r, c.daBedh))
            m_lines.setAmount(line, m_debit, t.amount(r, c.daBedh));
        if (!t.isNull(r, c.daBest))
            m_lines.setAmount(line, m_credit, t.amount(r, c.daBest));
        // The balance starts from zero at the first chosen row and ignores what the book carried
        // before it: a debit of 500 followed by a credit of 200 gives 500, then 300.
        balance += m_lines.amountUnits(line, m_debit) - m_lines.amountUnits(line, m_credit);
        m_lines.setAmountUnits(line, m_balance, balance);
        debits = debits || m_lines.amountUnits(line, m_debit) > 0;
        credits = credits || m_lines.amountUnits(line, m_credit) > 0;
    }
    // No sentence if no row has an amount above zero, which includes an empty choice; the table is
    // filled all the same.
    if (!debits && !credits)
        return {};
    // Singular or plural goes by the number of rows, not by how many amounts they hold.
    const QString word = rows.size() == 1 ? u"مبلغ"_s : u"مبالغ"_s;
    const QString tail = debits && credits ? u" زير به حساب بدهکاري و بستانکاري شما منظور گرديد."_s
                         : debits          ? u" زير به حساب بدهکاري شما منظور گرديد."_s
                                           : u" زير به حساب بستانکاري شما منظور گرديد."_s;
    return u"با احترام، "_s + word + tail;
}

QString BalanceNotice::addressee(const QStringList &codeBoxes, const QStringList &names)
{
    // Searches from the deepest level up, within the shorter of the two lists. Boxes "10", "05"
    // and one of only spaces give the second name. If either list is empty the index starts at -1
    // and the loop is skipped.
    for (qsizetype level = std::min(codeBoxes.size(), names.size()) - 1; level >= 0; --level)
        if (!codeBoxes[level].trimmed().isEmpty())
            return names[level];
    return {};
}
