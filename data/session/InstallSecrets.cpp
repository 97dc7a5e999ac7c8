#include "data/session/InstallSecrets.h"
#include "data/session/RememberedLogin.h"

#include <QFileInfo>
#include <QSettings>

namespace InstallSecrets {

bool readableByOthers(const QString &file)
{
    const QFile::Permissions p = QFileInfo(file).permissions();
    return p & (QFile::ReadGroup | QFile::ReadOther);
}

QString refusalText(const QString &file)
{
    return QStringLiteral("فايل تنظيمات ") + file
           + QStringLiteral(" رمز عبور بانک اطلاعاتي را در خود دارد و براي ديگران قابل خواندن است، رمز عبور از آن خوانده نمي شود. "
                            "دسترسي فايل را به صاحب آن محدود نمائيد (chmod 600 ")
           + file + QStringLiteral(") يا رمز عبور را در فايل ننويسيد");
}

QString keyringKey(const QString &file, const QString &key)
{
    return QStringLiteral("settings:") + QFileInfo(file).absoluteFilePath() + u'#' + key;
}

Secret read(const QString &file, const QString &key)
{
    Secret out;
    SecretStore &store = secretStore();
    const QString inKeyring = keyringKey(file, key);
    QSettings s(file, QSettings::IniFormat);
    const QString inFile = s.value(key).toString();
    // The keyring is asked only for what was moved there (its call runs an
    // event loop of its own, and takes time where none runs).
    const QString movedMark = key + QStringLiteral("InKeyring");
    if (inFile.isEmpty()) {
        if (s.value(movedMark).toBool())
            if (const std::optional<QString> kept = store.read(inKeyring))
                out.value = *kept;
        return out;
    }
    // A password in the file: readable by its owner only, or not at all.
    if (readableByOthers(file)) {
        out.refusal = refusalText(file);
        return out;
    }
    out.value = inFile;
    // A store that refused once (no keyring runs) is not asked again.
    static int refusingStore = -1;
    if (refusingStore == secretStoreChanges())
        return out;
    if (!store.write(inKeyring, inFile)) {
        refusingStore = secretStoreChanges();
    } else {
        const QFile::Permissions mode = QFileInfo(file).permissions();
        s.remove(key);
        s.setValue(movedMark, true);
        s.sync();
        QFile::setPermissions(file, mode); // the rewritten file keeps its mode
    }
    return out;
}

} // namespace InstallSecrets
