/*
 * Keeps the rows of a voucher still being edited in a recovery file named after its code, and
 * later finds such files and moves them between codes. KeepUnsavedVoucher writes the file,
 * KeptNewVoucherCodes lists files whose code has no row in SANAD_M, and HandKeptRowsOver rewrites
 * one under another code.
 */
#include "vouchers/UnsavedVoucher.h"

#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/AppPaths.h"
#include "vouchers/VoucherRowFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

bool KeepUnsavedVoucher(DataModule &dm, const std::optional<TypedCell> &typed)
{
    const fb::Dataset &header = dm.sanad_m;
    // Outside Edit and Insert nothing is pending, which counts as success.
    if (!header.isOpen()
        || (header.state() != fb::DatasetState::Edit && header.state() != fb::DatasetState::Insert))
        return true;
    const qint64 code = header.asInt(u"CODE"_s);
    if (!AppPaths::ensureDir(AppPaths::saveTmpDir()))
        return false;
    return VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code, VoucherRowFile::rowsOf(dm.sanad_d, typed));
}

QList<qint64> KeptNewVoucherCodes(fb::Attachment &db)
{
    // Eighteen digits at most, so the captured number fits a qint64.
    static const QRegularExpression name(u"^SanadArticlesSave_([0-9]{1,18})\\.CDS$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    QList<qint64> kept;
    const QStringList files = QDir(AppPaths::saveTmpDir()).entryList({u"*.CDS"_s}, QDir::Files);
    for (const QString &file : files) {
        const QRegularExpressionMatch m = name.match(file);
        // A foreign name gives 0 and is dropped below, as is a file numbered 0.
        const qint64 code = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        if (code > 0)
            kept << code;
    }
    // With no files the database is not touched.
    if (kept.isEmpty())
        return kept;
    std::sort(kept.begin(), kept.end());
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        QList<qint64> unsaved;
        for (const qint64 code : kept)
            if (fb::queryValue(db, tr, u"SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?"_s, {code}).toInt() == 0)
                unsaved << code;
        return unsaved;
    });
}

bool HandKeptRowsOver(qint64 from, qint64 to)
{
    const QString source = VoucherRowFile::recoveryPath(from);
    if (from == to || !QFile::exists(source))
        return true;
    // Written again under the new voucher's code: the file is that voucher's own.
    const VoucherRowFileRead kept = VoucherRowFile::read(source, from);
    // The old file goes only after the new one is written, so a failed write loses no rows.
    if (!kept.ok || !VoucherRowFile::write(VoucherRowFile::recoveryPath(to), to, kept.rows))
        return false;
    return QFile::remove(source);
}
