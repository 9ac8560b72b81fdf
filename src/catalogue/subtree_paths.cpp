#include "catalogue/subtree_paths.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"

bool SubtreePathsFit(engine::Database& db, const QString& oldKey, const QString& newKey) {
    const int size = engine::kLargestTextSize;
    // SQL length() counts characters, as the field's size check does.
    const QVariant longest =
        db.scalar(QStringLiteral("SELECT max(length(ObjectContainer)) FROM Object WHERE ") +
                      BeneathCondition(QStringLiteral("ObjectContainer")),
                  BeneathParameters(oldKey));
    const int longestBeneath = longest.isNull() ? 0 : longest.toInt();
    return CatalogueLength(newKey) <= size &&
           longestBeneath - CatalogueLength(oldKey) + CatalogueLength(newKey) <= size;
}

int RewritePathsBeneath(engine::Database& db, const QString& oldKey, const QString& newKey) {
    // One statement for the whole subtree; the rest of each path is taken past the old key's
    // length in characters, as substr counts them, so the part replaced is exactly the old key.
    return db.execute(
        QStringLiteral("UPDATE Object SET ObjectContainer = ? || "
                       "substr(ObjectContainer, ?) WHERE ") +
            BeneathCondition(QStringLiteral("ObjectContainer")),
        QVariantList{newKey, CatalogueLength(oldKey) + 1} + BeneathParameters(oldKey));
}
