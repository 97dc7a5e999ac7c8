/*
 * Builds the books of account, journals and ledgers, from voucher rows. The user's choice is
 * checked, turned into bound SQL conditions for the period and for the time before it, and made
 * into two queries: the opening sums and the book's rows. A writer takes the streamed rows in
 * order, keeps running balances as whole units, and appends the table's rows with their openings,
 * separators and headings. The level list of a book type ties these steps together, because
 * grouping, sorting and the key that joins an opening to its account all come from it. The
 * remaining functions edit cells, renew balances after the view changes, and look up or step
 * through account codes in the chart.
 */
#include "reports/LedgerBook.h"

#include "data/DbErrorMessages.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/results/VoucherRowSource.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"
#include "shell/Digits.h"
#include "shell/PersianDate.h"
#include "shell/EventGuard.h"

#include <QHash>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;
using results::ColumnKind;

namespace {

// journalRow stores this text as the description of an opening voucher, and voucherHeader compares
// against it to pick the opening phrase, so both must use this constant.
const QString OpeningBalanceText = u"تراز افتتاحيه"_s;
const QString Indent = QString(10, u' ');
constexpr int MoneyScale = 2;    // BEDH, BEST, BEDZ, BESZ
constexpr int QuantityScale = 3; // VALE

// The code columns of the voucher view and their names, in level order.
enum Level { K = 0, M, T, B };
// A null sub-subsidiary or detail code reads as 0 here, so rows with null and rows with 0 fall
// into one group and one key. The same text is used in Select, Group By and Order By, which keeps
// a grouped query valid.
const char *const CodeExpr[4] = {"vs.KCOD", "vs.MCOD", "Cast(Coalesce(vs.TCOD, 0) As BigInt)",
                                 "Cast(Coalesce(vs.BCOD, 0) As BigInt)"};
// These aliases are also the names by which StreamColumns and fill find the columns again, and
// their order must stay that of Level.
const char *const CodeAlias[4] = {"KCOD", "MCOD", "TCOD", "BCOD"};
const char *const NameAlias[4] = {"KOLL_NAME", "MOIN_NAME", "TFSL_NAME", "PERSON_NAME"};

// The levels a book is keyed by (journals: the levels they show).
std::vector<Level> bookLevels(LedgerBookType type)
{
    // The detail book is keyed by the detail code alone, so one person's rows from different
    // accounts share one running balance; the account-and-detail book puts the three account codes
    // before it and keeps a balance for each combination.
    switch (type) {
    case LedgerBookType::Journal:
    case LedgerBookType::General:
        return {K};
    case LedgerBookType::JournalBySubsidiary:
    case LedgerBookType::Subsidiary:
        return {K, M};
    case LedgerBookType::SubSubsidiary:
        return {K, M, T};
    case LedgerBookType::Detail:
        return {B};
    case LedgerBookType::AccountAndDetail:
        return {K, M, T, B};
    }
    return {};
}

struct SelectItem {
    QString expr;
    QString alias;
};

QString selectText(const std::vector<SelectItem> &items)
{
    QStringList parts;
    for (const SelectItem &i : items)
        parts << (i.expr == i.alias ? i.expr : i.expr + u" As "_s + i.alias);
    return parts.join(u", "_s);
}

SelectItem codeItem(Level l) { return {QString::fromLatin1(CodeExpr[l]), QString::fromLatin1(CodeAlias[l])}; }
SelectItem nameItem(Level l)
{
    return {u"vs."_s + QString::fromLatin1(NameAlias[l]), QString::fromLatin1(NameAlias[l])};
}

// Three outcomes: nothing for a blank box, -1 for text that is no code, or the code. " 45 " gives
// 45, "12a" and "-3" give -1, and so does a number above ten digits. Callers must tell the blank
// from the -1.
std::optional<qint64> codeNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0 || v > 9999999999LL)
        return -1;
    return v;
}

// A blank text fails the conversion and so counts as not filled; on false, value is left as it
// was. The minimum decides whether zero counts: with 1, "0" is not filled, with 0 it is.
bool filledNumber(const QString &text, qint64 minimum, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < minimum)
        return false;
    *value = v;
    return true;
}

// The rows a book reads under a condition. One account's book (the general
// account's code box filled) starts from the rows by the account's index and
// joins each row's header and names by key; walking the year's headers would
// read every row of the year for it. Other books read the voucher view.
// The opening sums need no names.
QString bookSource(const BoundCondition &condition, bool withNames, results::RowSourceOrder order)
{
    if (!results::conditionNamesAccount(condition.text))
        return u"V_SANAD vs"_s;
    return results::voucherRowSource(condition.text, false, false, order, withNames);
}

} // namespace

