#include "catalogue/tree_nodes.h"
#include "catalogue/container_keys.h"

#include "catalogue/catalogue_schema.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"

#include <QHash>
#include <QSet>

namespace {

struct ReadNodes {
    std::vector<QString> cabinets;  // in name order
    // The folders of each container, in name order, taken as they are read. Keys compare
    // exactly, letter case and blanks included, as they are stored.
    QHash<QString, std::vector<QString>> inside;
    size_t folders = 0;

    void addFolder(const engine::Statement& row, int name, int container) {
        if (row.isNull(name) || row.isNull(container))
            return;
        inside[row.text(container)].push_back(row.text(name));
        ++folders;
    }
};

// From the tree's indexes, each read alone.
ReadNodes readIndexed(engine::Database& db) {
    ReadNodes read;
    db.forEachRow(
        QStringLiteral(
            "SELECT ObjectName FROM Object WHERE ObjectType = 'Cabinet' ORDER BY ObjectName"),
        {}, [&](const engine::Statement& row) { read.cabinets.push_back(row.text(0)); });
    db.forEachRow(
        QStringLiteral("SELECT ObjectName, ObjectContainer FROM Object WHERE ObjectType = "
                       "'Folder' ORDER BY ObjectName"),
        {}, [&](const engine::Statement& row) { read.addFolder(row, 0, 1); });
    return read;
}

// Without them each of those would read the whole table: one pass reads both (and no other
// index: stepping along one in name order would look up every row). Sorted together by name,
// the cabinets and the folders each keep the order they have apart.
ReadNodes readInOnePass(engine::Database& db) {
    ReadNodes read;
    db.forEachRow(
        QStringLiteral("SELECT ObjectType, ObjectName, ObjectContainer FROM Object NOT "
                       "INDEXED WHERE ObjectType IN ('Cabinet', 'Folder') ORDER BY ObjectName"),
        {}, [&](const engine::Statement& row) {
            if (row.text(0) == QLatin1String("Cabinet"))
                read.cabinets.push_back(row.text(1));
            else
                read.addFolder(row, 1, 2);
        });
    return read;
}

}  // namespace

std::vector<TreeNodeRow> ReadTreeNodes(engine::Database& db) {
    const ReadNodes read = HasTreeIndexes(db) ? readIndexed(db) : readInOnePass(db);
    const auto& inside = read.inside;

    std::vector<TreeNodeRow> nodes;
    nodes.reserve(read.cabinets.size() + read.folders);
    QSet<QString> placed;
    placed.reserve(qsizetype(nodes.capacity()));
    // Depth first, without recursion, so that a deep tree cannot exhaust the stack.
    struct Pending {
        QString key;
        QString text;
        QString parent;
    };
    for (const QString& name : read.cabinets) {
        std::vector<Pending> stack{{ChildContainerKey(QString(), name), name, QString()}};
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
                stack.push_back({ChildContainerKey(next.key, *it), *it, next.key});
        }
    }
    return nodes;
}
