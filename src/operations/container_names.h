#pragma once

#include <QSet>
#include <QString>

namespace engine {
class Database;
}

// The names of the rows lying directly in one container, folded as names are compared
// (engine::FoldedText), read once through the index of a container's names. A paste of many
// entries then tests each against the set instead of folding every name of the destination
// again for each entry; the entries it places there are added as they go.
class ContainerNames {
  public:
    ContainerNames(engine::Database& db, const QString& container);
    bool contains(const QString& name) const;
    void add(const QString& name);

  private:
    QSet<QString> folded_;
};
