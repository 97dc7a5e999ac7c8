/*
 * Packs a user name and a keyring reference into one fixed-layout text, and keeps the secrets
 * themselves in a replaceable store. compose and parse are the two directions of that layout, and
 * newKeyringId supplies the random name under which a secret is filed. The keyring store runs each
 * asynchronous qtkeychain job to its end in a local event loop, so its callers get a plain result;
 * a build without qtkeychain gets stubs that report failure.
 */
#include "data/session/RememberedLogin.h"

#include <QRandomGenerator>

#ifdef PEL_HAVE_KEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace RememberedLogin {

static const QLatin1String kPrefix("keyring:");

Entry parse(const QString &ntPath)
{
    Entry e;
    e.user = ntPath.left(UserWidth).trimmed();
    const QString rest = ntPath.mid(UserWidth);
    // The reference is tested first, as a keyring text of 20 characters or fewer would otherwise
    // be taken for a clear password.
    if (rest.startsWith(kPrefix) && rest.size() > kPrefix.size())
        e.keyringId = rest.mid(kPrefix.size()).trimmed();
    else if (!rest.isEmpty() && rest.size() <= UserWidth)
        e.legacyClear = rest; // an older registry kept it in clear
    // anything else cannot be recovered here: nothing is offered
    return e;
}

QString compose(const QString &user, const QString &keyringId)
{
    QString u = user.trimmed();
    // parse cuts at character 20, so the name has to fill exactly that width: "ali" gets 17 blanks
    // before it, and a longer name must be cut or it would run into the reference.
    if (u.size() > UserWidth)
        u = u.right(UserWidth);
    u = u.rightJustified(UserWidth, QLatin1Char(' '));
    if (keyringId.isEmpty())
        return u;
    return u + kPrefix + keyringId;
}

QString newKeyringId()
{
    QString id;
    // Each of the four 32-bit numbers is padded to 8 hex digits (1a2b becomes 00001a2b), so an id
    // has 32 characters.
    for (int i = 0; i < 4; ++i)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return id;
}

} // namespace RememberedLogin

#ifdef PEL_HAVE_KEYCHAIN
namespace {
const QString kService = QStringLiteral("pelmaraan");

// Runs a keychain job to its end (a short wait at most).
QKeychain::Error jobError(QKeychain::Job &job)
{
    // The callers keep the job on their stack and read its result after the loop, so it must not
    // delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Ends the wait after 5 seconds; finished then stays false, which tells a timeout from a real
    // answer.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished ? job.error() : QKeychain::OtherError; // no answer in time: none
}

bool runJob(QKeychain::Job &job) { return jobError(job) == QKeychain::NoError; }
} // namespace

bool KeyringStore::write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

std::optional<QString> KeyringStore::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

void KeyringStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    runJob(job);
}

bool KeyringStore::available()
{
    // Asked once: a read of a name nobody wrote finds "no such entry" where
    // a keyring answers.
    static const bool answers = [] {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QStringLiteral("keyring probe"));
        const QKeychain::Error e = jobError(job);
        return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
    }();
    return answers;
}

bool KeyringStore::builtIn() { return true; }
#else
bool KeyringStore::available() { return false; }
bool KeyringStore::write(const QString &, const QString &) { return false; }
std::optional<QString> KeyringStore::read(const QString &) { return std::nullopt; }
void KeyringStore::remove(const QString &) {}
bool KeyringStore::builtIn() { return false; }
#endif

static SecretStore *g_store = nullptr;

SecretStore &secretStore()
{
    static KeyringStore keyring;
    return g_store ? *g_store : keyring;
}

static int g_storeChanges = 0;

// The store is not owned: the caller keeps it alive until another one is set. The counter rises
// even when the same store is set again.
void setSecretStore(SecretStore *store)
{
    g_store = store;
    ++g_storeChanges;
}

int secretStoreChanges() { return g_storeChanges; }
