#include "catalogue/container_reach.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"

#include <vector>

std::optional<QString> ContainerReachingInto(engine::Database& db, const QString& containerKey,
                                             std::int32_t ownId) {
    // Such a container lies in a container whose path is a shorter part of the key, ending at
    // one of its backslashes (or in none, a cabinet), and its name and a backslash begin with
    // the rest of the key. So only the rows of those few containers are looked at, by index.
    if (!containerKey.endsWith(QLatin1Char('\\')))
        return std::nullopt;
    std::vector<qsizetype> lengths{0};
    for (qsizetype i = 0; i + 1 < containerKey.size(); ++i) {
        if (containerKey.at(i) == QLatin1Char('\\'))
            lengths.push_back(i + 1);
    }
    const QString highest = QString::fromUcs4(U"\U0010FFFF");
    for (const qsizetype length : lengths) {
        const QString container = containerKey.left(length);
        const QString rest = containerKey.mid(length);
        QVariantList parameters;
        if (!container.isEmpty())
            parameters << container;
        parameters << rest.chopped(1) << rest << rest + highest << ownId;
        // Only a cabinet lies in no container; a folder's row is found by its container.
        const engine::RowSet found = db.openRecordset(
            QStringLiteral("SELECT ObjectType, ObjectName, ObjectContainer FROM Object WHERE %1 "
                           "AND (ObjectName = ? OR (ObjectName >= ? AND ObjectName < ?)) AND "
                           "ObjectID <> ? LIMIT 1")
                .arg(container.isEmpty()
                         ? QStringLiteral("ObjectType = 'Cabinet'")
                         : QStringLiteral("ObjectContainer = ? AND ObjectType IN ('Cabinet', "
                                          "'Folder')")),
            parameters);
        if (found.recordCount() > 0)
            return ContainerPathOf(found[QStringLiteral("ObjectType")].toString(),
                                   found[QStringLiteral("ObjectName")].toString(),
                                   found[QStringLiteral("ObjectContainer")].toString());
    }
    return std::nullopt;
}

QString ReachRefusalText(const QString& containerKey, const QString& verb, const QString& other) {
    return containerKey + QStringLiteral(" cannot be ") + verb + QStringLiteral(": the path of ") +
           other +
           QStringLiteral(
               ", which is not inside it, begins with the same text (a name holding "
               "\"\\\"), so its contents would be taken along.");
}
