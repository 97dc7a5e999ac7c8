/*
 * Puts Solar Hijri dates into the file dialog's detail view. An event filter on the application
 * sees each QFileDialog being shown and calls apply, which sets a FileDateDelegate on the date
 * column and fits the dialog to the screen; the delegate gets its text from modifiedText.
 */
#include "shell/FileDialogDates.h"

#include "shell/PersianDate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace filedialogdates {

namespace {

constexpr int DateColumn = 3; // the file system model's "Date Modified"

class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                apply(dialog);
        // The event is only observed; returning false lets the dialog handle its own show.
        return false;
    }
};

} // namespace

QStyleOptionViewItem FileDateDelegate::shownOption(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option;
}

void FileDateDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills the option first, so the text and alignment set below replace its
    // values. A row without a file path keeps the base text.
    QStyledItemDelegate::initStyleOption(option, index);
    const QString path = index.data(QFileSystemModel::FilePathRole).toString();
    if (path.isEmpty())
        return;
    option->text = modifiedText(QFileInfo(path).lastModified());
    option->direction = Qt::LeftToRight;
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

QString modifiedText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    return FormatDateInt(GregorianToPersianDate(time.date())) + u' ' + time.time().toString(QStringLiteral("HH:mm"));
}

void apply(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    // A dialog shown a second time already has the delegate, so its column width, size and
    // position are left as they are.
    if (!view || dynamic_cast<FileDateDelegate *>(view->itemDelegateForColumn(DateColumn)))
        return;
    view->setItemDelegateForColumn(DateColumn, new FileDateDelegate(view));
    // Room for the whole date and time.
    view->header()->resizeSection(DateColumn, qMax(view->header()->sectionSize(DateColumn),
                                                   view->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + 24));
    // The dialog as large as its fields and buttons ask (the Persian captions
    // are wider than the size it opens at), and whole on the screen: nothing
    // is cut at its edges.
    QSize size = dialog->size().expandedTo(dialog->sizeHint()).expandedTo(dialog->minimumSizeHint());
    if (QScreen *screen = dialog->screen()) {
        const QRect room = screen->availableGeometry();
        size = size.boundedTo(room.size());
        dialog->resize(size);
        // The dialog is measured with its window frame, after the resize. Right is limited before
        // left and bottom before top, so a frame larger than the screen keeps its top left corner
        // visible. With a room of 0 to 1919, a frame 800 wide at 1500 ends at 2299 and is moved
        // back to start at 1120.
        QRect placed(dialog->pos(), dialog->frameGeometry().size());
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveTop(std::max(placed.top(), room.top()));
        dialog->move(placed.topLeft());
    } else {
        dialog->resize(size);
    }
}

void install(QObject *application)
{
    const QString name = QStringLiteral("fileDialogDates");
    // The named child marks the application as done, so a second call adds no second filter.
    if (application->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *watcher = new ShowWatcher(application);
    watcher->setObjectName(name);
    application->installEventFilter(watcher);
}

} // namespace filedialogdates
