#include "properties/annotation_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"

namespace {

AnnotationRow rowOf(const std::vector<QVariant>& fields) {
    AnnotationRow row;
    row.annoId = fields[0].toInt();
    row.created = fields[1].toDateTime();
    row.modified = fields[2].toDateTime();
    row.text = fields[3].isNull() ? QString() : fields[3].toString();
    return row;
}

const QString kColumns = QStringLiteral("AnnoID, AnnoCreation, AnnoModification, Annotation");

}  // namespace

std::vector<AnnotationRow> ReadAnnotations(engine::Database& db, std::int32_t masterId) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Annotation WHERE ObjectID = ? ORDER BY AnnoID")
            .arg(kColumns),
        {masterId});
    std::vector<AnnotationRow> result;
    result.reserve(size_t(rows.recordCount()));
    for (const auto& fields : rows.rows())
        result.push_back(rowOf(fields));
    return result;
}

std::optional<AnnotationRow> ReadAnnotation(engine::Database& db, std::int32_t annoId) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Annotation WHERE AnnoID = ?").arg(kColumns), {annoId});
    if (rows.recordCount() == 0)
        return std::nullopt;
    return rowOf(rows.rows().front());
}

std::optional<AnnotationRow> SaveAnnotationRow(engine::Database& db, std::int32_t masterId,
                                               std::int32_t annoId, const QDateTime& created,
                                               const QString& text, const QDateTime& now) {
    AnnotationRow row{annoId, created, now, text};
    const QVariant creation = created.isValid() ? QVariant(created) : QVariant();
    engine::Transaction transaction(db);
    if (annoId != 0) {
        if (db.update(QStringLiteral("Annotation"),
                      {{QStringLiteral("AnnoCreation"), creation},
                       {QStringLiteral("AnnoModification"), now},
                       {QStringLiteral("Annotation"), text}},
                      QStringLiteral("AnnoID = ?"), {annoId}) == 0)
            return std::nullopt;
    } else {
        row.annoId = NextAnnoID(db);
        db.insert(QStringLiteral("Annotation"), {{QStringLiteral("ObjectID"), masterId},
                                                 {QStringLiteral("AnnoID"), row.annoId},
                                                 {QStringLiteral("AnnoCreation"), creation},
                                                 {QStringLiteral("AnnoModification"), now},
                                                 {QStringLiteral("Annotation"), text}});
    }
    transaction.commit();
    return row;
}

void DeleteAnnotationRow(engine::Database& db, std::int32_t annoId) {
    db.execute(QStringLiteral("DELETE FROM Annotation WHERE AnnoID = ?"), {annoId});
}
