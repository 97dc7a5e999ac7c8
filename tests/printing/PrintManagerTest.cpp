/*
 * Drives the print manager, its dialog, the preview window, painting to PDF and voucher printing
 * through their public calls and named widgets. The usual path is a LedgerLikeSource table,
 * prepare() with a report name and a slot, changes to the boxes, then saveSettings() or build(); a
 * second dialog prepared for the same report shows what was really stored. MessageLog or a queue
 * of answers takes the place of the message boxes. The work folder, the program settings and the
 * session belong to the whole process, so the tests that change them put them back at their end.
 */
#include "PrintFixtures.h"
#include "printing/ModelPrintSource.h"
#include "printing/PreviewWindow.h"
#include "printing/PrintManagerDialog.h"
#include "printing/PrintSettingsStore.h"
#include "printing/ReportExport.h"
#include "printing/ReportPrinting.h"
#include "printing/VoucherPrint.h"
#include "tests/common/CompanyFixture.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"

#include <QCheckBox>
#include <QComboBox>
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "data/SessionIdentity.h"
#include "tests/common/TestSupport.h"
#include <QFileInfo>
#include "shell/ProgramFont.h"
#include "shell/ProgramSettings.h"
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each refusal has its own cause: the unknown name fails although its table has rows, and the
// known name fails because its table has none. Both return false and leave a message.
TEST(PrintManagerTest, UnknownIdentifierAndEmptySourceAreRefused)
{
    testsupport::MessageLog log;
    const auto empty = LedgerLikeSource(0);
    const auto some = LedgerLikeSource(3);
    EXPECT_FALSE(PrintManager::instance().print(*some, {u"NoSuchReport"_s, u"x"_s, {}}));
    EXPECT_EQ(log.last().text, PrintManager::unknownReportText(u"NoSuchReport"_s));
    EXPECT_FALSE(PrintManager::instance().print(*empty, {u"XSearch"_s, u"x"_s, {}}));
    EXPECT_EQ(log.last().text, PrintManager::emptyReportText());
    for (const char *known : {"PrintCoding", "List_معين", "TarazD_كل_مانده", "Sanad_Standard_Koll", "DaramadVaHazineh"})
        EXPECT_TRUE(PrintManager::isKnownReport(QString::fromUtf8(known))) << known;
    // Names are matched with their case, and a known beginning is not enough: List_ is refused
    // with nothing after it and, below, with fifty letters after it.
    for (const char *unknown : {"", "List_", "printcoding", "Sanad"})
        EXPECT_FALSE(PrintManager::isKnownReport(QString::fromUtf8(unknown))) << unknown;
    EXPECT_FALSE(PrintManager::isKnownReport(u"List_"_s + QString(50, u'x')));
}

// Saves a changed layout in slot 3 and reads it back in a new dialog, which shares nothing with
// the first but the company's database. The rebuilt report is then checked against the restored
// boxes.
TEST(PrintManagerTest, SavedSlotComesBackWithColumnsOrderAndPersianTitle)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    const auto src = LedgerLikeSource(10, 2);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    ASSERT_TRUE(dialog.settingsInDatabase());
    ASSERT_EQ(dialog.columnList().size(), 4);
    dialog.moveColumn(3, 0);      // the second amount first
    // Columns are addressed by their present place. After the move the list reads second amount,
    // description, code, first amount, so 2 is the code column; before the move 2 was the first
    // amount.
    dialog.setColumnChecked(2, false); // the code column left out
    dialog.edit(u"E_Onvan"_s)->setText(u"دفتر معين ماهانه"_s);
    dialog.edit(u"LeftMargin"_s)->setText(u"15"_s);
    dialog.flag(u"PageSum"_s)->setChecked(true);
    ASSERT_TRUE(dialog.saveSettings(3));
    EXPECT_EQ(dialog.windowTitle(), u"مديريت چاپ (فرم 3.دفتر معين ماهانه)"_s);
    dialog.release();

    PrintManagerDialog again; // as after a restart
    again.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 3);
    QStringList order;
    QList<bool> checked;
    for (const ColumnSpec &c : again.columnList()) {
        order << c.label;
        checked << c.checked;
    }
    EXPECT_EQ(order, (QStringList{u"بستانكار"_s, u"شرح سند"_s, u"كد حساب"_s, u"بدهكار"_s}));
    EXPECT_EQ(checked, (QList<bool>{true, true, false, true}));
    EXPECT_EQ(again.edit(u"E_Onvan"_s)->text(), u"دفتر معين ماهانه"_s);
    EXPECT_EQ(again.edit(u"LeftMargin"_s)->text(), u"15"_s);
    EXPECT_TRUE(again.flag(u"PageSum"_s)->isChecked());

    // Slots are independent: the margin of 15 saved in slot 3 must not reach slot 0, which still
    // shows 5.
    PrintManagerDialog main; // slot 0 still has the defaults
    main.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    EXPECT_EQ(main.edit(u"LeftMargin"_s)->text(), u"5"_s);

    // The laid-out report follows the boxes: the title override and no code column.
    const LayoutOutcome out = again.build();
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    QStringList texts;
    for (const PageItem &i : out.report.pages[0].items)
        texts << i.text;
    EXPECT_TRUE(texts.contains(u"دفتر معين ماهانه"_s));
    EXPECT_FALSE(texts.contains(u"كد حساب"_s));

    // Margins larger than the paper: the message, no report.
    again.edit(u"TopMargin"_s)->setText(u"500"_s);
    // Cleared first, so that the text checked next can only come from this build.
    log.clear();
    EXPECT_EQ(again.build().status, LayoutOutcome::Refused);
    EXPECT_EQ(log.last().text, ReportLayoutEngine::marginsTooLargeText());
}

