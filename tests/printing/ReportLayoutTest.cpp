/*
 * Checks how print columns are chosen from a source and how a report is laid out into pages,
 * looking at the page items in memory. The layout tests share one path: a row source is built,
 * requestFor wraps it in a request with all offered columns checked, settings are changed by key,
 * and ReportLayoutEngine::layOut returns an outcome whose status, totals and items are compared.
 * Texts are matched as whole items, so leading spaces in a caption count. Each layout test builds
 * its own source and request, so a setting changed in one does not reach another.
 */
#include "PrintFixtures.h"
#include "printing/ColumnSpec.h"
#include "printing/PrintValues.h"
#include "printing/ReportLayout.h"

#include <QFontMetricsF>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// With nothing stored, BuildColumnList checks all offered fields in source order. Settings stay at
// their defaults, so a test sets just the keys it is about. The columns point into src by field
// index, so the same source has to be passed to layOut.
ReportRequest requestFor(const PrintSource &src)
{
    ReportRequest r;
    r.reportId = u"Daftar_معين"_s;
    r.title = u"دفتر معين"_s;
    r.company1 = u"شركت نمونه"_s;
    r.userName = u"مدير"_s;
    r.dateText = u"1405/09/26"_s;
    r.columns = BuildColumnList(src.columns(), {});
    return r;
}

// page is a zero-based index without a range check, so it must be below pageCount(). Fills and
// other items that are not text are left out.
QStringList pageTexts(const PreparedReport &rep, int page)
{
    QStringList out;
    for (const PageItem &i : rep.pages[page].items)
        if (i.kind == PageItem::Text)
            out << i.text;
    return out;
}

} // namespace

TEST(FieldPrintTagTest, DigitsSteerOfferingAmountsAndWidthCap)
{
    struct Case {
        int tag;
        bool hidden, amount;
        int cap;
    };
    // The tag is read by decimal digits: units 1 marks an amount, tens 1 hides the field, and the
    // number above those two digits is the width cap. So 1010 is hidden with cap 10, and 2501 is a
    // shown amount with cap 25.
    const Case cases[] = {{10, true, false, 0},   {11, true, true, 0},    {110, true, false, 1},
                          {1010, true, false, 10}, {1, false, true, 0},   {101, false, true, 1},
                          {2501, false, true, 25}, {2500, false, false, 25}, {1501, false, true, 15}};
    for (const Case &c : cases) {
        const FieldPrintTag t{c.tag};
        EXPECT_EQ(t.isHidden(), c.hidden) << c.tag;
        EXPECT_EQ(t.isAmount(), c.amount) << c.tag;
        EXPECT_EQ(t.widthCap(), c.cap) << c.tag;
    }
}

TEST(ColumnListTest, NothingStoredOffersEveryFieldCheckedInOrder)
{
    QList<PrintColumn> cols = {textColumn(u"A"_s, u"الف"_s), textColumn(u"B"_s, u"ب"_s), textColumn(u"C"_s, u"ج"_s)};
    cols[1].printTag = 10; // never offered
    const QList<ColumnSpec> list = BuildColumnList(cols, {});
    // Three fields less the hidden one leave two. fieldIndex is the place in the source, not in
    // the list, so the second entry holds 2.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].label, u"الف"_s);
    EXPECT_EQ(list[1].fieldIndex, 2);
    EXPECT_TRUE(list[0].checked && list[1].checked);
}

TEST(ColumnListTest, StoredPositionsCheckedFlagsAndNewFields)
{
    QList<PrintColumn> cols;
    for (const char *n : {"a", "b", "c", "d", "e", "f"})
        cols << textColumn(QString::fromLatin1(n), QString::fromLatin1(n));
    // "a" saved at position 4 of 6, "b" at 0; "f" is new since the save.
    QHash<QString, QString> stored = {{u"a"_s, u"Y,00012,4,,,N,N,N,-1,,,N"_s}, {u"b"_s, u"Y,00000,0,,,N,N,N,-1,,,N"_s},
                                      {u"c"_s, u"N,00000,1,,,N,N,N,-1,,,N"_s}, {u"d"_s, u"Y,00000,2,,,N,N,N,-1,,,N"_s},
                                      {u"e"_s, u"Y,00000,3,,,N,N,N,-1,,,N"_s}};
    // The second stored value is the width and the third the position: b 0, c 1, d 2, e 3, a 4. f
    // has no position and goes last. A QHash has no order of its own, so the order can come only
    // from these numbers.
    const QList<ColumnSpec> list = BuildColumnList(cols, stored);
    QStringList order;
    for (const ColumnSpec &c : list)
        order << c.label;
    EXPECT_EQ(order, (QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"a"_s, u"f"_s}));
    EXPECT_EQ(list[4].width, 12);
    EXPECT_FALSE(list[1].checked);
    EXPECT_FALSE(list[5].checked) << "a field added behind stored checked columns starts unchecked";
}

