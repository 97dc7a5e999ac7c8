// The trial balance in eight columns and the ten-column journal as the
// bookkeeper hands them over: every chosen column on the page in portrait and
// landscape, captions over their own columns, nothing cut, and the PDF's text
// read back as plain Persian.
#include "PrintFixtures.h"
#include "tests/common/PdfText.h"
#include "tests/common/ZipEntries.h"
#include "printing/PrintValues.h"
#include "printing/ReportExport.h"
#include "printing/ReportPrinting.h"
#include "printing/ReportLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The order here is the order of the amount columns: caption a belongs to source column 2 + a,
// after the group and the name. The tests use that offset throughout.
const QStringList TrialAmountCaptions = {u"گردش دوره قبل بد"_s, u"گردش دوره قبل بس"_s, u"گردش طي دوره بد"_s,
                                         u"گردش طي دوره بس"_s,  u"ماندة آخر دوره بد"_s,  u"ماندة آخر دوره بس"_s};

// Thirty accounts: group, name and six rial amounts (kept with two decimals,
// shown without them); some amounts are zero and print blank.
std::unique_ptr<TablePrintSource> trialBalance()
{
    QList<PrintColumn> cols = {textColumn(u"GRUP"_s, u"گروه"_s, 12), textColumn(u"NAME"_s, u"نام حساب"_s, 40)};
    for (int a = 0; a < TrialAmountCaptions.size(); ++a)
        cols << amountColumn(u"AMT%1"_s.arg(a), TrialAmountCaptions[a]);
    auto src = std::make_unique<TablePrintSource>(cols);
    for (int r = 0; r < 30; ++r) {
        QStringList cells = {u"دارايي هاي جاري"_s, u"حساب دريافتني كالاي شركت بازرگانی نمونه شماره %1"_s.arg(r + 1)};
        for (int a = 0; a < TrialAmountCaptions.size(); ++a) {
            // An amount is zero where r + a is divisible by 7, as in row 0, column 0. The others
            // all differ, because r * 6 + a + 1 gives each cell its own number; row 1 starts with
            // 7 x 1234567 + 1000 = 8642969. A search for an amount's text therefore cannot hit
            // another cell.
            const qint64 rials = (r + a) % 7 == 0 ? 0 : qint64(r * 6 + a + 1) * 1234567 + 1000;
            cells << u"%1.00"_s.arg(rials);
        }
        src->addRow(cells);
    }
    return src;
}

// The bench's journal: description, code, date and seven amount columns.
std::unique_ptr<TablePrintSource> journal(int rows)
{
    QList<PrintColumn> cols = {textColumn(u"SHRH"_s, u"شرح"_s, 24), textColumn(u"KOD"_s, u"كد"_s, 6),
                               textColumn(u"TARIKH"_s, u"تاريخ"_s, 10)};
    // The date column is made as text and then marked as a date. Its days run from 1 to 28 and are
    // written without a leading zero.
    cols[2].kind = PrintColumnKind::Date;
    for (const QString &c : {u"بدهكار"_s, u"بستانكار"_s, u"مانده"_s, u"ارزي"_s, u"ماليات"_s, u"عوارض"_s, u"تخفيف"_s}) {
        cols << amountColumn(c, c);
        cols.last().displayWidth = 12;
        cols.last().printTag = 1;
    }
    auto src = std::make_unique<TablePrintSource>(cols);
    for (int r = 0; r < rows; ++r) {
        QStringList cells = {u"بابت سند شماره %1"_s.arg(r + 1), QString::number(100 + r), u"1404/05/%1"_s.arg(r % 28 + 1)};
        // These amounts have real decimals, always two digits: the second amount of the first row
        // is 7920.01. The hundredths change with row and column.
        for (int a = 0; a < 7; ++a)
            cells << u"%1.%2"_s.arg(r * 104729 + a * 7919 + 1).arg((r + a) % 100, 2, 10, QLatin1Char('0'));
        src->addRow(cells);
    }
    return src;
}

