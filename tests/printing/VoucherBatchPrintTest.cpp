// Printing a range of vouchers: refusals before anything is read, the
// summary and standard layouts laid out a voucher a page, and the report
// headers that carry a window's ranges.
#include "data/SessionIdentity.h"
#include "printing/ReportExport.h"
#include "printing/ReportHeaders.h"
#include "printing/ReportLayout.h"
#include "printing/VoucherBatchPrint.h"
#include "printing/VoucherBatchPrintDialog.h"
#include "data/session/UserRights.h"
#include "shell/RadioGroup.h"
#include "shell/Rights.h"
#include "shell/ShellHooks.h"
#include "tests/common/CompanyFixture.h"
#include "tests/common/FbTestSupport.h"
#include "tests/common/MessageLog.h"
#include "tests/common/PdfText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Every text on a page, in the order laid out.
QStringList pageTexts(const PreparedReport &r, int page)
{
    QStringList out;
    for (const PageItem &i : r.pages[page].items)
        if (i.kind == PageItem::Text)
            out << i.text;
    return out;
}

// Laid out as the print manager would, with page N of M and `flags` set.
LayoutOutcome layOut(const PrintSource &source, const PrintRequest &request,
                     const QList<std::pair<QString, bool>> &flags = {}, int *questions = nullptr)
{
    // The engine sees nothing of the PrintRequest, so title, grouping, header lines and bands all
    // have to be copied over. The columns are rebuilt from the source with no stored choices,
    // which checks each offered field.
    ReportRequest req;
    req.reportId = request.reportId;
    req.title = request.title;
    req.groupColumn = request.groupColumn;
    req.headerLines = request.headerLines;
    req.bands = request.bands;
    req.columns = BuildColumnList(source.columns(), {});
    req.settings.setFlag(u"ChapSafhe"_s, true);
    req.settings.setFlag(u"TedadSafhe"_s, true);
    req.userName = u"کاربر جاري"_s;
    // Applied after the two page-number flags, so a caller's value for the same key wins.
    for (const auto &[key, on] : flags)
        req.settings.setFlag(key, on);
    // The answer is yes every time, so paper that is too narrow drops columns instead of
    // cancelling. A test of the refusal has to call the engine itself.
    return ReportLayoutEngine().layOut(source, req, [questions] {
        if (questions)
            ++*questions;
        return true;
    });
}