TEST(ColumnListTest, ItemTextAndStoredFormRoundTrip)
{
    ColumnSpec c;
    c.label = u"بدهكار"_s;
    c.fieldIndex = 3;
    c.width = 15;
    c.bold = true;
    c.caption = u"بدهكار, ريالي"_s; // a comma would break the list
    const ColumnSpec back = ColumnSpec::fromItemText(c.itemText());
    // The comma in the caption becomes a space, which next to the space already there makes two.
    // Without that the item would split into 14 parts and the values after the caption would
    // shift.
    EXPECT_EQ(c.itemText().split(u',').size(), 13);
    EXPECT_EQ(c.itemText().left(60).size(), 60);
    EXPECT_EQ(back.label, c.label);
    EXPECT_EQ(back.width, 15);
    EXPECT_TRUE(back.bold);
    EXPECT_EQ(back.caption, u"بدهكار  ريالي"_s);
    // The position comes from the argument: 2 lands in third place, after Y for checked and the
    // width 15 padded to five digits.
    EXPECT_EQ(c.storedForm(2), u"Y,00015,2,,,Y,N,N,-1,بدهكار  ريالي,,N"_s);
    c.clearProperties();
    EXPECT_TRUE(c.checked);
    EXPECT_EQ(c.width, 15);
    EXPECT_FALSE(c.bold);
}

TEST(PaperTest, SizesOfThePaperTypes)
{
    // The second argument turns the sheet on its side. Type 6 takes its size from the last two
    // arguments and falls back to 210 by 297 when both are 0. Type 1 is compared after rounding to
    // whole millimetres.
    EXPECT_EQ(PaperSizeMm(3, true, 0, 0), QSizeF(279, 210));
    EXPECT_EQ(PaperSizeMm(3, false, 0, 0), QSizeF(210, 279));
    EXPECT_EQ(PaperSizeMm(6, false, 0, 0), QSizeF(210, 297)) << "user-defined without numbers";
    EXPECT_EQ(PaperSizeMm(1, false, 0, 0).toSize(), QSize(210, 297));
}

TEST(ReportLayoutTest, TenThousandRowsTotalsExactAndRowsWhole)
{
    const auto src = LedgerLikeSource(10000, 3);
    ReportRequest req = requestFor(*src);
    req.settings.setValue(u"Dist_Bet_Rows"_s, u"5"_s);
    req.settings.setFlag(u"TedadSafhe"_s, true);
    req.settings.setFlag(u"PageSum"_s, true);
    const LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid) << out.message.toStdString();
    const int pages = out.report.pageCount();
    ASSERT_GT(pages, 100);

    // The amounts start at field 2, so these are fields 2, 3 and 4. The expected sum is added in
    // decimal, which lets the comparison be exact, and its printed form must stand on the last
    // page.
    for (int a = 0; a < 3; ++a) {
        fb::Decimal sum;
        for (int r = 0; r < src->rowCount(); ++r)
            sum = sum + src->amount(r, 2 + a);
        EXPECT_EQ(out.totals.value(2 + a), sum);
        EXPECT_TRUE(pageTexts(out.report, pages - 1).contains(printvalues::amountText(sum)));
    }
    // Every row once, and each row's cells on one page.
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = pageTexts(out.report, p);
        // Each row prints one description with a known beginning and one four-character code
        // starting with 1. Equal counts on a page therefore show that no row was split by the page
        // break.
        int descriptions = 0, codes = 0;
        for (const QString &t : texts) {
            descriptions += t.startsWith(u"دريافت وجه"_s);
            codes += t.size() == 4 && t.startsWith(u'1');
        }
        EXPECT_EQ(descriptions, codes) << "page " << p + 1;
        rows += descriptions;
        EXPECT_TRUE(texts.contains(u"صفحه %1 از %2"_s.arg(p + 1).arg(pages)));
        EXPECT_TRUE(texts.contains(u"  جمع صفحه"_s));
    }
    EXPECT_EQ(rows, 10000);
}

