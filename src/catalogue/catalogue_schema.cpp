#include "catalogue/catalogue_schema.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_error.h"
#include "catalogue/identifier_range.h"

#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using engine::FieldDef;
using engine::FieldKind;
using engine::IndexDef;
using engine::TableDef;

namespace {

FieldDef text(const char* name, int size, std::optional<bool> zeroLength) {
    return FieldDef{QString::fromLatin1(name), FieldKind::Text, size, zeroLength};
}
FieldDef memo(const char* name, std::optional<bool> zeroLength) {
    return FieldDef{QString::fromLatin1(name), FieldKind::Memo, 0, zeroLength};
}
FieldDef of(const char* name, FieldKind kind) {
    return FieldDef{QString::fromLatin1(name), kind, 0, std::nullopt};
}

constexpr std::optional<bool> kAllowed = true;
constexpr std::optional<bool> kNotAllowed = false;
constexpr std::optional<bool> kDefault = std::nullopt;  // the engine's default: not allowed

}  // namespace

TableDef ObjectTableDef() {
    TableDef table{QStringLiteral("Object"), {}, {}};
    table.fields = {
        of("ObjectID", FieldKind::Long),
        of("MasterID", FieldKind::Long),
        text("ObjectType", 0, kNotAllowed),
        text("ObjectName", 255, kNotAllowed),
        text("ObjectContainer", 0, kNotAllowed),
        of("RegisteredOn", FieldKind::DateTime),
        text("Keywords", 255, kAllowed),
        memo("Description", kAllowed),
        text("Creator", 50, kAllowed),
        text("Password", 50, kAllowed),
        text("Migrated", 4, kAllowed),
        of("Status", FieldKind::Integer),
        text("Archived", 4, kAllowed),
        text("Restored", 0, kAllowed),
        text("Published", 4, kAllowed),
        text("Favourite", 4, kAllowed),
        of("Modified", FieldKind::DateTime),
        of("LastAccessed", FieldKind::DateTime),
        text("FilePath", 0, kAllowed),
        text("Type", 255, kDefault),
        text("Arguments", 255, kAllowed),
        text("VolName", 20, kAllowed),
        text("Label", 255, kAllowed),
        text("StoreType", 50, kAllowed),
        of("VersionNo", FieldKind::Integer),
        of("CheckedOut", FieldKind::YesNo),
        text("CheckedToWhom", 50, kAllowed),
        text("AddressTo", 0, kAllowed),
        text("AddressedBy", 0, kAllowed),
        of("ObjDate1", FieldKind::DateTime),
        of("ObjDate2", FieldKind::DateTime),
    };
    table.indexes = {
        IndexDef{QStringLiteral("ObjectID"), {QStringLiteral("ObjectID")}, true, true},
        IndexDef{QStringLiteral("UniqIndex"), {QStringLiteral("ObjectID")}, false, true},
    };
    return table;
}

TableDef MigrationTableDef() {
    TableDef table{QStringLiteral("Migration"), {}, {}};
    table.fields = {
        of("ObjectID", FieldKind::Long),    text("Source", 255, kDefault),
        text("Destination", 255, kDefault), of("ArchMigDate", FieldKind::DateTime),
        text("Label", 100, kAllowed),       text("Storetype", 50, kDefault),
        text("Attributes", 50, kDefault),   text("UniqueName", 50, kAllowed),
        of("Status", FieldKind::Integer),   text("VolName", 50, kAllowed),
        text("Version", 0, kAllowed),       text("Comment", 0, kAllowed),
        text("Type", 1, kDefault),
    };
    table.indexes = {
        IndexDef{QStringLiteral("NewIndex"),
                 {QStringLiteral("Version"), QStringLiteral("ObjectID"), QStringLiteral("Type")},
                 false,
                 true}};
    return table;
}

FieldDef LoginPasswordFieldDef() {
    return text("LoginPassword", 20, kAllowed);
}

TableDef UserTabTableDef() {
    return TableDef{
        QStringLiteral("UserTab"), {text("LoginName", 20, kAllowed), LoginPasswordFieldDef()}, {}};
}

TableDef AnnotationTableDef() {
    return TableDef{QStringLiteral("Annotation"),
                    {of("ObjectID", FieldKind::Long), of("AnnoID", FieldKind::Long),
                     of("AnnoCreation", FieldKind::DateTime),
                     of("AnnoModification", FieldKind::DateTime), memo("Annotation", kDefault)},
                    {}};
}

TableDef CustomTableDef() {
    return TableDef{
        QStringLiteral("Custom"),
        {text("ParamName", 0, kDefault), text("ParamValue", 0, kDefault)},
        {IndexDef{QStringLiteral("ParamName"), {QStringLiteral("ParamName")}, false, true}}};
}