// The dialog is bare here: no company is open and prepare() is not called, so the right has to act
// on the widgets as soon as they exist.
TEST(PrintManagerTest, WithoutTheSettingsRightOnlyPreviewAndPrintStay)
{
    PrintManagerDialog dialog;
    dialog.setCanChangeSettings(false);
    EXPECT_FALSE(dialog.findChild<QPushButton *>(u"BitBtn1"_s)->isEnabled());
    EXPECT_FALSE(dialog.edit(u"LeftMargin"_s)->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton *>(u"Bbtn_RepPreview"_s)->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton *>(u"Bbtn_RepPrint"_s)->isEnabled());
}

// A tree is printed as a flat list, each parent followed by its children. The model has one top
// row, yet the source counts two: the parent is row 0 and its child row 1.
TEST(PrintManagerTest, ModelsPrintWithTheirTreeAndExactAmounts)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({u"نام حساب"_s, u"مانده"_s});
    auto *parent = new QStandardItem(u"داراييها"_s);
    auto *amount = new QStandardItem;
    amount->setData(QVariant::fromValue(fb::Decimal(123456, 2)), Qt::EditRole);
    model.appendRow({parent, amount});
    // The two amounts come in different forms: the parent's is a Decimal in the edit role, the
    // child's is plain text in which brackets mean a negative number. "(10.5)" becomes -105 with
    // scale 1, so the scale follows the digits written and is not widened to 2.
    parent->appendRow({new QStandardItem(u"صندوق"_s), new QStandardItem(u"(10.5)"_s)});
    ModelPrintSource src(model);
    ASSERT_EQ(src.rowCount(), 2);
    // The three leading blanks are the child's indent, which the source adds to the item's own
    // text.
    EXPECT_EQ(src.text(1, 0), u"   صندوق"_s);
    EXPECT_EQ(src.columns()[1].kind, PrintColumnKind::Amount);
    EXPECT_EQ(src.amount(0, 1), fb::Decimal(123456, 2));
    EXPECT_EQ(src.amount(1, 1), fb::Decimal(-105, 1));
}

