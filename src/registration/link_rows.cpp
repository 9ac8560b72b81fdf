/*
 * Builds the Object row of a web link, looks up rows in a container whose URL or name matches
 * letter case aside, and inserts a link inside one transaction. The lookups return the text as
 * stored, so a message can show the form already in the catalogue.
 */
#include "registration/link_rows.h"

#include "catalogue/engine_pattern.h"
#include "catalogue/object_row.h"
#include "catalogue/object_rules.h"

engine::FieldValues LinkRowValues(std::int32_t id, const LinkEntry& link) {
    return {
        {QStringLiteral("ObjectID"), id},
        {QStringLiteral("MasterID"), id},
        {QStringLiteral("ObjectType"), object_type::InternetLinks},
        {QStringLiteral("ObjectName"), link.name},
        {QStringLiteral("ObjectContainer"), link.location},
        {QStringLiteral("RegisteredOn"), link.registeredOn},
        {QStringLiteral("Keywords"), link.keywords},
        {QStringLiteral("Description"), link.description},
        {QStringLiteral("Migrated"), kFlagNo},
        {QStringLiteral("Archived"), kFlagNo},
        {QStringLiteral("Restored"), kFlagNo},
        {QStringLiteral("Published"), kFlagNo},
        {QStringLiteral("Modified"), link.registeredOn},
        {QStringLiteral("LastAccessed"), link.registeredOn},
        {QStringLiteral("FilePath"), link.url},
        {QStringLiteral("VolName"), QStringLiteral("")},
        {QStringLiteral("Label"), QStringLiteral("")},
    };
}

namespace {

// The column name is spliced into the SQL, so it must be one of the fixed names passed by
// StoredUrlIn and StoredNameIn. Both the stored column and the value are folded, so they match
// whatever their case.
std::optional<QString> firstIn(engine::Database& db, const QString& column,
                               const QString& container, const QString& value) {
    // Whatever the letter case, in any alphabet.
    const QVariant found = db.scalar(
        QStringLiteral(
            "SELECT %1 FROM Object WHERE ObjectContainer = ? AND fold_text(%1) = ? LIMIT 1")
            .arg(column),
        {container, engine::FoldedText(value)});
    // No matching row gives a null value, returned as no result.
    if (found.isNull())
        return std::nullopt;
    return found.toString();
}

}  // namespace

std::optional<QString> StoredUrlIn(engine::Database& db, const QString& container,
                                   const QString& url) {
    return firstIn(db, QStringLiteral("FilePath"), container, url);
}

std::optional<QString> StoredNameIn(engine::Database& db, const QString& container,
                                    const QString& name) {
    return firstIn(db, QStringLiteral("ObjectName"), container, name);
}

std::int32_t AddLinkRow(engine::Database& db, const LinkEntry& link) {
    engine::Transaction transaction(db);
    // Returns before the insert and the commit, so nothing is committed when the container is
    // gone.
    if (!ContainerRowExists(db, link.location))
        return 0;
    const std::int32_t id = NextObjectID(db);
    db.insert(QStringLiteral("Object"), LinkRowValues(id, link));
    // The favourite mark needs the new row's identifier, so it comes after the insert and before
    // the commit.
    if (link.quickLink)
        SetFavourite(db, id);
    transaction.commit();
    return id;
}
