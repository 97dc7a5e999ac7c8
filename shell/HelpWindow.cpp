/*
 * Shows a local HTML file in a right-to-left browser window. The constructor builds the widgets
 * once; openAt() then loads the file, sets the text direction, scrolls and brings the window
 * forward, so it can be called again on the same window.
 */
#include "shell/HelpWindow.h"
#include "shell/HelpContext.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("راهنماي نرم افزار"));
    setLayoutDirection(Qt::RightToLeft);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(false);
    Browser->setLayoutDirection(Qt::RightToLeft);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Browser);
    resize(760, 600);
}

bool HelpWindow::openAt(const QString &helpFile, int context)
{
    // Tested before the browser is touched, so a missing file leaves the page shown earlier and
    // the window's visibility as they were.
    if (!QFileInfo(helpFile).isFile()) {
        programEnvironment().message(QStringLiteral("فايل راهنماي برنامه پيدا نشد :\n") + helpFile, MsgPlainError,
                       QStringLiteral("راهنما"));
        return false;
    }
    const QUrl url = HelpUrl(helpFile, context);
    // Loaded without the anchor; scrolling waits until the text option below is set, because that
    // change lays the text out again and moves the positions.
    Browser->setSource(QUrl::fromLocalFile(helpFile));
    // Paragraphs without their own direction read right to left too.
    QTextOption rtl = Browser->document()->defaultTextOption();
    rtl.setTextDirection(Qt::RightToLeft);
    // Without AlignAbsolute, Qt would mirror AlignRight to the left side in right-to-left text.
    rtl.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    Browser->document()->setDefaultTextOption(rtl);
    if (context != 0)
        Browser->scrollToAnchor(url.fragment());
    else
        Browser->moveCursor(QTextCursor::Start);
    show();
    // show() does nothing for a window that is already open but covered, so it is raised and
    // activated as well.
    raise();
    activateWindow();
    return true;
}
