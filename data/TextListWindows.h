#pragma once
#include "data/RepeatedText.h"
#include "data/TextLists.h"

#include <QDialog>
#include <functional>

namespace fb { class Attachment; class Dataset; }
class PelGrid;
class QStandardItemModel;
class DataModule;

// The window of excluded words (ShrhMstC): the words of one table excluded
// from the repeated-text warning, each of which can be deleted.
class ExcludedWordsWindow : public QDialog {
    Q_OBJECT
public:
    ExcludedWordsWindow(fb::Attachment &db, const QString &table, QWidget *parent = nullptr);
    QStringList words() const;
    // Deletes the excluded word of the current row (no question).
    void deleteCurrent();
    PelGrid *wordsGrid;

private:
    void reload();
    fb::Attachment &m_db;
    QString m_table;
    QStandardItemModel *m_model;
};
