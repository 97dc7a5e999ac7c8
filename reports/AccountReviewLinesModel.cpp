/*
 * Serves the lines of one review level to a grid as a flat table. setLines borrows the caller's
 * vector, and rowCount, line and data read it in place, so the vector has to stay alive and
 * unchanged until setLines is called again. data finds the line first, then picks the code, the
 * name or the amount that amountOf gives for the column.
 */
#include "reports/AccountReviewLinesModel.h"

#include "data/fb/Decimal.h"

using namespace Qt::StringLiterals;

namespace {
// Listed in the order of the Field enum, like the captions in the constructor; a column moved in
// one has to move in all three.
const char *const Fields[] = {"Code", "Name", "SumBedh", "SumBest", "MBedh", "MBest"};
} // namespace

const QString AccountReviewLinesModel::AmountFormat = u" ###,###,###,###,###.##; "_s;

QString AccountReviewLinesModel::fieldName(int field) { return fieldAt(Fields, field); }

QString AccountReviewLinesModel::codeCaption(ReviewLevel level)
{
    switch (level) {
    case ReviewLevel::AccountType: return u"سرگروه"_s;
    case ReviewLevel::Group: return u"گروه حساب"_s;
    case ReviewLevel::General: return u"کد حساب کل"_s;
    case ReviewLevel::Subsidiary: return u"کد حساب معين"_s;
    case ReviewLevel::SubSubsidiary:
    case ReviewLevel::Detail: return u"کد"_s;
    }
    return u"کد"_s;
}

AccountReviewLinesModel::AccountReviewLinesModel(QObject *parent)
    : FieldColumnsModel(fieldList(Fields),
                        {u"کد"_s, u"شرح"_s, u"گردش بدهکار"_s, u"گردش بستانکار"_s, u"مانده بدهکار"_s,
                         u"مانده بستانکار"_s},
                        parent)
{
}

void AccountReviewLinesModel::setLines(const std::vector<AccountReviewLine> *lines, ReviewLevel level)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
    setCaption(Code, lines ? codeCaption(level) : u"کد"_s);
}

const AccountReviewLine *AccountReviewLinesModel::line(int row) const
{
    // The null test comes first, so an emptied model gives nullptr for row 0 as well as for -1.
    return m_lines && row >= 0 && row < int(m_lines->size()) ? &(*m_lines)[size_t(row)] : nullptr;
}

Money AccountReviewLinesModel::amountOf(const AccountReviewLine &l, int field)
{
    switch (field) {
    case SumBedh: return l.debit;
    case SumBest: return l.credit;
    case MBedh: return l.debitBalance();
    case MBest: return l.creditBalance();
    default: return {};
    }
}

int AccountReviewLinesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
}

QVariant AccountReviewLinesModel::data(const QModelIndex &index, int role) const
{
    const AccountReviewLine *l = index.isValid() ? line(index.row()) : nullptr;
    if (!l)
        return {};
    const int f = index.column();
    if (role == Qt::TextAlignmentRole)
        return cellAlignment(isAmount(f));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    switch (f) {
    case Code: return l->code;
    case Name: return l->name;
    default:
        if (!isAmount(f))
            return {};
        const Money m = amountOf(*l, f);
        // Display gets formatted text; the edit role keeps the number itself, so 12345 cents
        // becomes a decimal of scale 2, 123.45.
        return display ? QVariant(m.format(AmountFormat)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    }
}
