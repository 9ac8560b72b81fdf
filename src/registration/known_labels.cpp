#include "registration/known_labels.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/engine_schema.h"
#include "session/shared_connection.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Steps along the table's index of labelled rows by volume name and label. Each step finds
// the next distinct value from the one before it, so that the cost is that of the volumes and
// labels there are, not of the rows that carry them; values that differ only in the case of
// ASCII letters are passed over together, as the index compares them, and the caller folds
// the rest.
class LabelSteps {
  public:
    LabelSteps(engine::Database& db, const QString& table)
        : db_(db), table_(engine::QuoteIdentifier(table)) {}

    // The volume names that have labelled rows, each once.
    QStringList volumes() {
        const QString step = QStringLiteral(
                                 "SELECT VolName FROM %1 WHERE Label <> '' AND VolName %2 ORDER BY "
                                 "VolName LIMIT 1")
                                 .arg(table_);
        QStringList found;
        QVariant volume = db_.scalar(step.arg(QStringLiteral(">= ''")));
        while (volume.isValid()) {
            found << volume.toString();
            volume = after(step, {}, found.last());
        }
        return found;
    }

    // The labels of one volume name, each with the first row that carries it.
    void labelsOf(const QString& volume, std::map<QString, std::pair<qint64, QString>>& first) {
        const QString step = QStringLiteral(
                                 "SELECT Label, rowid FROM %1 WHERE VolName = ? AND Label <> '' "
                                 "AND Label %2 ORDER BY Label, rowid LIMIT 1")
                                 .arg(table_);
        engine::RowSet row = db_.openRecordset(step.arg(QStringLiteral("> ''")), {volume});
        while (row.recordCount() > 0) {
            const QString label = row.rows().front()[0].toString();
            const qint64 rowid = row.rows().front()[1].toLongLong();
            auto [it, added] = first.try_emplace(engine::FoldedText(label), rowid, label);
            if (!added && rowid < it->second.first)
                it->second = {rowid, label};
            row = db_.openRecordset(step.arg(QStringLiteral("> ?")), {volume, label});
        }
    }

  private:
    // The next value after `value` (the empty text bound as itself, never as a missing value).
    QVariant after(const QString& step, QVariantList params, const QString& value) {
        if (value.isEmpty())
            return db_.scalar(step.arg(QStringLiteral("> ''")), params);
        params << value;
        return db_.scalar(step.arg(QStringLiteral("> ?")), params);
    }

    engine::Database& db_;
    QString table_;
};

// The distinct labels of the table's rows for the volume name, in the order their first row
// was written; labels that differ only in letter case, in any alphabet, count as one.
// Empty and missing labels are left out, as the caller would skip them.
QStringList labelsOf(engine::Database& db, const QString& table, const QString& volumeName) {
    LabelSteps steps(db, table);
    QStringList volumes;
    if (volumeName.contains(QLatin1Char('*'))) {
        const engine::Pattern pattern = engine::Pattern::fromText(volumeName);
        for (const QString& volume : steps.volumes()) {
            if (pattern.matches(volume))
                volumes << volume;
        }
    } else {
        volumes << volumeName;
    }
    std::map<QString, std::pair<qint64, QString>> first;  // by label key: first row, label
    for (const QString& volume : volumes)
        steps.labelsOf(volume, first);
    std::vector<std::pair<qint64, QString>> ordered;
    ordered.reserve(first.size());
    for (const auto& [key, entry] : first)
        ordered.push_back(entry);
    std::sort(ordered.begin(), ordered.end());
    QStringList labels;
    for (const auto& entry : ordered)
        labels << entry.second;
    return labels;
}

}  // namespace

std::optional<QStringList> GetDistinctLabels(AppState& state, const QString& catalogPath,
                                             QString& volumeName, const QStringList& tables) {
    if (catalogPath.isEmpty())
        return std::nullopt;
    engine::Database* db = GetDatabase(state, catalogPath);
    if (!db)
        return QStringList();
    QStringList known;
    for (const QString& table : tables) {
        QStringList labels = labelsOf(*db, table, volumeName);
        if (volumeName.isEmpty() && labels.isEmpty()) {
            volumeName = QStringLiteral("*");
            labels = labelsOf(*db, table, volumeName);
        }
        for (const QString& label : labels) {
            // A label kept with blanks around it is the same label as without them.
            const QString trimmed = label.trimmed();
            if (trimmed.isEmpty() || known.contains(trimmed))
                continue;
            known << trimmed;
        }
    }
    return known;
}
