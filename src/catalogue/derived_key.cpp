#include "catalogue/derived_key.h"

#include "catalogue/layer_file.h"

#include <QCryptographicHash>
#include <QHash>

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <mutex>

namespace engine {

namespace {

constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kKeyIterations = 64000;
// Enough for every file a run works on; a run that meets more (tests make thousands of files)
// starts the store anew rather than growing it.
constexpr qsizetype kKeptKeys = 256;

struct KeyStore {
    std::mutex mutex;
    // By a digest of passphrase and salt, so that the store holds no passphrase.
    QHash<QByteArray, QByteArray> keys;
};

KeyStore& store() {
    static KeyStore keys;
    return keys;
}

}  // namespace

QByteArray Pbkdf2Sha1(const QByteArray& secret, const QByteArray& salt, int iterations) {
    QByteArray out(kKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha1(), kKeySize,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

QByteArray DerivedKey(const QByteArray& passphrase, const QByteArray& salt) {
    if (passphrase.isEmpty() || salt.size() != kSaltSize)
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(passphrase);
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(salt);
    const QByteArray id = digest.result();
    KeyStore& keys = store();
    {
        const std::lock_guard<std::mutex> lock(keys.mutex);
        const auto found = keys.keys.constFind(id);
        if (found != keys.keys.constEnd())
            return *found;
    }
    // Derived outside the lock: two threads deriving the same key at once both get it right.
    const QByteArray key = Pbkdf2Sha1(passphrase, salt, kKeyIterations);
    if (key.isEmpty())
        return {};
    const std::lock_guard<std::mutex> lock(keys.mutex);
    if (keys.keys.size() >= kKeptKeys)
        keys.keys.clear();
    keys.keys.insert(id, key);
    return key;
}

std::optional<QByteArray> SaltAsItLies(const QString& path) {
    LayerFile file(sqlite3_vfs_find(nullptr), path, SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_READONLY);
    QByteArray salt = file.read(0, kSaltSize);
    if (file.result() != SQLITE_OK)
        return std::nullopt;
    return salt;
}

QByteArray FileSalt(const QString& path) {
    const std::optional<QByteArray> salt = SaltAsItLies(path);
    return salt && salt->size() == kSaltSize ? *salt : QByteArray();
}

QByteArray RawKeyText(const QByteArray& key) {
    return "x'" + key.toHex() + "'";
}

QByteArray KeyTextFor(const QByteArray& passphrase, const QString& path) {
    const QByteArray key = DerivedKey(passphrase, FileSalt(path));
    return key.isEmpty() ? passphrase : RawKeyText(key);
}

}  // namespace engine