TEST(PreviewWindowTest, NavigationZoomAndGoToPage)
{
    PreviewWindow preview(LedgerLikeReport(120));
    const int pages = preview.pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(preview.page(), 1);
    EXPECT_EQ(preview.zoom(), 100);
    EXPECT_FALSE(preview.findChild<QPushButton *>(u"Speed_First"_s)->isEnabled());
    EXPECT_FALSE(preview.findChild<QPushButton *>(u"Speed_Prior"_s)->isEnabled());
    preview.findChild<QPushButton *>(u"Speed_Last"_s)->click();
    // arg() replaces every %1, so one call fills in both the page and the count. The text has a
    // leading blank here, while the window that has just loaded a file in the next test shows
    // none.
    EXPECT_EQ(preview.pageText(), u" صفحه %1 از %1"_s.arg(pages));
    EXPECT_FALSE(preview.findChild<QPushButton *>(u"Speed_Next"_s)->isEnabled());
    preview.findChild<QPushButton *>(u"Speed_Prior"_s)->click();
    EXPECT_EQ(preview.page(), pages - 1);
    preview.findChild<QPushButton *>(u"SpeedButton5"_s)->click();
    EXPECT_EQ(preview.zoom(), 120);
    // With five pages, an answer out of range or not a number leads to page 1; 99 is not cut down
    // to the last page. Blanks around a valid number do no harm, as " 4 " shows.
    for (const QString &answer : {u"0"_s, u"99"_s, u"x"_s, u""_s})
        EXPECT_EQ(PreviewWindow::pageFromAnswer(answer, 5), 1) << answer.toStdString();
    EXPECT_EQ(PreviewWindow::pageFromAnswer(u" 4 "_s, 5), 4);
}

// A saved report holds laid-out pages, not the table they came from. That is enough to show the
// same pages in another window, but not to export them as a spreadsheet.
TEST(PreviewWindowTest, SavedReportFileLoadsAndDamagedOneLeavesTheWindow)
{
    testsupport::MessageLog log;
    const auto src = LedgerLikeSource(60);
    ReportRequest req;
    req.columns = BuildColumnList(src->columns(), {});
    PreviewWindow preview(ReportLayoutEngine().layOut(*src, req).report);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"r.QRP"_s);
    ASSERT_TRUE(preview.saveAs(file, 0));
    PreviewWindow other(PreparedReport{});
    ASSERT_TRUE(other.load(file));
    EXPECT_TRUE(other.report().samePages(preview.report()));
    EXPECT_EQ(other.pageText(), u"صفحه 1 از %1"_s.arg(preview.pageCount()));
    EXPECT_FALSE(other.saveAs(dir.filePath(u"r.xlsx"_s), 2)) << "a loaded file has no table behind it";

    QFile bad(dir.filePath(u"bad.QRP"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PELMARAAN-REPORT garbage");
    bad.close();
    // The window still has the pages loaded above, so load() may replace them only once the new
    // file has been accepted.
    EXPECT_FALSE(other.load(bad.fileName()));
    EXPECT_EQ(log.last().text, reportexport::damagedFileText(bad.fileName()));
    EXPECT_EQ(other.pageCount(), preview.pageCount()) << "the window keeps its report";
}

TEST(ReportPrintingTest, PageRangesCopiesAndCentring)
{
    // The second and third numbers are the first and last page asked for. A last page of 0 means
    // the end of the report, a first page of 0 means page 1, and 9 is cut to the 5 pages there
    // are.
    EXPECT_EQ(reportprinting::pageRange({-1, 2, 0, 1}, 5), qMakePair(2, 5));
    EXPECT_EQ(reportprinting::pageRange({-1, 0, 0, 1}, 5), qMakePair(1, 5));
    EXPECT_EQ(reportprinting::pageRange({-1, 4, 9, 1}, 5), qMakePair(4, 5));

    const auto src = LedgerLikeSource(120);
    ReportRequest req;
    req.columns = BuildColumnList(src->columns(), {});
    const PreparedReport report = ReportLayoutEngine().layOut(*src, req).report;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Output to a PDF file lets paint() run without any printer installed. The size check below
    // only shows that something was drawn, not how many pages.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"out.pdf"_s));
    ReportPrintJob job;
    job.firstPage = 2;
    job.copies = 2;
    job.centre = true;
    ASSERT_TRUE(reportprinting::paint(report, job, printer));
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 1000);
}

TEST(VoucherPrintTest, NoVoucherIsRefused)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    voucherprint::printCurrentVoucher(nullptr);
    EXPECT_EQ(log.last().text, u"سند حسابداری جهت چاپ وجود ندارد"_s);
}