namespace ledgerbook {

bool isJournal(LedgerBookType type)
{
    return type == LedgerBookType::Journal || type == LedgerBookType::JournalBySubsidiary;
}

// The last two kinds of text are made from the caller's labels, so typeFromItemText must be given
// the same labels to turn an item back into its type.
QStringList bookItemTexts(bool subSubsidiaryActive, bool detailActive, const QString &subSubsidiaryLabel,
                          const QString &detailLabel)
{
    QStringList items{u"روزنامه"_s, u"روزنامه معين"_s, u"کل"_s, u"معين"_s};
    if (subSubsidiaryActive)
        items << subSubsidiaryLabel;
    if (detailActive)
        items << detailLabel << u"حساب، "_s + detailLabel;
    return items;
}

// The fixed texts are compared first, so a label with the same wording as one of them would give
// the fixed type. A text that matches nothing gives no type.
std::optional<LedgerBookType> typeFromItemText(const QString &text, const QString &subSubsidiaryLabel,
                                               const QString &detailLabel)
{
    if (text == u"روزنامه"_s)
        return LedgerBookType::Journal;
    if (text == u"روزنامه معين"_s)
        return LedgerBookType::JournalBySubsidiary;
    if (text == u"کل"_s)
        return LedgerBookType::General;
    if (text == u"معين"_s)
        return LedgerBookType::Subsidiary;
    if (text == subSubsidiaryLabel)
        return LedgerBookType::SubSubsidiary;
    if (text == detailLabel)
        return LedgerBookType::Detail;
    if (text == u"حساب، "_s + detailLabel)
        return LedgerBookType::AccountAndDetail;
    return std::nullopt;
}

// The four places follow the order of Level: general, subsidiary, sub-subsidiary, detail. The
// general and subsidiary books leave the detail box on, so they can be narrowed to one detail code
// although it is not part of their key.
std::array<bool, 4> enabledCodeBoxes(LedgerBookType type)
{
    switch (type) {
    case LedgerBookType::Journal:
    case LedgerBookType::JournalBySubsidiary:
        return {false, false, false, false};
    case LedgerBookType::General:
        return {true, false, false, true};
    case LedgerBookType::Subsidiary:
        return {true, true, false, true};
    default:
        return {true, true, true, true};
    }
}

LedgerMode defaultMode(LedgerBookType type)
{
    return isJournal(type) || type == LedgerBookType::General ? LedgerMode::PerVoucher : LedgerMode::Detailed;
}

// Detailed and per-voucher books of one type share an identifier; the per-day book is told apart
// by the "2", so item X gives Daftar_X or Daftar_X2.
QString reportIdentifier(const QString &itemText, LedgerMode mode)
{
    return u"Daftar_"_s + itemText + (mode == LedgerMode::PerDay ? u"2"_s : QString());
}

// The names in these expressions are columns added in the LedgerBook constructor, so renaming a
// column there breaks the grouping. A per-voucher journal groups by ShomX because journalRow fills
// it on every entry, while Shom is filled only on a voucher's first one. Ledgers group by their
// key codes whatever the mode.
QString groupExpression(LedgerBookType type, LedgerMode mode)
{
    switch (type) {
    case LedgerBookType::Journal:
    case LedgerBookType::JournalBySubsidiary:
        return mode == LedgerMode::Detailed ? QString() : mode == LedgerMode::PerVoucher ? u"ShomX"_s : u"Dat"_s;
    case LedgerBookType::General:
        return u"DKcod"_s;
    case LedgerBookType::Subsidiary:
        return u"Str(DKcod)+Str(DMcod)"_s;
    case LedgerBookType::SubSubsidiary:
        return u"Str(DKcod)+Str(DMcod)+Str(DTcod)"_s;
    case LedgerBookType::Detail:
        return u"DBcod"_s;
    case LedgerBookType::AccountAndDetail:
        return u"Str(DKcod)+Str(DMcod)+Str(DTcod)+Str(DBCod)"_s;
    }
    return {};
}

namespace {

// The largest code a box's column holds: general and subsidiary codes are
// small integers in the chart; a larger one is no code, and the database
// would refuse to compare it.
qint64 largestCode(CodeBox box)
{
    // Sub-subsidiary and detail codes need no limit here, since codeNumber already turns anything
    // above ten digits into -1.
    return box == CodeBox::General || box == CodeBox::Subsidiary ? fb::LargestSmallInt
                                                                  : std::numeric_limits<qint64>::max();
}

} // namespace

QString checkCodes(const LedgerCodes &codes)
{
    const struct {
        const QString *text;
        CodeBox box;
        QString message;
    } boxes[] = {
        {&codes.general, CodeBox::General, u"كد حساب كل صحيح نيست"_s},
        {&codes.subsidiary, CodeBox::Subsidiary, u"كد حساب معين صحيح نيست"_s},
        {&codes.subSubsidiary, CodeBox::SubSubsidiary, u"كد حساب جزء معين صحيح نيست"_s},
        {&codes.detail, CodeBox::Detail, u"كد بايگاني صحيح نيست"_s},
    };
    for (const auto &b : boxes) {
        // A blank box becomes 0 and passes, unreadable text arrives as -1 and is refused, and a
        // general code of 40000 is refused because a small integer ends at 32767. The first bad
        // box in table order gives the message; an empty result means all are accepted.
        const qint64 v = codeNumber(*b.text).value_or(0);
        if (v < 0 || v > largestCode(b.box))
            return b.message;
    }
    return {};
}

BoundCondition accountCondition(const LedgerChoice &choice)
{
    // The text starts with " And ", so it can only be appended to a condition that already has a
    // first term. Placeholders are positional, so each parameter is added together with its "?".
    BoundCondition c;
    const std::array<bool, 4> enabled = enabledCodeBoxes(choice.type);
    const QString *boxes[4] = {&choice.codes.general, &choice.codes.subsidiary, &choice.codes.subSubsidiary,
                               &choice.codes.detail};
    const char *columns[4] = {"vs.KCOD", "vs.MCOD", "vs.TCOD", "vs.BCOD"};
    for (int l = 0; l < 4; ++l) {
        if (!enabled[size_t(l)])
            continue;
        // A blank box sets no limit, and an unreadable one (-1) is passed over here; checkCodes is
        // what refuses it, so it has to run first.
        if (const std::optional<qint64> v = codeNumber(*boxes[l]); v && *v >= 0) {
            c.text += u" And "_s + QString::fromLatin1(columns[l]) + u" = ?"_s;
            c.params << *v;
        }
    }
    // "> 0" drops rows with a null code as well as those with 0, because a comparison with null is
    // not true in SQL.
    if (!choice.rowsWithoutCode) {
        if (choice.type == LedgerBookType::SubSubsidiary)
            c.text += u" And vs.TCOD > 0"_s;
        else if (choice.type == LedgerBookType::Detail || choice.type == LedgerBookType::AccountAndDetail)
            c.text += u" And vs.BCOD > 0"_s;
    }
    return c;
}

// Each bound goes through a number with a minimum of 1, so "0" or a blank adds no condition, and
// "007" is bound as "7". Lower and upper bounds are independent; giving one alone leaves the other
// side open.
BoundCondition trackingCondition(const LedgerTrackingRange &range)
{
    BoundCondition c;
    qint64 v = 0;
    // Tracking codes are text: compared as the trimmed text of the number.
    if (filledNumber(range.codeFrom, 1, &v)) {
        c.text += u" And Trim(vs.PCOD) >= ?"_s;
        c.params << QString::number(v);
    }
    if (filledNumber(range.codeTo, 1, &v)) {
        c.text += u" And Trim(vs.PCOD) <= ?"_s;
        c.params << QString::number(v);
    }
    // The prefix keeps its digits as typed, unlike the bounds above, so "007" looks for codes that
    // begin with 007. It is cut to 15 characters.
    if (!range.codeStartsWith.trimmed().isEmpty()) {
        c.text += u" And Trim(vs.PCOD) Starting With ?"_s;
        c.params << range.codeStartsWith.trimmed().left(15);
    }
    if (filledNumber(range.dateFrom, 1, &v)) {
        c.text += u" And vs.PDAT >= ?"_s;
        c.params << v;
    }
    if (filledNumber(range.dateTo, 1, &v)) {
        c.text += u" And vs.PDAT <= ?"_s;
        c.params << v;
    }
    // The date is compared by its digits: 1403 finds 14030115 and every other date that begins so,
    // and 140301 finds one month.
    if (filledNumber(range.dateStartsWith, 1, &v)) {
        c.text += u" And Cast(vs.PDAT As VarChar(8)) Starting With ?"_s;
        c.params << QString::number(v).left(8);
    }
    return c;
}

} // namespace ledgerbook

LedgerBook::LedgerBook()
{
    // Columns are reached by the numbers kept in m_cols, both by the writer and by the editing
    // methods, so their order here can change without touching those; the names cannot, because
    // groupExpression uses them.
    auto &t = m_table;
    m_cols.radif = t.addColumn(u"Radif"_s, ColumnKind::Integer, u"رديف"_s);
    m_cols.dat = t.addColumn(u"Dat"_s, ColumnKind::Date, u"تاريخ"_s);
    m_cols.shom = t.addColumn(u"Shom"_s, ColumnKind::Integer, u"سند"_s);
    m_cols.radf = t.addColumn(u"Radf"_s, ColumnKind::Integer, u"رديف سند"_s);
    m_cols.dkcod = t.addColumn(u"DKcod"_s, ColumnKind::Integer, u"كل"_s);
    m_cols.dmcod = t.addColumn(u"DMcod"_s, ColumnKind::Integer, u"معين"_s);
    m_cols.dtcod = t.addColumn(u"DTcod"_s, ColumnKind::Integer, u"جزء معين"_s);
    m_cols.dbcod = t.addColumn(u"DBcod"_s, ColumnKind::Integer, u"تفصيلي"_s);
    m_cols.sharh = t.addColumn(u"Sharh"_s, ColumnKind::Text, u"شرح"_s);
    // The scale given here must equal the one with which readRow turns the database's values into
    // units. At two decimals 12.50 is written as 1250 units; with another scale the same units
    // would show a different amount.
    m_cols.daBedh = t.addAmountColumn(u"DaBedh"_s, u"بدهكار"_s, MoneyScale);
    m_cols.daBest = t.addAmountColumn(u"DaBest"_s, u"بستانكار"_s, MoneyScale);
    m_cols.mandeh = t.addAmountColumn(u"Mandeh"_s, u"مانده"_s, MoneyScale);
    m_cols.flag = t.addColumn(u"Flag"_s, ColumnKind::Text, u"تشخيص"_s);
    m_cols.kollName = t.addColumn(u"Koll_Name"_s, ColumnKind::Text, u"نام حساب كل"_s);
    m_cols.moinName = t.addColumn(u"Moin_Name"_s, ColumnKind::Text, u"نام حساب معين"_s);
    m_cols.tfslName = t.addColumn(u"Tfsl_Name"_s, ColumnKind::Text, u"نام جزء معين"_s);
    m_cols.personName = t.addColumn(u"Person_Name"_s, ColumnKind::Text, u"نام تفصيلي"_s);
    m_cols.meghdar = t.addAmountColumn(u"Meghdar"_s, u"مقدار"_s, QuantityScale);
    m_cols.mandMeghdar = t.addAmountColumn(u"MandMeghdar"_s, u"مانده مقدار"_s, QuantityScale);
    m_cols.pcod = t.addColumn(u"Pcod"_s, ColumnKind::Text, u"كدپيگيري"_s);
    m_cols.pdat = t.addColumn(u"PDat"_s, ColumnKind::Date, u"تاريخ پيگيري"_s);
    m_cols.noShow = t.addColumn(u"NoShow"_s, ColumnKind::Text, u"نمايش نشود"_s);
    m_cols.daBedZ = t.addAmountColumn(u"DaBedZ"_s, u"بدهكار (ارزي)"_s, MoneyScale);
    m_cols.daBesZ = t.addAmountColumn(u"DaBesZ"_s, u"بستانكار (ارزي)"_s, MoneyScale);
    m_cols.daMandehZ = t.addAmountColumn(u"DaMandehZ"_s, u"مانده (ارزي)"_s, MoneyScale);
    m_cols.flagZ = t.addColumn(u"FlagZ"_s, ColumnKind::Text, u"تشخيص (ارزي)"_s);
    m_cols.tic = t.addColumn(u"Tic"_s, ColumnKind::Integer, u"تيک"_s);
    m_cols.code = t.addColumn(u"Code"_s, ColumnKind::Integer, u"کد"_s);
    m_cols.ticChange = t.addColumn(u"TicChange"_s, ColumnKind::Text);
    m_cols.shomX = t.addColumn(u"ShomX"_s, ColumnKind::Integer);
    m_cols.ftype = t.addColumn(u"FType"_s, ColumnKind::Text, u"نوع سند"_s);
    m_cols.satf = t.addColumn(u"SAtf"_s, ColumnKind::Integer, u"شماره عطف"_s);
}

