#include "reports/AccountDetailModel.h"

#include "data/results/VoucherViewCaptions.h"

#include <QHash>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const char *const FieldNames[] = {"FYEAR", "SHOM", "CODE", "SATF", "DAT", "KCOD", "MCOD", "TCOD", "BCOD",
                                  "SHRH", "BEDH", "BEST", "MANDEH", "VALE", "MANDVALE", "PCOD", "PDAT",
                                  "SRT", "M_SHRH", "ATTR", "GRPDF_NAME", "GRUP_NAME", "KOLL_NAME",
                                  "KOLL_FTYPE", "MOIN_NAME", "TFSL_NAME", "PERSON_NAME", "TYPZ", "ARZNAME",
                                  "BEDZ", "BESZ", "MANDEHZ", "GSND"};

const QString AmountFormat = u" ###,###,###,###,###.##;0; "_s;
const QString BalanceFormat = u" ###,###,###,###,###.##;( ###,###,###,###,###.##);  "_s;
const QString QuantityFormat = u"###,###,###,###.###;(###,###,###,###.###); "_s;
const QString CurrencyFormat = u" ###,###,###,###.###;0; "_s;

QVariant whole(qint64 v) { return v ? QVariant(v) : QVariant(); }

// The voucher view's captions, and those of the running balances.
QStringList captions()
{
    const QHash<QString, QString> balances = {
        {u"MANDEH"_s, u"مانده"_s}, {u"MANDVALE"_s, u"مانده مقدار"_s}, {u"MANDEHZ"_s, u"مانده(ارزي)"_s}};
    QStringList out;
    for (const char *name : FieldNames) {
        const QString field = QString::fromLatin1(name);
        out << balances.value(field, VoucherViewCaption(field));
    }
    return out;
}

} // namespace

QString DateText(int d)
{
    if (d <= 0)
        return {};
    return u"%1/%2/%3"_s.arg(d / 10000, 4, 10, QChar(u'0')).arg(d / 100 % 100, 2, 10, QChar(u'0')).arg(d % 100, 2, 10, QChar(u'0'));
}

static_assert(std::size(FieldNames) == AccountDetailModel::FieldCount);

QString AccountDetailModel::fieldName(int field) { return fieldAt(FieldNames, field); }

AccountDetailModel::AccountDetailModel(AccountDetail &detail, QObject *parent)
    : FieldColumnsModel(fieldList(FieldNames), captions(), parent),
      m_detail(detail)
{
}

void AccountDetailModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void AccountDetailModel::removeLine(int row)
{
    if (row < 0 || row >= m_detail.lineCount())
        return;
    beginRemoveRows({}, row, row);
    m_detail.removeLine(row);
    endRemoveRows();
}

int AccountDetailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_detail.lineCount();
}


QVariant AccountDetailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_detail.lineCount())
        return {};
    // Cells are read from the detail's table one at a time: a sort of the
    // grid asks for one column of every line.
    const int row = index.row();
    const AccountDetail &d = m_detail;
    const int f = index.column();
    const bool amount = f == BEDH || f == BEST || f == MANDEH || f == VALE || f == MANDVALE || f == BEDZ
        || f == BESZ || f == MANDEHZ;
    if (role == Qt::TextAlignmentRole)
        return amount ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    const auto money = [&](AccountDetail::Column c, const QString &format) {
        const Money m = d.money(row, c);
        return display ? QVariant(m.format(format)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    };
    const auto qty = [&](AccountDetail::Column c) {
        const fb::Decimal q = d.quantity(row, c);
        return display ? QVariant(FormatScaledNumber(q.value, q.scale, QuantityFormat)) : QVariant::fromValue(q);
    };
    const auto date = [&](AccountDetail::Column c) { return int(d.number(row, c)); };
    const auto code = [&](AccountDetail::Column c) { return int(d.number(row, c)); };
    const AccountDetailNames &n = d.names();
    switch (f) {
    case FYEAR: return code(AccountDetail::Fyear);
    case SHOM: return d.number(row, AccountDetail::Shom);
    case CODE: return code(AccountDetail::Code);
    case SATF: return whole(d.number(row, AccountDetail::Satf));
    case DAT: return display ? QVariant(DateText(date(AccountDetail::Dat))) : QVariant(date(AccountDetail::Dat));
    case KCOD: return code(AccountDetail::Kcod);
    case MCOD: return code(AccountDetail::Mcod);
    case TCOD: return whole(d.number(row, AccountDetail::Tcod));
    case BCOD: return whole(d.number(row, AccountDetail::Bcod));
    case SHRH: return d.text(row, AccountDetail::Shrh);
    case BEDH: return money(AccountDetail::Bedh, AmountFormat);
    case BEST: return money(AccountDetail::Best, AmountFormat);
    case MANDEH: return money(AccountDetail::Mandeh, BalanceFormat);
    case VALE: return qty(AccountDetail::Vale);
    case MANDVALE: return qty(AccountDetail::MandVale);
    case PCOD: return d.text(row, AccountDetail::Pcod);
    case PDAT:
        return display ? QVariant(DateText(date(AccountDetail::Pdat))) : whole(d.number(row, AccountDetail::Pdat));
    case SRT: return code(AccountDetail::Srt);
    case M_SHRH: return d.text(row, AccountDetail::MShrh);
    case ATTR: return d.text(row, AccountDetail::Attr);
    case GRPDF_NAME: return n.groupTypes.value(n.typeOfGroup.value(n.groupOfGeneral.value(code(AccountDetail::Kcod))));
    case GRUP_NAME: return n.groups.value(n.groupOfGeneral.value(code(AccountDetail::Kcod)));
    case KOLL_NAME: return n.generals.value(code(AccountDetail::Kcod));
    case KOLL_FTYPE: return n.generalKinds.value(code(AccountDetail::Kcod));
    case MOIN_NAME: return n.subsidiaries.value({code(AccountDetail::Kcod), code(AccountDetail::Mcod)});
    case TFSL_NAME:
        return n.subSubsidiary(code(AccountDetail::Kcod), code(AccountDetail::Mcod), d.number(row, AccountDetail::Tcod));
    case PERSON_NAME: return n.details.value(d.number(row, AccountDetail::Bcod));
    case TYPZ: return whole(d.number(row, AccountDetail::Typz));
    case ARZNAME: return n.currencies.value(code(AccountDetail::Typz));
    case BEDZ: return money(AccountDetail::Bedz, CurrencyFormat);
    case BESZ: return money(AccountDetail::Besz, CurrencyFormat);
    case MANDEHZ: return money(AccountDetail::MandehZ, CurrencyFormat);
    case GSND: return whole(d.number(row, AccountDetail::Gsnd));
    default: return {};
    }
}
