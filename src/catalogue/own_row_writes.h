#pragma once

#include "catalogue/engine_database.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// What this program itself writes into the fields of an Object row while one of its windows
// holds that row open for editing, so that the window can tell the program's own writes (the
// status pass, which may run on a thread beside the window) from another program's when the
// row it read has changed. Only rows being watched are kept, and only for as long as they are.

// True when the two values are the same once stored: a date as its stored text, a missing value
// (Null, a null text, an invalid date) as none.
bool SameStoredValue(const QVariant& a, const QVariant& b);

// Tells the watches of the row bearing `objectId` in the catalogue at `path` what this program
// wrote into its fields. Cheap while nothing is watched; safe from any thread.
void NoteOwnRowWrite(const QString& path, std::int32_t objectId, const engine::FieldValues& fields);

// Watches the row bearing `objectId` from its construction on; begun before the row is read, so
// that no write after the reading goes unseen.
class OwnRowWatch {
  public:
    OwnRowWatch(QString path, std::int32_t objectId);
    ~OwnRowWatch();
    OwnRowWatch(const OwnRowWatch&) = delete;
    OwnRowWatch& operator=(const OwnRowWatch&) = delete;

    // True when the last value this program wrote into `field` of the row while watched is
    // `value`: the field holds it by this program's own write.
    bool lastWrote(const QString& field, const QVariant& value) const;

  private:
    QString path_;
    std::int32_t objectId_;
};