// Builds the request shared by these tests. With no stored column settings, the column list comes
// from the source's own columns. Apart from the direction the settings keep their defaults, so a
// test that needs other paper or row distance sets it on the returned request.
ReportRequest requestFor(const PrintSource &src, bool landscape)
{
    ReportRequest r;
    r.reportId = u"TarazD_كل_8 ستوني"_s;
    r.title = u"تراز آزمايشي"_s;
    r.company1 = u"شركت بازرگانی نمونه"_s;
    r.columns = BuildColumnList(src.columns(), {});
    r.settings.setValue(u"Print_Type"_s, landscape ? u"1"_s : u"0"_s);
    return r;
}

// The engine asks the callback what to do when columns do not fit. Here that question is itself a
// failure: it is recorded with the names of the columns, and the answer Cancel ends the layout.
LayoutOutcome layOutWithoutAsking(const PrintSource &src, const ReportRequest &req)
{
    return ReportLayoutEngine().layOut(src, req, [](const QStringList &dropped) {
        ADD_FAILURE() << "asked to leave out " << dropped.join(u", "_s).toStdString();
        return ReportLayoutEngine::NarrowPaperChoice::Cancel;
    });
}

// Finds the first text item that equals the text exactly, so a caption that was cut or split over
// several items is not found. The pointer leads into the page's own list and is good only as long
// as that page is unchanged.
const PageItem *itemWithText(const PreparedPage &page, const QString &text)
{
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Text && i.text == text)
            return &i;
    return nullptr;
}

// A file that cannot be opened gives empty bytes, and the callers then fail on the missing page
// size.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PrintedTrialBalanceTest, EveryColumnOnThePageInPortraitAndLandscape)
{
    const auto src = trialBalance();
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const LayoutOutcome out = layOutWithoutAsking(*src, requestFor(*src, landscape));
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        const PreparedReport &rep = out.report;
        // The paper is given already turned, so the width used for the right margin below is 297
        // mm in landscape.
        EXPECT_EQ(rep.paperMm, landscape ? QSizeF(297, 210) : QSizeF(210, 297));
        const PreparedPage &page = rep.pages[0];
        // The margins are 5 mm on each side, converted into the report's units. The checks below
        // allow half a unit for rounding.
        const double left = 5 * PreparedReport::UnitsPerMm, right = rep.pageUnits().width() - left; // the margins
        for (int a = 0; a < TrialAmountCaptions.size(); ++a) {
            const PageItem *caption = itemWithText(page, TrialAmountCaptions[a]);
            ASSERT_TRUE(caption) << TrialAmountCaptions[a].toStdString();
            // The first row's amount of this column stands under its caption, flush right.
            const QString amount = printvalues::amountText(src->amount(1, 2 + a));
            const PageItem *cell = itemWithText(page, amount);
            ASSERT_TRUE(cell) << amount.toStdString();
            // Centres are compared rather than edges, so caption and cell may differ in width as
            // long as they share the column.
            EXPECT_NEAR(caption->rect.center().x(), cell->rect.center().x(), 3) << TrialAmountCaptions[a].toStdString();
            // AlignAbsolute is needed with AlignRight, because Qt otherwise swaps left and right
            // in a right-to-left layout and the amounts would stand at the left.
            EXPECT_EQ(cell->flags & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignAbsolute),
                      Qt::AlignRight | Qt::AlignAbsolute);
        }
        // Nothing stands outside the margins, no single-line text is wider
        // than its place, and the body font stays readable.
        for (const PageItem &i : page.items) {
            if (i.kind != PageItem::Text)
                continue;
            EXPECT_GE(i.rect.left(), left - 0.5) << i.text.toStdString();
            EXPECT_LE(i.rect.right(), right + 0.5) << i.text.toStdString();
            const QFont &font = rep.fonts[i.font];
            // Seven points at 96 dots an inch are 9.33 pixels, rounded to 9, the smallest font
            // accepted here.
            EXPECT_GE(font.pixelSize(), qRound(7 * 96.0 / 72.0)) << i.text.toStdString();
            // Items that may wrap are left out, as their text can be longer than the place is
            // wide. The extra unit covers rounding in the font's measure.
            if (!(i.flags & PageItem::Wrap))
                EXPECT_LE(QFontMetricsF(font).horizontalAdvance(i.text), i.rect.width() + 1) << i.text.toStdString();
        }
        EXPECT_TRUE(itemWithText(page, u"گروه"_s));
        EXPECT_TRUE(itemWithText(page, u"نام حساب"_s));
    }
}

