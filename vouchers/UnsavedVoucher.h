#pragma once
// The voucher being typed when the program must end without asking (a logout
// or shutdown): its rows, pending edits included, are written to the
// voucher's recovery file in SaveTmp/, where the next edit of the voucher
// offers them back. Nothing of it reaches the database. A new voucher never
// saved has no stored voucher to edit again: its file is offered when the
// voucher window next opens.
#include "vouchers/VoucherRowFile.h"

#include <QList>
#include <QtGlobal>

#include <optional>

class DataModule;
namespace fb {
class Attachment;
}

// True when a voucher was being edited and its rows were kept (or none was
// being edited); false when the file could not be written. `typed`: the
// cell of the rows grid being typed into, kept with its row.
bool KeepUnsavedVoucher(DataModule &dm, const std::optional<TypedCell> &typed = {});

// The codes of the recovery files in SaveTmp/ whose voucher the company does
// not hold: rows kept from new vouchers that were never saved, in code order.
// Throws fb::DbError when the company cannot be read.
QList<qint64> KeptNewVoucherCodes(fb::Attachment &db);

// The kept rows of voucher `from`, restored into the new voucher `to`, become
// that voucher's recovery file (its save removes it). False when the file
// could not be moved.
bool HandKeptRowsOver(qint64 from, qint64 to);
