// The identifier-specific page header items: the ledger's account lines by
// book, code boxes and page per group; the notice's letter heading; the
// preparer's place in the page footer.
#include "PrintFixtures.h"
#include "printing/ReportHeaders.h"
#include "printing/ReportLayout.h"

#include "tests/common/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drops the positions, so that lines can be compared by wording and order alone.
QStringList texts(const QList<HeaderItem> &items)
{
    QStringList out;
    for (const HeaderItem &i : items)
        out << i.text;
    return out;
}

TEST(LedgerHeadingTest, AccountLinesFollowTheBookTheCodeBoxesAndTheNewPageChoice)
{
    using Book = LedgerHeading::Book;
    // Voucher number and date come first, then a code and a name for each of the four account
    // levels, from the general account down to the detail account.
    const LedgerHeadingRow row{12, 14030405, u"1101"_s, u"صندوق"_s, u"1"_s, u"ریالی"_s, u"3"_s, u"شعبه"_s,
                               u"1001"_s, u"رضا کریمی"_s};
    const QString koll = u"كل : 1101 . صندوق"_s, moin = u"معين : 1 . ریالی"_s, tfsl = u"جزء معين: 3 . شعبه"_s,
                  person = u"تفصيلي: 1001 . رضا کریمی"_s;
    struct Case {
        Book book;
        // One box per account level, in the order general, subsidiary, sub-subsidiary, detail.
        std::array<bool, 4> boxes;
        bool newPage;
        QStringList lines;
    };
    // An account line shows when its box is set, or when each group starts a new page and the book
    // covers its level. In the last case the subsidiary book brings the first two lines and the
    // third box adds the sub-subsidiary one. The journal has no account of its own and shows the
    // voucher's number and date instead.
    const Case cases[] = {
        {Book::Journal, {}, false, {}},
        {Book::Journal, {}, true, {u"سند : 12"_s, u"تاريخ : 1403/04/05"_s}},
        {Book::General, {}, false, {}},
        {Book::General, {}, true, {koll}},
        {Book::General, {true, false, false, false}, false, {koll}},
        {Book::Subsidiary, {}, true, {koll, moin}},
        {Book::Subsidiary, {true, true, false, false}, false, {koll, moin}},
        {Book::SubSubsidiary, {}, true, {koll, moin, tfsl}},
        {Book::Detail, {}, true, {person}},
        {Book::Detail, {false, false, false, true}, false, {person}},
        {Book::AccountAndDetail, {}, true, {koll, moin, tfsl, person}},
        // A typed code shows its line whatever the book.
        {Book::Subsidiary, {false, false, true, false}, true, {koll, moin, tfsl}},
    };
    // One heading serves all cases: the labels stay, while the book and boxes are replaced in each
    // round.
    LedgerHeading h;
    h.subSubsidiaryLabel = u"جزء معين"_s;
    h.detailLabel = u"تفصيلي"_s;
    for (const Case &c : cases) {
        // Makes one number of book and page choice; a last digit of 1 means a new page per group.
        SCOPED_TRACE(int(c.book) * 100 + c.newPage);
        h.book = c.book;
        h.codeBoxes = c.boxes;
        const QList<HeaderItem> items = h.items(row, c.newPage);
        EXPECT_EQ(texts(items), c.lines);
        // On the left of the header: the detail account under the others, wider.
        for (const HeaderItem &i : items) {
            EXPECT_EQ(i.rect.left(), 5);
            EXPECT_EQ(i.rect.width(), i.text == person ? 300 : 200);
        }
    }
}

TEST(LedgerHeadingTest, EachPageReadsTheRowThatOpensIt)
{
    LedgerHeading h;
    h.book = LedgerHeading::Book::General;
    // The lower levels are left out and stay empty, which is enough for the general book.
    LedgerHeadingRow cash{1, 14030101, u"1101"_s, u"صندوق"_s}, bank{2, 14030102, u"1102"_s, u"بانک"_s};
    for (const LedgerHeadingRow &r : {cash, cash, cash, bank, bank})
        h.addRow(r);
    // Rows count from 0: 2 is the last cash row and 3 the first bank row, so the heading changes
    // exactly between them.
    EXPECT_EQ(texts(h.itemsAt(2, true)), QStringList{u"كل : 1101 . صندوق"_s});
    EXPECT_EQ(texts(h.itemsAt(3, true)), QStringList{u"كل : 1102 . بانک"_s});
    // Five rows end at index 4. An index past the end or below zero gives no items and must not
    // read outside the list.
    EXPECT_TRUE(h.itemsAt(5, true).isEmpty());
    EXPECT_TRUE(h.itemsAt(-1, true).isEmpty());
}

TEST(NoticeHeadingTest, DateAddresseeAndSentenceStandWhereTheLetterHasThem)
{
    const ReportBandEvents bands = reportheaders::noticeBands(u"1403/05/10"_s, u"رضا کریمی"_s, u"با احترام"_s);
    EXPECT_EQ(bands.minHeaderHeightMm, 30);
    EXPECT_EQ(bands.minFooterHeightMm, 16);
    // 700 is the width to fill. Each item ends 10 short of it: 540 + 150 and 10 + 680 both make
    // 690.
    const QList<HeaderItem> items = bands.headerItemsAt(0, 700, PrintLayoutSettings());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].text, u"تاريخ: 1403/05/10"_s);
    EXPECT_EQ(items[0].rect, QRectF(540, 5, 150, 20));
    EXPECT_EQ(items[1].text, u"به: رضا کریمی"_s);
    EXPECT_EQ(items[1].rect, QRectF(10, 80, 680, 20));
    EXPECT_EQ(items[2].text, u"با احترام"_s);
    // Starts 5 below the addressee line, which ends at 80 + 20 = 100, and is 80 high to leave room
    // for a wrapped sentence.
    EXPECT_EQ(items[2].rect, QRectF(10, 105, 680, 80));
    EXPECT_TRUE(items[2].wrap);
}

