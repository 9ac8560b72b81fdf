/*
 * Groups the row numbers of every row whose container is a cabinet under that cabinet's folded
 * key, in one unindexed pass over Object. Both the stored keys and the keys given to find are
 * folded with CollationFolded, so lookups ignore letter case.
 */
#include "catalogue/cabinet_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_pattern.h"
#include "catalogue/engine_statement.h"

CabinetRows CabinetRows::Read(engine::Database& db) {
    CabinetRows read;
    // The keys that IsCabinetKey takes.
    db.forEachRow(QStringLiteral("SELECT ObjectContainer, rowid FROM Object NOT INDEXED WHERE "
                                 "ObjectContainer <> '' AND instr(ObjectContainer, '\\') = "
                                 "length(ObjectContainer)"),
                  {}, [&](const engine::Statement& row) {
                      read.rows_[engine::CollationFolded(row.text(0))].push_back(row.integer(1));
                  });
    return read;
}

bool CabinetRows::IsCabinetKey(const QString& key) {
    // "Box\" passes this check, while "Box\Sub\" fails because its first backslash is not its
    // last, and "" fails.
    return !key.isEmpty() && key.indexOf(QLatin1Char('\\')) == key.size() - 1;
}

const std::vector<qint64>* CabinetRows::find(const QString& cabinetKey) const {
    const auto found = rows_.constFind(engine::CollationFolded(cabinetKey));
    return found == rows_.constEnd() ? nullptr : &*found;
}