QString LedgerBook::checkChoice(const ReportChoice &frame, const LedgerChoice &choice)
{
    // Boxes the book type does not use are emptied in a copy, so a leftover text in a disabled box
    // cannot refuse the book. accountCondition skips the same boxes when it writes the condition.
    LedgerChoice codesOfBook = choice;
    const std::array<bool, 4> enabled = ledgerbook::enabledCodeBoxes(choice.type);
    if (!enabled[0]) codesOfBook.codes.general.clear();
    if (!enabled[1]) codesOfBook.codes.subsidiary.clear();
    if (!enabled[2]) codesOfBook.codes.subSubsidiary.clear();
    if (!enabled[3]) codesOfBook.codes.detail.clear();
    const QString codes = ledgerbook::checkCodes(codesOfBook.codes);
    if (!codes.isEmpty())
        return codes;
    if (frame.range == ReportRangeKind::ByDate && frame.fromDate > 0 && frame.toDate > 0 && frame.toDate < frame.fromDate)
        return reportframe::checkChoice(frame);
    const QString frameMessage = reportframe::checkChoice(frame);
    if (!frameMessage.isEmpty())
        return frameMessage;
    const LedgerTrackingRange &r = choice.tracking;
    // The largest value a bound holds: tracking codes are 15 characters of
    // text, tracking dates whole numbers; "starts with" is cut to the column.
    constexpr qint64 LargestTrackingCode = 999'999'999'999'999;
    constexpr qint64 LargestTrackingDate = std::numeric_limits<qint32>::max();
    constexpr qint64 AnyLength = std::numeric_limits<qint64>::max();
    const struct {
        const QString &cell;
        qint64 largest;
        bool code;
    } cells[] = {{r.codeFrom, LargestTrackingCode, true},     {r.codeTo, LargestTrackingCode, true},
                 {r.codeStartsWith, AnyLength, true},         {r.dateFrom, LargestTrackingDate, false},
                 {r.dateTo, LargestTrackingDate, false},      {r.dateStartsWith, AnyLength, false}};
    for (const auto &c : cells) {
        qint64 v = 0;
        // A blank cell passes; a filled one must be a whole number from 0 to its largest value.
        // Zero is accepted here although trackingCondition, whose minimum is 1, then adds nothing
        // for it. The "starts with" cells have no limit of their own but must still fit 64 bits,
        // so twenty nines are refused.
        if (!c.cell.trimmed().isEmpty() && (!filledNumber(c.cell, 0, &v) || v > c.largest))
            return c.code ? u"مقدار كدپيگيري در محدوده گزارش صحيح نيست"_s
                          : u"مقدار تاريخ پيگيري در محدوده گزارش صحيح نيست"_s;
    }
    return {};
}

LedgerConditions LedgerBook::conditions(fb::Attachment &db, const ReportChoice &frameIn, const LedgerChoice &choice)
{
    ReportChoice frame = frameIn;
    frame.openingBeforePeriod = false;
    ReportYears periodYears, priorYears;
    if (reportframe::needsYears(frame)) {
        periodYears = reportframe::readYears(db, frame);
        // Before the period only the opening voucher of the first year of
        // all vouchers counts.
        ReportChoice all = frame;
        // The same frame is read again over all vouchers just to learn its first year, which is
        // then paired with the last year of the period.
        all.range = ReportRangeKind::All;
        priorYears = {reportframe::readYears(db, all).first, periodYears.last};
    }
    LedgerConditions c;
    // The frame is built twice with different years: the period part is kept from one result and
    // the prior part from the other.
    c.period = reportframe::build(frame, periodYears).period;
    c.prior = reportframe::build(frame, priorYears).prior;
    // With all years and the opening row, the opening voucher's amounts are
    // in the opening row and never again inside the period.
    if (frame.allYears && frame.openingVoucher && choice.openingRow) {
        c.period.text += u" And vs.FTYPE <> ?"_s;
        c.period.params << reportframe::OpeningVoucher;
    }
    // Tracking and account limits go into both conditions, so the opening sums cover the same
    // accounts as the rows that follow them. Text and parameters must be appended in the same
    // order, since the "?" marks are matched by position.
    for (const BoundCondition &extra : {ledgerbook::trackingCondition(choice.tracking), ledgerbook::accountCondition(choice)}) {
        c.period.text += extra.text;
        c.period.params += extra.params;
        c.prior.text += extra.text;
        c.prior.params += extra.params;
    }
    // One account's rows are read without the voucher view, so its limit to
    // the company's one year becomes a condition of its own.
    if (results::conditionNamesAccount(c.period.text)) {
        if (const std::optional<qint64> year = results::companyActiveYear(db, nullptr)) {
            for (BoundCondition *b : {&c.period, &c.prior}) {
                b->text += u" And vs.FYEAR = ?"_s;
                b->params << *year;
            }
        }
    }
    return c;
}

