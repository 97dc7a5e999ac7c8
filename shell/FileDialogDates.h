#pragma once
// The date column of the file dialog: a file's time as the program writes
// dates, "yyyy/mm/dd hh:mm" in the Solar Hijri calendar, read left to right.
// The system's own short form ("17 Dec 2026 01:29:56") is turned around by a
// right-to-left window and cut in the middle.
#include <QString>
#include <QStyledItemDelegate>

class QDateTime;
class QFileDialog;
class QObject;

namespace filedialogdates {

// "1405/09/26 01:29"; empty for an invalid time.
QString modifiedText(const QDateTime &time);
// The delegate of the date column; shownOption is what a cell paints.
class FileDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStyleOptionViewItem shownOption(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The dialog's detail view shows its dates so.
void apply(QFileDialog *dialog);
// Every file dialog shown from now on, the program's own static ones
// included, shows its dates so.
void install(QObject *application);

} // namespace filedialogdates
