#pragma once

#include "catalogue/engine_database.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// One web link as the links page of the Register dialog holds it.
struct LinkEntry {
    QString name;
    QString url;
    QString location;  // the container path to register in
    QDateTime registeredOn;
    QString keywords;
    QString description;
    bool quickLink = false;
};

// The Object row of a new link with identifier `id`: its own master, "No" in the four state
// flags, empty volume name and label, the registration time in all three dates. Favourite is
// left unset; it is set after the insert for a QuickLink. Texts are stored as typed.
engine::FieldValues LinkRowValues(std::int32_t id, const LinkEntry& link);

// The FilePath of a row of any type in the container that holds this URL, letter case aside.
std::optional<QString> StoredUrlIn(engine::Database& db, const QString& container,
                                   const QString& url);
// The ObjectName of a row of any type in the container that bears this name.
std::optional<QString> StoredNameIn(engine::Database& db, const QString& container,
                                    const QString& name);

// Writes the link in one transaction: the location is checked and the identifier taken right
// before the insert, and a QuickLink gets its mark before the transaction ends, so a failure
// leaves nothing behind. Returns the new identifier, or 0 (nothing written) when the location
// is no longer in the catalogue.
std::int32_t AddLinkRow(engine::Database& db, const LinkEntry& link);