TEST(LedgerHeadingTest, ThePrintingTimeStandsClearOfTheAccountLines)
{
    const auto rows = LedgerLikeSource(3);
    LedgerHeading h;
    h.book = LedgerHeading::Book::AccountAndDetail;
    h.subSubsidiaryLabel = u"جزء معين"_s;
    h.detailLabel = u"تفصيلي"_s;
    // One heading row for each row of the source, since the heading is looked up by the row that
    // opens the page.
    for (int r = 0; r < 3; ++r)
        h.addRow({1, 14030101, u"1101"_s, u"صندوق"_s, u"1"_s, u"ریالی"_s, u"3"_s, u"شعبه"_s, u"1001"_s, u"رضا"_s});
    ReportRequest req;
    req.reportId = u"Daftar_حساب، تفصيلي"_s;
    req.timeText = u"10:30"_s;
    req.bands = reportheaders::ledgerBands(h);
    req.columns = BuildColumnList(rows->columns(), {});
    // Turns on the printing time; the text in timeText has to be set as well.
    req.settings.setFlag(u"PrintSaat"_s, true);
    const LayoutOutcome out = ReportLayoutEngine().layOut(*rows, req);
    ASSERT_EQ(out.status, LayoutOutcome::Laid);
    QList<QRectF> lines;
    QRectF time;
    for (const PageItem &i : out.report.pages[0].items) {
        if (i.kind != PageItem::Text)
            continue;
        // The two kinds are told apart by wording: the time by its prefix, an account line by the
        // " . " between code and name.
        if (i.text.startsWith(u"ساعت : "_s))
            time = i.rect;
        else if (i.text.contains(u" . "_s))
            lines << i.rect;
    }
    // One line for each level of this book. With none collected, the loop below would pass without
    // checking anything.
    ASSERT_EQ(lines.size(), 4);
    // A null rectangle intersects nothing, so a time that wasn't printed would otherwise go
    // unnoticed.
    ASSERT_FALSE(time.isNull());
    for (const QRectF &l : lines)
        EXPECT_FALSE(l.intersects(time));
}

TEST(ReportFooterTest, ThePreparerStandsInTheRightMostCellEvenWithoutCaptions)
{
    const auto rows = LedgerLikeSource(3);
    struct Case {
        const char *what;
        QStringList signs;
        // How many cells the footer is divided into. Captions of blanks count as none, yet one
        // cell remains for the preparer.
        int cells;
    };
    const Case cases[] = {
        {"three captions", {u"تنظيم كننده"_s, u"بازبين كننده"_s, u"تائيد كننده"_s, {}, {}}, 3},
        {"captions of blanks only", {u"  "_s, u"  "_s, u"  "_s, {}, {}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportRequest req;
        req.reportId = u"XSearch"_s;
        req.userName = u"حسابدار"_s;
        req.columns = BuildColumnList(rows->columns(), {});
        // The settings count the captions from E_Sign1, the list from 0.
        for (int i = 0; i < 5; ++i)
            req.settings.setValue(u"E_Sign"_s + QString::number(i + 1), c.signs[i]);
        req.settings.setFlag(u"UserName"_s, true);
        const LayoutOutcome out = ReportLayoutEngine().layOut(*rows, req);
        ASSERT_EQ(out.status, LayoutOutcome::Laid);
        const double x0 = 5 * PreparedReport::UnitsPerMm;
        const double width = (out.report.paperMm.width() - 10) * PreparedReport::UnitsPerMm;
        // The first 150 units are kept apart at the left, and the rest of the width inside the 5
        // mm margins is shared equally by the cells.
        const double cell = (width - 150) / c.cells;
        // Points into out's page items, so it is valid until the end of this round.
        const PageItem *preparer = nullptr;
        QStringList captions;
        for (const PageItem &i : out.report.pages[0].items) {
            if (i.kind != PageItem::Text)
                continue;
            if (i.text == u"حسابدار"_s)
                preparer = &i;
            // The list also holds the blank and empty captions, so a text item printed for one of
            // them would be collected and fail the last check.
            if (c.signs.contains(i.text))
                captions << i.text;
        }
        ASSERT_TRUE(preparer);
        // With three cells the preparer starts after two of them, at x0 + 150 + 2 * cell + 2; with
        // one cell it starts at x0 + 150 + 2. The half unit allows for rounding.
        EXPECT_NEAR(preparer->rect.left(), x0 + 150 + (c.cells - 1) * cell + 2, 0.5);
        EXPECT_NEAR(preparer->rect.width(), cell - 5, 0.5);
        // Filled from the left in reverse: the first caption stands at the right.
        if (c.cells == 3)
            EXPECT_EQ(captions, (QStringList{u"تائيد كننده"_s, u"بازبين كننده"_s, u"تنظيم كننده"_s}));
        else
            EXPECT_TRUE(captions.isEmpty());
    }
}

} // namespace
