/*
 * Builds a large generated catalogue and reads back a catalogue's state for durability tests.
 * MakeGeneratedCatalogue fills a new catalogue in one transaction with cabinets, a big folder
 * subtree, copies, annotations, migration rows and one known login. ReadCatalogue opens a file
 * through GetDatabase while recording message boxes, then checks integrity and references. It also
 * hashes each table's rows into two digests, one leaving identifiers out, and collects every
 * problem in faults. The other helpers digest the object rows up to an identifier, summarise a few
 * counts, hash a file and copy one.
 */
#include "durability/catalogue_state.h"

#include "catalogue/db_password.h"
#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/engine_statement.h"
#include "catalogue/login_digest.h"
#include "catalogue/object_row.h"
#include "platform/services.h"
#include "session/app_state.h"
#include "session/shared_connection.h"
#include "support/fake_message_box.h"
#include "support/object_rows.h"
#include "support/temp_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace durability {

using testing_support::AddObjectRow;

// All generated dates are relative to this fixed moment, so two runs produce identical rows and
// digests.
QDateTime FixedNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(9, 30, 15));
}

namespace {

// Hands out consecutive ObjectIDs after lastId. items counts every row added, cabinets and folders
// included. masters holds the identifier of each row made by item(), for later rows to point at.
struct Generator {
    engine::Database& db;
    int lastId = 0;
    int items = 0;
    std::vector<int> masters;

    int add(const QString& type, const QString& name, const QVariant& container,
            engine::FieldValues more = {}) {
        // Every row is registered 400 days and modified 300 days before FixedNow.
        more.push_back({"RegisteredOn", FixedNow().addDays(-400)});
        more.push_back({"Modified", FixedNow().addDays(-300)});
        AddObjectRow(db, ++lastId, type, name, container, more);
        ++items;
        return lastId;
    }
    int folder(const QString& name, const QString& container) {
        return add(object_type::Folder, name, container);
    }
    // One item of a kind picked by `n`, in `container`.
    void item(int n, const QString& container) {
        const QString name = QStringLiteral("item %1").arg(n);
        int id = 0;
        // n % 6 picks the kind: 0 a file, 1 a link, 2 a notes memo, 3 a reminder, 4 a to-do, 5
        // paper documents.
        switch (n % 6) {
            case 0:
                id = add(object_type::ElectronicFiles, name + QStringLiteral(".txt"), container,
                         {{"FilePath", QStringLiteral("\\\\PC\\/data/%1.txt").arg(n)},
                          {"Status", 1},
                          {"Type", QStringLiteral("Text Document")}});
                break;
            case 1:
                id = add(object_type::InternetLinks, name, container,
                         {{"FilePath", QStringLiteral("https://example.org/%1").arg(n)},
                          {"Favourite", n % 12 == 1 ? QStringLiteral("Yes") : "No"}});
                break;
            case 2:
                id = add(object_type::Memo, name, container,
                         {{"Type", QStringLiteral("Notes")}, {"FilePath", "shelf"}});
                break;
            case 3:
            case 4: {
                // Reminders and to-dos, most of them overdue, some repeating.
                const bool reminder = n % 6 == 3;
                // n % 40 runs from 0 to 39, so the start lies 1 to 40 days before FixedNow.
                const QDateTime start = FixedNow().addDays(-(n % 40) - 1);
                // (n / 6) % 3 picks 16, 1 or 0. For example, n = 3 gives 0, so 16; n = 9 gives 1,
                // so 1; n = 15 gives 2, so 0.
                const int repeat = (n / 6) % 3 == 0 ? 16 : ((n / 6) % 3 == 1 ? 1 : 0);
                id = add(object_type::Memo, name, container,
                         {{"Type", reminder ? QStringLiteral("Reminder") : "ToDo"},
                          {"ObjDate1", start},
                          {"ObjDate2", start.addSecs(3600 * (n % 30 == 0 ? 2000 : 5))},
                          {"Status", repeat},
                          {"FilePath", reminder ? QStringLiteral("Active") : "Pending"}});
                break;
            }
            default:
                id = add(object_type::Memo, name, container,
                         {{"Type", QStringLiteral("PaperDocs")}, {"FilePath", "cupboard"}});
                break;
        }
        masters.push_back(id);
    }
};

}  // namespace

