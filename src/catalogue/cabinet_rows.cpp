#include "catalogue/cabinet_rows.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"

namespace {

// Container keys compare without regard to the case of ASCII letters (and only of those), as
// the engine's NOCASE collation does.
QString foldedKey(QString key) {
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

}  // namespace

CabinetRows CabinetRows::Read(engine::Database& db) {
    CabinetRows read;
    // A cabinet's own key holds one backslash, its last character; the keys of the containers
    // beneath it hold more.
    db.forEachRow(QStringLiteral("SELECT ObjectContainer, rowid FROM Object NOT INDEXED WHERE "
                                 "ObjectContainer <> '' AND instr(ObjectContainer, '\\') = "
                                 "length(ObjectContainer)"),
                  {}, [&](const engine::Statement& row) {
                      read.rows_[foldedKey(row.text(0))].push_back(row.integer(1));
                  });
    return read;
}

const std::vector<qint64>* CabinetRows::find(const QString& cabinetKey) const {
    const auto found = rows_.constFind(foldedKey(cabinetKey));
    return found == rows_.constEnd() ? nullptr : &*found;
}
