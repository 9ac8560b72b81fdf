#include "views/search_query.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"

namespace {

const QString kFields = QStringLiteral(
    "SELECT ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Description, FilePath "
    "FROM Object WHERE ");

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

SearchResult collect(const engine::RowSet& rows, const QString& filterBy) {
    SearchResult result;
    result.queried = rows.recordCount();
    for (const auto& row : rows.rows()) {
        // Masters only: a family is listed once.
        if (row[0].isNull() || row[1].isNull() || row[0].toInt() != row[1].toInt())
            continue;
        const QString type = text(row[2]);
        if (filterBy != QLatin1String("All") && type != filterBy)
            continue;
        result.hits.push_back(
            {row[0].toInt(), type, text(row[3]), text(row[4]), text(row[5]), text(row[6])});
    }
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
    QString sql = kFields + QStringLiteral("like_pattern(%1, ?)").arg(column(searchBy));
    QVariantList params{QStringLiteral("*") + searchFor + QStringLiteral("*")};
    if (!limit.isEmpty()) {
        sql += QStringLiteral(" AND ") + BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    }
    return collect(db.openRecordset(sql, params), filterBy);
}

SearchResult SearchByDate(engine::Database& db, const QDateTime& from, const QDateTime& to,
                          const QString& filterBy, const QString& limit) {
    const QString files =
        QStringLiteral("(Modified >= ? AND Modified <= ? AND ObjectType = 'Electronic Files')");
    const QString memos =
        QStringLiteral("(RegisteredOn >= ? AND RegisteredOn <= ? AND ObjectType = 'Memo')");
    const QString links = QStringLiteral(
        "(RegisteredOn >= ? AND RegisteredOn <= ? AND ObjectType = 'Internet Links')");
    QString condition;
    int ranges = 1;
    if (filterBy == object_type::ElectronicFiles) {
        condition = files;
    } else if (filterBy == object_type::Memo) {
        condition = memos;
    } else if (filterBy == object_type::InternetLinks) {
        condition = links;
    } else {
        condition = QStringLiteral("(") + files + QStringLiteral(" OR ") + memos +
                    QStringLiteral(" OR ") + links + QStringLiteral(")");
        ranges = 3;
    }
    QVariantList params;
    for (int i = 0; i < ranges; ++i)
        params << from << to;
    QString sql = kFields + condition;
    if (!limit.isEmpty()) {
        sql += QStringLiteral(" AND ") + BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    }
    return collect(db.openRecordset(sql, params), filterBy);
}
