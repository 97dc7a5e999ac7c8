/*
 * Lets the user show and hide a grid's columns and steps a grid's font size. chooseFor drives the
 * dialog: choicesOf reads the columns from the grid, setChoices turns them into check items, and
 * after the modal loop choices() merges the ticks back and apply sets each column's visibility.
 * Columns are matched by field name on the way back, not by position.
 */
#include "shell/ColumnChooser.h"

#include "shell/HelpContext.h"
#include "shell/ProgramEnvironment.h"
#include "shell/PelGrid.h"
#include "shell/ProgramFont.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace columnchooser {

QList<ColumnChoice> choicesOf(const PelGrid *grid, const QSet<QString> &locked)
{
    QList<ColumnChoice> out;
    const QHeaderView *h = grid->view()->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // v is the position on screen and c the model column, so the list follows columns the user
        // has dragged elsewhere.
        const int c = h->logicalIndex(v);
        ColumnChoice ch;
        ch.field = grid->fieldOf(c);
        ch.title = grid->titleOf(c);
        ch.checked = !h->isSectionHidden(c);
        // The field is raised to upper case for this test, so a lower-case name in `locked` would
        // never match.
        ch.enabled = !locked.contains(ch.field.toUpper());
        out << ch;
    }
    return out;
}

bool shows(const ColumnChoice &c) { return c.enabled && c.checked; }

void apply(PelGrid *grid, const QList<ColumnChoice> &choices)
{
    for (const ColumnChoice &ch : choices) {
        // A field the grid does not have gives a negative column and is skipped.
        const int c = grid->columnOfField(ch.field);
        if (c >= 0)
            grid->view()->setColumnHidden(c, !shows(ch));
    }
}

} // namespace columnchooser

ColumnChooserDialog::ColumnChooserDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"ColSelC"_s);
    setWindowTitle(u"انتخاب ستونهاي جدول"_s);
    SetHelpContext(this, 9001);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setFont(ProgramFont::font());
    columnsList = new QListWidget(this);
    columnsList->setObjectName(u"CheckListBox1"_s);
    okButton = new QPushButton(u"تائيد"_s, this);
    okButton->setObjectName(u"BitBtn1"_s);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(columnsList, 1);
    l->addWidget(okButton);
    resize(260, 380);
}

void ColumnChooserDialog::setChoices(const QList<ColumnChoice> &choices)
{
    m_choices = choices;
    columnsList->clear();
    for (const ColumnChoice &c : choices) {
        auto *item = new QListWidgetItem(c.title, columnsList);
        // Without ItemIsEnabled the user cannot change the tick, though a locked column still
        // shows its present state.
        Qt::ItemFlags fl = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (c.enabled)
            fl |= Qt::ItemIsEnabled;
        item->setFlags(fl);
        item->setCheckState(c.checked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<ColumnChoice> ColumnChooserDialog::choices() const
{
    // The items hold only title and tick; field and enabled come from the stored list, which has
    // the same order as the items.
    QList<ColumnChoice> out = m_choices;
    for (int i = 0; i < out.size() && i < columnsList->count(); ++i)
        out[i].checked = columnsList->item(i)->checkState() == Qt::Checked;
    return out;
}

void ColumnChooserDialog::chooseFor(PelGrid *grid, const QString &caption, const QSet<QString> &locked)
{
    setWindowTitle(caption);
    setChoices(columnchooser::choicesOf(grid, locked));
    exec(); // Esc or the close box count like the confirm button
    columnchooser::apply(grid, choices());
}

ColumnChooserDialog *columnChooser()
{
    // The main window owns the dialog; if it deletes it, the QPointer turns null and the next call
    // builds a new one.
    static QPointer<ColumnChooserDialog> ColSelC;
    if (!ColSelC)
        ColSelC = new ColumnChooserDialog(programEnvironment().mainWindow());
    return ColSelC;
}

// 30 becomes 31 and 31 stays; going down, 4 becomes 3 and 3 stays.
int zoomedInSize(int pointSize) { return pointSize <= 30 ? pointSize + 1 : pointSize; }
int zoomedOutSize(int pointSize) { return pointSize > 3 ? pointSize - 1 : pointSize; }
