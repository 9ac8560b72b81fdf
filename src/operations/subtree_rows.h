#pragma once

#include "catalogue/rows_as_read.h"
#include "session/selected_object.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {
class Database;
}

// One Object row beneath a container, with what walking, copying and deleting need of it.
struct SubtreeRow {
    std::int32_t id = 0;
    // False when the stored ObjectID is no identifier the program can hold (id is then 0): the
    // row is known only by its engine row number.
    bool idHeld = true;
    QVariant masterId;  // Null in a damaged row
    QString type;
    QString name;
    QString container;
    QString filePath;
    QString label;
    QString volName;
    QString storeType;
    qint64 rowNumber = 0;  // the engine's rowid, to tell the row from one written in its place
};

// The rows directly in one container of a Subtree, in the order of their identifiers. Each row
// is held once, by the subtree: a container's rows are only their places among its rows.
class SubtreeChildren {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SubtreeRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const SubtreeRow*;
        using reference = const SubtreeRow&;

        iterator() = default;
        iterator(const std::vector<SubtreeRow>* rows, const std::uint32_t* at)
            : rows_(rows), at_(at) {}
        reference operator*() const { return (*rows_)[*at_]; }
        pointer operator->() const { return &(*rows_)[*at_]; }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        const std::vector<SubtreeRow>* rows_ = nullptr;
        const std::uint32_t* at_ = nullptr;
    };

    SubtreeChildren(const std::vector<SubtreeRow>& rows, const std::vector<std::uint32_t>& places)
        : rows_(&rows), places_(&places) {}
    iterator begin() const { return {rows_, places_->data()}; }
    iterator end() const { return {rows_, places_->data() + places_->size()}; }
    bool empty() const { return places_->empty(); }
    size_t size() const { return places_->size(); }

  private:
    const std::vector<SubtreeRow>* rows_;
    const std::vector<std::uint32_t>* places_;
};

// Everything beneath one container key, read in one query by the literal prefix test, and
// grouped by the container each row lies in. Rows keep the order of their identifiers.
class Subtree {
  public:
    Subtree(engine::Database& db, const QString& containerKey);
    // The rows directly in the container `key`, compared as the catalogue compares texts.
    SubtreeChildren childrenOf(const QString& key) const;
    const std::vector<SubtreeRow>& rows() const { return rows_; }
    const QString& key() const { return key_; }

  private:
    QString key_;
    std::vector<SubtreeRow> rows_;
    // Places in rows_, by the folded key of the container the rows lie in.
    QHash<QString, std::vector<std::uint32_t>> byContainer_;
};

// True when the row is the one the entry was collected from, or the entry carries no row to
// compare: the same engine row number, type, name and container. Otherwise another program
// changed it, or deleted it and wrote another row under its identifier, since it was chosen.
bool IsAsSelected(const SubtreeRow& row, const SelectedObject& entry);

// The entries (those that carry a row to compare) whose rows are no longer as collected, as
// the entries stated them; set-based (see RowsChangedSince). Call it inside the action's write
// transaction.
std::vector<RowAsRead> EntriesChangedSince(engine::Database& db,
                                           const std::vector<SelectedObject>& entries);

// The columns of SubtreeRow in a query, and the row they make.
QString SubtreeColumns();
SubtreeRow SubtreeRowAt(const std::vector<QVariant>& values);
