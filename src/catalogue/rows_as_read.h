#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Database;
}

// An identifier as the program holds it: a whole number of 32 bits. Another tool may have
// written a wider number or a fraction into an identifier column; read at 32 bits such a value
// would wrap or round onto another row's identifier, so it is no identifier at all (nullopt).
std::optional<std::int32_t> HeldIdentifier(const QVariant& value);

// The same reading inside a statement: the condition that `column` holds an identifier as the
// program holds it (a whole number of 32 bits stored as one), for the joins and look-ups that
// match identifiers in the engine without reading them out.
QString HeldIdentifierSql(const QString& column);

// What an action read of an Object row it is about to change or remove. Another program may
// have changed the row since, or deleted it and written another under the same identifier
// (which may even be given the same engine row number): the action checks, inside its own
// write transaction, that the row bearing the identifier is still this one.
struct RowAsRead {
    std::int32_t id = 0;
    qint64 rowNumber = 0;  // the engine's rowid
    QString type;
    QString name;
    QString container;  // empty for a cabinet
};

// The columns of a RowAsRead in a query ("rowid, ObjectID, ObjectType, ObjectName,
// ObjectContainer", each of `alias` when one is given), and the row they make.
QString RowAsReadColumns(const QString& alias = QString());
RowAsRead RowAsReadAt(const std::vector<QVariant>& values, size_t first = 0);

// The row that bears `id` as it is now, in one look-up by the identifiers' index; nullopt when
// no row or more than one bears it (twins of an identifier are never taken for it).
std::optional<RowAsRead> ReadRowAsRead(engine::Database& db, std::int32_t id);

// The rows of `rows` that are no longer as read: gone, or holding another engine row number,
// type, name or container (compared exactly, letter case included). Read in one statement over
// a temporary table of the rows, joined once with Object by its identifiers' index, so a delete
// of 100,000 rows costs one pass and not 100,000 look-ups. Call it inside the action's write
// transaction, so that nothing can change between the check and the write.
std::vector<RowAsRead> RowsChangedSince(engine::Database& db, const std::vector<RowAsRead>& rows);

// What an action read of an Annotation row it is about to change or remove, its values as the
// engine handed them over. An annotation is the row it is, by its engine row number: the file
// does not keep AnnoIDs apart, and another tool may give two annotations one AnnoID at any
// time, so each annotation is read, written and deleted by its own row, never by its AnnoID.
struct AnnotationAsRead {
    qint64 rowNumber = 0;  // the engine's rowid
    QVariant annoId;
    QVariant objectId;
    QVariant created;
    QVariant modified;
    QVariant text;
};

// The columns of an AnnotationAsRead in a query of Annotation ("rowid, AnnoID, ..."), its text
// read by `text` (the whole field unless given), and the row they make.
QString AnnotationAsReadColumns(const QString& text = QStringLiteral("Annotation"));
AnnotationAsRead AnnotationAsReadAt(const std::vector<QVariant>& values, size_t first = 0);

// Where the annotation read is now: still as read, gone (no row holds its engine row number),
// or changed (its AnnoID, master, dates or text are no longer as read). One look-up by row
// number, made the same way as RowsChangedSince; call it inside the action's write transaction.
enum class AnnotationNow { AsRead, Gone, Changed };
AnnotationNow AnnotationChangedSince(engine::Database& db, const AnnotationAsRead& row);

// What the user is told of a row another program changed or replaced since it was read.
QString ChangedByAnotherProgramText(const QString& name);
