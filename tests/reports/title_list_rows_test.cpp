// The account title list's "مشاهدة ريز حساب": the voucher rows behind a line
// in the second account detail view.
#include "ReportWindowFixture.h"

#include "accounts/AccountTitleListWindow.h"
#include "data/fb/Queries.h"
#include "reports/VoucherRowsWindow.h"
#include "shell/PelGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

class TitleListRowsTest : public ReportWindowFixture {
protected:
    // Runs the popup item on the list line of the given codes.
    VoucherRowsWindow *rowsOf(AccountTitleListWindow *w, int general, int subsidiary)
    {
        for (int r = 0; r < w->rows().size(); ++r)
            if (!w->rows()[r].heading && w->rows()[r].general == general && w->rows()[r].subsidiary == subsidiary)
                w->listGrid->view()->setCurrentIndex(w->listGrid->proxy()->index(r, 0));
        for (QAction *a : w->listGrid->actions())
            if (a->text() == u"مشاهدة ريز حساب"_s)
                a->trigger();
        return qobject_cast<VoucherRowsWindow *>(main->childWindow(u"ViewDetailC"_s));
    }
    int rowsInYear(int general, int subsidiary)
    {
        return fb::queryValue(dm().DB,
                              u"Select Count(*) From Sanad_D D Join Sanad_M M On M.Code = D.Shom "
                              "Where M.FYear = 1403 And D.KCod = ? And D.MCod = ?"_s,
                              {general, subsidiary})
            .toInt();
    }
};

} // namespace

TEST_F(TitleListRowsTest, ALineOpensItsVoucherRowsOfTheLoginYear)
{
    RegisterAccountTitleListWindow();
    auto *w = open<AccountTitleListWindow>(u"HListC"_s);
    ASSERT_TRUE(w);
    w->levelChoice->button(3)->click();
    w->showHeadingsBox->setChecked(true); // type and group headings above the lines
    w->buildList();
    holdForScreenshot("TITLE_LIST_SHOW_MS");

    VoucherRowsWindow *view = rowsOf(w, 1102, 1);
    ASSERT_TRUE(view);
    const auto &lines = view->detail().lines();
    ASSERT_GT(rowsInYear(1102, 1), 0);
    ASSERT_EQ(int(lines.size()), rowsInYear(1102, 1));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].fyear, 1403);
        EXPECT_EQ(lines[i].kcod, 1102);
        EXPECT_EQ(lines[i].mcod, 1);
        if (i > 0)
            EXPECT_LE(lines[i - 1].shom, lines[i].shom); // in voucher order
    }
    holdForScreenshot("TITLE_LIST_SHOW_MS");

    // Another line fills the same view again.
    EXPECT_EQ(rowsOf(w, 1101, 1), view);
    EXPECT_EQ(int(view->detail().lines().size()), rowsInYear(1101, 1));
    for (const AccountDetailLine &l : view->detail().lines())
        EXPECT_EQ(l.kcod, 1101);
}
