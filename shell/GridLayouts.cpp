/*
 * Keeps a user's column layouts as files: the grid turns its columns into bytes and back, and the
 * code here decides where those bytes live and what the user is told. Saving and deleting first
 * make sure the user's folder exists and abort when it cannot be made. Loading shows no messages
 * and just reports whether a layout was restored.
 */
#include "shell/GridLayouts.h"
#include "shell/PrivateFiles.h"

#include "shell/AppPaths.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/SilentAbort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace gridlayouts {

QString folderFailureMessage(const QString &folder)
{
    return QStringLiteral("سيستم در هنگام ايجاد دايركتوري ") + folder
           + QStringLiteral(" جهت ذخيره اطلاعات كاربر با مشكل مواجه شد ، عمليات انجام نشد  ");
}

QString userFolder(const QString &userName) { return AppPaths::userDir(userName); }

QString ensureUserFolder(const QString &userName)
{
    const QString folder = userFolder(userName);
    if (!AppPaths::ensureDir(folder)) {
        programEnvironment().message(folderFailureMessage(folder), MsgErrorIn);
        Abort();
    }
    return folder;
}

// Backslashes are turned first because QFileInfo takes them as separators only on Windows.
// "\Sub\Main.col" becomes "Main.col", which is appended directly since the folder already ends in
// a slash.
QString layoutFile(const QString &userName, const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName(); // the program's own names; never a path
    return userFolder(userName) + name;
}

void saveLayout(const PelGrid *grid, const QString &userName, const QString &fileName, const QString &statusUser)
{
    ensureUserFolder(userName);
    const QString path = layoutFile(userName, fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a write that
    // fails halfway leaves an earlier layout intact. Access is restricted after the commit because
    // only then is the new file at this path.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(grid->saveColumns());
        if (f.commit())
            PrivateFiles::restrict(path);
    }
    if (!QFile::exists(path)) {
        programEnvironment().message(QStringLiteral("سيستم در هنگام ذخيره  ستون بندي با مشكل مواجه شد"), MsgErrorIn);
        Abort();
    }
    programEnvironment().message(QStringLiteral("نحوه ستون بندي در سيستم ذخيره شد ، لازم به توضيح است كه ستون بندي جديد فقط جهت كاربر جاري (")
                       + statusUser + QStringLiteral(")  قابل استفاده است  "),
                   MsgNotice);
}

// False also covers a file that cannot be opened and content the grid does not accept.
bool loadLayout(PelGrid *grid, const QString &userName, const QString &fileName)
{
    QFile f(layoutFile(userName, fileName));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    return grid->restoreColumns(f.readAll());
}

// The two sets differ in the kind of the "missing" message too: an error here, a plain notice for
// reports.
const DeleteNotices ColumnLayoutNotices{QStringLiteral("تنظيمات ستون بندي حذف شد"),
                                        QStringLiteral("تنظيمات ستون بندي وجود ندارد"), MsgErrorIn};
const DeleteNotices ReportLayoutNotices{QStringLiteral("تنظيمات ستون بندي گزارش مذكور حذف شد"),
                                        QStringLiteral("تنظيمات ستون بندي گزارش مذكور وجود ندارد"), MsgNotice};

void deleteLayout(const QString &userName, const QString &xFile, const DeleteNotices &notices)
{
    ensureUserFolder(userName);
    const QString path = layoutFile(userName, xFile);
    if (QFile::exists(path)) {
        QFile::remove(path);
        programEnvironment().message(notices.deleted, MsgNotice);
    } else {
        programEnvironment().message(notices.missing, notices.missingKind);
    }
}

} // namespace gridlayouts
