/*
 * Turns a range of vouchers into one print table and the request that tells the print manager how
 * to page it. prepare() refuses first, then reads the headings, fills the table by the summary or
 * the standard query, and ties rows to headings through the serial in column 0; print() shows the
 * refusal or hands the result on. SELECT lists, column lists and the cells of a row are matched by
 * position, so a column added to one has to be added to the others at the same place.
 */
#include "printing/VoucherBatchPrint.h"
#include "data/fb/Dataset.h"
#include "data/fb/Queries.h"
#include "printing/PrintValues.h"
#include "printing/VoucherPageBands.h"
#include "shell/Digits.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/Rights.h"

using namespace Qt::StringLiterals;

namespace {

// An Amount gets print tag 1501 and two decimals, and a kind other than Text gets trailing
// alignment. A Text column that holds figures therefore needs its alignment set by the caller, as
// standardColumns() does for four of them.
PrintColumn column(const QString &name, const QString &caption, PrintColumnKind kind, int width, bool visible = true)
{
    PrintColumn c;
    c.name = name;
    c.caption = caption;
    c.kind = kind;
    c.displayWidth = width;
    c.visible = visible;
    if (kind == PrintColumnKind::Amount) {
        c.printTag = 1501;
        c.scale = 2;
    }
    if (kind != PrintColumnKind::Text)
        c.alignment = Qt::AlignTrailing;
    return c;
}

// A code as the grids show it: nothing for 0 or none.
QString codeText(const QVariant &v)
{
    // A negative code comes out blank as well. Heading lines carry 0 for the levels below their
    // own, so those cells stay empty.
    const qint64 n = v.isNull() ? 0 : v.toLongLong();
    return n > 0 ? QString::number(n) : QString();
}

QString amountCell(const QVariant &v) { return fb::toDecimal(v).value_or(fb::Decimal()).toString(); }

// Text that is not a whole number, an empty box included, gives the fallback: 12 and nothing typed
// become 12 and 999999. The digits are converted before the parse because the dialog's boxes
// accept Persian ones too.
qint64 serialBound(const QString &typed, qint64 fallback)
{
    bool ok = false;
    const qint64 n = ToLatinDigits(typed.trimmed()).toLongLong(&ok);
    return ok ? n : fallback;
}

// The range condition on a table or view with FYEAR, SHOM and DAT.
QString rangeCondition(const QString &alias, const VoucherBatchRange &r, int year, QVariantList *params)
{
    *params << year;
    // The values appended must match the question marks in number and order: year, lower bound,
    // upper bound. A date range from 0 to 14020131 binds 1 and 14020131. BETWEEN includes both
    // ends, and a lower bound above the upper one matches nothing, which prepare() reports as an
    // empty range.
    if (r.byDate) {
        *params << (r.fromDate > 0 ? r.fromDate : 1) << (r.toDate > 0 ? r.toDate : 99999999);
        return alias + u".FYEAR = ? AND "_s + alias + u".DAT BETWEEN ? AND ?"_s;
    }
    *params << serialBound(r.fromSerial, 1) << serialBound(r.toSerial, 999999);
    return alias + u".FYEAR = ? AND "_s + alias + u".SHOM BETWEEN ? AND ?"_s;
}

// The standard layouts' lines, in the print order of
// serial, side, general, subsidiary, sub-subsidiary, detail account, row.
QString standardSql(bool bySubsidiary, const QString &cond)
{
    // Each SELECT below repeats this condition with its own three question marks, so the caller
    // binds the range once per SELECT.
    const QString from = u" FROM V_SANAD V WHERE "_s + cond;
    const QString amount = u"CAST(%1 AS NUMERIC(18,2))"_s;
    // The account headings carry none of a row's own columns.
    const QString noRowColumns = u", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"_s;
    QStringList parts;
    // General-account lines carry the debit and credit totals.
    parts << u"SELECT V.SHOM, V.RSIGN, V.KCOD, 0, 0, CAST(0 AS BIGINT), 0, CAST(TRIM(TRAILING FROM V.KOLL_NAME) AS VARCHAR(205)), "
             "CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), "_s
                 + amount.arg(u"SUM(COALESCE(V.BEDH, 0))"_s) + u", "_s + amount.arg(u"SUM(COALESCE(V.BEST, 0))"_s)
                 + u", CAST(NULL AS BIGINT), CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS VARCHAR(15)), "
                   "CAST(NULL AS INTEGER), CAST(NULL AS NUMERIC(18,2)), CAST(NULL AS NUMERIC(18,2)), "
                   "CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(30))"_s
                 + from + u" GROUP BY V.SHOM, V.RSIGN, V.KCOD, V.KOLL_NAME"_s;
    // Headings below the general account. A heading has 0 in the sort columns deeper than its own,
    // which puts it before lines with higher codes there. Debit rows of 300 and 200 under one
    // subsidiary give a general line with debit 500, a subsidiary line with 500 in jozm, and two
    // row lines with 300 and 200 in jozt.
    if (bySubsidiary) {
        parts << u"SELECT V.SHOM, V.RSIGN, V.KCOD, V.MCOD, 0, CAST(0 AS BIGINT), 0, '  ' || TRIM(TRAILING FROM COALESCE(V.MOIN_NAME, '')), "
                 "CAST(0 AS NUMERIC(18,2)), "_s
                     + amount.arg(u"SUM(ABS(COALESCE(V.BEDH, 0)) + ABS(COALESCE(V.BEST, 0)))"_s)
                     + u", 0, 0"_s + noRowColumns + from
                     + u" GROUP BY V.SHOM, V.RSIGN, V.KCOD, V.MCOD, V.MOIN_NAME"_s;
        parts << u"SELECT V.SHOM, V.RSIGN, V.KCOD, V.MCOD, ABS(V.TCOD), CAST(0 AS BIGINT), 0, "
                 "'    ' || TRIM(TRAILING FROM COALESCE(V.TFSL_NAME, '')), 0, 0, 0, 0"_s
                     + noRowColumns + from + u" AND V.TCOD > 0 GROUP BY V.SHOM, V.RSIGN, V.KCOD, V.MCOD, V.TCOD, V.TFSL_NAME"_s;
        parts << u"SELECT V.SHOM, V.RSIGN, V.KCOD, V.MCOD, ABS(COALESCE(V.TCOD, 0)), ABS(V.BCOD), 0, "
                 "'      ' || TRIM(TRAILING FROM COALESCE(V.PERSON_NAME, '')), 0, 0, 0, 0"_s
                     + noRowColumns + from
                     + u" AND V.BCOD > 0 GROUP BY V.SHOM, V.RSIGN, V.KCOD, V.MCOD, V.TCOD, V.BCOD, V.PERSON_NAME"_s;
    }
    // The voucher rows, present in both standard layouts. Their amount goes unsigned into jozt
    // while debit and credit stay 0, so adding up those two columns counts it once, on the general
    // line. A null detail code stays null through ABS; NULLS LAST sorts it behind the others, and
    // prepare() leaves such a line unnumbered.
    parts << u"SELECT V.SHOM, V.RSIGN, V.KCOD, V.MCOD, ABS(COALESCE(V.TCOD, 0)), ABS(V.BCOD), V.SRT, "_s
                 + (bySubsidiary ? u"'> '"_s : u"'     > '"_s)
                 + u" || TRIM(TRAILING FROM COALESCE(V.SHRH, '')), ABS(COALESCE(V.BEDH, 0)) + ABS(COALESCE(V.BEST, 0)), 0, 0, 0, "
                   "V.ZCOD, V.VALE, V.PCOD, V.PDAT, V.BEDZ, V.BESZ, V.ZCOD2, V.ZCOD3, V.KALA_CCOD"_s
                 + from;
    // UNION ALL keeps two identical voucher rows as two lines, where UNION would merge them. The
    // sort goes by column position, so the first seven columns of the SELECTs must keep their
    // order.
    return parts.join(u" UNION ALL "_s) + u" ORDER BY 1, 2, 3, 4, 5, 6 NULLS LAST, 7"_s;
}

} // namespace

