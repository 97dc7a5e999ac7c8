/*
 * Reads and writes named text values through one shared QSettings store in a per-user INI file,
 * with both functions building the key in the same way.
 */
#include "shell/RegistryValues.h"
#include "shell/PrivateFiles.h"

#include <QSettings>

namespace {

QString path(const QString &root, const QString &key, const QString &value)
{
    QString k = key;
    // QSettings separates groups with '/', so "Software\App" becomes the nested group
    // Software/App.
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The value's own name may hold any character: it is one key of the group.
    return root.trimmed() + QLatin1Char('/') + k.trimmed() + QLatin1Char('/') + value;
}

QSettings &store()
{
    static QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pelmaraan"), QStringLiteral("registry"));
    return s;
}

} // namespace

QString GetRegistryValue(const QString &rootName, const QString &keyName, const QString &valueName)
{
    store().sync();
    return store().value(path(rootName, keyName, valueName)).toString();
}

bool SetRegistryValue(const QString &rootName, const QString &keyName, const QString &valueName, const QString &value)
{
    store().setValue(path(rootName, keyName, valueName), value);
    store().sync();
    // This comes after sync() because the first write may only then have created the file.
    PrivateFiles::restrict(store().fileName());
    return store().status() == QSettings::NoError;
}
