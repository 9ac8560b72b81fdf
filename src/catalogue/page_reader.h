#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace engine {

// Reads the pages of a catalogue file one by one, decrypted, without the engine: the repair
// uses it to find the pages of a table that no part of the file's own schema leads to any more.
// A file keyed with a passphrase has 1024-byte pages; its first 16 bytes are the salt of the
// key; each page but its last 48 bytes is encrypted with AES-256-CBC under the IV at the start
// of those 48 bytes, followed by an HMAC-SHA1 over the encrypted part, the IV and the page
// number, which tells a page written by the engine from one overwritten since. A file without
// a passphrase is read as it lies.
class PageReader {
  public:
    PageReader(const QString& path, const QByteArray& passphrase);

    // True when the first page reads as a catalogue's first page with this passphrase, or
    // when it fails its check but its salt, stored in the clear, keys pages after it that pass
    // theirs (firstPageLost()).
    bool isOpen() const { return open_; }
    // True when the file is open without its first page: its header is lost, so the page size
    // and reserve are taken as the passphrase's files have them, the pages as many as the file
    // holds, and the freelist as empty.
    bool firstPageLost() const { return firstPageLost_; }
    // The pages the file holds: the number its header gives, or fewer when the file is short.
    qint64 pageCount() const { return pageCount_; }
    // The bytes of a page that hold its content (the page less its reserve).
    int usableSize() const { return usable_; }

    // Page `number` (from 1) decrypted, usableSize() bytes (page 1 begins with the plain
    // file header), or an empty array when the page cannot be read or fails its check.
    QByteArray page(qint64 number);

    // The page `number` as the file stores it, for its decrypted bytes `plain` (usableSize()
    // of them); empty when it cannot be made.
    QByteArray sealed(const QByteArray& plain, qint64 number) const;

    // The first page of the freelist, from the file header (0 when the list is empty).
    qint64 firstFreelistTrunk() const { return freelistTrunk_; }
    // The number of pages on the freelist, trunks and leaves, from the file header.
    qint64 freelistCount() const { return freelistCount_; }

  private:
    void openWithoutFirstPage();
    QByteArray readRaw(qint64 number);
    QByteArray decrypt(const QByteArray& raw, qint64 number) const;

    QFile file_;
    bool open_ = false;
    bool firstPageLost_ = false;
    bool encrypted_ = false;
    int pageSize_ = 1024;
    int usable_ = 0;
    qint64 pageCount_ = 0;
    qint64 freelistTrunk_ = 0;
    qint64 freelistCount_ = 0;
    QByteArray salt_;
    QByteArray key_;
    QByteArray hmacKey_;
};

// Makes the scratch copy of a catalogue at `path` a file whose schema is empty and whose
// freelist is cleared, every other page left as it was: entries written into it afterwards
// name only the trees they are given, whatever page of the old schema was damaged, and pages
// it needs are taken from the end of the file. A first page that fails its check is written
// anew, with the header such a file has. False when the file cannot be read at all.
bool ClearSchemaOfCopy(const QString& path, const QByteArray& passphrase);

}  // namespace engine
