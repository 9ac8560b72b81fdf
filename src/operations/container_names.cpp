/*
 * Reads the container's names once into a folded set, then answers membership and takes additions
 * without querying again.
 */
#include "operations/container_names.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/engine_statement.h"

ContainerNames::ContainerNames(engine::Database& db, const QString& container) {
    db.forEachRow(
        QStringLiteral("SELECT ObjectName FROM Object WHERE ObjectContainer = ?"), {container},
        [this](const engine::Statement& row) { folded_.insert(engine::FoldedText(row.text(0))); });
}

bool ContainerNames::contains(const QString& name) const {
    return folded_.contains(engine::FoldedText(name));
}

// Added names are folded like the names read from the file, so a later contains finds them.
void ContainerNames::add(const QString& name) {
    folded_.insert(engine::FoldedText(name));
}
