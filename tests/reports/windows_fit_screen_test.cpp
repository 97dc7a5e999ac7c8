// Every registered window and the long-lived dialogs fit a screen of
// 1366x768 and of 1920x1080, maximised and at their own size: nothing cut off,
// no two fields over each other, no caption wider than its box. The screen
// size is the offscreen platform's own, so each size runs this program again
// on a screen of that size.
#include "data/ReferenceWindows.h"
#include "data/YearSettingsWindows.h"
#include "data/admin/AdminWindows.h"
#include "printing/PrintWindows.h"
#include "reports/ReportWindows.h"
#include "shell/AboutBox.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"
#include "tests/common/KeyboardDriver.h"
#include "tests/common/WindowGeometry.h"
#include "shell/PelGrid.h"
#include "tests/vouchers/YearEndWindowFixture.h"
#include "vouchers/VoucherToolWindows.h"
#include "vouchers/VoucherWindow.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace yearendtest;
using namespace Qt::StringLiterals;

namespace {

constexpr const char *ScreenVariable = "PEL_FIT_SCREEN";

// Runs one of this program's WindowsOnTheScreen tests on an offscreen screen of the size.
void runOnScreen(int width, int height, const QString &test = u"EveryWindow"_s)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"screen.json"_s);
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(width)
                .arg(height)
                .toUtf8());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
    env.insert(QString::fromLatin1(ScreenVariable), QStringLiteral("%1x%2").arg(width).arg(height));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QCoreApplication::applicationDirPath()); // an earlier test's folder may be gone
    p.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=WindowsOnTheScreen."_s + test});
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString output = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

class WindowsOnTheScreen : public YearEndWindowTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(ScreenVariable))
            GTEST_SKIP() << "run by WindowsFitTheScreen on a screen of its size";
        YearEndWindowTest::SetUp();
        RegisterReferenceWindows();
        RegisterYearAndSettingsWindows();
        RegisterAdminWindows();
        RegisterPrintWindows();
        RegisterVoucherToolWindows();
        RegisterReportWindows();
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        main->showNormal();
        main->setGeometry(screen);
        QApplication::processEvents();
    }

    // The window as shown, then each page of its page controls in turn.
    void expectFits(QWidget *window, const QString &how)
    {
        QApplication::processEvents();
        QStringList found = windowgeometry::faults(window);
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown || !tabs->isVisible())
                    continue;
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                const QStringList pageFaults = windowgeometry::faults(window);
                for (const QString &fault : pageFaults)
                    found << u"page "_s + tabs->tabText(page) + u": "_s + fault;
                if (!pageFaults.isEmpty())
                    savePicture(window, how + u" page "_s + QString::number(page));
            }
            tabs->setCurrentIndex(shown);
        }
        found.removeDuplicates();
        savePicture(window, how);
        for (const QString &fault : found)
            ADD_FAILURE() << qPrintable(screenName() + u' ' + window->objectName() + u' ' + how + u": "_s + fault);
    }
    // PEL_FIT_SHOTS names a folder for a picture of each window as checked.
    void savePicture(QWidget *window, const QString &how) const
    {
        const QString shots = qEnvironmentVariable("PEL_FIT_SHOTS");
        if (!shots.isEmpty())
            window->window()->grab().save(shots + u'/' + screenName() + u'-' + window->objectName() + u'-' +
                                          QString(how).replace(u' ', u'-') + u".png"_s);
    }
    QString screenName() const { return QString::fromLocal8Bit(qgetenv(ScreenVariable)); }

    // A child window of the main window, maximised and at its own size.
    void checkChild(QWidget *w)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        ASSERT_NE(sub, nullptr) << w->objectName().toStdString();
        QPointer<QMdiSubWindow> open(sub);
        sub->showMaximized();
        expectFits(w, u"maximised"_s);
        if (!open || !open->isVisible())
            return; // it closed itself, as the report builder without a table does
        sub->showNormal();
        sub->move(0, 0);
        const QSize area = main->findChild<QMdiArea *>()->viewport()->size();
        if (sub->width() > area.width() || sub->height() > area.height())
            ADD_FAILURE() << qPrintable(screenName() + u' ' + w->objectName() +
                                        QStringLiteral(": its own size %1x%2 is larger than the window area %3x%4")
                                            .arg(sub->width())
                                            .arg(sub->height())
                                            .arg(area.width())
                                            .arg(area.height()));
        expectFits(w, u"own size"_s);
    }

    // A dialog at its own size, then as large as the screen lets it be.
    void checkDialog(QWidget *d)
    {
        d->show();
        QApplication::processEvents();
        const QSize own = d->frameGeometry().size();
        if (own.width() > screen.width() || own.height() > screen.height())
            ADD_FAILURE() << qPrintable(screenName() + u' ' + d->objectName() +
                                        QStringLiteral(": its own size %1x%2 is larger than the screen")
                                            .arg(own.width())
                                            .arg(own.height()));
        expectFits(d, u"own size"_s);
        if (d->maximumSize() != d->minimumSize()) {
            d->resize(screen.size().boundedTo(d->maximumSize()));
            expectFits(d, u"maximised"_s);
        }
        d->hide();
    }

    QRect screen;
};

} // namespace

