#include "views/search_query.h"

#include "catalogue/date_value.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/stored_date_bounds.h"
#include "catalogue/text_length.h"
#include "views/date_text.h"

#include <functional>

#include <optional>

namespace {

// Of a long text only what a result row shows; a search still looks at the whole text.
const QString kFields =
    QStringLiteral(
        "SELECT ObjectID, MasterID, ObjectType, %1, ObjectContainer, %2, %3, Status, "
        "Published, Restored, Type, ObjDate1, CAST(Modified AS TEXT), CAST(RegisteredOn AS "
        "TEXT) FROM Object WHERE ")
        .arg(ShownTextSql(QStringLiteral("ObjectName")),
             ShownTextSql(QStringLiteral("Description")),
             ShownTextSql(QStringLiteral("FilePath"), kShownPathLength));

// Runs the search and keeps the masters of the wanted type, each read straight from the
// statement: a search of a large catalogue may return many thousands of rows.
// `found` decides a row the query returned; the query's own conditions may take in more.
SearchResult collect(engine::Database& db, const QString& sql, const QVariantList& params,
                     const QString& filterBy,
                     const std::function<bool(const engine::Statement&)>& found = {}) {
    SearchResult result;
    const bool all = filterBy == QLatin1String("All");
    db.forEachRow(sql, params, [&](const engine::Statement& row) {
        if (found && !found(row))
            return;
        ++result.queried;
        // Masters only: a family is listed once.
        if (row.isNull(0) || row.isNull(1) || row.integer(0) != row.integer(1))
            return;
        // An identifier that is no 32-bit whole number would stand for another row.
        const std::optional<std::int32_t> id = HeldIdentifier(row.column(0));
        if (!id || HeldIdentifier(row.column(1)) != id)
            return;
        QString type = row.text(2);
        if (!all && type != filterBy)
            return;
        SearchHit hit;
        hit.objectId = *id;
        hit.objectType = std::move(type);
        hit.name = row.text(3);
        hit.container = row.text(4);
        hit.description = row.text(5);
        hit.filePath = row.text(6);
        hit.status = row.column(7);
        hit.published = row.column(8);
        hit.restored = row.column(9);
        hit.storedFilePath = hit.filePath.isNull() ? QVariant() : QVariant(hit.filePath);
        hit.type = row.text(10);
        // Only a memo's status reads its date.
        if (hit.objectType == QLatin1String("Memo"))
            hit.objDate1 = row.column(11);
        result.hits.push_back(std::move(hit));
    });
    return result;
}

QString column(const QString& searchBy) {
    const QString lower = searchBy.toLower();
    if (lower == QLatin1String("keywords"))
        return QStringLiteral("Keywords");
    if (lower == QLatin1String("description"))
        return QStringLiteral("Description");
    return QStringLiteral("ObjectName");
}

}  // namespace

SearchResult SearchByText(engine::Database& db, const QString& searchBy, const QString& searchFor,
                          const QString& filterBy, const QString& limit) {
    const QString match = QStringLiteral("like_pattern(%1, ?)").arg(column(searchBy));
    QVariantList params{QStringLiteral("*") + searchFor + QStringLiteral("*")};
    QString sql;
    if (limit.isEmpty()) {
        // The pattern is tested on the column's own index, which holds only that column: the
        // whole table is not decrypted for it, only the rows that match are read, in the order
        // of a walk of the table.
        sql =
            kFields + QStringLiteral("rowid IN (SELECT rowid FROM Object WHERE %1) ORDER BY rowid")
                          .arg(match);
    } else {
        sql = kFields + match + QStringLiteral(" AND ") +
              BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    }
    return collect(db, sql, params, filterBy);
}

SearchResult SearchByDate(engine::Database& db, const QDateTime& from, const QDateTime& to,
                          const QString& filterBy, const QString& limit) {
    // Without a folder the dates are found through the engine's indexes of each type's dates
    // and listed in the order of a walk of the table. Within a folder its own rows are walked,
    // as ever: "+" keeps those indexes out of it.
    const QString type =
        limit.isEmpty() ? QStringLiteral("ObjectType") : QStringLiteral("+ObjectType");
    QVariantList params;
    // The bounds narrow the rows down; each row's date read as what it is decides (below).
    const auto range = [&](const char* column, const char* objectType) {
        const engine::StoredDateCondition after =
            engine::StoredDatesFrom(QLatin1String(column), from);
        const engine::StoredDateCondition before =
            engine::StoredDatesUpTo(QLatin1String(column), to);
        params << after.params << before.params;
        return QStringLiteral("(%1 AND %2 AND %3 = '%4')")
            .arg(after.sql, before.sql, type, QLatin1String(objectType));
    };
    QString condition;
    if (filterBy == object_type::ElectronicFiles) {
        condition = range("Modified", "Electronic Files");
    } else if (filterBy == object_type::Memo) {
        condition = range("RegisteredOn", "Memo");
    } else if (filterBy == object_type::InternetLinks) {
        condition = range("RegisteredOn", "Internet Links");
    } else {
        condition = QStringLiteral("(") + range("Modified", "Electronic Files") +
                    QStringLiteral(" OR ") + range("RegisteredOn", "Memo") +
                    QStringLiteral(" OR ") + range("RegisteredOn", "Internet Links") +
                    QStringLiteral(")");
    }
    QString sql = kFields + condition;
    if (!limit.isEmpty()) {
        sql += QStringLiteral(" AND ") + BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    } else {
        sql += QStringLiteral(" ORDER BY rowid");
    }
    // Both ends inclusive, to the second, the readings compared as the clocks read them (as the
    // stored texts of the program's own form compare).
    const auto toSecond = [](const QDateTime& when) {
        const QTime time = when.time();
        return ListDateOf(when.date(), QTime(time.hour(), time.minute(), time.second()));
    };
    const ListDate first = toSecond(from);
    const ListDate last = toSecond(to);
    return collect(db, sql, params, filterBy, [&](const engine::Statement& row) {
        // The type as the query's condition compared it.
        const int column =
            row.text(2).compare(object_type::ElectronicFiles, Qt::CaseInsensitive) == 0 ? 12 : 13;
        const engine::StoredReading stored = engine::StoredClockReadingOf(row.utf8(column));
        if (!stored.isValid())
            return false;
        const ListDate when = ListDateOf(stored.date, stored.time);
        return when >= first && when <= last;
    });
}
