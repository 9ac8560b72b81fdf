#pragma once

#include <QString>

struct AppState;

// The catalogue file's procedures. The object holds no state between calls.
class dbclass {
  public:
    explicit dbclass(AppState& state) : state_(state) {}

    // Makes a new, empty catalogue file at dbpath1 with its tables, password and version tag.
    // The file is built under a temporary name beside dbpath1 and takes that name only when it
    // is complete; on the first error the half-built file is removed and the error shown once.
    void createDB(const QString& dbpath1);

    // Opens dbPath through the shared connection and brings its schema up to date. False when
    // no database could be had for it. Errors before the Custom table is appended reach the
    // caller as engine::DbError.
    bool ValidateDbVersion(const QString& dbPath, const QString& dbPassword,
                           const QString& VersionNo);

  private:
    AppState& state_;
};