// Writes one of three queries: the voucher rows themselves, a journal grouped by voucher or day,
// or a ledger grouped by account and then voucher or day. They select different columns, and
// StreamColumns finds each by its alias, so an alias is part of the contract with readRow. The
// condition must not be empty, since it follows "Where" directly.
QString LedgerBook::bookSql(const LedgerChoice &choice, const BoundCondition &period,
                            results::RowSourceOrder rowOrder)
{
    const bool journal = ledgerbook::isJournal(choice.type);
    const std::vector<Level> levels = bookLevels(choice.type);
    // The voucher's own description takes the alias SHRH, so in per-voucher books it reaches the
    // description column where a detailed book shows the row's text. It is cut to 80 characters,
    // and Group By repeats the same expression.
    const SelectItem dat{u"vs.DAT"_s, u"DAT"_s}, shom{u"vs.SHOM"_s, u"SHOM"_s}, satf{u"vs.SATF"_s, u"SATF"_s},
        mshrh{u"Substring(vs.M_SHRH From 1 For 80)"_s, u"SHRH"_s}, rsign{u"vs.RSIGN"_s, u"RSIGN"_s},
        ftype{u"vs.FTYPE"_s, u"FTYPE"_s};
    const QString where = u" From "_s + bookSource(period, true, rowOrder) + u" Where "_s + period.text;

    if (choice.mode == LedgerMode::Detailed) {
        std::vector<SelectItem> items = {dat, shom, satf, {u"Cast(vs.RADF As Integer)"_s, u"RADF"_s},
                                         {u"vs.SHRH"_s, u"SHRH"_s}, {u"vs.PCOD"_s, u"PCOD"_s},
                                         {u"vs.PDAT"_s, u"PDAT"_s}, ftype, {u"vs.TICK"_s, u"TICK"_s},
                                         {u"vs.CODE"_s, u"CODE"_s}};
        for (Level l : {K, M, T, B}) {
            items.push_back(codeItem(l));
            items.push_back(nameItem(l));
        }
        items.insert(items.end(), {{u"vs.BEDH"_s, u"SumBedh"_s}, {u"vs.BEST"_s, u"SumBest"_s},
                                   {u"Cast(vs.VALE As Numeric(18,3))"_s, u"SumMeghdar"_s},
                                   {u"vs.BEDZ"_s, u"SumBedZ"_s}, {u"vs.BESZ"_s, u"SumBesZ"_s}});
        // A journal runs by date and voucher first, with codes inside the voucher. A ledger runs
        // by its key codes first, because ledgerRow starts a new account whenever the key changes;
        // with the date first, one account would be broken into many pieces, each with its balance
        // started anew. The row number comes last and settles the order within a voucher.
        QStringList order;
        if (journal)
            order << u"vs.DAT"_s << u"vs.SHOM"_s << u"vs.RSIGN"_s;
        for (Level l : levels)
            order << QString::fromLatin1(CodeExpr[l]);
        if (!journal)
            order << u"vs.DAT"_s << u"vs.SHOM"_s << u"vs.RSIGN"_s;
        order << u"vs.RADF"_s;
        return u"Select "_s + selectText(items) + where + u" Order By "_s + order.join(u", "_s);
    }

    // The list gives the selected columns, the Group By and the sort at once, so the position of
    // an item decides how the book is sorted.
    std::vector<SelectItem> group;
    const auto addKeys = [&](bool withNames) {
        for (Level l : levels) {
            group.push_back(codeItem(l));
            if (withNames)
                group.push_back(nameItem(l));
        }
    };
    const bool perVoucher = choice.mode == LedgerMode::PerVoucher;
    // A journal groups by RSIGN as well, so rows of one account with different signs in a voucher
    // stay apart. A ledger does not, so an account's debits and credits of a voucher can arrive in
    // one row, which ledgerRow then writes as two.
    if (journal) {
        group = perVoucher ? std::vector<SelectItem>{dat, shom, satf, mshrh, rsign} : std::vector<SelectItem>{dat, rsign};
        addKeys(false);
        // In a journal the names come after all the codes; they must be grouped because they are
        // selected, but they should not influence the sort before the codes do.
        for (Level l : levels)
            group.push_back(nameItem(l));
        // The voucher's type is needed just per voucher, where journalRow uses it to recognise the
        // opening voucher.
        if (perVoucher)
            group.push_back(ftype);
    } else {
        addKeys(true);
        group.push_back(dat);
        if (perVoucher)
            group.insert(group.end(), {shom, satf, mshrh});
    }
    QStringList groupBy, order;
    for (size_t i = 0; i < group.size(); ++i) {
        groupBy << group[i].expr;
        // Sorting is by column position, counted from 1: a per-day general ledger has KCOD,
        // KOLL_NAME and DAT and gets "Order By 1, 2, 3".
        order << QString::number(i + 1);
    }
    // Quantities are cast to three decimals before they are added, which matches QuantityScale, so
    // readRow's rescaling has nothing left to cut off.
    const QString sums = u", Sum(vs.BEDH) As SumBedh, Sum(vs.BEST) As SumBest, "
                         "Sum(Cast(vs.VALE As Numeric(18,3))) As SumMeghdar, Sum(vs.BEDZ) As SumBedZ, "
                         "Sum(vs.BESZ) As SumBesZ"_s;
    return u"Select "_s + selectText(group) + sums + where + u" Group By "_s + groupBy.join(u", "_s)
           + u" Order By "_s + order.join(u", "_s);
}

QString LedgerBook::openingSql(const LedgerChoice &choice, const BoundCondition &prior, results::RowSourceOrder order)
{
    const QString sums = u"Sum(vs.BEDH) As SumBedhG, Sum(vs.BEST) As SumBestG, "
                         "Sum(Cast(vs.VALE As Numeric(18,3))) As SumMeghdarG, Sum(vs.BEDZ) As SumBedZG, "
                         "Sum(vs.BESZ) As SumBesZG"_s;
    const QString from = u" From "_s + bookSource(prior, false, order) + u" Where "_s + prior.text;
    // Sums without Group By give exactly one row even when nothing matches, with null sums; units
    // reads those as 0 and journalOpening then writes nothing. The grouped form below gives no row
    // for an account without earlier vouchers.
    if (ledgerbook::isJournal(choice.type))
        return u"Select "_s + sums + from;
    std::vector<SelectItem> keys;
    QStringList groupBy;
    // The keys are grouped by the same levels and expressions as the book's rows. Otherwise keyOf
    // would give different keys for the two queries and the openings would not be found.
    for (Level l : bookLevels(choice.type)) {
        keys.push_back(codeItem(l));
        groupBy << QString::fromLatin1(CodeExpr[l]);
    }
    return u"Select "_s + selectText(keys) + u", "_s + sums + from + u" Group By "_s + groupBy.join(u", "_s);
}

LedgerBook::Outcome LedgerBook::build(fb::Attachment &db, const ReportChoice &frame, const LedgerChoice &choice,
                                      const KeepGoing &keepGoing, QString *message)
{
    // The old book and conditions are dropped before the check, so a refused choice leaves an
    // empty table rather than the previous book. The message pointer may be null throughout.
    m_table.clear();
    m_choice = choice;
    m_conditions = {};
    if (message)
        message->clear();
    const QString refusal = checkChoice(frame, choice);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return Outcome::Failed;
    }
    results::ResultTableUpdate update(m_table);
    try {
        m_conditions = conditions(db, frame, choice);
        // A range of all vouchers leaves no time before it to sum. The change is made in the kept
        // copy of the choice, which is what fill reads.
        if (frame.range == ReportRangeKind::All)
            m_choice.openingRow = false;
        m_fromDate = frame.fromDate;
        fill(db, keepGoing);
        return Outcome::Done;
    } catch (const fb::DbError &e) {
        // Each handler empties the table, so a failure or a stop midway does not leave half a
        // book. A cancelled statement and a stop asked for by the caller both end as Cancelled,
        // without a message or a log entry.
        m_table.clear();
        if (e.isCancelled())
            return Outcome::Cancelled;
        fb::logDbError(e, QStringLiteral("ledger"));
        if (message)
            *message = DbErrorSentence(e);
        return Outcome::Failed;
    } catch (const BuildCancelled &) {
        m_table.clear();
        return Outcome::Cancelled;
    } catch (const std::exception &e) {
        m_table.clear();
        if (message)
            *message = ErrorSentence(e);
        return Outcome::Failed;
    }
}