// Gives each test an open company with a small chart of accounts and three balanced vouchers of
// year 1403, dated in three different months so that a date range can pick one out. CanPrint, the
// rights hook and the session's user live outside the fixture, so they are put back after each
// test and do not carry over into the next.
class VoucherBatchPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CanPrint = true;
        auto &c = company.company();
        // Filled from the top of the account tree down, as each level names its parent: KOLL 1101
        // and 1102 lie in GRUP 11, and each gets a MOIN with code 1. Person 7 is the detail
        // account that the first row of each voucher uses.
        c.execute(u"INSERT INTO GRUPDEF (CODE, NAME) VALUES (1, 'دارايي')"_s);
        c.execute(u"INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'جاري', 1)"_s);
        for (int k : {1101, 1102}) {
            c.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (?, 11, ?, 'دائم')"_s,
                      {k, k == 1101 ? u"صندوق"_s : u"بانك"_s});
            c.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (?, 1, 'معين يك')"_s, {k});
        }
        c.execute(u"INSERT INTO PERSONTYPE (CODE, NAME) VALUES (1, 'مشتري')"_s);
        c.execute(u"INSERT INTO PERSON (CODE, NAME, ATTR) VALUES (7, 'احمد رضايي', 1)"_s);
        // Voucher 1 has 60 rows (two pages), 2 and 3 two rows each.
        voucher(1, 14030110, 60);
        voucher(2, 14030215, 2);
        voucher(3, 14030320, 2);
    }
    // The hook may hold a lambda that captured the fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override
    {
        CanPrint = false;
        shellHooks().rightsMask = nullptr;
        Session().Label_Code.clear();
    }
    // Writes one header and its rows: the first half debits 1101, the rest credits 1102, each with
    // 1250.50. rows must be even for the voucher to balance: 60 gives 30 rows or 37515 a side,
    // while 3 would give one debit against two credits. date is an integer in the form yyyymmdd.
    void voucher(int code, int date, int rows)
    {
        auto &c = company.company();
        c.execute(u"INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) "
                  "VALUES (?, 1, 1403, ?, ?, 'تنظيم', 'سند معمولي', 1)"_s,
                  {code, date, u"شرح سند "_s + QString::number(code)});
        for (int r = 1; r <= rows; ++r) {
            const bool debit = r <= rows / 2;
            // The side that is not used stays null, and only row 1 has a detail account, so both
            // kinds of row occur. Amounts are passed as text, which keeps them out of binary
            // floating point.
            c.execute(u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BCOD, BEDH, BEST, USR, SYST, SYSC, SHRH) "
                      "VALUES (?, ?, ?, ?, 1, ?, ?, ?, 1, 0, 0, ?)"_s,
                      {code, r, r, debit ? 1101 : 1102, r == 1 ? QVariant(7) : QVariant(),
                       debit ? QVariant(u"1250.50"_s) : QVariant(), debit ? QVariant() : QVariant(u"1250.50"_s),
                       u"رديف "_s + QString::number(r)});
        }
    }
    // Hands over the company's shared voucher dataset, through which a batch can tell that a
    // voucher is being edited. A new VoucherBatchPrint per call carries nothing over from an
    // earlier one.
    VoucherBatch prepare(const VoucherBatchRange &range, VoucherBatchLayout layout = VoucherBatchLayout::Summary)
    {
        return VoucherBatchPrint(company.dm().DB, &company.dm().sanad_m).prepare(range, layout, 1403);
    }
    // byDate keeps its default, which selects by serial number. The bounds stay text, as in the
    // dialog's boxes, so a test can also pass an empty or non-numeric one.
    static VoucherBatchRange serials(const QString &from, const QString &to)
    {
        VoucherBatchRange r;
        r.fromSerial = from;
        r.toSerial = to;
        return r;
    }

    testsupport::OpenCompany company;
};

