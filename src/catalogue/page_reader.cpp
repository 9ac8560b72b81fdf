#include "catalogue/page_reader.h"

#include "catalogue/derived_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr int kKeyedPageSize = 1024;
constexpr int kReserve = 48;  // the IV (16 bytes), the HMAC (20) and padding to a block
constexpr int kSaltSize = 16;
constexpr int kIvSize = 16;
constexpr int kHmacSize = 20;
constexpr int kHmacKeyIterations = 2;
constexpr unsigned char kHmacSaltMask = 0x3a;

void putBigEndian32(QByteArray& bytes, int at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

quint32 bigEndian32(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

}  // namespace

PageReader::PageReader(const QString& path, const QByteArray& passphrase) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        return;
    encrypted_ = !passphrase.isEmpty();
    const QByteArray first = readRaw(1);
    if (first.size() < 100)
        return;
    if (encrypted_) {
        salt_ = first.left(kSaltSize);
        key_ = DerivedKey(passphrase, salt_);
        QByteArray hmacSalt = salt_;
        for (char& byte : hmacSalt)
            byte = char(byte ^ kHmacSaltMask);
        hmacKey_ = Pbkdf2Sha1(key_, hmacSalt, kHmacKeyIterations);
        usable_ = kKeyedPageSize - kReserve;
    }
    const QByteArray header = encrypted_ ? decrypt(first, 1) : first;
    if (header.size() < 100) {
        if (encrypted_)
            openWithoutFirstPage();
        return;
    }
    // The page size is stored big-endian, 1 standing for 65536.
    const int size = int(quint8(header[16])) << 8 | int(quint8(header[17]));
    const int pageSize = size == 1 ? 65536 : size;
    const int reserve = quint8(header[20]);
    if (encrypted_ ? (pageSize != kKeyedPageSize || reserve != kReserve)
                   : (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || reserve >= pageSize))
        return;
    pageSize_ = pageSize;
    usable_ = pageSize - reserve;
    const qint64 available = file_.size() / pageSize_;
    const qint64 stated = bigEndian32(header.constData() + 28);
    // Pages past the size the header gives are left over from before and belong to nothing.
    pageCount_ = stated > 0 && stated < available ? stated : available;
    freelistTrunk_ = bigEndian32(header.constData() + 32);
    freelistCount_ = bigEndian32(header.constData() + 36);
    open_ = pageCount_ > 0;
}

void PageReader::openWithoutFirstPage() {
    // Another passphrase, or another program's file, fails every page's check; a page after the
    // first that passes its own tells that only the first page was damaged. A damaged stretch
    // at the start is looked past, up to a limit, so that a file of another key is given up
    // soon.
    constexpr qint64 kPagesTried = 4096;
    pageSize_ = kKeyedPageSize;
    usable_ = kKeyedPageSize - kReserve;
    const qint64 available = file_.size() / pageSize_;
    for (qint64 number = 2; number <= available && number <= kPagesTried; ++number) {
        if (!decrypt(readRaw(number), number).isEmpty()) {
            pageCount_ = available;
            firstPageLost_ = true;
            open_ = true;
            return;
        }
    }
}

QByteArray PageReader::readRaw(qint64 number) {
    QByteArray raw(pageSize_, '\0');
    if (!file_.seek((number - 1) * pageSize_) || file_.read(raw.data(), pageSize_) != pageSize_)
        return {};
    return raw;
}

QByteArray PageReader::page(qint64 number) {
    if (!open_ || number < 1 || number > pageCount_)
        return {};
    const QByteArray raw = readRaw(number);
    if (raw.isEmpty())
        return {};
    if (!encrypted_)
        return raw.left(usable_);
    return decrypt(raw, number);
}

