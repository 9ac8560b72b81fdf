#pragma once

#include <QString>

#include <vector>

namespace engine {
class Database;
}  // namespace engine

namespace testing_support {

// A catalogue as another tool writes it: the program's five tables, the version row and `rows`
// Object rows (a cabinet and memo items in it), but none of the indexes the program adds for
// speed when it opens a file.
QString MakeForeignCatalogue(const QString& path, int rows);

// Overwrites `count` pages of the file from page `first` on (counted from 0) with noise.
void OverwritePages(const QString& path, qint64 first, int count, quint32 seed = 1);

// Adds `count` notes to `container`, with identifiers from `firstId` on, registered on
// 1 Jan 2026 at 9:00, each filling a page of its own, so that damage to a page takes a row
// with it.
void AddPageFillingNotes(engine::Database& db, int firstId, int count, const QString& container);

// Overwrites three pages in the middle of the (closed) file: damage that its opening does not
// meet, but a read of the rows there does.
void OverwriteMiddlePages(const QString& path);

// One file of a corpus of damaged catalogues: how it was made and where it lies.
struct DamagedFile {
    QString how;
    QString path;
};

// Damaged copies of the catalogue `original` written into `folder`: the file cut at each page
// boundary (from `truncateFrom` pages on, the empty file included), `overwrites` random pages
// overwritten with noise, one byte flipped in each of the first `flippedPages` pages (in
// `flipsPerPage` places), a zeroed header, a plain unencrypted database, a catalogue keyed with
// another password and a file of another format. The same seed makes the same corpus.
std::vector<DamagedFile> MakeDamagedCorpus(const QString& original, const QString& folder,
                                           int overwrites, int flippedPages, int flipsPerPage,
                                           quint32 seed = 1);

// The size of a page of a catalogue file.
inline constexpr qint64 kCataloguePageSize = 1024;

}  // namespace testing_support
