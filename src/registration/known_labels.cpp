#include "registration/known_labels.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_schema.h"
#include "session/shared_connection.h"

namespace {

// The distinct labels of the table's rows for the volume name, in the order their first row
// was written; labels that differ only in letter case, in any alphabet, count as one.
QStringList labelsOf(engine::Database& db, const QString& table, const QString& volumeName) {
    const QString match = volumeName.contains(QLatin1Char('*'))
                              ? QStringLiteral("like_pattern(VolName, ?) = 1")
                              : QStringLiteral("VolName = ?");
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT Label, min(rowid) AS firstRow FROM %1 WHERE %2 GROUP BY "
                       "fold_text(Label) ORDER BY firstRow")
            .arg(engine::QuoteIdentifier(table), match),
        {volumeName});
    QStringList labels;
    for (const auto& row : rows.rows())
        labels << (row[0].isNull() ? QString() : row[0].toString());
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
