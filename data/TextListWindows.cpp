/*
 * Connects the repeated-text warning and the pick list to their dialogs and to the company
 * database. install() gives both dialogs their database callbacks. From then on a name check goes
 * through repeatedNameRefused, which passes the chosen warning window to the check, and the
 * warning's exclusions button opens ExcludedWordsWindow. That window reads its words from RptWords
 * and reads them again after each deletion, so its model follows the table.
 */
#include "data/TextListWindows.h"

#include "data/DataModule.h"
#include "data/PickListStore.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/PelGrid.h"
#include "shell/PickListDialog.h"
#include "shell/ProgramFont.h"
#include "shell/ProgramValues.h"
#include "shell/RepeatWarningDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

ExcludedWordsWindow::ExcludedWordsWindow(fb::Attachment &db, const QString &table, QWidget *parent)
    : QDialog(parent), m_db(db), m_table(table), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("ShrhMstC"));
    setWindowTitle(QStringLiteral("مشاهده شرحهاي مستثني شده"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setFont(ProgramFont::font());
    wordsGrid = new PelGrid(this);
    wordsGrid->setModel(m_model);
    wordsGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *del = new QPushButton(QStringLiteral("حذف"), this);
    auto *close = new QPushButton(QStringLiteral("بستن"), this);
    connect(del, &QPushButton::clicked, this, &ExcludedWordsWindow::deleteCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(wordsGrid, 1);
    lay->addLayout(buttons);
    reload();
    // The width is set after reload(), because the column does not exist before it.
    wordsGrid->view()->setColumnWidth(0, 250);
    resize(300, 360);
}

// clear() drops the header along with the rows, so the column and its captions are set up again on
// each call.
void ExcludedWordsWindow::reload()
{
    m_model->clear();
    m_model->setColumnCount(1);
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("شرح مستثني شده"));
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("KEYWRD"), Qt::UserRole);
    // The table name is cut to 15 characters here and in deleteCurrent(), so both reach the same
    // rows. Change the two together. Names that agree in their first 15 characters share one list
    // of words.
    const auto rows = fb::inTransaction(m_db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryRows(m_db, tr, QStringLiteral("Select Keywrd From RptWords Where TblName = ? Order By Keywrd"),
                             {m_table.left(15)});
    });
    for (const QVariantList &r : rows)
        m_model->appendRow(new QStandardItem(r.value(0).toString()));
}

// Reads the model directly, so the words come in the order of the query, whatever order the grid
// shows.
QStringList ExcludedWordsWindow::words() const
{
    QStringList w;
    for (int r = 0; r < m_model->rowCount(); ++r)
        w << m_model->item(r)->text();
    return w;
}

void ExcludedWordsWindow::deleteCurrent()
{
    const QModelIndex cur = wordsGrid->view()->currentIndex();
    if (!cur.isValid())
        return;
    // The current index belongs to the view, so its row is looked up through the proxy. The same
    // row number in m_model could be another word if the grid is sorted or filtered.
    const QString word = wordsGrid->proxy()->index(cur.row(), 0).data().toString();
    fb::inTransaction(m_db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(m_db, tr, QStringLiteral("Delete From RptWords Where TblName = ? And Keywrd = ?"),
                       {m_table.left(15), word});
    });
    // Reached only when the delete did not throw; after an error the list stays as it was.
    reload();
}

namespace textlists {

repeatedtext::WarningWindow warningDialog()
{
    return [](const repeatedtext::Warning &w) {
        RepeatWarningDialog *d = repeatWarningDialog();
        d->fill(w.table, w.word, w.columns, w.rows);
        const int r = d->exec();
        repeatedtext::Reply reply;
        // 1 is Yes and 8 is Yes to all. Every other result, including the 0 of a dialog closed
        // without an answer, counts as No. The check box is read whatever the answer was.
        reply.answer = r == 1 ? repeatedtext::Yes : (r == 8 ? repeatedtext::YesToAll : repeatedtext::No);
        reply.excludeWord = d->CB_NoAlarmInFuture->isChecked();
        return reply;
    };
}

// An empty function here means that no window has been set, and repeatedNameRefused then uses the
// shared dialog.
static repeatedtext::WarningWindow &installedWindow()
{
    static repeatedtext::WarningWindow w;
    return w;
}

void setWarningWindow(repeatedtext::WarningWindow window) { installedWindow() = std::move(window); }

bool repeatedNameRefused(DataModule &dm, const QString &text, const QString &table, const QString &column,
                   const QList<QPair<QString, QVariant>> &ownKey)
{
    // Tested first, so with the check switched off for the process the company's switch is not
    // read at all.
    if (RepeatedTextCheckOff)
        return false;
    const bool on = repeatedtext::companyCheckOn(dm.DB);
    const repeatedtext::WarningWindow window = installedWindow() ? installedWindow() : warningDialog();
    return repeatedtext::repeatedNameRefused(dm.DB, {table, column, text, ownKey}, on, window);
}

void pickTextIntoField(fb::Dataset &ds, const QString &field)
{
    if (ds.state() != fb::DatasetState::Edit && ds.state() != fb::DatasetState::Insert) {
        MainWindow::showMessage(QStringLiteral("اطلاعات در وضعيت ويرايش نيست"), MsgErrorIn);
        return;
    }
    PickListDialog *d = pickListDialog();
    d->Label_Type->setText(ds.name() + field.toUpper());
    d->Edit_Text->setText(ds.asString(field));
    // A result other than 1 leaves the field untouched, even if the text in the dialog was
    // changed.
    if (d->exec() == 1)
        ds.setValue(field, d->Edit_Text->text());
}

void install(fb::Attachment &db, std::function<QString()> userName)
{
    // The callbacks keep this pointer for as long as the dialogs hold them, so the attachment must
    // outlive their use, and install() has to be called again for another one.
    fb::Attachment *pdb = &db;
    PickListDialog::setStore({[pdb](const QString &key) { return picklists::load(*pdb, key); },
                        [pdb](const QString &key, const QStringList &items) { picklists::save(*pdb, key, items); },
                        std::move(userName)});
    RepeatWarningDialog::setShowExclusions([pdb](const QString &table) {
        ExcludedWordsWindow w(*pdb, table, RepeatFrmC);
        w.exec();
    });
}

} // namespace textlists
