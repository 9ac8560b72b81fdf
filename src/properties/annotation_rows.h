#pragma once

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
    std::int32_t annoId = 0;
    QDateTime created;
    QDateTime modified;
    QString text;
};

// The annotations of an item's master, in the order they were made.
std::vector<AnnotationRow> ReadAnnotations(engine::Database& db, std::int32_t masterId);
std::optional<AnnotationRow> ReadAnnotation(engine::Database& db, std::int32_t annoId);

// Writes the text of a stored annotation (`annoId` set) or adds a new one for `masterId`
// with the next AnnoID, taken inside the write's transaction. The creation time is written
// back as the date value it is. Returns the row as written; none when the stored annotation
// no longer exists, and then nothing was written.
std::optional<AnnotationRow> SaveAnnotationRow(engine::Database& db, std::int32_t masterId,
                                               std::int32_t annoId, const QDateTime& created,
                                               const QString& text, const QDateTime& now);

void DeleteAnnotationRow(engine::Database& db, std::int32_t annoId);
