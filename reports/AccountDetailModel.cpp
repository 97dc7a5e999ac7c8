/*
 * Presents the lines of an account detail as a flat, read-only grid, working out every cell on
 * request and keeping no copy. One name table fixes the column order, and a second gives each
 * field a title per view, which also decides whether that view holds the field. The constructor
 * turns these into captions for the base class. From then on data() reads numbers and texts
 * straight from the detail's table and looks names up by code in the detail's name maps. Because
 * the rows are live, a change to the detail has to be announced to attached views, through
 * removeLine() or a refresh() afterwards.
 */
#include "reports/AccountDetailModel.h"


#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Indexed by AccountDetailModel::Field, so the order here must be that of the enum. A new field
// goes into both at the same position, and into Titles, or neither view will hold it.
const char *const FieldNames[] = {"FYEAR", "SHOM", "CODE", "SATF", "DAT", "KCOD", "MCOD", "TCOD", "BCOD",
                                  "SHRH", "BEDH", "BEST", "MANDEH", "VALE", "MANDVALE", "PCOD", "PDAT",
                                  "SRT", "M_SHRH", "ATTR", "GRPDF_NAME", "GRUP_NAME", "KOLL_NAME",
                                  "KOLL_FTYPE", "MOIN_NAME", "TFSL_NAME", "PERSON_NAME", "TYPZ", "ARZNAME",
                                  "BEDZ", "BESZ", "MANDEHZ", "GSND", "ZCOD", "BCOD2", "BCOD3", "MRKZ_CNAM",
                                  "MRKZ2_CNAM", "MRKZ3_CNAM", "PERSON2_NAME", "PERSON3_NAME", "FTYPE", "RADF",
                                  "MRKZ_NAME", "MRKZ2_NAME", "MRKZ3_NAME", "GRUP", "GRUPDEF", "SYST", "SYSC",
                                  "SYSR", "RSIGN", "SYSP"};

// These formats apply to the display role only; the edit role hands out the number itself.
const QString AmountFormat = u" ###,###,###,###,###.##;0; "_s;
const QString BalanceFormat = u" ###,###,###,###,###.##;( ###,###,###,###,###.##);  "_s;
const QString QuantityFormat = u"###,###,###,###.###;(###,###,###,###.###); "_s;
const QString CurrencyFormat = u" ###,###,###,###.###;0; "_s;

// Turns 0 into an empty variant, so that a code that is not set shows as a blank cell and not as
// "0".
QVariant whole(qint64 v) { return v ? QVariant(v) : QVariant(); }

// A field's title in each view; a null title: the view does not hold the
// field; an empty one: it holds it under its own name.
struct FieldTitles {
    // Matched by its text against FieldNames, so the order of the rows in Titles is free.
    const char *field;
    const char16_t *running; // View_DetailC
    const char16_t *rows;    // ViewDetailC
};
// The two differ by pointer, not by text: only null means "not held". SYST in the Rows view is
// Untitled, so holds() is true for it and its caption is "SYST".
constexpr const char16_t *NotHeld = nullptr;
constexpr const char16_t *Untitled = u"";

