// The main toolbar's print command and Ctrl+P serve the voucher window as
// soon as it becomes the active window: when it is opened, and when another
// child window in front of it closes; and they print the voucher.
#include "tests/vouchers/VoucherWindowFixture.h"

#include "printing/PrintManager.h"
#include "printing/PrintManagerDialog.h"
#include "printing/ReportExport.h"
#include "tests/common/KeyboardDriver.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class VoucherPrintShortcutTest : public VoucherWindowTest {
protected:
    // Ctrl+P or the toolbar's print button: the print manager opens on the
    // voucher; it is laid out and written to a PDF. The report's identifier.
    QString printThrough(const std::function<void()> &press, const QString &pdf)
    {
        PrintManagerDialog dialog;
        PrintManager::instance().setDialog(&dialog);
        QString reportId;
        QTimer::singleShot(0, &dialog, [&] {
            reportId = dialog.reportId();
            const LayoutOutcome out = dialog.build();
            QString message;
            EXPECT_EQ(out.status, LayoutOutcome::Laid) << out.message.toStdString();
            if (out.status == LayoutOutcome::Laid)
                EXPECT_TRUE(reportexport::writePdf(out.report, pdf, &message)) << message.toStdString();
            dialog.reject();
        });
        press();
        PrintManager::instance().setDialog(nullptr);
        return reportId;
    }
    QToolButton *toolbarPrint()
    {
        return qobject_cast<QToolButton *>(main->mainToolBar->widgetForAction(main->action(u"ActionPrint"_s)));
    }
};

TEST_F(VoucherPrintShortcutTest, PrintServesTheVoucherWindowOnceActiveAndAfterAnotherWindowCloses)
{
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Opened from the menu: the main window's own activation of the child, nothing else.
    main->openVoucherWindow(main->action(u"Action_M131"_s));
    testsupport::settleKeys();
    auto *w = qobject_cast<VoucherWindow *>(main->childWindow(u"H1C"_s));
    ASSERT_TRUE(w);
    QAction *print = main->action(u"ActionPrint"_s);
    EXPECT_TRUE(print->isEnabled()) << "the print command is dead on opening";
    ASSERT_NE(savedVoucher(w), 0);
    testsupport::settleKeys();

    // Another child window in front, then closed: the voucher window is active again.
    main->openChartWindow(nullptr);
    testsupport::settleKeys();
    QWidget *other = main->childWindow(u"H20C"_s);
    ASSERT_TRUE(other);
    ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), other);
    qobject_cast<QMdiSubWindow *>(other->parentWidget())->close();
    testsupport::settleKeys();
    ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), w);
    EXPECT_TRUE(print->isEnabled()) << "the print command is dead after another window closed";
    ASSERT_TRUE(toolbarPrint());
    EXPECT_TRUE(toolbarPrint()->isEnabled());

    QTemporaryDir dir;
    const QString byKey = dir.filePath(u"ctrl-p.pdf"_s), byButton = dir.filePath(u"toolbar.pdf"_s);
    const QString keyReport = printThrough([&] { QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier); }, byKey);
    EXPECT_EQ(keyReport, u"Sanad_Sadeh"_s) << messages.join('|').toStdString();
    const QString buttonReport = printThrough([&] { QTest::mouseClick(toolbarPrint(), Qt::LeftButton); }, byButton);
    EXPECT_EQ(buttonReport, keyReport);
    for (const QString &pdf : {byKey, byButton}) {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
        EXPECT_TRUE(f.read(5) == "%PDF-");
    }
}

} // namespace
