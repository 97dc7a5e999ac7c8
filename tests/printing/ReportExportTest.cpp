/*
 * Exports made-up ledgers as PDF, report file and spreadsheet and reads the results back to
 * compare them with their source. A source goes through BuildColumnList and the layout engine, and
 * the laid-out report is what the PDF and report-file writers take; the spreadsheet writer works
 * from the source and column list directly, without a layout. The writers and the report-file
 * reader return false on failure and leave the reason in the message argument. Tests that write
 * files do so in a temporary folder of their own, and the PDF text checks are skipped where
 * pdftotext is missing.
 */
#include "PrintFixtures.h"
#include "tests/common/PdfText.h"
#include "tests/common/ZipEntries.h"
#include "printing/PrintValues.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The request asks for every column the source offers, with the default choice of BuildColumnList.
// The outcome is returned by value, so callers can keep its report after the engine and the
// request are gone.
LayoutOutcome laidOut(const PrintSource &src, QList<ColumnSpec> *columns = nullptr)
{
    ReportRequest req;
    req.reportId = u"XSearch"_s;
    req.title = u"نتيجه جستجو"_s;
    req.columns = BuildColumnList(src.columns(), {});
    req.settings.setValue(u"Dist_Bet_Rows"_s, u"6"_s);
    if (columns)
        *columns = req.columns;
    return ReportLayoutEngine().layOut(src, req);
}

// A file that can't be opened reads as empty, so comparing with known bytes also fails when the
// file is gone.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReportExportTest, PdfHoldsCaptionsAndExactTotals)
{
    // Enough rows that the totals are summed over a long report. The two amounts are source
    // columns 2 and 3, after two text columns.
    const auto src = LedgerLikeSource(10000, 2);
    const LayoutOutcome out = laidOut(*src);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    QTemporaryDir dir;
    // The file name is Persian, so writing and reading also go through a path outside ASCII.
    const QString pdf = dir.filePath(u"دفتر.pdf"_s);
    QString message;
    ASSERT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();

    const std::optional<QString> read = PdfText(pdf, out.report.pageCount());
    // An empty optional means the tool is missing, which says nothing about the PDF, so the test
    // is skipped and not failed.
    if (!read)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString &text = *read;
    EXPECT_TRUE(text.contains(u"جمع كل"_s)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(u"شرح سند"_s));
    EXPECT_TRUE(text.contains(u"بستانكار"_s));
    // Totals are looked up by source column, 2 and 3 here, and formatted by amountText, so the PDF
    // must hold the amount as that function writes it.
    for (int a = 0; a < 2; ++a)
        EXPECT_TRUE(text.contains(printvalues::amountText(out.totals.value(2 + a))));
}

TEST(ReportExportTest, ReportFileGivesTheSamePages)
{
    const auto src = LedgerLikeSource(500, 2);
    const LayoutOutcome out = laidOut(*src);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.qrp"_s);
    QString message;
    ASSERT_TRUE(reportexport::writeReportFile(out.report, file, &message));
    PreparedReport back;
    ASSERT_TRUE(reportexport::readReportFile(file, &back, &message)) << message.toStdString();
    // Compares the pages as data; the pictures below check that they also paint alike.
    EXPECT_TRUE(back.samePages(out.report));
    // The pictures of a page match too.
    QImage a(400, 566, QImage::Format_RGB32), b(400, 566, QImage::Format_RGB32);
    // The cast gives both pairs the same type, which the braced list needs: out is const, so its
    // report's address is a pointer to const, while back is not const.
    for (auto [img, rep] : {std::pair{&a, &out.report}, std::pair{&b, static_cast<const PreparedReport *>(&back)}}) {
        // A new QImage has undefined pixels; without the fill the two pictures could differ where
        // nothing is painted.
        img->fill(Qt::white);
        QPainter painter(img);
        // The page width is scaled to the 400 pixels of the image, and the same factor is used for
        // the height to keep the proportions. The painter ends with each round, before the images
        // are compared.
        painter.scale(400 / rep->pageUnits().width(), 400 / rep->pageUnits().width());
        rep->paintPage(painter, 1);
    }
    EXPECT_EQ(a, b);
}

TEST(ReportExportTest, DamagedForeignOrMissingReportFilesAreRefused)
{
    const auto src = LedgerLikeSource(20);
    const QByteArray good = laidOut(*src).report.toFile();
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Half the bytes: the beginning is intact, so the loss shows only further on.
    QByteArray truncated = good.left(good.size() / 2);
    QByteArray flipped = good;
    // XOR with a non-zero value is certain to change the byte, whatever it held. The size stays
    // right, so the damage has to be noticed from the content.
    flipped[flipped.size() - 10] = char(flipped[flipped.size() - 10] ^ 0x5a);
    const Case cases[] = {{"truncated", truncated}, {"flipped", flipped}, {"foreign", QByteArray("%PDF-1.4 hello")}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before reading, so that the bytes are on disk and not still in the buffer.
        f.close();
        PreparedReport r;
        QString message;
        EXPECT_FALSE(reportexport::readReportFile(path, &r, &message)) << c.name;
        EXPECT_EQ(message, reportexport::damagedFileText(path)) << c.name;
    }
    PreparedReport r;
    QString message;
    // A missing file has its own message, distinct from the one for a damaged file.
    EXPECT_FALSE(reportexport::readReportFile(dir.filePath(u"none.qrp"_s), &r, &message));
    EXPECT_EQ(message, u"فايل مورد نظر پيدا نشد"_s);
}