QString VoucherBatchPrint::noRightText() { return u"مجوز چاپ توسط مدير سيستم داده نشده است"_s; }
QString VoucherBatchPrint::editingText()
{
    return u"سند حسابداري در وضعيت ويرايش ميباشد ، ادامه عمليات ممكن نيست"_s;
}
QString VoucherBatchPrint::emptyRangeText() { return u"در محدوده مذكور سندي جهت چاپ وجود ندارد"_s; }

// The summary layout takes the default branch and shares its id with the print of a single voucher
// in voucherprint.
QString VoucherBatchPrint::reportIdOf(VoucherBatchLayout layout)
{
    switch (layout) {
    case VoucherBatchLayout::StandardBySubsidiary: return u"Sanad_Standard"_s;
    case VoucherBatchLayout::StandardByGeneral: return u"Sanad_Standard_Koll"_s;
    default: return u"Sanad_Sadeh"_s;
    }
}

QList<PrintColumn> VoucherBatchPrint::standardColumns()
{
    // The columns follow the cells prepare() adds, not quite the SELECT list: the running number
    // is put in third place, and SRT, which serves the sort, is left out.
    PrintColumn jozt = column(u"jozt"_s, u"رقم جزء"_s, PrintColumnKind::Text, 9);
    PrintColumn jozm = column(u"jozm"_s, u"رقم معين"_s, PrintColumnKind::Text, 9);
    // Currency amounts are shown, never summed.
    PrintColumn bedz = column(u"Bedz"_s, u"بدهکار(ارز)"_s, PrintColumnKind::Text, 15);
    PrintColumn besz = column(u"BesZ"_s, u"بستانکار(ارز)"_s, PrintColumnKind::Text, 15);
    jozt.alignment = jozm.alignment = bedz.alignment = besz.alignment = Qt::AlignTrailing;
    return QList<PrintColumn>{
        column(u"Shom"_s, u"شماره سند"_s, PrintColumnKind::Integer, 8, false),
        column(u"RSign"_s, u"RSign"_s, PrintColumnKind::Integer, 1, false),
        column(u"Radf"_s, u"رديف"_s, PrintColumnKind::Integer, 4),
        column(u"kcod"_s, u"كل"_s, PrintColumnKind::Integer, 5),
        column(u"mcod"_s, u"معين"_s, PrintColumnKind::Integer, 5),
        column(u"tcod"_s, u"جزء"_s, PrintColumnKind::Integer, 5),
        column(u"Tafsil"_s, u"كدتفصيلي"_s, PrintColumnKind::Text, 10),
        column(u"hnam"_s, u"نام حساب"_s, PrintColumnKind::Text, 16), jozt, jozm,
        column(u"bedh"_s, u"بدهكار"_s, PrintColumnKind::Amount, 15),
        column(u"best"_s, u"بستانكار"_s, PrintColumnKind::Amount, 15),
        column(u"zcod"_s, u"مركز"_s, PrintColumnKind::Integer, 6),
        column(u"vale"_s, u"مقدار"_s, PrintColumnKind::Integer, 8),
        column(u"pcod"_s, u"پيگيري"_s, PrintColumnKind::Text, 10),
        column(u"PDat"_s, u"تاريخ پيگيري"_s, PrintColumnKind::Date, 10), bedz, besz,
        column(u"ZCod2"_s, u"س ش 2"_s, PrintColumnKind::Integer, 6),
        column(u"ZCod3"_s, u"س ش 3"_s, PrintColumnKind::Integer, 6),
        column(u"Kala"_s, u"ک کالا"_s, PrintColumnKind::Text, 8)};
}