TEST(PrintedTrialBalanceTest, PdfTextIsThePlainPersianOfEveryCaptionAndAmount)
{
    const auto src = trialBalance();
    QTemporaryDir dir;
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const LayoutOutcome out = layOutWithoutAsking(*src, requestFor(*src, landscape));
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        const QString pdf = dir.filePath(landscape ? u"landscape.pdf"_s : u"portrait.pdf"_s);
        QString message;
        ASSERT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();
        // PEL_KEEP_PRINTS names a folder that keeps the PDFs to look at.
        if (const QString keep = qEnvironmentVariable("PEL_KEEP_PRINTS"); !keep.isEmpty())
            QFile::copy(pdf, keep + u'/' + QFileInfo(pdf).fileName());
        // The page itself is turned: a landscape A4 page is 842 points wide.
        const QRegularExpression box(u"/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]"_s);
        // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset
        // the search. The first match is compared.
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(fileBytes(pdf)));
        ASSERT_TRUE(m.hasMatch());
        // 297 mm / 25.4 x 72 is 841.9 points and 210 mm is 595.3. The two change places with the
        // direction, so a page that was only drawn sideways on upright paper fails.
        EXPECT_NEAR(m.captured(1).toDouble(), landscape ? 841.9 : 595.3, 1);
        EXPECT_NEAR(m.captured(2).toDouble(), landscape ? 595.3 : 841.9, 1);

        // The page size is checked before this because it needs no outside program; reading the
        // text does.
        const std::optional<QString> read = PdfRawText(pdf);
        if (!read)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        const QString &text = *read;
        // Presentation forms are separate codes for the joined shapes of the letters. Text holding
        // them looks right but is not found by a search typed with the ordinary letters.
        EXPECT_FALSE(HasPresentationForms(text)) << text.left(300).toStdString();
        for (const QString &caption : TrialAmountCaptions + QStringList{u"گروه"_s, u"نام حساب"_s, u"جمع كل"_s,
                                                                         u"شركت بازرگانی نمونه"_s})
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        EXPECT_TRUE(text.contains(u"بازرگانی"_s)) << "a search for the word finds it";
        EXPECT_TRUE(text.contains(u"كالاي"_s)) << "lam and alef in their order";
        // The text of the whole PDF is searched, so the rows may be on any page. Zero amounts are
        // passed over because they print blank and have no text to find.
        for (int r = 0; r < src->rowCount(); ++r)
            for (int a = 0; a < TrialAmountCaptions.size(); ++a) {
                const fb::Decimal v = src->amount(r, 2 + a);
                if (v.value != 0)
                    EXPECT_TRUE(text.contains(printvalues::amountText(v))) << r << ' ' << a;
            }
        // Totals are kept under the source's column number, so the first amount's total is at 2
        // and the last at 7.
        for (int a = 0; a < TrialAmountCaptions.size(); ++a)
            EXPECT_TRUE(text.contains(printvalues::amountText(out.totals.value(2 + a)))) << "total " << a;
    }
}

TEST(PrintedTrialBalanceTest, JournalOfTenColumnsShowsEveryCaptionOnItsFirstPage)
{
    const auto src = journal(200);
    QTemporaryDir dir;
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        ReportRequest req = requestFor(*src, landscape);
        // The row distance is set here instead of being left to the default, and it applies in
        // both directions.
        req.settings.setValue(u"Dist_Bet_Rows"_s, u"6"_s);
        const LayoutOutcome out = layOutWithoutAsking(*src, req);
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        // Both rounds write to the same path. Each reads its file before the next one replaces it.
        const QString pdf = dir.filePath(u"journal.pdf"_s);
        QString message;
        ASSERT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();
        // Reading is limited to page 1. A caption that had moved to a later sheet would be missing
        // and fail the check below.
        const std::optional<QString> read = PdfRawText(pdf, 1, 1);
        if (!read)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        EXPECT_FALSE(HasPresentationForms(*read));
        for (const PrintColumn &c : src->columns())
            EXPECT_TRUE(read->contains(c.caption)) << c.caption.toStdString();
    }
}