namespace {

struct SpeedIndex {
    const char* table;
    const char* name;
    const char* fields;
    const char* rows;  // the rows it holds, nullptr for all
    bool opening;      // opening a large file is prepared for it (see MissingSpeedIndex)
    bool tree = false;
    bool oddIdentifiers = false;  // holds the rows of OddIdentifierRows, in place of `rows`
};

// In the order they are best built when a file lacks them.
// Opening the explorer: the cabinets and the folders of the tree in name order, each read from
// its index alone, and a folder's contents in name order for its first list; and the indexes
// of the small tables, an item's annotations and versions (read each time the Properties
// dialog shows it, and the annotation a list row names) and the labelled versions by volume.
// Then the reminders and to-dos that have begun or ended, which the ticker asks for every few
// seconds: these hold what the ticker tests, so that the rows it leaves are never read from
// the table. Then a container's folders in name order, which a list reads before its items:
// through the container index that is a look at the table for every row of the container, the
// items as well, to find the few folders among them (until it is built, a list reads them so).
// Then the searches: the three searched text columns each on their own, so that a
// search for a text anywhere in a column reads that column's index instead of decrypting every
// page of the table, and the dates by which the three kinds of items are searched. The partial
// ones hold only the rows of one type, so that no query that names another type, or none, is
// led to them.
// The rows whose identifiers the program cannot hold, which the opening looks for: none in a
// sound file, so that the look reads one page of each of these indexes.
// Last a family's rows, the rows of a stored file path compared exactly, as file names are,
// and the places of the memo rows of each kind and the labelled rows by volume name and label:
// the Register dialog and the file-selection dialog step along these from one distinct place
// or label to the next, never reading the rows that share one.
const SpeedIndex kSpeedIndexes[] = {
    {"Object", "Cabinets", "\"ObjectName\", \"ObjectType\"", "\"ObjectType\" = 'Cabinet'", true,
     true},
    {"Object", "Folders", "\"ObjectName\", \"ObjectContainer\", \"ObjectType\"",
     "\"ObjectType\" = 'Folder'", true, true},
    {"Object", "ContainerName", "\"ObjectContainer\", \"ObjectName\"", nullptr, true},
    {"Annotation", "ObjectID", "\"ObjectID\"", nullptr, true},
    {"Annotation", "AnnoID", "\"AnnoID\"", nullptr, true},
    {"Migration", "ObjectID", "\"ObjectID\"", nullptr, true},
    {"Migration", "VolumeLabels", "\"VolName\", \"Label\"", "\"Label\" <> ''", true},
    {"Object", kOddIdentifiersIndex, "\"ObjectID\", \"MasterID\"", nullptr, true, false, true},
    {"Annotation", kOddIdentifiersIndex, "\"ObjectID\", \"AnnoID\"", nullptr, true, false, true},
    {"Migration", kOddIdentifiersIndex, "\"ObjectID\"", nullptr, true, false, true},
    {"Object", "TypeStart", "\"Type\", \"ObjDate1\", \"ObjDate2\"", nullptr, false},
    {"Object", "TypeEnd",
     "\"Type\", \"ObjDate2\", \"Status\", \"FilePath\", \"ObjectID\", \"MasterID\"", nullptr,
     false},
    {"Object", "ContainerFolders", "\"ObjectContainer\", \"ObjectName\"",
     "\"ObjectType\" = 'Folder'", false},
    {"Object", "Name", "\"ObjectName\"", nullptr, false},
    {"Object", "Keywords", "\"Keywords\"", nullptr, false},
    {"Object", "Description", "\"Description\"", nullptr, false},
    {"Object", "FileDates", "\"Modified\"", "\"ObjectType\" = 'Electronic Files'", false},
    {"Object", "MemoDates", "\"RegisteredOn\"", "\"ObjectType\" = 'Memo'", false},
    {"Object", "LinkDates", "\"RegisteredOn\"", "\"ObjectType\" = 'Internet Links'", false},
    {"Object", "MasterID", "\"MasterID\"", nullptr, false},
    {"Object", "FilePath", "\"FilePath\" COLLATE BINARY", nullptr, false},
    {"Object", "Places", "\"Type\", \"FilePath\"", "\"ObjectType\" = 'Memo'", false},
    {"Object", "VolumeLabels", "\"VolName\", \"Label\"", "\"Label\" <> ''", false},
    {"Object", "ShownNowhere", "\"ObjectType\"", kTypeShownNowhere, false},
};

QString storedSpeedIndexName(const SpeedIndex& index) {
    return StoredSpeedIndexName(QString::fromLatin1(index.table), QString::fromLatin1(index.name));
}

QString createSql(const SpeedIndex& index) {
    QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                      .arg(engine::QuoteIdentifier(storedSpeedIndexName(index)),
                           engine::QuoteIdentifier(QString::fromLatin1(index.table)),
                           QString::fromLatin1(index.fields));
    if (index.oddIdentifiers)
        sql += QStringLiteral(" WHERE ") + OddIdentifierRows(QString::fromLatin1(index.table));
    else if (index.rows)
        sql += QStringLiteral(" WHERE ") + QString::fromLatin1(index.rows);
    return sql;
}

struct SchemaNames {
    QSet<QString> tables;
    QSet<QString> indexes;
};

SchemaNames schemaNames(engine::Database& db) {
    SchemaNames names;
    const engine::RowSet schema = db.openRecordset(
        QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')"));
    for (const auto& row : schema.rows())
        (row[0].toString() == QLatin1String("table") ? names.tables : names.indexes)
            << row[1].toString();
    return names;
}

// The unique indexes of the declared schema whose rows the file does not keep apart, of the
// tables it has: another tool dropped them. Made again, they keep the rows apart from then on;
// the opening makes them only once it has found no two rows that share their fields (see
// FindUnholdableIdentifier). Of two declared on the same fields (Object's key and UniqIndex),
// one is enough.
QStringList missingUniqueIndexes(engine::Database& db, const SchemaNames& names) {
    QStringList missing;
    for (const engine::TableDef& table :
         {ObjectTableDef(), MigrationTableDef(), CustomTableDef()}) {
        if (!names.tables.contains(table.name))
            continue;
        QList<QStringList> made;
        for (const IndexDef& index : table.indexes) {
            if ((index.unique || index.primary) && !made.contains(index.fields) &&
                !KeepsRowsApart(db, table.name, index.fields) &&
                HasFields(db, table.name, index.fields)) {
                missing << engine::CreateIndexSql(table.name, index);
                made << index.fields;
            }
        }
    }
    return missing;
}

// The speed indexes whose table the file has and which it lacks, read in one look at the schema.
std::vector<const SpeedIndex*> missingIndexes(const SchemaNames& names) {
    const QSet<QString>& tables = names.tables;
    const QSet<QString>& indexes = names.indexes;
    std::vector<const SpeedIndex*> missing;
    for (const SpeedIndex& index : kSpeedIndexes) {
        if (tables.contains(QString::fromLatin1(index.table)) &&
            !indexes.contains(storedSpeedIndexName(index)))
            missing.push_back(&index);
    }
    return missing;
}

}  // namespace

QString StoredSpeedIndexName(const QString& table, const QString& name) {
    return engine::kSpeedIndexPrefix + table + QLatin1Char('.') + name;
}

std::vector<MissingSpeedIndex> MissingSpeedIndexList(engine::Database& db) {
    const SchemaNames names = schemaNames(db);
    std::vector<MissingSpeedIndex> list;
    for (const QString& sql : missingUniqueIndexes(db, names))
        list.push_back({sql, true, false, false});
    for (const SpeedIndex* index : missingIndexes(names))
        list.push_back({createSql(*index), index->opening, index->tree,
                        qstrncmp(index->name, "Type", 4) == 0});
    return list;
}

bool HasTreeIndexes(engine::Database& db) {
    const std::vector<const SpeedIndex*> missing = missingIndexes(schemaNames(db));
    return std::none_of(missing.begin(), missing.end(),
                        [](const SpeedIndex* index) { return index->tree; });
}

std::optional<qint64> RowsShownNowhere(engine::Database& db, qint64 treeNodes) {
    for (const SpeedIndex* index : missingIndexes(schemaNames(db))) {
        if (index->tree || qstrcmp(index->name, "ShownNowhere") == 0)
            return std::nullopt;
    }
    // Each read from its partial index alone.
    const qint64 odd = db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ") +
                                 QString::fromLatin1(kTypeShownNowhere))
                           .toLongLong();
    const qint64 containers =
        db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectType = 'Cabinet'"))
            .toLongLong() +
        db.scalar(QStringLiteral("SELECT count(*) FROM Object WHERE ObjectType = 'Folder'"))
            .toLongLong();
    return odd + std::max<qint64>(0, containers - treeNodes);
}

int MissingSpeedIndexes(engine::Database& db) {
    const SchemaNames names = schemaNames(db);
    return static_cast<int>(missingUniqueIndexes(db, names).size() + missingIndexes(names).size());
}

void EnsureSpeedIndexes(engine::Database& db, const SpeedIndexProgress& progress) {
    try {
        const std::vector<const SpeedIndex*> toBuild = missingIndexes(schemaNames(db));
        const int missing = static_cast<int>(toBuild.size());
        if (missing == 0)
            return;
        int built = 0;
        for (const SpeedIndex* wanted : toBuild) {
            if (progress)
                progress(built, missing);
            db.execute(createSql(*wanted));
            ++built;
        }
        // Building sorted every row in memory: what it took goes back to the system, so that
        // a large file once indexed is held open in the memory that it needs from then on.
        sqlite3_db_release_memory(db.handle());
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        if (progress)
            progress(built, missing);
    } catch (const engine::DbError& error) {
        // Building an index reads every row of the table, so a damaged page is found here: it
        // must reach the opening, which offers the repair. Anything else (a file that cannot
        // be written, a lock held past the busy timeout) only makes the file slower.
        if (error.number() == engine::errc::Unreadable)
            throw;
    }
}
