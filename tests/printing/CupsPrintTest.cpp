// Printing to a real printer through a private CUPS server: the print manager
// lists it, a report printed to it (copies, a page range) lands as a PDF with
// the report's text, and a printer removed after it was chosen gets the
// message while the dialog stays open. (The CUPS library keeps the server it
// first reached: each test runs in a process of its own, as ctest runs them.)
#include "PrintFixtures.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PdfText.h"
#include "tests/common/PrivateCupsServer.h"
#include "printing/PreviewWindow.h"
#include "printing/PrintManagerDialog.h"
#include "printing/ReportLayout.h"
#include "printing/ReportPrinting.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    p.waitForFinished(20000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"Pages:"_s))
            return line.mid(6).trimmed().toInt();
    return -1;
}

const PageItem *rowText(const PreparedPage &page, const QString &prefix)
{
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Text && i.text.startsWith(prefix))
            return &i;
    return nullptr;
}

// A private CUPS server with the printer "Office", whose jobs land in `output`.
class CupsPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.running())
            GTEST_SKIP() << cups.skipReason.toStdString();
        ASSERT_TRUE(cups.addPdfPrinter(u"Office"_s, &output));
    }
    PrivateCupsServer cups;
    QString output;
};

} // namespace

TEST_F(CupsPrintTest, ListedPrinterPrintsCopiesOfAPageRangeWithTheReportsText)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    const auto src = LedgerLikeSource(120, 2);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    auto *printers = dialog.findChild<QComboBox *>(u"cbPrinters"_s);
    ASSERT_TRUE(printers);
    EXPECT_GE(printers->findText(u"Office"_s), 0) << "the print manager lists the printer";
    {
        // The preview offers the same printers in the same order: a chosen
        // index means the same printer in both windows.
        PreviewWindow preview(PreparedReport{});
        auto *offered = preview.findChild<QComboBox *>(u"cbPrinters"_s);
        ASSERT_TRUE(offered);
        QStringList inDialog, inPreview;
        for (int i = 0; i < printers->count(); ++i)
            inDialog << printers->itemText(i);
        for (int i = 0; i < offered->count(); ++i)
            inPreview << offered->itemText(i);
        EXPECT_EQ(inPreview, inDialog);
    }

    const LayoutOutcome out = dialog.build();
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    ASSERT_GE(out.report.pageCount(), 3);
    ReportPrintJob job;
    job.printerName = u"Office"_s;
    job.firstPage = 2;
    job.lastPage = 3;
    job.copies = 2;
    ASSERT_TRUE(reportprinting::print(out.report, job, &dialog)) << log.last().text.toStdString();
    ASSERT_TRUE(cups.waitForJobs());
    ASSERT_TRUE(QFileInfo::exists(output)) << "the job lands as a PDF in the spool";
    EXPECT_EQ(pdfPages(output), 4) << "two copies of pages 2 and 3";
    const std::optional<QString> text = PdfRawText(output);
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    EXPECT_FALSE(HasPresentationForms(*text));
    EXPECT_TRUE(text->contains(u"دفتر معين"_s));
    // The first row of page 2 is printed, the first row of page 1 is not.
    const PageItem *second = rowText(out.report.pages[1], u"دريافت وجه نقد"_s);
    const PageItem *first = rowText(out.report.pages[0], u"دريافت وجه نقد"_s);
    ASSERT_TRUE(second && first);
    // pdftotext marks the runs of each direction and moves the blank before
    // a number: the row is looked for as its run of words and numbers.
    EXPECT_TRUE(HasPhrase(*text, second->text)) << second->text.toStdString();
    EXPECT_FALSE(HasPhrase(*text, first->text)) << first->text.toStdString();
    EXPECT_EQ(log.count(), 0);
    dialog.release();
}

TEST_F(CupsPrintTest, PrinterRemovedAfterChoosingGetsTheMessageAndTheDialogStays)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    const auto src = LedgerLikeSource(20, 2);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    auto *printers = dialog.findChild<QComboBox *>(u"cbPrinters"_s);
    ASSERT_TRUE(printers);
    printers->setCurrentIndex(printers->findText(u"Office"_s));
    ASSERT_EQ(printers->currentText(), u"Office"_s);
    ASSERT_TRUE(cups.removePrinter(u"Office"_s));
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"Bbtn_RepPrint"_s), Qt::LeftButton);
    EXPECT_EQ(log.last().text, reportprinting::printerGoneText());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with its settings";
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(output));
    dialog.release();
}