TEST(PrintedTrialBalanceTest, ColumnsBeyondTheSmallestFontsAreNamedAndMayGoOnPagesAcross)
{
    // Two leading columns and eight amounts, too many for an upright A5 sheet even in the smallest
    // fonts. The callback must therefore be asked, and each of its three answers is tried on the
    // same request.
    const auto src = LedgerLikeSource(120, 8);
    ReportRequest req = requestFor(*src, false);
    req.settings.setValue(u"PaperType"_s, u"0"_s); // A5
    QStringList named;
    // The callback notes the columns it was asked about, so the test can compare them with what is
    // missing from the page.
    const LayoutOutcome dropped = ReportLayoutEngine().layOut(*src, req, [&](const QStringList &columns) {
        named = columns;
        return ReportLayoutEngine::NarrowPaperChoice::DropColumns;
    });
    ASSERT_EQ(dropped.status, LayoutOutcome::Laid);
    ASSERT_FALSE(named.isEmpty());
    // Columns are given up from the end, so the last one of the source has to be among those
    // named, and last in the list.
    EXPECT_EQ(named.last(), u"تخفيف"_s);
    for (const QString &c : named)
        EXPECT_FALSE(itemWithText(dropped.report.pages[0], c)) << c.toStdString();

    const LayoutOutcome across = ReportLayoutEngine().layOut(*src, req, [](const QStringList &) {
        return ReportLayoutEngine::NarrowPaperChoice::PagesAcross;
    });
    ASSERT_EQ(across.status, LayoutOutcome::Laid);
    // The sheets of a page follow each other and hold every column between them.
    const int sheets = across.report.pageCount() / dropped.report.pageCount();
    // The number of sheets comes from a whole-number division, which would hide a remainder. The
    // multiplication in the next check brings it to light.
    ASSERT_GE(sheets, 2);
    EXPECT_EQ(across.report.pageCount(), sheets * dropped.report.pageCount());
    // The first `sheets` entries of the report are the parts of page one. A column may stand on
    // any of them, and repeated columns do no harm.
    for (const PrintColumn &c : src->columns()) {
        bool found = false;
        for (int s = 0; s < sheets; ++s)
            found = found || itemWithText(across.report.pages[s], c.caption);
        EXPECT_TRUE(found) << c.caption.toStdString();
    }
    // The first row's last amount is on a sheet of the first page, and every amount column is totalled.
    const QString lastAmount = printvalues::amountText(src->amount(0, 9));
    // Column 9 is the last of the eight amounts, counted from 0 after the two leading columns, and
    // so the one most easily lost at the edge.
    bool lastFound = false;
    for (int s = 0; s < sheets; ++s)
        lastFound = lastFound || itemWithText(across.report.pages[s], lastAmount);
    EXPECT_TRUE(lastFound);
    EXPECT_EQ(across.totals.size(), 8);
    // Cancelling is reported as its own status, so a caller can tell it from a finished layout.
    const LayoutOutcome cancelled = ReportLayoutEngine().layOut(*src, req, [](const QStringList &) {
        return ReportLayoutEngine::NarrowPaperChoice::Cancel;
    });
    EXPECT_EQ(cancelled.status, LayoutOutcome::Cancelled);
}