TEST_F(VoucherBatchPrintTest, BadRangesAndMissingRightPrintNothing)
{
    struct Case {
        const char *what;
        VoucherBatchRange range;
        bool right;
        QString message;
    };
    VoucherBatchRange emptyDates;
    emptyDates.byDate = true;
    emptyDates.fromDate = 14031001;
    emptyDates.toDate = 14031030;
    // Copied to keep byDate set. The bounds are the dates of vouchers 3 and 1, so the range would
    // match all three vouchers if it were quietly turned round; it has to count as empty instead.
    VoucherBatchRange reversedDates = emptyDates;
    reversedDates.fromDate = 14030320;
    reversedDates.toDate = 14030110;
    const Case cases[] = {
        {"empty serial range", serials(u"50"_s, u"60"_s), true, VoucherBatchPrint::emptyRangeText()},
        {"reversed serial range", serials(u"3"_s, u"1"_s), true, VoucherBatchPrint::emptyRangeText()},
        {"empty date range", emptyDates, true, VoucherBatchPrint::emptyRangeText()},
        {"reversed date range", reversedDates, true, VoucherBatchPrint::emptyRangeText()},
        {"no print right", serials(u"1"_s, u"3"_s), false, VoucherBatchPrint::noRightText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The batch print's own node, viewed without (or with) the print right.
        const int mask = c.right ? 1 | 16 : 1;
        // Bit 16 is the print right, so the mask is 17 with it and 1 without. It is captured by
        // value because the hook stays installed after this pass of the loop has ended.
        shellHooks().rightsMask = [mask](int node) -> std::optional<int> {
            return node == VoucherBatchPrint::RightsNode ? std::optional<int>(mask) : std::nullopt;
        };
        for (auto layout : {VoucherBatchLayout::Summary, VoucherBatchLayout::StandardBySubsidiary}) {
            // A new log for each layout, so the one message counted below has to come from this
            // print call.
            testsupport::MessageLog log;
            EXPECT_FALSE(VoucherBatchPrint(company.dm().DB, &company.dm().sanad_m).print(c.range, layout, 1403, nullptr));
            ASSERT_EQ(log.count(), 1);
            EXPECT_EQ(log.last().text, c.message);
            EXPECT_FALSE(prepare(c.range, layout).source);
        }
    }
    // A voucher being edited in the voucher window.
    shellHooks().rightsMask = nullptr;
    // The range 1 to 3 is good, so the open edit is what must cause the refusal. It is cancelled
    // afterwards so that the dataset does not stay in edit mode.
    company.dm().sanad_m.edit();
    EXPECT_EQ(prepare(serials(u"1"_s, u"3"_s)).message, VoucherBatchPrint::editingText());
    company.dm().sanad_m.cancel();
}

// Two users, two rights on the batch print's node; the window active before
// the print leaves the opposite print flag behind, and it changes nothing.
TEST_F(VoucherBatchPrintTest, OnlyTheBatchPrintNodesOwnRightDecides)
{
    auto &c = company.company();
    c.execute(u"INSERT INTO USERS (U_CODE, U_NAME) VALUES (5, 'حسابدار')"_s);
    c.execute(u"INSERT INTO USERS (U_CODE, U_NAME) VALUES (6, 'انباردار')"_s);
    // User 5 prints vouchers but not in the voucher window; user 6 the reverse.
    for (const auto &[user, node, mask] : {std::tuple{5, 1362, 1 | 16}, std::tuple{5, 131, 1},
                                          std::tuple{6, 1362, 1 | 4}, std::tuple{6, 131, 1 | 16}})
        c.execute(u"INSERT INTO USERDEF (U_CODE, IMAGEINDEX, SELECTEDINDEX) VALUES (?, ?, ?)"_s, {user, node, mask});
    // The user is looked up when the hook is called, not when it is installed, so one hook serves
    // both users.
    shellHooks().rightsMask = [this](int node) -> std::optional<int> {
        return UserRights::mask(company.dm().DB, Session().userCode(), node);
    };
    struct Case {
        const char *user;
        bool allowed;
    };
    // User 5 has mask 17 on node 1362 and 1 on node 131: the batch is allowed although CanPrint is
    // false. User 6 has 5 and 17: bit 16 is missing on 1362, so the batch is refused although
    // CanPrint is true.
    for (const Case &u : {Case{"5", true}, Case{"6", false}}) {
        SCOPED_TRACE(u.user);
        // Set before AccessValues, because the CanPrint it leaves behind depends on the current
        // user's mask.
        Session().Label_Code = QString::fromLatin1(u.user);
        AccessValues(131); // the voucher window was active last
        EXPECT_EQ(CanPrint, !u.allowed);
        for (auto layout : {VoucherBatchLayout::Summary, VoucherBatchLayout::StandardByGeneral}) {
            const VoucherBatch batch = prepare(serials(u"1"_s, u"3"_s), layout);
            EXPECT_EQ(batch.ok, u.allowed) << batch.message.toStdString();
            EXPECT_EQ(batch.message, u.allowed ? QString() : VoucherBatchPrint::noRightText());
        }
        EXPECT_EQ(CanPrint, !u.allowed); // the active window's flags stay as they were
    }
}

// The dialog's controls by name and caption, and its inputs' popup: Enter
// goes on to the next field.
TEST(VoucherBatchPrintDialogTest, ControlsAndTheNextFieldItem)
{
    VoucherBatchPrintDialog d;
    d.show();
    // Qt gives keyboard focus only to a widget in the active window, so the setFocus and hasFocus
    // calls below depend on this.
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), u"چاپ سند حسابداري"_s);
    struct Button {
        const char *name;
        QString caption;
    };
    // Captions are compared exactly, including the space at the end of the print button's text.
    for (const Button &b : {Button{"BitPrint", u"چاپ "_s}, Button{"BitBtn3", u"خروج"_s}}) {
        auto *button = d.findChild<QPushButton *>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    auto *from = d.findChild<QLineEdit *>(u"s_shom"_s);
    auto *to = d.findChild<QLineEdit *>(u"e_shom"_s);
    ASSERT_TRUE(from && to);
    EXPECT_EQ(d.findChild<QLabel *>(u"lfrom"_s)->text(), u"از شماره :"_s);
    EXPECT_EQ(d.findChild<QLabel *>(u"lto"_s)->text(), u"تا شماره :"_s);
    const QList<QAction *> popup = from->actions();
    ASSERT_EQ(popup.size(), 1);
    EXPECT_EQ(popup[0]->objectName(), u"MNextfield"_s);
    EXPECT_EQ(popup[0]->text(), u"فيلد بعدي"_s);
    EXPECT_EQ(popup[0]->shortcut(), QKeySequence(Qt::Key_Return));
    from->setFocus();
    QTest::keyClicks(from, u"2"_s);
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_FALSE(from->hasFocus());
    EXPECT_TRUE(d.isVisible()); // Enter moved on; it printed nothing
}

