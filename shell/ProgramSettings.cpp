/*
 * Reads and writes the Root keys of one INI file, with check() as the gate that readRoot() and
 * writeRoot() pass on each call. check() seeds a missing file, replaces a damaged one by what
 * could be salvaged, and caches its verdict in a single State for the process. An Unreadable
 * verdict closes the gate: reads give the default and writes fail. Each access opens its own
 * short-lived QSettings, so none stays open between calls.
 */
#include "shell/ProgramSettings.h"
#include "shell/PrivateFiles.h"
#include "shell/AppPaths.h"
#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

struct State {
    bool checked = false;
    QString file; // the file checked (the working folder may change)
    ProgramSettings::Status status = ProgramSettings::Status::Ok;
    QString kept;
};

State &state()
{
    static State s;
    return s;
}

QString fileName() { return AppPaths::settingsFile(); }

// Bytes that are no settings text: NUL bytes or invalid UTF-8.
bool unreadableText(const QByteArray &bytes)
{
    // NUL is valid UTF-8, so the decoder below would let it pass; it needs its own test.
    if (bytes.contains('\0'))
        return true;
    QStringDecoder dec(QStringDecoder::Utf8);
    // The error flag is set only by decoding, so the text is produced and then dropped.
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return dec.hasError();
}

void tell(const QString &text)
{
    if (!text.isEmpty())
        programEnvironment().message(text, MsgErrorIn);
}

} // namespace

void ProgramSettings::seed() { seedFrom(AppPaths::reportSettingsSeed()); }

void ProgramSettings::seedFrom(const QString &seedFile)
{
    const QString target = fileName();
    // With no seed file either, nothing is created and check() goes on to report Missing.
    if (QFile::exists(target) || !QFile::exists(seedFile))
        return;
    AppPaths::ensureDir(AppPaths::workDir());
    QFile::copy(seedFile, target);
    PrivateFiles::restrict(target);
}

QString ProgramSettings::statusMessage(Status s, const QString &keptCopy)
{
    switch (s) {
    case Status::Ok:
    case Status::Missing:
        return QString();
    case Status::Damaged:
        return u"فايل تنظيمات برنامه (RptSettings.ini) خراب است، تنظيمات قابل خواندن آن بکار مي رود و فايل قبلي با نام "_s
               + QFileInfo(keptCopy).fileName() + u" نگهداري شد"_s;
    case Status::Unreadable:
        return u"فايل تنظيمات برنامه (RptSettings.ini) قابل خواندن نيست، تنظيمات پيش فرض بکار مي رود و فايل تغيير نخواهد کرد"_s;
    }
    return QString();
}

QString ProgramSettings::keptCopy() { return state().kept; }

void ProgramSettings::reset() { state() = State(); }

ProgramSettings::Status ProgramSettings::check(bool again)
{
    State &st = state();
    const QString name = fileName();
    // The verdict belongs to one path: when the working folder has changed, the names differ and
    // the new file is examined.
    if (st.checked && !again && st.file == name)
        return st.status;
    // The state is filled in before a message is shown, so a read made while the message is open
    // gets the cached verdict and starts no second check.
    st.checked = true;
    st.file = name;
    st.status = Status::Ok;
    st.kept.clear();
    seed();
    QFile f(name);
    if (!f.exists()) {
        // Missing does not block anything: reads fall back to their defaults and the first
        // writeRoot() creates the file.
        st.status = Status::Missing;
        return st.status;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        st.status = Status::Unreadable;
        tell(statusMessage(st.status));
        return st.status;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    bool damaged = unreadableText(bytes);
    QVariantMap readable;
    {
        QSettings s(name, QSettings::IniFormat);
        damaged = damaged || s.status() != QSettings::NoError;
        // The values are collected now, while the damaged file is still in place; the block ends
        // the QSettings object before the file is copied and replaced.
        if (damaged)
            for (const QString &k : s.allKeys())
                if (!k.isEmpty() && !unreadableText(k.toUtf8()))
                    readable.insert(k, s.value(k));
    }
    if (!damaged)
        return st.status;

    // Keep the damaged file whole, then write what could be read.
    const QString kept = name + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmss"_s);
    // QFile::copy() refuses to overwrite, so a copy made within the same second has to go first.
    QFile::remove(kept);
    // Unreadable, not Damaged, is reported here because it makes writeRoot() refuse, which
    // protects the only copy of the data.
    if (!QFile::copy(name, kept)) {
        // Without a copy the file is left alone.
        st.status = Status::Unreadable;
        tell(statusMessage(st.status));
        return st.status;
    }
    st.kept = kept;
    st.status = Status::Damaged;
    const QString fresh = name + u".new"_s;
    // QSettings would load a leftover file of this name and mix its old keys with the salvaged
    // ones.
    QFile::remove(fresh);
    {
        QSettings s(fresh, QSettings::IniFormat);
        for (auto it = readable.cbegin(); it != readable.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
    }
    // QFile::rename() does not replace an existing file, so the damaged one is removed first. If
    // the rename then fails, the kept copy is put back so that the settings file does not vanish.
    QFile::remove(name);
    if (!QFile::rename(fresh, name))
        QFile::copy(kept, name);
    PrivateFiles::restrict(name);
    PrivateFiles::restrict(kept);
    tell(statusMessage(st.status, kept));
    return st.status;
}

QVariant ProgramSettings::readRoot(const QString &key, const QVariant &defaultValue)
{
    if (check() == Status::Unreadable)
        return defaultValue;
    QSettings s(fileName(), QSettings::IniFormat);
    return s.value(u"Root/"_s + key, defaultValue);
}

bool ProgramSettings::writeRoot(const QString &key, const QVariant &value)
{
    // The user was told when check() found the problem, so this failure brings no second message.
    if (check() == Status::Unreadable)
        return false;
    AppPaths::ensureDir(AppPaths::workDir());
    QSettings s(fileName(), QSettings::IniFormat);
    s.setValue(u"Root/"_s + key, value);
    // Writes are buffered until sync(); without it the status below would be read before the file
    // had been touched.
    s.sync();
    PrivateFiles::restrict(fileName());
    // Only a file that cannot be written is a failed save: the layout lines of
    // the shipped seed ("Tag0") are not key=value lines, and reading them back
    // while saving reports a format error although the value was written.
    if (s.status() == QSettings::AccessError) {
        tell(u"ذخيره تنظيمات در فايل RptSettings.ini ممکن نشد"_s);
        return false;
    }
    return true;
}

bool ProgramSettings::makeBackup()
{
    // The value is compared as text: " true " counts as on, while "1" or "yes" counts as off.
    return readRoot(u"MakeBackup"_s, u"False"_s).toString().trimmed().compare(u"True"_s, Qt::CaseInsensitive) == 0;
}

bool ProgramSettings::setMakeBackup(bool on) { return writeRoot(u"MakeBackup"_s, on ? u"True"_s : u"False"_s); }

// The default 1 applies only when the key is absent; text that is no number gives 0.
int ProgramSettings::displayToolBar() { return readRoot(u"DisplayToolBar"_s, u"1"_s).toInt(); }