// PEL_FIT_SHOTS=folder keeps a picture of each window for a look by eye.
TEST(WindowsFitTheScreen, At1366x768) { runOnScreen(1366, 768); }

TEST(WindowsFitTheScreen, At1920x1080) { runOnScreen(1920, 1080); }

TEST_F(WindowsOnTheScreen, EveryWindow)
{
    const QStringList names = WindowFactories::names();
    ASSERT_GT(names.size(), 40);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QObject *o = nullptr;
        try {
            o = WindowFactories::create(name, main.get());
        } catch (const SilentAbort &) {
            continue; // refused alone, its message shown: it opens only over a working window (the record search)
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        if (w->isWindow()) {
            checkDialog(w);
            // A dialog made for the main window goes now: it watches the
            // company's data, which closes before the main window does.
            if (w->parent() == main.get())
                delete w;
            continue;
        }
        // A child window: opened by the main window as the menu opens it.
        delete w;
        QWidget *child = main->openChild(name);
        ASSERT_NE(child, nullptr);
        // A window with nothing to show alone (the report builder without a
        // table) closes itself once its message is shown.
        QPointer<QWidget> opened(child);
        QApplication::processEvents();
        if (opened && child->parentWidget()->isVisible()) {
            child->setObjectName(name);
            checkChild(child);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (opened)
            delete child->parentWidget();
        QApplication::processEvents();
    }
    AboutBox about(main.get());
    about.setObjectName(u"AboutC"_s);
    checkDialog(&about);
    QWidget *message = messageDialog();
    message->setObjectName(u"S_QUESTION"_s);
    checkDialog(message);
}

TEST(ReportRowsFitTheScreen, At1366x768) { runOnScreen(1366, 768, u"ReportRowsAfterABuild"_s); }

TEST(ReportRowsFitTheScreen, At1920x1080) { runOnScreen(1920, 1080, u"ReportRowsAfterABuild"_s); }

TEST(VoucherRowsFitTheScreen, At1366x768) { runOnScreen(1366, 768, u"VoucherRowsWithTheNamesPanel"_s); }

TEST(VoucherRowsFitTheScreen, At1920x1080) { runOnScreen(1920, 1080, u"VoucherRowsWithTheNamesPanel"_s); }

// Each report window, maximised and at its own size, built by F9: its rows
// get the window's height (at least twelve whole rows of a readable height),
// nothing is cut, and Shift+F10 opens the grid's popup on the screen next
// to the current cell. F11 brings the options back and folds them again.
TEST_F(WindowsOnTheScreen, ReportRowsAfterABuild)
{
    using testsupport::pressKey;
    generate(1404, 40);
    switchYear(1404);
    for (const QString &key : {u"H31C"_s, u"H32C"_s, u"H33C"_s, u"H34C"_s, u"H37C"_s}) {
        for (const bool maximised : {true, false}) {
            SCOPED_TRACE((key + (maximised ? u" maximised"_s : u" own size"_s)).toStdString());
            QWidget *w = main->openChild(key);
            ASSERT_NE(w, nullptr);
            w->setObjectName(key);
            auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            ASSERT_NE(sub, nullptr);
            if (maximised)
                sub->showMaximized();
            QApplication::processEvents();
            auto *grid = w->findChild<PelGrid *>(u"DBGrid1"_s);
            ASSERT_NE(grid, nullptr);
            QWidget *options = w->findChild<QWidget *>(u"Panel1"_s);
            ASSERT_NE(options, nullptr);
            if (auto *levels = w->findChild<QListWidget *>(u"RG_Sath"_s)) {
                // The comprehensive report builds the levels ticked: Space ticks the first.
                levels->setFocus();
                levels->setCurrentRow(0);
                QTest::keyClick(levels, Qt::Key_Space);
            }
            const std::string before = testsupport::focusedName();
            ASSERT_TRUE(pressKey(Qt::Key_F9)) << "nothing has the keyboard";
            QApplication::processEvents();
            testsupport::settleKeys();
            ASSERT_GT(grid->view()->model()->rowCount(), 0) << "F9 built no rows; the keyboard was in " << before
                << (messages.isEmpty() ? std::string() : messages.last().toStdString());
            EXPECT_FALSE(options->isVisible()) << "the options still take the height";
            EXPECT_GE(windowgeometry::wholeRowsShown(grid->view()), 12) << "viewport " << grid->view()->viewport()->height();
            EXPECT_GE(grid->view()->rowHeight(0), grid->view()->fontMetrics().height()) << "rows too low to read";
            const QStringList cut = windowgeometry::faults(w);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            savePicture(w, maximised ? u"built maximised"_s : u"built own size"_s);

            // The progress window took the activation; the offscreen platform
            // does not give it back as a window manager does.
            main->activateWindow();
            QApplication::setActiveWindow(main.get());
            testsupport::settleKeys();
            // The popup by keys, at the current cell.
            EXPECT_EQ(QApplication::focusWidget(), grid->view()) << testsupport::focusedName();
            QTableView *view = grid->view();
            const QModelIndex cur = view->currentIndex();
            ASSERT_TRUE(cur.isValid());
            ASSERT_TRUE(pressKey(Qt::Key_F10, Qt::ShiftModifier));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Shift+F10 opened no popup";
            const QRect cell(view->viewport()->mapToGlobal(view->visualRect(cur).topLeft()), view->visualRect(cur).size());
            const QString misplaced = windowgeometry::popupFault(menu->geometry(), cell, screen);
            EXPECT_TRUE(misplaced.isEmpty()) << misplaced.toStdString();
            savePicture(menu, u"popup"_s);
            QTest::keyClick(menu, Qt::Key_Escape);
            testsupport::settleKeys();

            // F11: the options again, the keyboard in them; F11 folds them.
            ASSERT_TRUE(pressKey(Qt::Key_F11));
            EXPECT_TRUE(options->isVisible());
            EXPECT_TRUE(QApplication::focusWidget() && options->isAncestorOf(QApplication::focusWidget()))
                << testsupport::focusedName();
            ASSERT_TRUE(pressKey(Qt::Key_F11));
            EXPECT_FALSE(options->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), grid->view()) << testsupport::focusedName();
            delete sub;
            QApplication::processEvents();
        }
    }
}