TEST_F(VoucherBatchPrintTest, SummaryPrintsEachVoucherOnItsOwnPagesNumberedWithinIt)
{
    // Empty serial boxes print the whole year.
    const VoucherBatch batch = prepare(serials(u""_s, u"x"_s));
    // The first bound is empty and the second is a letter, and both count as no limit. That leaves
    // three vouchers with 60 + 2 + 2 = 64 rows.
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    EXPECT_EQ(batch.vouchers, 3);
    EXPECT_EQ(batch.request.reportId, u"Sanad_Sadeh"_s);
    EXPECT_EQ(batch.source->rowCount(), 64);
    const LayoutOutcome out = layOut(*batch.source, batch.request);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    // Voucher 1 takes K pages numbered 1 of K .. K of K, each under its own header; 2 and 3 one page each.
    const int pages = out.report.pageCount();
    ASSERT_GE(pages, 4);
    // Vouchers 2 and 3 take one page each, so the rest belongs to voucher 1. With 4 pages k is 2:
    // pages 0 and 1 read 1 of 2 and 2 of 2, then pages 2 and 3 hold vouchers 2 and 3, each 1 of 1.
    // The assertion above keeps k at 2 or more, so voucher 1 has to cross a page break.
    const int k = pages - 2;
    for (int p = 0; p < pages; ++p) {
        const int voucher = p < k ? 1 : p - k + 2;
        const QStringList texts = pageTexts(out.report, p);
        const QString number = u"صفحه %1 از %2"_s.arg(p < k ? p + 1 : 1).arg(p < k ? k : 1);
        EXPECT_TRUE(texts.contains(number)) << p << ' ' << number.toStdString();
        EXPECT_TRUE(texts.contains(u"شماره : "_s + QString::number(voucher))) << p;
        EXPECT_TRUE(texts.contains(u"شرح سند "_s + QString::number(voucher))) << p;
    }
    EXPECT_TRUE(pageTexts(out.report, 0).contains(u"تاريخ : 1403/01/10"_s));
    EXPECT_TRUE(pageTexts(out.report, k).contains(u"تاريخ : 1403/02/15"_s));
    // Each voucher's own total on its last page: 30 rows of 1,250.50.
    EXPECT_TRUE(pageTexts(out.report, k - 1).contains(u"37,515"_s));
    // Page k is voucher 2, which has a single debit row of 1250.50. Printed amounts are grouped by
    // thousands and drop trailing zeros.
    EXPECT_TRUE(pageTexts(out.report, k).contains(u"1,250.5"_s));

    // Dates compare as yyyymmdd integers: of 14030110, 14030215 and 14030320 only the second lies
    // between these bounds.
    VoucherBatchRange dates;
    dates.byDate = true;
    dates.fromDate = 14030201;
    dates.toDate = 14030231;
    EXPECT_EQ(prepare(dates).vouchers, 1);
    EXPECT_EQ(prepare(serials(u"2"_s, u"3"_s)).vouchers, 2);
}