namespace {

// One row of the book query (or of two book rows when it holds both sides).
struct QueryRow {
    // A field whose column the query lacks stays 0 or empty: a per-day book has no SHOM, so its
    // voucher number reads as 0.
    qint64 dat = 0, shom = 0, satf = 0, radf = 0, pdat = 0, tick = 0, code = 0;
    qint64 codes[4] = {0, 0, 0, 0};
    QString names[4];
    QString shrh, pcod, ftype;
    qint64 bedh = 0, best = 0, vale = 0, bedz = 0, besz = 0; // units at their scales
    // False when the query has no TICK column or the value is null; the writer then puts 0.
    bool hasTick = false;
};

// Finds the column numbers once per query instead of once per row. A negative number stands for a
// column this form of the query does not select, and the readers below turn it into 0 or an empty
// text. The names are in capitals because the database stores unquoted aliases so: SumBedh becomes
// SUMBEDH.
struct StreamColumns {
    int dat, shom, satf, radf, shrh, pcod, pdat, ftype, tick, code, bedh, best, vale, bedz, besz;
    int codes[4], names[4];
    explicit StreamColumns(const fb::RowStream &s)
    {
        const auto at = [&s](const char *n) { return s.columnIndex(QString::fromLatin1(n)); };
        dat = at("DAT"); shom = at("SHOM"); satf = at("SATF"); radf = at("RADF"); shrh = at("SHRH");
        pcod = at("PCOD"); pdat = at("PDAT"); ftype = at("FTYPE"); tick = at("TICK"); code = at("CODE");
        bedh = at("SUMBEDH"); best = at("SUMBEST"); vale = at("SUMMEGHDAR"); bedz = at("SUMBEDZ"); besz = at("SUMBESZ");
        for (int l = 0; l < 4; ++l) {
            codes[l] = at(CodeAlias[l]);
            names[l] = at(NameAlias[l]);
        }
    }
};

// Amounts become whole numbers at a fixed scale, so 12.5 at scale 2 is 1250 and adding them has no
// rounding. A null or a missing column counts as 0.
qint64 units(const fb::RowStream &s, int column, int scale)
{
    if (column < 0 || s.isNull(column))
        return 0;
    return s.decimal(column).rescaled(scale).value;
}
qint64 integer(const fb::RowStream &s, int column) { return column < 0 ? 0 : s.intValue(column); }
QString text(const fb::RowStream &s, int column) { return column < 0 ? QString() : s.text(column).trimmed(); }

void readRow(const fb::RowStream &s, const StreamColumns &c, QueryRow &r)
{
    r.dat = integer(s, c.dat);
    r.shom = integer(s, c.shom);
    r.satf = integer(s, c.satf);
    r.radf = integer(s, c.radf);
    r.pdat = integer(s, c.pdat);
    r.hasTick = c.tick >= 0 && !s.isNull(c.tick);
    r.tick = integer(s, c.tick);
    r.code = integer(s, c.code);
    for (int l = 0; l < 4; ++l) {
        r.codes[l] = integer(s, c.codes[l]);
        r.names[l] = text(s, c.names[l]);
    }
    r.shrh = text(s, c.shrh);
    r.pcod = text(s, c.pcod);
    r.ftype = text(s, c.ftype);
    r.bedh = units(s, c.bedh, MoneyScale);
    r.best = units(s, c.best, MoneyScale);
    r.vale = units(s, c.vale, QuantityScale);
    r.bedz = units(s, c.bedz, MoneyScale);
    r.besz = units(s, c.besz, MoneyScale);
}

// The sign alone decides the mark, since balances are debit less credit; a zero balance has no
// mark.
QString markOf(qint64 balance)
{
    return balance > 0 ? ledgerbook::DebitMark : balance < 0 ? ledgerbook::CreditMark : QString();
}

// The bar after each code keeps keys apart that would otherwise run together: 1 and 23 give
// "1|23|", 12 and 3 give "12|3|". Codes outside the book's levels do not enter the key.
QString keyOf(const qint64 *codes, const std::vector<Level> &levels)
{
    QString k;
    for (Level l : levels)
        k += QString::number(codes[l]) + u'|';
    return k;
}

// Units at the same scales as in QueryRow, so the writer can start its running balances from them
// directly.
struct OpeningSums {
    qint64 debit = 0, credit = 0, quantity = 0, currencyDebit = 0, currencyCredit = 0;
};

} // namespace

// The book's rows written into `Daftar`, row by row as the stream gives them.
class LedgerBookWriter {
public:
    // Keeps references to the book's table, columns and choice, so these must outlive it. For a
    // ledger the openings must be in place before the first ledgerRow; for a journal the calls are
    // journalOpening, then journalRow for each row, then journalEnd.
    LedgerBookWriter(LedgerBook &book, const LedgerChoice &choice, int fromDate)
        : t(book.table()), c(book.columns()), choice(choice), fromDate(fromDate),
          detailed(choice.mode == LedgerMode::Detailed), perVoucher(choice.mode == LedgerMode::PerVoucher),
          perDay(choice.mode == LedgerMode::PerDay), levels(bookLevels(choice.type))
    {
    }

    // Radif counts every row of the table from 1, including separators, headings and dividing
    // lines.
    int add()
    {
        const int row = t.appendRow();
        t.setInt(row, c.radif, row + 1);
        return row;
    }
    void setAmount(int row, int column, qint64 u) { t.setAmountUnits(row, column, u); }

    // ---- ledgers
    void ledgerRow(const QueryRow &q)
    {
        // Rows must arrive sorted by key. When the key changes, the previous account is closed
        // with a separator, the balances return to zero, and the new account's opening is looked
        // up. That look-up happens only when a row of the account arrives, so an account with an
        // opening but no rows in the period is not written.
        const QString key = keyOf(q.codes, levels);
        if (!haveKey || key != rememberedKey) {
            if (haveKey)
                separator();
            balance = quantity = currencyBalance = 0;
            const auto o = opening.constFind(key);
            if (o != opening.cend()) {
                const int row = add();
                keyFields(row, q);
                t.setText(row, c.sharh, ledgerbook::OpeningText);
                setAmount(row, c.daBedh, o->debit);
                setAmount(row, c.daBest, o->credit);
                setAmount(row, c.meghdar, o->quantity);
                t.setDate(row, c.dat, fromDate);
                // Running balances start from the opening: a debit of 500.00 and a credit of
                // 200.00 give 30000 units, which balances then writes as 300.00 with the debit
                // mark.
                balance = o->debit - o->credit;
                quantity = o->quantity;
                if (choice.currency) {
                    setAmount(row, c.daBedZ, o->currencyDebit);
                    setAmount(row, c.daBesZ, o->currencyCredit);
                    currencyBalance = o->currencyDebit - o->currencyCredit;
                }
                balances(row);
            }
            rememberedKey = key;
            // Kept for the separator, which is written when the next account's first row is
            // already in hand and so cannot take the closed account's codes from it.
            rememberedCodes = {q.codes[0], q.codes[1], q.codes[2], q.codes[3]};
            haveKey = true;
        }
        // Fills what both halves of a two-sided row share. A per-day row sums several vouchers, so
        // voucher numbers and description stay blank on it; tracking, tick and row number exist
        // for single voucher rows alone.
        const auto common = [&](int row) {
            keyFields(row, q);
            if (detailed) {
                for (int l = 0; l < 4; ++l)
                    setCode(row, Level(l), q);
                t.setInt(row, c.code, q.code);
                tick(row, q);
                t.setText(row, c.pcod, q.pcod);
                if (q.pdat)
                    t.setDate(row, c.pdat, q.pdat);
                t.setText(row, c.ftype, q.ftype);
                t.setAmountUnits(row, c.meghdar, q.vale);
                t.setInt(row, c.radf, q.radf);
            }
            t.setDate(row, c.dat, q.dat);
            if (!perDay) {
                t.setInt(row, c.shom, q.shom);
                t.setInt(row, c.shomX, q.shom);
                t.setInt(row, c.satf, q.satf);
                t.setText(row, c.sharh, q.shrh);
            }
        };
        // A query row with both sides becomes two book rows, debit first, and the balance is
        // written after each. From zero, a debit of 150.00 and a credit of 40.00 show 150.00 and
        // then 110.00.
        if (q.bedh > 0) {
            int row = add();
            common(row);
            setAmount(row, c.daBedh, q.bedh);
            balance += q.bedh;
            // The quantity is added once for a query row, even when it is written as two book
            // rows.
            if (detailed)
                quantity += q.vale;
            if (choice.currency) {
                setAmount(row, c.daBedZ, q.bedz);
                currencyBalance += q.bedz;
            }
            balances(row);
            if (q.best > 0) {
                row = add();
                common(row);
                setAmount(row, c.daBest, q.best);
                balance -= q.best;
                if (choice.currency) {
                    setAmount(row, c.daBesZ, q.besz);
                    currencyBalance -= q.besz;
                }
                balances(row);
            }
        } else {
            // Rows with a zero debit come here, including those whose credit is zero too, so they
            // still get a row and repeat the balance.
            const int row = add();
            common(row);
            setAmount(row, c.daBest, q.best);
            balance -= q.best;
            // VALE is added on the credit side as well, not subtracted: the running quantity
            // follows the sign the value itself carries.
            if (detailed)
                quantity += q.vale;
            if (choice.currency) {
                setAmount(row, c.daBesZ, q.besz);
                currencyBalance -= q.besz;
            }
            balances(row);
        }
    }

    // ---- journals
    void journalOpening(const OpeningSums &o)
    {
        // The database returns one row of sums even for an empty past, so the zero case has to be
        // dropped here. A journal has no running balance, and the sums are shown on this row
        // without being carried on.
        if (o.debit <= 0 && o.credit <= 0)
            return;
        const int row = add();
        t.setText(row, c.sharh, ledgerbook::OpeningText);
        t.setText(row, c.kollName, ledgerbook::OpeningText);
        setAmount(row, c.daBedh, o.debit);
        setAmount(row, c.daBest, o.credit);
        setAmount(row, c.meghdar, o.quantity);
        t.setDate(row, c.dat, fromDate);
        if (choice.currency) {
            setAmount(row, c.daBedZ, o.currencyDebit);
            setAmount(row, c.daBesZ, o.currencyCredit);
        }
    }