TEST(ReportExportTest, UnwritableFolderLeavesTheOldFile)
{
    const auto src = LedgerLikeSource(20);
    const LayoutOutcome out = laidOut(*src);
    QTemporaryDir dir;
    const QString old = dir.filePath(u"old.pdf"_s);
    // Plays two parts: the file whose content must survive, and the "folder" in each target path.
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previous");
    f.close();
    // A "folder" that is a file cannot be written, whoever runs the test.
    const QList<QString> targets = {old + u"/report.pdf"_s, old + u"/report.qrp"_s, old + u"/report.xlsx"_s};
    QString message;
    EXPECT_FALSE(reportexport::writePdf(out.report, targets[0], &message));
    EXPECT_EQ(message, reportexport::cannotWriteText(targets[0]));
    EXPECT_FALSE(reportexport::writeReportFile(out.report, targets[1], &message));
    EXPECT_FALSE(reportexport::writeSpreadsheet(*src, BuildColumnList(src->columns(), {}), u"x"_s, targets[2],
                                                &message));
    EXPECT_EQ(message, reportexport::cannotWriteText(targets[2]));
    // The three failed writes must leave the earlier file byte for byte as it was.
    EXPECT_EQ(readFile(old), QByteArray("previous"));
}

TEST(ReportExportTest, MissingFolderIsAMessageNotACrash)
{
    const auto src = LedgerLikeSource(5);
    const LayoutOutcome out = laidOut(*src);
    QString message;
    // Here the folder doesn't exist at all, where the test above has a file in its place.
    EXPECT_FALSE(reportexport::writePdf(out.report, u"/nonexistent-folder/x.pdf"_s, &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(reportexport::writeSpreadsheet(*src, BuildColumnList(src->columns(), {}), u"x"_s,
                                                u"/nonexistent-folder/x.xlsx"_s, &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST(ReportExportTest, SpreadsheetReadBackHoldsNumbersAndTexts)
{
    const auto src = LedgerLikeSource(50, 2);
    QList<ColumnSpec> columns = BuildColumnList(src->columns(), {});
    // Source columns 0, 2 and 3 then move together as A, B and C, with no gap for the one left
    // out.
    columns[1].checked = false; // the code column is not printed
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.xlsx"_s);
    QString message;
    ASSERT_TRUE(reportexport::writeSpreadsheet(*src, columns, u"دفتر معين"_s, path, &message));
    const SheetCells read = readSheetCells(path);
    ASSERT_FALSE(read.sheet.isEmpty());
    // Looked for in the sheet's raw XML, since the direction belongs to the sheet view and not to
    // a cell.
    EXPECT_TRUE(read.sheet.contains("rightToLeft=\"1\""));
    // Cells by reference: numbers stay numbers, texts come through the shared strings.
    const QHash<QString, QString> &cells = read.text;
    const QHash<QString, QString> &types = read.type;
    EXPECT_EQ(cells.value(u"A1"_s), u"شرح سند"_s);
    EXPECT_EQ(cells.value(u"B1"_s), u"بدهكار"_s);
    for (int r = 0; r < src->rowCount(); ++r) {
        // Sheet rows count from 1 and the first holds the captions, so source row 0 is sheet row 2
        // and row 49 is sheet row 51.
        const QString row = QString::number(r + 2);
        EXPECT_EQ(cells.value(u"A"_s + row), src->text(r, 0));
        // A cell without a type attribute is a number in this format. A missing cell would also
        // give an empty type, but the value check on the next line would then fail.
        EXPECT_EQ(types.value(u"B"_s + row), QString()) << "a number cell";
        // The fallback takes the place of text that doesn't parse, so a bad cell shows up as a
        // mismatch instead of reading an empty optional.
        EXPECT_EQ(fb::Decimal::parse(cells.value(u"B"_s + row)).value_or(fb::Decimal(1, 9)), src->amount(r, 2));
        EXPECT_EQ(fb::Decimal::parse(cells.value(u"C"_s + row)).value_or(fb::Decimal(1, 9)), src->amount(r, 3));
    }
}

// Words written with the zero-width non-joiner keep it in the PDF's text, in
// the title, the captions and the cells, single-line and wrapped, so a search
// for the word as typed finds it.
TEST(ReportExportTest, PdfKeepsTheZeroWidthNonJoiner)
{
    const QString expenses = u"هزینه\u200Cها"_s, going = u"می\u200Cروم"_s;
    TablePrintSource src({textColumn(u"NAME"_s, u"شرح هزینه\u200Cها"_s, 20), textColumn(u"SHRH"_s, u"توضیح"_s, 12)});
    src.addRow({expenses, going});
    src.addRow({u"جمع "_s + expenses + u" اداری"_s, u"بابت "_s + expenses + u" و پرداخت\u200Cهای جاری سال گذشته"_s});
    ReportRequest req;
    req.reportId = u"XSearch"_s;
    req.title = u"صورت "_s + expenses;
    req.columns = BuildColumnList(src.columns(), {});
    const LayoutOutcome out = ReportLayoutEngine().layOut(src, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"zwnj.pdf"_s);
    QString message;
    ASSERT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();
    const std::optional<QString> read = PdfText(pdf);
    if (!read)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The pieces are short because a wrapped cell can break between words, and a longer phrase
    // would then not be found in one run.
    for (const QString &word : {u"صورت "_s + expenses, u"شرح "_s + expenses, going, u"جمع "_s + expenses,
                                u"پرداخت\u200Cهای"_s})
        EXPECT_TRUE(read->contains(word)) << word.toStdString() << " in " << read->toStdString();
    // The same word with the joiner dropped: it must not appear anywhere, not even beside correct
    // ones.
    EXPECT_FALSE(read->contains(u"هزینهها"_s));
}
