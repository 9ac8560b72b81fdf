#pragma once

#include <QString>
#include <QVariant>

// What decides an item's status text: the fields of its Object row and whether its file is
// present now.
struct StatusFields {
    QString objectType;
    QVariant status;     // Status
    QVariant published;  // Published
    QVariant restored;   // Restored
    QVariant filePath;   // FilePath
};

// The status text of an Object row: a file's letters ("A" archived, "M" migrated, "R(...)"
// restored while the file is present, "P" published), a memo item's FilePath, else "".
// `filePresent` is asked only when the restored letters depend on it.
template <class FilePresent>
QString StatusText(const StatusFields& row, FilePresent filePresent);

// --- implementation of the template

QString FileStatusLetters(int status, bool published, const QString& restored, bool restoredShown);

template <class FilePresent>
QString StatusText(const StatusFields& row, FilePresent filePresent) {
    if (row.objectType == QLatin1String("Electronic Files")) {
        const int bits = row.status.isNull() ? 0 : row.status.toInt();
        const bool restoredApplies = (bits & (2 | 4)) && (bits & 8);
        return FileStatusLetters(
            bits, !row.published.isNull() && row.published.toString() == QLatin1String("Yes"),
            row.restored.toString(), restoredApplies && filePresent());
    }
    if (row.objectType == QLatin1String("Memo"))
        return row.filePath.isNull() ? QString() : row.filePath.toString();
    return QString();
}