QString MakeGeneratedCatalogue(const QString& path) {
    testing_support::MakeCatalogue(path);
    auto db = engine::Database::open(path, DatabasePassword());
    Generator g{*db, 0, 0, {}};
    engine::Transaction transaction(*db);
    for (int c = 1; c <= 4; ++c)
        g.add(object_type::Cabinet, QStringLiteral("Cab%1").arg(c), QVariant());
    // The 2,000-row subtree that copy, move, delete and rename work on.
    g.folder("Big", "Cab1\\");
    // n keeps counting across both loops, so item names and kinds continue without repeating.
    int n = 0;
    // 20 folders of 99 items each, plus the folders and Big, make 2,001 rows. masters then holds
    // 1,980 identifiers, enough for every index used below.
    for (int f = 0; f < 20; ++f) {
        const QString folder = QStringLiteral("F%1").arg(f);
        g.folder(folder, "Cab1\\Big\\");
        for (int i = 0; i < 99; ++i)
            g.item(n++, QStringLiteral("Cab1\\Big\\%1\\").arg(folder));
    }
    g.folder("Files", "Cab3\\");
    // Copies of items of the subtree elsewhere, and rows hanging on masters.
    g.folder("Copies", "Cab4\\");
    // The largest index used is 499 * 3 = 1497, within the 1,980 masters.
    for (int i = 0; i < 500; ++i)
        g.add(object_type::Memo, QStringLiteral("copy %1").arg(i), "Cab4\\Copies\\",
              {{"MasterID", g.masters[size_t(i * 3)]}, {"Type", QStringLiteral("Notes")}});
    // Indexes run up to 1495, and AnnoIDs up to 300.
    for (int i = 0; i < 300; ++i)
        db->insert("Annotation", {{"ObjectID", g.masters[size_t(i * 5)]},
                                  {"AnnoID", i + 1},
                                  {"AnnoCreation", FixedNow().addDays(-10)},
                                  {"AnnoModification", FixedNow().addDays(-9)},
                                  {"Annotation", QStringLiteral("note %1").arg(i)}});
    for (int i = 0; i < 100; ++i)
        db->insert("Migration", {{"ObjectID", g.masters[size_t(i * 6)]},
                                 {"Source", QStringLiteral("/data/%1.txt").arg(i)},
                                 {"Destination", QStringLiteral("/archive/%1.txt").arg(i)},
                                 {"ArchMigDate", FixedNow().addDays(-20)},
                                 {"Storetype", "Fixed"},
                                 {"Attributes", "0"},
                                 {"Status", 4},
                                 {"Version", QString::number(i % 3)},
                                 {"Type", "A"}});
    // The rest in folders of Cab2 and Cab3, up to the number of items.
    for (int f = 0; g.items < kGeneratedItems; ++f) {
        // Odd folder numbers go to Cab3 and even ones to Cab2.
        const QString parent = f % 2 ? QStringLiteral("Cab3\\") : QStringLiteral("Cab2\\");
        const QString folder = QStringLiteral("D%1").arg(f);
        g.folder(folder, parent);
        // The count stops midway through a folder once items, which also counts folder rows,
        // reaches kGeneratedItems.
        for (int i = 0; i < 199 && g.items < kGeneratedItems; ++i)
            g.item(n++, parent + folder + QLatin1Char('\\'));
    }
    // Whatever login rows the new catalogue holds are replaced by the one known login, stored as
    // its digest.
    db->execute("DELETE FROM UserTab");
    db->insert("UserTab",
               {{"LoginName", kLoginName}, {"LoginPassword", DigestLoginPassword(kLoginPassword)}});
    transaction.commit();
    // Closed after the commit so the connection no longer holds the file when callers open or copy
    // it.
    db->close();
    return path;
}