// The voucher window with four rows and the names panel up shows at least
// eight whole rows, maximised and at its own size; the row number stays in
// sight when the rows scroll sideways to their last column.
TEST_F(WindowsOnTheScreen, VoucherRowsWithTheNamesPanel)
{
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "own size");
        auto *w = openFromMenu<VoucherWindow>(u"Action_M131"_s, u"H1C"_s);
        ASSERT_NE(w, nullptr);
        w->setObjectName(u"H1C"_s);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (maximised)
            sub->showMaximized();
        else
            sub->showNormal();
        w->NamesPanel->show();
        QApplication::processEvents();
        QTableView *view = w->rowsGrid->view();
        EXPECT_GE(windowgeometry::wholeRowsShown(view), 8) << "viewport " << view->viewport()->height();
        const QStringList cut = windowgeometry::faults(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        savePicture(w, maximised ? u"names maximised"_s : u"names own size"_s);

        // Scrolled to the far end: the row number column still shows.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        auto *kept = view->findChild<QTableView *>(u"FrozenColumn"_s);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->isVisible());
        const int number = w->rowsGrid->columnOfField(u"RADF"_s);
        EXPECT_FALSE(kept->isColumnHidden(number));
        EXPECT_EQ(kept->columnWidth(number), view->columnWidth(number));
        const QRect port(view->viewport()->mapTo(w, QPoint(0, 0)), view->viewport()->size());
        const QRect keptRect(kept->mapTo(w, QPoint(0, 0)), kept->size());
        EXPECT_TRUE(port.adjusted(0, -view->horizontalHeader()->height(), 0, 0).contains(keptRect))
            << keptRect.x() << "," << keptRect.y() << " " << keptRect.width() << "x" << keptRect.height() << " in "
            << port.x() << "," << port.y() << " " << port.width() << "x" << port.height();
        EXPECT_EQ(keptRect.right(), port.right()) << "the row number keeps the start edge";
        savePicture(w, maximised ? u"names scrolled maximised"_s : u"names scrolled own size"_s);
        delete sub;
        QApplication::processEvents();
    }
}

