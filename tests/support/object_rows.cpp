/*
 * Adds and lists rows of the catalogue's Object table for tests.
 */
#include "support/object_rows.h"

#include "catalogue/engine_error.h"

namespace testing_support {

void AddObjectRow(engine::Database& db, int id, const QString& type, const QString& name,
                  const QVariant& container, const engine::FieldValues& more) {
    engine::FieldValues row = {
        {"ObjectID", id}, {"MasterID", id}, {"ObjectType", type}, {"ObjectName", name}};
    if (!container.isNull())
        row.push_back({"ObjectContainer", container});
    // A MasterID in `more` replaces the one at index 1, so id 7 with MasterID 3 gives a row whose
    // master is 3; every other field is appended.
    for (const auto& field : more) {
        if (field.first == "MasterID")
            row[1] = field;
        else
            row.push_back(field);
    }
    db.insert("Object", row);
}

QStringList AllObjectRowsText(engine::Database& db) {
    QStringList rows;
    const engine::RowSet set = db.openRecordset("SELECT rowid, * FROM Object ORDER BY rowid");
    for (const auto& row : set.rows()) {
        QStringList values;
        // The rowid comes first, Null fields show as <null>, and the fields are joined by |.
        for (const QVariant& value : row)
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace testing_support
