#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace testing_support {

// The pages each row of a table of a sound catalogue file lies on, from the table's b-tree as
// stored: the leaf page that holds its cell, then every overflow page its payload runs on to,
// in their order. By the row's engine row number.
using RowPageMap = std::map<qint64, std::vector<qint64>>;
RowPageMap RowPages(const QString& path, const QByteArray& passphrase, qint64 rootPage);

// The same for every table of the catalogue (its own tables, the engine's aside), by name.
std::map<QString, RowPageMap> RowPagesOfTables(const QString& path, const QString& password);

// Flips one bit of the byte at `offset` of the file.
void FlipByte(const QString& path, qint64 offset);

}  // namespace testing_support
