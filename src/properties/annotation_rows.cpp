/*
 * Reads and writes Annotation rows through the engine, each as an AnnotationRow that carries the
 * AnnotationAsRead later writes compare against. Every read goes through readRows, which selects
 * either the full columns or the listed ones, where ShownTextSql cuts the text. Saving and
 * deleting take a reading and work inside one transaction: AnnotationChangedSince checks first,
 * and the write happens only when the outcome is AsRead.
 */
#include "properties/annotation_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"
#include "catalogue/text_length.h"
#include "views/date_text.h"

namespace {

// The held values are derived from the raw reading: an AnnoID that cannot be held becomes 0, and a
// Null text becomes the empty text. The reading itself is kept unchanged for later comparison.
AnnotationRow rowOf(const std::vector<QVariant>& fields) {
    AnnotationRow row;
    row.asRead = AnnotationAsReadAt(fields);
    row.annoId = HeldIdentifier(row.asRead.annoId).value_or(0);
    row.created = DateOf(row.asRead.created);
    row.modified = DateOf(row.asRead.modified);
    row.text = row.asRead.text.isNull() ? QString() : row.asRead.text.toString();
    return row;
}

QString listedColumns() {
    return AnnotationAsReadColumns(ShownTextSql(QStringLiteral("Annotation")));
}

std::vector<AnnotationRow> readRows(engine::Database& db, const QString& where,
                                    const QVariantList& params,
                                    const QString& columns = AnnotationAsReadColumns()) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Annotation WHERE %2").arg(columns, where), params);
    std::vector<AnnotationRow> result;
    result.reserve(size_t(rows.recordCount()));
    for (const auto& fields : rows.rows())
        result.push_back(rowOf(fields));
    return result;
}

}  // namespace

std::vector<AnnotationRow> ReadListedAnnotations(engine::Database& db, std::int32_t masterId) {
    // Annotations sharing an AnnoID (another tool's) keep the order they were written in.
    return readRows(db, QStringLiteral("ObjectID = ? ORDER BY AnnoID, rowid"), {masterId},
                    listedColumns());
}

AnnotationNow ReadAnnotationListedSo(engine::Database& db, const AnnotationAsRead& listed,
                                     AnnotationRow& whole) {
    // One transaction: the row read whole is the row compared.
    engine::Transaction transaction(db);
    const std::vector<AnnotationRow> now =
        readRows(db, QStringLiteral("rowid = ?"), {listed.rowNumber}, listedColumns());
    if (now.empty())
        return AnnotationNow::Gone;
    const AnnotationAsRead& read = now.front().asRead;
    // Each listed field is compared, the text in its cut form, because the listed columns are read
    // again here.
    if (read.annoId != listed.annoId || read.objectId != listed.objectId ||
        read.created != listed.created || read.modified != listed.modified ||
        read.text != listed.text)
        return AnnotationNow::Changed;
    // Only after a match is the row read with its full columns, still inside the transaction.
    std::optional<AnnotationRow> row = ReadAnnotation(db, listed.rowNumber);
    transaction.commit();
    if (!row)
        return AnnotationNow::Gone;
    whole = std::move(*row);
    return AnnotationNow::AsRead;
}

std::optional<AnnotationRow> ReadAnnotation(engine::Database& db, qint64 rowNumber) {
    std::vector<AnnotationRow> rows = readRows(db, QStringLiteral("rowid = ?"), {rowNumber});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

AnnotationSave SaveAnnotationRow(engine::Database& db, std::int32_t masterId,
                                 const AnnotationAsRead* read, const QDateTime& created,
                                 const QString& text, const QDateTime& now) {
    AnnotationSave result;
    // An invalid creation time is written as Null.
    const QVariant creation = created.isValid() ? QVariant(created) : QVariant();
    engine::Transaction transaction(db);
    std::vector<AnnotationRow> written;
    if (read) {
        result.outcome = AnnotationChangedSince(db, *read);
        // Returning here writes nothing, and the transaction is not committed.
        if (result.outcome != AnnotationNow::AsRead)
            return result;
        db.update(QStringLiteral("Annotation"),
                  {{QStringLiteral("AnnoCreation"), creation},
                   {QStringLiteral("AnnoModification"), now},
                   {QStringLiteral("Annotation"), text}},
                  QStringLiteral("rowid = ?"), {read->rowNumber});
        // The row is read back so the caller gets the values as the engine stored them.
        written = readRows(db, QStringLiteral("rowid = ?"), {read->rowNumber});
    } else {
        const std::int32_t annoId = NextAnnoID(db);
        db.insert(QStringLiteral("Annotation"), {{QStringLiteral("ObjectID"), masterId},
                                                 {QStringLiteral("AnnoID"), annoId},
                                                 {QStringLiteral("AnnoCreation"), creation},
                                                 {QStringLiteral("AnnoModification"), now},
                                                 {QStringLiteral("Annotation"), text}});
        // last_insert_rowid() names the row this connection has just inserted.
        written = readRows(db, QStringLiteral("rowid = last_insert_rowid()"), {});
    }
    transaction.commit();
    if (!written.empty())
        result.written = std::move(written.front());
    return result;
}

AnnotationNow DeleteAnnotationRow(engine::Database& db, const AnnotationAsRead& read) {
    // The check and the delete share one transaction, committed whatever the outcome; only AsRead
    // deletes.
    engine::Transaction transaction(db);
    const AnnotationNow now = AnnotationChangedSince(db, read);
    if (now == AnnotationNow::AsRead)
        db.execute(QStringLiteral("DELETE FROM Annotation WHERE rowid = ?"), {read.rowNumber});
    transaction.commit();
    return now;
}
