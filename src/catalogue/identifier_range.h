#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace engine {
class Database;
}

// An identifier column holding a value that the program cannot hold: a whole number past
// 32 bits, or no whole number at all. Such a value could only be written by another tool with
// the checks turned off; read at 32 bits it would name another row.
struct UnholdableIdentifier {
    QString table;
    QString field;
    QVariant value;
};

// Looks at the smallest and the largest value of every identifier column (Object's ObjectID
// and MasterID, Annotation's ObjectID and AnnoID, Migration's ObjectID), each read from its
// index where the file has one. A table the file lacks is passed over; an engine error (a
// damaged page among them) is thrown on.
std::optional<UnholdableIdentifier> FindUnholdableIdentifier(engine::Database& db);

// What the user is told when the catalogue at `path` is not opened for it.
QString UnholdableIdentifierText(const QString& path, const UnholdableIdentifier& found);
