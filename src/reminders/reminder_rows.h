#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {
class Database;
class RowSet;
class Statement;
}  // namespace engine

// What the Reminders and To Do windows read of the Object table. Engine failures reach the
// caller as engine::DbError.

// Visits the rows of type `subType` that may be current at `now`, by their end dates, straight
// from the statement: ObjectID, MasterID, ObjectName as shown, FilePath, ObjDate1 and ObjDate2
// as stored texts, rowid, in that order. The texts only narrow the rows down: the moments the
// clock comes to their dates decide. A reminder is listed while it has begun and not ended; a
// to-do while it has begun and is not completed (`completed` is that status's text).
void ForEachCurrentReminderRow(engine::Database& db, const QString& subType, const QDateTime& now,
                               const std::function<void(const engine::Statement&)>& visit);
void ForEachCurrentToDoRow(engine::Database& db, const QString& subType, const QDateTime& now,
                           const QString& completed,
                           const std::function<void(const engine::Statement&)>& visit);

// The row a window shows in its boxes: ObjDate1, ObjDate2, Description (as far as the box
// shows it) and FilePath by name, then the row as read from column kShownReminderRowAsRead.
constexpr std::size_t kShownReminderRowAsRead = 4;
engine::RowSet ReadShownReminderRow(engine::Database& db, std::int32_t objectId);