// The restore's last warning and a message with a long path: the message
// dialog holds every line of its text whole, the file name at the line's
// left end included.
class WindowsHoldTheirText : public YearEndWindowTest {};

TEST_F(WindowsHoldTheirText, MessagesHoldTheirWholeText)
{
    QStringList found;
    int pictures = 0;
    MessageDialog::setAnswerer([&](int, const QString &, const QString &) {
        MessageDialog *d = messageDialog();
        d->adjustSize();
        d->show();
        QApplication::processEvents();
        found << windowgeometry::faults(d);
        const QString shots = qEnvironmentVariable("PEL_FIT_SHOTS");
        if (!shots.isEmpty())
            d->grab().save(shots + QStringLiteral("/message-%1.png").arg(pictures++));
        // The letters themselves: no ink on the label's own edges, where a
        // line drawn wider than it was measured is cut.
        if (auto *label = d->findChild<QLabel *>(u"Text_label"_s)) {
            const QImage picture = d->grab().toImage();
            const QRect rows(label->mapTo(d, QPoint(0, 0)), label->size());
            const QRgb paper = picture.pixel(rows.left(), rows.top());
            bool inked = false;
            for (int y = rows.top(); y <= rows.bottom() && !inked; ++y)
                for (int x : {rows.left(), rows.left() + 1, rows.right() - 1, rows.right()})
                    inked = inked || picture.pixel(x, y) != paper;
            if (inked)
                found << QStringLiteral("the text is cut at the edge of its label");
        }
        d->hide();
        return int(MsgNo);
    });
    for (const QString &text :
         {u"آخرين هشدار ،  در صورت ادامه اطلاعات شركت با نام ACME.GDB جايگزين خواهد شد ، ادامه ؟"_s,
          u"فايل مشابه در حال حاضر وجود دارد ، در صورت ادامه فايل /home/user/.local/share/pelmaraan/Data/ACME.gdb "
          u"جايگزين خواهد شد ، ادامه ؟"_s}) {
        found.clear();
        MainWindow::showMessage(text, MsgWarningAsk);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
}

// The voucher window's names panel shows every level's name whole, the
// detail account's (the last row) included, with no scroll bar over it.
TEST_F(WindowsHoldTheirText, VoucherNamesPanelShowsTheDetailRow)
{
    auto *w = openFromMenu<VoucherWindow>(u"Action_M131"_s, u"H1C"_s);
    ASSERT_NE(w, nullptr);
    w->parentWidget()->showMaximized();
    w->NamesPanel->show();
    QApplication::processEvents();
    QTableWidget *names = w->namesTable;
    if (const QString shots = qEnvironmentVariable("PEL_FIT_SHOTS"); !shots.isEmpty())
        w->window()->grab().save(shots + u"/voucher-names-panel.png"_s);
    ASSERT_EQ(names->rowCount(), 4); // general, subsidiary, sub-subsidiary and detail levels are on
    for (int r = 0; r < names->rowCount(); ++r) {
        const QRect cell = names->visualRect(names->model()->index(r, 1));
        EXPECT_TRUE(names->viewport()->rect().contains(cell)) << "row " << r;
    }
    EXPECT_FALSE(names->verticalScrollBar()->isVisible());
}