const FieldTitles Titles[] = {
    {"SHOM", u"شمارة", u"شمارة"},
    {"CODE", u"کدمطلق", u"کدمطلق"},
    {"DAT", u"تاريخ", u"تاريخ"},
    {"KCOD", u"كل", u"كل"},
    {"MCOD", u"معين", u"معين"},
    {"TCOD", u"جزء معين", u"جزء معين"},
    {"ZCOD", u"مركز", u"مركز"},
    {"SHRH", u"شرح", u"شرح"},
    {"BEDH", u"بدهكار", u"بدهكار"},
    {"BEST", u"بستانكار", u"بستانكار"},
    {"MANDEH", u"مانده", NotHeld},
    {"VALE", u"مقدار", u"مقدار"},
    {"MANDVALE", u"مانده مقدار", NotHeld},
    {"BCOD", u"تفصيلي", u"تفصيلي"},
    {"BCOD2", u"تفصیلی2", u"تفصیلی2"},
    {"BCOD3", u"تفصیلی3", u"تفصیلی3"},
    {"PCOD", u"کدپيگيري", u"کدپيگيري"},
    {"PDAT", u"تاریخ پیگیری", u"تاریخ پیگیری"},
    {"MRKZ_CNAM", u"س ش 1", u"س ش 1"},
    {"MRKZ2_CNAM", u"س ش 2", u"س ش 2"},
    {"MRKZ3_CNAM", u"س ش 3", u"س ش 3"},
    {"TYPZ", u"نوع ارز", u"کد ارز"},
    {"BEDZ", u"بدهکار ارزي", u"بدهکار ارزی"},
    {"BESZ", u"بسنانکارارزي", u"بستانکار ارزی"},
    {"ARZNAME", u"نام ارز", u"نام ارز"},
    {"MANDEHZ", u"مانده(ارزي)", NotHeld},
    {"SATF", u"عطف", u"عطف"},
    {"SRT", u"رديف", u"سورت"},
    {"FYEAR", u"سال", u"سال"},
    {"M_SHRH", u"شرح خلاصه", u"شرح خلاصه"},
    {"ATTR", u"وضعيت", u"وضعيت"},
    {"GRPDF_NAME", u"نام حساب اصلي", u"نام سرگروه"},
    {"GRUP_NAME", u"نام گروه", u"نام گروه"},
    {"KOLL_NAME", u"نام كل", u"نام كل"},
    {"MOIN_NAME", u"نام معين", u"نام معين"},
    {"TFSL_NAME", u"نام جزء", u"نام جزء"},
    {"PERSON_NAME", u"نام تفصيلي", u"نام تفصيلي"},
    {"PERSON2_NAME", u"نام تفصیلی2", u"نام تفصیلی2"},
    {"PERSON3_NAME", u"نام تفصیلی3", u"نام تفصیلی3"},
    {"FTYPE", u"نوع سند", NotHeld},
    {"RADF", u"ردیف", u"ردیف سند"},
    {"MRKZ_NAME", u"نام س ش 1", u"نام س ش 1"},
    {"MRKZ2_NAME", u"نام س ش 2", u"نام س ش 2"},
    {"MRKZ3_NAME", u"نام س ش 3", u"نام س ش 3"},
    {"GRUP", u"گروه", u"گروه"},
    {"GRUPDEF", u"سرگروه", u"سرگروه"},
    {"KOLL_FTYPE", u"ماهيت حساب", u"ماهيت حساب"},
    {"SYST", u"کدسیستم", Untitled},
    {"SYSC", u"کدارتباط", Untitled},
    {"SYSR", u"ردیف ارتباط", Untitled},
    {"RSIGN", u"علامت", NotHeld},
    {"SYSP", u"ردیف 2 مرجه", Untitled},
    {"GSND", NotHeld, u"گروه سند"},
};

// The range check comes first because the field indexes FieldNames. Null comes back for a field
// out of range or without a row in Titles, and titleIn() passes both on as NotHeld.
const FieldTitles *titlesOf(int field)
{
    if (field < 0 || field >= AccountDetailModel::FieldCount)
        return nullptr;
    const QLatin1String name(FieldNames[field]);
    for (const FieldTitles &t : Titles)
        if (name == QLatin1String(t.field))
            return &t;
    return nullptr;
}

const char16_t *titleIn(AccountDetailModel::View view, int field)
{
    const FieldTitles *t = titlesOf(field);
    return !t ? NotHeld : view == AccountDetailModel::View::Running ? t->running : t->rows;
}

// Gives one caption per field in enum order, never skipping one, so that captions and field names
// stay parallel. MANDEH in the Rows view is not held and borrows the title of the Running view;
// GSND borrows the other way round.
QStringList captions(AccountDetailModel::View view)
{
    QStringList out;
    for (int f = 0; f < AccountDetailModel::FieldCount; ++f) {
        const char16_t *title = titleIn(view, f);
        // A field the view does not hold keeps the other view's title (its column stays hidden).
        if (!title)
            title = titleIn(view == AccountDetailModel::View::Running ? AccountDetailModel::View::Rows
                                                                         : AccountDetailModel::View::Running, f);
        const QString text = title ? QString::fromUtf16(title) : QString();
        // Reached with an empty text for an Untitled field, which was not null above and so did
        // not borrow the other view's title.
        out << (text.isEmpty() ? QString::fromLatin1(FieldNames[f]) : text);
    }
    return out;
}

} // namespace

// Splits the digits of the integer: 14030215 gives 1403, then 140302 % 100 = 2, then 15, padded to
// "1403/02/15". Negative values are blank like 0. The parts are not checked against a calendar.
QString DateText(int d)
{
    if (d <= 0)
        return {};
    return u"%1/%2/%3"_s.arg(d / 10000, 4, 10, QChar(u'0')).arg(d / 100 % 100, 2, 10, QChar(u'0')).arg(d % 100, 2, 10, QChar(u'0'));
}

// Catches a name added or dropped on one side only. Two names swapped still compile and would put
// captions on the wrong columns.
static_assert(std::size(FieldNames) == AccountDetailModel::FieldCount);

QString AccountDetailModel::fieldName(int field) { return fieldAt(FieldNames, field); }

// False as well for a field number out of range, since titleIn() then finds no title.
bool AccountDetailModel::holds(View view, int field) { return titleIn(view, field) != NotHeld; }

