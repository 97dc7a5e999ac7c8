#pragma once
// The column chooser ColSelC ("انتخاب ستونهاي جدول"): a check list of a
// grid's columns; a ticked column shows, an unticked one hides. Columns the
// window locks (a level or a system that is switched off) are offered
// disabled and stay hidden. The ticks are applied however the dialog closes.
#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class PelGrid;
class QListWidget;
class QPushButton;

// One column as the chooser offers it.
struct ColumnChoice {
    QString field;
    QString title;
    bool checked = true; // the column is (to be) shown
    bool enabled = true; // the user may change it
};

namespace columnchooser {
// The grid's columns in grid order, ticked when shown; fields in `locked`
// (upper case) are offered disabled.
QList<ColumnChoice> choicesOf(const PelGrid *grid, const QSet<QString> &locked);
// A column shows exactly when its item is enabled and ticked.
bool shows(const ColumnChoice &c);
void apply(PelGrid *grid, const QList<ColumnChoice> &choices);
} // namespace columnchooser

class ColumnChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChooserDialog(QWidget *parent = nullptr);

    QListWidget *columnsList;
    QPushButton *okButton; // "تائيد"

    void setChoices(const QList<ColumnChoice> &choices);
    // The items with their ticks as they stand.
    QList<ColumnChoice> choices() const;
    // Shows the chooser modally for the grid under the caption and applies
    // the ticks to the grid when it closes, whichever way it closes.
    void chooseFor(PelGrid *grid, const QString &caption, const QSet<QString> &locked);

private:
    QList<ColumnChoice> m_choices;
};

// The single instance ColSelC.
ColumnChooserDialog *columnChooser();

// Font zoom of a grid: one point larger while the size is at most 30, one
// point smaller while it is above 3; otherwise the size stays.
int zoomedInSize(int pointSize);
int zoomedOutSize(int pointSize);
