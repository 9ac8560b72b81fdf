#pragma once

#include "catalogue/rows_as_read.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// One Annotation row; Null dates are invalid QDateTimes, a Null text the empty text.
struct AnnotationRow {
    // The engine row number that names the annotation (see AnnotationAsRead).
    qint64 rowNumber() const { return asRead.rowNumber; }
    // Its AnnoID as the program holds it, 0 when it holds none it can.
    std::int32_t annoId = 0;
    QDateTime created;
    QDateTime modified;
    QString text;
    // The row as read, which a write of it checks is still there unchanged.
    AnnotationAsRead asRead;
};

// The annotations of an item's master, in the order they were made, as a list shows them: of
// each text only its start is read (another program may have stored megabytes).
std::vector<AnnotationRow> ReadListedAnnotations(engine::Database& db, std::int32_t masterId);
// Reads whole the annotation a list row read, into `whole`, where it still reads as the list
// read it (AsRead): its identifiers, dates and the start of its text; gone, or changed in those
// by another program, nothing is read.
AnnotationNow ReadAnnotationListedSo(engine::Database& db, const AnnotationAsRead& listed,
                                     AnnotationRow& whole);
// The annotation of that engine row number, none when no row holds it.
std::optional<AnnotationRow> ReadAnnotation(engine::Database& db, qint64 rowNumber);

// What became of a write of an annotation.
struct AnnotationSave {
    AnnotationNow outcome = AnnotationNow::AsRead;
    AnnotationRow written;  // the row as written, for AsRead
};

// Writes the text of a stored annotation (`read` given: the row as the page read it) or adds a
// new one for `masterId` with the next AnnoID, taken inside the write's transaction. The
// creation time is written back as the date value it is. The stored annotation is written only
// where it is still the row read, checked inside the transaction: gone or changed by another
// program, nothing is written and the outcome says which.
AnnotationSave SaveAnnotationRow(engine::Database& db, std::int32_t masterId,
                                 const AnnotationAsRead* read, const QDateTime& created,
                                 const QString& text, const QDateTime& now);

// Deletes the annotation where it is still the row read (AsRead); gone, or changed by another
// program, nothing is deleted.
AnnotationNow DeleteAnnotationRow(engine::Database& db, const AnnotationAsRead& read);
