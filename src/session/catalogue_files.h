#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

struct AppState;

// The catalogue file's procedures. The object holds no state between calls.
class CatalogueFiles {
  public:
    explicit CatalogueFiles(AppState& state) : state_(state) {}

    // Makes a new, empty catalogue file at dbpath1 with its tables, password and version tag.
    // The file is built under a temporary name beside dbpath1 and takes that name only when it
    // is complete; on the first error the half-built file is removed and the error shown once.
    // True when the new file was made and passed the version check. False after a failure that
    // has been shown; when the file could not be built, what was at dbpath1 is left as it was.
    bool createDB(const QString& dbpath1);
    // Makes the same file without touching the shared connection or the current catalogue: it
    // is checked on a connection of its own before it takes its name. When dbpath1 is the
    // current catalogue's file, `releaseTarget` runs first, once the new file is complete, to
    // let go of the old one. True when the file was made; a failure has been shown, and what
    // was at dbpath1 is left as it was.
    bool createDBAside(const QString& dbpath1, const std::function<void()>& releaseTarget);

    // Opens dbPath through the shared connection and brings its schema up to date. False when
    // no database could be had for it. Errors reach the caller as engine::DbError, all but
    // the refusal of a Custom table that the file has already.
    bool ValidateDbVersion(const QString& dbPath, const QString& dbPassword,
                           const QString& VersionNo);

    // Finds or adds the cabinet (Parent 0) or the folder under Parent named Name; its ObjectID,
    // 0 on failure (shown in a box).
    std::int32_t CreateContainer(const QString& dbPath, std::int32_t Parent, const QString& Name,
                                 const QString& Description, const QString& Keywords);
    // The next free ObjectID, 0 without a connection.
    std::int32_t autoCabID(const QString& dbPath);
    // Adds a memo item under Parent. Always 0. Engine errors reach the caller.
    std::int32_t CreateMiscObject(const QString& dbPath, std::int32_t Parent, const QString& Name,
                                  const QString& Description, const QString& Keywords,
                                  const QString& MiscObjType, const QDateTime& Date1,
                                  const QDateTime& Date2, std::int32_t RescheduleValue,
                                  const QString& PlaceAt);
    // The ObjectID of the first row with the name and type (and sub-type and container when
    // given), 0 when there is none. Engine errors reach the caller.
    std::int32_t LocateObjectByNameAndType(const QString& dbPath, const QString& Name,
                                           const QString& objType, const QString& objSubType,
                                           const QString& objParentContainer);
    // Deletes one Object row and nothing else. Engine errors reach the caller.
    void RemoveRecord(const QString& dbPath, std::int32_t objectID);

  private:
    AppState& state_;
};