namespace {

// Two SHA-256 hex digests of the same rows.
struct Digests {
    QByteArray full;
    QByteArray idFree;  // ObjectID, MasterID and AnnoID left out
};

// Rows hashed in sorted order: a copy made by another route (an export) keeps the rows but
// not necessarily their order in the file. One pass gives both digests. Each value is hashed
// as it is stored (its storage class and its text), so two states differ in a digest whenever
// a stored value differs, and no date is turned into a local time for it.
Digests digestsOf(engine::Database& db, const QString& sql, const QVariantList& params = {}) {
    // These are left out of idFree, so a copy that renumbers its rows can still match on content.
    static const QSet<QString> identifiers{"ObjectID", "MasterID", "AnnoID"};
    QCryptographicHash full(QCryptographicHash::Sha256);
    QCryptographicHash idFree(QCryptographicHash::Sha256);
    // A query with a parameter is read as limited to Object. The loop breaks after the first
    // table, which is Object.
    const bool objectRowsOnly = sql.contains(QLatin1Char('?'));
    static const char* const tables[] = {"Object", "Migration", "UserTab", "Annotation", "Custom"};
    for (const char* table : tables) {
        // The fields' names, read apart so that a table without rows still gives them.
        const QStringList names =
            db.openRecordset(
                  QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QString::fromLatin1(table)))
                .fieldNames();
        // Indexed by column. This lines up with the rows only because both queries select every
        // column with SELECT *.
        std::vector<bool> isIdentifier;
        for (const QString& name : names)
            isIdentifier.push_back(identifiers.contains(name));
        std::vector<QByteArray> withIds, withoutIds;
        db.forEachRow(
            sql.arg(QString::fromLatin1(table)), params, [&](const engine::Statement& row) {
                sqlite3_stmt* const stmt = row.handle();
                const int columns = row.columnCount();
                QByteArray text, rest;
                for (int i = 0; i < columns; ++i) {
                    // The type is read before the text, since asking SQLite for text may convert
                    // the value and change what sqlite3_column_type reports.
                    const int storage = sqlite3_column_type(stmt, i);
                    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    // The storage class prefix makes integer 7 and text '7' hash differently.
                    QByteArray field = QByteArray::number(storage) + ':';
                    field.append(value, sqlite3_column_bytes(stmt, i));
                    // The unit separator ends each field, so a boundary between neighbouring
                    // values cannot shift without changing the hash.
                    field += '\x1f';
                    text += field;
                    if (!isIdentifier[size_t(i)])
                        rest += field;
                }
                withIds.push_back(std::move(text));
                withoutIds.push_back(std::move(rest));
            });
        // Sorting makes each digest independent of the order rows have in the file.
        std::sort(withIds.begin(), withIds.end());
        std::sort(withoutIds.begin(), withoutIds.end());
        // The table name and column names go into both digests, so a schema change shows up even
        // in an empty table.
        const QByteArray heading = QByteArray(table) + '\n' + names.join(',').toUtf8() + '\n';
        full.addData(heading);
        idFree.addData(heading);
        for (const QByteArray& text : withIds)
            full.addData(text + '\n');
        for (const QByteArray& text : withoutIds)
            idFree.addData(text + '\n');
        if (objectRowsOnly)
            break;
    }
    return {full.result().toHex(), idFree.result().toHex()};
}

// Boxes shown while a file is checked are faults: a sound catalogue opens without a word.
class RecordingBoxes {
  public:
    // Every box is answered with Cancel and its text recorded. The destructor removes the fake
    // from the services again.
    RecordingBoxes() : boxes_(std::make_shared<testing_support::FakeMessageBox>()) {
        boxes_->answer(platform::MsgAnswer::Cancel);
        platform::CurrentServices().setMessageBox(boxes_);
    }
    ~RecordingBoxes() { platform::CurrentServices().setMessageBox(nullptr); }
    QStringList texts() const { return boxes_->texts(); }

  private:
    std::shared_ptr<testing_support::FakeMessageBox> boxes_;
};

