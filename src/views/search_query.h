#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace engine {
class Database;
}

// One row that a search found.
struct SearchHit {
    std::int32_t objectId = 0;
    QString objectType;
    QString name;
    QString container;  // "" for a cabinet
    QString description;
    QString filePath;
    // Read with the row for its status, so that a search needs no further query per hit.
    QVariant status;
    QVariant published;
    QVariant restored;
    QVariant storedFilePath;  // FilePath as stored, Null included
    QString type;
    QVariant objDate1;
};

// What a search found: the rows the query returned (before the masters-only and type filters)
// and the masters among them of the wanted type, in the order the catalogue returned them.
struct SearchResult {
    int queried = 0;
    std::vector<SearchHit> hits;
};

// The searched text column: "objectname", "keywords" or "Description".
// The user's text keeps its wildcards (* ? # [set]) and is found anywhere in the column;
// `filterBy` is "All" or an ObjectType; `limit` a container key or "".
SearchResult SearchByText(engine::Database& db, const QString& searchBy, const QString& searchFor,
                          const QString& filterBy, const QString& limit);

// Files by Modified, memo items and links by RegisteredOn, both ends inclusive; cabinets and
// folders are never found by date.
SearchResult SearchByDate(engine::Database& db, const QDateTime& from, const QDateTime& to,
                          const QString& filterBy, const QString& limit);
