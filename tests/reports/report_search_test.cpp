// The search command over a built trial balance: its rows are searched where
// they are (names typed with either letter form) and the found row becomes
// the grid's current row.
#include "ReportWindowFixture.h"

#include "accounts/RecordSearchWindow.h"
#include "reports/TrialBalanceModel.h"
#include "reports/TrialBalanceWindow.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

class ReportSearchTest : public ReportWindowFixture {
protected:
    // The trial balance at the subsidiary level over the whole year.
    TrialBalanceWindow *built()
    {
        auto *w = open<TrialBalanceWindow>(u"H31C"_s);
        if (!w)
            return nullptr;
        w->levelChoice->setItemIndex(2);
        w->build();
        return w->table().isBuilt() ? w : nullptr;
    }
    RecordSearchWindow *startSearch()
    {
        QApplication::processEvents(); // a search window closed before is gone first
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->action(u"ActionSearch"_s)->trigger();
        QApplication::processEvents();
        return qobject_cast<RecordSearchWindow *>(main->childWindow(u"S_CodeC"_s));
    }
    // The text of the name column on the grid's current row.
    static QString currentName(TrialBalanceWindow *w)
    {
        const QModelIndex i = w->rowsGrid->view()->currentIndex();
        return w->model()->data(w->model()->index(w->rowsGrid->proxy()->mapToSource(i).row(), TrialBalanceModel::Name)).toString();
    }
};

} // namespace

TEST_F(ReportSearchTest, TrialBalanceRowsAreSearchedWhereTheyAre)
{
    RegisterRecordSearchWindow();
    TrialBalanceWindow *w = built();
    ASSERT_TRUE(w) << messages.last().text.toStdString();
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s) << messages.last().text.toStdString();
    EXPECT_TRUE(s->searchedTable().isEmpty());

    const int name = s->fieldChoice1->findData(u"Name"_s);
    ASSERT_GE(name, 0);
    s->fieldChoice1->setCurrentIndex(name);
    s->valueEdit1->setText(u"بانك صادرات"_s); // Arabic kaf typed
    s->search();
    EXPECT_EQ(currentName(w).trimmed(), u"بانک صادرات"_s);

    s = startSearch();
    ASSERT_TRUE(s);
    s->fieldChoice1->setCurrentIndex(name);
    s->valueEdit1->setText(u"بانک"_s);
    s->search();
    ASSERT_GE(s->resultModel()->rowCount(), 3); // the general account and its two subsidiaries
    QTableView *found = s->resultGrid->view();
    found->setCurrentIndex(found->model()->index(s->resultModel()->rowCount() - 1, 0));
    s->jumpToCurrent(false);
    EXPECT_TRUE(currentName(w).contains(u"بانک"_s));
}

// A picture of the search over the trial balance (only with PEL_SHOT_DIR set).
TEST_F(ReportSearchTest, Picture)
{
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PEL_SHOT_DIR not set";
    RegisterRecordSearchWindow();
    main->resize(1300, 900);
    TrialBalanceWindow *w = built();
    ASSERT_TRUE(w);
    RecordSearchWindow *s = startSearch();
    ASSERT_TRUE(s);
    s->EditAll->setText(u"بانک"_s);
    s->search();
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(folder + u"/search-trial-balance.png"_s));
}