TEST(PrintedTrialBalanceTest, SpreadsheetHoldsWhatTheReportShows)
{
    const auto src = trialBalance();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"تراز.xlsx"_s);
    reportexport::SheetHeading heading;
    heading.reportId = u"TarazD_كل_8 ستوني"_s;
    heading.reportName = u"تراز آزمايشي"_s;
    heading.company = u"شركت بازرگانی نمونه"_s;
    // One line of period puts the heading in rows 1 to 3, leaves row 4 blank, and places the
    // captions in row 5 and the first data row in row 6. A second line would move every cell
    // address used below.
    heading.period = {u"از تاريخ 1404/01/01 تا تاريخ 1404/12/29"_s};
    QString message;
    ASSERT_TRUE(reportexport::writeSpreadsheet(*src, BuildColumnList(src->columns(), {}), heading, path, &message))
        << message.toStdString();
    const SheetCells read = readSheetCells(path);
    ASSERT_FALSE(read.sheet.isEmpty());
    // The title block, then a blank row, then the captions.
    EXPECT_EQ(read.text.value(u"A1"_s), heading.reportName);
    EXPECT_EQ(read.text.value(u"A2"_s), heading.company);
    EXPECT_EQ(read.text.value(u"A3"_s), heading.period.first());
    EXPECT_FALSE(read.text.contains(u"A4"_s));
    // The letter at position c is the sheet column of source column c, so the amounts stand in C
    // to H.
    const QString columnsAt = u"ABCDEFGH"_s;
    EXPECT_EQ(read.text.value(u"A5"_s), u"گروه"_s);
    EXPECT_EQ(read.text.value(u"B5"_s), u"نام حساب"_s);
    for (int a = 0; a < TrialAmountCaptions.size(); ++a)
        EXPECT_EQ(read.text.value(columnsAt[2 + a] + u"5"_s), TrialAmountCaptions[a]);
    // The sums are added up here from the source, independently of the file, and compared with the
    // total row at the end.
    QList<fb::Decimal> totals(TrialAmountCaptions.size());
    for (int r = 0; r < src->rowCount(); ++r) {
        const QString row = QString::number(r + 6);
        EXPECT_EQ(read.text.value(u"B"_s + row), src->text(r, 1));
        for (int a = 0; a < TrialAmountCaptions.size(); ++a) {
            const QString cell = columnsAt[2 + a] + row;
            const fb::Decimal v = src->amount(r, 2 + a);
            totals[a] = totals[a] + v;
            if (v.value == 0) {
                EXPECT_FALSE(read.text.contains(cell)) << "a blank as the report shows, not 0: " << cell.toStdString();
                continue;
            }
            // A cell without a type is a number in the spreadsheet format. Amounts written as text
            // would carry a type, and the sum formula would pass over them.
            EXPECT_EQ(read.type.value(cell), QString()) << "a number cell " << cell.toStdString();
            // A cell that cannot be read as a number is replaced by a value that none of the
            // amounts has, so it fails the comparison instead of passing as zero.
            EXPECT_EQ(fb::Decimal::parse(read.text.value(cell)).value_or(fb::Decimal(1, 9)), v) << cell.toStdString();
        }
    }
    // The total row under the rows, its caption before the first amount column.
    const QString totalRow = QString::number(6 + src->rowCount());
    EXPECT_EQ(read.text.value(u"B"_s + totalRow), u"جمع كل"_s);
    for (int a = 0; a < TrialAmountCaptions.size(); ++a)
        EXPECT_EQ(fb::Decimal::parse(read.text.value(columnsAt[2 + a] + totalRow)).value_or(fb::Decimal(1, 9)),
                  totals[a]);
    // The total is a live formula over just the data rows. The captions above and the total row
    // itself stay outside its range.
    EXPECT_TRUE(read.sheet.contains("<f>SUM(C6:C35)</f>"));
    // Rials show without decimals, with separators and negatives in parentheses.
    EXPECT_TRUE(zipEntryText(path, u"xl/styles.xml"_s).contains(u"formatCode=\"#,##0;(#,##0)\""_s));
}

TEST(PrintedTrialBalanceTest, PrinterGetsTheLandscapePageTurned)
{
    const auto src = trialBalance();
    const LayoutOutcome out = layOutWithoutAsking(*src, requestFor(*src, true));
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    QTemporaryDir dir;
    // Printing into a PDF file lets the test run on a machine without a printer, while the report
    // still takes the same way through a QPrinter.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"printer.pdf"_s));
    ASSERT_TRUE(reportprinting::paint(out.report, ReportPrintJob{}, printer));
    // Nothing here sets the direction on the printer, so landscape must have come from the report
    // while it was painted.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(page.width(), 297, 1);
    EXPECT_NEAR(page.height(), 210, 1);
    const QRegularExpression box(u"/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+) *\\]"_s);
    // The file is read after painting has returned. It is checked as well as the layout, since the
    // layout alone does not show what was written.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(fileBytes(printer.outputFileName())));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "the sheet is wider than tall";
}