namespace {

// The check of a stored page: over its encrypted part and IV, then its number, little-endian.
bool pageMac(const QByteArray& hmacKey, const char* from, int size, qint64 number,
             unsigned char (&mac)[EVP_MAX_MD_SIZE]) {
    QByteArray checked(from, size);
    const auto n = quint32(number);
    for (int i = 0; i < 4; ++i)
        checked.append(char((n >> (8 * i)) & 0xff));
    unsigned int macSize = 0;
    return HMAC(EVP_sha1(), hmacKey.constData(), int(hmacKey.size()),
                reinterpret_cast<const unsigned char*>(checked.constData()), size_t(checked.size()),
                mac, &macSize) &&
           macSize == kHmacSize;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

QByteArray PageReader::sealed(const QByteArray& plain, qint64 number) const {
    if (!open_ || plain.size() != usable_)
        return {};
    if (!encrypted_)
        return plain + QByteArray(pageSize_ - usable_, '\0');
    const int from = number == 1 ? kSaltSize : 0;
    const int end = kKeyedPageSize - kReserve;
    QByteArray raw(kKeyedPageSize, '\0');
    if (number == 1)
        memcpy(raw.data(), salt_.constData(), kSaltSize);
    auto* bytes = reinterpret_cast<unsigned char*>(raw.data());
    if (RAND_bytes(bytes + end, kReserve) != 1)
        return {};
    const CipherContext cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    if (!cipher ||
        EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key_.constData()),
                           bytes + end) != 1 ||
        EVP_CIPHER_CTX_set_padding(cipher.get(), 0) != 1 ||
        EVP_EncryptUpdate(cipher.get(), bytes + from, &written,
                          reinterpret_cast<const unsigned char*>(plain.constData() + from),
                          end - from) != 1 ||
        EVP_EncryptFinal_ex(cipher.get(), bytes + from + written, &last) != 1 ||
        written + last != end - from)
        return {};
    unsigned char mac[EVP_MAX_MD_SIZE];
    if (!pageMac(hmacKey_, raw.constData() + from, end + kIvSize - from, number, mac))
        return {};
    memcpy(bytes + end + kIvSize, mac, kHmacSize);
    return raw;
}

QByteArray PageReader::decrypt(const QByteArray& raw, qint64 number) const {
    if (raw.size() != kKeyedPageSize || key_.isEmpty() || hmacKey_.isEmpty())
        return {};
    // Page 1's salt stands in the clear before its encrypted part.
    const int from = number == 1 ? kSaltSize : 0;
    const int end = kKeyedPageSize - kReserve;
    unsigned char mac[EVP_MAX_MD_SIZE];
    if (!pageMac(hmacKey_, raw.constData() + from, end + kIvSize - from, number, mac) ||
        CRYPTO_memcmp(mac, raw.constData() + end + kIvSize, kHmacSize) != 0)
        return {};

    const CipherContext cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(kKeyedPageSize - kReserve, '\0');
    memcpy(plain.data(), "SQLite format 3", 16);
    int written = 0;
    int last = 0;
    if (!cipher ||
        EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key_.constData()),
                           reinterpret_cast<const unsigned char*>(raw.constData() + end)) != 1 ||
        EVP_CIPHER_CTX_set_padding(cipher.get(), 0) != 1 ||
        EVP_DecryptUpdate(cipher.get(), reinterpret_cast<unsigned char*>(plain.data() + from),
                          &written, reinterpret_cast<const unsigned char*>(raw.constData() + from),
                          end - from) != 1 ||
        EVP_DecryptFinal_ex(cipher.get(),
                            reinterpret_cast<unsigned char*>(plain.data() + from + written),
                            &last) != 1 ||
        written + last != end - from)
        return {};
    return plain;
}

namespace {

// The header of a keyed catalogue of the reader's pages, as the engine writes one: 1024-byte
// pages with their reserve, the rollback journal, UTF-8 texts, the fourth schema format.
QByteArray firstPageHeader(const PageReader& reader) {
    QByteArray header(100, '\0');
    memcpy(header.data(), "SQLite format 3", 16);
    header[16] = char(kKeyedPageSize >> 8);
    header[17] = char(kKeyedPageSize & 0xff);
    header[18] = 1;
    header[19] = 1;
    header[20] = char(kReserve);
    header[21] = 64;
    header[22] = 32;
    header[23] = 32;
    putBigEndian32(header, 24, 1);  // the change counter
    putBigEndian32(header, 28, quint32(reader.pageCount()));
    putBigEndian32(header, 40, 1);  // the schema cookie
    putBigEndian32(header, 44, 4);
    putBigEndian32(header, 56, 1);  // UTF-8
    putBigEndian32(header, 92, 1);  // the page count above is valid for change 1
    putBigEndian32(header, 96, 3015002);
    return header;
}

}  // namespace

bool ClearSchemaOfCopy(const QString& path, const QByteArray& passphrase) {
    QByteArray raw;
    {
        PageReader reader(path, passphrase);
        const QByteArray page = reader.firstPageLost() ? firstPageHeader(reader) : reader.page(1);
        const int usable = reader.usableSize();
        if (page.size() < 100 || usable < 108)
            return false;
        QByteArray first = page.left(100);
        putBigEndian32(first, 32, 0);  // no freelist trunk
        putBigEndian32(first, 36, 0);  // no free page
        // An empty leaf of table rows: no cell, its content area beginning at the page's end.
        first.resize(usable, '\0');
        first[100] = char(0x0d);
        first[105] = char((usable >> 8) & 0xff);
        first[106] = char(usable & 0xff);
        raw = reader.sealed(first, 1);
    }
    QFile file(path);
    return !raw.isEmpty() && file.open(QIODevice::ReadWrite) && file.write(raw) == raw.size();
}

}  // namespace engine
