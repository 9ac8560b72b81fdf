#include "operations/subtree_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "operations/catalogue_text.h"

QString SubtreeColumns() {
    return QStringLiteral(
        "ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, FilePath, Label, VolName, "
        "StoreType");
}

SubtreeRow SubtreeRowAt(const std::vector<QVariant>& values) {
    SubtreeRow row;
    row.id = values[0].toInt();
    row.masterId = values[1];
    row.type = values[2].toString();
    row.name = values[3].toString();
    row.container = values[4].toString();
    row.filePath = values[5].toString();
    row.label = values[6].toString();
    row.volName = values[7].toString();
    row.storeType = values[8].toString();
    return row;
}

Subtree::Subtree(engine::Database& db, const QString& containerKey) : key_(containerKey) {
    const engine::RowSet found = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Object WHERE %2 ORDER BY ObjectID")
            .arg(SubtreeColumns(), BeneathCondition(QStringLiteral("ObjectContainer"))),
        BeneathParameters(containerKey));
    rows_.reserve(found.rows().size());
    for (const auto& values : found.rows()) {
        rows_.push_back(SubtreeRowAt(values));
        byContainer_[FoldedAsCatalogue(rows_.back().container)].push_back(rows_.back());
    }
}

const std::vector<SubtreeRow>& Subtree::childrenOf(const QString& key) const {
    static const std::vector<SubtreeRow> none;
    const auto found = byContainer_.constFind(FoldedAsCatalogue(key));
    return found == byContainer_.cend() ? none : *found;
}
