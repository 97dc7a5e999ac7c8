#include "vouchers/UnsavedVoucher.h"

#include "data/DataModule.h"
#include "shell/AppPaths.h"
#include "vouchers/VoucherRowFile.h"

using namespace Qt::StringLiterals;

bool KeepUnsavedVoucher(DataModule &dm)
{
    const fb::Dataset &header = dm.sanad_m;
    if (!header.isOpen()
        || (header.state() != fb::DatasetState::Edit && header.state() != fb::DatasetState::Insert))
        return true;
    const qint64 code = header.asInt(u"CODE"_s);
    if (!AppPaths::ensureDir(AppPaths::saveTmpDir()))
        return false;
    return VoucherRowFile::write(VoucherRowFile::recoveryPath(code), code, VoucherRowFile::rowsOf(dm.sanad_d));
}
