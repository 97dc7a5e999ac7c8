#pragma once
#include <QString>
#include <optional>

// A remembered login of one company on this workstation: the NTPath field of
// the database registry. Characters 1..20 hold the user name right-aligned;
// from character 21 on a reference to the password kept in the desktop
// keyring ("keyring:" and a random id), never the password itself. Where no
// keyring runs, nothing is remembered.
namespace RememberedLogin {

constexpr int UserWidth = 20;

struct Entry {
    QString user;        // trimmed
    QString keyringId;   // reference into the keyring (empty when none)
    QString legacyClear; // 1..20 characters left by an older registry: a clear password
};

Entry parse(const QString &ntPath);
// User padded on the left to 20 (a longer name keeps its last 20), then the reference.
QString compose(const QString &user, const QString &keyringId);
QString newKeyringId();

} // namespace RememberedLogin

// Where remembered passwords are kept. The program uses the desktop keyring;
// tests give their own store.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
    // Whether secrets can be kept here at all (a keyring runs).
    virtual bool available() { return true; }
};

// The desktop keyring through qtkeychain (no clear-text fallback); every call
// fails harmlessly when no keyring runs or the program was built without it.
class KeyringStore : public SecretStore {
public:
    bool write(const QString &key, const QString &secret) override;
    std::optional<QString> read(const QString &key) override;
    void remove(const QString &key) override;
    bool available() override;
    static bool builtIn();
};

// The store the login uses (the keyring unless a test set another).
SecretStore &secretStore();
void setSecretStore(SecretStore *store); // nullptr: back to the keyring
// Counts the calls of setSecretStore: what a caller learnt of one store holds
// while this stays the same.
int secretStoreChanges();