// Follows one voucher from its database row to the bands of the print request, and shows which
// header lines depend on the settings.
TEST(VoucherPrintTest, TheShownVoucherPrintsItsOwnHeadingCreatorAndCode)
{
    testsupport::OpenCompany company;
    auto &c = company.company();
    c.execute(u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) "
              "VALUES (41, 1, 1403, 14030707, 'خريد لوازم', 'تنظيم', 'سند معمولي', 1)"_s);
    // The row was inserted by SQL behind the dataset's back, so the dataset has to be refreshed
    // before the voucher can be its current record.
    company.dm().sanad_m.refresh();
    ASSERT_FALSE(company.dm().sanad_m.isEmpty());
    const std::optional<PrintRequest> request = voucherprint::currentVoucherRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->reportId, u"Sanad_Sadeh"_s);
    PrintLayoutSettings s = PrintLayoutSettings::defaults(PrintLayoutSettings::Mode::Database);
    // The serial and the reference number are the header triggers'.
    const QString serial = company.dm().sanad_m.asString(u"SHOM"_s).trimmed();
    const QString reference = company.dm().sanad_m.asString(u"SATF"_s).trimmed();
    ASSERT_FALSE(reference.isEmpty());
    EXPECT_EQ(request->bands.headerLinesAt(0, s),
              (QStringList{u"تاريخ : 1403/07/07"_s, u"شماره : "_s + serial, u"خريد لوازم"_s, u"عطف : "_s + reference}));
    // The two flags act differently: without Serial the line keeps its label and loses the number,
    // without Atf the whole line goes, so four lines become three. The same request serves both
    // checks because the settings are passed with each call.
    s.setFlag(u"Serial"_s, false);
    s.setFlag(u"Atf"_s, false);
    EXPECT_EQ(request->bands.headerLinesAt(0, s), (QStringList{u"تاريخ : 1403/07/07"_s, u"شماره : "_s, u"خريد لوازم"_s}));
    EXPECT_EQ(request->bands.preparerAt(0), u"مدير سيستم"_s);
    EXPECT_EQ(request->bands.absoluteCodeAt(0), u"41"_s);
    // Being edited: refused.
    testsupport::MessageLog log;
    // Editing puts the dataset in a state in which the request comes back empty and a message is
    // given. The cancel() below ends that state before the company is closed.
    company.dm().sanad_m.edit();
    EXPECT_FALSE(voucherprint::currentVoucherRequest());
    EXPECT_EQ(log.last().text, u"چاپ سند در حال ويرايش امكانپذير نيست"_s);
    company.dm().sanad_m.cancel();
}

TEST(PrintManagerTest, DeletingSlots)
{
    testsupport::OpenCompany company;
    // Yes is the reply given to any question the dialog asks, so that the deletion of slot 2 can
    // go through.
    testsupport::MessageLog log(MsgYes);
    const auto src = LedgerLikeSource(4);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"XSearch"_s, u"x"_s, {}}, 0);
    ASSERT_TRUE(dialog.saveSettings(2));
    // Three cases: slot 0 is the main report and cannot go, slot 4 was never saved, and slot 2
    // exists. The empty list at the end also shows that preparing the dialog for slot 0 stored
    // nothing by itself.
    EXPECT_FALSE(dialog.deleteSlot(0));
    EXPECT_EQ(log.last().text, u"حذف گزارش اصلي امکان پذير نيست"_s);
    EXPECT_FALSE(dialog.deleteSlot(4));
    EXPECT_EQ(log.last().text, u"فرم گزارش مورد نظر وجود ندارد!"_s);
    EXPECT_TRUE(dialog.deleteSlot(2));
    EXPECT_TRUE(printsettings::storedSlots(company.dm().DB, u"XSearch"_s).isEmpty());
}

