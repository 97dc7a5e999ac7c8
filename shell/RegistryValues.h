#pragma once
// The registry values of the program (MainWindow.GetRegistryValue and
// SetRegistryValue). There is no registry here: the values live in a
// settings file of the user's configuration folder ("pelmaraan/registry.ini"),
// one group per root and key ("HKEY_LOCAL_MACHINE/Software/...").
#include <QString>

// The text of a value; empty when the key or the value is missing.
QString GetRegistryValue(const QString &rootName, const QString &keyName, const QString &valueName);
// Writes the value (creating the key); false when it could not be written.
bool SetRegistryValue(const QString &rootName, const QString &keyName, const QString &valueName, const QString &value);
