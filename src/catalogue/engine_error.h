#pragma once

#include <QString>

#include <exception>

struct sqlite3;

namespace engine {

// Error numbers of the catalogue engine. The numbers follow the classic desktop database engine
// where the program's procedures test them, so messages read the way users know them.
namespace errc {
constexpr int Unreadable = 3343;       // the file's format cannot be read (damaged or not ours)
constexpr int FileNotFound = 3024;     // no file of that name
constexpr int FileExists = 3204;       // creating over an existing file
constexpr int TableExists = 3010;      // appending a table under a name already used
constexpr int FieldExists = 3191;      // appending a field under a name already used
constexpr int NoSuchTable = 3078;      // a table that the query names does not exist
constexpr int NoSuchField = 3265;      // a field name that is not in the row set
constexpr int DuplicateKey = 3022;     // a unique index refuses the value
constexpr int ZeroLength = 3315;       // a field that does not allow the empty text
constexpr int TooLong = 3163;          // a text longer than its field
constexpr int NullKey = 3058;          // a primary key field without a value
constexpr int OutOfRange = 3349;       // a number outside the field's range
constexpr int TypeMismatch = 3464;     // a value of another kind than the field
constexpr int NoCurrentRecord = 3021;  // moving past the end of a row set
constexpr int Locked = 3260;           // the file is locked by another user
constexpr int ReadOnly = 3051;         // the file cannot be opened for writing
constexpr int DiskFull = 3026;         // the disk being written has no space left
constexpr int RepairFailed = 3049;     // nothing could be salvaged from a damaged file
constexpr int NotOpen = 3420;          // the database has been closed
constexpr int General = 3000;          // any other failure of the engine
}  // namespace errc

// A failure of the engine: what the error boxes show.
class DbError : public std::exception {
  public:
    DbError(int number, QString description, QString source = QStringLiteral("Engine.Database"));

    int number() const { return number_; }
    // The engine's own result code behind the failure (SQLite's, extended), 0 where none.
    int engineCode() const { return engineCode_; }
    void setEngineCode(int code) { engineCode_ = code; }
    // The file could not be read or written at all (a medium pulled, a disk failing): the
    // connection's hold on it is gone, and it is worth opening again.
    bool lostTheFile() const;
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    int number_;
    int engineCode_ = 0;
    QString description_;
    QString source_;
    QByteArray what_;
};

// Turns the last failure of an SQLite call into a DbError with our number and wording. `path` is
// the file being opened where the handle cannot tell it (a failed open).
DbError ErrorFromSqlite(sqlite3* db, int rc, const QString& source, const QString& path = {});

// The words for a write that met a full disk where the disk is the catalogue's own, without a
// closing full stop, so that what was kept and what to do can follow.
QString CatalogueDiskFullText();

// What a write that breaks a text field's rule is refused with. Code that checks a row before
// writing it refuses it with the same number and words.
DbError ZeroLengthError(const QString& field,
                        const QString& source = QStringLiteral("Engine.Database"));
DbError TooLongError(const QString& field,
                     const QString& source = QStringLiteral("Engine.Database"));

}  // namespace engine
