// The voucher window's row files: saving the rows to a file, loading them
// back, and the recovery of rows not saved in an earlier edit.
#include "vouchers/VoucherWindow.h"

#include "data/DataModule.h"
#include "data/voucher/VoucherRules.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"
#include "vouchers/RecoveryDialog.h"
#include "vouchers/UnsavedVoucher.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kMustEdit = u"براي بازيابي سند حسابداري بايد در وضعيت ويرايش باشد، ادامه عمليات ممکن نيست"_s;
const QString kRestored = u"بازيابي رديفهاي ذخيره شده به پايان رسيد"_s;

// The rules' messages about single rows are not shown while rows are restored:
// a refused row is dropped and the others follow.
class QuietRows {
public:
    // The environment is held by reference and changed in place, so it must outlive this object.
    // The handler in use is copied first, for the destructor to put back.
    explicit QuietRows(voucher::VoucherEnvironment &env) : m_env(env), m_saved(env.message)
    {
        // Questions are answered MsgNo, so nothing is agreed to on the user's behalf; every other
        // kind gets MsgOk. A MsgConfirmAsk raised by a row therefore returns MsgNo without a
        // dialog.
        m_env.message = [](const QString &, int kind, const QString &) {
            return kind == MsgWarningAsk || kind == MsgConfirmAsk ? int(MsgNo) : int(MsgOk);
        };
    }
    // Runs on an exception too, so a restore that is broken off does not leave the rules silent.
    ~QuietRows() { m_env.message = m_saved; }

private:
    voucher::VoucherEnvironment &m_env;
    std::function<int(const QString &, int, const QString &)> m_saved;
};

// After "no" to a recovery file's offer: whether to delete it.
void askToDeleteRecoveryFile(qint64 code, const QString &title)
{
    // Only an explicit yes deletes; any other answer keeps the file.
    if (MainWindow::showMessage(u"آيا مايليد فايل پشتيبان (Recovery File) مذکور حذف شود؟"_s, MsgWarningAsk, title) == MsgYes)
        VoucherRowFile::deleteRecoveryFile(code);
}

// The recovery dialog over `parent`: the file chosen, when the rows are to be
// restored (into the current voucher or a new one); nothing when not.
std::optional<std::pair<int, QString>> chooseRecovery(qint64 code, QWidget *parent)
{
    RecoveryDialog dlg(code, parent);
    const int choice = dlg.exec();
    // Any dialog result other than these two counts as no restore, and callers then leave the
    // voucher as it is.
    if (choice != RecoveryDialog::IntoCurrent && choice != RecoveryDialog::IntoNew)
        return std::nullopt;
    return std::pair{choice, dlg.file()};
}

} // namespace

bool VoucherWindow::saveRowsTo(const QString &path)
{
    fb::Dataset &d = DM->sanad_d;
    QString error;
    // The voucher's CODE goes into the file with the rows; reading can later compare it with an
    // expected code.
    if (!VoucherRowFile::write(path, DM->sanad_m.asInt(u"CODE"_s), VoucherRowFile::rowsOf(d), &error)) {
        MainWindow::showMessage(error, MsgPlainError);
        return false;
    }
    if (s_Main)
        s_Main->HintMessage(u"ذخيره رديفهاي سند به پايان رسيد"_s);
    return true;
}

void VoucherWindow::saveRowsToFile()
{
    AppPaths::ensureDir(VoucherRowFile::saveDir());
    // The folder and the name are joined without a separator, so saveDir() has to end with one.
    const QString proposed = VoucherRowFile::saveDir() + VoucherRowFile::fileName(DM->sanad_m.asInt(u"CODE"_s));
    QFileDialog dlg(this, u"ذخيره رديفهاي سند در فايل"_s, proposed, u"CDS Files (*.CDS)"_s);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one, "rows" becoming "rows.CDS", so the existence
    // test below looks at the name really written.
    dlg.setDefaultSuffix(u"CDS"_s);
    // The dialog's own overwrite question is off because the Persian one below takes its place;
    // with both, the user would be asked twice.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.selectFile(proposed);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString path = dlg.selectedFiles().constFirst();
    if (QFileInfo::exists(path)
        && MainWindow::showMessage(u"فايل "_s + QFileInfo(path).fileName()
                              + u" وجود دارد، در صورت ادامه اطلاعات فايل مذکور جايگزين خواهد شد، ادامه؟"_s,
                          MsgWarningAsk, u"احتياط"_s)
            == MsgNo)
        return;
    saveRowsTo(path);
}