TEST(PrintedTrialBalanceTest, ReportNameWithADateStillNamesItsSheet)
{
    // A sheet's name may not hold / : [ ] * ? or \ ; the title keeps them.
    const auto src = trialBalance();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dated.xlsx"_s);
    reportexport::SheetHeading heading;
    heading.reportName = u"تراز آزمايشي تا 1404/12/29: [كل]"_s;
    QString message;
    ASSERT_TRUE(reportexport::writeSpreadsheet(*src, BuildColumnList(src->columns(), {}), heading, path, &message))
        << message.toStdString();
    // The title cell is ordinary text and keeps the slashes, the colon and the brackets.
    EXPECT_EQ(readSheetCells(path).text.value(u"A1"_s), heading.reportName);
    // Each slash becomes a blank, so 1404/12/29 turns into 1404 12 29, and the colon after it does
    // too. The check stops there and leaves the rest of the name open.
    EXPECT_TRUE(zipEntryText(path, u"xl/workbook.xml"_s).contains(u"name=\"تراز آزمايشي تا 1404 12 29 "_s))
        << zipEntryText(path, u"xl/workbook.xml"_s).toStdString();
}

// The trial balance's narrow code columns and its amounts: every word of a
// caption fits its column in its own font, and the room the columns leave is
// shared by them (two amount columns of one width stay of one width), in
// portrait and in landscape.
TEST(PrintedTrialBalanceTest, CaptionsFitAndSpareWidthIsShared)
{
    // The code columns are declared 2 or 3 characters wide, less than some of their captions need,
    // so a layout that followed the declared widths alone would cut the captions.
    QList<PrintColumn> cols = {textColumn(u"GRUP"_s, u"گروه"_s, 2), textColumn(u"KOLL"_s, u"كل"_s, 3),
                               textColumn(u"MOIN"_s, u"معين"_s, 2), textColumn(u"NAME"_s, u"نام حساب"_s, 20),
                               amountColumn(u"BED"_s, u"مانده بدهكار"_s), amountColumn(u"BES"_s, u"مانده بستانكار"_s)};
    TablePrintSource src(cols);
    for (int r = 0; r < 5; ++r)
        src.addRow({u"1"_s, u"10%1"_s.arg(r), u"%1"_s.arg(r + 1), u"حساب %1"_s.arg(r + 1), u"%1.00"_s.arg(r * 1000 + 5),
                    u"%1.00"_s.arg(r * 700 + 3)});
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const LayoutOutcome out = layOutWithoutAsking(src, requestFor(src, landscape));
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        const PreparedPage &page = out.report.pages[0];
        for (const PrintColumn &c : cols) {
            const PageItem *caption = itemWithText(page, c.caption);
            ASSERT_TRUE(caption) << c.caption.toStdString();
            // The width is measured in the font this caption was given, which need not be that of
            // the rows.
            const QFontMetricsF fm(out.report.fonts[caption->font]);
            // A caption may break at its blanks, so each word is measured by itself. A single word
            // has nowhere to break and must fit whole.
            for (const QString &word : c.caption.split(u' '))
                EXPECT_LE(fm.horizontalAdvance(word), caption->rect.width()) << word.toStdString();
        }
        const PageItem *debit = itemWithText(page, u"مانده بدهكار"_s);
        const PageItem *credit = itemWithText(page, u"مانده بستانكار"_s);
        // The two captions differ in length but the columns are declared alike, so neither may
        // gain from its longer caption.
        EXPECT_NEAR(debit->rect.width(), credit->rect.width(), 1.0);
        // The code columns got their share too: wider than their captions need.
        const PageItem *group = itemWithText(page, u"گروه"_s);
        const PageItem *name = itemWithText(page, u"نام حساب"_s);
        // Sharing the spare room must not level the columns: the name, declared 20 wide, stays
        // wider than the group with 2.
        EXPECT_GT(name->rect.width(), group->rect.width());
        EXPECT_LT(credit->rect.width(), 3 * debit->rect.width());
    }
}