TEST(ReportLayoutTest, RowsStayInsideThePrintableArea)
{
    const auto src = LedgerLikeSource(300, 2);
    ReportRequest req = requestFor(*src);
    const LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    // No paper or margin is set, so the default applies: upright A4, 297 mm high with 10 mm kept
    // free below. Rectangles are in layout units, hence the factor, and 0.01 absorbs
    // floating-point rounding.
    const double bottom = (297 - 10) * PreparedReport::UnitsPerMm;
    for (const PreparedPage &p : out.report.pages)
        for (const PageItem &i : p.items)
            EXPECT_LE(i.rect.bottom(), bottom + 0.01);
}

TEST(ReportLayoutTest, StacksOfTwoItemsMakeTwoColumnsOfThree)
{
    QList<PrintColumn> cols = {textColumn(u"A"_s, u"الف"_s, 5), textColumn(u"B"_s, u"ب"_s, 5),
                               textColumn(u"C"_s, u"ج"_s, 5)};
    TablePrintSource src(cols);
    src.addRow({u"x1"_s, u"x2"_s, u"x3"_s});
    ReportRequest req = requestFor(src);
    req.settings.setValue(u"Column_Fields"_s, u"2"_s);
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    // Keyed by text, which works because the three cell values differ; a repeated text would keep
    // just its last rectangle.
    QHash<QString, QRectF> at;
    for (const PageItem &i : out.report.pages[0].items)
        if (i.kind == PageItem::Text)
            at.insert(i.text, i.rect);
    EXPECT_EQ(at[u"x1"_s].left(), at[u"x2"_s].left()) << "items 1 and 2 share a column";
    EXPECT_LT(at[u"x1"_s].top(), at[u"x2"_s].top());
    EXPECT_LT(at[u"x3"_s].left(), at[u"x1"_s].left()) << "the second column stands left of the first";
}

TEST(ReportLayoutTest, PaperTooNarrowAsksAndHonoursTheAnswer)
{
    const auto src = LedgerLikeSource(5, 8);
    ReportRequest req = requestFor(*src);
    req.settings.setValue(u"PaperType"_s, u"0"_s); // A5
    // The callback is asked when the checked columns are wider than the paper. False ends in
    // Cancelled after one question; true lays the report out with columns dropped from the end.
    int asked = 0;
    const LayoutOutcome no = ReportLayoutEngine().layOut(*src, req, [&] {
        ++asked;
        return false;
    });
    EXPECT_EQ(no.status, LayoutOutcome::Cancelled);
    EXPECT_EQ(asked, 1);
    const LayoutOutcome yes = ReportLayoutEngine().layOut(*src, req, [] { return true; });
    ASSERT_EQ(yes.status, LayoutOutcome::Laid);
    const QStringList texts = pageTexts(yes.report, 0);
    EXPECT_TRUE(texts.contains(u"شرح سند"_s));
    EXPECT_FALSE(texts.contains(u"تخفيف"_s)) << "the last column does not fit";
}

TEST(ReportLayoutTest, MarginsLargerThanThePaperAreRefused)
{
    const auto src = LedgerLikeSource(5);
    // 400 is more than either side of the default A4 sheet. A fresh request per key leaves the
    // other margin at its default, so one oversized margin alone must be enough to refuse.
    for (const char *key : {"LeftMargin", "TopMargin"}) {
        ReportRequest req = requestFor(*src);
        req.settings.setValue(QString::fromLatin1(key), u"400"_s);
        const LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
        EXPECT_EQ(out.status, LayoutOutcome::Refused) << key;
        EXPECT_EQ(out.message, ReportLayoutEngine::marginsTooLargeText());
        EXPECT_EQ(out.report.pageCount(), 0);
    }
}

TEST(ReportLayoutTest, GroupsStartNewPagesWithTheirOwnTotals)
{
    QList<PrintColumn> cols = {textColumn(u"KIND"_s, u"نوع"_s, 10), amountColumn(u"AMT"_s, u"مبلغ"_s)};
    TablePrintSource src(cols);
    src.addRow({u"الف"_s, u"10.50"_s});
    src.addRow({u"الف"_s, u"0.25"_s});
    src.addRow({u"ب"_s, u"-3"_s});
    ReportRequest req = requestFor(src);
    // Lower case on purpose of the check: the field is KIND, and the match ignores case. The first
    // two rows give 10.50 + 0.25 = 10.75; the new value in the third opens page 2, where -3 prints
    // as (3).
    req.groupColumn = u"kind"_s;
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    ASSERT_EQ(out.report.pageCount(), 2);
    EXPECT_TRUE(pageTexts(out.report, 0).contains(u"10.75"_s));
    EXPECT_TRUE(pageTexts(out.report, 1).contains(u"(3)"_s));
    EXPECT_TRUE(pageTexts(out.report, 1).contains(u"    جمع كل"_s));
}

