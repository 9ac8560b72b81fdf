#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace engine {
class Database;
}

// One Object row beneath a container, with what walking, copying and deleting need of it.
struct SubtreeRow {
    std::int32_t id = 0;
    QVariant masterId;  // Null in a damaged row
    QString type;
    QString name;
    QString container;
    QString filePath;
    QString label;
    QString volName;
    QString storeType;
};

// Everything beneath one container key, read in one query by the literal prefix test, and
// grouped by the container each row lies in. Rows keep the order of their identifiers.
class Subtree {
  public:
    Subtree(engine::Database& db, const QString& containerKey);
    // The rows directly in the container `key`, compared as the catalogue compares texts.
    const std::vector<SubtreeRow>& childrenOf(const QString& key) const;
    const std::vector<SubtreeRow>& rows() const { return rows_; }
    const QString& key() const { return key_; }

  private:
    QString key_;
    std::vector<SubtreeRow> rows_;
    QHash<QString, std::vector<SubtreeRow>> byContainer_;
};

// The columns of SubtreeRow in a query, and the row they make.
QString SubtreeColumns();
SubtreeRow SubtreeRowAt(const std::vector<QVariant>& values);
