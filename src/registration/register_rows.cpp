/*
 * Answers the registration's questions about the catalogue's Object table: the size of a text
 * field, whether a set of values fits its text fields, whether a container row exists, and setting
 * the favourite flag. The field checks read one lookup, built on first use from the table
 * definition and keyed by lowercased name, so asked names match whatever their case.
 */
#include "registration/register_rows.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"

#include <QHash>

namespace {

const QHash<QString, engine::FieldDef>& objectFields() {
    // Built once, on first call; a static local's initialisation runs once even with several
    // threads. Two fields whose names differ only in case leave the later one, since QHash::insert
    // replaces.
    static const QHash<QString, engine::FieldDef> fields = [] {
        QHash<QString, engine::FieldDef> byName;
        for (const engine::FieldDef& field : ObjectTableDef().fields)
            byName.insert(field.name.toLower(), field);
        return byName;
    }();
    return fields;
}

}  // namespace

int ObjectFieldSize(const QString& field) {
    const auto found = objectFields().constFind(field.toLower());
    // An unknown name, or any kind other than Text (Memo included), gives 0.
    if (found == objectFields().constEnd() || found->kind != engine::FieldKind::Text)
        return 0;
    return found->effectiveSize();
}

std::optional<engine::DbError> ObjectRowFault(const engine::FieldValues& values) {
    for (const auto& [name, value] : values) {
        const auto found = objectFields().constFind(name.toLower());
        // Only string values of known fields are checked. Unknown names, nulls and other types
        // pass.
        if (found == objectFields().constEnd() || value.isNull() ||
            value.typeId() != QMetaType::QString)
            continue;
        const engine::FieldDef& field = *found;
        if (field.kind != engine::FieldKind::Text && field.kind != engine::FieldKind::Memo)
            continue;
        const QString text = value.toString();
        // The first fault found is returned. An empty text fails only where the field forbids zero
        // length, and the length is checked for Text fields only.
        if (text.isEmpty() && !field.zeroLengthAllowed())
            return engine::ZeroLengthError(field.name);
        if (field.kind == engine::FieldKind::Text && CatalogueLength(text) > field.effectiveSize())
            return engine::TooLongError(field.name);
    }
    return std::nullopt;
}

bool ContainerRowExists(engine::Database& db, const QString& containerKey) {
    // The key must be a path ending in a backslash with something before it. For example, "A\B\"
    // first looks for a cabinet named "A\B", then for folder "B" in container "A\".
    if (containerKey.size() < 2 || !containerKey.endsWith(QLatin1Char('\\')))
        return false;
    const QString path = containerKey.chopped(1);
    // A whole path may also be one cabinet's name when an older catalogue let a name hold a
    // backslash.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Object WHERE ObjectType = ? AND ObjectName = ? "
                                  "LIMIT 1"),
                   {object_type::Cabinet, path})
             .isNull())
        return true;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    // No backslash left means a single name that is not a cabinet, so it is not a container.
    if (cut < 0)
        return false;
    return !db.scalar(QStringLiteral("SELECT 1 FROM Object WHERE ObjectContainer = ? AND "
                                     "ObjectName = ? AND ObjectType = ? LIMIT 1"),
                      {path.left(cut + 1), path.mid(cut + 1), object_type::Folder})
                .isNull();
}

bool SetFavourite(engine::Database& db, std::int32_t objectId) {
    // True when at least one row changed; an unknown id gives false.
    return db.update(QStringLiteral("Object"), {{QStringLiteral("Favourite"), kFlagYes}},
                     QStringLiteral("ObjectID = ?"), {objectId}) > 0;
}
