/*
 * Builds catalogue files for tests and damages them on disk. MakeForeignCatalogue and
 * AddPageFillingNotes fill a database through the engine, while OverwritePages and
 * MakeDamagedCorpus work on the raw bytes in units of kCataloguePageSize, so damage lands on whole
 * pages. MakeDamagedCorpus reads the original once and writes each damaged variant from a fresh
 * copy of those bytes, so no variant carries another's damage.
 */
#include "support/damaged_files.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "support/object_rows.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

// The cabinet is always row 1, so the memo rows run from 2 to `rows`: rows = 3 gives IDs 1, 2 and
// 3, and any value below 2 leaves the cabinet as the only row. Every memo names the cabinet as its
// container.
QString MakeForeignCatalogue(const QString& path, int rows) {
    auto db = engine::Database::create(path);
    for (const engine::TableDef& table : {ObjectTableDef(), MigrationTableDef(), UserTabTableDef(),
                                          AnnotationTableDef(), CustomTableDef()})
        db->appendTable(table);
    engine::Transaction transaction(*db);
    db->insert("Custom", {{"ParamName", "VersionNo"}, {"ParamValue", "1.0"}});
    db->insert(
        "Object",
        {{"ObjectID", 1}, {"MasterID", 1}, {"ObjectType", "Cabinet"}, {"ObjectName", "Cab"}});
    for (int id = 2; id <= rows; ++id)
        db->insert("Object", {{"ObjectID", id},
                              {"MasterID", id},
                              {"ObjectType", "Memo"},
                              {"ObjectName", QStringLiteral("Item %1").arg(id)},
                              {"ObjectContainer", "Cab\\"},
                              {"Type", "Notes"}});
    transaction.commit();
    db->changePassword(DatabasePassword());
    return path;
}

void OverwritePages(const QString& path, qint64 first, int count, quint32 seed) {
    QRandomGenerator random(seed);
    // Noise covers whole pages from page `first` on: first = 2, count = 3 writes bytes 2048 to
    // 5119. The same seed gives the same noise.
    QByteArray noise(int(count * kCataloguePageSize), '\0');
    for (char& byte : noise)
        byte = char(random.bounded(256));
    QFile file(path);
    // A failed open, seek or short write throws, so a test never goes on with a file that was not
    // damaged.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(first * kCataloguePageSize) ||
        file.write(noise) != noise.size())
        throw std::runtime_error("cannot damage the test file");
}

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test file");
    return file.readAll();
}

QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
    return path;
}

}  // namespace

void AddPageFillingNotes(engine::Database& db, int firstId, int count, const QString& container) {
    engine::Transaction transaction(db);
    for (int i = 0; i < count; ++i)
        AddObjectRow(db, firstId + i, QStringLiteral("Memo"), QStringLiteral("Note %1").arg(i),
                     container,
                     {{QStringLiteral("Type"), QStringLiteral("Notes")},
                      {QStringLiteral("RegisteredOn"), QDateTime(QDate(2026, 1, 1), QTime(9, 0))},
                      {QStringLiteral("Description"), QString(700, QChar(u'a' + i % 26))}});
    transaction.commit();
}

void OverwriteMiddlePages(const QString& path) {
    // The first page is half the page count: a 20480-byte file has 20 pages, so pages 10, 11 and
    // 12 are overwritten, with the default seed's noise each time.
    OverwritePages(path, QFileInfo(path).size() / kCataloguePageSize / 2, 3);
}

std::vector<DamagedFile> MakeDamagedCorpus(const QString& original, const QString& folder,
                                           int overwrites, int flippedPages, int flipsPerPage,
                                           quint32 seed) {
    const QByteArray bytes = bytesOf(original);
    // Whole pages only: a trailing partial page is never a cut point, nor chosen for an overwrite
    // or a flip.
    const int pages = int(bytes.size() / kCataloguePageSize);
    QRandomGenerator random(seed);
    std::vector<DamagedFile> corpus;
    const auto add = [&](const QString& how, const QByteArray& content) {
        // Files are numbered by the corpus size, which also counts the entries pushed directly, so
        // each name is unique.
        const QString path = QStringLiteral("%1/d%2.vyx").arg(folder).arg(corpus.size());
        corpus.push_back({how, writeBytes(path, content)});
    };

    // Cuts run from the empty file up to one page short of the original, so the intact file is
    // never part of the corpus.
    for (int cut = 0; cut < pages; ++cut)
        add(QStringLiteral("cut to %1 pages").arg(cut), bytes.left(int(cut * kCataloguePageSize)));
    for (int i = 0; i < overwrites; ++i) {
        // Each variant starts from a fresh copy of the original, so each file has one damaged
        // page. The random draws come in a fixed order, so the same seed repeats the corpus.
        const int page = int(random.bounded(pages));
        QByteArray damaged = bytes;
        for (qint64 at = page * kCataloguePageSize; at < (page + 1) * kCataloguePageSize; ++at)
            damaged[int(at)] = char(random.bounded(256));
        add(QStringLiteral("page %1 overwritten").arg(page), damaged);
    }
    for (int page = 0; page < std::min(flippedPages, pages); ++page) {
        for (int n = 0; n < flipsPerPage; ++n) {
            const int at = int(page * kCataloguePageSize + random.bounded(int(kCataloguePageSize)));
            QByteArray damaged = bytes;
            // XOR with one shifted bit flips exactly one bit of the chosen byte, and each flip
            // gets a file of its own.
            damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
            add(QStringLiteral("byte %1 of page %2 flipped").arg(at).arg(page), damaged);
        }
    }
    {
        QByteArray damaged = bytes;
        // Only the first 100 bytes are zeroed, and the rest of the file is kept.
        damaged.replace(0, 100, QByteArray(100, '\0'));
        add(QStringLiteral("header zeroed"), damaged);
    }
    {
        const QString path = QStringLiteral("%1/plain.vyx").arg(folder);
        // Made without a password and closed, so the file holds one unkeyed Object row.
        auto db = engine::Database::create(path);
        db->appendTable(ObjectTableDef());
        db->insert("Object", {{"ObjectID", 1}, {"ObjectType", "Cabinet"}, {"ObjectName", "Cab"}});
        db->close();
        corpus.push_back({QStringLiteral("plain database"), path});
    }
    {
        const QString path = QStringLiteral("%1/other-key.vyx").arg(folder);
        auto db = engine::Database::create(path);
        db->appendTable(ObjectTableDef());
        db->changePassword(QStringLiteral("another key"));
        db->close();
        corpus.push_back({QStringLiteral("another key"), path});
    }
    {
        QByteArray other("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog >> endobj\n");
        // The text is doubled until it reaches eight pages (8192 bytes), so the file is at least
        // as long as an eight-page catalogue.
        while (other.size() < 8 * kCataloguePageSize)
            other += other;
        add(QStringLiteral("a file of another format"), other);
    }
    return corpus;
}

}  // namespace testing_support