TEST_F(VoucherBatchPrintTest, StandardLayoutsPrintHeadingsBeforeRowsNumberedAndShaded)
{
    const VoucherBatch batch = prepare(serials(u"2"_s, u"2"_s), VoucherBatchLayout::StandardBySubsidiary);
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    EXPECT_EQ(batch.request.reportId, u"Sanad_Standard"_s);
    const PrintSource &s = *batch.source;
    // Finds a column by its exact name, case included, as the names mix cases (hnam, Radf). A
    // missing one gives -1, which goes straight on to text(), so the names used below have to
    // exist.
    const auto col = [&](const QString &name) {
        const QList<PrintColumn> cols = s.columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].name == name)
                return i;
        return -1;
    };
    QStringList lines, numbers;
    for (int r = 0; r < s.rowCount(); ++r) {
        // Trimmed, so the comparison does not depend on how far a line is indented.
        lines << s.text(r, col(u"hnam"_s)).trimmed();
        numbers << s.text(r, col(u"Radf"_s));
    }
    // Debit side: general heading, subsidiary heading, the row; then the credit side.
    EXPECT_EQ(lines, (QStringList{u"صندوق"_s, u"معين يك"_s, u"احمد رضايي"_s, u"> رديف 1"_s, u"بانك"_s, u"معين يك"_s,
                                  u"> رديف 2"_s}));
    // The first row has a detail account (numbered), the second none (not numbered).
    EXPECT_EQ(numbers, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u""_s}));
    // bedh and best hold the plain value, while jozm holds text already formatted for print. Rows
    // 0 and 4 of the source are the general headings of the debit and the credit side, and row 1
    // is the subsidiary heading below the first.
    EXPECT_EQ(s.text(0, col(u"bedh"_s)), u"1250.50"_s);
    EXPECT_EQ(s.text(4, col(u"best"_s)), u"1250.50"_s);
    EXPECT_EQ(s.text(1, col(u"jozm"_s)), u"1,250.5"_s);
    // The general-account lines, which carry the totals, are shaded.
    const LayoutOutcome out = layOut(s, batch.request);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    int fills = 0;
    for (const PageItem &i : out.report.pages[0].items)
        fills += i.kind == PageItem::Fill;
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(pageTexts(out.report, 0).contains(u"شماره : 2"_s));

    const VoucherBatch general = prepare(serials(u"2"_s, u"2"_s), VoucherBatchLayout::StandardByGeneral);
    ASSERT_TRUE(general.ok);
    EXPECT_EQ(general.request.reportId, u"Sanad_Standard_Koll"_s);
    // Seven lines become four, a difference that matches the two subsidiary headings and the one
    // detail account line of the longer layout.
    EXPECT_EQ(general.source->rowCount(), 4);
}