void checkRows(engine::Database& db, CatalogueState& state) {
    // A sound file yields the single text "ok". Anything else is recorded as a fault.
    const QString integrity = db.scalar("PRAGMA integrity_check").toString();
    if (integrity != QLatin1String("ok"))
        state.faults << QStringLiteral("integrity_check: ") + integrity;

    const engine::RowSet rows = db.openRecordset(
        "SELECT ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer FROM Object");
    QSet<QString> containers;
    QSet<int> ids;
    for (const auto& row : rows.rows()) {
        ids.insert(row[0].toInt());
        const QString type = row[2].toString();
        // The path of every cabinet and folder, lower-cased so containers match regardless of
        // case.
        if (type == object_type::Cabinet || type == object_type::Folder)
            containers.insert(
                ContainerPathOf(type, row[3].toString(), row[4].toString()).toLower());
    }
    int broken = 0, orphans = 0;
    for (const auto& row : rows.rows()) {
        const bool cabinet = row[2].toString() == object_type::Cabinet;
        const QString container = row[4].toString();
        // A cabinet must have an empty container. Every other row must name an existing cabinet or
        // folder.
        if (cabinet ? !container.isEmpty() : !containers.contains(container.toLower()))
            ++broken;
        // Rows that are their own master pass, since their MasterID is among the ids.
        if (!ids.contains(row[1].toInt()))
            ++orphans;
    }
    if (broken)
        state.faults << QStringLiteral("%1 rows whose container is missing").arg(broken);
    if (orphans)
        state.faults << QStringLiteral("%1 rows whose master is missing").arg(orphans);
    for (const char* table : {"Annotation", "Migration"}) {
        // Counts the rows of each table whose ObjectID has no Object row.
        const int lost = db.scalar(QStringLiteral("SELECT count(*) FROM %1 r WHERE NOT EXISTS "
                                                  "(SELECT 1 FROM Object o WHERE o.ObjectID = "
                                                  "r.ObjectID)")
                                       .arg(QString::fromLatin1(table)))
                             .toInt();
        if (lost)
            state.faults << QStringLiteral("%1 %2 rows without their item").arg(lost).arg(table);
    }
    state.objectRows = int(rows.recordCount());
    // The largest ObjectID, or 0 for an empty table.
    state.maxObjectId = ids.isEmpty() ? 0 : *std::max_element(ids.begin(), ids.end());
}

}  // namespace

// Opens the file the same way the program does, through GetDatabase with a fresh AppState. Read
// errors, boxes shown and a failure to open all become faults, so an empty faults list means a
// sound catalogue.
CatalogueState ReadCatalogue(const QString& path) {
    CatalogueState state;
    RecordingBoxes boxes;
    AppState app;
    try {
        engine::Database* db = GetDatabase(app, path);
        if (db) {
            state.opened = true;
            checkRows(*db, state);
            const Digests digests = digestsOf(*db, "SELECT * FROM %1");
            state.digest = digests.full;
            state.idFreeDigest = digests.idFree;
        }
    } catch (const engine::DbError& error) {
        state.faults << QStringLiteral("read: ") + error.description();
    }
    for (const QString& text : boxes.texts())
        state.faults << QStringLiteral("box: ") + text;
    if (!state.opened)
        state.faults << QStringLiteral("did not open");
    // Closes the connection held in app before returning, so the file is released.
    app.CurrentDb.close();
    return state;
}

QByteArray ObjectDigestUpTo(const QString& path, int lastId) {
    auto db = engine::Database::open(path, DatabasePassword());
    // The "?" limits the digest to Object rows whose ObjectID is at most lastId.
    return digestsOf(*db, "SELECT * FROM %1 WHERE ObjectID <= ?", {lastId}).full;
}

QString SummaryOf(engine::Database& db) {
    // One row of four values: the number of objects, the number of favourites, the reminder counts
    // for each FilePath in sorted order, and the login name and password pairs.
    const engine::RowSet rows = db.openRecordset(
        "SELECT (SELECT count(*) FROM Object), (SELECT count(*) FROM Object WHERE Favourite = "
        "'Yes'), (SELECT group_concat(FilePath || ':' || n) FROM (SELECT FilePath, count(*) AS n "
        "FROM Object WHERE Type = 'Reminder' GROUP BY FilePath ORDER BY FilePath)), (SELECT "
        "group_concat(LoginName || ':' || LoginPassword) FROM UserTab)");
    QStringList parts;
    for (int i = 0; i < rows.fieldCount(); ++i)
        parts << rows.value(i).toString();
    // The four values are joined with single blanks; a NULL value contributes empty text.
    return parts.join(QLatin1Char(' '));
}

QString SummaryOfFile(const QString& path) {
    auto db = engine::Database::open(path, DatabasePassword());
    return SummaryOf(*db);
}

QByteArray FileHash(const QString& path) {
    QFile file(path);
    // An unreadable or missing file yields an empty hash.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

void CopyFile(const QString& from, const QString& to) {
    // The target is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
}

}  // namespace durability
