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
                                  "BEDZ", "BESZ", "MANDEHZ"};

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
    auto &lines = m_detail.lines();
    if (row < 0 || row >= int(lines.size()))
        return;
    beginRemoveRows({}, row, row);
    lines.erase(lines.begin() + row);
    endRemoveRows();
}

int AccountDetailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_detail.lines().size());
}


QVariant AccountDetailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_detail.lines().size()))
        return {};
    const AccountDetailLine &l = m_detail.lines()[size_t(index.row())];
    const int f = index.column();
    const bool amount = f == BEDH || f == BEST || f == MANDEH || f == VALE || f == MANDVALE || f == BEDZ
        || f == BESZ || f == MANDEHZ;
    if (role == Qt::TextAlignmentRole)
        return amount ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    const auto money = [&](Money m, const QString &format) {
        return display ? QVariant(m.format(format)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    };
    const auto qty = [&](const fb::Decimal &d) {
        return display ? QVariant(FormatScaledNumber(d.value, d.scale, QuantityFormat)) : QVariant::fromValue(d);
    };
    switch (f) {
    case FYEAR: return l.fyear;
    case SHOM: return l.shom;
    case CODE: return l.code;
    case SATF: return whole(l.satf);
    case DAT: return display ? QVariant(DateText(l.dat)) : QVariant(l.dat);
    case KCOD: return l.kcod;
    case MCOD: return l.mcod;
    case TCOD: return whole(l.tcod);
    case BCOD: return whole(l.bcod);
    case SHRH: return l.shrh;
    case BEDH: return money(l.bedh, AmountFormat);
    case BEST: return money(l.best, AmountFormat);
    case MANDEH: return money(l.mandeh, BalanceFormat);
    case VALE: return qty(l.vale);
    case MANDVALE: return qty(l.mandVale);
    case PCOD: return l.pcod;
    case PDAT: return display ? QVariant(DateText(l.pdat)) : whole(l.pdat);
    case SRT: return l.srt;
    case M_SHRH: return l.mShrh;
    case ATTR: return l.attr;
    case GRPDF_NAME: return l.grpdfName;
    case GRUP_NAME: return l.grupName;
    case KOLL_NAME: return l.kollName;
    case KOLL_FTYPE: return l.kollFtype;
    case MOIN_NAME: return l.moinName;
    case TFSL_NAME: return l.tfslName;
    case PERSON_NAME: return l.personName;
    case TYPZ: return whole(l.typz);
    case ARZNAME: return l.arzName;
    case BEDZ: return money(l.bedz, CurrencyFormat);
    case BESZ: return money(l.besz, CurrencyFormat);
    case MANDEHZ: return money(l.mandehZ, CurrencyFormat);
    default: return {};
    }
}
