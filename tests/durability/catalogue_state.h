#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace engine {
class Database;
}

namespace durability {

// The moment every program of these harnesses takes for "now", so that one operation run twice
// on the same file writes the same rows.
QDateTime FixedNow();

// The login name and password of the generated catalogues.
inline const QString kLoginName = QStringLiteral("ann");
inline const QString kLoginPassword = QStringLiteral("old-secret");

// Rows of the generated catalogue: cabinets Cab1 to Cab4; Cab1\Big\ holds a subtree of 2,000
// rows (20 folders of 99 items); the rest are items of every kind in folders of Cab2 and Cab3,
// among them overdue reminders and to-dos, copies of items in other folders, and the
// Annotation and Migration rows of some masters. Cab3\Files\ is empty: files are registered
// there. UserTab holds the login above.
constexpr int kGeneratedItems = 20000;
QString MakeGeneratedCatalogue(const QString& path);

// What a catalogue file holds, read as the program opens it.
struct CatalogueState {
    bool opened = false;
    QStringList faults;  // integrity, broken containers, lost masters, orphan rows, boxes asked
    int objectRows = -1;
    int maxObjectId = 0;
    QByteArray digest;        // every row of every table, identifiers included
    QByteArray idFreeDigest;  // the same with ObjectID, MasterID and AnnoID left out
};

// Opens the file through the shared connection, declining any repair, and checks it:
// PRAGMA integrity_check, every ObjectContainer leads to existing containers, every family has
// its master, no Annotation or Migration row lacks its item. The digests are taken only when
// it opened.
CatalogueState ReadCatalogue(const QString& path);

// The digest of the Object rows with ObjectID up to `lastId`, identifiers included.
QByteArray ObjectDigestUpTo(const QString& path, int lastId);

// What a reader of the catalogue sees of the operations at a glance: the number of rows, of
// QuickLinks, of reminders per status, and the stored logins, as one text.
QString SummaryOf(engine::Database& db);
QString SummaryOfFile(const QString& path);

// The bytes of a file, hashed; empty when there is no file.
QByteArray FileHash(const QString& path);

// Copies a file, replacing the target.
void CopyFile(const QString& from, const QString& to);

}  // namespace durability