    void journalRow(const QueryRow &q, bool first)
    {
        // The first row closes nothing, so it just sets the voucher and day to compare with.
        // Without separation between groups they are never set and stay 0, which journalEnd takes
        // as "leave blank".
        if (first) {
            if (choice.separateGroups) {
                rememberedVoucher = q.shom;
                rememberedDay = q.dat;
            }
        } else if (choice.separateGroups && perVoucher && q.shom != rememberedVoucher) {
            // The heading follows the voucher it describes. It must be written before this row's
            // description is remembered at the end of the method, because until then
            // rememberedDescription still belongs to the previous voucher.
            voucherHeader(rememberedVoucher);
            if (choice.dividingLines) {
                const int row = dividingLine();
                t.setInt(row, c.code, rememberedVoucher);
                if (choice.type == LedgerBookType::JournalBySubsidiary)
                    t.setInt(row, c.shomX, rememberedVoucher);
            }
            rememberedVoucher = q.shom;
        } else if (choice.separateGroups && perDay && q.dat != rememberedDay) {
            // Days are closed by a dividing line that carries the finished day as its date and
            // code, so the new day is remembered after the line is written.
            const int row = dividingLine();
            t.setInt(row, c.code, rememberedDay);
            t.setDate(row, c.dat, rememberedDay);
            rememberedDay = q.dat;
        }
        // Kept apart from rememberedVoucher, which moves only when groups are separated. In a
        // per-voucher journal a voucher with three entries shows its date, number and reference on
        // the first one, while ShomX and Code are set on all three.
        const bool firstOfVoucher = first || q.shom != lastVoucherSeen;
        lastVoucherSeen = q.shom;
        const auto common = [&](int row, bool indent) {
            const QString pad = indent ? Indent : QString();
            t.setInt(row, c.dkcod, q.codes[K]);
            t.setText(row, c.kollName, pad + q.names[K]);
            if (choice.type == LedgerBookType::JournalBySubsidiary) {
                t.setInt(row, c.dmcod, q.codes[M]);
                t.setText(row, c.moinName, pad + q.names[M]);
            }
            if (!perVoucher || firstOfVoucher)
                t.setDate(row, c.dat, q.dat);
            // Code has a different meaning in each mode: the voucher number per voucher, the day
            // per day, and the voucher row's own code in a detailed journal.
            if (perVoucher)
                t.setInt(row, c.code, q.shom);
            else if (perDay)
                t.setInt(row, c.code, q.dat);
            else {
                t.setInt(row, c.code, q.code);
                t.setText(row, c.pcod, q.pcod);
                if (q.pdat)
                    t.setDate(row, c.pdat, q.pdat);
                if (q.codes[B] != 0)
                    t.setInt(row, c.dbcod, q.codes[B]);
                t.setText(row, c.personName, q.names[B]);
                tick(row, q);
                t.setText(row, c.ftype, q.ftype);
                t.setAmountUnits(row, c.meghdar, q.vale);
                t.setInt(row, c.radf, q.radf);
            }
            if (detailed || (perVoucher && firstOfVoucher)) {
                t.setInt(row, c.shom, q.shom);
                t.setInt(row, c.satf, q.satf);
            }
            if (!perDay) {
                t.setInt(row, c.shomX, q.shom);
                t.setText(row, c.sharh, q.shrh);
            }
        };
        if (q.bedh > 0) {
            int row = add();
            common(row, false);
            setAmount(row, c.daBedh, q.bedh);
            if (choice.currency)
                setAmount(row, c.daBedZ, q.bedz);
            // A row with both sides is written as in a ledger, debit before credit. The credit
            // half is not indented here; the indent is for rows that hold a credit alone.
            if (q.best > 0) {
                row = add();
                common(row, false);
                setAmount(row, c.daBest, q.best);
                if (choice.currency)
                    setAmount(row, c.daBesZ, q.besz);
            }
        } else {
            const int row = add();
            common(row, true);
            setAmount(row, c.daBest, q.best);
            if (choice.currency)
                setAmount(row, c.daBesZ, q.besz);
        }
        // Remembered after the row is written, for the heading that closes this voucher later. The
        // opening voucher is recognised by its type, and the fixed text replaces whatever
        // description it has.
        if (perVoucher)
            rememberedDescription = q.ftype == reportframe::OpeningVoucher ? OpeningBalanceText : q.shrh;
        lastSatf = q.satf;
    }

    void journalEnd()
    {
        // journalRow closes a voucher or day only when the next one begins, so the last one is
        // closed here. A detailed journal has no groups to close.
        if (detailed)
            return;
        voucherHeader(rememberedVoucher);
        // The closing line carries no voucher in the journal; a value that was
        // never remembered (no separation between groups) stays blank as well.
        const int row = dividingLine();
        if (perDay) {
            if (rememberedDay != 0)
                t.setDate(row, c.dat, rememberedDay);
        } else if (choice.type == LedgerBookType::JournalBySubsidiary) {
            if (rememberedVoucher != 0) {
                t.setInt(row, c.shom, rememberedVoucher);
                t.setInt(row, c.shomX, rememberedVoucher);
            }
            t.setInt(row, c.satf, lastSatf);
        }
    }

    // Opening sums by the text keyOf makes. fill puts them in before any row is written; journals
    // leave it empty and use journalOpening.
    QHash<QString, OpeningSums> opening;

private:
    void setCode(int row, Level l, const QueryRow &q)
    {
        // Both lists follow the order of Level, which is used as their index.
        const int codeColumns[4] = {c.dkcod, c.dmcod, c.dtcod, c.dbcod};
        const int nameColumns[4] = {c.kollName, c.moinName, c.tfslName, c.personName};
        // An empty code (0) stays empty in the book.
        if (q.codes[l] != 0)
            t.setInt(row, codeColumns[l], q.codes[l]);
        t.setText(row, nameColumns[l], q.names[l]);
    }
    void keyFields(int row, const QueryRow &q)
    {
        for (Level l : levels)
            setCode(row, l, q);
    }
    void tick(int row, const QueryRow &q) { t.setInt(row, c.tic, q.hasTick ? q.tick : 0); }
    void balances(int row)
    {
        // Called after the balances were changed for this row. The stored balance keeps its sign,
        // negative for credit, next to the mark.
        setAmount(row, c.mandeh, balance);
        setAmount(row, c.mandMeghdar, quantity);
        t.setText(row, c.flag, markOf(balance));
        if (choice.currency) {
            setAmount(row, c.daMandehZ, currencyBalance);
            t.setText(row, c.flagZ, markOf(currencyBalance));
        }
    }
    // The separator carries the closed account's codes, so a report grouped by those columns
    // counts it to that account and not to the next. NoShow is set to "1" on this kind of row
    // alone.
    void separator()
    {
        const int row = add();
        t.setText(row, c.sharh, ledgerbook::SeparatorText);
        t.setText(row, c.noShow, u"1"_s);
        const int codeColumns[4] = {c.dkcod, c.dmcod, c.dtcod, c.dbcod};
        for (Level l : levels)
            if (rememberedCodes[size_t(l)] != 0)
                t.setInt(row, codeColumns[l], rememberedCodes[size_t(l)]);
    }
    int dividingLine()
    {
        const int row = add();
        t.setText(row, c.sharh, ledgerbook::DividingText);
        t.setText(row, c.kollName, ledgerbook::DividingText);
        return row;
    }
    void voucherHeader(qint64 serial)
    {
        const int row = add();
        const bool phraseShown = choice.separateGroups && ledgerbook::isJournal(choice.type);
        QString header;
        if (phraseShown && choice.voucherPhrase) {
            // With the phrase chosen, the heading is one of three fixed texts, for the opening
            // voucher, the closing voucher or any other; otherwise it repeats the voucher's own
            // description.
            const QString d = rememberedDescription.trimmed();
            header = d == OpeningBalanceText       ? u"# تراز افتتاحيه"_s
                     : d == reportframe::ClosingVoucher ? u"# تراز اختتاميه"_s
                                                     : u"# بشرح سند حسابداري"_s;
        } else {
            header = u"# "_s + rememberedDescription;
        }
        t.setText(row, c.kollName, header);
        // No account has a negative code, so -1 keeps this line from being taken for an entry of
        // an account. The voucher's number goes into Code.
        t.setInt(row, c.dkcod, -1);
        t.setInt(row, c.code, serial);
    }