TEST(PrintManagerTest, FileModeCompanyKeepsSettingsInTheSettingsFile)
{
    testsupport::OpenCompany company;
    // This has to be in the company record before the dialog is prepared, as it decides where the
    // settings are kept.
    company.company().execute(u"UPDATE COMPANY SET SPID = 'N'"_s);
    QTemporaryDir work;
    const QString previous = AppPaths::workDir();
    // The folder is passed with its closing slash. The reset goes with each change of folder, here
    // and at the end, so that settings held from the former folder are not carried over.
    AppPaths::setWorkDir(work.path() + u'/');
    ProgramSettings::reset();
    const auto src = LedgerLikeSource(4);
    {
        PrintManagerDialog dialog;
        dialog.prepare(*src, {u"List_كل"_s, u"فهرست"_s, {}}, 0);
        ASSERT_FALSE(dialog.settingsInDatabase());
        EXPECT_EQ(dialog.edit(u"PicTop"_s)->text(), u"10"_s) << "file-mode defaults";
        EXPECT_TRUE(dialog.flag(u"PrintDate"_s)->isChecked());
        dialog.edit(u"E_Onvan"_s)->setText(u"فهرست حسابهاي كل"_s);
        dialog.findChild<QComboBox *>(u"Page_type"_s)->setCurrentIndex(3);
        // Index 1 is landscape, which puts the long side across: 210 high and 279 wide.
        dialog.findChild<QComboBox *>(u"Print_type"_s)->setCurrentIndex(1);
        EXPECT_EQ(dialog.edit(u"PaperHeight"_s)->text(), u"210"_s);
        EXPECT_EQ(dialog.edit(u"PaperWidth"_s)->text(), u"279"_s);
        ASSERT_TRUE(dialog.saveSettings(0));
    }
    // Nothing may reach the database in this mode, so the title that the next dialog shows can
    // only come from the file.
    EXPECT_TRUE(printsettings::storedSlots(company.dm().DB, u"List_كل"_s).isEmpty());
    PrintManagerDialog again;
    again.prepare(*src, {u"List_كل"_s, u"فهرست"_s, {}}, 0);
    EXPECT_EQ(again.edit(u"E_Onvan"_s)->text(), u"فهرست حسابهاي كل"_s);
    AppPaths::setWorkDir(previous);
    ProgramSettings::reset();
}

TEST(PrintManagerTest, CompanyLogoIsKeptInTheCompanyRecord)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(picture.save(file));
    const auto src = LedgerLikeSource(4);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"XSearch"_s, u"x"_s, {}}, 0);
    // The logo is stored at once, without saveSettings(), so a dialog prepared afterwards already
    // has it.
    ASSERT_TRUE(dialog.setCompanyLogo(file));
    PrintManagerDialog again;
    again.prepare(*src, {u"XSearch"_s, u"x"_s, {}}, 0);
    EXPECT_EQ(again.logo().size(), QSize(20, 10));
    // A file that is no picture changes nothing.
    QFile bad(dir.filePath(u"bad.png"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(again.setCompanyLogo(bad.fileName()));
    EXPECT_EQ(again.logo().size(), QSize(20, 10));
    // An empty path removes the logo, and the third dialog shows that it is gone from the record
    // and not just from this window.
    ASSERT_TRUE(again.setCompanyLogo(QString()));
    PrintManagerDialog third;
    third.prepare(*src, {u"XSearch"_s, u"x"_s, {}}, 0);
    EXPECT_TRUE(third.logo().isNull());
}

// Showing the preview while no printer is chosen prepares a folder for the current user. The test
// goes through the folder being new, already filled, not wanted and impossible to make.
TEST(PreviewWindowTest, FirstShowingMakesTheUsersFolderWithItsSettingsCopy)
{
    testsupport::MessageLog log;
    QTemporaryDir work;
    const QString previous = AppPaths::workDir();
    AppPaths::setWorkDir(work.path() + u'/');
    {
        QFile settings(work.filePath(u"ReportSettings.ini"_s));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[List_X]\r\nTag = 1\r\n");
    }
    // Session() gives access to the one identity of the process, so a copy is kept here and put
    // back at the end. The user name set next decides which folder is made.
    const SessionIdentity saved = Session();
    Session().Label_User = u"رضا"_s;
    MainWindow main;
    main.setAskOnExit(false);
    main.DefaultPrinterSelected = -1;
    const auto src = LedgerLikeSource(4);
    ReportRequest req;
    req.columns = BuildColumnList(src->columns(), {});
    PreviewWindow preview(ReportLayoutEngine().layOut(*src, req).report);
    preview.show();
    const QString copy = AppPaths::userDir(u"رضا"_s) + u"ReportSettings.ini"_s;
    ASSERT_TRUE(QFile::exists(copy));
    QFile read(copy);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("[List_X]\r\nTag = 1\r\n"));
    read.close();
    // The copy and its folder are open to their owner alone.
    EXPECT_EQ(testsupport::fileMode(copy), 0600);
    EXPECT_EQ(testsupport::fileMode(AppPaths::userDir(u"رضا"_s)), 0700);

    // An existing copy is the user's own: never overwritten.
    {
        QFile mine(copy);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    // Showing a window that is already visible does nothing, so it is hidden first to make the
    // next show() run the folder step again.
    preview.hide();
    preview.show();
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("mine"));
    read.close();

    // Once a printer is chosen the preview leaves the folders alone.
    preview.hide();
    // The user changes along with the printer, because the first user's folder exists already;
    // only a folder still missing can prove that none was made.
    main.DefaultPrinterSelected = 0;
    Session().Label_User = u"other"_s;
    preview.show();
    EXPECT_FALSE(QFileInfo::exists(AppPaths::userDir(u"other"_s)));

    // A folder that cannot be made is told.
    preview.hide();
    main.DefaultPrinterSelected = -1;
    {
        QFile blocker(work.filePath(u"User_other"_s));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    }
    // Cleared so that the count of one covers this showing alone.
    log.clear();
    preview.show();
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.last().text.contains(u"جهت ذخيره اطلاعات كاربر با مشكل مواجه شد"_s));
    preview.hide();
    Session() = saved;
    AppPaths::setWorkDir(previous);
}