// Both conditions matter: MANDEH lies before GSND but is left out of the Rows view, while ZCOD is
// held by both views and still starts outside the grid.
bool AccountDetailModel::inGridAtStart(View view, int field)
{
    // The columns from the voucher group on are held for printing only.
    return field < GSND && holds(view, field);
}

// The view only selects the captions and is not stored, so data() answers for every field in
// either view and callers ask holds() which ones to offer. The detail is kept by reference and
// must outlive the model.
AccountDetailModel::AccountDetailModel(AccountDetail &detail, View view, QObject *parent)
    : FieldColumnsModel(fieldList(FieldNames), captions(view), parent),
      m_detail(detail)
{
}

// Changes no data itself. It makes attached views drop their indexes and read everything again, as
// is needed after the detail was filled or its running balances were recomputed directly.
void AccountDetailModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void AccountDetailModel::removeLine(int row)
{
    if (row < 0 || row >= m_detail.lineCount())
        return;
    // The removal must sit between the begin and end calls, because rowCount() reads the live line
    // count and views expect it to change exactly there.
    beginRemoveRows({}, row, row);
    m_detail.removeLine(row);
    endRemoveRows();
}

int AccountDetailModel::rowCount(const QModelIndex &parent) const
{
    // A line has no children, so any valid parent has 0 rows.
    return parent.isValid() ? 0 : m_detail.lineCount();
}


QVariant AccountDetailModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the live count, so an index kept from before the lines shrank
    // yields an empty value. An unknown column ends in the default case below.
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
    // Shown as formatted text, but handed out for editing as a number with two decimals: 12345
    // cents become Decimal(12345, 2), that is 123.45. Sorting by the edit role therefore compares
    // amounts, not texts.
    const auto money = [&](AccountDetail::Column c, const QString &format) {
        const Money m = d.money(row, c);
        return display ? QVariant(m.format(format)) : QVariant::fromValue(fb::Decimal(m.cents(), 2));
    };
    // Like money, but the value keeps its own scale, which is passed to the formatter together
    // with the unscaled number.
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
    // Fields passed through whole() are blank at 0; those returned directly, such as KCOD or SRT,
    // show the 0.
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
        // Unlike DAT, whose edit value stays 0, a missing date here is empty in both roles.
        return display ? QVariant(DateText(date(AccountDetail::Pdat))) : whole(d.number(row, AccountDetail::Pdat));
    case SRT: return code(AccountDetail::Srt);
    case M_SHRH: return d.text(row, AccountDetail::MShrh);
    case ATTR: return d.text(row, AccountDetail::Attr);
    // Goes from the general account to its group, then to the group's type, then to the name. A
    // missing link yields 0, which is looked up in the next map and normally ends in an empty
    // text.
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
    case ZCOD: return whole(d.extra(row, AccountDetail::Zcod));
    case BCOD2: return whole(d.extra(row, AccountDetail::Bcod2));
    case BCOD3: return whole(d.extra(row, AccountDetail::Bcod3));
    // Of each centre's pair, first is the short name and second the full name. The second and
    // third centre codes are read only for these names and have no code column of their own.
    case MRKZ_CNAM: return n.centres.value(d.extra(row, AccountDetail::Zcod)).first;
    case MRKZ2_CNAM: return n.centres.value(d.extra(row, AccountDetail::Zcod2)).first;
    case MRKZ3_CNAM: return n.centres.value(d.extra(row, AccountDetail::Zcod3)).first;
    case MRKZ_NAME: return n.centres.value(d.extra(row, AccountDetail::Zcod)).second;
    case MRKZ2_NAME: return n.centres.value(d.extra(row, AccountDetail::Zcod2)).second;
    case MRKZ3_NAME: return n.centres.value(d.extra(row, AccountDetail::Zcod3)).second;
    case PERSON2_NAME: return n.details.value(d.extra(row, AccountDetail::Bcod2));
    case PERSON3_NAME: return n.details.value(d.extra(row, AccountDetail::Bcod3));
    case FTYPE: return d.voucherKind(row);
    case RADF: return whole(d.extra(row, AccountDetail::Radf));
    case GRUP: return whole(n.groupOfGeneral.value(code(AccountDetail::Kcod)));
    case GRUPDEF: return whole(n.typeOfGroup.value(n.groupOfGeneral.value(code(AccountDetail::Kcod))));
    case SYST: return whole(d.extra(row, AccountDetail::Syst));
    case SYSC: return whole(d.extra(row, AccountDetail::Sysc));
    case SYSR: return whole(d.extra(row, AccountDetail::Sysr));
    // Returned without whole(), so a line with no credit shows 0 here.
    case RSIGN: return d.creditSign(row);
    case SYSP: return whole(d.extra(row, AccountDetail::Sysp));
    default: return {};
    }
}
