#include "catalogue/catalogue_repair.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/engine_schema.h"
#include "catalogue/login_rows.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace {

const QString kObjectTable = QStringLiteral("Object");
const QString kLoginTable = QStringLiteral("UserTab");

bool names(const std::vector<QString>& tables, const QString& table) {
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

// True when rows of `table` may have been lost to the damage: the table was lost, its reading
// met damage or left rows out as read only in part, or the damaged file counted more rows of it
// than were kept. The damaged file cannot tell what a lost row held.
bool rowsMayBeLost(const engine::RepairReport& kept, const QString& table) {
    if (names(kept.lost, table) || names(kept.damaged, table))
        return true;
    for (const auto& [cut, rows] : kept.rowsCut) {
        if (cut == table && rows > 0)
            return true;
    }
    int rowsKept = 0;
    for (const auto& [keptTable, rows] : kept.rowsKept) {
        if (keptTable == table)
            rowsKept = rows;
    }
    for (const auto& [counted, rows] : kept.rowsBefore) {
        if (counted == table && rows > rowsKept)
            return true;
    }
    return false;
}

// A container path as the catalogue compares paths: the letters A to Z without regard to case.
QString folded(const QString& path) {
    return engine::CollationFolded(path);
}

}  // namespace

int RecreateLostContainers(engine::Database& db, const QDateTime& now) {
    QSet<QString> present;
    const engine::RowSet containers = db.openRecordset(
        QStringLiteral("SELECT ObjectType, ObjectName, ObjectContainer FROM Object WHERE "
                       "ObjectType IN (?, ?)"),
        {object_type::Cabinet, object_type::Folder});
    for (const auto& row : containers.rows())
        present.insert(folded(ContainerPathOf(row[0].toString(), row[1].toString(),
                                              row[2].isNull() ? QString() : row[2].toString())));

    const engine::RowSet used = db.openRecordset(
        QStringLiteral("SELECT DISTINCT ObjectContainer FROM Object WHERE ObjectContainer IS NOT "
                       "NULL"));
    std::deque<QString> wanted;
    for (const auto& row : used.rows())
        wanted.push_back(row[0].toString());

    int made = 0;
    ObjectIdRun ids(db);
    while (!wanted.empty()) {
        const QString path = wanted.front();
        wanted.pop_front();
        if (!path.endsWith(QLatin1Char('\\')) || present.contains(folded(path)))
            continue;
        present.insert(folded(path));
        const QString body = path.chopped(1);
        const qsizetype cut = body.lastIndexOf(QLatin1Char('\\'));
        const QString name = body.mid(cut + 1);
        // A path with an empty or over-long part names no container that could have had a row.
        if (name.isEmpty() || CatalogueLength(name) > engine::kLargestTextSize)
            continue;
        const bool cabinet = cut < 0;
        const std::int32_t id = ids.take();
        engine::FieldValues row = {
            {QStringLiteral("ObjectID"), id},
            {QStringLiteral("MasterID"), id},
            {QStringLiteral("ObjectName"), name},
            {QStringLiteral("Creator"), QStringLiteral("")},
            {QStringLiteral("RegisteredOn"), now},
            {QStringLiteral("Modified"), now},
            {QStringLiteral("Description"), QStringLiteral("")},
            {QStringLiteral("Keywords"), QStringLiteral("")},
            {QStringLiteral("ObjectType"), cabinet ? object_type::Cabinet : object_type::Folder}};
        if (!cabinet) {
            const QString parent = body.left(cut + 1);
            row.push_back({QStringLiteral("ObjectContainer"), parent});
            wanted.push_back(parent);
        }
        db.insert(QStringLiteral("Object"), row);
        ++made;
    }
    return made;
}

CatalogueRepairReport RepairCatalogue(const QString& path, const QString& password,
                                      const QDateTime& now) {
    CatalogueRepairReport report;
    const std::vector<engine::TableDef> schema = {ObjectTableDef(), MigrationTableDef(),
                                                  UserTabTableDef(), AnnotationTableDef(),
                                                  CustomTableDef()};
    report.kept = engine::Database::repair(
        path, password,
        [&](engine::Database& repaired, const engine::RepairReport& kept) {
            int objects = 0;
            for (const auto& [table, rows] : kept.rowsKept) {
                if (table == kObjectTable)
                    objects = rows;
            }
            // Without its items' table a file is no catalogue: the original, kept whole, is
            // worth more than a file that opens to nothing. A table that was read to its end
            // and held no row is an empty catalogue, which stays one.
            if (objects == 0 &&
                (names(kept.lost, kObjectTable) || names(kept.damaged, kObjectTable)))
                throw engine::DbError(
                    engine::errc::RepairFailed,
                    QStringLiteral("The database '%1' could not be repaired: its table Object, "
                                   "which holds the cabinets, folders and items, could not be "
                                   "read. The file has been left as it was")
                        .arg(path),
                    QStringLiteral("Engine.DBEngine"));
            engine::Transaction transaction(repaired);
            report.containersMade = RecreateLostContainers(repaired, now);
            // A version row lost with its page is the catalogue's own: the version check
            // gives it only to a file without the table.
            if (repaired
                    .scalar(QStringLiteral("SELECT count(*) FROM Custom WHERE ParamName = ?"),
                            {QString::fromLatin1(kVersionParam)})
                    .toInt() == 0)
                repaired.insert(
                    QStringLiteral("Custom"),
                    {{QStringLiteral("ParamName"), QString::fromLatin1(kVersionParam)},
                     {QStringLiteral("ParamValue"), QString::fromLatin1(kCatalogueVersion)}});
            transaction.commit();
            // A damage never takes the login away unsaid.
            report.loginLost = rowsMayBeLost(kept, kLoginTable) && !LoginNeeded(repaired);
        },
        schema);
    return report;
}