TEST(PrintManagerTest, PersianOrientationAndInstalledFontNames)
{
    testsupport::OpenCompany company;
    testsupport::MessageLog log;
    const auto src = LedgerLikeSource(5, 2);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    auto *orientation = dialog.findChild<QComboBox *>(u"Print_type"_s);
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->itemText(0), u"عمودي"_s);
    EXPECT_EQ(orientation->itemText(1), u"افقي"_s);
    // A font stored on another machine shows, and prints, as an installed Persian font.
    dialog.edit(u"FontName"_s)->setText(u"B Nazanin"_s);
    dialog.edit(u"FontName_Title"_s)->setText(u"Noto Naskh Arabic"_s);
    ASSERT_TRUE(dialog.saveSettings(1));
    // The same dialog is prepared again, now for slot 1, so the boxes hold what was stored and no
    // longer what was typed above.
    dialog.release();
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 1);
    const QStringList installed = ProgramFont::installedPersianFamilies();
    ASSERT_FALSE(installed.isEmpty());
    // The last two boxes were never changed, so the defaults too have to name an installed font.
    for (const QString &key : {u"FontName"_s, u"FontName_Title"_s, u"FontName_ColumnHeader"_s, u"FontName_Company"_s})
        EXPECT_TRUE(installed.contains(dialog.edit(key)->text())) << dialog.edit(key)->text().toStdString();
    EXPECT_EQ(dialog.edit(u"FontName"_s)->text(), ProgramFont::defaultName());
    // A stored font is kept if the machine has it, which differs between machines, hence the
    // condition.
    if (installed.contains(u"Noto Naskh Arabic"_s))
        EXPECT_EQ(dialog.edit(u"FontName_Title"_s)->text(), u"Noto Naskh Arabic"_s);
    const LayoutOutcome out = dialog.build();
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    for (const QFont &f : out.report.fonts)
        EXPECT_TRUE(installed.contains(f.family())) << f.family().toStdString();
    dialog.release();
}

// Ten columns, two of text and eight of amounts, are too many for the narrow paper. Refusing to
// drop any brings the second question, and agreeing to that one spreads the columns over several
// pages.
TEST(PrintManagerTest, TooManyColumnsAreNamedThenPrintOnPagesAcross)
{
    testsupport::OpenCompany company;
    QStringList messages;
    std::deque<int> answers = {MsgNo, MsgYes}; // not without them; yes, on pages across
    testsupport::answerFromQueue(messages, answers);
    const auto src = LedgerLikeSource(30, 8);
    PrintManagerDialog dialog;
    dialog.prepare(*src, {u"Daftar_معين"_s, u"دفتر معين"_s, {}}, 0);
    auto *paper = dialog.findChild<QComboBox *>(u"Page_type"_s);
    paper->setCurrentIndex(0); // A5
    const LayoutOutcome out = dialog.build();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(ReportLayoutEngine::narrowPaperQuestionText())) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(u"تخفيف"_s)) << "the columns that would go are named";
    EXPECT_EQ(messages[1], ReportLayoutEngine::pagesAcrossQuestionText());
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    // The caption is looked for on the first three pages because the last column lands on one of
    // the pages across, not on the first.
    bool lastColumnPrinted = false;
    for (const PreparedPage &page : out.report.pages.mid(0, 3))
        for (const PageItem &i : page.items)
            lastColumnPrinted = lastColumnPrinted || i.text == u"تخفيف"_s;
    EXPECT_TRUE(lastColumnPrinted);
    dialog.release();
}