    results::ResultTable &t;
    const LedgerBook::Columns &c;
    const LedgerChoice &choice;
    const int fromDate;
    const bool detailed, perVoucher, perDay;
    const std::vector<Level> levels;

    bool haveKey = false;
    QString rememberedKey;
    std::array<qint64, 4> rememberedCodes{};
    qint64 balance = 0, quantity = 0, currencyBalance = 0;

    qint64 rememberedVoucher = 0, rememberedDay = 0, lastVoucherSeen = 0, lastSatf = 0;
    QString rememberedDescription;
};

void LedgerBook::fill(fb::Attachment &db, const KeepGoing &keepGoing)
{
    // The opening sums and the book rows read one snapshot.
    fb::Transaction tr(db, fb::TransactionOptions::snapshot());
    tr.start();
    LedgerBookWriter writer(*this, m_choice, m_fromDate);
    const bool journal = ledgerbook::isJournal(m_choice.type);
    if (m_choice.openingRow) {
        // The row order is worked out from the very condition the query will use, within the same
        // transaction, and separately for the opening and the period because their conditions
        // differ.
        const results::RowSourceOrder order =
            results::accountRowOrder(db, &tr, m_conditions.prior.text, m_conditions.prior.params);
        fb::RowStream opening(db, openingSql(m_choice, m_conditions.prior, order), m_conditions.prior.params, &tr);
        // These columns must be present, unlike those in StreamColumns, which may be missing in
        // some modes.
        const int bedh = opening.requireColumn(u"SUMBEDHG"_s), best = opening.requireColumn(u"SUMBESTG"_s),
                  vale = opening.requireColumn(u"SUMMEGHDARG"_s), bedz = opening.requireColumn(u"SUMBEDZG"_s),
                  besz = opening.requireColumn(u"SUMBESZG"_s);
        const std::vector<Level> levels = bookLevels(m_choice.type);
        while (opening.next()) {
            OpeningSums o{units(opening, bedh, MoneyScale), units(opening, best, MoneyScale),
                          units(opening, vale, QuantityScale), units(opening, bedz, MoneyScale),
                          units(opening, besz, MoneyScale)};
            // For a journal the query has no groups, so the loop runs once and its sums go
            // straight to the table, ahead of the rows.
            if (journal) {
                writer.journalOpening(o);
                continue;
            }
            // Codes outside the book's levels stay 0 and are not part of the key, so the key
            // equals the one ledgerRow makes from a full row.
            qint64 codes[4] = {0, 0, 0, 0};
            for (Level l : levels)
                codes[l] = opening.intValue(opening.requireColumn(QString::fromLatin1(CodeAlias[l])));
            writer.opening.insert(keyOf(codes, levels), o);
        }
    }
    const results::RowSourceOrder order =
        results::accountRowOrder(db, &tr, m_conditions.period.text, m_conditions.period.params);
    fb::RowStream rows(db, bookSql(m_choice, m_conditions.period, order), m_conditions.period.params, &tr);
    rows.setBatchSize(200);
    const StreamColumns columns(rows);
    QueryRow q;
    bool first = true;
    while (rows.next()) {
        readRow(rows, columns, q);
        if (journal)
            writer.journalRow(q, first);
        else
            writer.ledgerRow(q);
        first = false;
        // Asked after each row; an empty function means the build cannot be stopped this way. The
        // exception leaves through the stream and the transaction before commit, and build turns
        // it into Cancelled.
        if (keepGoing && !keepGoing())
            throw BuildCancelled();
    }
    if (journal)
        writer.journalEnd();
    tr.commit();
}

// Walks the rows in the order of the view, so after sorting or filtering the balance follows what
// is shown. It is one running balance over the whole view, not restarted at a new account: a debit
// of 100 and then a credit of 30 give 100 and 70. Quantity and currency balances are not touched.
void LedgerBook::recomputeBalances(bool marks)
{
    results::ResultTableUpdate update(m_table);
    qint64 balance = 0;
    for (int p = 0; p < m_table.viewRowCount(); ++p) {
        const int row = m_table.viewRow(p);
        balance += m_table.amountUnits(row, m_cols.daBedh) - m_table.amountUnits(row, m_cols.daBest);
        m_table.setAmountUnits(row, m_cols.mandeh, balance);
        if (marks && balance != 0)
            m_table.setText(row, m_cols.flag, markOf(balance));
    }
}

bool LedgerBook::isEditableColumn(int column) const
{
    // The excluded columns are filled by the program and not typed: row numbers, the tick, and the
    // codes and flags that tie a row to its voucher or hide it. Any number outside the table is
    // refused too.
    const Columns &k = m_cols;
    return column >= 0 && column < m_table.columnCount() && column != k.radif && column != k.tic
           && column != k.code && column != k.radf && column != k.ticChange && column != k.noShow
           && column != k.shomX;
}

QString LedgerBook::setCellText(int row, int column, const QString &typed)
{
    // An empty result means the value was stored; any other is the message to show, and the cell
    // then keeps its old value. The row is a table row, not a position in the view.
    if (!isEditableColumn(column) || row < 0 || row >= m_table.rowCount())
        return RefusedCharacterText();
    const QString text = ToLatinDigits(typed).trimmed();
    // A blank entry empties the cell whatever its kind, so the cases below can count on some text.
    if (text.isEmpty()) {
        m_table.setNull(row, column);
        return {};
    }
    switch (m_table.column(column).kind) {
    case ColumnKind::Text: {
        const Columns &k = m_cols;
        // The widths of the book's text fields.
        const int width = column == k.sharh                                  ? 200
                          : column == k.flag || column == k.flagZ            ? 2
                          : column == k.pcod || column == k.ftype            ? 15
                                                                             : 60;
        // Text is stored from what was typed, not from the converted copy, so its digits stay as
        // the user wrote them.
        m_table.setText(row, column, typed.trimmed().left(width));
        return {};
    }
    case ColumnKind::Date: {
        bool ok = false;
        // Slashes are optional: 1403/01/15 and 14030115 both give the number 14030115, which must
        // then be a real date.
        const qint64 d = QString(text).remove(u'/').toLongLong(&ok);
        if (!ok || d <= 0 || !IsValidDate(d))
            return RefusedCharacterText();
        m_table.setDate(row, column, d);
        return {};
    }
    case ColumnKind::Integer: {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            return RefusedCharacterText();
        m_table.setInt(row, column, v);
        return {};
    }
    case ColumnKind::Amount: {
        // As the grid shows it: thousands separators, a negative in parentheses.
        QString plain = text;
        // Latin and Arabic thousands separators are removed and the Arabic decimal sign becomes a
        // point, so that "(1,250.5)" becomes "(1250.5)" and, in the next step, "-1250.5".
        plain.remove(u',').remove(u'\u066C').remove(u'\u060C').replace(u'\u066B', u'.');
        const bool negative = plain.startsWith(u'(') && plain.endsWith(u')');
        if (negative)
            plain = u'-' + plain.mid(1, plain.size() - 2).trimmed();
        const std::optional<fb::Decimal> v = fb::Decimal::parse(plain);
        if (!v)
            return RefusedCharacterText();
        try {
            m_table.setAmount(row, column, *v);
        } catch (const std::exception &) {
            return RefusedCharacterText(); // more decimals than the column keeps, or too large
        }
        return {};
    }
    }
    return RefusedCharacterText();
}

