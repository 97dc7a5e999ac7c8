#pragma once
// Reading and writing whole blobs; used by Statement.
#include <QByteArray>
#include <QString>
#include <ibase.h>

namespace fb {

class Attachment;
class Transaction;

// Creates a blob holding `bytes` in the transaction and returns its id.
ISC_QUAD writeBlob(Attachment &db, Transaction &tr, const QByteArray &bytes, const QString &context);
// Reads the whole blob.
QByteArray readBlob(Attachment &db, Transaction &tr, ISC_QUAD id, const QString &context);

} // namespace fb