// With expectedCode left at 0, as for a file the user picks, no particular voucher is expected in
// the file.
bool VoucherWindow::loadRowsFrom(const QString &path, qint64 expectedCode)
{
    const auto state = DM->sanad_m.state();
    if (state != fb::DatasetState::Edit && state != fb::DatasetState::Insert) {
        MainWindow::showMessage(kMustEdit, MsgErrorIn);
        return false;
    }
    // The whole file is read before any row changes: a bad file changes nothing.
    const VoucherRowFileRead read = VoucherRowFile::read(path, expectedCode);
    if (!read.ok) {
        MainWindow::showMessage(read.error, MsgPlainError);
        return false;
    }
    {
        // The inner block limits the silence to the appending; the rules' messages work again
        // before the closing notice appears.
        const QuietRows quiet(voucher::InstallVoucherRules(*DM).env);
        rowCommands().appendRows(read.rows);
    }
    // Rows copied or cut before the load can no longer be pasted after it.
    rowCommands().clipboard.clear();
    MainWindow::showMessage(kRestored, MsgNotice);
    return true;
}

void VoucherWindow::loadRowsFromFile()
{
    const auto state = DM->sanad_m.state();
    // Tested before the file dialog so that nobody picks a file in vain. loadRowsFrom tests again,
    // since it can also be called directly.
    if (state != fb::DatasetState::Edit && state != fb::DatasetState::Insert) {
        MainWindow::showMessage(kMustEdit, MsgErrorIn);
        Abort();
    }
    AppPaths::ensureDir(VoucherRowFile::saveDir());
    const QString path = QFileDialog::getOpenFileName(this, u"بازيابي رديفهاي سند از فايل"_s,
                                                      VoucherRowFile::saveDir(), u"CDS Files (*.CDS)"_s);
    if (path.isEmpty())
        return;
    loadRowsFrom(path);
}

// ---- recovery ------------------------------------------------------------------

void VoucherWindow::recoveryCheck()
{
    // Stopping the timer first makes this a single check for each start, whichever return is taken
    // below.
    m_recoveryTimer->stop();
    fb::Dataset &m = DM->sanad_m;
    // A header in Insert is passed over here; kept rows of new vouchers are offered by
    // offerKeptNewVoucher.
    if (m.state() != fb::DatasetState::Edit)
        return;
    const qint64 code = m.asInt(u"CODE"_s);
    if (m_recoveryOffered == code)
        return;
    const QString file = VoucherRowFile::existingRecoveryFile(code);
    if (file.isEmpty())
        return;
    // Set before the question is shown, so a further check for the same voucher returns above
    // whatever the answer is.
    m_recoveryOffered = code;
    const QString title = u"هشدار"_s;
    const int answer = MainWindow::showMessage(
        u"براي سند مذکور فايل پشتيبان (Recovery File) وجود دارد که شامل اطلاعات ثبت نشده در ويرايشهاي قبلي مي باشد، آيا مايليد اطلاعات مذکور را ملاحظه نمائيد؟"_s,
        MsgWarningAsk, title);
    if (answer != MsgNo) {
        // The window may have been hidden while the question was open. A SilentAbort from the
        // restore ends here quietly, while other exceptions pass on to the caller.
        if (isVisible())
            try {
                offerRecovery(code);
            } catch (const SilentAbort &) {
            }
        return;
    }
    askToDeleteRecoveryFile(code, title);
}

