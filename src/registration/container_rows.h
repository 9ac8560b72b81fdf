#pragma once

#include "catalogue/engine_database.h"

#include <QDate>
#include <QString>

#include <cstdint>

// Cabinet and folder rows as the New dialog writes them, and the checks made before one is
// written. Nothing here shows anything: engine failures reach the caller as engine::DbError.

// The longest container path that ObjectContainer can hold.
constexpr int kContainerPathLimit = 255;

// A container's name separates nothing: the backslash ends a level of a container path, so a
// cabinet "A\B" would take the path of folder B in cabinet A. A name that is blank once its
// surrounding blanks are trimmed names nothing.
bool IsUsableContainerName(const QString& name);

// What the New dialog's cabinet and folder pages say of a name before the catalogue is asked:
// the refusal of an unusable name, or of one whose path inside the container keyed `parentKey`
// ("" for a cabinet) would be longer than ObjectContainer holds; "" for a name that may be
// added there.
QString NewContainerNameRefusal(const QString& parentKey, const QString& name);
// The refusal of a name that a cabinet, or a folder in the same place, already has.
QString ContainerNameTakenText(const QString& name);

// What the user typed for a new cabinet or folder.
struct ContainerEntry {
    QString name;
    QString description;
    QString keywords;
    QString creator;
    QDate registeredOn;  // the day shown in the dialog's date box
};

// The field values of a new cabinet row, and of a new folder row inside `location`.
engine::FieldValues CabinetRow(std::int32_t objectId, const ContainerEntry& entry);
engine::FieldValues FolderRow(std::int32_t objectId, const QString& location,
                              const ContainerEntry& entry);

// A cabinet of this name exists (letter case ignored).
bool CabinetNameTaken(engine::Database& db, const QString& name);
// A folder of this name exists directly inside the container keyed `location`.
bool FolderNameTaken(engine::Database& db, const QString& location, const QString& name);

// Whether the catalogue has any cabinet, and the key of the most recently made one ("" when
// there is none).
bool HasCabinets(engine::Database& db);
QString LastCabinetKey(engine::Database& db);

// Whether the catalogue has any Object row at all.
bool HasObjectRows(engine::Database& db);

// Writes a new cabinet or folder row in one transaction, its ObjectID (and MasterID) taken as
// the largest plus one right before the insert. Returns that ObjectID. A folder is written only
// while the row of its container `location` is there, as seen inside that transaction (another
// program may have deleted it since it was chosen); without it nothing is written and 0 is
// returned.
std::int32_t AddCabinetRow(engine::Database& db, const ContainerEntry& entry);
std::int32_t AddFolderRow(engine::Database& db, const QString& location,
                          const ContainerEntry& entry);