TEST(ReportLayoutTest, HeaderLinesStandOnTheRightOfEveryPage)
{
    const auto src = LedgerLikeSource(200);
    ReportRequest req = requestFor(*src);
    req.headerLines = {u"تاريخ : 1405/01/15"_s, u"شماره : 12"_s};
    const LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
    // With a single page the loop could not show that the header lines are repeated.
    ASSERT_GT(out.report.pageCount(), 1);
    for (int p = 0; p < out.report.pageCount(); ++p) {
        const QStringList texts = pageTexts(out.report, p);
        EXPECT_TRUE(texts.contains(u"تاريخ : 1405/01/15"_s) && texts.contains(u"شماره : 12"_s)) << p;
    }
}

TEST(ReportLayoutTest, PageCountOfEachCodeGroup)
{
    QList<PrintColumn> cols = {textColumn(u"CODE"_s, u"كد"_s, 6), amountColumn(u"AMT"_s, u"مبلغ"_s)};
    TablePrintSource src(cols);
    // Rows 0 to 39 have code 1, the other 20 code 2, each with amount 1. The first group's sum is
    // 40, a text that no single cell prints, so it marks the page with that group's summary.
    for (int r = 0; r < 60; ++r)
        src.addRow({r < 40 ? u"1"_s : u"2"_s, u"1"_s});
    ReportRequest req = requestFor(src);
    req.groupColumn = u"CODE"_s;
    req.settings.setFlag(u"TedadSafhe"_s, true);
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    const int pages = out.report.pageCount();
    ASSERT_GE(pages, 3);
    // The first code's pages count to the page of its summary, the last code's to the end.
    int firstGroupEnd = 0;
    // firstGroupEnd is also the stop flag: 0 until the page is found, then its one-based number.
    for (int p = 0; p < pages && !firstGroupEnd; ++p)
        if (pageTexts(out.report, p).contains(u"40"_s))
            firstGroupEnd = p + 1;
    ASSERT_GT(firstGroupEnd, 1);
    // The total shown is the group's last page while the page number runs on. With groups ending
    // on pages 2 and 3, the pages read 1 of 2, 2 of 2 and 3 of 3.
    EXPECT_TRUE(pageTexts(out.report, 0).contains(u"صفحه 1 از %1"_s.arg(firstGroupEnd)));
    EXPECT_TRUE(pageTexts(out.report, pages - 1).contains(u"صفحه %1 از %1"_s.arg(pages)));
}

TEST(ReportLayoutTest, LongTextWrapsIntoATallerRow)
{
    QList<PrintColumn> cols = {textColumn(u"SHRH"_s, u"شرح"_s, 12), amountColumn(u"AMT"_s, u"مبلغ"_s)};
    TablePrintSource src(cols);
    const QString longText = u"پرداخت هزينه حمل و نقل كالا از انبار مركزي به شعبه شماره دو (Invoice 2024-17)"_s;
    src.addRow({u"كوتاه"_s, u"1"_s});
    src.addRow({longText, u"2"_s});
    ReportRequest req = requestFor(src);
    req.settings.setValue(u"Dist_Bet_Rows"_s, u"5"_s);
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    QHash<QString, PageItem> at;
    for (const PageItem &i : out.report.pages[0].items)
        at.insert(i.text, i);
    const PageItem shortCell = at.value(u"كوتاه"_s), longCell = at.value(longText);
    ASSERT_TRUE(longCell.flags & PageItem::Wrap);
    const QFontMetricsF fm(out.report.fonts[longCell.font]);
    // Measured with the cell's own font and width; the height of 1e6 leaves the width as the one
    // limit on wrapping. The extra 1 in the comparison below allows for rounding.
    const QRectF need = fm.boundingRect(QRectF(0, 0, longCell.rect.width(), 1e6), Qt::TextWordWrap, longText);
    EXPECT_GT(longCell.rect.height(), shortCell.rect.height());
    EXPECT_GE(longCell.rect.height() + 1, need.height()) << "the row is as tall as its wrapped text";
}

TEST(ReportLayoutTest, IncomeStatementNamesItsTotal)
{
    const auto src = LedgerLikeSource(3);
    ReportRequest req = requestFor(*src);
    // The identifier alone switches the caption of the total, so the usual caption must be absent.
    req.reportId = u"DaramadVaHazineh"_s;
    const LayoutOutcome out = ReportLayoutEngine().layOut(*src, req);
    EXPECT_TRUE(pageTexts(out.report, 0).contains(u"سود (زيان) عملکرد طي دوره"_s));
    EXPECT_FALSE(pageTexts(out.report, 0).contains(u"    جمع كل"_s));
}
