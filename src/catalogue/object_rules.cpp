/*
 * Looks up Object field definitions by case-insensitive name and applies them to box texts, row
 * checks and refusals. ContainerRowExists queries the catalogue for an exact cabinet or folder
 * row, and SetFavourite writes one flag.
 */
#include "catalogue/object_rules.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"

#include <QHash>

namespace {

// Built once from ObjectTableDef and keyed by lower-cased name, so any spelling of a field's case
// finds it. A name defined twice keeps its last definition.
const QHash<QString, engine::FieldDef>& objectFields() {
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
    // Unknown fields and fields of any kind other than Text, Memo among them, give 0, meaning no
    // fixed size.
    if (found == objectFields().constEnd() || found->kind != engine::FieldKind::Text)
        return 0;
    return found->effectiveSize();
}

bool FieldBoxHoldsWhole(const QString& field, const QString& stored) {
    const int size = ObjectFieldSize(field);
    // Example: for a field of size 10 and a stored 12-character text this is false, and
    // FieldBoxText gives the first 10 characters.
    return size > 0 ? CatalogueLength(stored) <= size : LongTextBoxHoldsWhole(stored);
}

QString FieldBoxText(const QString& field, const QString& stored) {
    const int size = ObjectFieldSize(field);
    if (size == 0)
        return LongTextBoxText(stored);
    return CatalogueLength(stored) <= size ? stored : CatalogueLeft(stored, size);
}

std::optional<engine::DbError> ObjectRowFault(const engine::FieldValues& values) {
    // Values that are Null, are not strings or name no Object field are passed over. The first
    // fault, taken in the order of `values`, is returned.
    for (const auto& [name, value] : values) {
        const auto found = objectFields().constFind(name.toLower());
        if (found == objectFields().constEnd() || value.isNull() ||
            value.typeId() != QMetaType::QString)
            continue;
        const engine::FieldDef& field = *found;
        if (field.kind != engine::FieldKind::Text && field.kind != engine::FieldKind::Memo)
            continue;
        const QString text = value.toString();
        // Emptiness is judged before length, so an empty text reports the zero-length rule even in
        // a sized field.
        if (text.isEmpty() && !field.zeroLengthAllowed())
            return engine::ZeroLengthError(field.name);
        if (field.kind == engine::FieldKind::Text && CatalogueLength(text) > field.effectiveSize())
            return engine::TooLongError(field.name);
    }
    return std::nullopt;
}

QString OverlongTextRefusal(const QString& caption, const QString& text, const QString& field) {
    const int limit = ObjectFieldSize(field);
    const int length = CatalogueLength(text);
    // A field without a size never refuses.
    if (limit <= 0 || length <= limit)
        return QString();
    return QStringLiteral("\"%1\" is %2 characters long; at most %3 characters can be stored.")
        .arg(caption)
        .arg(length)
        .arg(limit);
}

bool ContainerRowExists(engine::Database& db, const QString& containerKey) {
    // A key is a path followed by one backslash, such as "Cab\Sub\". Anything shorter or not
    // ending so names no container.
    if (containerKey.size() < 2 || !containerKey.endsWith(QLatin1Char('\\')))
        return false;
    const QString path = containerKey.chopped(1);
    // Each test names the value twice: once as the index compares it, to find the row, and
    // once exactly.
    // A whole path may also be one cabinet's name when an older catalogue let a name hold a
    // backslash.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Object WHERE ObjectContainer IS NULL AND "
                                  "ObjectName = ? AND ObjectName = ? COLLATE BINARY AND "
                                  "ObjectType = ? LIMIT 1"),
                   {path, path, object_type::Cabinet})
             .isNull())
        return true;
    // Example: "Cab\Sub" splits into parent "Cab\" and name "Sub", which is looked up as a Folder
    // row in that container.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        return false;
    const QString parent = path.left(cut + 1);
    const QString name = path.mid(cut + 1);
    // The key "Cab\\" leaves an empty name, so it names no folder.
    if (name.isEmpty())
        return false;
    return !db.scalar(QStringLiteral("SELECT 1 FROM Object WHERE ObjectContainer = ? AND "
                                     "ObjectName = ? AND ObjectContainer = ? COLLATE BINARY AND "
                                     "ObjectName = ? COLLATE BINARY AND ObjectType = ? LIMIT 1"),
                      {parent, name, parent, name, object_type::Folder})
                .isNull();
}

QString ContainerGoneText(const QString& containerKey) {
    return containerKey + QStringLiteral(" does not exist.");
}

QString ContainerNoLongerExistsText(const QString& containerKey) {
    return containerKey + QStringLiteral(" no longer exists.");
}

bool SetFavourite(engine::Database& db, std::int32_t objectId) {
    // True when the update reports at least one changed row. Every row bearing the identifier gets
    // the flag.
    return db.update(QStringLiteral("Object"), {{QStringLiteral("Favourite"), kFlagYes}},
                     QStringLiteral("ObjectID = ?"), {objectId}) > 0;
}