TEST_F(VoucherBatchPrintTest, VoucherHeaderAndFooterFollowThePrintManagersChoices)
{
    auto &c = company.company();
    c.execute(u"INSERT INTO USERS (U_NAME, U_CODE, ISMANAGER) VALUES ('مريم احمدي', 2, 0)"_s);
    c.execute(u"UPDATE SANAD_M SET SATF = 7, USRA = 2 WHERE CODE = 2"_s);
    c.execute(u"UPDATE SANAD_M SET USRA = 9 WHERE CODE = 3"_s); // a user since removed
    // The vouchers are changed before this call, since prepare reads them into the batch. The
    // batch is then laid out several times with different flags, so the choice of what to show has
    // to take effect in the layout, not in the reading.
    const VoucherBatch batch = prepare(serials(u"2"_s, u"3"_s));
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    struct Case {
        const char *what;
        bool serial, reference, absolute, preparer;
        QStringList shown, hidden; // on the first voucher's page
    };
    // With everything chosen the name printed is that of the voucher's creator, not the current
    // user whom layOut fills in. With nothing chosen the label of the number stays and just its
    // value goes, so the bare label is among the shown texts.
    const Case cases[] = {
        {"everything chosen", true, true, true, true,
         {u"شماره : 2"_s, u"عطف : 7"_s, u"كد مطلق : 2"_s, u"مريم احمدي"_s},
         {u"کاربر جاري"_s}},
        {"nothing chosen", false, false, false, false,
         {u"شماره : "_s, u"شرح سند 2"_s},
         {u"شماره : 2"_s, u"عطف : 7"_s, u"كد مطلق : 2"_s, u"مريم احمدي"_s}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const LayoutOutcome out = layOut(*batch.source, batch.request,
                                         {{u"Serial"_s, k.serial}, {u"Atf"_s, k.reference},
                                          {u"Motlagh"_s, k.absolute}, {u"UserName"_s, k.preparer}});
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        ASSERT_EQ(out.report.pageCount(), 2);
        const QStringList texts = pageTexts(out.report, 0);
        for (const QString &t : k.shown)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        for (const QString &t : k.hidden)
            EXPECT_FALSE(texts.contains(t)) << t.toStdString();
    }
    // Each voucher's own creator and code on its own page, read back from the PDF.
    const LayoutOutcome out = layOut(*batch.source, batch.request, {{u"Motlagh"_s, true}});
    // The directory is deleted together with the PDF when dir goes out of scope, so both pages are
    // read before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"vouchers.pdf"_s);
    QString message;
    ASSERT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();
    // PdfText counts pages from 1, unlike pageTexts: page 1 is voucher 2 and page 2 is voucher 3.
    // An empty result is taken as a missing tool and skips the remaining checks.
    const std::optional<QString> first = PdfText(pdf, 1, 1), second = PdfText(pdf, 2, 2);
    if (!first)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString &t : {u"مريم احمدي"_s, u"عطف"_s, u"مطلق"_s, u"شرح سند 2"_s})
        EXPECT_TRUE(first->contains(t)) << t.toStdString() << '\n' << first->toStdString();
    EXPECT_TRUE(second->contains(u"شرح سند 3"_s));
    // Creator 9 has no row in USERS and so no name to print; the code is looked for instead. The
    // name of voucher 2's creator must not carry over to this page.
    EXPECT_TRUE(second->contains(u"9"_s));
    EXPECT_FALSE(second->contains(u"مريم احمدي"_s));
}

