#pragma once

#include <QString>

namespace testing_support {

// A catalogue as another tool writes it: the program's five tables, the version row and `rows`
// Object rows (a cabinet and memo items in it), but none of the indexes the program adds for
// speed when it opens a file.
QString MakeForeignCatalogue(const QString& path, int rows);

// Overwrites `count` pages of the file from page `first` on (counted from 0) with noise.
void OverwritePages(const QString& path, qint64 first, int count, quint32 seed = 1);

// The size of a page of a catalogue file.
inline constexpr qint64 kCataloguePageSize = 1024;

}  // namespace testing_support
