/*
 * Keeps description pick lists as one text memo per key and excluded words as one row per table
 * and word. Reads run in read-only transactions and writes in read-write ones, each opened for
 * that single statement. PickList converts between the memo's text and its items in both
 * directions.
 */
#include "data/PickListStore.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/PickList.h"

namespace picklists {

QStringList load(fb::Attachment &db, const QString &key)
{
    const QVariant memo = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // Cut exactly as in save(): a 40-character key is stored and found by its first 30, so
        // keys alike in those 30 share one list.
        return fb::queryValue(db, tr, QStringLiteral("Select XMemo From ShrhSettings Where Label = ?"), {key.left(30)});
    });
    if (!memo.isValid())
        return {};
    // save() writes UTF-8 bytes; a memo that arrives as text needs no decoding.
    const QString text = memo.typeId() == QMetaType::QByteArray ? QString::fromUtf8(memo.toByteArray()) : memo.toString();
    return PickList::fromText(text).items();
}

void save(fb::Attachment &db, const QString &key, const QStringList &items)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr,
                       QStringLiteral("Update Or Insert Into ShrhSettings (Label, XMemo) Values (?, ?) Matching (Label)"),
                       {key.left(30), PickList(items).toText().toUtf8()});
    });
}

bool isExcluded(fb::Attachment &db, const QString &table, const QString &word)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("Select Count(*) From RptWords Where TblName = ? And Keywrd = ?"),
                              {table.left(15), word.left(25)})
                   .toLongLong()
               > 0;
    });
}

void exclude(fb::Attachment &db, const QString &table, const QString &word)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        // Matching on both columns makes a repeated exclusion hit its existing row instead of
        // adding a second.
        fb::executeSql(db, tr,
                       QStringLiteral("Update Or Insert Into RptWords (TblName, Keywrd) Values (?, ?) "
                                      "Matching (TblName, Keywrd)"),
                       {table.left(15), word.left(25)});
    });
}

} // namespace picklists