void VoucherWindow::offerRecovery(qint64 code)
{
    if (code != 0) {
        m_recoveryOffered = code;
        // A recovery file that cannot be read (or holds another voucher's
        // rows) is named in a message; nothing is restored.
        const QString own = VoucherRowFile::existingRecoveryFile(code);
        // Without a recovery file of its own the voucher still gets the dialog, where another file
        // can be chosen.
        if (!own.isEmpty()) {
            const VoucherRowFileRead read = VoucherRowFile::read(own, code);
            if (!read.ok) {
                MainWindow::showMessage(read.error, MsgPlainError);
                return;
            }
        }
    }
    if (const auto chosen = chooseRecovery(code, this))
        runRestore(code, chosen->first, chosen->second);
}

void VoucherWindow::offerKeptNewVoucher()
{
    // A header already being edited must not be disturbed, as accepting the offer starts a new
    // voucher.
    if (!isVisible() || headerEditing() || !DM->DB.isAttached())
        return;
    const QList<qint64> kept = KeptNewVoucherCodes(DM->DB);
    if (kept.isEmpty())
        return;
    // One at a time: the others come at the next opening.
    const qint64 code = kept.constFirst();
    const QString title = u"هشدار"_s;
    if (MainWindow::showMessage(
            u"براي سند جديدي كه ثبت نشده است فايل پشتيبان (Recovery File) وجود دارد که شامل اطلاعات ثبت نشده مي باشد، آيا مايليد اطلاعات مذکور را ملاحظه نمائيد؟"_s,
            MsgWarningAsk, title)
        == MsgNo) {
        askToDeleteRecoveryFile(code, title);
        return;
    }
    const VoucherRowFileRead read = VoucherRowFile::read(VoucherRowFile::recoveryPath(code), code);
    if (!read.ok) {
        MainWindow::showMessage(read.error, MsgPlainError);
        return;
    }
    const auto chosen = chooseRecovery(code, this);
    if (!chosen)
        return;
    // No voucher is being edited: the rows always go into a new one.
    const QString file = chosen->second;
    // The choice made in the dialog is ignored in favour of IntoNew. The header must still be in
    // edit state afterwards, because its CODE is read next.
    if (!runRestore(code, RecoveryDialog::IntoNew, file) || !headerEditing())
        return;
    const qint64 newCode = DM->sanad_m.asInt(u"CODE"_s);
    // Only restoring the kept file itself moves the kept rows to the new voucher. If they were
    // kept under 812 and the new header has 815, they are handed from 812 to 815, and 815 is
    // marked as offered so that recoveryCheck does not ask about it. Another chosen file leaves
    // 812 as it was.
    if (QFileInfo(file) == QFileInfo(VoucherRowFile::recoveryPath(code))) {
        m_recoveryOffered = newCode;
        if (!HandKeptRowsOver(code, newCode))
            MainWindow::showMessage(VoucherRowFile::loadErrorText(QFileInfo(file).fileName()), MsgPlainError);
    }
}

bool VoucherWindow::runRestore(qint64 code, int choice, const QString &file)
{
    fb::Dataset &m = DM->sanad_m;
    // Compares the files, not the path texts. For voucher 1200 its own recovery file is read with
    // 1200 expected; any other chosen file is read with 0, so rows of another voucher can be
    // brought in.
    const bool own = code != 0 && QFileInfo(file) == QFileInfo(VoucherRowFile::recoveryPath(code));
    // Read before the header is touched: a file that fails here leaves the current edit as it was.
    const VoucherRowFileRead read = VoucherRowFile::read(file, own ? code : 0);
    if (!read.ok) {
        MainWindow::showMessage(read.error, MsgPlainError);
        return false;
    }
    if (choice == RecoveryDialog::IntoCurrent && !headerEditing()) {
        MainWindow::showMessage(kMustEdit, MsgErrorIn);
        return false;
    }
    if (choice == RecoveryDialog::IntoNew) {
        // The edit of an existing voucher is cancelled before the new header is appended. A header
        // already in Insert is kept, and the rows are added to that new voucher.
        if (m.state() == fb::DatasetState::Edit)
            cancelHeaderQuietly();
        if (m.state() != fb::DatasetState::Insert)
            m.append();
    }
    {
        const QuietRows quiet(voucher::InstallVoucherRules(*DM).env);
        rowCommands().appendRows(read.rows);
    }
    rowCommands().clipboard.clear();
    MainWindow::showMessage(kRestored, MsgNotice);
    return true;
}
