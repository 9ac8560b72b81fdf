#pragma once

#include "catalogue/engine_database.h"

#include <QDateTime>
#include <QString>

// What the repair of a catalogue kept, and how many cabinet and folder rows it made again.
struct CatalogueRepairReport {
    engine::RepairReport kept;
    int containersMade = 0;
    // Rows of UserTab, which holds the login, could not all be read, and the repaired file
    // asks for no login: the catalogue now opens without the login it may have had.
    bool loginLost = false;
};

// Repairs a damaged catalogue file in place (the engine's salvage, the original kept beside
// it), as a catalogue: the repaired file holds every table, field and index of the catalogue's
// schema, those lost made again (empty where nothing of them could be read); a repair that
// keeps no row of the Object table, which holds every cabinet, folder and item, when that
// table could not be read to its end fails and leaves the file as it was; and items whose
// cabinet or folder rows were lost are made reachable again by making those rows anew.
CatalogueRepairReport RepairCatalogue(const QString& path, const QString& password,
                                      const QDateTime& now);

// Makes a row for every cabinet and folder that rows of the catalogue lie in (by their
// ObjectContainer) but that has no row of its own, with the folders above it that are missing
// too. Returns the number of rows made; the caller holds the transaction.
int RecreateLostContainers(engine::Database& db, const QDateTime& now);