TEST_F(VoucherBatchPrintTest, StandardLayoutCarriesCurrencyCentresAndGoodsAndNarrowPaperLeavesThemOut)
{
    auto &c = company.company();
    c.execute(u"INSERT INTO MRKZ (CODE, NAME) VALUES (5, 'اداري')"_s);
    c.execute(u"INSERT INTO MRKZ (CODE, NAME) VALUES (6, 'فروش')"_s);
    c.execute(u"INSERT INTO PART (CODE, CCOD, NAME) VALUES (12, 'K-12', 'كالا')"_s);
    // SRT 1 is the debit row and SRT 2 the credit row, so the currency amount goes into BEDZ on
    // one and BESZ on the other. Centres and goods are set on row 1 alone, which leaves row 2 to
    // show that missing ones print as empty text.
    c.execute(u"UPDATE SANAD_D SET BEDZ = 10.25, ZCOD2 = 5, ZCOD3 = 6, KALA = 12 WHERE SHOM = 2 AND SRT = 1"_s);
    c.execute(u"UPDATE SANAD_D SET BESZ = 10.25 WHERE SHOM = 2 AND SRT = 2"_s);
    const VoucherBatch batch = prepare(serials(u"2"_s, u"2"_s), VoucherBatchLayout::StandardBySubsidiary);
    ASSERT_TRUE(batch.ok) << batch.message.toStdString();
    const PrintSource &s = *batch.source;
    const QList<PrintColumn> cols = s.columns();
    QStringList names, captions;
    for (const PrintColumn &col : cols) {
        names << col.name;
        captions << col.caption;
    }
    // The place at the end matters: columns that do not fit are dropped from the end, so these
    // five go before the accounts and amounts do.
    const QStringList tail = names.mid(names.size() - 5);
    ASSERT_EQ(tail, (QStringList{u"Bedz"_s, u"BesZ"_s, u"ZCod2"_s, u"ZCod3"_s, u"Kala"_s}));
    EXPECT_EQ(captions.mid(captions.size() - 5),
              (QStringList{u"بدهکار(ارز)"_s, u"بستانکار(ارز)"_s, u"س ش 2"_s, u"س ش 3"_s, u"ک کالا"_s}));
    // Reads the five cells of one line in the order of tail, finding each column by name.
    const auto cells = [&](int row) {
        QStringList out;
        for (const QString &n : tail)
            out << s.text(row, int(names.indexOf(n)));
        return out;
    };
    // Lines: general, subsidiary, detail account, row 1; general, subsidiary, row 2.
    ASSERT_EQ(s.rowCount(), 7);
    EXPECT_EQ(cells(3), (QStringList{u"10.25"_s, u""_s, u"5"_s, u"6"_s, u"K-12"_s}));
    EXPECT_EQ(cells(6), (QStringList{u""_s, u"10.25"_s, u""_s, u""_s, u""_s}));
    for (int heading : {0, 1, 2, 4, 5})
        EXPECT_EQ(cells(heading), (QStringList{u""_s, u""_s, u""_s, u""_s, u""_s})) << heading;

    // A4 portrait cannot hold every column: the print manager asks once and
    // leaves the last ones out; the accounts and amounts stay.
    int questions = 0;
    // The helper answers yes, so the result is Laid with columns missing. A count of one means the
    // question is put once for the report, however many columns are dropped.
    const LayoutOutcome narrow = layOut(s, batch.request, {}, &questions);
    ASSERT_EQ(narrow.status, LayoutOutcome::Laid);
    EXPECT_EQ(questions, 1);
    const QStringList texts = pageTexts(narrow.report, 0);
    for (const QString &t : {u"نام حساب"_s, u"بدهكار"_s, u"بستانكار"_s, u"> رديف 1"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_FALSE(texts.contains(u"ک کالا"_s));
    EXPECT_FALSE(texts.contains(u"K-12"_s));
    // Answering no prints nothing.
    ReportRequest req;
    // Filled by hand because the helper cannot answer no. The same request is used again below
    // with larger paper.
    req.reportId = batch.request.reportId;
    req.bands = batch.request.bands;
    req.columns = BuildColumnList(cols, {});
    EXPECT_EQ(ReportLayoutEngine().layOut(s, req, [] { return false; }).status, LayoutOutcome::Cancelled);
    // On A3 landscape everything fits without a question.
    questions = 0;
    // Only the paper changes: 420 mm across instead of the 210 mm of upright A4, so the callback
    // must not run at all.
    req.settings.setValue(u"PaperType"_s, u"2"_s);
    req.settings.setValue(u"Print_Type"_s, u"1"_s);
    const LayoutOutcome a3 = ReportLayoutEngine().layOut(s, req, [&] {
        ++questions;
        return true;
    });
    ASSERT_EQ(a3.status, LayoutOutcome::Laid);
    EXPECT_EQ(questions, 0);
    for (const QString &t : {u"ک کالا"_s, u"K-12"_s, u"10.25"_s, u"س ش 2"_s})
        EXPECT_TRUE(pageTexts(a3.report, 0).contains(t)) << t.toStdString();
}

TEST(ReportHeadersTest, RangeLinesFollowTheIdentifierAndTheRangeKind)
{
    ReportRange r;
    r.year = u"1403"_s;
    r.fromDate = 14030101;
    r.toDate = 14030631;
    r.fromVoucher = u"5"_s;
    r.toVoucher = u"90"_s;
    const QString year = u"سال : 1403"_s, from = u"از تاريخ : 1403/01/01"_s, to = u"تا تاريخ : 1403/06/31"_s,
                  vouchers = u"از سند : 5    تا سند : 90"_s;
    struct Case {
        QString id;
        int kind;
        bool allYears;
        QStringList lines;
    };
    // The identifier decides which ranges are printed. TarazD_4 follows the kind: dates and
    // vouchers by date, vouchers alone by number, otherwise just the year, which allYears removes.
    // The two KTaraz identifiers print every line although their kind is not by date, TarazNameh
    // leaves out the year, and DaramadVaHazineh puts the two voucher bounds on separate lines.
    const Case cases[] = {
        {u"TarazD_4"_s, ReportRange::All, false, {year}},
        {u"TarazD_4"_s, ReportRange::All, true, {}},
        {u"TarazD_4"_s, ReportRange::ByDate, false, {year, from, to, vouchers}},
        {u"TarazD_4"_s, ReportRange::ByNumber, false, {year, vouchers}},
        {u"KTarazD_1"_s, ReportRange::All, false, {year, from, to, vouchers}},
        {u"KTarazM"_s, ReportRange::ByNumber, false, {year, from, to, vouchers}},
        {u"Daftar_كل"_s, ReportRange::All, false, {year}},
        {u"TarazNameh"_s, ReportRange::ByDate, false, {from, to}},
        {u"DaramadVaHazineh"_s, ReportRange::ByNumber, false, {u"از سند : 5"_s, u"تا سند : 90"_s}},
        {u"ViewDetail"_s, ReportRange::ByDate, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString() + ' ' + std::to_string(c.kind));
        // All cases share one range object, so both fields are set on each pass. The dates and
        // voucher numbers stay filled in throughout, which shows that a line is left out by rule
        // and not because its value is empty.
        r.kind = c.kind;
        r.allYears = c.allYears;
        EXPECT_EQ(reportheaders::rangeLines(c.id, r), c.lines);
    }
}

TEST_F(VoucherBatchPrintTest, AWindowClosedBeforeTheLayoutChangesNothingPrinted)
{
    // The values come from three places: the period from the data module, the kind and voucher
    // bounds from the window, the year from the session. The request has to hold copies of them,
    // as the window is destroyed and the period changed before the layout.
    company.dm().TD.FDay = 14030201;
    company.dm().TD.TDay = 14030229;
    auto *window = new QWidget;
    auto *kind = new RadioGroup(u"محدودة گزارش"_s, {u"كل اطلاعات"_s, u"برحسب تاريخ"_s, u"برحسب شماره"_s}, 1, window);
    // readFrom is given just the window, so the object names RG_Range, R_F and R_T are what tell
    // its controls apart.
    kind->setObjectName(u"RG_Range"_s);
    kind->setItemIndex(ReportRange::ByDate);
    auto *from = new QLineEdit(u"12"_s, window);
    from->setObjectName(u"R_F"_s);
    auto *to = new QLineEdit(u"40"_s, window);
    to->setObjectName(u"R_T"_s);
    Session().Label_Year = u"1403"_s;
    const PrintRequest request =
        reportheaders::requestWithRange(u"TarazD_4"_s, u"تراز"_s, ReportRange::readFrom(window));
    // This deletes the child controls too, so nothing can be read from them later. If the period
    // were read during the layout, the new FDay would print as 1403/03/01 instead of the expected
    // 1403/02/01.
    delete window;
    company.dm().TD.FDay = 14030301; // the period moves on after the print started
    // One column and one row are enough, as just the header lines are checked.
    TablePrintSource rows({PrintColumn{u"N"_s, u"نام"_s}});
    rows.addRow({u"صندوق"_s});
    const LayoutOutcome out = layOut(rows, request);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    const QStringList texts = pageTexts(out.report, 0);
    for (const QString &t : {u"سال : 1403"_s, u"از تاريخ : 1403/02/01"_s, u"تا تاريخ : 1403/02/29"_s,
                             u"از سند : 12    تا سند : 40"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
}

} // namespace
