#pragma once

#include "catalogue/engine_database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One memo item as the memo page of the Register dialog holds it.
struct MemoEntry {
    QString type;  // a memo kind: "Notes", "ToDo", "Reminder", "PaperDocs", "MiscItems"
    QString name;
    QString location;  // the container path to register in
    QString place;     // where a note, paper document or miscellaneous item is kept
    int repeatCode = 0;
    QDateTime first;
    QDateTime second;
    QString keywords;
    QString description;
    QDateTime registeredOn;
};

// True for the kinds that carry a status and a repeat rule instead of a place.
bool IsScheduledMemo(const QString& type);

// The Object row of a new memo item with identifier `id`: its own master, "No" in the four
// state flags, empty arguments, volume name and label, the registration time in Modified and
// LastAccessed. A to-do or reminder gets its repeat code in Status and the empty status in
// FilePath; the other kinds get their place in FilePath.
engine::FieldValues MemoRowValues(std::int32_t id, const MemoEntry& memo);

// The ObjectName of a memo item of any kind in the container that bears this name.
std::optional<QString> StoredMemoNameIn(engine::Database& db, const QString& container,
                                        const QString& name);

// Writes the item in one transaction, checking the location and taking the identifier right
// before the insert. Returns the new identifier, or 0 (nothing written) when the location is
// no longer in the catalogue.
std::int32_t AddMemoRow(engine::Database& db, const MemoEntry& memo);

// The places used by memo items of one kind, each once whatever its letter case, in ascending
// order; a row without a place adds nothing, an empty place adds an empty entry.
QStringList PlacesOf(engine::Database& db, const QString& type);
