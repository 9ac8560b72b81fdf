#include "views/tree_nodes.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"

#include <QHash>
#include <QSet>

std::vector<TreeNodeRow> ReadTreeNodes(engine::Database& db) {
    const engine::RowSet cabinets = db.openRecordset(QStringLiteral(
        "SELECT ObjectName FROM Object WHERE ObjectType = 'Cabinet' ORDER BY ObjectName"));
    // The folders of each container, in name order, taken as they are read. Keys compare
    // exactly, letter case and blanks included, as they are stored.
    QHash<QString, std::vector<QString>> inside;
    size_t folders = 0;
    db.forEachRow(
        QStringLiteral("SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectType = "
                       "'Folder' ORDER BY ObjectName"),
        {}, [&](const engine::Statement& row) {
            if (row.isNull(0) || row.isNull(1))
                return;
            inside[row.text(1)].push_back(row.text(0));
            ++folders;
        });

    std::vector<TreeNodeRow> nodes;
    nodes.reserve(size_t(cabinets.recordCount()) + folders);
    QSet<QString> placed;
    placed.reserve(qsizetype(nodes.capacity()));
    // Depth first, without recursion, so that a deep tree cannot exhaust the stack.
    struct Pending {
        QString key;
        QString text;
        QString parent;
    };
    for (const auto& row : cabinets.rows()) {
        const QString name = row[0].toString();
        std::vector<Pending> stack{{name + QLatin1Char('\\'), name, QString()}};
        while (!stack.empty()) {
            Pending next = std::move(stack.back());
            stack.pop_back();
            if (placed.contains(next.key))
                continue;  // a repeated key: left out with its subtree
            placed.insert(next.key);
            nodes.push_back({next.key, next.text, next.parent, next.parent.isEmpty()});
            const auto children = inside.constFind(next.key);
            if (children == inside.constEnd())
                continue;
            for (auto it = children->rbegin(); it != children->rend(); ++it)
                stack.push_back({next.key + *it + QLatin1Char('\\'), *it, next.key});
        }
    }
    return nodes;
}
