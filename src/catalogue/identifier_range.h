#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace engine {
class Database;
}

// An identifier column holding a value that the program cannot hold: a whole number past
// 32 bits, or no whole number at all (a fraction, a text, a blob); or a value that the
// catalogue keeps unique held by two rows. Such a value could only be written by another tool
// with the checks turned off: read at 32 bits it would name another row, and an action on one
// of two rows that share an identifier would reach both.
struct UnholdableIdentifier {
    QString table;
    QString field;   // the fields of a unique index over several, joined by ", "
    QVariant value;  // as the user is shown it (see StoredValueText)
    bool twice = false;
};

// Looks for a value that is not a 32-bit whole number in every identifier column (Object's
// ObjectID and MasterID, Annotation's ObjectID and AnnoID, Migration's ObjectID), from the
// table's index of such rows where the file has it (see OddIdentifierRows), else in one pass
// over the table; and, where the file lacks a unique index that its schema declares, for two
// rows that share its fields. A table the file lacks is passed over; an engine error (a
// damaged page among them) is thrown on. Nothing is written.
std::optional<UnholdableIdentifier> FindUnholdableIdentifier(engine::Database& db);

// The condition that holds for a row of `table` whose identifiers the program cannot hold;
// "" for a table without identifiers. The index of such rows is made with it, and a query
// is led to that index only when it asks for exactly this condition.
QString OddIdentifierRows(const QString& table);

// Whether the file keeps the rows of `table` apart by `fields`: it has a unique index over all
// its rows on exactly those fields, in any order and under any name (another tool names the
// declared ones otherwise).
bool KeepsRowsApart(engine::Database& db, const QString& table, const QStringList& fields);

// Whether `table` has every one of `fields` (a table another tool made may lack some; what the
// version check makes of such a file is its own).
bool HasFields(engine::Database& db, const QString& table, const QStringList& fields);

// What the user is told when the catalogue at `path` is not opened for it.
QString UnholdableIdentifierText(const QString& path, const UnholdableIdentifier& found);
