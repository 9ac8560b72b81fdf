#include "support/damaged_files.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"

#include <QFile>
#include <QRandomGenerator>

#include <stdexcept>

namespace testing_support {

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
    QByteArray noise(int(count * kCataloguePageSize), '\0');
    for (char& byte : noise)
        byte = char(random.bounded(256));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(first * kCataloguePageSize) ||
        file.write(noise) != noise.size())
        throw std::runtime_error("cannot damage the test file");
}

}  // namespace testing_support