// ok stays false until the end, so an early return carries just its message. The checks that need
// no query come first, and the rows are read only for a range that has vouchers.
VoucherBatch VoucherBatchPrint::prepare(const VoucherBatchRange &range, VoucherBatchLayout layout, int year) const
{
    VoucherBatch out;
    if (!NodeRights(RightsNode).CanPrint) {
        out.message = noRightText();
        return out;
    }
    // Without a header dataset there is no edit to wait for, so null counts as Browse.
    const auto state = m_headers ? m_headers->state() : fb::DatasetState::Browse;
    if (state == fb::DatasetState::Edit || state == fb::DatasetState::Insert) {
        out.message = editingText();
        return out;
    }
    QVariantList params;
    // The alias M fits the heading query and the summary query alike, so both use this text with
    // the same three values.
    const QString headCond = rangeCondition(u"M"_s, range, year, &params);
    // The voucher headers of the range: each voucher's page header and footer.
    const QHash<qint64, VoucherHeading> headers = voucherbands::readHeadings(m_db, headCond, params);
    if (headers.isEmpty()) {
        out.message = emptyRangeText();
        return out;
    }
    out.vouchers = int(headers.size());
    out.request.reportId = reportIdOf(layout);
    out.request.title = u"سند حسابداري"_s;
    out.request.groupColumn = u"Shom"_s;
    out.request.bands.pagePerGroup = true;
    out.request.bands.pageNumbersPerGroup = true;

    if (layout == VoucherBatchLayout::Summary) {
        out.source = std::make_shared<TablePrintSource>(QList<PrintColumn>{
            column(u"Shom"_s, u"شماره سند"_s, PrintColumnKind::Integer, 8, false),
            column(u"RADF"_s, u"رديف"_s, PrintColumnKind::Integer, 4),
            column(u"KCOD"_s, u"كل"_s, PrintColumnKind::Integer, 5),
            column(u"MCOD"_s, u"معين"_s, PrintColumnKind::Integer, 5),
            column(u"TCOD"_s, u"جزء"_s, PrintColumnKind::Integer, 6),
            column(u"BCOD"_s, u"كد شخص"_s, PrintColumnKind::Integer, 7),
            column(u"PCOD"_s, u"پيگيري"_s, PrintColumnKind::Text, 6),
            column(u"SHRH"_s, u"شرح"_s, PrintColumnKind::Text, 18),
            column(u"BEDH"_s, u"بدهكار"_s, PrintColumnKind::Amount, 15),
            column(u"BEST"_s, u"بستانكار"_s, PrintColumnKind::Amount, 15)});
        // Sorting by serial first keeps a voucher's rows together, so they form one group on the
        // Shom column.
        for (const QVariantList &v : fb::queryRows(
                 m_db,
                 u"SELECT M.SHOM, D.RADF, D.KCOD, D.MCOD, D.TCOD, D.BCOD, D.PCOD, D.SHRH, D.BEDH, D.BEST "
                 "FROM SANAD_M M JOIN SANAD_D D ON D.SHOM = M.CODE WHERE "_s
                     + headCond + u" ORDER BY M.SHOM, D.RADF, D.SRT"_s,
                 params))
            out.source->addRow({QString::number(v.value(0).toLongLong()), QString::number(v.value(1).toLongLong()),
                                codeText(v.value(2)), codeText(v.value(3)), codeText(v.value(4)), codeText(v.value(5)),
                                v.value(6).toString().trimmed(), v.value(7).toString().trimmed(), amountCell(v.value(8)),
                                amountCell(v.value(9))});
    } else {
        QVariantList viewParams;
        const QString viewCond = rangeCondition(u"V"_s, range, year, &viewParams);
        const bool bySubsidiary = layout == VoucherBatchLayout::StandardBySubsidiary;
        // The number of SELECTs in standardSql(): general, subsidiary, sub-subsidiary, detail
        // account and rows, or just general and rows. At three values a range, that binds 15 or 6.
        // A SELECT added there must be counted here.
        const int statements = bySubsidiary ? 5 : 2;
        QVariantList all;
        for (int i = 0; i < statements; ++i)
            all += viewParams;
        out.source = std::make_shared<TablePrintSource>(standardColumns());
        qint64 serial = -1;
        int counter = 0;
        QList<bool> shaded;
        for (const QVariantList &v : fb::queryRows(m_db, standardSql(bySubsidiary, viewCond), all)) {
            // Lines are numbered within each voucher; a row line without a detail account is not.
            if (v.value(0).toLongLong() != serial) {
                serial = v.value(0).toLongLong();
                counter = 0;
            }
            // Headings hold 0 or a code here, not null, so they are counted too: a general
            // heading, a subsidiary heading and a row without a detail account get 1, 2 and a
            // blank, and the next heading gets 3.
            const bool numbered = !v.value(5).isNull();
            if (numbered)
                ++counter;
            const fb::Decimal bedh = fb::toDecimal(v.value(10)).value_or(fb::Decimal());
            const fb::Decimal best = fb::toDecimal(v.value(11)).value_or(fb::Decimal());
            const fb::Decimal zero;
            // Columns 10 and 11 can differ from 0 on general-account lines alone, so the shading
            // marks those with a total above 0. One entry per line keeps the list index equal to
            // the table row.
            shaded << (zero < bedh || zero < best);
            const auto part = [&](int i) {
                const fb::Decimal d = fb::toDecimal(v.value(i)).value_or(fb::Decimal());
                return d == zero ? QString() : printvalues::amountText(d);
            };
            out.source->addRow({QString::number(serial), QString::number(v.value(1).toLongLong()),
                                numbered ? QString::number(counter) : QString(), codeText(v.value(2)),
                                codeText(v.value(3)), codeText(v.value(4)), codeText(v.value(5)),
                                v.value(7).toString(), part(8), part(9), bedh.toString(), best.toString(),
                                codeText(v.value(12)), codeText(v.value(13)), v.value(14).toString().trimmed(),
                                v.value(15).isNull() ? QString() : FormatDateInt(v.value(15).toLongLong()),
                                part(16), part(17), codeText(v.value(18)), codeText(v.value(19)),
                                v.value(20).toString().trimmed()});
        }
        // Captured by copy, since the function lives on in the request after this one returns; a
        // row past the end reads as not shaded.
        out.request.bands.shadedRow = [shaded](int row) { return shaded.value(row); };
        out.request.bands.noRepeatResetColumns = {u"RSign"_s, u"Shom"_s};
    }
    const std::shared_ptr<TablePrintSource> source = out.source;
    // Column 0 is the serial in both kinds of table and the key of the headings. The function
    // holds the shared table itself and so keeps it alive as long as the bands.
    voucherbands::install(out.request.bands, headers, [source](int row) { return source->text(row, 0).toLongLong(); });
    out.ok = true;
    return out;
}

bool VoucherBatchPrint::print(const VoucherBatchRange &range, VoucherBatchLayout layout, int year,
                              QWidget *parent) const
{
    // The batch stays in scope through the print call, which works on its table. A refusal returns
    // false; otherwise the print manager's answer is passed on.
    const VoucherBatch batch = prepare(range, layout, year);
    if (!batch.ok) {
        programEnvironment().message(batch.message, MsgPlainError);
        return false;
    }
    return PrintManager::instance().print(*batch.source, batch.request, parent);
}
