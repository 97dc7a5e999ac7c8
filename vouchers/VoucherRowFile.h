#pragma once
// Row files of a voucher: "SanadArticlesSave_<code>.CDS", the rows of a voucher
// in the XML recordset persistence format (a schema part listing the columns
// with their types, then one z:row element per row with the values as
// attributes), UTF-8. Users save them under Save/ to reuse rows; a file of the
// same name in SaveTmp/ is the voucher's recovery file.
#include "shell/Money.h"

#include <QList>
#include <QString>

#include <optional>

namespace fb {
class Dataset;
}

// The columns of one row that a row file carries back into a voucher.
struct VoucherFileRow
{
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    QString shrh;
    Money bedh;
    Money best;
    double vale = 0;
    QString pcod;
    int pdat = 0;
    int typz = 0;
    Money bedz;
    Money besz;

    friend bool operator==(const VoucherFileRow &, const VoucherFileRow &) = default;
};

// A cell of the rows grid being typed into: the row (of the row table), the
// field and the text typed so far, not yet given to the row.
struct TypedCell
{
    int row = -1;
    QString field;
    QString text;
};

struct VoucherRowFileRead
{
    bool ok = false;
    QString error;              // the Persian message for the user when !ok
    qint64 voucherCode = 0;     // SHOM the rows were saved from (0: not recorded)
    QList<VoucherFileRow> rows; // empty unless ok
};

class VoucherRowFile
{
public:
    // "SanadArticlesSave_1024.CDS"
    static QString fileName(qint64 voucherCode);
    // Start folder of the save and load dialogs: workDir + "Save/".
    static QString saveDir();
    // SaveTmp/ + fileName(code): where the recovery check looks.
    static QString recoveryPath(qint64 voucherCode);
    // The recovery file of the voucher when it exists, else empty.
    static QString existingRecoveryFile(qint64 voucherCode);
    // Removes the voucher's recovery file (after a successful save or when the
    // user asks). True when no file is left.
    static bool deleteRecoveryFile(qint64 voucherCode);

    // The file's bytes; voucherCode goes into every row's SHOM.
    static QByteArray toXml(qint64 voucherCode, const QList<VoucherFileRow> &rows);
    // Writes the file whole or not at all (an existing file stays as it was on
    // failure). On failure *error gets the Persian message.
    static bool write(const QString &path, qint64 voucherCode, const QList<VoucherFileRow> &rows,
                      QString *error = nullptr);

    // Reads a row file. A missing, truncated or non-XML file, a file without
    // the row columns, a bad value, or (expectedCode != 0) rows saved from
    // another voucher give !ok with its message and no rows.
    static VoucherRowFileRead read(const QString &path, qint64 expectedCode = 0);
    static VoucherRowFileRead fromXml(const QByteArray &xml, const QString &fileName,
                                      qint64 expectedCode = 0);

    // All rows the row table holds now (pending edits included), in its order,
    // without moving its cursor; with `typed`, the text of the cell being
    // typed into in place of its row's value (when it reads as the field's
    // value: an empty text clears it, a number typed half way keeps the row's).
    static QList<VoucherFileRow> rowsOf(const fb::Dataset &sanad_d, const std::optional<TypedCell> &typed = {});

    // " امکان بازيابي رديفهاي سند از فايل " + name + " وجود ندارد "
    static QString loadErrorText(const QString &fileName);
};