namespace ledgerbook {

namespace {

// True when the codes of the box's level and those above it fit their
// columns: a larger code names no account.
bool withinChartColumns(CodeBox box, const std::array<qint64, 4> &codes)
{
    // A detail code is a key by itself, so what the other boxes hold does not matter. For the
    // account levels every code down to the box's own is part of the key; the loop relies on the
    // CodeBox values running 0, 1, 2 in the order of the codes.
    if (box == CodeBox::Detail)
        return codes[3] <= largestCode(box);
    for (int level = 0; level <= int(box); ++level)
        if (codes[size_t(level)] > largestCode(CodeBox(level)))
            return false;
    return true;
}

} // namespace

// No value means no such account; an account whose name is blank gives an empty text instead, so
// callers can tell the two apart. Codes too large for their columns are answered without asking
// the database, which would refuse the comparison.
std::optional<QString> codeBoxName(fb::Attachment &db, CodeBox box, const std::array<qint64, 4> &codes)
{
    if (!withinChartColumns(box, codes))
        return std::nullopt;
    std::vector<QVariantList> rows;
    switch (box) {
    case CodeBox::General:
        rows = fb::queryRows(db, u"Select NAME From KOLL Where KCOD = ?"_s, {codes[0]});
        break;
    case CodeBox::Subsidiary:
        rows = fb::queryRows(db, u"Select NAME From MOIN Where KCOD = ? And MCOD = ?"_s, {codes[0], codes[1]});
        break;
    case CodeBox::SubSubsidiary:
        rows = fb::queryRows(db, u"Select TNAME From TFSL Where KCOD = ? And MCOD = ? And TCOD = ?"_s,
                             {codes[0], codes[1], codes[2]});
        break;
    case CodeBox::Detail:
        rows = fb::queryRows(db, u"Select NAME From PERSON Where CODE = ?"_s, {codes[3]});
        break;
    }
    if (rows.empty())
        return std::nullopt;
    return rows.front().value(0).toString().trimmed();
}

namespace {

// One level of the chart as the spinners walk it: its table, its key
// columns (whole numbers) in order.
struct ChartLevel {
    const char *table;
    QStringList keys;
};

// The number of keys is what the callers rely on: one for a general account or a detail, two for a
// subsidiary, three for a sub-subsidiary, always from the highest level down.
ChartLevel chartLevel(CodeBox box)
{
    switch (box) {
    case CodeBox::General: return {"KOLL", {u"KCOD"_s}};
    case CodeBox::Subsidiary: return {"MOIN", {u"KCOD"_s, u"MCOD"_s}};
    case CodeBox::SubSubsidiary: return {"TFSL", {u"KCOD"_s, u"MCOD"_s, u"TCOD"_s}};
    case CodeBox::Detail: break;
    }
    return {"PERSON", {u"CODE"_s}};
}

// The first account of `level` after (or before) `key` in code order, or the
// first or last of all when `key` is empty, among those whose leading keys
// equal `under`.
std::optional<std::array<qint64, 3>> neighbour(fb::Attachment &db, const ChartLevel &level, const QVariantList &key,
                                               bool before, const QVariantList &under = {})
{
    QStringList select, order;
    for (const QString &k : level.keys) {
        select << u"Cast("_s + k + u" As BigInt)"_s;
        // Going back sorts downwards, so the single row taken is the nearest one before the key
        // and not the first of the chart.
        order << k + (before ? u" Desc"_s : u" Asc"_s);
    }
    QStringList where;
    QVariantList params;
    // The fixed leading keys are bound first because their "?" marks stand first in the text; the
    // key's marks follow.
    for (int i = 0; i < under.size(); ++i) {
        where << level.keys[i] + u" = ?"_s;
        params << under[i];
    }
    if (!key.isEmpty()) {
        // Lexicographic: (a, b) < (x, y) is a < x Or (a = x And b < y).
        QStringList alternatives;
        // For the key (1, 20) going forward this gives "(KCOD > ?) Or (KCOD = ? And MCOD > ?)"
        // with 1, 1, 20, so the walk passes from the last subsidiary of one general account to the
        // first of the next.
        for (int i = 0; i < key.size(); ++i) {
            QStringList parts;
            for (int j = 0; j < i; ++j) {
                parts << level.keys[j] + u" = ?"_s;
                params << key[j];
            }
            parts << level.keys[i] + (before ? u" < ?"_s : u" > ?"_s);
            params << key[i];
            alternatives << u"("_s + parts.join(u" And "_s) + u")"_s;
        }
        where << u"("_s + alternatives.join(u" Or "_s) + u")"_s;
    }
    const QString sql = u"Select First 1 "_s + select.join(u", "_s) + u" From "_s + QLatin1String(level.table)
                        + (where.isEmpty() ? QString() : u" Where "_s + where.join(u" And "_s)) + u" Order By "_s
                        + order.join(u", "_s);
    const std::vector<QVariantList> rows = fb::queryRows(db, sql, params);
    if (rows.empty())
        return std::nullopt;
    // The values fill the front places; places beyond the level's keys stay 0.
    std::array<qint64, 3> out{0, 0, 0};
    for (int i = 0; i < level.keys.size(); ++i)
        out[size_t(i)] = rows.front().value(i).toLongLong();
    return out;
}

bool inChart(fb::Attachment &db, const ChartLevel &level, const QVariantList &key)
{
    // The key needs one value for each key column of the level, in the same order.
    QStringList where;
    for (const QString &k : level.keys)
        where << k + u" = ?"_s;
    return !fb::queryRows(db, u"Select 1 From "_s + QLatin1String(level.table) + u" Where "_s + where.join(u" And "_s), key)
                .empty();
}

} // namespace

// Up goes to the smaller code and down to the larger: among 10, 11 and 13, up from 11 gives 10 and
// down gives 13. When the boxes hold an account of the chart, the result is its neighbour, or
// itself at either end. When they do not, the step enters the chart at a starting account chosen
// by level.
std::optional<std::array<qint64, 3>> stepAccount(fb::Attachment &db, CodeBox box, const std::array<qint64, 4> &codes,
                                                 const std::array<bool, 4> &emptyBoxes, bool up)
{
    const ChartLevel level = chartLevel(box);
    QVariantList key;
    if (box == CodeBox::Detail)
        key << codes[3];
    else
        for (int i = 0; i <= int(box); ++i)
            key << codes[size_t(i)];
    const bool fits = withinChartColumns(box, codes);
    // The size check comes first, so a code too large for its column is never sent to the
    // database.
    if (fits && inChart(db, level, key)) {
        if (auto next = neighbour(db, level, key, up))
            return next;
        std::array<qint64, 3> same{0, 0, 0}; // at the first or last: it stays
        for (int i = 0; i < key.size(); ++i)
            same[size_t(i)] = key[i].toLongLong();
        return same;
    }
    switch (box) {
    // From a code not in the chart, a general account is entered only by stepping up, at the first
    // one; stepping down gives nothing. Details are entered at the first one going up and at the
    // last going down.
    case CodeBox::General: return up ? neighbour(db, level, {}, false) : std::nullopt;
    case CodeBox::Detail: return neighbour(db, level, {}, !up);
    case CodeBox::Subsidiary:
    case CodeBox::SubSubsidiary: {
        // The first account under the boxes above; the first of all when one is empty.
        QVariantList under;
        bool anyEmpty = false;
        for (int i = 0; i < int(box); ++i) {
            under << codes[size_t(i)];
            anyEmpty = anyEmpty || emptyBoxes[size_t(i)];
        }
        // The direction plays no part here. Codes that do not fit their columns cannot be bound as
        // a condition, so then, as with an empty box above, the search covers the whole level. If
        // the boxes above name an account with nothing under it, there is no result.
        return neighbour(db, level, {}, false, anyEmpty || !fits ? QVariantList() : under);
    }
    }
    return std::nullopt;
}

std::optional<qint64> firstSubsidiary(fb::Attachment &db, qint64 kcod)
{
    // With an empty key and the general code fixed, the search gives the lowest subsidiary of that
    // account; its code is the second place of the result.
    const auto a = neighbour(db, chartLevel(CodeBox::Subsidiary), {}, false, {kcod});
    return a ? std::optional<qint64>((*a)[1]) : std::nullopt;
}

std::optional<qint64> firstSubSubsidiary(fb::Attachment &db, qint64 kcod, qint64 mcod)
{
    // As for the subsidiary, with two codes fixed; the sub-subsidiary code is the third place.
    const auto a = neighbour(db, chartLevel(CodeBox::SubSubsidiary), {}, false, {kcod, mcod});
    return a ? std::optional<qint64>((*a)[2]) : std::nullopt;
}

QVariant voucherRowOrder(fb::Attachment &db, qint64 voucher, qint64 row)
{
    return fb::queryValue(db, u"Select SRT From SANAD_D Where SHOM = ? And RADF = ?"_s, {voucher, row});
}

} // namespace ledgerbook
