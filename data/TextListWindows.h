#pragma once
#include "data/RepeatedText.h"

#include <QDialog>
#include <functional>

namespace fb { class Attachment; }
class PelGrid;
class QStandardItemModel;

// The window of excluded words (ShrhMstC): the words of one table excluded
// from the repeated-text warning, each of which can be deleted.
class TShrhMstC : public QDialog {
    Q_OBJECT
public:
    TShrhMstC(fb::Attachment &db, const QString &table, QWidget *parent = nullptr);
    QStringList words() const;
    // Deletes the excluded word of the current row (no question).
    void deleteCurrent();
    PelGrid *DBGrid1;

private:
    void reload();
    fb::Attachment &m_db;
    QString m_table;
    QStandardItemModel *m_model;
};

namespace textlists {

// The repeated-text warning window over the shared dialog.
repeatedtext::WarningWindow warningDialog();

// Plugs the company database into the pick-list dialog (lists and the
// user's folder) and the warning's exclusions button.
void install(fb::Attachment &db, std::function<QString()> userName);

} // namespace textlists
